// Drops onto a region with the drop loader, over the model: what each drop does to the model, only once the
// event loop turns after the drop (a file once it has been read, too), and the outline while an accepted drag
// hovers.
#include "Quillop/MainWindow/Compose/DropLoader.h"
#include "Quillop/MainWindow/Compose/DropOutline.h"
#include "Quillop/Model/FakeModel.h"
#include "support/OversizedPictures.h"
#include "support/Waiting.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace quillop {
namespace {

using Tab = AppModel::Tab;

// Sends made-up drag and drop events straight to a plain widget that has a loader on it, so no
// real drag is needed. Tests read the outcome from the loader, the events and the model.
class DropLoaderTest : public test::FakeModelTest {
protected:
    DropLoaderTest() {
        // The size makes (150, 100) in dropOnto the middle of the region.
        region.resize(300, 200);
        loader = new DropLoader(model(), region);
        // A widget inside a hidden window never counts as visible, so the outline's visibility can
        // only be tested once the region shows.
        region.show();
    }
    // Enters and drops at the middle of the region; whether the drop was taken.
    bool dropOnto(QMimeData& data) {
        // sendEvent delivers before it returns, so the event's acceptance and the loader's state
        // can be compared at once. They must agree for refused drags too: rich text leaves all
        // three false.
        QDragEnterEvent enter(QPoint(150, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&region, &enter);
        EXPECT_EQ(loader->isTargeted(), enter.isAccepted());
        EXPECT_EQ(loader->outline().isVisible(), enter.isAccepted());
        QDropEvent drop(QPoint(150, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&region, &drop);
        // No leave event is sent here: the drop itself has to end the hover, whether or not it was
        // taken.
        EXPECT_FALSE(loader->isTargeted());
        EXPECT_FALSE(loader->outline().isVisible());
        return drop.isAccepted();
    }

    QWidget region;
    DropLoader* loader;
};

TEST_F(DropLoaderTest, EachDropTakesEffectOnTheNextTurnOfTheEventLoop) {
    QTemporaryDir folder;
    const QString list = folder.filePath("Errands.md");
    {
        // The inner scope closes the file, which flushes the text to disk before a drop reads it.
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# Errands\n- [ ] post");
    }
    const QString photo = folder.filePath("Pier.jpg");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    ASSERT_TRUE(picture.save(photo));
    // A marker: a drop without effect must leave exactly this message, while one that takes effect
    // clears or replaces it.
    const AppModel::Message earlier{"Printed Shopping on Desk.", false};

    struct Case {
        const char* name;
        std::function<void(QMimeData&)> carry;
        // Whether the drop event is accepted, which is not whether the model changes: a web link
        // and an empty text are taken and change nothing.
        bool taken;
        // What the model holds once the event loop has turned.
        std::function<void(AppModel&)> check;
    };
    const Case cases[] = {
        {"a text file", [&](QMimeData& d) { d.setUrls({QUrl::fromLocalFile(list)}); }, true,
         [&](AppModel& m) {
             EXPECT_EQ(m.markdown(), "# Errands\n- [ ] post");
             EXPECT_EQ(m.tab(), Tab::text);
             EXPECT_EQ(m.message(), std::nullopt);
         }},
        {"a photo file", [&](QMimeData& d) { d.setUrls({QUrl::fromLocalFile(photo)}); }, true,
         [&](AppModel& m) {
             EXPECT_EQ(m.tab(), Tab::image);
             EXPECT_EQ(m.imageComposition().picture()->name, "Pier.jpg");
             // The same grey picture is expected to get another method here than when it is
             // dropped without a file, where threshold is set.
             EXPECT_EQ(m.method(), HalftoneMethod::floydSteinberg);
         }},
        {"a picture without a file", [&](QMimeData& d) { d.setImageData(picture); }, true,
         [&](AppModel& m) {
             EXPECT_EQ(m.tab(), Tab::image);
             EXPECT_EQ(m.imageComposition().picture()->name, "Dropped image");
             EXPECT_EQ(m.method(), HalftoneMethod::threshold);
         }},
        {"a file that is not there",
         [&](QMimeData& d) { d.setUrls({QUrl::fromLocalFile(folder.filePath("gone.png"))}); }, true,
         [&](AppModel& m) {
             // The drop is taken although the file does not exist; the failure shows only later,
             // as a message, and the tab stays.
             EXPECT_EQ(m.message(), (AppModel::Message{"gone.png isn't an image or a text file.", true}));
             EXPECT_EQ(m.tab(), Tab::history);
         }},
        {"text equal to the markdown", [](QMimeData& d) { d.setText(AppModel::defaultMarkdown); }, true,
         [&](AppModel& m) {
             // The markdown is the same before and after, so only the cleared message and the
             // change of tab show that the text was taken.
             EXPECT_EQ(m.markdown(), AppModel::defaultMarkdown);
             EXPECT_EQ(m.message(), std::nullopt);
             EXPECT_EQ(m.tab(), Tab::text);
         }},
        {"a web link", [](QMimeData& d) { d.setUrls({QUrl("https://example.com/list.md")}); }, true,
         [&](AppModel& m) {
             EXPECT_EQ(m.message(), earlier);
             EXPECT_EQ(m.tab(), Tab::history);
         }},
        {"empty text", [](QMimeData& d) { d.setText(""); }, true,
         [&](AppModel& m) {
             EXPECT_EQ(m.message(), earlier);
             EXPECT_EQ(m.tab(), Tab::history);
         }},
        {"rich text only", [](QMimeData& d) { d.setHtml("<p>post</p>"); }, false,
         [&](AppModel& m) { EXPECT_EQ(m.tab(), Tab::history); }},
        {"a picture too large", [](QMimeData& d) { d.setData("image/png", test::largeWhitePng(12000, 12000)); }, true,
         [&](AppModel& m) {
             EXPECT_EQ(m.message(),
                       (AppModel::Message{"That picture is too large to print (12000 \u00D7 12000 pixels).", true}));
             EXPECT_EQ(m.tab(), Tab::history);
             EXPECT_FALSE(m.imageComposition().picture());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clean();
        AppModel& m = model();
        // The old loader goes before the new one is made, so the region never has two, and the new
        // one works on the same model that the checks read.
        delete loader;
        loader = new DropLoader(m, region);
        // No case that takes effect ends on the history tab, so still being there means that
        // nothing was loaded.
        m.setTab(Tab::history);
        m.setMessage(earlier);
        // A copy, so that it keeps the old text when the model's markdown changes.
        const std::string markdown = m.markdown();
        QMimeData data;
        c.carry(data);
        EXPECT_EQ(dropOnto(data), c.taken);
        // Nothing yet: the drag is still ending.
        EXPECT_EQ(m.tab(), Tab::history);
        EXPECT_EQ(m.message(), earlier);
        EXPECT_EQ(m.markdown(), markdown);
        // One turn is enough for everything but local files. For those the wait below ends when
        // the message or the markdown changes: the photo leaves the markdown alone, so it counts
        // on the earlier message going. A new file case that changes neither would time out.
        QCoreApplication::processEvents();
        // A file is read off the main thread: it takes effect once the read is done.
        if (data.hasUrls() && data.urls().front().isLocalFile())
            ASSERT_TRUE(test::waitUntil([&] { return m.message() != earlier || m.markdown() != markdown; }));
        c.check(m);
    }
}

TEST_F(DropLoaderTest, TheOutlineCoversTheRegionAndLetsEverythingThrough) {
    QMimeData data;
    data.setText("milk");
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&region, &enter);
    ASSERT_TRUE(loader->outline().isVisible());
    // The outline's geometry is in its parent's coordinates and region.rect() starts at (0, 0), so
    // equality means that it covers the region from corner to corner.
    EXPECT_EQ(loader->outline().geometry(), region.rect());
    EXPECT_TRUE(loader->outline().testAttribute(Qt::WA_TransparentForMouseEvents));
    // childAt skips widgets that are transparent for mouse events, so null means that the region
    // itself is under the point.
    EXPECT_EQ(region.childAt(150, 100), nullptr) << "clicks pass through the outline";
    // It follows the region's size while it shows.
    region.resize(320, 240);
    // Checked without turning the event loop: the outline has to be 320 by 240 as soon as resize
    // returns.
    EXPECT_EQ(loader->outline().geometry(), region.rect());
    QDragLeaveEvent leave;
    QApplication::sendEvent(&region, &leave);
    EXPECT_FALSE(loader->outline().isVisible());

    // The model going before the next turn leaves the drop undone, and nothing breaks.
    QDropEvent drop(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&region, &drop);
    // Both the loader and the model go while the drop's work is still waiting for its turn, so
    // that work must not reach either of them.
    delete loader;
    loader = nullptr;
    model_.reset();
    // The turn on which the drop would have taken effect. No expectation follows: the test passes
    // if this call returns without a crash.
    QCoreApplication::processEvents();
}

} // namespace
} // namespace quillop
