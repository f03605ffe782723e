/*
 * Checks the JSON form of a tone in both directions. objectOf parses written text with Qt alone,
 * so the key tests don't depend on the reader under test, while decoded goes through toneFromJson
 * for the round trips and accepted forms. Reading yields either a tone or an error with a message.
 * The reader is lenient about key order, unknown keys and an absent "ascii", but strict about
 * types, spelling and required keys.
 */
#include "PrintRendering/ToneJson.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quillop;

namespace {

// An error is recorded as a test failure and a default Tone returned, so the caller's comparison
// can still run without std::get throwing.
Tone decoded(const std::string& json) {
    auto result = toneFromJson(json);
    if (auto* error = std::get_if<ToneDecodingError>(&result)) ADD_FAILURE() << json << ": " << error->message;
    return std::holds_alternative<Tone>(result) ? std::get<Tone>(result) : Tone{};
}

QJsonObject objectOf(const std::string& json) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
}

TEST(ToneJson, WritesEveryKeyAndCharactersOnlyWhenSet) {
    const QJsonObject standard = objectOf(toneToJson(Tone::standard()));
    // keys() returns the names sorted, so these lists say nothing about the order in which they
    // are written.
    EXPECT_EQ(standard.keys(), (QStringList{"ascii", "brightness", "contrast", "method"}));
    EXPECT_EQ(standard["method"].toString(), "floyd-steinberg");
    EXPECT_EQ(standard["ascii"].toObject().keys(), (QStringList{"columns", "edges", "style"}));

    // Characters that are set but empty are still written as "", because what counts is whether
    // the option is present, not whether it has content.
    Tone custom{HalftoneMethod::ascii, 0.1, -1.0 / 3, {AsciiStyle::braille, "", 64, false}};
    const QJsonObject ascii = objectOf(toneToJson(custom))["ascii"].toObject();
    EXPECT_EQ(ascii.keys(), (QStringList{"characters", "columns", "edges", "style"}));
    EXPECT_EQ(ascii["characters"].toString(), "");
    EXPECT_EQ(ascii["style"].toString(), "braille");
}

TEST(ToneJson, RoundTripsExactly) {
    // These values suffer if the writer shortens numbers: 0.30000000000000004 needs 17 digits to
    // stay apart from 0.3, and 5e-324 is the smallest positive double. The characters mix
    // multi-byte text with a quote and a backslash, which JSON must escape.
    const Tone tones[] = {
        Tone::standard(),
        {HalftoneMethod::ascii, 0.1, -1.0 / 3, {AsciiStyle::braille, "", 64, false}},
        {HalftoneMethod::halftoneDots, -1, 1, {AsciiStyle::detailed, "\u2588\u2593 \"\\", 40, true}},
        {HalftoneMethod::threshold, 0.30000000000000004, 5e-324, {}},
    };
    for (const Tone& tone : tones) EXPECT_EQ(decoded(toneToJson(tone)), tone) << toneToJson(tone);
}

TEST(ToneJson, ReadsTheForms) {
    struct Case {
        const char* json;
        Tone expected;
    };
    // A number such as 24.0 counts as whole and is read as 24 columns. A null "ascii" acts like a
    // missing one and gives the default options.
    const Case cases[] = {
        // Without "ascii" the default options.
        {R"({"method":"bayer","brightness":0.25,"contrast":-0.5})", {HalftoneMethod::bayer, 0.25, -0.5, {}}},
        // Whole numbers, key order and unknown keys do not matter.
        {R"({"x":1,"contrast":1,"brightness":-1,"method":"threshold"})", {HalftoneMethod::threshold, -1, 1, {}}},
        {R"({"method":"atkinson","brightness":0,"contrast":0,"ascii":{"edges":false,"columns":7,"style":"blocks","other":true}})",
         {HalftoneMethod::atkinson, 0, 0, {AsciiStyle::blocks, std::nullopt, 7, false}}},
        {R"({"method":"ascii","brightness":0,"contrast":0,"ascii":{"style":"classic","characters":"@ ","columns":24.0,"edges":true}})",
         {HalftoneMethod::ascii, 0, 0, {AsciiStyle::classic, "@ ", 24, true}}},
        {R"({"method":"ascii","brightness":0,"contrast":0,"ascii":null})", {HalftoneMethod::ascii, 0, 0, {}}},
    };
    for (const auto& c : cases) EXPECT_EQ(decoded(c.json), c.expected) << c.json;
}

TEST(ToneJson, MissingAsciiIsAddedOnWriting) {
    // Reading fills in the default options and writing puts them out, so text without "ascii" does
    // not come back unchanged.
    const Tone tone = decoded(R"({"method":"bayer","brightness":0,"contrast":0})");
    EXPECT_TRUE(objectOf(toneToJson(tone)).contains("ascii"));
}

TEST(ToneJson, Rejections) {
    // The list goes from text that is no JSON object through method, brightness and contrast to
    // the "ascii" options. Some are near misses of accepted forms: 48.5 columns fails where 24.0
    // passes, a null contrast fails where a null "ascii" passes, and 1 is not taken for true.
    const char* cases[] = {
        "",
        "[1]",
        "{",
        R"({"brightness":0,"contrast":0})",
        R"({"method":"Bayer","brightness":0,"contrast":0})",
        R"({"method":7,"brightness":0,"contrast":0})",
        R"({"method":"bayer","contrast":0})",
        R"({"method":"bayer","brightness":"0","contrast":0})",
        R"({"method":"bayer","brightness":0})",
        R"({"method":"bayer","brightness":0,"contrast":null})",
        R"({"method":"bayer","brightness":0,"contrast":0,"ascii":[]})",
        R"({"method":"bayer","brightness":0,"contrast":0,"ascii":{"columns":48,"edges":true}})",
        R"({"method":"bayer","brightness":0,"contrast":0,"ascii":{"style":"Classic","columns":48,"edges":true}})",
        R"({"method":"bayer","brightness":0,"contrast":0,"ascii":{"style":"classic","edges":true}})",
        R"({"method":"bayer","brightness":0,"contrast":0,"ascii":{"style":"classic","columns":48.5,"edges":true}})",
        R"({"method":"bayer","brightness":0,"contrast":0,"ascii":{"style":"classic","columns":48}})",
        R"({"method":"bayer","brightness":0,"contrast":0,"ascii":{"style":"classic","columns":48,"edges":1}})",
        R"({"method":"bayer","brightness":0,"contrast":0,"ascii":{"style":"classic","characters":5,"columns":48,"edges":true}})",
    };
    for (const char* json : cases) {
        auto result = toneFromJson(json);
        // Stopping here keeps std::get below from throwing on a result that holds a tone.
        ASSERT_TRUE(std::holds_alternative<ToneDecodingError>(result)) << json;
        EXPECT_FALSE(std::get<ToneDecodingError>(result).message.empty());
    }
    // The message names the key and quotes the value that was found.
    EXPECT_EQ(std::get<ToneDecodingError>(toneFromJson(R"({"method":"Bayer","brightness":0,"contrast":0})")).message,
              "\"method\" is not a halftone method: \"Bayer\"");
    // 2 << 20 is 2,097,152 spaces: long input without a JSON value must also come back as an error
    // value.
    EXPECT_TRUE(std::holds_alternative<ToneDecodingError>(toneFromJson(std::string(2 << 20, ' '))));
}

} // namespace
