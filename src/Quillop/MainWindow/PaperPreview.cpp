/*
 * Shows rows of dots as a sheet of paper inside a scroll area. The scroll area owns the function
 * that fetches the rows, and the inner sheet view calls it afresh each time it measures or paints.
 * The row count sets the view's least height, which decides how far the area scrolls; painting
 * then turns just the exposed part of the rows into an image.
 */
#include "Quillop/MainWindow/PaperPreview.h"

#include "PrintRendering/RowImage.h"
#include "Quillop/MainWindow/TornPaper.h"
#include "Quillop/MainWindow/WindowStyle.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace quillop {

namespace {

// No rows give the fixed 80 pixels; 100 rows give 8 + 100 + 16 = 124, and with the margins a view
// at least 156 high.
int sheetHeight(std::size_t rows) {
    return rows == 0 ? PaperPreview::emptySheetHeight : PaperPreview::paperAbove + int(rows) + PaperPreview::paperBelow;
}

// The scrolled content: the sheet, centred across the width and standing at the top.
class SheetView final : public QWidget {
public:
    explicit SheetView(const PaperPreview::Rows& rows) : rows_(rows) {
        setAutoFillBackground(false);
        rowsChanged();
    }

    void rowsChanged() {
        setMinimumSize(PaperPreview::leastWidth,
                       PaperPreview::margin + sheetHeight(rows_().size()) + PaperPreview::margin);
        // New rows of the same count leave the size as it was, so the repaint has to be asked for
        // here.
        update();
    }

    QRect sheetRect() const {
        return QRect((width() - PaperPreview::sheetWidth) / 2, PaperPreview::margin, PaperPreview::sheetWidth,
                     sheetHeight(rows_().size()));
    }
    QRect pictureRect() const {
        const QRect sheet = sheetRect();
        return QRect(sheet.left() + (PaperPreview::sheetWidth - Scanline::width) / 2,
                     sheet.top() + PaperPreview::paperAbove, Scanline::width, int(rows_().size()));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        const QRect exposed = event->rect();
        painter.fillRect(exposed, palette().window());

        const QRect sheet = sheetRect();
        const QPainterPath outline = TornPaper::outline(QRectF(sheet));
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        // A soft shadow a pixel below the sheet: black at 15 %, spread over about two pixels.
        const QPainterPath shadow = outline.translated(0, 1);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 0, 0, 10), 4));
        painter.drawPath(shadow);
        painter.setPen(QPen(QColor(0, 0, 0, 16), 2));
        painter.drawPath(shadow);
        painter.fillPath(shadow, QColor(0, 0, 0, 38));
        // The white goes on after the shadow and covers the part of it that lies inside the
        // outline, leaving a rim around the sheet.
        painter.fillPath(outline, Qt::white);
        painter.restore();

        const std::span<const Scanline> rows = rows_();
        if (rows.empty()) {
            painter.setPen(QColor(0x8e, 0x8e, 0x93));
            painter.drawText(sheet, Qt::AlignCenter, "Nothing to print");
            return;
        }
        // Only the rows in sight become a picture, however long the print.
        const QRect shown = pictureRect().intersected(exposed);
        if (shown.isEmpty()) return;
        // The rows start at y = 16 + 8 = 24 in this view. If y 300 to 399 is exposed in a long
        // print, first is 276 and the 100 rows from there are drawn at y 300.
        const int first = shown.top() - pictureRect().top();
        const auto image = RowImage::image(rows.subspan(std::size_t(first), std::size_t(shown.height())), 1);
        if (!image) return;
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawImage(QPoint(pictureRect().left(), shown.top()), *image);
    }

private:
    const PaperPreview::Rows& rows_;
};

// The cast holds because the constructor sets a SheetView as the widget; putting another kind of
// widget in its place would break it.
SheetView& sheetOf(const PaperPreview& preview) {
    return *static_cast<SheetView*>(preview.widget());
}

} // namespace

PaperPreview::PaperPreview(Rows rows, QWidget* parent) : QScrollArea(parent), rows_(std::move(rows)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, WindowStyle::underPage(palette()));
    setPalette(colors);
    viewport()->setAutoFillBackground(true);
    // Passes the member, not the parameter, which has been moved from. The view keeps a reference
    // to it, so a local function object would not do.
    setWidget(new SheetView(rows_));
}

void PaperPreview::rowsChanged() {
    sheetOf(*this).rowsChanged();
}

QRect PaperPreview::sheetRect() const {
    return sheetOf(*this).sheetRect();
}

QRect PaperPreview::pictureRect() const {
    return sheetOf(*this).pictureRect();
}

} // namespace quillop
