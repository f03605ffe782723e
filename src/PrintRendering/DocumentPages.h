#pragma once

#include "PrintRendering/DocumentError.h"
#include "PrintRendering/DocumentFormat.h"
#include "PrintRendering/DocumentPageBudget.h"
#include "PrintRendering/Raster.h"
#include "PrintRendering/Tone.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace quillop {

// Printed documents (PDF, URF, PWG raster, JPEG, PNG) to pages of grey exactly as wide as the paper, and
// pages to one strip of printer rows: each page trimmed of its blank tail, toned, repeated for the copies
// and joined with the page separator. Pure functions; any thread.
namespace DocumentPages {

// White rows kept below a page's last ink.
inline constexpr int trimMargin = 16;

// Receives each page as soon as it is decoded, in page order; it may throw to stop decoding.
using PageSink = std::function<void(Raster page)>;

// Decodes the document page by page into rasters exactly `width` wide (at most the paper's 384), each page
// counted in `budget` before it is decoded. Throws DocumentError, or Cancelled once the budget's cancellation
// fires; a failed page fails the whole document.
void decodeEach(std::span<const std::uint8_t> bytes, DocumentFormat format, int width, const PageSink& sink,
                PageBudget& budget);

// All pages of the document. Decoding stops as soon as the pages so far, trimmed and printed `copies` times
// with their separators, pass the longest print: that throws PrintFailure::tooLong with the count reached. It
// stops too past maxPages (DocumentError), and within a page of `cancel` firing (Cancelled).
std::vector<Raster> decode(std::span<const std::uint8_t> bytes, DocumentFormat format, int width, int copies = 1,
                           Cancellation cancel = {});

// The printer rows of decoded pages (at most 384 wide): trimmed, through the queue's tone curve and
// halftone method, repeated max(copies, 1) times collated, and joined. Never fails; pages with nothing on them are
// dropped.
std::vector<Scanline> rows(const std::vector<Raster>& pages, int copies, const Tone& tone);

// The document straight to printer rows, keeping only trimmed pages while it decodes: the form for
// untrusted documents. Throws as `decode` does. When `decodedPages` is given it receives the number of pages
// decoded, blank ones included.
std::vector<Scanline> rows(std::span<const std::uint8_t> bytes, DocumentFormat format, int width, int copies,
                           const Tone& tone, int* decodedPages = nullptr, Cancellation cancel = {});

// The page without its near-white tail (every pixel 240 or lighter), with at most `margin` white rows kept
// below the last row that has ink; no rows at all when the page has no ink.
Raster trimmed(const Raster& page, int margin);

// The decoders behind decodeEach, one per format; JPEG and PNG share `image`.
void pdf(std::span<const std::uint8_t> bytes, int width, const PageSink& sink, PageBudget& budget);
void urf(std::span<const std::uint8_t> bytes, int width, const PageSink& sink, PageBudget& budget);
void pwg(std::span<const std::uint8_t> bytes, int width, const PageSink& sink, PageBudget& budget);
void image(std::span<const std::uint8_t> bytes, int width, const PageSink& sink, PageBudget& budget);

} // namespace DocumentPages

} // namespace quillop
