/*
 * Turns values into the wording the compose controls show, and decides from the same values which
 * controls can be used. Every function works from its arguments alone and keeps no state.
 */
#include "Quillop/MainWindow/Compose/ComposeTexts.h"

#include <cstdio>

namespace quillop {

QString adjustmentText(double value) {
    // printf's own rounding and sign, so that a value just below 0 keeps its minus: −0.4 % reads "-0".
    char text[32];
    // The plus flag signs zero and positive values too: 0.25 gives "+25" and 0 gives "+0".
    std::snprintf(text, sizeof text, "%+.0f", value * 100);
    return QString::fromLatin1(text);
}

QString columnsTitle(int columns) {
    return QString::number(columns) + QStringLiteral(" across");
}

QString pictureSizeText(long long width, long long height) {
    return QString::number(width) + QStringLiteral(" \u00d7 ") + QString::number(height) + QStringLiteral(" pixels");
}

QString textSizeTitle(TextSize size) {
    switch (size) {
    case TextSize::small:
        return QStringLiteral("Small");
    case TextSize::medium:
        return QStringLiteral("Medium");
    case TextSize::large:
        return QStringLiteral("Large");
    case TextSize::xlarge:
        return QStringLiteral("XL");
    }
    // Reached only by a value outside the four enumerators, which gets an empty title.
    return {};
}

bool styleChoosable(const AsciiArt& art) {
    return !art.characters.has_value();
}

bool edgesChoosable(const AsciiArt& art) {
    return art.style != AsciiStyle::braille || art.characters.has_value();
}

// Compares exactly, not as displayed: a brightness of 0.001 reads "+0" but still counts as
// changed.
bool adjustmentsChanged(double brightness, double contrast) {
    return brightness != 0 || contrast != 0;
}

} // namespace quillop
