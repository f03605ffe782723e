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

std::string buildVersionText() {
    // Given by the build for this file alone, so that a new build number recompiles nothing else.
    return versionText(QUILLOP_VERSION, QUILLOP_BUILD_NUMBER);
}

} // namespace quillop
