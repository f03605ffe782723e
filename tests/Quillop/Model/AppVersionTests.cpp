/*
 * Checks how the version text is put together from its two optional parts, and that the text of
 * the running build matches that form.
 */
#include "Quillop/Model/AppModel.h"
#include "Quillop/Model/AppVersion.h"

#include <gtest/gtest.h>

#include <regex>

namespace quillop {
namespace {

TEST(AppVersion, VersionThenBuildNumberEachUnknownAsAQuestionMark) {
    EXPECT_EQ(versionText("1.4", "27"), "1.4 (27)");
    EXPECT_EQ(versionText("1.4", std::nullopt), "1.4 (?)");
    EXPECT_EQ(versionText("1.4", ""), "1.4 (?)") << "a build configured without a number";
    EXPECT_EQ(versionText(std::nullopt, std::nullopt), "? (?)");
}

// What the hub is told is this build's project version, never "?".
TEST(AppVersion, ThisBuildHasItsProjectVersion) {
    const std::string text = AppModel::appVersionText();
    // The whole text must match, so "1.4 (?)" passes and "? (?)" fails.
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d+\.\d+(\.\d+)? \((\d+|\?)\))"))) << text;
}

} // namespace
} // namespace quillop
