/*
 * Derives the size of the status symbols from the title font.
 */
#include "Quillop/MainWindow/StatusLayout.h"

#include "Quillop/MainWindow/WindowStyle.h"

#include <QFontInfo>

#include <algorithm>

namespace quillop::StatusLayout {

int symbolSize(const QFont& body) {
    const QFontInfo title(WindowStyle::font(WindowStyle::Text::title3, body));
    // Adding 0.5 rounds to nearest; the clamp keeps symbols inside their 24-wide column.
    return std::clamp(int(title.pixelSize() * 1.15 + 0.5), 14, symbolColumn);
}

} // namespace quillop::StatusLayout
