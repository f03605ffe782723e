/*
 * Scales the system's fixed font by the body font's size over 13, with a floor to keep it
 * readable.
 */
#include "Quillop/MainWindow/Compose/Monospaced.h"

#include <QFontDatabase>

#include <algorithm>
#include <cmath>

namespace quillop {

QFont monospaced(double size, const QFont& body) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A font set in pixels reports a point size of -1 and is scaled by its pixel size instead.
    if (body.pointSizeF() > 0)
        font.setPointSizeF(std::max(7.5, body.pointSizeF() * size / 13));
    else
        font.setPixelSize(std::max(10, int(std::lround(body.pixelSize() * size / 13))));
    return font;
}

} // namespace quillop
