#include "PrintRendering/TextSize.h"

namespace quillop {

namespace {
constexpr std::array<std::string_view, 4> raws{"small", "medium", "large", "xlarge"};
} // namespace

std::string_view rawValue(TextSize size) {
    return raws[std::size_t(size)];
}

std::optional<TextSize> textSizeFromRaw(std::string_view raw) {
    for (std::size_t i = 0; i < raws.size(); ++i)
        if (raws[i] == raw) return allTextSizes[i];
    return std::nullopt;
}

} // namespace quillop
