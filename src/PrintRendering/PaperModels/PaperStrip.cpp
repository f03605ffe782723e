/*
 * Keeps the prints newest first and works out where each lies from their row counts alone, then
 * draws them. The row arithmetic in offset, range and indexAt follows one rule, that the separator
 * belongs to the print above it, so the three must change together. render paints paper, then ink,
 * then the teeth, while tear cuts the same teeth out of a finished picture at another scale.
 */
#include "PrintRendering/PaperModels/PaperStrip.h"

#include "PrintRendering/PageLayout.h"
#include "Runtime/Contract.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quillop {

void PaperStrip::hang(PrintJob job, Date cameOut) {
    // The oldest prints are at the back, so trimming pops from there. A new print of 9000 rows
    // above an old one of 8000 passes the limit of 16000, and the old one goes.
    prints_.insert(prints_.begin(), Hanging{std::move(job), cameOut});
    while (prints_.size() >= 2 && joinedCount() > limit) prints_.pop_back();
}

PaperStrip::Hanging PaperStrip::remove(int at) {
    QUILLOP_REQUIRE(at >= 0 && at < count(), "only a print that hangs can be removed");
    Hanging removed = std::move(prints_[std::size_t(at)]);
    prints_.erase(prints_.begin() + at);
    return removed;
}

void PaperStrip::insert(Hanging hanging, int at) {
    const int place = std::clamp(at, 0, count());
    prints_.insert(prints_.begin() + place, std::move(hanging));
}

std::vector<Scanline> PaperStrip::rows() const {
    std::vector<std::vector<Scanline>> pages;
    pages.reserve(prints_.size());
    for (const Hanging& print : prints_) pages.push_back(print.job.rows);
    return PageLayout::join(pages);
}

int PaperStrip::joinedCount() const {
    // Without this an empty strip would count minus one separator.
    if (prints_.empty()) return 0;
    int total = (count() - 1) * PageLayout::separatorRows;
    for (const Hanging& print : prints_) total += int(print.job.rows.size());
    return total;
}

int PaperStrip::length(int top) const {
    if (prints_.empty()) return 0;
    return top + joinedCount() + tail + edge;
}

int PaperStrip::offset(int i) const {
    QUILLOP_REQUIRE(i >= 0, "a print's offset needs an index that is not negative");
    // Any index past the end gives the sum over all prints, one separator more than the joined
    // rows hold.
    const int upTo = std::min(i, count());
    int sum = 0;
    for (int k = 0; k < upTo; ++k) sum += int(prints_[std::size_t(k)].job.rows.size()) + PageLayout::separatorRows;
    return sum;
}

PaperStrip::RowRange PaperStrip::range(int i, int top) const {
    if (i < 0 || i >= count()) return {top, top};
    const int start = top + offset(i);
    // The oldest print has no separator below it and runs to the end of the strip, so the ranges
    // cover everything from the top row down without gaps.
    if (i == count() - 1) return {start, length(top)};
    return {start, start + int(prints_[std::size_t(i)].job.rows.size()) + PageLayout::separatorRows};
}

std::optional<int> PaperStrip::indexAt(int row, int top) const {
    if (prints_.empty()) return std::nullopt;
    // The bound is the row after the current print and its separator. Rows above the top are below
    // the first bound already, so they fall to index 0.
    int bound = top;
    for (int i = 0; i < count(); ++i) {
        bound += int(prints_[std::size_t(i)].job.rows.size()) + PageLayout::separatorRows;
        if (row < bound) return i;
    }
    return count() - 1;
}

const PaperStrip::Hanging* PaperStrip::hanging(int row, int top) const {
    const std::optional<int> index = indexAt(row, top);
    return index ? &prints_[std::size_t(*index)] : nullptr;
}

int PaperStrip::toothHeight(int n) {
    // ceil((1 - |n + 0.5 - 6| / 6) × 6) for n = 0 ... 11, in whole numbers: 6 - |2n - 11| / 2 rounded down.
    const int m = ((n % period) + period) % period;
    return 6 - std::abs(2 * m - 11) / 2;
}

std::optional<RgbaPicture> PaperStrip::render(int width, int top) const {
    if (prints_.empty()) return std::nullopt;
    // Never narrower than a print, so the left margin below cannot be negative.
    const int w = std::max(width, Scanline::width);
    const int h = length(top);
    // Multiplied in 64 bits, as the product of two ints could overflow before it is compared.
    if (h <= 0 || std::int64_t(w) * h > RgbaPicture::maxPixels) return std::nullopt;
    RgbaPicture picture(w, h);
    std::uint8_t* pixels = picture.pixels().data();
    const std::size_t rowBytes = std::size_t(w) * 4;

    // Every row above the torn edge is paper: draw one and copy it down.
    for (int x = 0; x < w; ++x) {
        std::uint8_t* p = pixels + std::size_t(x) * 4;
        p[0] = paper[0], p[1] = paper[1], p[2] = paper[2], p[3] = 255;
    }
    for (int y = 1; y < h - edge; ++y) std::copy_n(pixels, rowBytes, pixels + std::size_t(y) * rowBytes);

    // The prints' dots, centred on the wider paper.
    const int left = (w - Scanline::width) / 2;
    const std::vector<Scanline> joined = rows();
    for (std::size_t r = 0; r < joined.size(); ++r) {
        const int y = top + int(r);
        // Rows outside the paper area are skipped, so a negative top cuts off the first rows
        // instead of writing before the buffer.
        if (y < 0 || y >= h - edge) continue;
        const Scanline::Bytes& bytes = joined[r].bytes();
        std::uint8_t* line = pixels + std::size_t(y) * rowBytes;
        for (int j = 0; j < Scanline::byteCount; ++j) {
            if (bytes[std::size_t(j)] == 0) continue;
            for (int k = 0; k < 8; ++k) {
                if (!((bytes[std::size_t(j)] >> k) & 1)) continue;
                // The lowest bit is the leftmost dot of its byte: byte 2, bit 3 is dot 19. On
                // paper 400 wide the margin adds 8.
                std::uint8_t* p = line + std::size_t(left + j * 8 + k) * 4;
                p[0] = ink[0], p[1] = ink[1], p[2] = ink[2], p[3] = 255;
            }
        }
    }

    // The torn edge: paper in the first t(x mod 12) of its six rows, transparent below.
    for (int u = 0; u < edge; ++u) {
        std::uint8_t* line = pixels + std::size_t(h - edge + u) * rowBytes;
        for (int x = 0; x < w; ++x) {
            if (u >= toothHeight(x)) continue;
            std::uint8_t* p = line + std::size_t(x) * 4;
            p[0] = paper[0], p[1] = paper[1], p[2] = paper[2], p[3] = 255;
        }
    }
    return picture;
}

std::optional<RgbaPicture> PaperStrip::tear(const RgbaPicture& picture, double pixelsPerDot) {
    // Written as a negation so that a scale that is not a number is refused too.
    if (picture.width() <= 0 || picture.height() <= 0 || !(pixelsPerDot > 0)) return std::nullopt;
    RgbaPicture torn = picture;
    const int h = torn.height();
    for (int i = 0; i < torn.width(); ++i) {
        const double dot = std::floor(i / pixelsPerDot);
        const int n = int(std::fmod(dot, double(period)));
        // The cut is what the tooth lacks of six rows: at scale 2, column 0 loses (6 - 1) × 2 = 10
        // pixels and column 9, in dot 4, loses 2.
        const double depth = std::round((6 - toothHeight(n)) * pixelsPerDot);
        // Limited to the height before the conversion, so a huge scale cannot overflow the int; a
        // short picture may lose whole columns.
        const int d = int(std::min(depth, double(h)));
        for (int y = 0; y < d; ++y) std::fill_n(torn.pixels().data() + torn.offset(i, y), 4, 0);
        for (int y = std::max(0, h - d); y < h; ++y) std::fill_n(torn.pixels().data() + torn.offset(i, y), 4, 0);
    }
    return torn;
}

} // namespace quillop
