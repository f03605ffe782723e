#include "Quillop/MainWindow/Compose/EditorDocument.h"

#include "Quillop/Model/AppModel.h"

#include <QPlainTextDocumentLayout>
#include <QTextCursor>

namespace quillop {

namespace {

// A count of UTF-8 bytes of a UTF-16 text, with the document's paragraph separators as line breaks, or those bytes
// written from `out` on. As QString::toUtf8 encodes (a lone surrogate is a "?"), without its buffer of three bytes
// a unit: for a long text, that buffer is fresh memory at every key, and the main thread pays for its pages.
template <typename Put> void encodeTyped(QStringView text, Put put) {
    const char16_t* unit = text.utf16();
    const char16_t* const end = unit + text.size();
    for (; unit != end; ++unit) {
        const char32_t c = *unit;
        if (c < 0x80) {
            put(char(c));
        } else if (c == QChar::ParagraphSeparator) {
            put('\n');
        } else if (c < 0x800) {
            put(char(0xC0 | (c >> 6)));
            put(char(0x80 | (c & 0x3F)));
        } else if (QChar::isHighSurrogate(c) && unit + 1 != end && QChar::isLowSurrogate(unit[1])) {
            const char32_t scalar = QChar::surrogateToUcs4(char16_t(c), *++unit);
            put(char(0xF0 | (scalar >> 18)));
            put(char(0x80 | ((scalar >> 12) & 0x3F)));
            put(char(0x80 | ((scalar >> 6) & 0x3F)));
            put(char(0x80 | (scalar & 0x3F)));
        } else if (QChar::isSurrogate(c)) {
            put('?');
        } else {
            put(char(0xE0 | (c >> 12)));
            put(char(0x80 | ((c >> 6) & 0x3F)));
            put(char(0x80 | (c & 0x3F)));
        }
    }
}

} // namespace

EditorDocument& EditorDocument::of(AppModel& model) {
    if (auto* made = model.findChild<EditorDocument*>(QString(), Qt::FindDirectChildrenOnly)) return *made;
    return *new EditorDocument(model);
}

EditorDocument::EditorDocument(AppModel& model) : QTextDocument(&model), model_(model) {
    // The plain-text editor lays out only documents of its own kind of layout.
    setDocumentLayout(new QPlainTextDocumentLayout(this));
    // The text it starts with is no edit to take back.
    showing_ = true;
    setPlainText(QString::fromStdString(model_.markdown()));
    showing_ = false;
    connect(this, &QTextDocument::contentsChanged, this, [this] {
        if (showing_) return;
        typing_ = true;
        model_.typeMarkdown(markdown());
        typing_ = false;
    });
    connect(&model_, &AppModel::markdownChanged, this, [this] {
        if (!typing_) showModel();
    });
}

QString EditorDocument::text() const {
    // The raw text keeps what plain text would change (no-break spaces become blanks there); only its paragraph
    // separators are line breaks.
    QString raw = toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    return raw;
}

std::string EditorDocument::markdown() const {
    const QString raw = toRawText();
    std::size_t size = 0;
    encodeTyped(raw, [&size](char) { ++size; });
    std::string bytes = model_.spareText();
    bytes.resize(size);
    char* out = bytes.data();
    encodeTyped(raw, [&out](char c) { *out++ = c; });
    return bytes;
}

void EditorDocument::showModel() {
    const QString markdown = QString::fromStdString(model_.markdown());
    if (markdown == text()) return;
    // One edit, so that Ctrl+Z brings back the text it replaced.
    showing_ = true;
    QTextCursor cursor(this);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(markdown);
    cursor.endEditBlock();
    showing_ = false;
}

} // namespace quillop
