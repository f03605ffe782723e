/*
 * Checks how a printer is chosen from those heard over the air. Each one heard gets a verdict at
 * once: a kept printer is connected to, a stranger is ignored unless adding is on, and the first
 * stranger while adding starts a listening period. Strangers collect with their best signal until
 * the strongest is asked for, which also empties the list. Adding is on whenever no printer is
 * kept and can otherwise be switched on and off.
 */
#include "PrinterProtocol/PrinterChoice.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quillop;
using Verdict = PrinterChoice::Verdict;

namespace {
// The tests use K as a printer that is kept already, and A, B and C mostly as strangers.
const QUuid A(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
const QUuid B(2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2);
const QUuid C(3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3);
const QUuid K(9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9);

// One call to hear, with the verdict it should give.
struct Heard {
    QUuid id;
    int strength;
    Verdict verdict;
};
} // namespace

TEST(PrinterChoice, StrongestSignalWhileAdding) {
    struct Case {
        const char* what;
        std::vector<Heard> heard;
        std::optional<QUuid> strongest;
    };
    // A missing reading is passed as 127, which as a plain number would beat a real -95; it has to
    // rank below it instead. A repeat counts only if it is stronger, and on a tie the printer
    // heard first wins, whatever came before the two.
    const Case cases[] = {
        {"best reading counts",
         {{A, -70, Verdict::startListening()}, {B, -60, Verdict::keepListening()}, {A, -50, Verdict::keepListening()}},
         A},
        {"a weaker repeat keeps the best",
         {{A, -40, Verdict::startListening()}, {B, -60, Verdict::keepListening()}, {A, -90, Verdict::keepListening()}},
         A},
        {"ties go to the first heard", {{A, -60, Verdict::startListening()}, {B, -60, Verdict::keepListening()}}, A},
        {"ties go to the first heard, later ones stronger",
         {{C, -80, Verdict::startListening()}, {A, -60, Verdict::keepListening()}, {B, -60, Verdict::keepListening()}},
         A},
        {"a missing reading is the weakest",
         {{A, 127, Verdict::startListening()}, {B, -95, Verdict::keepListening()}},
         B},
        {"a missing reading alone is still picked", {{A, 127, Verdict::startListening()}}, A},
        {"a later real reading replaces a missing one",
         {{A, 127, Verdict::startListening()}, {B, -95, Verdict::keepListening()}, {A, -90, Verdict::keepListening()}},
         A},
        {"a kept printer connects and is not heard",
         {{K, -10, Verdict::connect(K)}, {A, -80, Verdict::startListening()}, {K, -5, Verdict::connect(K)}},
         A},
        {"nothing heard", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        PrinterChoice choice({K});
        // Needed because K is kept, and with a kept printer strangers are ignored until adding is
        // switched on.
        choice.startAdding();
        for (const Heard& h : c.heard) EXPECT_EQ(choice.hear(h.id, h.strength), h.verdict) << c.what;
        EXPECT_EQ(choice.strongest(), c.strongest) << c.what;
        // Asking for the strongest has emptied the list, so one round of listening cannot leak
        // into the next.
        EXPECT_TRUE(choice.heard().empty()) << c.what;
    }
}

TEST(PrinterChoice, MissingReadingIsStoredAsTheSmallestInteger) {
    PrinterChoice choice;
    choice.hear(A, PrinterChoice::missingReading);
    ASSERT_EQ(choice.heard().size(), 1u);
    // The smallest int loses to every real reading, so the comparison needs no special case for a
    // missing one.
    EXPECT_EQ(choice.heard()[0].strength, std::numeric_limits<int>::min());
    // A real reading of 126 is not missing.
    choice.hear(B, 126);
    EXPECT_EQ(choice.heard()[1].strength, 126);
}

TEST(PrinterChoice, NotAddingIgnoresStrangers) {
    PrinterChoice choice({K});
    EXPECT_FALSE(choice.isAdding());
    EXPECT_EQ(choice.hear(A, -40), Verdict::ignore());
    EXPECT_EQ(choice.hear(K, -40), Verdict::connect(K));
    EXPECT_TRUE(choice.heard().empty());
    EXPECT_EQ(choice.strongest(), std::nullopt);
}

// A choice with nothing kept is adding from the start. Both strongest and clearHeard empty the
// list, and the first stranger after either gets startListening again, even B, which was heard
// before.
TEST(PrinterChoice, AfterAPickTheNextStrangerStartsListeningAgain) {
    PrinterChoice choice;
    EXPECT_EQ(choice.hear(A, -50), Verdict::startListening());
    EXPECT_EQ(choice.strongest(), A);
    EXPECT_EQ(choice.hear(B, -50), Verdict::startListening());
    choice.clearHeard();
    EXPECT_EQ(choice.hear(B, -50), Verdict::startListening());
}

TEST(PrinterChoice, AddingFollowsTheKeptSet) {
    PrinterChoice choice;
    EXPECT_TRUE(choice.isAdding());
    choice.hear(A, -50);
    // Keeping a printer ends adding and drops what was heard, after which the same id leads to
    // connect.
    choice.keep(A);
    EXPECT_FALSE(choice.isAdding());
    EXPECT_TRUE(choice.heard().empty());
    EXPECT_EQ(choice.hear(A, -50), Verdict::connect(A));

    choice.startAdding();
    EXPECT_TRUE(choice.isAdding());
    choice.hear(B, -50);
    choice.stopAdding();
    EXPECT_FALSE(choice.isAdding()) << "a printer is kept";
    EXPECT_TRUE(choice.heard().empty());

    choice.forget(A);
    EXPECT_TRUE(choice.isAdding()) << "the last kept printer is gone";
    EXPECT_TRUE(choice.kept().empty());
    // Stopping has no effect while nothing is kept, since there would be no printer to connect to.
    choice.stopAdding();
    EXPECT_TRUE(choice.isAdding()) << "nothing kept, so adding goes on";

    PrinterChoice two({A, B});
    two.startAdding();
    two.hear(C, -50);
    // Forgetting A clears the strangers heard but leaves adding on, although B is still kept. Once
    // adding is stopped, forgetting B turns it on again because the set is then empty.
    two.forget(A);
    EXPECT_TRUE(two.isAdding());
    EXPECT_TRUE(two.heard().empty());
    two.stopAdding();
    two.forget(B);
    EXPECT_TRUE(two.isAdding());
}

TEST(PrinterChoice, VerdictsCompareByCaseAndIdentifier) {
    EXPECT_EQ(Verdict::connect(A), Verdict::connect(A));
    EXPECT_NE(Verdict::connect(A), Verdict::connect(B));
    EXPECT_NE(Verdict::startListening(), Verdict::keepListening());
    // A null id must not make connect equal to a verdict that carries no id.
    EXPECT_NE(Verdict::ignore(), Verdict::connect(QUuid()));
}

TEST(PrinterChoice, HeardListIsBounded) {
    PrinterChoice choice;
    // Fifty more ids than the list holds, all different and equally strong.
    for (uint n = 0; n < PrinterChoice::maxHeard + 50; ++n)
        choice.hear(QUuid(n + 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), -70);
    EXPECT_EQ(choice.heard().size(), PrinterChoice::maxHeard);
    // Printers already heard still update their reading.
    EXPECT_EQ(choice.hear(QUuid(105, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), -20), Verdict::keepListening());
    EXPECT_EQ(choice.strongest(), QUuid(105, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
}
