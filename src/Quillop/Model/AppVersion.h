#pragma once

#include <optional>
#include <string>

namespace quillop {

// "1.4 (27)": the version, then the build number in parentheses; a missing or empty part reads "?".
std::string versionText(const std::optional<std::string>& version, const std::optional<std::string>& build);

// This build's version ("1.4"), which updates are compared with, and its build number, none when the build was
// configured without one.
std::string buildVersion();
std::optional<std::string> buildNumber();

// The version text of this build: the project's version and the build number the build was configured with.
std::string buildVersionText();

} // namespace quillop
