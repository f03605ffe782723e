#pragma once

#include "PrintRendering/PaperModels/RgbaPicture.h"
#include "PrintRendering/PrintJob.h"
#include "Runtime/Time.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace quillop {

// A virtual printer's paper: one continuous strip hanging from the top of the screen that holds every print
// that came out of it, the newest at the top, joined by the dashed page separator and ending in a torn edge
// below the oldest print. A plain value: it knows where each print lies within the strip, in printer rows
// counted from the top of the strip picture, and draws the strip; screens, panels and gestures are its
// owner's business.
class PaperStrip {
public:
    // One print on the strip: the job and the moment it came out (was hung). Two are equal when both are.
    struct Hanging {
        PrintJob job;
        Date cameOut;
        bool operator==(const Hanging&) const = default;
    };

    // A half-open range of strip rows.
    struct RowRange {
        int lower = 0;
        int upper = 0;
        int count() const { return upper - lower; }
        bool operator==(const RowRange&) const = default;
    };

    using Colour = std::array<std::uint8_t, 3>;

    // The most joined rows that a strip of two or more prints may hold.
    static constexpr int limit = 16000;
    // Blank rows of paper below the oldest print.
    static constexpr int tail = 16;
    // Rows of the torn edge below the tail.
    static constexpr int edge = 6;
    // Width in dots of one tooth of the torn edge.
    static constexpr int period = 12;
    // The paper and ink colours (red, green, blue), drawn opaque. The paper buttons, the sheet pictures and
    // the throw-away animations use the same two.
    static constexpr Colour paper{251, 250, 246};
    static constexpr Colour ink{35, 35, 38};

    // Newest first: index 0 came out last, the last index is the oldest print at the bottom of the strip.
    const std::vector<Hanging>& prints() const { return prints_; }
    int count() const { return int(prints_.size()); }
    bool isEmpty() const { return prints_.empty(); }

    // Puts a new print at index 0, then drops the oldest prints while two or more hang and their joined rows
    // exceed `limit`. The new print itself is never dropped, so a single longer print hangs alone.
    void hang(PrintJob job, Date cameOut);
    // Removes and returns the print at a valid index; the later prints move up by one.
    Hanging remove(int at);
    // Puts a print back at an index clamped to 0 ... count: negative puts it first, past the end last.
    void insert(Hanging hanging, int at);
    void removeAll() { prints_.clear(); }

    // The joined rows J: the prints' rows in strip order with the page separator between consecutive prints.
    std::vector<Scanline> rows() const;
    // The number of joined rows, without joining them.
    int joinedCount() const;
    // The strip's length in rows for `top` blank rows above the newest print: 0 when no print hangs, else
    // top + J + tail + edge.
    int length(int top) const;
    // The row at which print i starts within J; i is not negative.
    int offset(int i) const;
    // The rows of print i in the strip picture: its rows and the separator below it; the oldest print's range
    // takes the tail and the torn edge too. Empty (top ..< top) for an index outside the strip.
    RowRange range(int i, int top) const;
    // The index of the print that a strip row belongs to: rows above `top` belong to the newest, rows past
    // the end to the oldest; none when no print hangs.
    std::optional<int> indexAt(int row, int top) const;
    // The print at that index, or none. The pointer is valid until the strip next changes.
    const Hanging* hanging(int row, int top) const;

    // The picture of the whole strip, one pixel per dot, at least 384 pixels wide with the prints centred:
    // paper above and between the prints, the ink of their dots and the torn edge at the bottom, transparent
    // between its teeth. None when no print hangs or the picture would be too large to make.
    std::optional<RgbaPicture> render(int width, int top) const;

    // The height in rows of the torn edge's tooth in dot column n (taken modulo 12): 1, 2, ... 6, 6, ... 1.
    static int toothHeight(int n);
    // The picture with the torn edge cut out of its top and bottom, the teeth scaled by `pixelsPerDot`
    // picture pixels per printer dot. None for an empty picture or a scale that is not positive.
    static std::optional<RgbaPicture> tear(const RgbaPicture& picture, double pixelsPerDot);

    bool operator==(const PaperStrip&) const = default;

private:
    std::vector<Hanging> prints_;
};

} // namespace quillop
