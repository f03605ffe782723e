#include "PrintRendering/PaperModels/Noise.h"

namespace quillop {

NoiseWindow::NoiseWindow(Noise noise, std::int64_t i0, std::int64_t j0, std::int64_t columns, std::int64_t rows)
    : noise_(noise), i0_(i0), j0_(j0) {
    if (columns <= 0 || rows <= 0 || columns > maxValues || rows > maxValues / columns) return;
    columns_ = columns;
    rows_ = rows;
    values_.reserve(std::size_t(columns * rows));
    for (std::int64_t j = 0; j < rows; ++j)
        for (std::int64_t i = 0; i < columns; ++i) values_.push_back(noise.lattice(i0 + i, j0 + j));
}

NoiseWindow NoiseWindow::covering(Noise noise, double x0, double y0, double x1, double y1) {
    // Beyond the bounds no window is kept; every point is then hashed.
    if (!(x0 > -0x1p62 && x1 < 0x1p62 && y0 > -0x1p62 && y1 < 0x1p62 && x0 <= x1 && y0 <= y1))
        return {noise, 0, 0, 0, 0};
    const auto i0 = std::int64_t(std::floor(x0));
    const auto j0 = std::int64_t(std::floor(y0));
    // The blend reads the lattice point after the floor as well.
    return {noise, i0, j0, std::int64_t(std::floor(x1)) - i0 + 2, std::int64_t(std::floor(y1)) - j0 + 2};
}

} // namespace quillop
