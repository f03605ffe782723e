#pragma once

#include <QFont>

namespace quillop {

// The desktop's monospaced font at a size given against a 13-point body text, so that it follows the
// application font: 13 is as large as the body text, 12 a step smaller.
QFont monospaced(double size, const QFont& body);

} // namespace quillop
