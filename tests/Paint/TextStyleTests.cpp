/*
 * Pins down the names and sizes of the fonts, the value semantics of a text style, and its JSON
 * form in both directions. Styles are written with textStyleJson and read back with
 * textStyleFromJson, which answers with a variant: either the style or a DecodingError that
 * carries a kind and a path to the offending place. The tests share no state, only two small
 * helpers, one to look at the written JSON through Qt and one to take the error out of a result.
 */
#include "Paint/TextStyleCoding.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using namespace quillop;

namespace {

QJsonObject parsed(const std::string& json) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
}

// When decoding unexpectedly succeeds, this records a failure and hands back a default error
// instead of letting std::get throw, so a loop over many cases still reaches the later ones.
DecodingError errorOf(const Decoded<TextStyle>& decoded) {
    EXPECT_TRUE(std::holds_alternative<DecodingError>(decoded));
    return std::holds_alternative<DecodingError>(decoded) ? std::get<DecodingError>(decoded) : DecodingError{};
}

} // namespace

TEST(FontName, ListsAndRawValues) {
    ASSERT_EQ(allFontNames().size(), 8u);
    EXPECT_EQ(rawValue(FontName::comicNeue), "Comic Neue");
    EXPECT_EQ(rawValue(FontName::alfaSlab), "Alfa Slab");
    for (FontName font : allFontNames()) EXPECT_EQ(fontNameFromRaw(rawValue(font)), font);
    EXPECT_EQ(fontNameFromRaw("Comic Neue"), FontName::comicNeue);
    // Raw names match exactly: a change of case, a missing space or a doubled one gives no font
    // rather than the nearest.
    for (const char* other : {"comic neue", "ComicNeue", "COMIC NEUE", "Comic  Neue", ""})
        EXPECT_EQ(fontNameFromRaw(other), std::nullopt) << other;
    EXPECT_EQ(std::vector<FontName>(capturedFonts().begin(), capturedFonts().end()),
              (std::vector<FontName>{FontName::chicago, FontName::geneva}));
    // The eight fonts split into two captured ones, which have a base size, and six display ones,
    // which have none; the loop below holds that split for the whole list.
    EXPECT_EQ(displayFonts().size(), 6u);
    EXPECT_EQ(displayFonts().front(), FontName::anton);
    for (FontName font : allFontNames()) EXPECT_EQ(isDisplay(font), !baseSize(font).has_value());
    EXPECT_EQ(baseSize(FontName::geneva), 9);
    EXPECT_EQ(baseSize(FontName::chicago), 12);
    EXPECT_EQ(baseSize(FontName::pacifico), std::nullopt);
    EXPECT_EQ(textSizes.front(), 9);
    EXPECT_EQ(textSizes.back(), 72);
}

TEST(TextStyle, EqualityHashingAndPacking) {
    const TextStyle a{FontName::chicago, 12, Face::plain(), TextAlign::left};
    TextStyle b = a;
    EXPECT_EQ(std::hash<TextStyle>{}(a), std::hash<TextStyle>{}(b));
    b.face.outline = true;
    EXPECT_NE(a, b);
    // Each flag takes a byte of its own, so five flags need 40 bits and the fifth lands on bit 32.
    // That is why the expected value below is shifted as a 64-bit number.
    EXPECT_EQ((Face{true, true, true, true, true}.packed()), 0x0101010101u);
    EXPECT_EQ((Face{false, false, false, false, true}.packed()), std::uint64_t(1) << 32);
    EXPECT_EQ(textAlignFromRaw("center"), TextAlign::center);
    EXPECT_EQ(textAlignFromRaw("centre"), std::nullopt);
}

TEST(TextStyle, CodedFormRoundTrips) {
    const TextStyle plain{FontName::chicago, 12, Face::plain(), TextAlign::left};
    const QJsonObject object = parsed(textStyleJson(plain));
    // QJsonObject keeps its keys sorted, so this checks which members are there, not the order in
    // which they were written.
    EXPECT_EQ(object.keys(), (QStringList{"align", "face", "font", "size"}));
    EXPECT_EQ(object["font"], QJsonValue("Chicago"));
    EXPECT_EQ(object["size"], QJsonValue(12));
    EXPECT_EQ(object["align"], QJsonValue("left"));
    const QJsonObject face = object["face"].toObject();
    EXPECT_EQ(face.keys(), (QStringList{"bold", "italic", "outline", "shadow", "underline"}));
    for (const QJsonValue& flag : face) EXPECT_EQ(flag, QJsonValue(false));

    // The size -3 comes back as it went in: coding neither clamps a size nor holds it to the list
    // of text sizes.
    for (const TextStyle& style :
         {plain, TextStyle{FontName::comicNeue, 72, Face{true, false, true, false, true}, TextAlign::center},
          TextStyle{FontName::alfaSlab, -3, Face{false, true, false, true, false}, TextAlign::right}}) {
        const auto decoded = textStyleFromJson(textStyleJson(style));
        // The streamed message is evaluated only when the assertion fails, so std::get is not
        // reached while the variant holds a style.
        ASSERT_TRUE(std::holds_alternative<TextStyle>(decoded)) << message(std::get<DecodingError>(decoded));
        EXPECT_EQ(std::get<TextStyle>(decoded), style);
    }
}

TEST(TextStyle, DecodingErrors) {
    const std::string face = R"({"bold":false,"italic":false,"underline":false,"outline":false,"shadow":false})";
    struct Case {
        std::string json;
        DecodingError::Kind kind;
        CodingPath path;
    };
    using K = DecodingError::Kind;
    // A missing key is reported at the object that lacks it, so the path is empty for "font" but
    // {"face"} for a flag inside the face. A value that is present but wrong is reported at its
    // own key. The kinds differ too: null is valueNotFound, the text "12" is typeMismatch, and
    // 12.5, a number but not a whole one, is dataCorrupted.
    const std::vector<Case> cases{
        {R"({"font":"comic neue","size":12,"face":)" + face + R"(,"align":"left"})", K::dataCorrupted, {"font"}},
        {R"({"font":"Geneva","size":12,"face":)" + face + R"(,"align":"middle"})", K::dataCorrupted, {"align"}},
        {R"({"size":12,"face":)" + face + R"(,"align":"left"})", K::keyNotFound, {}},
        {R"({"font":"Geneva","size":12,"align":"left"})", K::keyNotFound, {}},
        {R"({"font":"Geneva","size":12,"face":{"bold":true},"align":"left"})", K::keyNotFound, {"face"}},
        {R"({"font":"Geneva","size":12.5,"face":)" + face + R"(,"align":"left"})", K::dataCorrupted, {"size"}},
        {R"({"font":"Geneva","size":"12","face":)" + face + R"(,"align":"left"})", K::typeMismatch, {"size"}},
        {R"({"font":"Geneva","size":null,"face":)" + face + R"(,"align":"left"})", K::valueNotFound, {"size"}},
        {R"({"font":"Geneva","size":12,"face":{"bold":1,"italic":false,"underline":false,"outline":false,)"
         R"("shadow":false},"align":"left"})",
         K::typeMismatch,
         {"face", "bold"}},
        {R"(["Geneva"])", K::typeMismatch, {}},
        {R"({"font":)", K::dataCorrupted, {}},
    };
    for (const Case& c : cases) {
        const DecodingError error = errorOf(textStyleFromJson(c.json));
        EXPECT_EQ(error.kind, c.kind) << c.json;
        EXPECT_EQ(error.codingPath, c.path) << c.json;
        EXPECT_FALSE(message(error).empty());
    }
    // A long run of blanks holds no JSON value at all, and must end in an ordinary error however
    // long it is.
    EXPECT_EQ(errorOf(textStyleFromJson(std::string(100000, ' '))).kind, K::dataCorrupted);
}
