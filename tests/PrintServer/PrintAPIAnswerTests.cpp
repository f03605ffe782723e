// The parts of the print API that need no server: the failure mapping, the off answer, the markdown body.
#include "HTTPTestPrinting.h"
#include "PrintRendering/ImageFileError.h"
#include "PrintServer/PrintAPI.h"
#include "PrintServer/PrintAPIBadRequest.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quillop;

namespace {

// errorAnswer takes a std::exception_ptr, so each failure is wrapped with make_exception_ptr and
// nothing has to be thrown here.
TEST(PrintAPI, DeliveryFailuresMapToTheirStatus) {
    using Kind = PrintFailure::Kind;
    // The expected body is built from each failure's own message(), so the table pins only the
    // statuses: rewording a message leaves it passing, moving a failure to another status doesn't.
    const std::pair<PrintFailure, int> table[] = {
        {PrintFailure::tooLong(9000), 413},          {PrintFailure::unknownPrinter("Desk"), 404},
        {PrintFailure(Kind::nothingToPrint), 400},   {PrintFailure(Kind::notConnected), 503},
        {PrintFailure(Kind::refused), 503},          {PrintFailure(Kind::lostConnection), 503},
        {PrintFailure(Kind::noCompletion), 504},     {PrintFailure(Kind::noPaper), 503},
        {PrintFailure(Kind::stoppedByPrinter), 503}, {PrintFailure(Kind::lostRows), 503},
    };
    for (const auto& [failure, status] : table) {
        EXPECT_EQ(PrintAPI::errorAnswer(std::make_exception_ptr(failure)),
                  HTTPResponse::error(status, failure.message()))
            << failure.message();
    }
    EXPECT_EQ(PrintAPI::errorAnswer(std::make_exception_ptr(PrintAPIBadRequest("x must be y."))),
              HTTPResponse::error(400, "x must be y."));
    // An exception that is neither a print failure nor a bad request falls through to 500, with
    // its what() text as the message.
    EXPECT_EQ(PrintAPI::errorAnswer(std::make_exception_ptr(std::runtime_error("The disk is full."))),
              HTTPResponse::error(500, "The disk is full."));
}

TEST(PrintAPI, OffAnswerCarriesNoCORSHeader) {
    const HTTPResponse off = PrintAPI::offResponse();
    EXPECT_EQ(off,
              HTTPResponse::error(404, "Quillop's HTTP API is off. Turn it on in Quillop's Settings › Local HTTP."));
    // The comparison above would still hold if HTTPResponse::error itself began to add headers, so
    // the empty map is checked as well.
    EXPECT_TRUE(off.headers.empty());
}

TEST(PrintAPI, MarkdownBodyDecoding) {
    // The unknown key "other" is ignored rather than refused.
    const auto full = PrintAPI::MarkdownBody::fromJSON(
        R"({"markdown":"# Hi","size":"large","hideChecked":true,"title":"T","other":[1]})");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->markdown, "# Hi");
    EXPECT_EQ(full->size, TextSize::large);
    EXPECT_EQ(full->hideChecked, true);
    EXPECT_EQ(full->title, "T");

    // An explicit null counts as an absent option, though "markdown" itself may not be null (see
    // the list below).
    const auto bare = PrintAPI::MarkdownBody::fromJSON(R"({"markdown":"x","size":null})");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->size, std::nullopt);
    EXPECT_EQ(bare->hideChecked, std::nullopt);

    // One wrong field rejects the whole body. Sizes are matched by exact case here, and 1 is no
    // substitute for true.
    for (const char* bad :
         {R"({"size":"small"})", R"({"markdown":1})", R"({"markdown":null})", R"({"markdown":"x","size":"LARGE"})",
          R"({"markdown":"x","hideChecked":"yes"})", R"({"markdown":"x","hideChecked":1})",
          R"({"markdown":"x","title":2})", R"(["x"])", "not json", ""}) {
        EXPECT_FALSE(PrintAPI::MarkdownBody::fromJSON(bad)) << bad;
    }
}

TEST(PrintAPI, HelpTextIsTheFixedText) {
    const std::string& text = PrintAPI::helpText();
    // size() counts UTF-8 bytes. As UTF-16 the same text has 2534 units, 18 fewer, because its
    // characters beyond ASCII take several bytes each.
    EXPECT_EQ(text.size(), 2552u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 39);
    EXPECT_TRUE(text.ends_with("504 no reply.\n"));
    EXPECT_EQ(QString::fromStdString(text).size(), 2534);
}

} // namespace
