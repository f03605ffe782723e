// The Text page's editor over the model: every key is written at once, the model's echo leaves the editor alone
// (cursor, selection, undo), and a text set from elsewhere replaces what it shows; and where a paste that comes
// later lands.
#include "PrintHub/support/RealTime.h"
#include "Quillop/MainWindow/Compose/MarkdownEditor.h"
#include "Quillop/Model/AppModel.h"
#include "Quillop/Model/AppSettings.h"
#include "Quillop/Model/FakePrinters.h"
#include "Runtime/VirtualClock.h"
#include "support/WrittenFile.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quillop {
namespace {

class MarkdownEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(AppSettings::filePath());
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quillop").removeRecursively();
        model = std::make_unique<AppModel>(clock, [](AppSettings&, bool, int) {
            auto made = std::make_unique<test::FakePrinters>();
            made->add("Desk");
            return made;
        });
        editor = std::make_unique<MarkdownEditor>(*model);
        editor->resize(400, 300);
        editor->show();
        editor->setFocus();
    }

    VirtualClock clock;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<MarkdownEditor> editor;
};

TEST_F(MarkdownEditorTest, EachKeyIsWrittenAndItsEchoChangesNothing) {
    EXPECT_EQ(editor->toPlainText().toStdString(), AppModel::defaultMarkdown);
    editor->clear();
    EXPECT_EQ(model->markdown(), "");

    int rowChanges = 0;
    QObject::connect(model.get(), &AppModel::textRowsChanged, [&] { ++rowChanges; });
    const QString typed = "# Shopping\n- [ ] milk\n- [x] eggs";
    QString sofar;
    for (const QChar c : typed) {
        const int before = rowChanges;
        if (c == '\n')
            QTest::keyClick(editor.get(), Qt::Key_Return);
        else
            QTest::keyClicks(editor.get(), QString(c));
        sofar += c;
        ASSERT_EQ(QString::fromStdString(model->markdown()), sofar);
        EXPECT_LE(rowChanges - before, 1) << "after " << sofar.toStdString();
        // The cursor stays where the typing left it.
        EXPECT_EQ(editor->textCursor().position(), sofar.size());
    }
    // Nothing set the text back behind the user's back: the whole typing can be undone.
    EXPECT_TRUE(editor->document()->isUndoAvailable());

    // In the middle of the text too.
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(2);
    editor->setTextCursor(cursor);
    QTest::keyClicks(editor.get(), "My ");
    EXPECT_EQ(model->markdown(), "# My Shopping\n- [ ] milk\n- [x] eggs");
    EXPECT_EQ(editor->textCursor().position(), 5);
}

TEST_F(MarkdownEditorTest, ATextFromElsewhereReplacesTheEditorsAndTypedCharactersComeThroughAsTheyAre) {
    model->setMarkdown("dropped\ntext");
    EXPECT_EQ(editor->toPlainText().toStdString(), "dropped\ntext");

    // A no-break space stays one: the model gets exactly what is in the editor.
    editor->clear();
    QTest::keyClicks(editor.get(), QString("a") + QChar(QChar::Nbsp) + "b");
    EXPECT_EQ(model->markdown(), "a\u00a0b");
    model->setMarkdown("x\u00a0y");
    EXPECT_EQ(editor->text().toStdString(), "x\u00a0y");

    // Every width of character, a line break within a paragraph, and a half of a pair that stands alone (as
    // QString::toUtf8 writes it: "?").
    const struct {
        QString typed;
        std::string markdown;
    } texts[] = {
        {QString::fromUtf8("caf\u00e9 \u20ac5 \U0001F600!"), "caf\u00e9 \u20ac5 \U0001F600!"},
        {QString("one") + QChar(QChar::LineSeparator) + "two", "one\u2028two"},
        {QString("a") + QChar(0xD83D) + "b" + QChar(0xDE00), "a?b?"},
        {QString("\U0001F600").left(1), "?"},
    };
    for (const auto& text : texts) {
        editor->clear();
        QTest::keyClick(editor.get(), Qt::Key_Return);
        editor->textCursor().insertText(text.typed);
        EXPECT_EQ(model->markdown(), "\n" + text.markdown) << text.markdown;
        EXPECT_EQ(model->markdown(), editor->text().toStdString()) << text.markdown;
    }
    EXPECT_EQ(editor->font().styleHint() == QFont::Monospace || QFontInfo(editor->font()).fixedPitch(), true);
}

TEST_F(MarkdownEditorTest, AnOpenedTextIsOneEditThatCtrlZTakesBackEvenInAPageMadeAnew) {
    QTemporaryDir folder;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        return test::writtenFile(folder, name, bytes);
    };
    QTest::keyClick(editor.get(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor.get(), Qt::Key_Return);
    QTest::keyClicks(editor.get(), "- [ ] Tea");
    const std::string typed = std::string(AppModel::defaultMarkdown) + "\n- [ ] Tea";
    ASSERT_EQ(model->markdown(), typed);

    // Opened while the page shows: the editor shows the file, and Ctrl+Z the text it replaced, in the model too.
    ASSERT_TRUE(test::runReal(model->openDocument(write("notes.txt", "# Notes"))));
    EXPECT_EQ(editor->text(), "# Notes");
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->text().toStdString(), typed);
    EXPECT_EQ(model->markdown(), typed);
    model->settleTyping();
    EXPECT_EQ(AppSettings().text("markdown"), typed) << "the text brought back is the one kept";

    // Opened while no Text page exists (from the Image page, say): the next page's editor takes it back too.
    editor.reset();
    ASSERT_TRUE(test::runReal(model->openDocument(write("letter.md", "# Letter"))));
    EXPECT_EQ(model->markdown(), "# Letter");
    editor = std::make_unique<MarkdownEditor>(*model);
    editor->show();
    editor->setFocus();
    EXPECT_EQ(editor->text(), "# Letter");
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model->markdown(), typed);
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(model->markdown(), "# Letter") << "and redo brings the file's text again";
}

TEST_F(MarkdownEditorTest, EveryEditLeavesTheModelsTextTheEditorsByteForByte) {
    // Characters of every width before and after each edit, on lines of their own, so that an edit that put its
    // bytes a byte off, or a line's start one line off, leaves a text that is not the editor's.
    model->setMarkdown("# Caf\u00e9 \u20ac\n\U0001F600 two \u00e9\u00e9\nthree \u2603\n\nfive");
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [this, k, modifiers] { QTest::keyClick(editor.get(), k, modifiers); };
    };
    const auto at = [&](int position, int anchor = -1) {
        return [this, position, anchor] {
            QTextCursor cursor = editor->textCursor();
            cursor.setPosition(anchor < 0 ? position : anchor);
            if (anchor >= 0) cursor.setPosition(position, QTextCursor::KeepAnchor);
            editor->setTextCursor(cursor);
        };
    };
    // A key for each character, or where no key makes it, the character put in as an input method does, a UTF-16
    // unit at a time (so that a pair is a lone half first); `insert` puts the whole text in as one edit.
    const auto type = [&](const QString& text) {
        return [this, text] {
            for (const QChar c : text) {
                if (c.unicode() < 0x80) {
                    QTest::keyClick(editor.get(), char(c.unicode()));
                    continue;
                }
                QTextCursor cursor = editor->textCursor();
                cursor.insertText(QString(c));
                editor->setTextCursor(cursor);
            }
        };
    };
    const auto insert = [&](const QString& text) { return [this, text] { editor->textCursor().insertText(text); }; };
    const auto paste = [&](const QString& text) {
        return [this, text] {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(editor.get(), Qt::Key_V, Qt::ControlModifier);
        };
    };
    const QString pair = QString::fromUtf8("\U0001F601");
    const struct {
        const char* edit;
        std::vector<std::function<void()>> steps;
    } edits[] = {
        {"a key at the end of the first line", {at(8), type("x")}},
        {"keys of two, three and four bytes mid-line", {at(14), type(QString::fromUtf8("\u00fc\u2764") + pair)}},
        {"the halves of a pair one at a time", {at(3), type(pair)}},
        {"a pair in one edit, and a two-byte character", {at(9), insert(pair + QString::fromUtf8("\u00e7"))}},
        {"a half of a pair on its own, then a key after it", {at(0), type(pair.mid(1)), type("b")}},
        {"a line broken in two", {at(20), key(Qt::Key_Return)}},
        {"two lines joined", {at(21), key(Qt::Key_Backspace)}},
        {"a line separator within a line", {at(5), key(Qt::Key_Return, Qt::ShiftModifier)}},
        {"a deletion across three lines", {at(6, 30), key(Qt::Key_Delete)}},
        {"a paste of lines mid-line", {at(4), paste(QString::fromUtf8("one\n\u00e9 two\n\nthree \U0001F600\nfour"))}},
        {"the empty line removed",
         {at(0), key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_Backspace)}},
        {"a key at the very start", {at(0), type("^")}},
        {"a key at the very end, and a line after it",
         {key(Qt::Key_End, Qt::ControlModifier), type("$"), key(Qt::Key_Return), type(QString::fromUtf8("\u00e9"))}},
        {"undone, three times",
         {key(Qt::Key_Z, Qt::ControlModifier), key(Qt::Key_Z, Qt::ControlModifier),
          key(Qt::Key_Z, Qt::ControlModifier)}},
        {"redone, twice",
         {key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier),
          key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier)}},
        {"the whole text replaced by a key", {key(Qt::Key_A, Qt::ControlModifier), type("Z")}},
        {"and that undone", {key(Qt::Key_Z, Qt::ControlModifier)}},
        {"the whole text replaced by a paste", {key(Qt::Key_A, Qt::ControlModifier), paste("new\ntext\n")}},
        {"everything undone", {[this] {
             while (editor->document()->isUndoAvailable()) editor->undo();
         }}},
        {"everything redone", {[this] {
             while (editor->document()->isRedoAvailable()) editor->redo();
         }}},
        {"typed into the emptied editor", {[this] { editor->clear(); }, type("a"), key(Qt::Key_Return), type("b")}},
        // A text the editor shows otherwise than the model keeps it ("\r\n" is one line break there).
        {"typed after a text with CR LF",
         {[this] { model->setMarkdown("a\r\nb\r\nc"); }, at(3), type("x"), at(1), type("y")}},
    };
    for (const auto& edit : edits) {
        for (const auto& step : edit.steps) step();
        ASSERT_EQ(model->markdown(), editor->text().toStdString()) << "after " << edit.edit;
    }
    EXPECT_EQ(model->markdown(), "ay\nbx\nc");
    model->settleTyping();
    EXPECT_EQ(AppSettings().text("markdown"), model->markdown());
}

// A paste whose text comes later lands where the cursor or selection was at the paste, whatever was typed or
// erased meanwhile, and the text reads as though the paste had come at once and the edits after it; the paste is
// one step of the undo history, apart from the typing before it.
TEST(PastePlace, APasteThatComesLaterLandsWhereItWasAskedForAndKeepsTheTypingOfTheMeantime) {
    const QString start = "one two three";
    // The document's text, its paragraph separators as line breaks.
    const auto textOf = [](const QTextDocument& text) {
        return text.toRawText().replace(QChar::ParagraphSeparator, u'\n').toStdString();
    };
    const auto type = [](int at, QString typed) {
        return [at, typed](QTextDocument& text) {
            QTextCursor cursor(&text);
            cursor.setPosition(at);
            cursor.insertText(typed);
        };
    };
    const auto erase = [](int from, int to) {
        return [from, to](QTextDocument& text) {
            QTextCursor cursor(&text);
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        };
    };
    struct Case {
        const char* what;
        // The cursor at the paste: its anchor and position.
        int anchor;
        int position;
        std::vector<std::function<void(QTextDocument&)>> meanwhile;
        QString pasted;
        std::string result;
    };
    const std::vector<Case> cases{
        {"at the cursor, lines and all", 4, 4, {}, "X\nY", "one X\nYtwo three"},
        {"in place of the selection, selected backwards", 7, 4, {}, "X", "one X three"},
        {"typed at the paste's place: after the pasted text", 4, 4, {type(4, "ab")}, "X", "one Xabtwo three"},
        {"typed over the selection: after the pasted text", 4, 7, {erase(4, 7), type(4, "ab")}, "X", "one Xab three"},
        {"typed just before the selection stays before it", 4, 7, {type(4, "ab")}, "X", "one abX three"},
        {"typed just after the selection stays after it", 4, 7, {type(7, "ab")}, "X", "one Xab three"},
        {"typed earlier in the text moves the place on", 4, 4, {type(0, ">> ")}, "X", ">> one Xtwo three"},
        {"the text around the place erased", 5, 5, {erase(2, 9)}, "X", "onXhree"},
        {"the selection partly erased: the rest of it replaced", 4, 11, {erase(6, 13)}, "X", "one X"},
        {"line breaks of every kind", 0, 0, {}, "a\r\nb\rc\n", "a\nb\nc\none two three"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument text(start);
        QTextCursor cursor(&text);
        cursor.setPosition(c.anchor);
        cursor.setPosition(c.position, QTextCursor::KeepAnchor);
        const PastePlace place(cursor);
        for (const auto& edit : c.meanwhile) edit(text);
        const std::string before = textOf(text);
        place.insert(c.pasted);
        EXPECT_EQ(textOf(text), c.result);
        text.undo();
        EXPECT_EQ(textOf(text), before) << "the paste is one step of the undo history";

        // With nothing edited meanwhile, the text is the one Qt's own paste gives.
        if (!c.meanwhile.empty()) continue;
        QPlainTextEdit edit(start);
        QTextCursor at = edit.textCursor();
        at.setPosition(c.anchor);
        at.setPosition(c.position, QTextCursor::KeepAnchor);
        edit.setTextCursor(at);
        QGuiApplication::clipboard()->setText(c.pasted);
        edit.paste();
        EXPECT_EQ(textOf(*edit.document()), c.result);
    }
}

} // namespace
} // namespace quillop
