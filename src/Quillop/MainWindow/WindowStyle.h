#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

class QLayout;
class QWidget;

namespace quillop {

// The type and colours of the main window, made from the application's font and palette so that they follow
// the desktop: the body text is the application font; the other styles are sized from it.
namespace WindowStyle {

enum class Text { body, callout, caption, title3, headline };

QFont font(Text style, const QFont& body);
// The style at semibold weight.
QFont semibold(Text style, const QFont& body);

// Secondary text and symbols: the text colour, faded.
QColor secondary(const QPalette& palette);
// Hints and large decorative symbols: fainter than secondary.
QColor tertiary(const QPalette& palette);
// The accent: the palette's highlight.
QColor accent(const QPalette& palette);
// Errors and problems; warnings. Darker on a light window, lighter on a dark one, so that both read.
QColor red(const QPalette& palette);
QColor orange(const QPalette& palette);
// The grey that a sheet of paper lies on.
QColor underPage(const QPalette& palette);
// Lines between areas.
QColor divider(const QPalette& palette);
bool isDark(const QPalette& palette);

// A widget's text colour for its foreground role.
void setTextColor(QWidget& widget, const QColor& color);

// Empties a layout, deleting its widgets once control returns to the event loop.
void clearLayout(QLayout& layout);

// A one-pixel line between areas, across (Qt::Horizontal) or down.
QWidget* divider(Qt::Orientation orientation, QWidget* parent = nullptr);

} // namespace WindowStyle

} // namespace quillop
