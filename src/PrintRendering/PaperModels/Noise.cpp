#include "PrintRendering/PaperModels/Noise.h"

namespace quillop {

NoiseWindow::NoiseWindow(Noise noise, std::int64_t i0, std::int64_t j0, int size)
    : noise_(noise), i0_(i0), j0_(j0), size_(size) {
    QUILLOP_REQUIRE(size >= 0 && size <= 256, "a noise window is small");
    values_.reserve(std::size_t(size) * std::size_t(size));
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) values_.push_back(noise.lattice(i0 + i, j0 + j));
}

} // namespace quillop
