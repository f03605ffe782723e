#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>

class QWidget;

namespace quillop::SettingsLook {

// Footnotes, problems and log lines: the application font, smaller.
QFont captionFont(const QFont& base);
// Section headers and the log's title.
QFont headlineFont(const QFont& base);
// Explanations and readings that stand back from the text around them.
QColor secondaryColor(const QPalette& palette);
// Problems and refusals, readable on a light or a dark window.
QColor problemColor(const QPalette& palette);
// Sets the colour a label's text is drawn in.
void setTextColor(QWidget& widget, const QColor& color);

// The icon drawn in one colour, as a symbol.
QIcon tinted(const QIcon& icon, const QColor& color, int size);

} // namespace quillop::SettingsLook
