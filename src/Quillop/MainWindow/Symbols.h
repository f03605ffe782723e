#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <string>
#include <string_view>

class QPainter;

namespace quillop {

// The symbols of the windows, by the names the views use ("printer.fill", "eye"): each is looked up under its
// freedesktop icon names in the desktop's icon theme, and drawn from a bundled drawing where the theme has none.
// Symbols are one colour: a symbolic theme icon and the bundled drawing take the colour asked for, a theme's
// full-colour icon keeps its own.
namespace Symbols {

// The icon-theme names tried for a symbol, in order; empty for a symbol that has none.
QStringList themeNames(std::string_view symbol);
// Whether a bundled drawing stands for the symbol.
bool isKnown(std::string_view symbol);
// The bundled drawing in a square, in one colour.
void drawBundled(std::string_view symbol, QPainter& painter, const QRectF& square, const QColor& color);

// The symbol `size` logical pixels square, at the device pixel ratio given.
QPixmap pixmap(std::string_view symbol, int size, qreal devicePixelRatio, const QColor& color);
// The symbol as an icon of one colour, for buttons and menus.
QIcon icon(std::string_view symbol, const QColor& color);

} // namespace Symbols

// One symbol, centred in its frame, drawn in the colour set for it.
class SymbolView final : public QWidget {
public:
    // `frameWidth` is the width the symbol stands in; `pointSize` the size of the text it goes with.
    SymbolView(std::string symbol, int frameWidth, int size, QWidget* parent = nullptr);

    const std::string& symbol() const { return symbol_; }
    const QColor& color() const { return color_; }
    void setColor(const QColor& color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol_;
    int frameWidth_;
    int size_;
    QColor color_;
};

} // namespace quillop
