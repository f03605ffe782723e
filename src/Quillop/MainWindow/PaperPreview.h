#pragma once

#include "PrinterProtocol/Scanline.h"

#include <QRect>
#include <QScrollArea>

#include <functional>
#include <span>

namespace quillop {

// The paper a page would print, as it comes out of the printer: the rows at one dot a pixel, without smoothing,
// on a white sheet with a torn bottom edge and a soft shadow, in a scroll area on the grey that paper lies on.
// It reads the rows from their owner whenever it paints, and paints only the rows in sight.
class PaperPreview final : public QScrollArea {
public:
    using Rows = std::function<std::span<const Scanline>()>;

    // In pixels: the sheet and the paper around the rows.
    static constexpr int sheetWidth = 464;
    static constexpr int paperAbove = 8;
    static constexpr int paperBelow = 16;
    static constexpr int emptySheetHeight = 80;
    // Space above and below the sheet, and the least width of what scrolls.
    static constexpr int margin = 16;
    static constexpr int leastWidth = 472;

    explicit PaperPreview(Rows rows, QWidget* parent = nullptr);

    // The owner's rows changed: the sheet takes their height and paints them anew.
    void rowsChanged();

    // Where the sheet and the rows' picture stand in the sheet view (widget()).
    QRect sheetRect() const;
    QRect pictureRect() const;

private:
    Rows rows_;
};

} // namespace quillop
