#pragma once

#include <QFont>

namespace quillop::StatusLayout {

// The status lines' symbols stand in a column this wide, this far from their texts.
inline constexpr int symbolColumn = 24;
inline constexpr int spacing = 8;

// The size of a status symbol: that of the title type.
int symbolSize(const QFont& body);

} // namespace quillop::StatusLayout
