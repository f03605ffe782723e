#pragma once

#include <QClipboard>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <optional>

namespace quillop {

class AppModel;

// Where a paste whose text comes a moment after the command lands: in place of the selection, or at the cursor, as
// they were at the command, carried along by the edits made meanwhile. What was typed meanwhile stays, and the
// text reads as though the paste had come at once and the typing after it: typed where the paste goes, or over the
// selection it replaces, it follows the pasted text.
class PastePlace {
public:
    explicit PastePlace(const QTextCursor& cursor);

    // Puts `text` there as Qt's paste of plain text does: in place of what is left of the selection, as one step of
    // the undo history.
    void insert(const QString& text) const;

private:
    // The start moves on past text typed at it, the end stays before text typed at it: typing on either side of
    // the selection stays out of it. Once they have crossed, text typed meanwhile took the selection's place, and
    // the paste goes before that text.
    QTextCursor from_;
    QTextCursor to_;
};

// The Text page's editor: plain, monospaced text bound to the model's markdown through the model's one editing
// document (EditorDocument), which outlives the page: every edit goes to the model at once, the model's echo
// changes nothing (cursor, selection and undo history stay), and a text set from elsewhere (a drop, a paste, an
// opened file) replaces what the editor shows as one edit that Ctrl+Z takes back.
//
// A paste of another program's clipboard or primary selection on X11 (the paste keys, the context menu's Paste,
// the middle button) reads its text on a thread of its own (ClipboardRead) and puts it at the cursor as of the
// paste (PastePlace) once it comes, even if the page was left meanwhile; an owner that does not answer within
// ClipboardOffer::answerLimit, or that sends more or for longer than a paste takes, leaves the text as it is and
// the status line saying why. Qt's clipboard would ask
// the owner on the main thread, up to five seconds a question, the context menu too to enable its Paste. The
// application's own clipboard, and any clipboard off X11, is Qt's to paste.
class MarkdownEditor final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MarkdownEditor(AppModel& model, QWidget* parent = nullptr);

    // The text as the model takes it: exactly what was typed, line breaks as "\n".
    QString text() const;

protected:
    // Every paste and the context menu's Paste come here with Qt's clipboard's data; drops with their own.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Which of Qt's clipboards `source` is the data of, if it is one's.
    static std::optional<QClipboard::Mode> clipboardOf(const QMimeData* source);
    void pasteLater(QClipboard::Mode mode);

    AppModel& model_;
};

} // namespace quillop
