/*
 * Exercises the application model from outside, through its setters, typing calls, change signals
 * and print calls, with fake printers and a clock that moves only when a test advances it. Stored
 * settings and printer set-ups feed the model while it is being built, so a test writes or queues
 * them before its first call of model(). What reached the settings file is checked by reading the
 * file, not by asking the model. The typing tests cover the gap between the text, which changes at
 * once, and the rows and the file, which follow later. The dispatch table sends one job per row
 * through print() and compares the status line, the thrown error and the history entry.
 */
#include "PrintRendering/MarkdownLayout.h"
#include "PrinterProtocol/UUIDText.h"
#include "Quillop/Model/AppModel.h"
#include "Quillop/Model/AppSettings.h"
#include "Quillop/Model/FakeModel.h"
#include "Quillop/Model/FakePrinters.h"
#include "Runtime/VirtualClock.h"
#include "support/TaskTesting.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <string>

namespace quillop {
namespace {

// Counts the emissions of one change signal.
struct Notifications {
    // The connection captures this and ends with the model, not with the counter, so a counter
    // must stay where it was built and outlive the last emission. Only emissions after
    // construction count, which is why tests create it after their set-up steps.
    template <typename Signal> Notifications(AppModel* model, Signal signal) {
        QObject::connect(model, signal, model, [this] { ++count_; });
    }
    int count() const { return count_; }
    int count_ = 0;
};

using test::FakeAppPrinter;
using test::FakePrinters;

class AppModelTest : public test::FakeModelTest {
protected:
    // Settings the model reads at start-up, written before it exists.
    void store(const char* key, const std::string& value) { AppSettings().setText(key, value); }
    // A missing key reads as an empty string, the same as a key stored empty; isStored is the one
    // that tells the two apart.
    static QString storedText(const char* key) {
        return QSettings(AppSettings::filePath(), QSettings::IniFormat).value(key).toString();
    }
    static bool isStored(const char* key) {
        return QSettings(AppSettings::filePath(), QSettings::IniFormat).contains(key);
    }

    // Each row comes from a predicate that answers true for every position, so no row is blank and
    // the job can't be refused as having nothing to print.
    static std::vector<Scanline> blackRows(std::size_t count) {
        return std::vector<Scanline>(count, Scanline([](int) { return true; }));
    }
};

TEST_F(AppModelTest, EmptySettingsGiveTheDefaults) {
    AppModel& m = model();
    EXPECT_EQ(m.markdown(), "# Shopping\n- [ ] Milk\n- [ ] Eggs\n- [ ] Bread");
    // The four lines are 10, 10, 10 and 11 characters long and the three line breaks add 3, which
    // makes 44, so there is no line break at the end.
    EXPECT_EQ(m.markdown().size(), 44u);
    EXPECT_EQ(m.textSize(), TextSize::medium);
    EXPECT_FALSE(m.hideChecked());
    EXPECT_EQ(m.rotation(), ImageRotation::none);
    EXPECT_TRUE(m.lighterWhenHot());
    EXPECT_FALSE(m.simulate());
    EXPECT_FALSE(m.printOn());
    EXPECT_FALSE(m.serverEnabled());
    EXPECT_EQ(m.serverPort(), 8631);
    EXPECT_TRUE(m.airPrintEnabled());
    EXPECT_EQ(m.airPrintName(), "Quillop");
    EXPECT_EQ(m.airPrintTone(), Tone::standard());
    EXPECT_EQ(m.serverState(), HTTPServerState::stopped());
    EXPECT_FALSE(m.isAdvertising());
    EXPECT_FALSE(m.textRows().empty());
    EXPECT_EQ(lighterAtStart, true);
    EXPECT_EQ(intensityAtStart, 100);
    // Reading writes nothing.
    EXPECT_FALSE(QFile::exists(AppSettings::filePath()));
}

// Each bad value falls back on its own: the well-formed intensity stored beside them still takes
// effect.
TEST_F(AppModelTest, UnreadableSettingsFallBack) {
    store("textSize", "huge");
    store("printOn", "not a uuid");
    // True is also the default, so the check below holds whether "1" is read as true or dropped.
    store("lighterWhenHot", "1");
    // Starts with digits on purpose: a parser that stops at the first bad character would give 86,
    // while the whole value has to be refused.
    store("serverPort", "86x31");
    // A name of nothing but spaces counts as no name.
    store("airPrintName", "   ");
    store("airPrintTone", "{broken");
    store("intensity", "70");
    AppModel& m = model();
    EXPECT_EQ(m.textSize(), TextSize::medium);
    EXPECT_FALSE(m.printOn());
    EXPECT_TRUE(m.lighterWhenHot());
    EXPECT_EQ(m.serverPort(), 8631);
    EXPECT_EQ(m.airPrintName(), "Quillop");
    EXPECT_EQ(m.airPrintTone(), Tone::standard());
    EXPECT_EQ(intensityAtStart, 70);
}

TEST_F(AppModelTest, EqualAssignmentsNotifyNobodyButStillWriteBack) {
    AppModel& m = model();
    Notifications markdown(&m, &AppModel::markdownChanged);
    Notifications rows(&m, &AppModel::textRowsChanged);
    m.setMarkdown(m.markdown());
    EXPECT_EQ(markdown.count(), 0);
    EXPECT_EQ(rows.count(), 0);
    // The default text was never in the file, since reading settings writes nothing. Finding it
    // there now shows that the equal assignment was still stored.
    EXPECT_EQ(storedText("markdown").toStdString(), m.markdown());

    Notifications simulate(&m, &AppModel::simulateChanged);
    m.setSimulate(false);
    EXPECT_EQ(simulate.count(), 0);
    EXPECT_EQ(storedText("simulate"), "false");
    m.setSimulate(true);
    EXPECT_EQ(simulate.count(), 1);

    Notifications message(&m, &AppModel::messageChanged);
    // The first call changes the message from none to "Hi", the second is equal and stays silent,
    // and clearing it is a change again, which makes two signals in all.
    m.setMessage(AppModel::Message{"Hi", false});
    m.setMessage(AppModel::Message{"Hi", false});
    EXPECT_EQ(message.count(), 1);
    m.setMessage(std::nullopt);
    EXPECT_EQ(message.count(), 2);

    // The setting is already true by default, yet the value must still be passed on to the
    // printers and stored.
    m.setLighterWhenHot(true);
    EXPECT_EQ(printers->lighter, true);
    EXPECT_EQ(storedText("lighterWhenHot"), "true");
}

TEST_F(AppModelTest, HidingCheckedItemsRendersWithoutThem) {
    AppModel& m = model();
    // Switched on before the counter exists, so a layout caused by this setting isn't counted with
    // the one caused by the new text.
    m.setHideChecked(true);
    const auto before = m.textRows();
    Notifications rows(&m, &AppModel::textRowsChanged);
    // Same heading and items as the default text, with only Milk checked, so fewer rows can only
    // come from leaving that item out.
    m.setMarkdown("# Shopping\n- [x] Milk\n- [ ] Eggs\n- [ ] Bread");
    EXPECT_EQ(rows.count(), 1);
    EXPECT_LT(m.textRows().size(), before.size());
}

// Expected rows taken straight from the layout code without a model, so stale rows in the model
// can't match by accident. The text size is the model's default, so this fits only tests that
// leave the layout settings alone.
std::vector<Scanline> rowsOf(const std::string& markdown) {
    return MarkdownLayout{TextSize::medium, false, 384}.render(MarkdownDocument(markdown)).rows(128);
}

TEST_F(AppModelTest, TypingLaysOutAtMostOnceAFrameAndWritesTheTextOnceTypingPauses) {
    AppModel& m = model();
    Notifications markdown(&m, &AppModel::markdownChanged);
    Notifications rows(&m, &AppModel::textRowsChanged);
    const Duration frame = FrameClock::displayInterval();

    // Thirty keys a frame apart at most three times over: each is the model's text at once; the rows follow a
    // frame at most behind, laid out no more often than once a frame.
    std::string typed = "# Notes\n";
    m.typeMarkdown(typed);
    for (int key = 0; key < 30; ++key) {
        typed += char('a' + key % 26);
        m.typeMarkdown(typed);
        EXPECT_EQ(m.markdown(), typed);
        // Moving the clock makes timers due; running the events then delivers what was queued for
        // this thread. Both are needed for the rows to follow.
        clock.advance(frame / 3);
        QCoreApplication::processEvents();
    }
    // The heading and 30 keys make 31 different texts, hence 31 signals. Thirty steps of a third
    // of a frame span ten frames, so ten layouts fit, plus one for the edge where the span begins.
    EXPECT_EQ(markdown.count(), 31);
    EXPECT_LE(rows.count(), 11) << "more layouts than frames";

    // Not one write while typing, the last text once it pauses (on the write thread).
    EXPECT_FALSE(isStored("markdown"));
    // The last key was already followed by a third of a frame, so this brings the time since that
    // key to the pause less two thirds of a frame: just too early for a write.
    clock.advance(AppModel::typingPause - frame);
    QCoreApplication::processEvents();
    EXPECT_FALSE(isStored("markdown"));
    // Now the pause has been passed by a third of a frame and the write is due. It ends on another
    // thread, so the file is polled instead of read once.
    clock.advance(frame);
    EXPECT_TRUE(test::waitUntil([&] { return storedText("markdown").toStdString() == typed; }))
        << storedText("markdown").toStdString();
    // The clock moves on with every poll, because the last layout may need a further frame before
    // it starts or shows.
    ASSERT_TRUE(test::waitUntil([&] {
        clock.advance(frame);
        return m.textRows() == rowsOf(typed);
    })) << "the rows never caught up with the text";
    // Typed while a text is being written: written after it, once typing pauses again.
    m.typeMarkdown(typed + "!");
    clock.advance(AppModel::typingPause);
    // Nothing waits or runs events between the advance and this call, so the write of the text
    // ending in "!" may still be under way. The file can settle on "!?" only if the two writes
    // keep their order.
    m.typeMarkdown(typed + "!?");
    clock.advance(AppModel::typingPause);
    EXPECT_TRUE(test::waitUntil([&] { return storedText("markdown").toStdString() == typed + "!?"; }))
        << storedText("markdown").toStdString();

    // A text set from elsewhere is written and laid out at once, and what typing left is gone with it, even on
    // its way to the file.
    m.typeMarkdown("typed");
    clock.advance(AppModel::typingPause);
    m.setMarkdown("# Dropped");
    // The rows and the file are both read with no advance and no wait, so setMarkdown has to
    // finish the layout and the write before it returns.
    EXPECT_EQ(m.textRows(), rowsOf("# Dropped"));
    EXPECT_EQ(storedText("markdown"), "# Dropped");
    // Twice the pause is more than a leftover typing timer would need to fire, so a late write
    // would show up in the file by now.
    clock.advance(AppModel::typingPause * 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(storedText("markdown"), "# Dropped") << "the typed text was written late over it";
}

TEST_F(AppModelTest, TypedChangesMakeTheTextTheyTellEvenWhileALayoutHoldsIt) {
    AppModel& m = model();
    std::string typed = "# Notes\n";
    for (int line = 0; line < 550; ++line) typed += "- [ ] item " + std::to_string(line) + "\n";
    m.setMarkdown(typed);
    m.prepareTyping();
    Notifications markdown(&m, &AppModel::markdownChanged);
    Notifications laidOut(&m, &AppModel::textRowsChanged);
    const Duration frame = FrameClock::displayInterval();

    // Insertions, deletions and replacements all over a text that takes a while to lay out, three keys to a
    // layout: the first after one comes while the next holds the text, and makes it anew; the others change it
    // where it is.
    for (int key = 0; key < 60; ++key) {
        // The large stride scatters the edits instead of moving through the text in order. The
        // remainder is taken of size plus one, so an offset equal to the size, an append, is
        // allowed. Key 0 edits at 0; key 1 finds 8151 bytes and edits at 7919.
        const std::size_t at = std::size_t(key) * 7919 % (typed.size() + 1);
        // Every third key removes nothing and is a pure insertion. The others remove up to four
        // bytes, capped at what is left after the offset.
        const std::size_t count = key % 3 == 0 ? 0 : std::min<std::size_t>(std::size_t(key % 5), typed.size() - at);
        const std::string with = key % 4 == 0 ? "\u00e9\n" : key % 4 == 1 ? "" : "ab";
        // The test makes the same edit on its own copy, and the next offset depends on that copy's
        // size. That is why a mismatch stops the test at once: later keys would compare unrelated
        // texts.
        typed.replace(at, count, with);
        m.typeMarkdown(at, count, with);
        ASSERT_EQ(m.markdown(), typed) << "key " << key;
        clock.advance(frame / 3);
        // Read after the clock has moved, so the wait below needs a layout that ends from here on;
        // one that ended during the advance doesn't satisfy it.
        const int layouts = laidOut.count();
        if (key % 3 == 2)
            ASSERT_TRUE(test::waitUntil([&] {
                clock.advance(frame / 3);
                return laidOut.count() > layouts;
            }));
    }
    const int told = markdown.count();
    // Keys 5, 9, 21, 25, 33, 45 and 57 have nothing to remove and nothing to insert, which leaves
    // 53 edits. The bound is a little lower because a replacement may put back the very bytes it
    // removes, and that is no change either.
    EXPECT_GE(told, 50);
    // A change to the same bytes is none.
    m.typeMarkdown(2, 5, typed.substr(2, 5));
    EXPECT_EQ(markdown.count(), told);
    EXPECT_EQ(m.markdown(), typed);

    // Laid out as the model lays out a text set at once: up to its limit.
    const auto rows = MarkdownLayout{TextSize::medium, false, 384}
                          .render(MarkdownDocument(typed), AppModel::textRowLimit)
                          .raster.rows(128);
    // Compared with rows cut at the model's limit; rowsOf renders without one and would differ for
    // a text longer than that.
    ASSERT_TRUE(test::waitUntil([&] {
        clock.advance(frame);
        return m.textRows() == rows;
    })) << "the rows never caught up with the text";
    clock.advance(AppModel::typingPause);
    EXPECT_TRUE(test::waitUntil([&] { return storedText("markdown").toStdString() == typed; }));
}

TEST_F(AppModelTest, WhatTypingLeftIsDoneBeforeAPrintAndAtQuit) {
    printerSetUps.push_back([](FakePrinters& p) { p.add("Desk"); });
    AppModel& m = model();
    // Printed as typed, though no frame has passed for its rows.
    m.typeMarkdown("# Last minute\n- [ ] stamps");
    test::runVirtual(clock, m.printText());
    ASSERT_EQ(fake(0).printed.size(), 1u);
    EXPECT_EQ(fake(0).printed.back().rows, rowsOf("# Last minute\n- [ ] stamps"));
    EXPECT_EQ(m.textRows(), rowsOf("# Last minute\n- [ ] stamps"));

    // Typing a moment before quitting loses nothing.
    m.typeMarkdown("# Written at quit");
    // The clock hasn't moved since the typing, so the pause can't have run out. This makes sure
    // that the write seen below comes from the model's destruction.
    EXPECT_NE(storedText("markdown"), "# Written at quit");
    // Destruction must finish the write before it returns, as the file is read next without
    // waiting. From here on m refers to a destroyed model; the last check calls model() again to
    // build another one from the file.
    model_.reset();
    EXPECT_EQ(storedText("markdown"), "# Written at quit");
    EXPECT_EQ(model().markdown(), "# Written at quit");
}

TEST_F(AppModelTest, PrintOnFallsBackToTheDefaultPrinter) {
    printerSetUps.push_back([](FakePrinters& p) {
        p.add("First");
        p.add("Second");
    });
    AppModel& m = model();
    const QUuid second = printers->list.printers()[1].id;
    m.setPrintOn(second);
    EXPECT_EQ(storedText("printOn").toStdString(), uuidText(second));
    EXPECT_EQ(m.printerToPrintOn()->name(), "Second");
    m.setPrintOn(std::nullopt);
    // Clearing the choice removes the key instead of storing an empty value, and the first printer
    // of the list is used again.
    EXPECT_FALSE(isStored("printOn"));
    EXPECT_EQ(m.printerToPrintOn()->name(), "First");
}

// Eight rows make a millimetre: 184 rows are exactly 23, 180 are 22.5 and round up to 23, 4 are
// 0.5 and give 1, and 3 are 0.375 and give 0.
TEST(AppModelLength, RoundsHalvesAwayFromZero) {
    EXPECT_EQ(AppModel::lengthText(184), "23 mm");
    EXPECT_EQ(AppModel::lengthText(180), "23 mm");
    EXPECT_EQ(AppModel::lengthText(4), "1 mm");
    EXPECT_EQ(AppModel::lengthText(3), "0 mm");
}

TEST(AppModelSlip, TextNamesOwnerPrinterAndComputer) {
    EXPECT_EQ(AppModel::printerSlipText("Ada", "Desk", "studio"),
              "## Ada\n### Desk\nKept by Quillop on studio. To rename it or let it go: Settings › Printers.");
}

// One row of the dispatch table.
struct DispatchCase {
    // Also becomes the test's name through the generator at the end of the table, so it must be
    // unique and made of letters and digits only.
    const char* what;
    PrintSource source;
    std::optional<std::string> sender;
    // The first printer made is called "Desk" and any further one "Shelf", so two is the most that
    // gives distinct names.
    int keptPrinters;
    std::optional<std::string> jobPrinter; // "second" names the second kept printer by name
    bool simulate;
    std::size_t rows; // black rows; 0 gives an all-white job
    // Given to every printer the case makes; empty lets them print.
    std::optional<PrintFailure> printerFails;
    std::string message;
    // True also means that print() must throw, besides showing the message as an error.
    bool isError;
    // Empty means that the job must leave no history entry at all.
    std::optional<HistoryEntry::Outcome::Kind> recorded;
};

class AppModelDispatch : public AppModelTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(AppModelDispatch, StatusLineAndHistory) {
    const DispatchCase& c = GetParam();
    // Only queued here and run when model() builds the printers, so the failure is in place before
    // any job is sent.
    printerSetUps.push_back([&c](FakePrinters& p) {
        for (int i = 0; i < c.keptPrinters; ++i) {
            FakeAppPrinter& made = p.add(i == 0 ? "Desk" : "Shelf");
            made.failure = c.printerFails;
        }
    });
    AppModel& m = model();
    m.setSimulate(c.simulate);
    PrintJob job;
    job.title = "Note";
    job.source = c.source;
    job.sender = c.sender;
    job.printer = c.jobPrinter;
    if (c.rows == 0) {
        // Ten rows, all white: the job isn't empty, so it has to be refused for what its rows
        // contain and not for their number.
        job.rows = std::vector<Scanline>(10);
    } else {
        job.rows = blackRows(c.rows);
    }
    std::exception_ptr error;
    std::optional<PrintOutcome> outcome;
    try {
        outcome = test::runVirtual(clock, m.print(job));
    } catch (...) {
        // Kept instead of failing the test, because a refused job must do both: set the status
        // line and throw.
        error = std::current_exception();
    }
    ASSERT_TRUE(m.message());
    EXPECT_EQ(m.message()->text, c.message);
    EXPECT_EQ(m.message()->isError, c.isError);
    EXPECT_EQ(bool(error), c.isError);
    const auto& entries = m.history().entries();
    if (c.recorded) {
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].outcome.kind(), *c.recorded);
        // The entry names a printer whenever one is kept, for simulated and failed jobs too.
        EXPECT_EQ(entries[0].printer.has_value(), c.keptPrinters > 0);
    } else {
        EXPECT_TRUE(entries.empty());
    }
    if (!c.isError) {
        EXPECT_EQ(*outcome, c.simulate ? PrintOutcome::simulated : PrintOutcome::printed);
    }
}

// Spelled out, so the noPrinter case pins the exact wording. The other failure cases build their
// text from PrintFailure::message() and follow any change to it.
const std::string notConnected = "The printer isn't connected. Is it switched on and nearby?";
using Kind = HistoryEntry::Outcome::Kind;

// Rules the rows pin down: the printer is named only when two are kept, and "  shelf " finds
// "Shelf" despite spaces and case. A menu job carries no source, and a hub job shows its sender or
// else "from the hub". An unknown printer, a blank job and one of 8001 rows are refused with no
// history entry, the last two even while simulating, so those checks come before the simulation. A
// job that fails for want of a printer, or at the printer, is recorded as failed.
INSTANTIATE_TEST_SUITE_P(
    Table, AppModelDispatch,
    ::testing::Values(
        DispatchCase{
            "printed", PrintSource::menu, {}, 1, {}, false, 184, {}, "Printed Note, 23 mm.", false, Kind::printed},
        DispatchCase{"twoPrinters",
                     PrintSource::api,
                     {},
                     2,
                     {},
                     false,
                     8,
                     {},
                     "Printed Note (API) on Desk, 1 mm.",
                     false,
                     Kind::printed},
        DispatchCase{"byName",
                     PrintSource::airPrint,
                     {},
                     2,
                     "  shelf ",
                     false,
                     8,
                     {},
                     "Printed Note (AirPrint) on Shelf, 1 mm.",
                     false,
                     Kind::printed},
        DispatchCase{"hubSender",
                     PrintSource::hub,
                     "Ada",
                     1,
                     {},
                     false,
                     8,
                     {},
                     "Printed Note (Ada), 1 mm.",
                     false,
                     Kind::printed},
        DispatchCase{"hubNoSender",
                     PrintSource::hub,
                     {},
                     1,
                     {},
                     false,
                     8,
                     {},
                     "Printed Note (from the hub), 1 mm.",
                     false,
                     Kind::printed},
        DispatchCase{"shortcuts",
                     PrintSource::shortcuts,
                     {},
                     1,
                     {},
                     true,
                     3,
                     {},
                     "Simulated Note (Shortcuts), 0 mm: saved to History, not printed.",
                     false,
                     Kind::simulated},
        DispatchCase{"simulatedNoPrinter",
                     PrintSource::menu,
                     {},
                     0,
                     {},
                     true,
                     4,
                     {},
                     "Simulated Note, 1 mm: saved to History, not printed.",
                     false,
                     Kind::simulated},
        DispatchCase{"noPrinter",
                     PrintSource::menu,
                     {},
                     0,
                     {},
                     false,
                     8,
                     {},
                     "Couldn't print Note. " + notConnected,
                     true,
                     Kind::failed},
        DispatchCase{"unknownPrinter",
                     PrintSource::api,
                     {},
                     1,
                     "Nowhere",
                     false,
                     8,
                     {},
                     "Couldn't print Note (API). " + PrintFailure::unknownPrinter("Nowhere").message(),
                     true,
                     {}},
        DispatchCase{"blank",
                     PrintSource::menu,
                     {},
                     1,
                     {},
                     true,
                     0,
                     {},
                     "Couldn't print Note. " + PrintFailure(PrintFailure::Kind::nothingToPrint).message(),
                     true,
                     {}},
        DispatchCase{"tooLong",
                     PrintSource::menu,
                     {},
                     1,
                     {},
                     true,
                     8001,
                     {},
                     "Couldn't print Note. " + PrintFailure::tooLong(8001).message(),
                     true,
                     {}},
        DispatchCase{"noPaper",
                     PrintSource::menu,
                     {},
                     1,
                     {},
                     false,
                     8,
                     PrintFailure(PrintFailure::Kind::noPaper),
                     "Couldn't print Note. " + PrintFailure(PrintFailure::Kind::noPaper).message(),
                     true,
                     Kind::failed},
        DispatchCase{"lostConnection",
                     PrintSource::menu,
                     {},
                     1,
                     {},
                     false,
                     8,
                     PrintFailure(PrintFailure::Kind::lostConnection),
                     "Couldn't print Note. " + PrintFailure(PrintFailure::Kind::lostConnection).message(),
                     true,
                     Kind::failed}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(AppModelTest, CanPrintFollowsReadinessAndSimulation) {
    printerSetUps.push_back([](FakePrinters& p) { p.add("Desk"); });
    AppModel& m = model();
    // The fakes exist only once model() has built them; with a single printer the first map entry
    // is the right one.
    FakeAppPrinter& desk = *printers->fakes.begin()->second;
    EXPECT_FALSE(m.canPrint(nullptr));
    desk.ready = false;
    EXPECT_FALSE(m.canPrint(&desk));
    m.setSimulate(true);
    // Simulating needs no printer, so neither a missing one nor one that isn't ready stands in the
    // way.
    EXPECT_TRUE(m.canPrint(nullptr));
    EXPECT_TRUE(m.canPrint(&desk));
    // A printer that is busy printing blocks even a simulated job.
    desk.printing = true;
    EXPECT_FALSE(m.canPrint(&desk));
}

TEST_F(AppModelTest, PrinterSlipPrintsOnTheNewPrinter) {
    printerSetUps.push_back([](FakePrinters& p) {
        p.add("Desk");
        p.add("Shelf");
    });
    AppModel& m = model();
    // The second printer is used on purpose: the first is the default, so a slip that ignored its
    // argument would come out on "Desk".
    auto shelf = printers->connection(printers->list.printers()[1].id);
    test::runVirtual(clock, m.printPrinterSlip(shelf));
    auto& fake = *printers->fakes[printers->list.printers()[1].id];
    ASSERT_EQ(fake.printed.size(), 1u);
    EXPECT_EQ(fake.printed[0].title, "Printer slip");
    // The job names its printer by id, not by name.
    EXPECT_EQ(fake.printed[0].printer, uuidText(printers->list.printers()[1].id));
    // The first 28 characters end inside the printer's name, which leaves out the length in
    // millimetres, as that depends on how the slip is laid out.
    EXPECT_EQ(m.message()->text.substr(0, 28), "Printed Printer slip on Shel");
}

} // namespace
} // namespace quillop
