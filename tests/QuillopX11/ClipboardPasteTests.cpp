// "Paste" from another program that holds the clipboard and never answers (xclip, stopped): the window goes on
// answering, the status line says that the owner didn't answer once the paste's bound has passed, a model that
// goes meanwhile does not wait for the owner, and the next paste from an owner that answers brings its picture,
// its text or its file.
#include "ClipboardOwner.h"
#include "ComposeTesting.h"
#include "Quillop/MainWindow/Compose/ClipboardOffer.h"
#include "Quillop/MainWindow/Compose/ImagePage.h"
#include "Quillop/MainWindow/Compose/PicturePlaceholder.h"
#include "Quillop/MainWindow/MainView.h"
#include "Quillop/MainWindow/MessageText.h"
#include "Quillop/MainWindow/Sidebar.h"
#include "support/OversizedPictures.h"
#include "support/WrittenFile.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolButton>

namespace quillop {
namespace {

using namespace std::chrono_literals;
using Tab = AppModel::Tab;
using Steady = std::chrono::steady_clock;

const AppModel::Message ownerDidNotAnswer{"The clipboard's owner didn't answer.", true};

class ClipboardPasteX : public test::ComposeX {
protected:
    // A real click, through the X server.
    static void click(QPoint global) {
        x().xdotool({"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"});
        flush();
    }
    static void click(const QWidget& widget) { click(widget.mapToGlobal(widget.rect().center())); }
    void show(const QString& page) {
        QListWidget& list = controller->view()->sidebar().list();
        QListWidgetItem* item = list.findItems(page, Qt::MatchExactly).front();
        click(list.viewport()->mapToGlobal(list.visualItemRect(item).center()));
    }
    QAbstractButton& placeholderPaste() { return pageAs<ImagePage>().placeholder()->paste(); }

    QTemporaryDir folder;
    const QString picture = test::writtenFile(folder, "grey.png", test::storedGreyPng(40, 30)).toLocalFile();
};

TEST_F(ClipboardPasteX, AnOwnerThatNeverAnswersHoldsNothingUpAndTheNextPasteWorks) {
    openWindow(Tab::image);
    AppModel& m = fakes.model();
    ASSERT_TRUE(pageAs<ImagePage>().placeholder());
    {
        test::ClipboardOwner hung(x(), picture);
        ASSERT_TRUE(hung.holds()) << "xclip never held the clipboard";
        ASSERT_TRUE(hung.stop());

        // "Paste", then History: the History page comes while the paste waits.
        const auto pasted = Steady::now();
        click(placeholderPaste());
        show("History");
        ASSERT_TRUE(test::waitUntil([&] { return m.tab() == Tab::history; }, 6s));
        EXPECT_LT(Steady::now() - pasted, 6s) << "the window waited for the paste";
        EXPECT_EQ(m.message(), std::nullopt) << "the paste's bound has not passed yet";
        ASSERT_TRUE(waitPainted(window()));
        test::saveGrab("history-while-pasting", grab());

        // The bound passed, the status line says why nothing came; the page stays.
        ASSERT_TRUE(test::waitUntil([&] { return m.message().has_value(); }, 60s));
        EXPECT_GE(Steady::now() - pasted, ClipboardOffer::answerLimit);
        EXPECT_EQ(m.message(), ownerDidNotAnswer);
        EXPECT_EQ(m.tab(), Tab::history);
        show("Image");
        ASSERT_TRUE(test::waitUntil([&] { return m.tab() == Tab::image; }));
        MessageText& said = pageAs<ImagePage>().placeholder()->message();
        EXPECT_TRUE(said.isVisible());
        EXPECT_EQ(said.text().toStdString(), ownerDidNotAnswer.text);
        ASSERT_TRUE(waitPainted(window()));
        test::saveGrab("owner-did-not-answer", grab());

        // A second "Paste" replaces the first, and the owner's silence is said once more.
        m.setMessage(std::nullopt);
        click(placeholderPaste());
        click(placeholderPaste());
        ASSERT_TRUE(test::waitUntil([&] { return m.message().has_value(); }, 60s));
        EXPECT_EQ(m.message(), ownerDidNotAnswer);
        EXPECT_FALSE(m.imageComposition().picture());
    }

    // Owners that answer: a picture, a text, a file list.
    {
        const test::ClipboardOwner owner(x(), picture);
        ASSERT_TRUE(owner.holds());
        click(placeholderPaste());
        ASSERT_TRUE(test::waitUntil([&] { return m.imageComposition().picture().has_value(); }, 60s));
        EXPECT_EQ(m.imageComposition().picture()->name, "Pasted image");
        EXPECT_EQ(m.imageComposition().picture()->image.size(), QSize(40, 30));
        EXPECT_EQ(m.message(), std::nullopt);
        ASSERT_TRUE(pageAs<ImagePage>().form());
        ASSERT_TRUE(waitPainted(window()));
        test::saveGrab("picture-pasted", grab());
    }
    {
        const QString tea = test::writtenFile(folder, "tea.txt", "# Tea\n- [ ] leaves").toLocalFile();
        const test::ClipboardOwner owner(x(), tea, "UTF8_STRING");
        ASSERT_TRUE(owner.holds());
        click(pageAs<ImagePage>().paste());
        ASSERT_TRUE(test::waitUntil([&] { return m.tab() == Tab::text; }, 60s));
        EXPECT_EQ(m.markdown(), "# Tea\n- [ ] leaves");
        ASSERT_TRUE(waitPainted(window()));
        test::saveGrab("text-pasted", grab());
    }
    {
        const QUrl lighthouse = test::writtenFile(folder, "Lighthouse.png", test::storedGreyPng(30, 60));
        const QString list = test::writtenFile(folder, "files", lighthouse.toEncoded() + "\r\n").toLocalFile();
        const test::ClipboardOwner owner(x(), list, "text/uri-list");
        ASSERT_TRUE(owner.holds());
        show("Image");
        ASSERT_TRUE(test::waitUntil([&] { return m.tab() == Tab::image; }));
        click(pageAs<ImagePage>().paste());
        ASSERT_TRUE(test::waitUntil(
            [&] { return m.imageComposition().picture() && m.imageComposition().picture()->name != "Pasted image"; },
            60s));
        EXPECT_EQ(m.imageComposition().picture()->name, "Lighthouse.png");
        EXPECT_EQ(m.imageComposition().picture()->image.size(), QSize(30, 60));
        ASSERT_TRUE(waitPainted(window()));
        test::saveGrab("file-pasted", grab());
    }
}

// The application quits while a paste waits on an owner that never answers: the model goes (as at the end of
// main) without waiting for the owner's bound, its reading thread stopped and joined.
TEST_F(ClipboardPasteX, AModelGoingWhileItsPasteWaitsDoesNotWaitForTheOwner) {
    openWindow(Tab::image);
    test::ClipboardOwner hung(x(), picture);
    ASSERT_TRUE(hung.holds()) << "xclip never held the clipboard";
    ASSERT_TRUE(hung.stop());
    // Clicked in the test's own turn, so that the paste has started when the click returns.
    QTest::mouseClick(&placeholderPaste(), Qt::LeftButton);

    const auto quitting = Steady::now();
    controller.reset();
    fakes.clean();
    // Far below the owner's bound, which a reading that was not stopped would wait out.
    EXPECT_LT(Steady::now() - quitting, ClipboardOffer::answerLimit / 2);
}

} // namespace
} // namespace quillop
