/*
 * Maps each text size to its stored string and back through one table, whose order must follow the
 * enumerators.
 */
#include "PrintRendering/TextSize.h"

#include "PrintRendering/RawValues.h"

namespace quillop {

namespace {
constexpr RawValues<TextSize, 4> raws{{"small", "medium", "large", "xlarge"}};
} // namespace

std::string_view rawValue(TextSize size) {
    return raws.of(size);
}

std::optional<TextSize> textSizeFromRaw(std::string_view raw) {
    return raws.parse(raw);
}

} // namespace quillop
