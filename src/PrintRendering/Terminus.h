#pragma once

#include "PrintRendering/BitmapFont.h"

#include <array>
#include <string>

namespace quillop {

// The path of the rendering library's resources (fonts among them). Found once; the program stops when they
// are missing, as that is a broken installation.
const std::string& resourceBundle();

// The bold Terminus faces, each read once on first use and kept for the life of the process.
namespace Terminus {
inline constexpr std::array<int, 6> sizes{12, 14, 16, 20, 24, 32};
// The face of one of `sizes`; any other size is a broken contract.
const BitmapFont& font(int size);
} // namespace Terminus

} // namespace quillop
