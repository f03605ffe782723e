/*
 * Looks up and replaces request headers, matching names without regard to case and keeping the
 * others in order.
 */
#include "PrintHub/HubRequest.h"

#include <algorithm>
#include <cctype>

namespace quillop {

namespace {
bool sameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        // The casts matter because std::tolower is undefined for negative char values.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}
} // namespace

std::optional<std::string> HubRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (sameName(key, name)) return value;
    return std::nullopt;
}

void HubRequest::setHeader(std::string_view name, std::optional<std::string> value) {
    // Erasing first removes duplicates too; the new header then goes to the end.
    std::erase_if(headers, [&](const auto& entry) { return sameName(entry.first, name); });
    if (value) headers.emplace_back(std::string(name), std::move(*value));
}

} // namespace quillop
