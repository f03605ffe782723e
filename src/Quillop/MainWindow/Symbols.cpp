/*
 * Turns a symbol's name into pixels or an icon. Symbols::pixmap is the centre: it tries the theme
 * names in order, recolours a symbolic hit, and falls back to the bundled drawing. Both
 * SymbolEngine, which backs the icons, and SymbolView call it whenever they paint, so they pick up
 * the size, pixel ratio and theme of that moment and keep only the name and colour themselves.
 */
#include "Quillop/MainWindow/Symbols.h"

#include "Quillop/MainWindow/SymbolDrawings.h"

#include <QIconEngine>
#include <QPaintEvent>
#include <QPainter>

#include <map>

namespace quillop {

namespace {

// The freedesktop names of each symbol: the symbolic variant first, which a theme draws in one colour, then
// the standard name.
const std::map<std::string_view, QStringList>& themeTable() {
    // The keys are views of string literals, which live as long as the program; a key made from a
    // temporary string would dangle.
    static const std::map<std::string_view, QStringList> table{
        {"text.alignleft", {"format-justify-left-symbolic", "format-justify-left"}},
        {"photo", {"image-x-generic-symbolic", "image-x-generic"}},
        {"clock", {"document-open-recent-symbolic", "document-open-recent"}},
        {"gearshape", {"preferences-system-symbolic", "preferences-system"}},
        {"printer", {"printer-symbolic", "printer"}},
        {"printer.fill", {"printer-symbolic", "printer"}},
        {"laptopcomputer", {"computer-symbolic", "computer"}},
        {"eye", {"view-reveal-symbolic", "view-visible"}},
        {"tray.full", {"mail-inbox-symbolic", "mail-inbox"}},
        {"questionmark.circle", {"help-about-symbolic", "help-about"}},
        {"folder", {"folder-open-symbolic", "document-open"}},
        {"doc.on.clipboard", {"edit-paste-symbolic", "edit-paste"}},
        {"rotate.right", {"object-rotate-right-symbolic", "object-rotate-right"}},
        {"rotate.left", {"object-rotate-left-symbolic", "object-rotate-left"}},
        {"align.horizontal.left", {"format-justify-left-symbolic", "format-justify-left"}},
        {"align.horizontal.center", {"format-justify-center-symbolic", "format-justify-center"}},
        {"align.horizontal.right", {"format-justify-right-symbolic", "format-justify-right"}},
        {"cpu", {"application-x-firmware-symbolic", "application-x-firmware"}},
        {"trash", {"user-trash-symbolic", "user-trash"}},
        {"xmark.circle.fill", {"window-close-symbolic", "window-close"}},
        {"square.stack", {"edit-copy-symbolic", "edit-copy"}},
        {"macwindow", {"focus-windows-symbolic", "preferences-system-windows"}},
        {"network", {"network-wired-symbolic", "network-wired"}},
        {"person.2", {"system-users-symbolic", "system-users"}},
        {"square.2.layers.3d", {"view-paged-symbolic", "view-paged"}},
        // The chevrons first, where the theme has them; the arrows are the standard names.
        {"chevron.up", {"pan-up-symbolic", "go-up-symbolic", "go-up"}},
        {"chevron.down", {"pan-down-symbolic", "go-down-symbolic", "go-down"}},
    };
    return table;
}

// The theme's picture of the symbol, when the theme has one that loads; `symbolic` tells whether it is drawn
// in one colour.
QPixmap themePixmap(std::string_view symbol, const QSize& size, qreal ratio, bool& symbolic) {
    // Without a theme name there is nothing to look up, and the null pixmap sends the caller to
    // the bundled drawing.
    if (QIcon::themeName().isEmpty()) return {};
    for (const QString& name : Symbols::themeNames(symbol)) {
        const QIcon icon = QIcon::fromTheme(name);
        if (icon.isNull()) continue;
        QPixmap pixmap = icon.pixmap(size, ratio);
        if (pixmap.isNull()) continue;
        symbolic = name.endsWith("-symbolic");
        return pixmap;
    }
    return {};
}

QPixmap recoloured(QPixmap pixmap, const QColor& color) {
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn keeps the pixmap's alpha and replaces its colour, so soft edges survive. The
    // painter works in logical units, hence the device-independent size: 48 pixels at ratio 2 are
    // filled as 24.
    painter.fillRect(QRectF(QPointF(0, 0), pixmap.deviceIndependentSize()), color);
    return pixmap;
}

// A symbol of one colour at every size the icon is asked for.
class SymbolEngine final : public QIconEngine {
public:
    SymbolEngine(std::string symbol, QColor color) : symbol_(std::move(symbol)), color_(color) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        QColor color = color_;
        if (mode == QIcon::Disabled) color.setAlphaF(color.alphaF() * 0.4f);
        // The symbol stays square in any rectangle: in one of 40 by 24 it is 24 wide and starts 8
        // from the left.
        const int side = std::min(rect.width(), rect.height());
        const QPixmap pixmap = Symbols::pixmap(symbol_, side, painter->device()->devicePixelRatioF(), color);
        painter->drawPixmap(
            QRect(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side), pixmap);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        // A new pixmap has undefined contents, so it is cleared before the symbol is painted over
        // it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }
    QIconEngine* clone() const override { return new SymbolEngine(symbol_, color_); }

private:
    std::string symbol_;
    QColor color_;
};

} // namespace

// A symbol without an entry, such as "rectangle.portrait", gets an empty list and so goes straight
// to its bundled drawing.
QStringList Symbols::themeNames(std::string_view symbol) {
    const auto found = themeTable().find(symbol);
    return found == themeTable().end() ? QStringList() : found->second;
}

// Asks only the drawings: a theme icon does not count here.
bool Symbols::isKnown(std::string_view symbol) {
    return !SymbolDrawings::outline(symbol).isEmpty();
}

void Symbols::drawBundled(std::string_view symbol, QPainter& painter, const QRectF& square, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(square.topLeft());
    // Fits the 24-unit grid to the square: at a width of 48 the scale is 2, and grid point 12
    // lands 24 from the left. Saving and restoring keeps the caller's painter as it was.
    painter.scale(square.width() / 24, square.height() / 24);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(SymbolDrawings::outline(symbol));
    painter.restore();
}

QPixmap Symbols::pixmap(std::string_view symbol, int size, qreal ratio, const QColor& color) {
    bool symbolic = false;
    const QPixmap fromTheme = themePixmap(symbol, QSize(size, size), ratio, symbolic);
    if (!fromTheme.isNull()) return symbolic ? recoloured(fromTheme, color) : fromTheme;
    // Allocated in device pixels, so 16 at ratio 1.5 gives 24. The ratio is set before the painter
    // starts, which lets the drawing below use logical units.
    QPixmap drawn(QSize(size, size) * ratio);
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    drawBundled(symbol, painter, QRectF(0, 0, size, size), color);
    return drawn;
}

QIcon Symbols::icon(std::string_view symbol, const QColor& color) {
    // The icon takes ownership of the engine, which keeps its own copy of the name because the
    // view may not outlive this call.
    return QIcon(new SymbolEngine(std::string(symbol), color));
}

// The text colour is read from the palette once, here; later palette changes reach the symbol only
// through setColor.
SymbolView::SymbolView(std::string symbol, int frameWidth, int size, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), frameWidth_(frameWidth), size_(size),
      color_(palette().color(QPalette::WindowText)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolView::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
}

QSize SymbolView::sizeHint() const {
    return QSize(frameWidth_, size_);
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The ratio is read at each paint, so the symbol stays sharp after a move to a screen with
    // another one.
    const QPixmap pixmap = Symbols::pixmap(symbol_, size_, devicePixelRatioF(), color_);
    painter.drawPixmap(QPoint((width() - size_) / 2, (height() - size_) / 2), pixmap);
}

} // namespace quillop
