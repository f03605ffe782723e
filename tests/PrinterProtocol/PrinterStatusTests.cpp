/*
 * Checks how a status payload from the printer is decoded and when it means that the paper has run
 * out. Decoding reads fixed byte positions and gives no status for a payload that is too short. A
 * state it does not know is left empty while the other values are still used.
 */
#include "PrinterProtocol/PrinterStatus.h"
#include "ProtocolTesting.h"

#include <gtest/gtest.h>

using namespace quillop;
using quillop::test::bytesFromHex;
using State = PrinterStatus::State;
using Problem = PrinterStatus::Problem;

TEST(PrinterStatus, FromPayload) {
    struct Case {
        const char* payload;
        std::optional<PrinterStatus> status;
    };
    // Byte 0 is the state, bytes 3 and 4 are the two numbers (0x50 is 80, 0x2A is 42), byte 6 says
    // whether there is a problem and byte 7 which one. Any non-zero byte 6 counts, as 02 and 80
    // show; with 00 the code is ignored. Codes 1 and 9 both mean no paper, and an unknown code,
    // even 0, is kept as other. Seven bytes are one too few.
    const Case cases[] = {
        {"01 00 00 50 2A 00 01 01", PrinterStatus{State::printing, 80, 42, Problem::noPaper()}},
        {"01 00 00 50 2A 00 00 01", PrinterStatus{State::printing, 80, 42, std::nullopt}},
        {"01 00 00 50 2A 00 01 20", PrinterStatus{State::printing, 80, 42, Problem::other(32)}},
        {"07 00 00 50 2A 00 01 01", PrinterStatus{std::nullopt, 80, 42, Problem::noPaper()}},
        {"00 FF FF 00 FF FF 02 09", PrinterStatus{State::standby, 0, 255, Problem::noPaper()}},
        {"02 00 00 FF 00 00 80 04", PrinterStatus{State::feeding, 255, 0, Problem::overheated()}},
        {"03 00 00 10 14 00 01 08", PrinterStatus{State::ejecting, 16, 20, Problem::lowBattery()}},
        {"03 00 00 10 14 00 01 00", PrinterStatus{State::ejecting, 16, 20, Problem::other(0)}},
        // Bytes past the eighth are not used.
        {"00 00 00 64 19 00 00 00 AA BB", PrinterStatus{State::standby, 100, 25, std::nullopt}},
        {"01 00 00 50 2A 00 01", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(PrinterStatus::fromPayload(bytesFromHex(c.payload)), c.status) << c.payload;
}

TEST(PrinterStatus, ProblemsCompareByKindAndOtherByCode) {
    EXPECT_EQ(PrinterStatus::fromPayload(bytesFromHex("00 00 00 00 00 00 01 01"))->problem,
              PrinterStatus::fromPayload(bytesFromHex("00 00 00 00 00 00 01 09"))->problem);
    // Unknown problems are told apart by their code, whereas the two codes for no paper compare
    // equal above.
    EXPECT_NE(Problem::other(3), Problem::other(5));
    EXPECT_NE(Problem::noPaper(), Problem::overheated());
    const PrinterStatus empty;
    EXPECT_FALSE(empty.state);
    EXPECT_FALSE(empty.problem);
}

TEST(PrinterStatus, OutOfPaperOnlyWhenNotPrinting) {
    struct Case {
        std::optional<State> state;
        std::optional<Problem> problem;
        bool outOfPaper;
    };
    // While printing, a report of no paper does not count as out of paper. A state that is unknown
    // does not hold it back.
    const Case cases[] = {
        {State::standby, Problem::noPaper(), true},     {std::nullopt, Problem::noPaper(), true},
        {State::feeding, Problem::noPaper(), true},     {State::printing, Problem::noPaper(), false},
        {State::standby, Problem::overheated(), false}, {State::standby, std::nullopt, false},
    };
    for (const Case& c : cases) EXPECT_EQ((PrinterStatus{c.state, 50, 30, c.problem}.isOutOfPaper()), c.outOfPaper);
}
