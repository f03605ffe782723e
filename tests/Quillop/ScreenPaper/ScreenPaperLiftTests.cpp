#include "PrintRendering/PaperModels/PaperPicture.h"
#include "PrintRendering/PaperModels/RgbaPictureImage.h"
#include "Quillop/ScreenPaper/DragFollower.h"
#include "Quillop/ScreenPaper/ScreenPaperTesting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QTimeZone>
#include <QUrl>

#include <cmath>
#include <cstring>
#include <functional>

namespace quillop::test {
namespace {

// What a drag offered, and how it ended.
struct Dragged {
    QList<QUrl> urls;
    QByteArray pin;
    Qt::DropActions offered;
    int countDuring = 0;
};

class ScreenPaperLiftTest : public ScreenPaperTest {
protected:
    ScreenPaperLiftTest() { wire(); }

    // A new screen paper on these displays, wired to the fakes.
    void remakeOn(std::vector<Screen> displays) {
        remake(std::move(displays));
        wire();
    }
    void wire() {
        paper->onPin = [this](PrintJob job, Date cameOut, std::optional<ScreenPoint> at, std::optional<Screen> screen) {
            pins.push_back({PaperStrip::Hanging{std::move(job), cameOut}, at, screen});
            return stores;
        };
        // The fake drag: records what is offered, lets the test act while it runs, then ends as told.
        paper->runDrag = [this](QDrag& drag, Qt::DropActions offered) {
            Dragged d;
            d.urls = drag.mimeData()->urls();
            d.pin = drag.mimeData()->data(ScreenPaper::pinDragType());
            d.offered = offered;
            d.countDuring = paper->strip().count();
            drags.push_back(d);
            during();
            return ending;
        };
    }

    const ScreenPaper::Hanging& print(int i) const { return paper->strip().prints()[std::size_t(i)]; }
    // Pulls the print under `at` down 12 points.
    void pullOff(Vec2 at) {
        paper->view()->onMouseDown(at);
        paper->view()->onMouseDragged({at.x, at.y - 6});
        paper->view()->onMouseDragged({at.x, at.y - 12});
    }
    // A point on the print with that index.
    Vec2 onPrint(int i) const {
        const Layer& p = *paper->view()->paper();
        const int T = paper->topRows();
        const PaperStrip::RowRange rows = paper->strip().range(i, T);
        const double k = p.bounds().height / paper->strip().length(T);
        return {p.position().x, p.position().y - (rows.lower + rows.upper) / 2.0 * k};
    }

    struct Pinned {
        PaperStrip::Hanging print;
        std::optional<ScreenPoint> at;
        std::optional<Screen> screen;
    };
    std::vector<Pinned> pins;
    bool stores = true;
    std::vector<Dragged> drags;
    std::function<void()> during = [] {};
    ScreenPaper::DragResult ending;
};

TEST_F(ScreenPaperLiftTest, ARipOffersThePrintsPictureFileAndTheStripLosesIt) {
    hang(120);
    hang(80);
    const ScreenPaper::Hanging ripped = print(1);
    ending = {Qt::CopyAction, false};
    pullOff(onPrint(1));
    ASSERT_EQ(drags.size(), 1u);
    ASSERT_EQ(drags[0].urls.size(), 1);
    const QString file = drags[0].urls[0].toLocalFile();
    EXPECT_EQ(QFileInfo(file).fileName().toStdString(),
              PaperPicture::fileName(ripped.job.title, ripped.job.sender, ripped.cameOut, QTimeZone::systemTimeZone()));
    const QImage png(file);
    EXPECT_EQ(png.width(), 1404);
    EXPECT_EQ(drags[0].offered, Qt::CopyAction | Qt::MoveAction);
    EXPECT_EQ(drags[0].countDuring, 1);
    EXPECT_EQ(paper->strip().count(), 1);
    EXPECT_FALSE(paper->ripped());
    // A copy leaves the file for the receiver.
    EXPECT_TRUE(QFileInfo::exists(file));
    QDir(QFileInfo(file).absolutePath()).removeRecursively();
}

TEST_F(ScreenPaperLiftTest, AMoveRemovesTheFilesFolderExceptWithinTheApplication) {
    struct Case {
        bool within;
        bool kept;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.within);
        hang(100);
        drags.clear();
        ending = {Qt::MoveAction, c.within};
        pullOff(onPrint(0));
        ASSERT_EQ(drags.size(), 1u);
        const QString file = drags[0].urls.at(0).toLocalFile();
        EXPECT_EQ(QFileInfo::exists(QFileInfo(file).absolutePath()), c.kept);
        EXPECT_TRUE(paper->strip().isEmpty());
        QDir(QFileInfo(file).absolutePath()).removeRecursively();
    }
}

TEST_F(ScreenPaperLiftTest, TheSaveAndPinButtonsDragACopyAndAPin) {
    hang(100);
    hover(onThePaper());
    advance(1);
    ASSERT_TRUE(paper->view()->buttons().isShown);
    const auto centre = [this](PaperButtons::Button b) {
        const CanvasRect f = paper->view()->buttons().frameOf(b);
        return Vec2{f.midX(), f.midY()};
    };
    // A copy: the print stays on the strip whatever the drop.
    ending = {Qt::MoveAction, false};
    const Vec2 save = centre(PaperButtons::Button::save);
    paper->view()->onMouseDown(save);
    paper->view()->onMouseDragged({save.x + 3, save.y});
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].offered, Qt::CopyAction);
    EXPECT_EQ(drags[0].countDuring, 1);
    EXPECT_EQ(paper->strip().count(), 1);
    QDir(QFileInfo(drags[0].urls.at(0).toLocalFile()).absolutePath()).removeRecursively();

    // A pin: offered under the pin type with the title, and pinned wherever it ends.
    hover(onThePaper());
    advance(1);
    ASSERT_TRUE(paper->view()->buttons().isShown);
    ending = {Qt::IgnoreAction, false};
    const Vec2 pin = centre(PaperButtons::Button::pin);
    paper->view()->onMouseDown(pin);
    paper->view()->onMouseDragged({pin.x, pin.y - 3});
    ASSERT_EQ(drags.size(), 2u);
    EXPECT_TRUE(drags[1].urls.isEmpty());
    EXPECT_EQ(drags[1].pin, QByteArray("Note"));
    EXPECT_EQ(pins.size(), 1u);
    EXPECT_TRUE(paper->strip().isEmpty());
}

// However long the print, a lift drags a sheet of only the rows that can come under the pointer on the screen,
// each where it hung under the pointer, and the file is written while the drag runs: whatever asks for the drag's
// data gets the whole print's file.
TEST_F(ScreenPaperLiftTest, ALongPrintIsDraggedAsTheRowsThatCanComeUnderThePointer) {
    hang(6000);
    const PrintJob job = print(0).job;
    ending = {Qt::CopyAction, false};
    QImage dragged;
    int pointerDown = 0; // pixels from the dragged picture's top to the pointer
    int sheetDown = 0;   // and from the whole sheet's top
    during = [&] {
        dragged = paper->ripped()->picture;
        pointerDown = int(std::lround((paper->follower()->window().frame().maxY() - pointer->at.y) * 2));
        sheetDown = int(std::lround(paper->ripped()->toAnchor.y * 2));
    };
    pullOff(onPrint(0));
    ASSERT_EQ(drags.size(), 1u);
    // The screen is 982 points tall: at two rows a point, that many rows and a few more to either side of the
    // pointer, a pixel a row.
    EXPECT_LT(sheetDown, 6000 - 2 * 982) << "grabbed far enough up for the sheet to be cut below";
    EXPECT_GT(sheetDown, 2 * 982 + 100) << "and far enough down for it to be cut above";
    EXPECT_GT(dragged.height(), 2 * 2 * 982);
    EXPECT_LT(dragged.height(), 2 * 2 * 982 + 2 * 16 + 84 + 2);
    const QImage whole = toImage(*PaperPicture::image(job.rows, 1, PaperPicture::width, 0));
    for (int d = -1000; d <= 1000; d += 100) {
        SCOPED_TRACE(d);
        ASSERT_EQ(std::memcmp(dragged.constScanLine(pointerDown + d), whole.constScanLine(sheetDown + d),
                              std::size_t(whole.bytesPerLine())),
                  0);
    }
    const QString file = drags[0].urls.at(0).toLocalFile();
    EXPECT_EQ(QImage(file).size(), QSize(1404, (6000 + 84) * 3));
    QDir(QFileInfo(file).absolutePath()).removeRecursively();
}

// Prints with titles of their own, so that no two compare equal: the strip finds a print by its value.
std::vector<std::string> titlesOf(const PaperStrip& strip) {
    std::vector<std::string> titles;
    for (const auto& p : strip.prints()) titles.push_back(p.job.title);
    return titles;
}

TEST_F(ScreenPaperLiftTest, ARefusedRipWithoutAltHangsAgainShiftedByThePrintsThatCameMeanwhile) {
    struct Case {
        int cameMeanwhile;
        std::vector<std::string> after;
    };
    for (const Case& c : {Case{0, {"C", "B", "A"}}, Case{2, {"E", "D", "C", "B", "A"}}}) {
        SCOPED_TRACE(c.cameMeanwhile);
        remakeOn({laptopScreen()});
        pins.clear();
        drags.clear();
        hang(60, "A");
        hang(70, "B");
        hang(80, "C");
        const std::vector<std::string> names{"D", "E"};
        during = [&] {
            for (int i = 0; i < c.cameMeanwhile; ++i) hang(50, names[std::size_t(i)]);
        };
        ending = {Qt::IgnoreAction, false};
        pullOff(onPrint(1));
        ASSERT_EQ(drags.size(), 1u);
        EXPECT_EQ(drags[0].countDuring, 2);
        EXPECT_EQ(titlesOf(paper->strip()), c.after);
        EXPECT_TRUE(pins.empty());
        EXPECT_FALSE(paper->ripped());
        QDir(QFileInfo(drags[0].urls.at(0).toLocalFile()).absolutePath()).removeRecursively();
    }
}

TEST_F(ScreenPaperLiftTest, AltAsARefusedRipEndsPinsItUnderTheDraggedPicturesTopCentreOnTheScreenThere) {
    struct Case {
        bool altDuring;
        bool altAtEnd;
        bool pinned;
    };
    Screen second = laptopScreen(2);
    second.frame = {1512, 0, 1920, 1080};
    second.visibleFrame = second.frame;
    for (const Case c :
         {Case{false, true, true}, Case{true, true, true}, Case{true, false, false}, Case{false, false, false}}) {
        SCOPED_TRACE(::testing::Message() << c.altDuring << c.altAtEnd);
        remakeOn({laptopScreen(), second});
        pins.clear();
        drags.clear();
        hang(60, "A");
        hang(70, "B");
        const ScreenPoint end{2000, 500};
        ScreenPoint topCentre;
        during = [&] {
            pointer->option = c.altDuring;
            paper->follower()->frame();
            pointer->at = end;
            paper->follower()->frame();
            // Where the follower shows the dragged picture's top centre with the pointer at the end point.
            const ScreenRect shown = paper->follower()->window().frame();
            topCentre = {shown.midX(), shown.maxY()};
            pointer->option = c.altAtEnd;
        };
        ending = {Qt::IgnoreAction, false};
        pullOff(onPrint(0));
        ASSERT_EQ(drags.size(), 1u);
        if (c.pinned) {
            ASSERT_EQ(pins.size(), 1u);
            EXPECT_EQ(pins[0].print.job.title, "B");
            ASSERT_TRUE(pins[0].at);
            EXPECT_NEAR(pins[0].at->x, topCentre.x, 0.5);
            EXPECT_NEAR(pins[0].at->y, topCentre.y, 0.5);
            ASSERT_TRUE(pins[0].screen);
            EXPECT_EQ(pins[0].screen->id, 2u);
            EXPECT_EQ(titlesOf(paper->strip()), std::vector<std::string>{"A"});
            // A pin keeps no picture file.
            EXPECT_FALSE(QFileInfo::exists(QFileInfo(drags[0].urls.at(0).toLocalFile()).absolutePath()));
        } else {
            EXPECT_TRUE(pins.empty());
            EXPECT_EQ(titlesOf(paper->strip()), (std::vector<std::string>{"B", "A"}));
        }
        QDir(QFileInfo(drags[0].urls.at(0).toLocalFile()).absolutePath()).removeRecursively();
    }
}

TEST_F(ScreenPaperLiftTest, APinTheBoardCannotStoreHangsAgainWhereItWas) {
    // A rip that Alt turns into a pin, and a drag from the pin button.
    for (const bool fromButton : {false, true}) {
        SCOPED_TRACE(fromButton);
        remakeOn({laptopScreen()});
        pins.clear();
        drags.clear();
        stores = false;
        hang(60, "A");
        hang(70, "B");
        hang(80, "C");
        during = [&] { pointer->option = true; };
        ending = {Qt::IgnoreAction, false};
        if (fromButton) {
            hover(onThePaper());
            advance(1);
            ASSERT_TRUE(paper->view()->buttons().isShown);
            const CanvasRect f = paper->view()->buttons().frameOf(PaperButtons::Button::pin);
            paper->view()->onMouseDown({f.midX(), f.midY()});
            paper->view()->onMouseDragged({f.midX(), f.midY() - 3});
        } else {
            pullOff(onPrint(1));
        }
        ASSERT_EQ(drags.size(), 1u);
        EXPECT_EQ(drags[0].countDuring, 2);
        ASSERT_EQ(pins.size(), 1u);
        // The pin button serves the newest print, under the paper's top edge.
        EXPECT_EQ(pins[0].print.job.title, fromButton ? "C" : "B");
        EXPECT_EQ(titlesOf(paper->strip()), (std::vector<std::string>{"C", "B", "A"}));
        EXPECT_FALSE(paper->ripped());
        if (!drags[0].urls.isEmpty())
            QDir(QFileInfo(drags[0].urls[0].toLocalFile()).absolutePath()).removeRecursively();
    }
}

TEST_F(ScreenPaperLiftTest, TheDragOffersCopyAndMoveToOtherProgramsAndACopyToOurOwnWindows) {
    using A = Qt::DropAction;
    struct Case {
        const char* name;
        bool copyButton;
        bool altDuring;
        Qt::DropActions elsewhere;
        Qt::DropActions within;
    };
    const Qt::DropActions copyOrMove = A::CopyAction | A::MoveAction;
    for (const Case& c :
         {Case{"rip", false, false, copyOrMove, A::CopyAction}, Case{"copy", true, false, A::CopyAction, A::CopyAction},
          Case{"rip while Alt is held", false, true, A::IgnoreAction, A::IgnoreAction}}) {
        SCOPED_TRACE(c.name);
        remakeOn({laptopScreen()});
        drags.clear();
        hang(60, "A");
        Qt::DropActions elsewhere, within;
        during = [&] {
            pointer->option = c.altDuring;
            paper->follower()->frame();
            elsewhere = paper->dragOperations(false);
            within = paper->dragOperations(true);
            pointer->option = false;
        };
        ending = {Qt::CopyAction, false};
        if (c.copyButton) {
            hover(onThePaper());
            advance(1);
            const CanvasRect f = paper->view()->buttons().frameOf(PaperButtons::Button::save);
            paper->view()->onMouseDown({f.midX(), f.midY()});
            paper->view()->onMouseDragged({f.midX() + 3, f.midY()});
        } else {
            pullOff(onPrint(0));
        }
        ASSERT_EQ(drags.size(), 1u);
        EXPECT_EQ(elsewhere, c.elsewhere);
        EXPECT_EQ(within, c.within);
        if (!drags[0].urls.isEmpty())
            QDir(QFileInfo(drags[0].urls[0].toLocalFile()).absolutePath()).removeRecursively();
    }

    // What the drop asked for decides the file's fate: a move from another program means it took the file over.
    struct End {
        Qt::DropAction action;
        bool withinApplication;
        bool folderKept;
    };
    for (const End e :
         {End{A::MoveAction, false, false}, End{A::CopyAction, false, true}, End{A::MoveAction, true, true}}) {
        SCOPED_TRACE(::testing::Message() << int(e.action) << e.withinApplication);
        remakeOn({laptopScreen()});
        drags.clear();
        during = [] {};
        hang(60, "A");
        ending = {e.action, e.withinApplication};
        pullOff(onPrint(0));
        ASSERT_EQ(drags.size(), 1u);
        const QString folder = QFileInfo(drags[0].urls.at(0).toLocalFile()).absolutePath();
        EXPECT_EQ(QFileInfo::exists(folder), e.folderKept);
        EXPECT_TRUE(paper->strip().isEmpty());
        QDir(folder).removeRecursively();
    }
}

} // namespace
} // namespace quillop::test
