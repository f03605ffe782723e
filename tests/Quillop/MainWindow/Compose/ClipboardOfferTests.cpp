// What a paste asks of another program's clipboard: the questions that the types it offers lead to, the order in
// which a paste takes the answers (a local file, else a picture, else a text), a text editor's paste that asks for
// the text alone, and the one deadline that all the questions of a paste share. The owner here is scripted;
// tests/QuillopX11 pastes from real ones.
#include "Quillop/MainWindow/Compose/ClipboardOffer.h"
#include "support/OversizedPictures.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace quillop {
namespace {

using namespace std::chrono_literals;
using ClipboardOffer::Instant;
using ClipboardOffer::Questions;
using X11Selection::Answer;
using OfferedTypes = QList<QByteArray>;

Answer offering(QByteArray bytes) {
    return {Answer::Kind::given, std::move(bytes)};
}

// An owner that answers as scripted, on a clock of its own that each answer moves on by the time it takes; an
// answer that would come after its deadline is silence, as a real owner's is, and so is one that never comes.
class ScriptedOwner final : public ClipboardOffer::Owner {
public:
    struct Reply {
        Answer answer;
        std::chrono::milliseconds takes = 0ms;
    };
    static constexpr auto never = std::chrono::milliseconds::max();

    std::optional<OfferedTypes> offered;
    std::chrono::milliseconds offerTakes = 0ms;
    // Types not here are refused at once.
    std::map<QByteArray, Reply> values;

    const Instant start = Instant() + 1h;
    Instant now = start;
    std::vector<QByteArray> asked;
    std::vector<Instant> deadlines;

    std::optional<OfferedTypes> types(Instant answerBy) override {
        if (!answers("TARGETS", offerTakes, answerBy)) return std::nullopt;
        return offered;
    }
    Answer value(const QByteArray& type, Instant answerBy) override {
        const auto found = values.find(type);
        const Reply reply = found != values.end() ? found->second : Reply{{Answer::Kind::refused, {}}};
        if (!answers(type, reply.takes, answerBy)) return {Answer::Kind::silent, {}};
        return reply.answer;
    }

private:
    bool answers(const QByteArray& type, std::chrono::milliseconds takes, Instant answerBy) {
        asked.push_back(type);
        deadlines.push_back(answerBy);
        if (takes == never || now + takes > answerBy) {
            now = std::max(now, answerBy);
            return false;
        }
        now += takes;
        return true;
    }
};

TEST(ClipboardOffer, TheTypesOfferedLeadToTheQuestionsOfAPaste) {
    struct Case {
        const char* what;
        OfferedTypes offered;
        Questions questions;
    };
    const std::vector<Case> cases{
        {"nothing offered", {}, {}},
        {"bookkeeping types and a program's own", {"TARGETS", "MULTIPLE", "TIMESTAMP", "application/x-sheet"}, {}},
        {"pictures in the order offered, once each",
         {"TARGETS", "image/png", "image/jpeg", "image/png", "image"},
         {false, {"image/png", "image/jpeg"}, std::nullopt}},
        {"UTF-8 text before Latin-1", {"STRING", "TEXT", "UTF8_STRING"}, {false, {}, "UTF8_STRING"}},
        {"UTF-8 text by its type's name",
         {"STRING", "text/plain;charset=utf-8"},
         {false, {}, "text/plain;charset=utf-8"}},
        {"plain text", {"STRING", "text/plain"}, {false, {}, "text/plain"}},
        {"Latin-1 text alone", {"COMPOUND_TEXT", "TEXT", "STRING"}, {false, {}, "STRING"}},
        {"a file manager's files, with their names as text",
         {"x-special/gnome-copied-files", "text/uri-list", "UTF8_STRING"},
         {true, {}, "UTF8_STRING"}},
        {"a browser's picture", {"text/html", "image/png", "text/uri-list"}, {true, {"image/png"}, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ClipboardOffer::questionsFor(c.offered), c.questions);
    }
}

// A paste asks only as far as it needs: the file list first, and a local file in it ends the paste; then the
// pictures until one decodes (or is too large); then the text. An answer larger than a paste takes ends it: a
// picture is refused for the size its first bytes say, else the paste has nothing.
TEST(ClipboardOffer, APasteAsksInTheOrderItTakesTheAnswersAndStopsAtTheFirstItTakes) {
    struct Expected {
        QByteArray uriList;
        // The picture's size, or the refusal's kind.
        std::optional<QSize> picture;
        std::optional<ImageImportError::Kind> refused;
        std::optional<QString> text;
        std::optional<PasteFailure> failure;
    };
    struct Case {
        const char* what;
        std::optional<OfferedTypes> offered;
        std::map<QByteArray, ScriptedOwner::Reply> values;
        std::vector<QByteArray> asked;
        Expected read;
    };
    const QByteArray local = "file:///home/ada/notes.md\r\n";
    const QByteArray web = "https://example.org/harbour.png\r\n";
    // The first bytes of a picture larger than a paste takes, as far as it read them.
    const auto cutShort = [](QByteArray bytes) { return Answer{Answer::Kind::tooLarge, bytes.left(4096)}; };
    const std::vector<Case> cases{
        {"a local file, before the picture and text offered with it",
         OfferedTypes{"TARGETS", "text/uri-list", "image/png", "UTF8_STRING"},
         {{"text/uri-list", {offering(local)}},
          {"image/png", {offering(test::storedGreyPng(3, 2))}},
          {"UTF8_STRING", {offering("notes")}}},
         {"TARGETS", "text/uri-list"},
         {local, {}, {}, {}}},
        {"web addresses are no file: the picture",
         OfferedTypes{"text/uri-list", "image/png", "UTF8_STRING"},
         {{"text/uri-list", {offering(web)}}, {"image/png", {offering(test::storedGreyPng(3, 2))}}},
         {"TARGETS", "text/uri-list", "image/png"},
         {web, QSize(3, 2), {}, {}}},
        {"a picture that does not decode leads to the next",
         OfferedTypes{"image/bmp", "image/png", "image/jpeg"},
         {{"image/bmp", {offering("BM not really")}}, {"image/png", {offering(test::storedGreyPng(5, 4))}}},
         {"TARGETS", "image/bmp", "image/png"},
         {{}, QSize(5, 4), {}, {}}},
        {"a picture too large is refused for its size, and no text is asked",
         OfferedTypes{"image/png", "UTF8_STRING"},
         {{"image/png", {offering(test::largeWhitePng(30000, 30000))}}, {"UTF8_STRING", {offering("Tea")}}},
         {"TARGETS", "image/png"},
         {{}, {}, ImageImportError::Kind::tooLarge, {}}},
        {"a picture refused by its owner: unreadable, and the text",
         OfferedTypes{"image/png", "UTF8_STRING"},
         {{"UTF8_STRING", {offering("- [ ] Tea \xe2\x98\x95")}}},
         {"TARGETS", "image/png", "UTF8_STRING"},
         {{}, {}, ImageImportError::Kind::unreadable, QString::fromUtf8("- [ ] Tea \xe2\x98\x95")}},
        {"no picture in the picture's bytes, and no text",
         OfferedTypes{"image/png"},
         {{"image/png", {offering(QByteArray(64, 'Z'))}}},
         {"TARGETS", "image/png"},
         {{}, {}, ImageImportError::Kind::unreadable, {}}},
        {"a picture larger than a paste takes, refused for the size it says, and nothing more asked",
         OfferedTypes{"image/png", "image/bmp", "UTF8_STRING"},
         {{"image/png", {cutShort(test::storedGreyPng(9000, 9000))}}},
         {"TARGETS", "image/png"},
         {{}, {}, ImageImportError::Kind::tooLarge, {}}},
        {"more bytes than a paste takes, saying no size",
         OfferedTypes{"image/png", "UTF8_STRING"},
         {{"image/png", {Answer{Answer::Kind::tooLarge, QByteArray(4096, '\0')}}}},
         {"TARGETS", "image/png"},
         {{}, {}, {}, {}, PasteFailure::tooLarge}},
        {"a file list larger than a paste takes",
         OfferedTypes{"text/uri-list", "UTF8_STRING"},
         {{"text/uri-list", {Answer{Answer::Kind::tooLarge, web}}}},
         {"TARGETS", "text/uri-list"},
         {{}, {}, {}, {}, PasteFailure::tooLarge}},
        {"Latin-1 text, its closing NUL dropped",
         OfferedTypes{"STRING"},
         {{"STRING", {offering(QByteArray("caf\xe9\0", 5))}}},
         {"TARGETS", "STRING"},
         {{}, {}, {}, QString::fromUtf8("caf\xc3\xa9")}},
        {"web addresses and a text refused: the addresses are all there is",
         OfferedTypes{"text/uri-list", "UTF8_STRING"},
         {{"text/uri-list", {offering(web)}}},
         {"TARGETS", "text/uri-list", "UTF8_STRING"},
         {web, {}, {}, {}}},
        {"nothing a paste takes", OfferedTypes{"TIMESTAMP", "application/x-sheet"}, {}, {"TARGETS"}, {}},
        {"the list of types refused", OfferedTypes{}, {}, {"TARGETS"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedOwner owner;
        owner.offered = c.offered;
        owner.values = c.values;
        const ClipboardOffer::Read read = ClipboardOffer::read(owner, owner.start + ClipboardOffer::answerLimit);
        EXPECT_EQ(owner.asked, c.asked);
        EXPECT_EQ(read.failure, c.read.failure);
        EXPECT_EQ(read.uriList, c.read.uriList);
        EXPECT_EQ(read.text, c.read.text);
        ASSERT_EQ(read.picture.has_value(), c.read.picture || c.read.refused);
        if (c.read.picture) {
            ASSERT_TRUE(std::holds_alternative<QImage>(*read.picture));
            EXPECT_EQ(std::get<QImage>(*read.picture).size(), *c.read.picture);
        }
        if (c.read.refused) {
            ASSERT_TRUE(std::holds_alternative<ImageImportError>(*read.picture));
            EXPECT_EQ(std::get<ImageImportError>(*read.picture).kind(), *c.read.refused);
        }
    }
}

// A paste into the text editor asks for the types and then the text alone, whatever else is offered with it (a
// picture, a file list), within the paste's one deadline; an owner silent on either question leaves it unanswered,
// and a text larger than a paste takes leaves it nothing.
TEST(ClipboardOffer, ATextPasteAsksForTheTextAloneWithinTheDeadline) {
    struct Case {
        const char* what;
        std::optional<OfferedTypes> offered;
        std::map<QByteArray, ScriptedOwner::Reply> values;
        std::vector<QByteArray> asked;
        std::optional<PasteFailure> failure;
        std::optional<QString> text;
    };
    const QByteArray tea = "- [ ] Tea \xe2\x98\x95\n";
    const std::vector<Case> cases{
        {"UTF-8 before Latin-1, and nothing of the picture or the files",
         OfferedTypes{"text/uri-list", "image/png", "STRING", "UTF8_STRING"},
         {{"UTF8_STRING", {offering(tea)}}, {"STRING", {offering("not asked")}}},
         {"TARGETS", "UTF8_STRING"},
         {},
         QString::fromUtf8(tea)},
        {"Latin-1 alone, its closing NUL dropped",
         OfferedTypes{"STRING"},
         {{"STRING", {offering(QByteArray("caf\xe9\0", 5))}}},
         {"TARGETS", "STRING"},
         {},
         QString::fromUtf8("caf\xc3\xa9")},
        {"no text offered", OfferedTypes{"image/png", "text/uri-list"}, {}, {"TARGETS"}, {}, {}},
        {"the text refused", OfferedTypes{"UTF8_STRING"}, {}, {"TARGETS", "UTF8_STRING"}, {}, {}},
        {"silent on the types", std::nullopt, {}, {"TARGETS"}, PasteFailure::unanswered, {}},
        {"the text comes after the deadline",
         OfferedTypes{"UTF8_STRING"},
         {{"UTF8_STRING", {offering(tea), ClipboardOffer::answerLimit}}},
         {"TARGETS", "UTF8_STRING"},
         PasteFailure::unanswered,
         {}},
        {"a text larger than a paste takes",
         OfferedTypes{"UTF8_STRING"},
         {{"UTF8_STRING", {Answer{Answer::Kind::tooLarge, tea}}}},
         {"TARGETS", "UTF8_STRING"},
         PasteFailure::tooLarge,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedOwner owner;
        owner.offered = c.offered;
        owner.offerTakes = c.offered ? 1ms : ScriptedOwner::never;
        owner.values = c.values;
        const Instant deadline = owner.start + ClipboardOffer::answerLimit;
        const ClipboardOffer::Read read = ClipboardOffer::readText(owner, deadline);
        EXPECT_EQ(owner.asked, c.asked);
        EXPECT_EQ(read.failure, c.failure);
        EXPECT_EQ(read.text, c.text);
        EXPECT_FALSE(read.picture);
        EXPECT_TRUE(read.uriList.isEmpty());
        for (const Instant& asked : owner.deadlines) EXPECT_EQ(asked, deadline);
    }
}

// Every question of a paste waits until one deadline, five seconds after the paste: an owner that takes two
// seconds an answer has given the types and the file list by then, but not the picture, and the paste has no
// answer, though no single answer took five seconds. An owner that falls silent is asked nothing more, even
// before the deadline (one that stops in the middle of a large picture).
TEST(ClipboardOffer, AllTheQuestionsOfAPasteShareOneDeadline) {
    struct Case {
        const char* what;
        std::chrono::milliseconds eachTakes;
        std::chrono::milliseconds pictureTakes;
        bool answered;
        std::vector<QByteArray> asked;
    };
    const std::vector<Case> cases{
        {"two seconds an answer", 2s, 2s, false, {"TARGETS", "text/uri-list", "image/png"}},
        {"a second an answer", 1s, 1s, true, {"TARGETS", "text/uri-list", "image/png"}},
        {"silent in the middle of the first picture",
         0ms,
         ScriptedOwner::never,
         false,
         {"TARGETS", "text/uri-list", "image/png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedOwner owner;
        owner.offered = OfferedTypes{"text/uri-list", "image/png", "image/jpeg", "UTF8_STRING"};
        owner.offerTakes = c.eachTakes;
        owner.values = {{"text/uri-list", {offering("https://example.org/\r\n"), c.eachTakes}},
                        {"image/png", {offering(test::storedGreyPng(3, 2)), c.pictureTakes}},
                        {"image/jpeg", {offering("not asked"), c.eachTakes}},
                        {"UTF8_STRING", {offering("not asked"), c.eachTakes}}};
        const Instant deadline = owner.start + ClipboardOffer::answerLimit;
        const ClipboardOffer::Read read = ClipboardOffer::read(owner, deadline);
        EXPECT_EQ(!read.failure, c.answered);
        EXPECT_EQ(read.picture.has_value(), c.answered);
        EXPECT_FALSE(read.text);
        EXPECT_EQ(owner.asked, c.asked);
        for (const Instant& asked : owner.deadlines) EXPECT_EQ(asked, deadline);
        EXPECT_LE(owner.now, deadline);
    }

    // An owner that never answers: one question, the deadline once.
    ScriptedOwner hung;
    hung.offerTakes = ScriptedOwner::never;
    const ClipboardOffer::Read read = ClipboardOffer::read(hung, hung.start + ClipboardOffer::answerLimit);
    EXPECT_EQ(read.failure, PasteFailure::unanswered);
    EXPECT_EQ(hung.asked, std::vector<QByteArray>{"TARGETS"});
    EXPECT_EQ(hung.now - hung.start, ClipboardOffer::answerLimit);
}

} // namespace
} // namespace quillop
