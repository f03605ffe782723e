#include "Quillop/Model/AppVersion.h"

namespace quillop {

namespace {
std::string orUnknown(const std::optional<std::string>& part) {
    return part && !part->empty() ? *part : "?";
}
} // namespace

std::string versionText(const std::optional<std::string>& version, const std::optional<std::string>& build) {
    return orUnknown(version) + " (" + orUnknown(build) + ")";
}

// Given by the build for this file alone, so that a new build number recompiles nothing else.
std::string buildVersion() {
    return QUILLOP_VERSION;
}

std::optional<std::string> buildNumber() {
    const std::string number = QUILLOP_BUILD_NUMBER;
    if (number.empty()) return std::nullopt;
    return number;
}

std::string buildVersionText() {
    return versionText(buildVersion(), buildNumber());
}

} // namespace quillop
