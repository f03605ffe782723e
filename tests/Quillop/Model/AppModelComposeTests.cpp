// The model's compose operations: the Print command and the page prints, reprints and pins from the history,
// and what opening, pasting and loading a file, a picture or a text do to the pages, the status line and the
// prints. One table: each case starts from the default text on the Text page, no picture and the status line
// saying "Earlier", and ends with every part of that state checked.
#include "PrintHub/support/RealTime.h"
#include "PrintRendering/MarkdownLayout.h"
#include "PrinterProtocol/UUIDText.h"
#include "Quillop/Model/FakeModel.h"
#include "support/NamedPipe.h"
#include "support/OversizedPictures.h"
#include "support/TaskTesting.h"

#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QImageReader>
#include <QMimeData>
#include <QTemporaryDir>

namespace quillop {
namespace {

using Message = AppModel::Message;
using Tab = AppModel::Tab;
using namespace std::chrono_literals;

// A print as it reached a printer: its title and the printer it named, by that printer's name ("-" for none).
struct Printed {
    std::string title;
    std::string printer;
    bool operator==(const Printed&) const = default;
};

// GoogleTest finds this overload by the argument's type and uses it in failure messages, so it has
// to stay in the namespace of Printed. A mismatch then reads "Shopping on Shelf" instead of a dump
// of bytes.
void PrintTo(const Printed& printed, std::ostream* out) {
    *out << printed.title << " on " << printed.printer;
}

// The picture is encoded into memory, so a case can write it under whatever file name it likes or
// put it on a clipboard. The format decides the bytes and the name doesn't, which is how a PNG can
// end up in scan.qqq.
QByteArray imageBytes(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A sparse pattern on white: on every fourth row each third pixel is black, and the start shifts
// by one from one such row to the next. Row 0 has x = 0, 3, 6 and so on, row 4 has 1, 4, 7, and
// row 8 begins at 0 again.
QImage dots(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < height; y += 4)
        for (int x = (y / 4) % 2; x < width; x += 3) image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

// The table's set-ups and operations are plain functions and lambdas that get the fixture by
// reference, so what they use here has to be public.
class ComposeTest : public test::FakeModelTest {
public:
    // The QFile closes as it goes out of scope, which flushes it, so the bytes are on disk by the
    // time the caller has the full path.
    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        // An ASSERT can't stand here because it returns without a value, and this method returns a
        // path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QUrl file(const QString& name, const QByteArray& bytes) { return QUrl::fromLocalFile(write(name, bytes)); }
    // Opens it as the model does, read and decoded off the main thread.
    bool open(const QUrl& url) { return test::runReal(model().openDocument(url)); }

    // A print recorded earlier on a printer named Old that is no longer kept.
    HistoryEntry recorded() {
        // The 24 rows are what the reprint cases' "3 mm." comes from, at eight rows to the
        // millimetre. Change the number of rows and those expected status lines change too.
        PrintJob job{"Note", std::vector<Scanline>(24, Scanline([](int x) { return x % 5 == 0; })), PrintSource::hub,
                     "From Ada", std::nullopt};
        // The printer's id is a fresh random UUID, so it matches none of the kept printers. The
        // fixed date lets the pin test tell the entry's own date from the current time.
        return *model().history().record(job, HistoryEntry::Outcome::printed(),
                                         HistoryEntry::Printer{uuidText(QUuid::createUuid()), "Old"},
                                         Date(std::chrono::seconds(1700000000)));
    }
    // Runs a print on the fixture's virtual clock. Opening and pasting go through runReal instead,
    // because they wait for file work that the virtual clock doesn't drive.
    void run(QCoro::Task<> task) { test::runVirtual(clock, std::move(task)); }

    // Every print that reached a printer, in order.
    std::vector<Printed> printed() const {
        // The prints are gathered printer by printer in the order of the list, and in order of
        // arrival within a printer. A print on Shelf followed by one on Desk would therefore come
        // out with Desk's first. The fixture must have printers when this is called.
        std::vector<Printed> all;
        for (const auto& kept : printers->list.printers())
            for (const PrintJob& job : printers->fakes.at(kept.id)->printed) {
                // The dash stays when the job names no printer, and also when the printer it names
                // has no connection. The name in a job is a UUID as text and is parsed without a
                // check, so it has to be a valid one.
                std::string on = "-";
                if (job.printer)
                    if (const auto named = printers->connection(*uuidFromText(*job.printer))) on = named->name();
                all.push_back({job.title, on});
            }
        return all;
    }

    // Holds the files a test writes. It lasts as long as the fixture, so a path stays good through
    // the whole operation, and the directory is removed afterwards.
    QTemporaryDir folder;
    // Filled by the pinToDesktop callback that a test installs on the model, in the order the pins
    // are made. Without that callback it stays empty.
    std::vector<std::pair<PrintJob, Date>> pinned;
};

// The table fills this by position, so the order of the fields is the order of the values in each
// row. A field put in the middle shifts the values after it, and with so many empty braces the
// compiler may not notice.
struct ComposeCase {
    // This is also the end of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores.
    const char* what;
    // May be empty. It runs before the test body first asks for the model, which gives it the
    // chance to queue printers.
    std::function<void(ComposeTest&)> setUp;
    // The operation; what it answered, for those that answer.
    std::function<std::optional<bool>(ComposeTest&)> act;
    // Compared as an optional, so an operation that answers nothing doesn't pass for one that
    // answers false.
    std::optional<bool> answer;
    Tab tab;
    // The status line: none, or its text (a beginning, when it ends in "…") and whether it is an error.
    std::optional<Message> message;
    // The whole text, compared exactly. Rows that expect the default text here state that the
    // operation left the Text page alone.
    std::string markdown;
    // The name of the loaded picture. Empty means that no picture may be loaded, so it is checked
    // in either case.
    std::optional<std::string> picture;
    // Unlike the picture, an empty method means that the method isn't checked.
    std::optional<HalftoneMethod> method;
    // Compared when the fixture has printers. A row without them leaves it empty and rests on the
    // status line and the history.
    std::vector<Printed> printed;
    // The titles in the history, newest first.
    std::vector<std::string> history;
    // The titles handed to pinToDesktop, in the order they came.
    std::vector<std::string> pinned;
};

// Makes GoogleTest show the case's name as the parameter instead of the raw bytes of the struct.
void PrintTo(const ComposeCase& c, std::ostream* out) {
    *out << c.what;
}

const std::string shopping = AppModel::defaultMarkdown;
// Put on the status line before the operation. A row that expects it says the operation left the
// status line alone, while a row that expects no message says the operation cleared it.
const Message earlier{"Earlier", false};
const std::string composeNotConnected = "The printer isn't connected. Is it switched on and nearby?";
// What a picture gets when it is loaded as no photo, such as a PNG or a screenshot. One loaded as
// a photo, such as a JPEG, gets diffusion.
const auto threshold = HalftoneMethod::threshold;
const auto diffusion = HalftoneMethod::floydSteinberg;

// Queues the printer instead of adding it at once, so the table's rows call this ahead of their
// first use of the model.
void keepDesk(ComposeTest& t) {
    t.printerSetUps.push_back([](test::FakePrinters& p) { p.add("Desk"); });
}

// The order matters: Desk comes first and is the default printer, so rows reach it as index 0 and
// Shelf as index 1.
void keepDeskAndShelf(ComposeTest& t) {
    t.printerSetUps.push_back([](test::FakePrinters& p) {
        p.add("Desk");
        p.add("Shelf");
    });
}

// Prints whichever page is shown, so the outcome depends on the tab. printText and printImage
// below print their own page whatever the tab is.
std::optional<bool> printCommand(ComposeTest& t) {
    t.run(t.model().printCurrentPage());
    return std::nullopt;
}

std::optional<bool> printText(ComposeTest& t) {
    t.run(t.model().printText());
    return std::nullopt;
}

// Goes straight to the Image page's print, without the command's check that there is something to
// print. That is how a row can get the "nothing to print" error while the Text page is shown.
std::optional<bool> printImage(ComposeTest& t) {
    t.run(t.model().printImage());
    return std::nullopt;
}

// The clipboard data is a local, and runReal drives the task to its end before returning, so the
// data outlives the code that reads it. The fill function is called at once, so it may capture its
// caller's locals by reference.
std::optional<bool> paste(ComposeTest& t, const std::function<void(QMimeData&)>& fill) {
    QMimeData data;
    fill(data);
    return test::runReal(t.model().pastePasteboard(data));
}

class Compose : public ComposeTest, public ::testing::WithParamInterface<ComposeCase> {};

// The steps keep a fixed order: the set-up, the model, the callback, the starting status line, the
// operation, and then the checks once the clock has settled. The set-up has to come first because
// printers are queued there.
TEST_P(Compose, LeavesThePagesTheStatusLineAndThePrintsAsExpected) {
    const ComposeCase& c = GetParam();
    ASSERT_TRUE(folder.isValid());
    if (c.setUp) c.setUp(*this);
    AppModel& m = model();
    // Installed after the set-up and before the operation, so pins made by the operation are
    // recorded and nothing is shown on a desktop.
    m.pinToDesktop = [this](PrintJob job, Date date) { pinned.emplace_back(std::move(job), date); };
    // Fills the status line if the set-up left it empty. A message the set-up did leave stays, and
    // then shows up against the row's expectation.
    if (m.message() == std::nullopt) m.setMessage(earlier);

    EXPECT_EQ(c.act(*this), c.answer);
    // Work that the operation left behind gets to finish before the state is read.
    test::settle(clock);

    EXPECT_EQ(m.tab(), c.tab);
    // An expected text that ends in an ellipsis is compared as a beginning, which spares the rows
    // the measured length of a print. "Printed Shopping, …" checks for "Printed Shopping, " and
    // lets anything follow.
    if (c.message && c.message->text.ends_with("…")) {
        // Stops the test here if there is no message, as the next lines dereference it.
        ASSERT_TRUE(m.message());
        // The ellipsis takes three bytes in UTF-8, so its size is taken from a string instead of
        // being counted as one. One ellipsis comes off the end, and one inside a shortened title
        // stays part of the comparison.
        const std::string beginning = c.message->text.substr(0, c.message->text.size() - std::string("…").size());
        EXPECT_EQ(m.message()->text.substr(0, beginning.size()), beginning) << m.message()->text;
        EXPECT_EQ(m.message()->isError, c.message->isError);
    } else {
        // Here the text and the error flag have to match exactly, and an expected absence matches
        // only an absent message.
        EXPECT_EQ(m.message(), c.message) << (m.message() ? m.message()->text : "none");
    }
    EXPECT_EQ(m.markdown(), c.markdown);
    const auto& picture = m.imageComposition().picture();
    // Turned into an optional name, so that having no picture can be compared without
    // dereferencing a null one.
    EXPECT_EQ(picture ? std::optional(picture->name) : std::nullopt, c.picture);
    if (c.method) {
        EXPECT_EQ(m.method(), *c.method);
    }
    // printed() goes through the printers, so it is left out when the fixture has none.
    if (printers) {
        EXPECT_EQ(printed(), c.printed);
    }
    std::vector<std::string> titles;
    for (const auto& entry : m.history().entries()) titles.push_back(entry.title);
    EXPECT_EQ(titles, c.history);
    std::vector<std::string> pins;
    for (const auto& pin : pinned) pins.push_back(pin.first.title);
    EXPECT_EQ(pins, c.pinned);
}

// This is 48 characters long. A title keeps the first 39 and adds an ellipsis, which cuts it after
// the "l" of "lake".
const std::string longFirstLine = "Groceries for the long weekend at the lake house";

INSTANTIATE_TEST_SUITE_P(
    Table, Compose,
    ::testing::Values(
        // The Print command.
        ComposeCase{"printCommandOnHistory",
                    [](ComposeTest& t) {
                        // A printer is kept so that the missing print is down to the page shown
                        // and not to the lack of a printer.
                        keepDesk(t);
                        t.model().setTab(Tab::history);
                    },
                    printCommand,
                    {},
                    Tab::history,
                    earlier,
                    shopping,
                    {},
                    {},
                    {},
                    {},
                    {}},
        ComposeCase{"printCommandOnSettings",
                    [](ComposeTest& t) {
                        keepDesk(t);
                        // Settings has nothing to print, just as History has nothing, and the
                        // command passes over both without a word.
                        t.model().setTab(Tab::settings);
                    },
                    printCommand,
                    {},
                    Tab::settings,
                    earlier,
                    shopping,
                    {},
                    {},
                    {},
                    {},
                    {}},
        ComposeCase{"printCommandWithEmptyText",
                    [](ComposeTest& t) {
                        keepDesk(t);
                        // With no text the command does nothing at all. It neither reports an
                        // error nor records an entry in the history.
                        t.model().setMarkdown("");
                    },
                    printCommand,
                    {},
                    Tab::text,
                    earlier,
                    "",
                    {},
                    {},
                    {},
                    {},
                    {}},
        ComposeCase{"printCommandWhileThePrinterPrints",
                    [](ComposeTest& t) {
                        keepDesk(t);
                        // Called for its effect alone: the fake printer has to be there before the
                        // next line can mark it as printing.
                        t.model();
                        // A busy printer makes the command do nothing: the print isn't queued for
                        // later, and the status line gives no reason.
                        t.fake(0).printing = true;
                    },
                    printCommand,
                    {},
                    Tab::text,
                    earlier,
                    shopping,
                    {},
                    {},
                    {},
                    {},
                    {}},
        ComposeCase{"printCommandSimulatedWithoutPrinters",
                    [](ComposeTest& t) { t.model().setSimulate(true); },
                    printCommand,
                    {},
                    Tab::text,
                    Message{"Simulated Shopping, …", false},
                    shopping,
                    {},
                    {},
                    {},
                    {"Shopping"},
                    {}},
        ComposeCase{"printCommandOnTheImagePage",
                    [](ComposeTest& t) {
                        keepDesk(t);
                        // The set-up doesn't choose a tab, because loading a picture turns to the
                        // Image page by itself. The last argument says that it is no photo, hence
                        // the threshold method.
                        t.model().loadPicture(dots(40, 30), "dots.png", false);
                    },
                    printCommand,
                    {},
                    Tab::image,
                    Message{"Printed dots.png, …", false},
                    shopping,
                    "dots.png",
                    threshold,
                    {{"dots.png", "-"}},
                    {"dots.png"},
                    {}},
        ComposeCase{"printCommandOnTheImagePageWithoutPicture",
                    [](ComposeTest& t) {
                        keepDesk(t);
                        // The command is silent on an Image page without a picture, whereas
                        // printImage called directly reports that there is nothing to print.
                        t.model().setTab(Tab::image);
                    },
                    printCommand,
                    {},
                    Tab::image,
                    earlier,
                    shopping,
                    {},
                    {},
                    {},
                    {},
                    {}},
        // The pages' prints.
        ComposeCase{"defaultTextPrintsAsShopping",
                    keepDesk,
                    printText,
                    {},
                    Tab::text,
                    Message{"Printed Shopping, …", false},
                    shopping,
                    {},
                    {},
                    {{"Shopping", "-"}},
                    {"Shopping"},
                    {}},
        ComposeCase{"longFirstLineIsShortened",
                    [](ComposeTest& t) {
                        keepDesk(t);
                        // The title comes from the first line alone, so "Milk" isn't part of it.
                        // The text on the page stays whole, and the shortened title is the one in
                        // the status line, the job and the history.
                        t.model().setMarkdown(longFirstLine + "\n- Milk");
                    },
                    printText,
                    {},
                    Tab::text,
                    Message{"Printed Groceries for the long weekend at the l…, …", false},
                    longFirstLine + "\n- Milk",
                    {},
                    {},
                    {{"Groceries for the long weekend at the l…", "-"}},
                    {"Groceries for the long weekend at the l…"},
                    {}},
        ComposeCase{"aTextWithoutWordsPrintsAsText",
                    [](ComposeTest& t) {
                        keepDesk(t);
                        // In Markdown this is a rule: it has something to draw but no words to
                        // make a title from, so the title falls back to "Text".
                        t.model().setMarkdown("---");
                    },
                    printText,
                    {},
                    Tab::text,
                    Message{"Printed Text, …", false},
                    "---",
                    {},
                    {},
                    {{"Text", "-"}},
                    {"Text"},
                    {}},
        ComposeCase{"theChosenPrinterIsNamed",
                    [](ComposeTest& t) {
                        keepDeskAndShelf(t);
                        // Shelf isn't the default, so the job carries its id and the status line
                        // names it.
                        t.model().setPrintOn(t.printers->list.printers()[1].id);
                    },
                    printText,
                    {},
                    Tab::text,
                    Message{"Printed Shopping on Shelf, …", false},
                    shopping,
                    {},
                    {},
                    {{"Shopping", "Shelf"}},
                    {"Shopping"},
                    {}},
        ComposeCase{"theDefaultPrinterChosenGoesUnnamed",
                    [](ComposeTest& t) {
                        keepDeskAndShelf(t);
                        // With two printers the status line says "on Desk", yet the job itself
                        // names no printer, because Desk is the default anyway. With Desk as the
                        // sole printer the status line leaves the name out too.
                        t.model().setPrintOn(t.printers->list.printers()[0].id);
                    },
                    printText,
                    {},
                    Tab::text,
                    Message{"Printed Shopping on Desk, …", false},
                    shopping,
                    {},
                    {},
                    {{"Shopping", "-"}},
                    {"Shopping"},
                    {}},
        ComposeCase{
            "anImageWithoutPictureHasNothingToPrint",
            keepDesk,
            printImage,
            {},
            Tab::text,
            Message{"Couldn't print Image. " + PrintFailure(PrintFailure::Kind::nothingToPrint).message(), true},
            shopping,
            {},
            {},
            {},
            {},
            {}},
        // Reprints and pins from the history.
        ComposeCase{"aReprintWhosePrinterWasForgottenGoesToTheDefault",
                    keepDeskAndShelf,
                    [](ComposeTest& t) {
                        // No printer is given and the one in the entry isn't kept, so the print
                        // falls to Desk. The job names Desk even though it is the default, unlike
                        // a print of the Text page. The history still has one "Note": a reprint
                        // adds no entry.
                        t.run(t.model().printAgain(t.recorded(), nullptr));
                        return std::nullopt;
                    },
                    {},
                    Tab::text,
                    Message{"Printed Note on Desk, 3 mm.", false},
                    shopping,
                    {},
                    {},
                    {{"Note", "Desk"}},
                    {"Note"},
                    {}},
        ComposeCase{"aReprintOnAGivenPrinter",
                    keepDeskAndShelf,
                    [](ComposeTest& t) {
                        // The printer given here wins over the one in the entry. The order is that
                        // of the set-up, so index 1 is Shelf.
                        t.run(t.model().printAgain(t.recorded(), t.printers->printers().at(1)));
                        return std::nullopt;
                    },
                    {},
                    Tab::text,
                    Message{"Printed Note on Shelf, 3 mm.", false},
                    shopping,
                    {},
                    {},
                    {{"Note", "Shelf"}},
                    {"Note"},
                    {}},
        ComposeCase{"aReprintWithoutPrinters",
                    {},
                    [](ComposeTest& t) {
                        // With nowhere to print, the reprint ends in an error and the entry stays
                        // in the history, ready for another try.
                        t.run(t.model().printAgain(t.recorded(), nullptr));
                        return std::nullopt;
                    },
                    {},
                    Tab::text,
                    Message{"Couldn't print Note. " + composeNotConnected, true},
                    shopping,
                    {},
                    {},
                    {},
                    {"Note"},
                    {}},
        ComposeCase{"aReprintWhosePictureIsGone",
                    keepDesk,
                    [](ComposeTest& t) {
                        const HistoryEntry entry = t.recorded();
                        // The entry keeps its details but loses its picture file. A reprint needs
                        // that file, so it ends in an error and nothing reaches the printer.
                        QFile::remove(t.model().history().pngURL(entry.id).toLocalFile());
                        t.run(t.model().printAgain(entry, nullptr));
                        return std::nullopt;
                    },
                    {},
                    Tab::text,
                    Message{"That print's image is missing or unreadable.", true},
                    shopping,
                    {},
                    {},
                    {},
                    {"Note"},
                    {}},
        ComposeCase{"aPinLeavesTheStatusLine",
                    keepDesk,
                    [](ComposeTest& t) {
                        // A pin that works says nothing on the status line and sends nothing to
                        // the printer. It shows only in what pinToDesktop received.
                        t.model().pinEntry(t.recorded());
                        return std::nullopt;
                    },
                    {},
                    Tab::text,
                    earlier,
                    shopping,
                    {},
                    {},
                    {},
                    {"Note"},
                    {"Note"}},
        ComposeCase{"aPinWhosePictureIsGone",
                    keepDesk,
                    [](ComposeTest& t) {
                        const HistoryEntry entry = t.recorded();
                        QFile::remove(t.model().history().pngURL(entry.id).toLocalFile());
                        // The same missing file stops a pin with the same words, and pinToDesktop
                        // isn't called.
                        t.model().pinEntry(entry);
                        return std::nullopt;
                    },
                    {},
                    Tab::text,
                    Message{"That print's image is missing or unreadable.", true},
                    shopping,
                    {},
                    {},
                    {},
                    {"Note"},
                    {}},
        // Opening files.
        ComposeCase{"markdownInCapitalsIsText",
                    [](ComposeTest& t) { t.model().setTab(Tab::image); },
                    [](ComposeTest& t) { return t.open(t.file("NOTES.MD", "# Notes\n- Tea")); },
                    true,
                    Tab::text,
                    std::nullopt,
                    "# Notes\n- Tea",
                    {},
                    {},
                    {},
                    {},
                    {}},
        ComposeCase{"aJpegIsAPhoto",
                    {},
                    [](ComposeTest& t) {
                        // Loaded as a photo because it is a JPEG. The same dots saved as a PNG in
                        // the next row get the threshold method instead.
                        return t.open(t.file("photo.jpg", imageBytes(dots(60, 40), "JPEG")));
                    },
                    true,
                    Tab::image,
                    std::nullopt,
                    shopping,
                    "photo.jpg",
                    diffusion,
                    {},
                    {},
                    {}},
        ComposeCase{
            "aPngIsNot",
            {},
            [](ComposeTest& t) { return t.open(t.file("dots.png", imageBytes(dots(60, 40), "PNG"))); },
            true,
            Tab::image,
            std::nullopt,
            shopping,
            "dots.png",
            threshold,
            {},
            {},
            {}},
        ComposeCase{
            "aPictureUnderAnUnknownExtension",
            {},
            [](ComposeTest& t) { return t.open(t.file("scan.qqq", imageBytes(dots(60, 40), "PNG"))); },
            true,
            Tab::image,
            std::nullopt,
            shopping,
            "scan.qqq",
            threshold,
            {},
            {},
            {}},
        ComposeCase{"aTextThatIsNotUtf8IsRefusedWithoutAWord",
                    [](ComposeTest& t) { t.model().setTab(Tab::image); },
                    [](ComposeTest& t) { return t.open(t.file("list.txt", "- Caf\xe9\n- Tea")); },
                    false,
                    Tab::image,
                    earlier,
                    shopping,
                    {},
                    {},
                    {},
                    {},
                    {}},
        ComposeCase{"anOverlongUtf8FormIsRefused",
                    {},
                    [](ComposeTest& t) { return t.open(t.file("list.md", "- \xc0\xaf")); },
                    false,
                    Tab::text,
                    earlier,
                    shopping,
                    {},
                    {},
                    {},
                    {},
                    {}},
        ComposeCase{
            "neitherTextNorPicture",
            {},
            [](ComposeTest& t) { return t.open(t.file("x.bin", "\x01\x02\x03 not a picture")); },
            false,
            Tab::text,
            Message{"x.bin isn't an image or a text file.", true},
            shopping,
            {},
            {},
            {},
            {},
            {}},
        ComposeCase{
            "aMissingFile",
            {},
            [](ComposeTest& t) { return t.open(QUrl::fromLocalFile(t.folder.filePath("gone.png"))); },
            false,
            Tab::text,
            Message{"gone.png isn't an image or a text file.", true},
            shopping,
            {},
            {},
            {},
            {},
            {}},
        ComposeCase{
            "aTextOfOneMebibyteIsTaken",
            {},
            [](ComposeTest& t) { return t.open(t.file("big.txt", QByteArray(1024 * 1024, 'a'))); },
            true,
            Tab::text,
            std::nullopt,
            std::string(1024 * 1024, 'a'),
            {},
            {},
            {},
            {},
            {}},
        ComposeCase{
            "aTextOfOneByteMoreIsRefused",
            {},
            [](ComposeTest& t) { return t.open(t.file("big.txt", QByteArray(1024 * 1024 + 1, 'a'))); },
            false,
            Tab::text,
            earlier,
            shopping,
            {},
            {},
            {},
            {},
            {}},
        // Markup is no text, though the type database files it under plain text: the Text page keeps its own.
        ComposeCase{"htmlIsNoText",
                    [](ComposeTest& t) { t.model().setTab(Tab::image); },
                    [](ComposeTest& t) {
                        // Unlike a text file that isn't valid UTF-8, which is turned down in
                        // silence, markup is reported on the status line.
                        return t.open(t.file("page.html", "<html><body>Tea</body></html>"));
                    },
                    false,
                    Tab::image,
                    Message{"page.html isn't an image or a text file.", true},
                    shopping,
                    {},
                    {},
                    {},
                    {},
                    {}},
        ComposeCase{"xmlIsNoText",
                    [](ComposeTest& t) { t.model().setTab(Tab::image); },
                    [](ComposeTest& t) {
                        return t.open(t.file("list.xml", "<?xml version=\"1.0\"?><list/>"));
                    },
                    false,
                    Tab::image,
                    Message{"list.xml isn't an image or a text file.", true},
                    shopping,
                    {},
                    {},
                    {},
                    {},
                    {}},
        // A picture too large to take says so, with its size, on the page that is shown.
        ComposeCase{"aPictureTooLarge",
                    [](ComposeTest& t) { t.model().setTab(Tab::image); },
                    [](ComposeTest& t) {
                        // That is 144 million pixels, or 576 MB at four bytes each. The size is
                        // named in place of the words for a file that is no picture.
                        return t.open(t.file("huge.png", test::largeWhitePng(12000, 12000)));
                    },
                    false,
                    Tab::image,
                    Message{"That picture is too large to print (12000 \u00D7 12000 pixels).", true},
                    shopping,
                    {},
                    {},
                    {},
                    {},
                    {}},
        ComposeCase{"aJpegClaimingTooMuch",
                    {},
                    [](ComposeTest& t) {
                        // The sides multiply to 4,290,250,000 pixels, more than a 32-bit signed
                        // integer holds, so a check that multiplies them in an int would go wrong
                        // here.
                        return t.open(t.file("claims.jpg", test::jpegClaiming(65500, 65500)));
                    },
                    false,
                    Tab::text,
                    Message{"That picture is too large to print (65500 \u00D7 65500 pixels).", true},
                    shopping,
                    {},
                    {},
                    {},
                    {},
                    {}},
        ComposeCase{"anEmptyFile",
                    [](ComposeTest& t) { t.model().setTab(Tab::image); },
                    [](ComposeTest& t) { return t.open(t.file("empty.png", QByteArray())); },
                    false,
                    Tab::image,
                    Message{"empty.png isn't an image or a text file.", true},
                    shopping,
                    {},
                    {},
                    {},
                    {},
                    {}},
        // A FIFO that nothing writes to, a device: no regular file, whatever their names say, and never waited on.
        ComposeCase{"aFifoNamedAsAPicture",
                    [](ComposeTest& t) { t.model().setTab(Tab::image); },
                    [](ComposeTest& t) {
                        // The pipe lives until the lambda returns, and open() has run to its end
                        // by then, so the path exists throughout the opening.
                        const test::NamedPipe fifo(t.folder.filePath("pipe.png"), 60s);
                        return t.open(fifo.url());
                    },
                    false,
                    Tab::image,
                    Message{"pipe.png isn't an image or a text file.", true},
                    shopping,
                    {},
                    {},
                    {},
                    {},
                    {}},
        ComposeCase{"aFifoNamedAsAText",
                    {},
                    [](ComposeTest& t) {
                        // The name suggests a text this time, so the check for a regular file has
                        // to cover the text route as well as the picture route.
                        const test::NamedPipe fifo(t.folder.filePath("pipe.txt"), 60s);
                        return t.open(fifo.url());
                    },
                    false,
                    Tab::text,
                    Message{"pipe.txt isn't an image or a text file.", true},
                    shopping,
                    {},
                    {},
                    {},
                    {},
                    {}},
        ComposeCase{"aDevice",
                    {},
                    [](ComposeTest& t) { return t.open(QUrl::fromLocalFile("/dev/zero")); },
                    false,
                    Tab::text,
                    Message{"zero isn't an image or a text file.", true},
                    shopping,
                    {},
                    {},
                    {},
                    {},
                    {}},
        ComposeCase{"pastingAFifo",
                    [](ComposeTest& t) { t.model().setTab(Tab::image); },
                    [](ComposeTest& t) {
                        // The same pipe arrives as a copied file. Pasting has to apply the same
                        // check as opening, and it ends in the same words.
                        const test::NamedPipe fifo(t.folder.filePath("pipe.png"), 60s);
                        return paste(t, [&](QMimeData& d) { d.setUrls({fifo.url()}); });
                    },
                    false,
                    Tab::image,
                    Message{"pipe.png isn't an image or a text file.", true},
                    shopping,
                    {},
                    {},
                    {},
                    {},
                    {}},
        ComposeCase{"pastingAPictureTooLarge",
                    [](ComposeTest& t) { t.model().setTab(Tab::image); },
                    [](ComposeTest& t) {
                        // Handed over as encoded bytes and not as a decoded image, so the size can
                        // be refused before 900 million pixels are unpacked.
                        return paste(t, [](QMimeData& d) { d.setData("image/png", test::largeWhitePng(30000, 30000)); });
                    },
                    false,
                    Tab::image,
                    Message{"That picture is too large to print (30000 \u00D7 30000 pixels).", true},
                    shopping,
                    {},
                    {},
                    {},
                    {},
                    {}},
        // Pasting.
        ComposeCase{"pastingACopiedFileOpensIt",
                    {},
                    [](ComposeTest& t) {
                        // Written before the paste, since the URL has to lead to a file that is
                        // already there.
                        const QUrl notes = t.file("notes.md", "# Notes");
                        return paste(t, [&](QMimeData& d) {
                            // The web address comes first and is passed over, and the local file
                            // after it is opened. The text set next to them is ignored, because a
                            // copied file goes ahead of it.
                            d.setUrls({QUrl("https://example.com/a.png"), notes});
                            d.setText("ignored");
                        });
                    },
                    true,
                    Tab::text,
                    std::nullopt,
                    "# Notes",
                    {},
                    {},
                    {},
                    {},
                    {}},
        ComposeCase{"pastingAScreenshot",
                    {},
                    [](ComposeTest& t) { return paste(t, [](QMimeData& d) { d.setImageData(dots(50, 20)); }); },
                    true,
                    Tab::image,
                    std::nullopt,
                    shopping,
                    "Pasted image",
                    threshold,
                    {},
                    {},
                    {}},
        ComposeCase{"pastingPngBytes",
                    {},
                    [](ComposeTest& t) {
                        // Encoded bytes give the same result as the image object in the row above:
                        // the same name, and the threshold method of a picture that is no photo.
                        return paste(t, [](QMimeData& d) { d.setData("image/png", imageBytes(dots(50, 20), "PNG")); });
                    },
                    true,
                    Tab::image,
                    std::nullopt,
                    shopping,
                    "Pasted image",
                    threshold,
                    {},
                    {},
                    {}},
        ComposeCase{"pastingText",
                    [](ComposeTest& t) { t.model().setTab(Tab::history); },
                    [](ComposeTest& t) { return paste(t, [](QMimeData& d) { d.setText("- [ ] Tea"); }); },
                    true,
                    Tab::text,
                    std::nullopt,
                    "- [ ] Tea",
                    {},
                    {},
                    {},
                    {},
                    {}},
        ComposeCase{"pastingAnEmptyString",
                    {},
                    [](ComposeTest& t) { return paste(t, [](QMimeData& d) { d.setText(""); }); },
                    false,
                    Tab::text,
                    earlier,
                    shopping,
                    {},
                    {},
                    {},
                    {},
                    {}},
        // A picture that does not decode is said in the words of a file that does not, unless a text comes with it.
        ComposeCase{"pastingAPictureThatDoesNotDecode",
                    [](ComposeTest& t) { t.model().setTab(Tab::image); },
                    [](ComposeTest& t) { return paste(t, [](QMimeData& d) { d.setData("image/png", "PNG? no"); }); },
                    false,
                    Tab::image,
                    Message{"Pasted image isn't an image or a text file.", true},
                    shopping,
                    {},
                    {},
                    {},
                    {},
                    {}},
        ComposeCase{"pastingAPictureThatDoesNotDecodeWithAText",
                    [](ComposeTest& t) { t.model().setTab(Tab::image); },
                    [](ComposeTest& t) {
                        // The text takes the place of the picture that failed, and the status line
                        // ends up empty, with no trace of the failure.
                        return paste(t, [](QMimeData& d) {
                            d.setData("image/png", "PNG? no");
                            d.setText("- [ ] Tea");
                        });
                    },
                    true,
                    Tab::text,
                    std::nullopt,
                    "- [ ] Tea",
                    {},
                    {},
                    {},
                    {},
                    {}},
        ComposeCase{"pastingNothing",
                    {},
                    [](ComposeTest& t) { return paste(t, [](QMimeData&) {}); },
                    false,
                    Tab::text,
                    earlier,
                    shopping,
                    {},
                    {},
                    {},
                    {},
                    {}},
        ComposeCase{"aPasteWhoseOwnerDidNotAnswerSaysSoAndChangesNothingElse",
                    [](ComposeTest& t) { t.model().setTab(Tab::image); },
                    [](ComposeTest& t) {
                        // The number from beginPaste marks this paste as the latest, which is why
                        // its failure is heard. A number from an earlier paste would be ignored.
                        t.model().pasteFailed(t.model().beginPaste(), PasteFailure::unanswered);
                        return std::nullopt;
                    },
                    std::nullopt,
                    Tab::image,
                    Message{"The clipboard's owner didn't answer.", true},
                    shopping,
                    {},
                    {},
                    {},
                    {},
                    {}},
        // Pictures.
        ComposeCase{"aPictureTooTallToPrint",
                    {},
                    [](ComposeTest& t) {
                        // The picture stays loaded under its name and with its method, although
                        // the status line says that it can't be printed. A later change can
                        // therefore start from it.
                        t.model().loadPicture(dots(2, 70000), "tall.png", false);
                        return std::nullopt;
                    },
                    {},
                    Tab::image,
                    Message{"That image is too tall to print.", true},
                    shopping,
                    "tall.png",
                    threshold,
                    {},
                    {},
                    {}},
        ComposeCase{"clearingThePicture",
                    {},
                    [](ComposeTest& t) {
                        // Loaded as a photo, so the method is diffusion, and it stays so after the
                        // picture is removed. The tab stays on the Image page as well.
                        t.model().loadPicture(dots(50, 20), "dots.png", true);
                        t.model().removePicture();
                        // The answer is borrowed here to check one more thing: removing the
                        // picture must leave no rows to print.
                        return std::optional(t.model().imageComposition().rows().empty());
                    },
                    true,
                    Tab::image,
                    std::nullopt,
                    shopping,
                    {},
                    diffusion,
                    {},
                    {},
                    {}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ComposeTest, APinCarriesTheEntrysPictureSourceSenderAndDate) {
    AppModel& m = model();
    m.pinToDesktop = [this](PrintJob job, Date date) { pinned.emplace_back(std::move(job), date); };
    const HistoryEntry entry = recorded();
    m.pinEntry(entry);
    // Stops here when nothing was pinned, as the lines below read the first element.
    ASSERT_EQ(pinned.size(), 1u);
    const PrintJob& job = pinned[0].first;
    // The rows are read back from the history and compared dot by dot, so the pin shows the print
    // as it was stored.
    EXPECT_EQ(job.rows, *m.history().rows(entry));
    EXPECT_EQ(job.source, PrintSource::hub);
    EXPECT_EQ(job.sender, "From Ada");
    // The entry was recorded for a printer, but the pinned job names none, so it isn't tied to one
    // that may be gone.
    EXPECT_FALSE(job.printer);
    // The pin keeps the time of the original print and not the time of pinning.
    EXPECT_EQ(pinned[0].second, entry.date);
}

TEST_F(ComposeTest, PictureOperationsAnnounceOneChangeEach) {
    AppModel& m = model();
    int changes = 0;
    // Counts the signals, because someone listening redraws for each one. An operation that sets
    // several values must still announce them together.
    QObject::connect(&m, &AppModel::imageCompositionChanged, &m, [&] { ++changes; });
    m.loadPicture(dots(50, 20), "dots.png", true);
    EXPECT_EQ(changes, 1);
    m.setBrightness(0.4);
    // Starts over so that whatever setBrightness announced isn't counted as part of the reset.
    changes = 0;
    m.resetAdjustments();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(m.brightness(), 0);
    // The reset returns to the method of the picture's kind, which is diffusion here because it
    // was loaded as a photo.
    EXPECT_EQ(m.method(), HalftoneMethod::floydSteinberg);
    m.removePicture();
    // The counter wasn't set back after the reset, so two means one signal for the reset and one
    // for the removal.
    EXPECT_EQ(changes, 2);
    // The next picture starts from its own kind, the turn and alignment kept.
    m.setAlignment(ImageAlignment::left);
    // Loaded as no photo, so the method changes to threshold although the last picture used
    // diffusion. Alignment isn't part of a picture's kind and survives the change.
    m.loadPicture(dots(50, 20), "next.png", false);
    EXPECT_EQ(m.method(), HalftoneMethod::threshold);
    EXPECT_EQ(m.alignment(), ImageAlignment::left);
}

// A text that would lay out without end stops a line past the limit: too long to print, as the print says, and
// the same rows as far as it goes.
TEST_F(ComposeTest, TheTextPageStopsLayingOutPastTheRowLimit) {
    AppModel& m = model();
    std::string list;
    // Two thousand items are far more than fits under the limit, which the comparison with the
    // whole layout below confirms.
    for (int i = 0; i < 2000; ++i) list += "- [ ] Item " + std::to_string(i) + "\n";
    m.setMarkdown(list);
    const auto& rows = m.textRows();
    EXPECT_GT(rows.size(), std::size_t(AppModel::textRowLimit));
    // The limit is checked between lines, so the layout runs over by part of a line at the most.
    // The 64 rows leave room for that overshoot.
    EXPECT_LT(rows.size(), std::size_t(AppModel::textRowLimit) + 64);
    // The same text laid out without a limit. The text size, the width and the cutoff have to be
    // those the model uses, or the rows would differ for reasons that have nothing to do with the
    // limit.
    const auto whole = MarkdownLayout{m.textSize(), false, 384}.render(MarkdownDocument(list)).rows(128);
    // Has to hold before the comparison below, which reads as many rows from the whole layout as
    // the model returned.
    ASSERT_GT(whole.size(), rows.size());
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), whole.begin()));

    // One line of a mebibyte, with nowhere to break it: bounded the same way.
    m.setMarkdown(std::string(1024 * 1024, 'W'));
    // The rows are asked for afresh, because the reference above was taken before this text was
    // set.
    EXPECT_GT(m.textRows().size(), std::size_t(AppModel::textRowLimit));
    EXPECT_LT(m.textRows().size(), std::size_t(AppModel::textRowLimit) + 64);

    keepDesk(*this);
    m.setSimulate(true);
    run(m.printText());
    ASSERT_TRUE(m.message());
    EXPECT_TRUE(m.message()->isError);
    // The title is shortened as in the table: 39 letters and an ellipsis. The length in the
    // message is that of the rows laid out before the stop, since the full length is never worked
    // out.
    EXPECT_EQ(m.message()->text, "Couldn't print " + std::string(1024 * 1024 - 1, 'W').substr(0, 39) + "…. " +
                                     PrintFailure::tooLong(m.textRows().size()).message());
}

// The open dialog: a choice opens the file and brings the window forward, even when the file is refused; a
// cancel changes nothing.
TEST_F(ComposeTest, ChoosingAFileOpensItAndBringsTheWindowForward) {
    ASSERT_TRUE(folder.isValid());
    AppModel& m = model();
    int opened = 0;
    // Stands in for bringing the window forward and counts how often the model asks for it.
    m.openWindow = [&] { ++opened; };
    // Finds the open dialog among the application's windows, as chooseFile doesn't return it.
    // Hidden ones are passed over, so a dialog that was closed but not yet deleted isn't taken for
    // the new one.
    const auto dialog = [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible()) return found;
        // The cast gives both returns the same type, which a lambda without a declared return type
        // requires.
        return static_cast<QFileDialog*>(nullptr);
    };

    m.chooseFile();
    ASSERT_TRUE(dialog());
    // The dialog doesn't block, so chooseFile returns while it is open and the test can go on to
    // operate it.
    EXPECT_FALSE(dialog()->isModal());
    dialog()->reject();
    // Gives a wrongly started opening the chance to show before the count is checked.
    test::settle(clock);
    EXPECT_EQ(opened, 0);

    const QString refused = write("x.bin", "neither");
    m.chooseFile();
    ASSERT_TRUE(dialog());
    dialog()->selectFile(refused);
    // QFileDialog makes accept protected while QDialog has it public, hence the cast. The call is
    // virtual, so the file dialog's own version still runs.
    static_cast<QDialog*>(dialog())->accept();
    // The file is read on another thread in real time, so the test waits for the outcome instead
    // of checking at once.
    ASSERT_TRUE(test::pumpUntil([&] { return opened == 1; }));
    // The message is checked with no further wait, so it has to be set by the time the window
    // comes forward.
    EXPECT_EQ(m.message(), (Message{"x.bin isn't an image or a text file.", true}));

    const QString notes = write("notes.markdown", "# Tea");
    m.chooseFile();
    dialog()->selectFile(notes);
    static_cast<QDialog*>(dialog())->accept();
    // The count goes from 1 to 2, so a file that opens brings the window forward once, just like a
    // refused one.
    ASSERT_TRUE(test::pumpUntil([&] { return opened == 2; }));
    EXPECT_EQ(m.markdown(), "# Tea");
    // Opening a file that works takes away the error left by the refused one.
    EXPECT_FALSE(m.message());
}

// Each paste makes the ones before it stale: what they find afterwards, or say, changes nothing, a file they
// opened included. What a paste said goes off the status line as the next paste begins; what something else said
// stays.
TEST_F(ComposeTest, ALaterPasteMakesEarlierOnesStaleAndTakesTheirWordOffTheStatusLine) {
    ASSERT_TRUE(folder.isValid());
    AppModel& m = model();
    const Message printed{"Printed Shopping.", false};
    m.setMessage(printed);
    // Returns the number that this paste has to show with everything it reports later.
    const std::uint64_t first = m.beginPaste();
    EXPECT_EQ(m.message(), printed) << "no paste's word";
    // No other paste has begun since, so the number is still current and the failure replaces the
    // message about the print.
    m.pasteFailed(first, PasteFailure::unanswered);
    EXPECT_EQ(m.message(), (Message{"The clipboard's owner didn't answer.", true}));

    // Beginning this paste clears the failure above, because a paste said it. The message about
    // the print survived the same call earlier.
    const std::uint64_t second = m.beginPaste();
    EXPECT_EQ(m.message(), std::nullopt);
    // This number is out of date by now, so the late failure must not appear.
    m.pasteFailed(first, PasteFailure::tooSlow);
    EXPECT_EQ(m.message(), std::nullopt);
    PasteContent stale;
    stale.text = "stale";
    // Late content is turned down just like a late failure: the answer is false and the text stays
    // as it was.
    EXPECT_FALSE(test::runReal(m.takePaste(first, stale)));
    EXPECT_EQ(m.markdown(), shopping);

    // A file still being read when the next paste begins.
    PasteContent notes;
    notes.file = file("notes.md", "# Notes");
    // The task starts running when it is created, so the read is under way here, but its result
    // can't be taken up until the event loop runs.
    QCoro::Task<bool> opening = m.takePaste(second, notes);
    // The number itself isn't needed. The call makes the second paste stale while its file is
    // still being read.
    m.beginPaste();
    // The file itself is fine, so false can only mean that the number was checked again after the
    // read.
    EXPECT_FALSE(test::runReal(std::move(opening)));
    EXPECT_EQ(m.markdown(), shopping);

    m.pasteFailed(m.beginPaste(), PasteFailure::tooLarge);
    EXPECT_EQ(m.message(), (Message{"The clipboard holds too much to paste.", true}));
    PasteContent tea;
    tea.text = "- [ ] Tea";
    // The new paste first clears the word of the failed one, then its text goes in and leaves the
    // status line empty.
    EXPECT_TRUE(test::runReal(m.takePaste(m.beginPaste(), tea)));
    EXPECT_EQ(m.markdown(), "- [ ] Tea");
    EXPECT_EQ(m.message(), std::nullopt);
}

// A model that goes while a file it opens is read (as at quit) is not touched when the read ends.
TEST_F(ComposeTest, AnOpeningThatEndsAfterTheModelWentChangesNothing) {
    ASSERT_TRUE(folder.isValid());
    // The task is held and not waited for, which leaves the opening unfinished when the model
    // goes.
    QCoro::Task<bool> opening = model().openDocument(file("notes.md", "# Notes"));
    // Has to come between starting the task and running it to its end. The task outlives the
    // model, so it must find out that the model is gone before it uses it again.
    clean();
    EXPECT_FALSE(test::runReal(std::move(opening)));
}

// An SVG is markup too: never the Text page's text. It opens as a picture where Qt reads SVG, and is refused as
// no picture where it does not.
TEST_F(ComposeTest, AnSvgNeverReplacesTheText) {
    ASSERT_TRUE(folder.isValid());
    AppModel& m = model();
    // The Image page is shown first, so that a wrong turn to the Text page would be noticed below.
    m.setTab(Tab::image);
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
                           "<rect width=\"20\" height=\"20\"/></svg>";
    // Qt reads SVG through a plugin that may not be installed, so the test asks at run time and
    // accepts the outcome that fits.
    const bool readsSvg = QImageReader::supportedImageFormats().contains("svg");
    EXPECT_EQ(open(file("drawing.svg", svg)), readsSvg);
    EXPECT_EQ(m.markdown(), shopping);
    // Holds in both outcomes: a picture opens on this page, and a refusal doesn't change the page.
    EXPECT_EQ(m.tab(), Tab::image);
    if (readsSvg) {
        EXPECT_EQ(m.imageComposition().picture()->name, "drawing.svg");
    } else {
        EXPECT_EQ(m.message(), (Message{"drawing.svg isn't an image or a text file.", true}));
    }
    // Looks at the stored settings and not at the model, since a text saved by mistake would come
    // back at the next start.
    EXPECT_FALSE(AppSettings().text("markdown")) << "nothing was written over the stored text";
}

} // namespace
} // namespace quillop
