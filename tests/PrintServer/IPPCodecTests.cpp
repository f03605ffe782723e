/*
 * Checks the IPP codec against hand-built wire bytes and captured ipptool requests. A typical test
 * joins a header, a group tag, some values and the end tag, decodes the result, compares it with
 * the expected message and encodes it again. Where the codec normalises its input, the expected
 * output is spelled out separately instead of being the input. Malformed, too deep and too
 * numerous input is checked by the exact error text, so rewording a decoder message means changing
 * the tests too.
 */
#include "IPPTestBytes.h"
#include "PrintServer/IPPMessage.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace quillop;
using namespace quillop::test;

namespace {

// Tag 0x01 opens a group that lookups find as IPPGroup::Tag::operation. Tag 0x03 closes the
// attributes, and whatever follows it is document data.
const std::string groupStart = hex("01");
const std::string end = hex("03");

TEST(IPPCodec, TheSmallestMessageDecodesAndEncodesBack) {
    // Two version bytes, a two-byte code, a four-byte request ID and the end tag: nine bytes, the
    // least that decodes.
    const std::string bytes = hex("01 01 00 0B 00 00 00 07 03");
    IPPMessage message = decodedOrFail(bytes);
    EXPECT_EQ(message.majorVersion, 1);
    EXPECT_EQ(message.minorVersion, 1);
    EXPECT_EQ(message.code, 0x000B);
    EXPECT_EQ(message.requestID, 7u);
    EXPECT_TRUE(message.groups.empty());
    EXPECT_TRUE(message.data.empty());
    EXPECT_EQ(message.encoded(), bytes);
}

TEST(IPPCodec, HeaderFieldsAreReadWhole) {
    // Most bytes here have their top bit set, so sign extension or a swapped byte order would
    // show: FE must read as 254, not -2. The two bytes after the end tag, 25 50, come out as the
    // data "%P".
    IPPMessage message = decodedOrFail(hex("FE 07 AB CD 89 AB CD EF 03 25 50"));
    EXPECT_EQ(message.majorVersion, 0xFE);
    EXPECT_EQ(message.minorVersion, 7);
    EXPECT_EQ(message.code, 0xABCD);
    EXPECT_EQ(message.requestID, 0x89ABCDEFu);
    EXPECT_EQ(message.data, "%P");
}

TEST(IPPCodec, EachFaultHasItsMessage) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    // Each row breaks one rule. In "name runs past the end" the length 00 10 promises 16 bytes and
    // two follow; in "value length cut" only one of the two length bytes is there. The
    // second-group row shows that a new group tag forgets the previous attribute, so an extra
    // value cannot attach across groups. The wrong-length message starts with the name as sent,
    // which is empty for an extra value; hence the expected text that begins with a space.
    const Case cases[] = {
        {"no end tag", hex("01 01 00 0B 00 00 00 07"), "the message ends early"},
        {"short header", hex("01 01 00 0B 00 00"), "the message ends early"},
        {"empty body", "", "the message ends early"},
        {"value before any group", header() + wireValue(0x47, "attributes-charset", "utf-8") + end,
         "an attribute before any group"},
        {"extra value first in its group", header() + groupStart + wireValue(0x44, "", "x") + end,
         "an extra value with no attribute before it"},
        {"extra value first in a second group",
         header() + groupStart + wireValue(0x44, "a", "x") + hex("02") + wireValue(0x44, "", "y") + end,
         "an extra value with no attribute before it"},
        {"name runs past the end", header() + groupStart + hex("44 00 10 61 62"), "the message ends early"},
        {"value length cut", header() + groupStart + hex("44 00 01 61 00"), "the message ends early"},
        {"value runs past the end", header() + groupStart + hex("44 00 01 61 00 05 61 62"), "the message ends early"},
        {"integer of two bytes", header() + groupStart + wireValue(0x21, "copies", hex("00 02")) + end,
         "copies has a value of the wrong length"},
        {"boolean of two bytes", header() + groupStart + wireValue(0x22, "my-jobs", hex("00 01")) + end,
         "my-jobs has a value of the wrong length"},
        {"enum of five bytes", header() + groupStart + wireValue(0x23, "e", hex("00 00 00 00 01")) + end,
         "e has a value of the wrong length"},
        {"resolution of eight bytes", header() + groupStart + wireValue(0x32, "r", std::string(8, '\0')) + end,
         "r has a value of the wrong length"},
        {"range of nine bytes", header() + groupStart + wireValue(0x33, "g", std::string(9, '\0')) + end,
         "g has a value of the wrong length"},
        {"extra integer of no bytes",
         header() + groupStart + wireValue(0x21, "a", hex("00 00 00 01")) + wireValue(0x21, "", "") + end,
         " has a value of the wrong length"},
        {"collection value before its member name",
         header() + groupStart + wireValue(0x34, "c", "") + wireValue(0x21, "", hex("00 00 00 01")) + end,
         "a collection value before its member name"},
        {"collection without its end", header() + groupStart + wireValue(0x34, "c", "") + wireValue(0x4A, "", "m"),
         "the message ends early"},
        {"text with language, language runs past the value",
         header() + groupStart + wireValue(0x35, "t", hex("00 09 65 6E")) + end, "the message ends early"},
        {"text with language, text runs past the value",
         header() + groupStart + wireValue(0x35, "t", hex("00 02 65 6E 00 04 61 62")) + end, "the message ends early"},
        {"name with language, no text length",
         header() + groupStart + wireValue(0x36, "t", hex("00 02 65 6E 00")) + end, "the message ends early"},
    };
    // EXPECT rather than ASSERT, so one wrong row does not hide the others; the label tells which
    // row failed.
    for (const Case& c : cases) EXPECT_EQ(decodingError(c.bytes), c.message) << c.what;
}

TEST(IPPCodec, EveryCutOfARealRequestEndsEarly) {
    const std::string bytes = fileBytes(QUILLOP_TEST_DATA "/ipptool/print-job-media-col.bin");
    // The end tag is located together with the start of the PDF, because a lone 03 byte can also
    // occur inside lengths and values.
    const std::size_t endTag = bytes.find("\x03%PDF");
    ASSERT_NE(endTag, std::string::npos);
    // The bound is inclusive because a prefix of endTag bytes stops just before the end tag. One
    // byte more would take in the tag and decode as a complete message without data.
    for (std::size_t length = 0; length <= endTag; ++length)
        ASSERT_EQ(decodingError(std::string_view(bytes).substr(0, length)), "the message ends early") << length;
}

// Taking the bytes reads the same message, the document keeping their buffer, and fails the same way.
TEST(IPPCodec, DecodingTakenBytesReadsTheSame) {
    const std::string bytes = fileBytes(QUILLOP_TEST_DATA "/ipptool/print-job-media-col.bin");
    const IPPMessage viewed = decodedOrFail(bytes);
    ASSERT_FALSE(viewed.data.empty());
    std::string taken = bytes;
    // Noted before the move, to be compared with the address of the decoded document. They match
    // only if the string's allocation is handed over and the document is shifted to its start, not
    // copied out. This needs a message too long for std::string's internal storage, since such
    // short text changes address when moved.
    const char* buffer = taken.data();
    IPPDecodeResult decoded = IPPMessage::decode(std::move(taken));
    ASSERT_TRUE(std::holds_alternative<IPPMessage>(decoded));
    EXPECT_EQ(std::get<IPPMessage>(decoded), viewed);
    EXPECT_EQ(std::get<IPPMessage>(decoded).data.data(), buffer);
    // The cut drops the end tag as well, so both overloads fail and the comparison is between two
    // errors.
    const std::string cut = bytes.substr(0, bytes.find("\x03%PDF"));
    EXPECT_EQ(IPPMessage::decode(std::string(cut)), IPPMessage::decode(std::string_view(cut)));
}

TEST(IPPCodec, TwoValuesMakeOneAttributeAndAreWrittenBackTheSameWay) {
    // An empty name marks a further value of the attribute before it. The encoder has to do the
    // same, writing the name with the first value only, or the two values would read back as two
    // attributes.
    const std::string bytes = header() + groupStart + wireValue(0x44, "requested-attributes", "job-id") +
                              wireValue(0x44, "", "job-uri") + end;
    IPPMessage message = decodedOrFail(bytes);
    ASSERT_EQ(message.groups.size(), 1u);
    ASSERT_EQ(message.groups[0].attributes.size(), 1u);
    const IPPAttribute& attribute = message.groups[0].attributes[0];
    EXPECT_EQ(attribute.name, "requested-attributes");
    EXPECT_EQ(attribute.values, (std::vector<IPPValue>{IPPValue::Keyword{"job-id"}, IPPValue::Keyword{"job-uri"}}));
    EXPECT_EQ(message.encoded(), bytes);
}

TEST(IPPCodec, EveryValueKindIsReadAndWritten) {
    struct Case {
        std::string wire;
        IPPValue value;
    };
    // The rows share the name "a", so only tag and payload vary. Integers are big-endian and
    // signed: FF FF FF FE is -2. A resolution is two such integers and a unit byte, nine bytes in
    // all: 00 00 00 CB twice gives 203 by 203, then 3.
    const Case cases[] = {
        {wireValue(0x21, "a", hex("FF FF FF FE")), IPPValue::Integer{-2}},
        {wireValue(0x22, "a", hex("01")), IPPValue::Boolean{true}},
        {wireValue(0x22, "a", hex("00")), IPPValue::Boolean{false}},
        {wireValue(0x23, "a", hex("00 00 00 09")), IPPValue::Enumeration{9}},
        {wireValue(0x30, "a", hex("00 FF 10")), IPPValue::OctetString{hex("00 FF 10")}},
        {wireValue(0x31, "a", hex("07 E9 03")), IPPValue::DateTime{hex("07 E9 03")}},
        {wireValue(0x32, "a", hex("00 00 00 CB 00 00 00 CB 03")), IPPValue::Resolution{203, 203, 3}},
        {wireValue(0x33, "a", hex("00 00 00 01 00 00 00 0A")), IPPValue::Range{1, 10}},
        {wireValue(0x41, "a", "Café"), IPPValue::Text{"Café"}},
        {wireValue(0x42, "a", "job"), IPPValue::Name{"job"}},
        {wireValue(0x44, "a", "none"), IPPValue::Keyword{"none"}},
        {wireValue(0x45, "a", "ipp://h/p"), IPPValue::URI{"ipp://h/p"}},
        {wireValue(0x46, "a", "ipp"), IPPValue::URIScheme{"ipp"}},
        {wireValue(0x47, "a", "utf-8"), IPPValue::Charset{"utf-8"}},
        {wireValue(0x48, "a", "en"), IPPValue::NaturalLanguage{"en"}},
        {wireValue(0x49, "a", "image/png"), IPPValue::MimeMediaType{"image/png"}},
        {wireValue(0x10, "a", ""), IPPValue::Unsupported{}},
        {wireValue(0x12, "a", ""), IPPValue::Unknown{}},
        {wireValue(0x13, "a", ""), IPPValue::NoValue{}},
        // Tags the codec does not know are kept with their bytes: default, not-settable, a high tag.
        {wireValue(0x11, "a", "xy"), IPPValue::Other{0x11, "xy"}},
        {wireValue(0x15, "a", ""), IPPValue::Other{0x15, ""}},
        {wireValue(0x7F, "a", hex("00 01")), IPPValue::Other{0x7F, hex("00 01")}},
        {wireValue(0x43, "a", "z"), IPPValue::Other{0x43, "z"}},
    };
    for (const Case& c : cases) {
        const std::string bytes = header() + groupStart + c.wire + end;
        IPPMessage message = decodedOrFail(bytes);
        ASSERT_EQ(message.groups.size(), 1u);
        ASSERT_EQ(message.groups[0].attributes.size(), 1u);
        // The first wire byte is the tag; the cast makes a failure print it as a number, 33 for
        // 0x21, instead of a character.
        EXPECT_EQ(message.groups[0].attributes[0].values, std::vector<IPPValue>{c.value}) << int(c.wire[0]);
        EXPECT_EQ(message.encoded(), bytes) << int(c.wire[0]);
        EXPECT_EQ(c.value.tag(), std::uint8_t(c.wire[0]));
    }
}

TEST(IPPCodec, OutOfBandValuesIgnoreTheirBytes) {
    // The four bytes of "junk" are dropped on reading, so the value is written back with length
    // zero and the output is shorter than the input.
    IPPMessage message = decodedOrFail(header() + groupStart + wireValue(0x13, "a", "junk") + end);
    EXPECT_EQ(message.groups[0].attributes[0].values, std::vector<IPPValue>{IPPValue::NoValue{}});
    EXPECT_EQ(message.encoded(), header() + groupStart + wireValue(0x13, "a", "") + end);
}

TEST(IPPCodec, AnyNonZeroBooleanIsTrueAndIsWrittenAsOne) {
    // 02 reads as true, and since the value keeps just a bool, the original byte is gone and 01 is
    // written.
    IPPMessage message = decodedOrFail(header() + groupStart + wireValue(0x22, "b", hex("02")) + end);
    EXPECT_EQ(message.groups[0].attributes[0].values, std::vector<IPPValue>{IPPValue::Boolean{true}});
    EXPECT_EQ(message.encoded(), header() + groupStart + wireValue(0x22, "b", hex("01")) + end);
}

TEST(IPPCodec, LanguageTaggedTextLosesItsLanguage) {
    // The value nests two length-prefixed strings: 00 05 "en-us", then 00 05 "Hello". The outer
    // length also covers "trailing", which lies past the inner text and is ignored without an
    // error.
    const std::string tagged = hex("00 05") + "en-us" + hex("00 05") + "Hello" + "trailing";
    // The second attribute has a language of length zero, which is accepted. Without their
    // languages the values become plain Text and Name, so tags 0x35 and 0x36 go out as 0x41 and
    // 0x42.
    IPPMessage message = decodedOrFail(header() + groupStart + wireValue(0x35, "t", tagged) +
                                       wireValue(0x36, "n", hex("00 00 00 02") + "Jo") + end);
    const auto& attributes = message.groups[0].attributes;
    EXPECT_EQ(attributes[0].values, std::vector<IPPValue>{IPPValue::Text{"Hello"}});
    EXPECT_EQ(attributes[1].values, std::vector<IPPValue>{IPPValue::Name{"Jo"}});
    EXPECT_EQ(message.encoded(),
              header() + groupStart + wireValue(0x41, "t", "Hello") + wireValue(0x42, "n", "Jo") + end);
}

TEST(IPPCodec, InvalidUTF8BecomesReplacementCharacters) {
    IPPMessage message =
        decodedOrFail(header() + groupStart + wireValue(0x42, hex("61 FF"), hex("41 C3 28 E2 82 42")) + end);
    const IPPAttribute& attribute = message.groups[0].attributes[0];
    // Names are repaired as well as values: FF can never occur in UTF-8 and becomes EF BF BD, the
    // encoded replacement character.
    EXPECT_EQ(attribute.name, "a\xEF\xBF\xBD");
    // C3 starts a sequence that 28 breaks; E2 82 is a cut three-byte sequence: one replacement each.
    EXPECT_EQ(attribute.string(), "A\xEF\xBF\xBD(\xEF\xBF\xBD"
                                  "B");
}

TEST(IPPCodec, UndefinedDelimitersStartGroupsAndRepeatedTagsKeepBothGroups) {
    // Four group tags in a row of 01, 06, 01 and 00. The two 01 groups are not merged, which the
    // byte-for-byte check at the end depends on.
    const std::string bytes = header() + groupStart + wireValue(0x44, "a", "first") + hex("06") +
                              wireValue(0x44, "b", "six") + groupStart + wireValue(0x44, "a", "second") +
                              wireValue(0x44, "c", "third") + hex("00") + end;
    IPPMessage message = decodedOrFail(bytes);
    ASSERT_EQ(message.groups.size(), 4u);
    EXPECT_EQ(message.groups[1].tag.rawValue, 0x06);
    EXPECT_EQ(message.groups[3].tag.rawValue, 0x00);
    EXPECT_TRUE(message.groups[3].attributes.empty());
    // A lookup goes through all groups with the given tag in order: "a" is in both 01 groups and
    // the first wins, while "c" is found although only the second has it.
    EXPECT_EQ(message.attribute("a", IPPGroup::Tag::operation)->string(), "first");
    EXPECT_EQ(message.attribute("c", IPPGroup::Tag::operation)->string(), "third");
    EXPECT_EQ(message.attribute("b", IPPGroup::Tag{0x06})->string(), "six");
    // A name held by a group with another tag is not found, and names are matched with case, so
    // "A" misses "a".
    EXPECT_EQ(message.attribute("b", IPPGroup::Tag::operation), nullptr);
    EXPECT_EQ(message.attribute("A", IPPGroup::Tag::operation), nullptr);
    EXPECT_EQ(message.encoded(), bytes);
}

TEST(IPPCodec, NestedCollectionsInTheirWireForm) {
    // Inside a collection a member's name travels as the value of tag 0x4A with an empty name
    // field, and the member's values follow it, unnamed too.
    auto member = [](std::string_view name) { return wireValue(0x4A, "", name); };
    const std::string endCollection = wireValue(0x37, "", "");
    // Each end tag closes the innermost open collection: the first ends media-size, so
    // media-source belongs to media-col again, and the second ends media-col. 00 00 12 C0 is 4800
    // and 00 00 1A 90 is 6800.
    const std::string bytes = header(0x0002) + hex("02") + wireValue(0x34, "media-col", "") + member("media-size") +
                              wireValue(0x34, "", "") + member("x-dimension") +
                              wireValue(0x21, "", hex("00 00 12 C0")) + member("y-dimension") +
                              wireValue(0x21, "", hex("00 00 1A 90")) + endCollection + member("media-source") +
                              wireValue(0x44, "", "main") + endCollection + end;
    IPPMessage message = decodedOrFail(bytes);
    const IPPValue expected = IPPValue::Collection{{
        {"media-size",
         {IPPValue::Collection{
             {{"x-dimension", {IPPValue::Integer{4800}}}, {"y-dimension", {IPPValue::Integer{6800}}}}}}},
        {"media-source", {IPPValue::Keyword{"main"}}},
    }};
    EXPECT_EQ(message.attribute("media-col", IPPGroup::Tag::job)->values, std::vector<IPPValue>{expected});
    EXPECT_EQ(message.encoded(), bytes);
}

TEST(IPPCodec, CollectionMembersMayHaveSeveralValuesAndAnEmptyCollectionIsKept) {
    // Two 0x44 values follow one member name, so both belong to "m". The second 0x34 comes after
    // the first collection has closed, which makes it another value of "c" and not a member of the
    // first.
    const std::string bytes = header() + hex("04") + wireValue(0x34, "c", "") + wireValue(0x4A, "", "m") +
                              wireValue(0x44, "", "a") + wireValue(0x44, "", "b") + wireValue(0x37, "", "") +
                              wireValue(0x34, "", "") + wireValue(0x37, "", "") + end;
    IPPMessage message = decodedOrFail(bytes);
    const auto& values = message.groups[0].attributes[0].values;
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0], IPPValue(IPPValue::Collection{{{"m", {IPPValue::Keyword{"a"}, IPPValue::Keyword{"b"}}}}}));
    EXPECT_EQ(values[1], IPPValue(IPPValue::Collection{}));
    EXPECT_EQ(message.encoded(), bytes);
}

TEST(IPPCodec, AttributesWithoutValuesAreLeftOutAndEmptyGroupsKeepTheirTag) {
    IPPMessage message;
    message.code = 0x0400;
    message.requestID = 3;
    // An attribute's name is written as part of its first value, so one without values has no wire
    // form and is skipped. A group is just its tag, so the empty job group still leaves its 02
    // byte.
    message.groups = {IPPGroup{IPPGroup::Tag::operation, {{"nothing", {}}, {"k", {IPPValue::Keyword{"v"}}}}},
                      IPPGroup{IPPGroup::Tag::job, {}}};
    EXPECT_EQ(message.encoded(), header(0x0400, 3) + groupStart + wireValue(0x44, "k", "v") + hex("02") + end);
}

TEST(IPPCodec, OverlongNamesAndValuesAreCutToWhatTheirLengthsCanSay) {
    IPPMessage message;
    // Lengths take two bytes, so 65,535 is the most they can state. If 70,000 wrapped round, the
    // length would say 4,464 and a reader would take the rest of the text for tags.
    const std::string longName(70'000, 'n');
    const std::string longText(70'000, 't');
    message.groups = {IPPGroup{IPPGroup::Tag::operation, {{longName, {IPPValue::Text{longText}}}}}};
    const std::string bytes = message.encoded();
    EXPECT_EQ(bytes, header(0, 0) + groupStart +
                         wireValue(0x41, longName.substr(0, 65'535), longText.substr(0, 65'535)) + end);
    IPPMessage back = decodedOrFail(bytes);
    EXPECT_EQ(back.groups[0].attributes[0].name.size(), 65'535u);
}

TEST(IPPCodec, LookupsReadTheFirstValue) {
    // The integer stands second on purpose: integer() looks at the first value alone and gives
    // nothing, rather than searching on for 3.
    const IPPAttribute text{"t", {IPPValue::MimeMediaType{"image/png"}, IPPValue::Integer{3}}};
    const IPPAttribute number{"n", {IPPValue::Enumeration{5}}};
    const IPPAttribute empty{"e", {}};
    EXPECT_EQ(text.string(), "image/png");
    EXPECT_EQ(text.integer(), std::nullopt);
    EXPECT_EQ(number.integer(), 5);
    EXPECT_EQ(number.string(), std::nullopt);
    EXPECT_EQ(empty.string(), std::nullopt);
    EXPECT_EQ(empty.integer(), std::nullopt);
    // Conversion goes by kind: an enumeration counts as an integer, but a boolean does not. Other
    // yields no string even with tag 0x41, the tag of Text.
    EXPECT_EQ(IPPValue(IPPValue::Boolean{true}).integer(), std::nullopt);
    EXPECT_EQ(IPPValue(IPPValue::Other{0x41, "x"}).string(), std::nullopt);
    EXPECT_EQ(IPPValue(IPPValue::URIScheme{"ipp"}).string(), "ipp");
}

TEST(IPPCodec, ValuesCompareByKindAndPayload) {
    // Equal payloads of different kinds must differ, or the decoding tests above would accept an
    // enumeration where an integer was sent. For Other the stored tag takes part in the comparison
    // too.
    EXPECT_NE(IPPValue(IPPValue::Integer{3}), IPPValue(IPPValue::Enumeration{3}));
    EXPECT_NE(IPPValue(IPPValue::Text{"a"}), IPPValue(IPPValue::Name{"a"}));
    EXPECT_EQ(IPPValue(IPPValue::Other{0x11, "a"}), IPPValue(IPPValue::Other{0x11, "a"}));
    EXPECT_NE(IPPValue(IPPValue::Other{0x11, "a"}), IPPValue(IPPValue::Other{0x15, "a"}));
}

// Collections may nest without end in this format; a hostile message must fail cleanly rather than exhaust the
// stack while it is read, compared, written or freed.
TEST(IPPCodec, DeepNestingFailsWithoutExhaustingTheStack) {
    // Builds one collection inside another. The outermost is named "c", and every deeper one needs
    // a member name before its opening tag. Depth 2 gives 34 "c", 4A "m", 34, 37, 37.
    auto nested = [](int depth) {
        std::string bytes = header() + groupStart + wireValue(0x34, "c", "");
        for (int i = 1; i < depth; ++i) bytes += wireValue(0x4A, "", "m") + wireValue(0x34, "", "");
        for (int i = 0; i < depth; ++i) bytes += wireValue(0x37, "", "");
        return bytes + end;
    };
    // The limit itself is still allowed and one level more is refused. The 200,000 levels check
    // that the decoder gives up on reaching the limit, rather than descending first and measuring
    // the depth afterwards.
    const std::string deepest = nested(IPPMessage::maxNesting);
    IPPMessage message = decodedOrFail(deepest);
    EXPECT_EQ(message.encoded(), deepest);
    EXPECT_EQ(decodingError(nested(IPPMessage::maxNesting + 1)), "collections nest too deeply");
    EXPECT_EQ(decodingError(nested(200'000)), "collections nest too deeply");
}

TEST(IPPCodec, TheNumberOfValuesIsBounded) {
    std::string bytes = header() + groupStart + wireValue(0x44, "a", "x");
    // Counting starts at 1 because the named value above is the first, so the attribute holds
    // exactly maxValues. The end tag is added to a temporary in each check, which leaves bytes
    // open for one value more.
    for (std::size_t i = 1; i < IPPMessage::maxValues; ++i) bytes += wireValue(0x44, "", "");
    EXPECT_EQ(std::get<IPPMessage>(IPPMessage::decode(bytes + end)).groups[0].attributes[0].values.size(),
              IPPMessage::maxValues);
    EXPECT_EQ(decodingError(bytes + wireValue(0x44, "", "") + end), "the message has too many values");
}

TEST(IPPCodec, RequestsOfIpptoolDecodeAndEncodeByteForByte) {
    const QDir folder(QUILLOP_TEST_DATA "/ipptool");
    const QStringList files = folder.entryList({"*.bin"}, QDir::Files, QDir::Name);
    // Without a lower bound, a missing or empty folder would skip the loop and the test would pass
    // having checked nothing.
    ASSERT_GE(files.size(), 9);
    for (const QString& file : files) {
        const std::string bytes = fileBytes(folder.filePath(file));
        IPPMessage message = decodedOrFail(bytes);
        // Byte equality is possible here only while the samples hold nothing the codec rewrites,
        // such as text with a language or a true boolean other than 01.
        EXPECT_EQ(message.encoded(), bytes) << file.toStdString();
        ASSERT_FALSE(message.groups.empty()) << file.toStdString();
        EXPECT_EQ(message.groups[0].attributes[0].name, "attributes-charset");
    }
}

TEST(IPPCodec, AnIpptoolPrintJobReadsAsItWasSent) {
    IPPMessage message = decodedOrFail(fileBytes(QUILLOP_TEST_DATA "/ipptool/print-job-media-col.bin"));
    EXPECT_EQ(message.code, 0x0002);
    EXPECT_EQ(message.attribute("requesting-user-name", IPPGroup::Tag::operation)->values,
              std::vector<IPPValue>{IPPValue::Name{"root"}});
    const IPPAttribute* mediaCol = message.attribute("media-col", IPPGroup::Tag::job);
    ASSERT_NE(mediaCol, nullptr);
    // as() gives a pointer that is null when the value is of another kind, so it is asserted
    // before use; at() throws on a missing element instead of reading past the end.
    const auto* collection = mediaCol->values.at(0).as<IPPValue::Collection>();
    ASSERT_NE(collection, nullptr);
    EXPECT_EQ(collection->members.at(0).name, "media-size");
    // The inner collection is compared whole, so an extra, missing or differently typed member
    // fails as well as a wrong number.
    EXPECT_EQ(collection->members.at(0).values.at(0),
              IPPValue(IPPValue::Collection{
                  {{"x-dimension", {IPPValue::Integer{10160}}}, {"y-dimension", {IPPValue::Integer{15240}}}}}));
    EXPECT_EQ(message.attribute("print-quality", IPPGroup::Tag::job)->integer(), 5);
    EXPECT_EQ(message.data.substr(0, 5), "%PDF-");
}

} // namespace
