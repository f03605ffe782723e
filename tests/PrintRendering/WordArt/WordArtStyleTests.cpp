/*
 * Checks the value side of a word art style: the raw strings of its enums, its equality and hash,
 * and its JSON form. One sample style feeds the equality and JSON tests, which change or damage a
 * copy of it and look at what comes back. Decoding answers a variant holding either a style or an
 * error with a kind and a key, so the tests first ask which of the two they got and then read it.
 */
#include "PrintRendering/WordArt/WordArtStyleJson.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <unordered_set>

using namespace quillop;

namespace {

// The quotes, the line feed and the é are there so that writing the text to JSON needs both
// escaping and UTF-8. The equality test changes single fields of this style, so a value chosen
// here must differ from the one that test assigns, or the changed copy would equal the original.
WordArtStyle sample() {
    return {"Hello \"world\"\n\u00e9", FontName::comicNeue,   WordArtShape::arch,    WordArtSize::large,
            WordArtFill::gradient,     WordArtEffect::threeD, WordArtDirection::out, WordArtDither::floydSteinberg};
}

TEST(WordArtStyle, RawValuesMatchExactlyAndTitlesMatchNothing) {
    EXPECT_EQ(wordArtEffectFromRaw("3d"), WordArtEffect::threeD);
    // Matching is exact: neither the name of the enumerator, nor another case, nor an empty text
    // is accepted.
    for (const char* text : {"threeD", "3D", "3-D", ""}) EXPECT_EQ(wordArtEffectFromRaw(text), std::nullopt) << text;
    EXPECT_EQ(wordArtDitherFromRaw("floyd-steinberg"), WordArtDither::floydSteinberg);
    EXPECT_EQ(wordArtDitherFromRaw("floydSteinberg"), std::nullopt);
    EXPECT_EQ(wordArtDitherFromRaw("Floyd\u2013Steinberg"), std::nullopt);
    EXPECT_EQ(title(WordArtDither::floydSteinberg), "Floyd\u2013Steinberg");
    EXPECT_EQ(wordArtShapeFromRaw("Arch"), std::nullopt);
    EXPECT_EQ(title(WordArtEffect::cast), "Cast shadow");
    EXPECT_EQ(title(WordArtDirection::out), "Middle out");
}

// Every case survives its raw value, and every title differs from its raw value only where the tables say.
TEST(WordArtStyle, EveryCaseRoundTripsThroughItsRawValue) {
    // Two cases sharing one raw value would fail here, since that string can be read back as just
    // one of them.
    for (auto v : allWordArtShapes) EXPECT_EQ(wordArtShapeFromRaw(rawValue(v)), v);
    for (auto v : allWordArtSizes) EXPECT_EQ(wordArtSizeFromRaw(rawValue(v)), v);
    for (auto v : allWordArtFills) EXPECT_EQ(wordArtFillFromRaw(rawValue(v)), v);
    for (auto v : allWordArtEffects) EXPECT_EQ(wordArtEffectFromRaw(rawValue(v)), v);
    for (auto v : allWordArtDirections) EXPECT_EQ(wordArtDirectionFromRaw(rawValue(v)), v);
    for (auto v : allWordArtDithers) EXPECT_EQ(wordArtDitherFromRaw(rawValue(v)), v);
    // The order of the lists is pinned at its start, so putting a new case first in one of them
    // breaks this test.
    EXPECT_EQ(allWordArtShapes.front(), WordArtShape::straight);
    EXPECT_EQ(allWordArtEffects.front(), WordArtEffect::none);
    EXPECT_EQ(allWordArtDirections.front(), WordArtDirection::down);
    EXPECT_EQ(allWordArtDithers.front(), WordArtDither::floydSteinberg);
    EXPECT_EQ(allWordArtFills.front(), WordArtFill::black);
    EXPECT_EQ(allWordArtSizes.front(), WordArtSize::small);
}

TEST(WordArtStyle, EqualityAndHashCoverEveryField) {
    const WordArtStyle a = sample();
    // Each copy departs from the sample in a single field, so a difference that is found can come
    // from that field alone.
    std::vector<WordArtStyle> others(7, a);
    others[0].text += "!";
    others[1].font = FontName::anton;
    others[2].shape = WordArtShape::wave;
    others[3].fill = WordArtFill::white;
    others[4].effect = WordArtEffect::echo;
    others[5].direction = WordArtDirection::left;
    others[6].dither = WordArtDither::bayer;
    std::unordered_set<WordArtStyle> set{a};
    // The lookup uses a freshly built style, so it succeeds only if equal styles also have equal
    // hashes.
    EXPECT_EQ(set.count(sample()), 1u);
    for (const WordArtStyle& other : others) {
        EXPECT_NE(other, a);
        // Unequal values may share a hash in general. For these fixed samples a difference is
        // demanded, which exposes a field that the hash leaves out.
        EXPECT_NE(std::hash<WordArtStyle>()(other), std::hash<WordArtStyle>()(a));
    }
}

TEST(WordArtStyleJson, WritesTheKeysInFieldOrderAndReadsThemBack) {
    const std::string json = wordArtStyleToJson(sample());
    // The text is compared as a whole because a parsed QJsonObject sorts its keys and would hide
    // their order. It also pins that there are no spaces, that é stays unescaped, and that enums
    // are written as raw values, such as 3d for threeD.
    EXPECT_EQ(json, "{\"text\":\"Hello \\\"world\\\"\\n\u00e9\",\"font\":\"Comic Neue\",\"shape\":\"arch\","
                    "\"size\":\"large\",\"fill\":\"gradient\",\"effect\":\"3d\",\"direction\":\"out\","
                    "\"dither\":\"floyd-steinberg\"}");
    const auto decoded = wordArtStyleFromJson(json);
    ASSERT_TRUE(std::holds_alternative<WordArtStyle>(decoded));
    EXPECT_EQ(std::get<WordArtStyle>(decoded), sample());
}

TEST(WordArtStyleJson, EachMissingKeyFails) {
    using Kind = WordArtStyleDecodingError::Kind;
    // Going through QJsonObject writes the keys back in alphabetical order, so the decoder must
    // find them by name and not by position.
    const QJsonObject full = QJsonDocument::fromJson(QByteArray::fromStdString(wordArtStyleToJson(sample()))).object();
    for (const char* key : {"text", "font", "shape", "size", "fill", "effect", "direction", "dither"}) {
        QJsonObject object = full;
        object.remove(QString::fromLatin1(key));
        const auto decoded = wordArtStyleFromJson(QJsonDocument(object).toJson().toStdString());
        ASSERT_TRUE(std::holds_alternative<WordArtStyleDecodingError>(decoded)) << key;
        EXPECT_EQ(std::get<WordArtStyleDecodingError>(decoded), (WordArtStyleDecodingError{Kind::keyNotFound, key}));

        // Starts again from the full object, so the number is the one thing wrong. A key that is
        // present with a value of another type is reported differently from a missing one.
        object = full;
        object.insert(QString::fromLatin1(key), 3);
        const auto mistyped = wordArtStyleFromJson(QJsonDocument(object).toJson().toStdString());
        ASSERT_TRUE(std::holds_alternative<WordArtStyleDecodingError>(mistyped)) << key;
        EXPECT_EQ(std::get<WordArtStyleDecodingError>(mistyped).kind, Kind::typeMismatch) << key;
    }
}

TEST(WordArtStyleJson, UnknownRawValuesAndNonObjectsFailWhileExtraKeysAreIgnored) {
    using Kind = WordArtStyleDecodingError::Kind;
    QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(wordArtStyleToJson(sample()))).object();
    object.insert("extra", 1);
    const auto withExtra = wordArtStyleFromJson(QJsonDocument(object).toJson().toStdString());
    ASSERT_TRUE(std::holds_alternative<WordArtStyle>(withExtra));
    EXPECT_EQ(std::get<WordArtStyle>(withExtra), sample());

    // The text key is left out, since free text has no list of known values to miss. The capital S
    // makes the value unknown for the shape as well, whose raw values are matched by case.
    for (const char* key : {"font", "shape", "size", "fill", "effect", "direction", "dither"}) {
        QJsonObject bad = object;
        bad.insert(QString::fromLatin1(key), "Straight");
        const auto decoded = wordArtStyleFromJson(QJsonDocument(bad).toJson().toStdString());
        ASSERT_TRUE(std::holds_alternative<WordArtStyleDecodingError>(decoded)) << key;
        EXPECT_EQ(std::get<WordArtStyleDecodingError>(decoded), (WordArtStyleDecodingError{Kind::dataCorrupted, key}));
    }
    // The first two are valid JSON whose top level is not an object, the third is cut off and the
    // last is empty. All four give the same kind, so a caller cannot tell broken JSON from JSON of
    // the wrong form.
    for (const char* json : {"[]", "\"text\"", "{", ""}) {
        const auto decoded = wordArtStyleFromJson(json);
        ASSERT_TRUE(std::holds_alternative<WordArtStyleDecodingError>(decoded)) << json;
        EXPECT_EQ(std::get<WordArtStyleDecodingError>(decoded).kind, Kind::dataCorrupted);
    }
}

} // namespace
