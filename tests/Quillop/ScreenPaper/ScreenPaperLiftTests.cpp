#include "PrintRendering/PaperModels/PaperPicture.h"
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
    ScreenPaperLiftTest() {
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

} // namespace
} // namespace quillop::test
