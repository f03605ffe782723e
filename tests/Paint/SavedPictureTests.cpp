/*
 * Saves a paint engine into a SavedPicture record, mostly passes the record through JSON, and
 * loads it again to see what survives. Bad input is caught in two stages. Decoding rejects values
 * of the wrong form with a DecodingError; load() then either refuses the record and leaves the
 * engine as it was, or takes it with unusable parts clamped, dropped or replaced by what the
 * engine had. The probe reaches the working state, such as text boxes, stickers and the selection,
 * to set it up and inspect it. The last test sends mangled JSON through both stages.
 */
#include "Paint/BitmapPicture.h"
#include "Paint/DefaultPatterns.h"
#include "Paint/EngineProbe.h"
#include "Paint/SavedPictureCoding.h"
#include "Paint/StrikeFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quillop;

namespace {

// GoogleTest builds a new object for each test, so settings and pictures do not carry over from
// one test to the next.
class SavedPictureTest : public ::testing::Test {
protected:
    void SetUp() override { quillop::test::installFixture(); }
    // The record of a fresh engine: a blank 384 × 280 picture and the default settings.
    static SavedPicture blankRecord() { return PaintEngine().save(); }

    PaintEngine engine;
    // Declared after the engine because it is initialised from it, and members are built in the
    // order of declaration.
    PaintEngineProbe probe{engine};
};

SavedPicture::FloatingText textAt(std::int64_t x, std::int64_t y, std::vector<std::string> lines = {"HA"}) {
    return {{x, y}, 0, {std::move(lines), TextStyle{}, false}, std::nullopt};
}

// The kind is plain text in the record, so a test can also pass a name that the catalogue does not
// know.
SavedPicture::FloatingSticker stickerIn(SavedPicture::Box box, std::string kind = "star") {
    return {std::move(kind), box, 0, std::nullopt, "Hi"};
}

// Writes the record as JSON text and reads it back, so load() gets what a stored record would give
// it. If decoding fails, the test is marked as failed and an empty record returned, since std::get
// would throw.
SavedPicture throughJson(const SavedPicture& record) {
    Decoded<SavedPicture> decoded = savedPictureFromJson(savedPictureJson(record));
    if (auto* error = std::get_if<DecodingError>(&decoded)) {
        ADD_FAILURE() << message(*error);
        return {};
    }
    return std::get<SavedPicture>(decoded);
}

} // namespace

TEST_F(SavedPictureTest, RoundTripGivesBackTheDocumentAndLeavesALiftedSelectionLive) {
    engine.startDocument(2, 120, "round trip");
    // The line is drawn before markSaved() and the dot at (5, 5) after it, so the revert state and
    // the current picture differ by exactly that dot.
    for (std::int64_t x = 10; x < 40; ++x) probe.doc().setDot(x, 20, 1);
    engine.markSaved();
    probe.doc().setDot(5, 5, 1);
    engine.setLine(4, false);
    engine.setBrush(3);
    engine.setPattern(5);
    engine.rotateView(1);
    probe.texts().push_back(TextBlock{0, {30, 60}, 1, {{"HA", "yA"}, TextStyle{}, true}, true});
    probe.stickers().push_back(Sticker{0, StickerKind::bubble, {50, 70, 90, 100}, 2, Pattern::black(), "Hi"});
    // A rectangle lifted off the line and left floating below it.
    probe.selection() = Selection{
        Selection::Kind::rect, {10, 40, 20, 41}, Bitmap(10, 1, std::vector<std::uint8_t>(10, 1)), std::nullopt};
    const Selection lifted = *probe.selection();

    const SavedPicture saved = engine.save();
    // Saving must not put the selection down in the live document: it stays floating here, while
    // the record already has its dots in place.
    EXPECT_EQ(probe.selection(), lifted);
    EXPECT_EQ(saved.scale, 2);
    EXPECT_EQ(saved.height, 120);
    EXPECT_TRUE(saved.saved.has_value());
    ASSERT_EQ(saved.texts->size(), 1u);
    EXPECT_EQ(saved.texts->front().clear, std::optional(true));
    ASSERT_EQ(saved.stickers->size(), 1u);
    EXPECT_EQ(saved.stickers->front().kind, "bubble");
    EXPECT_EQ(saved.turn, std::optional<std::int64_t>(1));

    PaintEngine other;
    ASSERT_TRUE(other.load(throughJson(saved)));
    // Saving the loaded engine again compares the whole record at once, including the revert
    // state.
    EXPECT_EQ(other.save(), saved);
    // The engine's own document still lacks the ten floating dots, so they are added in row 40
    // before comparing.
    Bitmap expected = engine.doc();
    for (std::int64_t x = 10; x < 20; ++x) expected.setDot(x, 40, 1);
    EXPECT_EQ(quillop::test::picture(other.doc()), quillop::test::picture(expected));
    EXPECT_EQ(other.lineSize(), 4);
    EXPECT_FALSE(other.border());
    EXPECT_EQ(other.brush(), 3);
    EXPECT_EQ(other.patIndex(), 5);
    EXPECT_EQ(other.turn(), 1);
    EXPECT_EQ(other.dirty(), engine.dirty());
    EXPECT_FALSE(other.hasSelection());
    // The revert state: the line without the later dot.
    other.revert();
    EXPECT_EQ(other.doc().dot(5, 5), 0);
    EXPECT_EQ(other.doc().dot(10, 20), 1);
}

TEST_F(SavedPictureTest, TextBoxesSavedAndLoaded) {
    engine.startDocument(1, 100, "texts");
    probe.texts().push_back(TextBlock{0, {10, 10}, 0, {{"A"}, TextStyle{}, false}, false});
    // This is the box being typed in, kept apart from the finished ones. Its lines are all empty,
    // so the record leaves it out.
    probe.text() = TextBlock{0, {20, 20}, 0, {{"", ""}, TextStyle{}, false}, false};
    SavedPicture saved = engine.save();
    ASSERT_EQ(saved.texts->size(), 1u);
    // A false flag is stored as an absent member, not as false.
    EXPECT_FALSE(saved.texts->front().clear.has_value());
    // One line with text is enough for the open box to be saved, and it then comes after the
    // finished boxes.
    probe.text()->words.lines = {"", "H"};
    saved = engine.save();
    ASSERT_EQ(saved.texts->size(), 2u);
    EXPECT_EQ(saved.texts->back().at, (SavedPicture::At{20, 20}));

    // A turn of -1 must load as 3, the same direction within 0 to 3.
    saved.texts->back().turn = -1;
    ASSERT_TRUE(engine.load(saved));
    ASSERT_EQ(probe.texts().size(), 2u);
    EXPECT_FALSE(probe.texts()[0].clear);
    EXPECT_EQ(probe.texts()[1].turn, 3);
    // The box that was open when saved comes back as an ordinary finished box.
    EXPECT_FALSE(engine.isEditingText());
}

// The record's height applies to the current picture only; the height of the revert picture is
// worked out from the number of its bytes.
TEST_F(SavedPictureTest, RevertPictureHeightFollowsItsLength) {
    SavedPicture record = blankRecord();
    record.scale = 2;
    record.height = 280;
    record.dirty = true;
    // Scale 2 gives a width of 384 / 2 = 192 dots, or 24 bytes a row, so 280 rows take 6720 bytes.
    Bitmap revert(192, 280);
    // The dot lies in the very last row, so a revert picture cut short by even one row would lose
    // it.
    revert.setDot(3, 279, 1);
    record.saved = revert.base64();
    record.bits = Bitmap(192, 280).base64();
    // Dividing and multiplying by 4 keeps whole base64 groups, so the text still decodes: 8960
    // characters become 4480, which hold 3360 bytes or 140 rows.
    record.bits.resize(record.bits.size() / 2 / 4 * 4); // about half the rows: the rest read as paper
    ASSERT_TRUE(engine.load(record));
    EXPECT_EQ(engine.doc(), Bitmap(192, 280));
    ASSERT_TRUE(engine.canRevert());
    engine.revert();
    EXPECT_EQ(engine.doc().height(), 280);
    EXPECT_EQ(engine.doc().dot(3, 279), 1);
}

namespace {

// One damaged record: change spoils a good blank record, and applied tells whether load() should
// still take it. The check runs only for records that are taken.
struct MalformedCase {
    const char* name;
    std::function<void(SavedPicture&)> change;
    bool applied;
    std::function<void(PaintEngine&, PaintEngineProbe&)> check;
};

// Ink in the top row tells the loaded picture from a blank one by looking at the dot (0, 0).
Bitmap inkRow(std::int64_t width, std::int64_t height) {
    Bitmap b(width, height);
    for (std::int64_t x = 0; x < width; ++x) b.setDot(x, 0, 1);
    return b;
}

} // namespace

TEST_F(SavedPictureTest, MalformedRecordsAreRefusedOrHeldWithinLimits) {
    const auto nothing = [](PaintEngine&, PaintEngineProbe&) {};
    const std::vector<MalformedCase> cases{
        {"scale 0", [](SavedPicture& r) { r.scale = 0; }, false, nothing},
        {"scale 5", [](SavedPicture& r) { r.scale = 5; }, false, nothing},
        {"height 0", [](SavedPicture& r) { r.height = 0; }, false, nothing},
        {"height -3", [](SavedPicture& r) { r.height = -3; }, false, nothing},
        {"bits not base64", [](SavedPicture& r) { r.bits = "#not base64#"; }, false, nothing},
        {"huge height clamped to the scale's limit",
         [](SavedPicture& r) {
             r.scale = 3;
             // The value is 2 to the power 40, beyond 32 bits but still exact in JSON. The limit
             // of 8000 is divided by the scale, so 8000 / 3 leaves 2666 rows.
             r.height = std::int64_t(1) << 40;
         },
         true, [](PaintEngine& e, PaintEngineProbe&) { EXPECT_EQ(e.doc().height(), 8000 / 3); }},
        {"revert picture under one row counts as absent",
         [](SavedPicture& r) {
             r.saved = "AAAA"; // 3 bytes: 24 dots of a 384-dot row
             // With the short revert picture ignored, reverting must give this inked row again and
             // not a blank document.
             r.bits = inkRow(384, 280).base64();
             r.dirty = true;
         },
         true,
         [](PaintEngine& e, PaintEngineProbe&) {
             e.revert();
             EXPECT_EQ(e.doc().dot(0, 0), 1);
         }},
        {"huge revert picture clamped",
         [](SavedPicture& r) {
             r.scale = 4;
             r.height = 10;
             r.bits = Bitmap(96, 10).base64();
             // The 4000 rows exceed the 8000 / 4 = 2000 allowed at this scale. The record's own
             // height of 10 plays no part in the revert picture.
             r.saved = Bitmap(96, 4000).base64();
             r.dirty = true;
         },
         true,
         [](PaintEngine& e, PaintEngineProbe&) {
             e.revert();
             EXPECT_EQ(e.doc().height(), 2000);
         }},
        {"bad revert base64 keeps the loaded picture",
         [](SavedPicture& r) {
             // Unlike bad bits, a bad revert picture does not refuse the record.
             r.saved = "!!";
             r.dirty = true;
         },
         true,
         [](PaintEngine& e, PaintEngineProbe&) {
             e.revert();
             EXPECT_EQ(e.doc().height(), 280);
         }},
        {"palette of 37 kept, patIndex held against it",
         [](SavedPicture& r) {
             r.patterns.pop_back();
             // Index 37 lies outside the 37 patterns in the record but is the last of the 38 that
             // the engine keeps, and it is the kept palette that decides.
             r.patIndex = 37;
         },
         true,
         [](PaintEngine& e, PaintEngineProbe&) {
             EXPECT_EQ(e.patterns(), defaultPatterns());
             EXPECT_EQ(e.patIndex(), 37);
         }},
        {"short pattern keeps the palette",
         [](SavedPicture& r) {
             // One pattern of the wrong length rejects the palette as a whole, so the well-formed
             // change to pattern 1 is not taken either.
             r.patterns[0] = {1, 2, 3};
             r.patterns[1] = {0, 0, 0, 0, 0, 0, 0, 0};
         },
         true, [](PaintEngine& e, PaintEngineProbe&) { EXPECT_EQ(e.patterns(), defaultPatterns()); }},
        {"settings out of range kept",
         [](SavedPicture& r) {
             // The three values lie outside what the engine accepts, so it keeps its own: brush 7
             // and pattern 0 of a fresh engine, and the line size 2 set before loading.
             r.brush = 32;
             r.patIndex = -1;
             r.lineSize = 3;
         },
         true,
         [](PaintEngine& e, PaintEngineProbe&) {
             EXPECT_EQ(e.brush(), 7);
             EXPECT_EQ(e.patIndex(), 0);
             EXPECT_EQ(e.lineSize(), 2); // as the engine had it
         }},
        {"line size 4 taken", [](SavedPicture& r) { r.lineSize = 4; }, true,
         [](PaintEngine& e, PaintEngineProbe&) { EXPECT_EQ(e.lineSize(), 4); }},
        {"turns taken modulo 4",
         [](SavedPicture& r) {
             r.turn = 5;
             r.texts = {textAt(10, 10)};
             r.texts->front().turn = -1;
             r.stickers = {stickerIn({10, 10, 50, 40})};
             // The result is never negative: -6 + 8 = 2, and -1 + 4 = 3 for the text box.
             r.stickers->front().turn = -6;
         },
         true,
         [](PaintEngine& e, PaintEngineProbe& p) {
             EXPECT_EQ(e.turn(), 1);
             EXPECT_EQ(p.texts().at(0).turn, 3);
             EXPECT_EQ(p.stickers().at(0).turn, 2);
         }},
        {"huge text sizes clamped",
         [](SavedPicture& r) {
             r.textStyle.size = 1'000'000;
             r.texts = {textAt(10, 10), textAt(20, 20)};
             // Sizes are held within 1 to 256, and a box with a bad size is corrected rather than
             // dropped.
             r.texts->at(0).words.style.size = 99'999;
             r.texts->at(1).words.style.size = -4;
         },
         true,
         [](PaintEngine& e, PaintEngineProbe& p) {
             EXPECT_EQ(e.textStyle().size, 256);
             EXPECT_EQ(p.texts().at(0).words.style.size, 256);
             EXPECT_EQ(p.texts().at(1).words.style.size, 1);
         }},
        {"text boxes far out dropped",
         [](SavedPicture& r) {
             // The first box is one dot past a million to the right and the last far above the
             // document. Only these two go; the box between them stays.
             r.texts = {textAt(1'000'001, 0), textAt(5, 5), textAt(0, -2'000'000)};
         },
         true,
         [](PaintEngine&, PaintEngineProbe& p) {
             ASSERT_EQ(p.texts().size(), 1u);
             EXPECT_EQ(p.texts()[0].at, (Point{5, 5}));
         }},
        {"overlong lines cut to the typing limits",
         [](SavedPicture& r) {
             r.texts = {textAt(0, 0, std::vector<std::string>(500, std::string(10'000, 'H')))};
             // The line has 81 characters in 83 bytes, as each é takes two. The limit of 80 counts
             // characters, so one whole é stays; a cut at 80 bytes would split it.
             r.texts->front().words.lines[0] = std::string(79, 'A') + "\xC3\xA9\xC3\xA9";
             r.stickers = {stickerIn({0, 0, 80, 64}, "bubble")};
             // Sticker words are held to 40 characters a line and four lines. The text has seven
             // lines, so the first is shortened and the three empty ones after it leave three line
             // breaks.
             r.stickers->front().words = std::string(100, 'y') + "\n\n\n\n\n\nlast";
         },
         true,
         [](PaintEngine&, PaintEngineProbe& p) {
             const auto& lines = p.texts().at(0).words.lines;
             ASSERT_EQ(lines.size(), 20u);
             EXPECT_EQ(lines[0], std::string(79, 'A') + "\xC3\xA9");
             EXPECT_EQ(lines[1], std::string(80, 'H'));
             EXPECT_EQ(p.stickers().at(0).words, std::string(40, 'y') + "\n\n\n");
         }},
        {"stickers empty, inverted, huge, far out or unknown dropped",
         [](SavedPicture& r) {
             // In order: no width, left beyond right, one dot over 8000 wide, far too tall, just
             // past a million to the left, and a kind in the wrong case. The width of exactly 8000
             // is still allowed and is the only sticker that stays.
             r.stickers = {stickerIn({10, 10, 10, 40}),
                           stickerIn({50, 10, 20, 40}),
                           stickerIn({0, 0, 8001, 20}),
                           stickerIn({0, 0, 20, 1'000'000'000}),
                           stickerIn({-1'000'001, 0, -1'000'000 + 20, 20}),
                           stickerIn({0, 0, 30, 30}, "Star"),
                           stickerIn({0, 0, 8000, 30}),
                           stickerIn({1, 2, 41, 32})};
             // A fill of seven bytes is no pattern, and the sticker is dropped rather than loaded
             // without a fill.
             r.stickers->back().fill = std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7};
         },
         true,
         [](PaintEngine&, PaintEngineProbe& p) {
             ASSERT_EQ(p.stickers().size(), 1u);
             EXPECT_EQ(p.stickers()[0].rect, (Rect{0, 0, 8000, 30}));
             EXPECT_FALSE(p.stickers()[0].fill.has_value());
         }},
    };

    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        PaintEngine e;
        PaintEngineProbe p{e};
        // Gives the engine a known line size, which the case with an unusable size expects to find
        // unchanged.
        e.setLine(2, true);
        // The full record and the version are kept to show that a refused load changes nothing,
        // not even in part.
        const SavedPicture before = e.save();
        const std::int64_t version = e.version();
        SavedPicture record = blankRecord();
        // The name is set before the case's change and checked after loading, which proves that
        // the record was really taken over.
        record.name = "loaded";
        c.change(record);
        // These records must still decode, or throughJson reports a failure: it is load() that
        // judges their values.
        EXPECT_EQ(e.load(throughJson(record)), c.applied);
        if (!c.applied) {
            EXPECT_EQ(e.save(), before);
            EXPECT_EQ(e.version(), version);
            continue;
        }
        EXPECT_EQ(e.name(), "loaded");
        c.check(e, p);
        // What was loaded draws without trouble.
        (void)e.windowPicture(0);
        (void)e.flattened();
    }
}

// These faults are caught in decoding, before an engine sees the record.
TEST_F(SavedPictureTest, UndecodableRecordsNameTheValueAtFault) {
    const QJsonObject good = encoded(blankRecord());
    struct Case {
        const char* name;
        std::function<void(QJsonObject&)> change;
        DecodingError::Kind kind;
    };
    // A missing member, a wrong JSON type and a value of the right type that cannot be used give
    // three different kinds. 12.5 is a number but no whole one, and 256 is one more than a byte
    // holds.
    const std::vector<Case> cases{
        {"no bits", [](QJsonObject& o) { o.remove("bits"); }, DecodingError::Kind::keyNotFound},
        {"scale as text", [](QJsonObject& o) { o["scale"] = "2"; }, DecodingError::Kind::typeMismatch},
        {"height 12.5", [](QJsonObject& o) { o["height"] = 12.5; }, DecodingError::Kind::dataCorrupted},
        {"pattern byte 256",
         [](QJsonObject& o) {
             // toArray() returns a copy, so the changed array has to be put back into the object.
             QJsonArray patterns = o["patterns"].toArray();
             patterns[0] = QJsonArray{256, 0, 0, 0, 0, 0, 0, 0};
             o["patterns"] = patterns;
         },
         DecodingError::Kind::dataCorrupted},
        {"unknown font",
         [](QJsonObject& o) {
             QJsonObject style = o["textStyle"].toObject();
             style["font"] = "Helvetica";
             o["textStyle"] = style;
         },
         DecodingError::Kind::dataCorrupted},
        {"turn as text", [](QJsonObject& o) { o["turn"] = "1"; }, DecodingError::Kind::typeMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case spoils its own copy, so exactly one fault is present.
        QJsonObject object = good;
        c.change(object);
        Decoded<SavedPicture> decoded = decodeSavedPicture(object);
        auto* error = std::get_if<DecodingError>(&decoded);
        // Stops the test before the pointer is used if the record decoded after all.
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->kind, c.kind);
        EXPECT_FALSE(message(*error).empty());
    }
    // Absent and null optional members read as none.
    QJsonObject sparse = good;
    // Absence is tried by removing members and null by the turn below; the record must then both
    // decode and load.
    for (const char* key : {"texts", "savedTexts", "stickers", "savedStickers", "saved"}) sparse.remove(key);
    sparse["turn"] = QJsonValue::Null;
    Decoded<SavedPicture> decoded = decodeSavedPicture(sparse);
    ASSERT_TRUE(std::holds_alternative<SavedPicture>(decoded));
    EXPECT_FALSE(std::get<SavedPicture>(decoded).turn.has_value());
    EXPECT_TRUE(engine.load(std::get<SavedPicture>(decoded)));
}

// No outcome is expected of a mangled text: it may fail to decode, be refused by load() or be
// drawn. The test fails only if one of these steps brings the program down.
TEST_F(SavedPictureTest, MangledTextsNeverCrashTheLoader) {
    SavedPicture record = blankRecord();
    // A picture of 96 × 30 dots keeps the bits short, so the random changes hit numbers, names and
    // punctuation more often.
    record.scale = 4;
    record.height = 30;
    record.bits = Bitmap(96, 30).base64();
    record.saved = record.bits;
    record.texts = {textAt(5, 5)};
    record.stickers = {stickerIn({2, 2, 40, 30}, "bubble")};
    const std::string json = savedPictureJson(record);
    // The fixed seed makes each run try the same texts, so a crash can be repeated. It must not be
    // 0, because the shifts and exclusive ors below would then give 0 for ever.
    std::uint64_t seed = 0x9E3779B97F4A7C15u;
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    // Digits, signs and JSON punctuation can change a number or the structure and still leave a
    // text that parses, which carries some of the damage on to load().
    const std::string symbols = "0123456789-9e9\"[]{}:,";
    for (int round = 0; round < 400; ++round) {
        // Each round starts again from the intact text, so it never differs in more than three
        // places.
        std::string text = json;
        // The character is replaced, not inserted, so the length stays. The right side of an
        // assignment is evaluated first since C++17, which fixes the order of the two next()
        // calls.
        for (int k = 0; k < 3; ++k) text[next() % text.size()] = symbols[next() % symbols.size()];
        Decoded<SavedPicture> decoded = savedPictureFromJson(text);
        if (auto* picture = std::get_if<SavedPicture>(&decoded)) {
            PaintEngine e;
            if (e.load(*picture)) (void)e.windowPicture(round);
        }
    }
}
