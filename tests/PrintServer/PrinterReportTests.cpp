/*
 * Checks the JSON form of a printer report in both directions and the equality of reports.
 * Encoding is compared as exact text, taken from the body of an HTTP response, while decoding
 * starts from JSON text or from the value a report has just produced. Two helpers build the listed
 * printers and the encoded text that the tests share.
 */
#include "PrintServer/HTTPResponse.h"
#include "PrintServer/PrinterReport.h"

#include <gtest/gtest.h>

using namespace quillop;

namespace {

// The body ends with a newline and has its keys in alphabetical order, so the expected strings
// must have both.
std::string encoded(const PrinterReport& report) {
    return HTTPResponse::json(report.toJSON()).body;
}

// The virtual flag is set only when true, which leaves its key out for other printers; the default
// flag is set either way and is written even as false.
PrinterReport entry(std::string name, bool isDefault, bool isVirtual) {
    PrinterReport report;
    report.connected = true;
    report.printer = std::move(name);
    report.isDefault = isDefault;
    if (isVirtual) report.isVirtual = true;
    return report;
}

TEST(PrinterReport, BareReportHasTheFourFlagsOnly) {
    PrinterReport report;
    report.cooling = true;
    EXPECT_EQ(encoded(report), "{\"connected\":false,\"cooling\":true,\"printing\":false,\"simulating\":false}\n");
}

// The nested entries have their optional fields unset, so those keys are missing there rather than
// null.
TEST(PrinterReport, EveryFieldWithItsKey) {
    PrinterReport report;
    report.connected = true;
    report.printer = "Desk/1";
    report.printing = true;
    report.battery = 80;
    report.temperature = 41;
    report.intensity = 60;
    report.paper = false;
    report.problem = "no paper";
    report.simulating = true;
    report.printers = std::vector<PrinterReport>{entry("Desk/1", true, false), entry("Notch", false, true)};
    EXPECT_EQ(encoded(report),
              "{\"battery\":80,\"connected\":true,\"cooling\":false,\"intensity\":60,\"paper\":false,"
              "\"printer\":\"Desk/1\",\"printers\":["
              "{\"connected\":true,\"cooling\":false,\"default\":true,\"printer\":\"Desk/1\",\"printing\":false,"
              "\"simulating\":false},"
              "{\"connected\":true,\"cooling\":false,\"default\":false,\"printer\":\"Notch\",\"printing\":false,"
              "\"simulating\":false,\"virtual\":true}],"
              "\"printing\":true,\"problem\":\"no paper\",\"simulating\":true,\"temperature\":41}\n");
    EXPECT_EQ(PrinterReport::fromJSON(report.toJSON()), report);
}

// One bad field fails the whole report instead of being dropped: 80.5 is not whole, 1e12 is beyond
// 32 bits, and an empty object in the list lacks its own flags.
TEST(PrinterReport, DecodingNeedsTheFourFlagsAndRightTypes) {
    const struct {
        const char* json;
        bool decodes;
    } cases[] = {
        {R"({"connected":true,"printing":false,"cooling":false,"simulating":true})", true},
        {R"({"connected":true,"printing":false,"cooling":false})", false},
        {R"({"connected":true,"printing":false,"cooling":false,"simulating":true,"battery":"80"})", false},
        {R"({"connected":true,"printing":false,"cooling":false,"simulating":true,"battery":80.5})", false},
        {R"({"connected":true,"printing":false,"cooling":false,"simulating":true,"battery":1e12})", false},
        {R"({"connected":1,"printing":false,"cooling":false,"simulating":true})", false},
        {R"({"connected":true,"printing":false,"cooling":false,"simulating":true,"printers":[{}]})", false},
        {R"({"connected":true,"printing":false,"cooling":false,"simulating":true,"printers":{}})", false},
        {R"([1])", false},
        {R"(not json)", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrinterReport::fromJSON(QByteArray(c.json)).has_value(), c.decodes) << c.json;
    }
    const auto noBattery =
        PrinterReport::fromJSON(QByteArray(R"({"connected":true,"printing":false,"cooling":false,"simulating":true})"));
    ASSERT_TRUE(noBattery);
    EXPECT_EQ(noBattery->battery, std::nullopt);
    EXPECT_TRUE(noBattery->simulating);
}

// The copy must have a list of its own: were it shared, the change to b would show in a too.
TEST(PrinterReport, ListsThatDifferInOneEntryAreNotEqual) {
    PrinterReport a;
    a.printers = std::vector<PrinterReport>{entry("A", true, false), entry("B", false, false)};
    PrinterReport b = a;
    EXPECT_EQ(a, b);
    (*b.printers)[1].battery = 3;
    EXPECT_NE(a, b);
}

} // namespace
