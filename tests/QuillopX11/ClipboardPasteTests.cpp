// "Paste" from another program that holds the clipboard and never answers (xclip, stopped): the window goes on
// answering, the status line says that the owner didn't answer once the paste's bound has passed, a model that
// goes meanwhile does not wait for the owner, and the next paste from an owner that answers brings its picture,
// its text or its file. The Text page's editor alike, through its paste keys, its context menu and the middle
// button: its text lands at the cursor as of the paste, one step for Ctrl+Z.
#include "ComposeTesting.h"
#include "PrintRendering/MarkdownLayout.h"
#include "Quillop/MainWindow/Compose/ClipboardOffer.h"
#include "Quillop/MainWindow/Compose/ImagePage.h"
#include "Quillop/MainWindow/Compose/MarkdownEditor.h"
#include "Quillop/MainWindow/Compose/PicturePlaceholder.h"
#include "Quillop/MainWindow/Compose/TextPage.h"
#include "Quillop/MainWindow/MainView.h"
#include "Quillop/MainWindow/MessageText.h"
#include "Quillop/MainWindow/PaperColumn.h"
#include "support/ClipboardOwner.h"
#include "support/OversizedPictures.h"
#include "support/WrittenFile.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPainter>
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
    QAbstractButton& placeholderPaste() { return pageAs<ImagePage>().placeholder()->paste(); }

    // The Text page's editor, its window active and the editor focused, so that real keys reach it.
    MarkdownEditor& focusedEditor() {
        MarkdownEditor& editor = pageAs<TextPage>().editor();
        window().activateWindow();
        editor.setFocus();
        EXPECT_TRUE(test::waitUntil([&] { return editor.hasFocus() && QApplication::activeWindow() == &window(); }));
        return editor;
    }
    // Where on the screen the editor shows the text's `position`.
    static QPoint onScreen(const MarkdownEditor& editor, int position) {
        QTextCursor cursor(editor.document());
        cursor.setPosition(position);
        return editor.viewport()->mapToGlobal(editor.cursorRect(cursor).center());
    }
    static void key(const QString& keys) {
        x().xdotool({"key", keys});
        flush();
    }
    static void type(const QString& text) {
        x().xdotool({"type", text});
        flush();
    }
    // The Text page's preview laid out for the text as it is now, a frame at a time on the test's clock, before
    // a grab.
    bool previewFollows() {
        AppModel& m = fakes.model();
        const auto rows = MarkdownLayout{}.render(MarkdownDocument(m.markdown())).rows(128);
        return test::waitUntil([&] {
            fakes.clock.advance(FrameClock::displayInterval());
            return m.textRows() == rows;
        });
    }
    // The window with a popup over it, as the screen shows them. (Xvfb keeps what lies under a popup apart, so a
    // grab of the whole screen shows no popup there: each window is grabbed on its own.)
    QImage grabWith(const QWidget& popup) const {
        QImage both = grab();
        QPainter painter(&both);
        painter.drawImage(popup.geometry().topLeft() - window().geometry().topLeft(), x().grabWindow(popup.winId()));
        return both;
    }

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

// Ctrl+V in the editor, its context menu and a click on History, while the clipboard's owner never answers: the
// window answers throughout, typing goes on, the menu offers Paste without asking the owner, and the status line
// says that the owner didn't answer once the bound has passed. Then an owner that answers: its text takes the
// selection's place, and one Ctrl+Z takes it back.
TEST_F(ClipboardPasteX, TheTextEditorsPasteHoldsNothingUpAndLandsAtTheCursor) {
    openWindow(Tab::text);
    AppModel& m = fakes.model();
    m.setMarkdown("# Tea\n- [ ] leaves");
    const QString milk = test::writtenFile(folder, "milk.txt", "milk\ncr\xc3\xa8me").toLocalFile();
    {
        MarkdownEditor& editor = focusedEditor();
        QTextCursor end = editor.textCursor();
        end.setPosition(5);
        editor.setTextCursor(end);
        test::ClipboardOwner hung(x(), milk, "UTF8_STRING");
        ASSERT_TRUE(hung.holds()) << "xclip never held the clipboard";
        ASSERT_TRUE(hung.stop());

        const auto pasted = Steady::now();
        key("ctrl+v");
        type("s");
        ASSERT_TRUE(test::waitUntil([&] { return m.markdown() == "# Teas\n- [ ] leaves"; }, 6s));
        ASSERT_TRUE(previewFollows());

        // The context menu, with Paste to choose.
        const QPoint in = onScreen(editor, 2);
        x().xdotool({"mousemove", QString::number(in.x()), QString::number(in.y()), "click", "3"});
        QPointer<QMenu> menu;
        ASSERT_TRUE(test::waitUntil(
            [&] {
                flush();
                menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                return menu && menu->isVisible() && x().isViewable(menu->winId());
            },
            6s));
        const auto* paste = menu->findChild<QAction*>("edit-paste");
        ASSERT_TRUE(paste);
        EXPECT_TRUE(paste->isEnabled());
        ASSERT_TRUE(waitPainted(*menu));
        test::saveGrab("menu-while-pasting", grabWith(*menu));
        key("Escape");
        ASSERT_TRUE(test::waitUntil([&] { return !menu || !menu->isVisible(); }, 6s));

        show("History");
        ASSERT_TRUE(test::waitUntil([&] { return m.tab() == Tab::history; }, 6s));
        EXPECT_LT(Steady::now() - pasted, 6s) << "the window waited for the owner";

        // The bound passed: the status line says why nothing came, and the text is as typed.
        ASSERT_TRUE(test::waitUntil([&] { return m.message().has_value(); }, 60s));
        EXPECT_GE(Steady::now() - pasted, ClipboardOffer::answerLimit);
        EXPECT_EQ(m.message(), ownerDidNotAnswer);
        EXPECT_EQ(m.markdown(), "# Teas\n- [ ] leaves");
    }
    show("Text");
    ASSERT_TRUE(test::waitUntil([&] { return m.tab() == Tab::text; }));
    MessageText& said = pageAs<TextPage>().column().message();
    EXPECT_TRUE(said.isVisible());
    EXPECT_EQ(said.text().toStdString(), ownerDidNotAnswer.text);
    ASSERT_TRUE(previewFollows());
    ASSERT_TRUE(waitPainted(window()));
    test::saveGrab("owner-did-not-answer", grab());

    // An owner that answers: its text in place of "leaves", the cursor after it.
    const test::ClipboardOwner owner(x(), milk, "UTF8_STRING");
    ASSERT_TRUE(owner.holds());
    MarkdownEditor& editor = focusedEditor();
    QTextCursor leaves = editor.textCursor();
    leaves.setPosition(13);
    leaves.setPosition(19, QTextCursor::KeepAnchor);
    editor.setTextCursor(leaves);
    key("ctrl+v");
    const std::string withMilk = "# Teas\n- [ ] milk\ncr\xc3\xa8me";
    ASSERT_TRUE(test::waitUntil([&] { return m.markdown() == withMilk; }, 60s));
    EXPECT_EQ(editor.textCursor().position(), 13 + 10);
    EXPECT_FALSE(editor.textCursor().hasSelection());
    EXPECT_EQ(m.message(), std::nullopt);
    ASSERT_TRUE(previewFollows());
    ASSERT_TRUE(waitPainted(window()));
    test::saveGrab("text-pasted", grab());

    // One Ctrl+Z takes the paste back, and only the paste.
    key("ctrl+z");
    ASSERT_TRUE(test::waitUntil([&] { return m.markdown() != withMilk; }));
    EXPECT_EQ(m.markdown(), "# Teas\n- [ ] leaves");
    EXPECT_EQ(editor.text().toStdString(), m.markdown());
}

// The middle button pastes the primary selection, at the place clicked, and waits on its owner no more than Ctrl+V
// does on the clipboard's: an owner that never answers leaves the text as it is and says so; one that answers
// late, once typing went on meanwhile, has its text put where the click was, before what was typed since. With no
// owner there is nothing to paste (Qt 6.4's own paste reads past the end of its empty list of types, and crashes).
TEST_F(ClipboardPasteX, TheMiddleButtonPastesThePrimarySelectionWhereItClickedWithoutWaitingOnItsOwner) {
    openWindow(Tab::text);
    AppModel& m = fakes.model();
    m.setMarkdown("# Tea\n- [ ] leaves");
    MarkdownEditor& editor = focusedEditor();
    const QString milk = test::writtenFile(folder, "milk.txt", "milk").toLocalFile();
    const auto middleClick = [&](int position) {
        const QPoint at = onScreen(editor, position);
        x().xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "2"});
        flush();
    };
    {
        test::ClipboardOwner hung(x(), milk, "UTF8_STRING", "primary");
        ASSERT_TRUE(hung.holds()) << "xclip never held the primary selection";
        ASSERT_TRUE(hung.stop());
        const auto pasted = Steady::now();
        middleClick(5);
        type("s");
        ASSERT_TRUE(test::waitUntil([&] { return m.markdown() == "# Teas\n- [ ] leaves"; }, 6s));
        EXPECT_LT(Steady::now() - pasted, 6s) << "the window waited for the owner";
        ASSERT_TRUE(test::waitUntil([&] { return m.message().has_value(); }, 60s));
        EXPECT_EQ(m.message(), ownerDidNotAnswer);
        EXPECT_EQ(m.markdown(), "# Teas\n- [ ] leaves");
    }
    {
        test::ClipboardOwner late(x(), milk, "UTF8_STRING", "primary");
        ASSERT_TRUE(late.holds());
        ASSERT_TRUE(late.stop());
        middleClick(13);
        type("!");
        ASSERT_TRUE(test::waitUntil([&] { return m.markdown() == "# Teas\n- [ ] !leaves"; }, 6s));
        ASSERT_TRUE(late.resume());
        ASSERT_TRUE(test::waitUntil([&] { return m.markdown() != "# Teas\n- [ ] !leaves"; }, 60s));
        EXPECT_EQ(m.markdown(), "# Teas\n- [ ] milk!leaves");
        EXPECT_EQ(m.message(), std::nullopt);
        EXPECT_EQ(editor.textCursor().position(), 18) << "the cursor stays after what was typed";
        ASSERT_TRUE(previewFollows());
        ASSERT_TRUE(waitPainted(window()));
        test::saveGrab("pasted-before-the-typing", grab());
    }

    // No program holds either: the middle button and Ctrl+V paste nothing, and typing goes on after them.
    middleClick(0);
    key("ctrl+v");
    type("x");
    ASSERT_TRUE(test::waitUntil([&] { return m.markdown() == "x# Teas\n- [ ] milk!leaves"; }, 6s));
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
