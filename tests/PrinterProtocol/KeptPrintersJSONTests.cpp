/*
 * Checks how the list of kept printers is written to JSON and read back. Writing has one exact
 * form, while reading also takes older and looser ones, cuts long names and stops at ten printers.
 * A value of the wrong shape makes the whole read fail and not just the printer it belongs to. The
 * tests feed hand-built JSON text to the reader and compare the printers that come out, in order,
 * since the first one is the default.
 */
#include "PrinterProtocol/KeptPrinters.h"

#include <gtest/gtest.h>

using namespace quillop;
using Kind = KeptPrinters::Kind;
using Printer = KeptPrinters::Printer;

namespace {
// The same two ids appear in the JSON below in lower and upper case; reading takes both, writing
// uses upper case.
const QUuid first = QUuid::fromString(QStringLiteral("1b4e28ba-2fa1-11d2-883f-0016d3cca427"));
const QUuid second = QUuid::fromString(QStringLiteral("6fa459ea-ee8a-3ca4-894e-db77e160355e"));

// Unreadable JSON is reported as a failure but still answers an empty list, so a table loop goes
// on to its remaining cases.
std::vector<Printer> printersOf(const std::string& json) {
    const auto kept = KeptPrinters::fromJSON(json);
    EXPECT_TRUE(kept) << json;
    return kept ? kept->printers() : std::vector<Printer>{};
}
} // namespace

TEST(KeptPrintersJSON, WritesKeysInTheirOrderAndReadsBack) {
    KeptPrinters kept;
    kept.addBluetooth(first, 80);
    kept.addVirtual(second);
    kept.setElsewhere({{"Kitchen", "Ann's Mac"}});
    const std::string json = kept.toJSON();
    // The text is compared whole, so key order, the upper-case ids and the absence of blanks are
    // all part of the stored form. No default is written, because the order of the list carries
    // it.
    EXPECT_EQ(json, "{\"printers\":["
                    "{\"id\":\"1B4E28BA-2FA1-11D2-883F-0016D3CCA427\",\"name\":\"Printer\",\"intensity\":80,"
                    "\"kind\":\"bluetooth\"},"
                    "{\"id\":\"6FA459EA-EE8A-3CA4-894E-DB77E160355E\",\"name\":\"Virtual\",\"intensity\":100,"
                    "\"kind\":\"virtual\"}]}");
    const auto read = KeptPrinters::fromJSON(json);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->printers(), kept.printers());
    EXPECT_TRUE(read->elsewhere().empty()) << "the printers kept elsewhere are never stored";
    EXPECT_EQ(KeptPrinters().toJSON(), "{\"printers\":[]}");
}

TEST(KeptPrintersJSON, NamesSurviveEscaping) {
    // Stored names are not checked when read, so any text must survive a write and a read.
    const std::string raw = "{\"printers\":[{\"id\":\"1B4E28BA-2FA1-11D2-883F-0016D3CCA427\",\"name\":"
                            "\"Quote \\\" back \\\\ tab \\t bell \\u0007 \u00C9 \U0001F5A8 </script>\","
                            "\"intensity\":1}]}";
    const auto read = KeptPrinters::fromJSON(raw);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->printers().at(0).name, "Quote \" back \\ tab \t bell \x07 \u00C9 \U0001F5A8 </script>");
    // The second read goes through the text that toJSON made, so a character written without its
    // needed escape would fail here or change the name.
    const auto again = KeptPrinters::fromJSON(read->toJSON());
    ASSERT_TRUE(again) << read->toJSON();
    EXPECT_EQ(again->printers(), read->printers());
}

TEST(KeptPrintersJSON, ReadsOlderAndLooserForms) {
    const std::string id1 = "\"id\":\"1b4e28ba-2fa1-11d2-883f-0016d3cca427\"";
    const std::string id2 = "\"id\":\"6FA459EA-EE8A-3CA4-894E-DB77E160355E\"";
    struct Case {
        std::string json;
        std::vector<Printer> printers;
    };
    // A kind that is absent, null or an unknown word falls back to Bluetooth, and "screen" is read
    // as virtual. A "defaultID" moves the printer it names to the front: A, B with B as default is
    // read as B, A.
    const Case cases[] = {
        {"{\"printers\":[{" + id1 + ",\"name\":\"A\",\"intensity\":70}]}", {{first, "A", 70, Kind::bluetooth}}},
        {"{\"printers\":[{" + id1 + ",\"name\":\"A\",\"intensity\":70,\"kind\":\"screen\"}]}",
         {{first, "A", 70, Kind::virtual_}}},
        {"{\"printers\":[{" + id1 + ",\"name\":\"A\",\"intensity\":70,\"kind\":\"virtual\"}]}",
         {{first, "A", 70, Kind::virtual_}}},
        {"{\"printers\":[{" + id1 + ",\"name\":\"A\",\"intensity\":70,\"kind\":\"laser\"}]}",
         {{first, "A", 70, Kind::bluetooth}}},
        {"{\"printers\":[{" + id1 + ",\"name\":\"A\",\"intensity\":70,\"kind\":null}]}",
         {{first, "A", 70, Kind::bluetooth}}},
        // Keys in any order, unknown keys ignored, the intensity and name as stored.
        {"{\"extra\":1,\"printers\":[{\"intensity\":250,\"colour\":\"red\",\"name\":\"a/b\"," + id1 + "}]}",
         {{first, "a/b", 250, Kind::bluetooth}}},
        {"{\"printers\":[{" + id1 + ",\"name\":\"A\",\"intensity\":1},{" + id2 +
             ",\"name\":\"B\",\"intensity\":2}],\"defaultID\":\"6fa459ea-ee8a-3ca4-894e-db77e160355e\"}",
         {{second, "B", 2, Kind::bluetooth}, {first, "A", 1, Kind::bluetooth}}},
        // A default that is not kept changes nothing.
        {"{\"printers\":[{" + id1 + ",\"name\":\"A\",\"intensity\":1}],\"defaultID\":\"" +
             "00000000-0000-0000-0000-000000000001\"}",
         {{first, "A", 1, Kind::bluetooth}}},
        {"{\"printers\":[],\"defaultID\":null}", {}},
        {"{\"printers\":[]}", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(printersOf(c.json), c.printers) << c.json;
}

// Builds a list whose ids count up from zero, so a test can tell which entries were kept. The name
// goes in unescaped and must hold nothing that JSON would need escaped.
std::string storedList(int count, const std::string& name, int intensity) {
    std::string json = "{\"printers\":[";
    for (int n = 0; n < count; ++n) {
        if (n > 0) json += ',';
        json += "{\"id\":\"" +
                QUuid(uint(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0).toString(QUuid::WithoutBraces).toStdString() +
                "\",\"name\":\"" + name + "\",\"intensity\":" + std::to_string(intensity) + "}";
    }
    return json + "]}";
}

TEST(KeptPrintersJSON, ReadingTakesTheFirstPrintersAndNoOtherRule) {
    // Within the most kept, nothing is checked: the same name twice, an intensity out of range.
    const auto ten = KeptPrinters::read(storedList(10, "Same", -4));
    ASSERT_TRUE(ten);
    EXPECT_EQ(ten->kept.printers().size(), 10u);
    EXPECT_EQ(ten->passedOver, 0u);
    EXPECT_EQ(ten->kept.printers().at(9).intensity, -4);

    // A damaged file's ten thousand printers cost the ten that are kept; the rest are counted, not looked at.
    std::string many = storedList(10'000, "P", 50);
    // Puts a bare 7 before the last printer. As an entry among the first ten it would make the
    // whole text unreadable, as the [1] case in UnreadableForms shows.
    many.insert(many.rfind("{\"id\""), "7,");
    const auto read = KeptPrinters::read(many);
    ASSERT_TRUE(read) << "a damaged printer beyond the first ten is never read";
    EXPECT_EQ(read->kept.printers().size(), 10u);
    // 10,000 printers and the stray 7 make 10,001 entries; less the ten kept, 9,991 remain.
    EXPECT_EQ(read->passedOver, 9'991u);
    EXPECT_EQ(read->kept.printers().front().id, QUuid(0u, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(read->kept.printers().back().id, QUuid(9u, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(read->kept.isFull());
    EXPECT_EQ(KeptPrinters::fromJSON(many), read->kept);
}

TEST(KeptPrintersJSON, ReadNamesAreBoundedToWhatARenameStores) {
    const std::string forty(40, 'n');
    // Each flag is two code points of four bytes, so 41 flags are 328 bytes but 41 characters.
    // Dropping the last 8 bytes leaves exactly the forty that are expected.
    const std::string flags = [] {
        std::string made;
        for (int i = 0; i < 41; ++i) made += "\U0001F1EB\U0001F1F7";
        return made;
    }();
    struct Case {
        std::string stored;
        std::string read;
    };
    // Length is judged after blanks are collapsed and trimmed, which is why forty letters with
    // blanks around them stay untouched. Only a name that is still too long is cleaned and cut: 39
    // letters, a blank and "b c" would end in that blank at the fortieth character, so 39 letters
    // remain.
    const Case cases[] = {
        {"Desk", "Desk"},
        // Spacing within the limit stays as stored, as reading always did.
        {"  Desk   printer ", "  Desk   printer "},
        {forty, forty},
        {"   " + forty + "   \t ", "   " + forty + "   \t "},
        {forty + "x", forty},
        {std::string(100'000, 'z'), std::string(40, 'z')},
        // Cut where the fortieth character ends, with no blank left at the end.
        {std::string(39, 'a') + "  b  c", std::string(39, 'a')},
        {"a\n\n" + std::string(60, 'b'), "a " + std::string(38, 'b')},
        // Characters as a person counts them: a flag is one, however many bytes it takes.
        {flags, flags.substr(0, flags.size() - 8)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeptPrinters::storedName(c.stored), c.read) << c.stored.substr(0, 80);
        // A name that was cut must also be one that a rename would accept. The empty list rules
        // out a clash with another printer.
        if (c.read != c.stored) {
            EXPECT_EQ(KeptPrinters().nameProblem(c.read, first), std::nullopt);
        }
    }
    const std::string json = "{\"printers\":[{\"id\":\"1b4e28ba-2fa1-11d2-883f-0016d3cca427\",\"name\":\"" +
                             std::string(100'000, 'z') + "\",\"intensity\":1}]}";
    EXPECT_EQ(printersOf(json).at(0).name, std::string(40, 'z'));
}

TEST(KeptPrintersJSON, UnreadableForms) {
    const std::string id = "\"id\":\"1b4e28ba-2fa1-11d2-883f-0016d3cca427\"";
    const std::string ok = id + ",\"name\":\"A\",\"intensity\":1";
    // Each entry breaks one rule: the list must be there and be an array, and id, name and
    // intensity must be present with the right type. An id in braces is refused although QUuid
    // itself would parse it, 1e12 does not fit a 32-bit int, and a kind that is neither text nor
    // null fails where an unknown word would not.
    const std::vector<std::string> unreadable = {
        std::string(""),
        std::string("not json"),
        std::string("[]"),
        std::string("{}"),
        std::string("{\"defaultID\":\"1b4e28ba-2fa1-11d2-883f-0016d3cca427\"}"),
        std::string("{\"printers\":null}"),
        std::string("{\"printers\":{}}"),
        std::string("{\"printers\":[1]}"),
        "{\"printers\":[{" + ok + ",\"kind\":3}]}",
        "{\"printers\":[{" + ok + ",\"kind\":true}]}",
        "{\"printers\":[{\"name\":\"A\",\"intensity\":1}]}",
        "{\"printers\":[{\"id\":\"{1b4e28ba-2fa1-11d2-883f-0016d3cca427}\",\"name\":\"A\",\"intensity\":1}]}",
        "{\"printers\":[{\"id\":42,\"name\":\"A\",\"intensity\":1}]}",
        "{\"printers\":[{" + id + ",\"intensity\":1}]}",
        "{\"printers\":[{" + id + ",\"name\":7,\"intensity\":1}]}",
        "{\"printers\":[{" + id + ",\"name\":\"A\"}]}",
        "{\"printers\":[{" + id + ",\"name\":\"A\",\"intensity\":\"1\"}]}",
        "{\"printers\":[{" + id + ",\"name\":\"A\",\"intensity\":1.5}]}",
        "{\"printers\":[{" + id + ",\"name\":\"A\",\"intensity\":1e12}]}",
        "{\"printers\":[{" + ok + "}],\"defaultID\":\"nope\"}",
        "{\"printers\":[{" + ok + "}]",
    };
    for (const std::string& json : unreadable) EXPECT_FALSE(KeptPrinters::fromJSON(json)) << json;
}

TEST(KeptPrintersJSON, RefusesAnOversizedValueBeforeParsing) {
    // The JSON is well formed and unknown keys are ignored, so only its length, just over 1 MiB,
    // can be the reason for the refusal.
    std::string json = "{\"printers\":[],\"padding\":\"" + std::string(1 << 20, 'x') + "\"}";
    EXPECT_FALSE(KeptPrinters::fromJSON(json));
}
