#pragma once

#include "Runtime/Cancellation.h"

#include <cstdint>
#include <exception>

namespace quillop::DocumentPages {

// The most pages one document may have. Pages are counted by their length at the paper's width, one for every
// A4 length begun (PageLayout::pageHeight rows), and every page, blank or not, counts at least one: a blank
// page costs as much to decode as a printed one, and a long page as much as several.
inline constexpr int maxPages = 100;

// Thrown out of decoding once it is cancelled; the decoding's result is no longer wanted.
struct Cancelled : std::exception {
    const char* what() const noexcept override { return "The decoding was cancelled."; }
};

// What bounds the decoding of one document: its page budget, and a cancellation looked at before every page and
// often within one, so that a decoding stops within a page of being cancelled.
class PageBudget {
public:
    explicit PageBudget(Cancellation cancel = {}) : cancel_(std::move(cancel)) {}

    // Before a page of `rows` rows at the paper's width is decoded: counts it, and throws
    // DocumentError::tooManyPages past the budget, or Cancelled.
    void startPage(std::int64_t rows);
    // Throws Cancelled once the decoding is cancelled.
    void check() const {
        if (cancel_.isCancelled()) throw Cancelled();
    }
    const Cancellation& cancellation() const { return cancel_; }

private:
    Cancellation cancel_;
    std::int64_t used_ = 0;
};

} // namespace quillop::DocumentPages
