#include "Quillop/MainWindow/Compose/EditorDocument.h"

#include "Quillop/Model/AppModel.h"

#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <cstddef>

namespace quillop {

namespace {

// The UTF-8 of a UTF-16 text, with the document's paragraph separators as line breaks (each told to
// `lineBreak` once written), one byte at a time to `put`. As QString::toUtf8 encodes (a lone surrogate is a "?"),
// without its buffer of three bytes a unit: for a long text, that buffer is fresh memory, and the main thread pays
// for its pages.
template <typename Put, typename Break> void encodeTyped(QStringView text, Put put, Break lineBreak) {
    const char16_t* unit = text.utf16();
    const char16_t* const end = unit + text.size();
    for (; unit != end; ++unit) {
        const char32_t c = *unit;
        if (c < 0x80) {
            put(char(c));
        } else if (c == QChar::ParagraphSeparator) {
            put('\n');
            lineBreak();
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

// Appends the text's UTF-8 to `bytes`, and to `lineStarts` where in `bytes` each line after a break starts.
void appendTyped(std::string& bytes, QStringView text, std::vector<std::size_t>& lineStarts) {
    std::size_t size = 0;
    encodeTyped(
        text, [&size](char) { ++size; }, [] {});
    const std::size_t from = bytes.size();
    bytes.resize(from + size);
    char* const begin = bytes.data();
    char* out = begin + from;
    encodeTyped(
        text, [&out](char c) { *out++ = c; }, [&] { lineStarts.push_back(std::size_t(out - begin)); });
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
    std::vector<std::size_t> blockStarts;
    std::string shown = markdown(blockStarts);
    follow(std::move(shown), std::move(blockStarts));
    connect(this, &QTextDocument::contentsChange, this, [this](int position, int removed, int added) {
        if (!showing_) edited(position, removed, added);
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

std::string EditorDocument::markdown(std::vector<std::size_t>& blockStarts, std::string bytes) const {
    bytes.clear();
    blockStarts.assign(1, 0);
    appendTyped(bytes, toRawText(), blockStarts);
    return bytes;
}

void EditorDocument::edited(int position, int removed, int added) {
    const int characters = characterCount();
    const int blocks = blockCount();
    const int blocksBefore = int(blockStarts_.size());
    // The blocks the edit touched: from the one it starts in to the one it ends in, after which come as many
    // blocks, the same, as came after the one the text it replaced ended in. (Qt tells the final paragraph
    // separator as replaced too when the whole text is.)
    const QTextBlock first = findBlock(position);
    const QTextBlock last = findBlock(std::min(position + added, characters - 1));
    const int firstNumber = first.blockNumber();
    const int lastBefore = last.blockNumber() - (blocks - blocksBefore);
    // An edit not told as it was (a cleared document tells its final separator as removed, not the new one as
    // there) sends the whole text, as does one after the model kept a text the document shows otherwise.
    if (!following_ || characters - characters_ != added - removed || !first.isValid() || !last.isValid() ||
        lastBefore < firstNumber || lastBefore >= blocksBefore) {
        typeAll();
        return;
    }
    const std::size_t from = blockStarts_[std::size_t(firstNumber)];
    const std::size_t to =
        lastBefore + 1 < blocksBefore ? blockStarts_[std::size_t(lastBefore) + 1] : model_.markdown().size();
    // The blocks' text, and the line break after the last one unless it ends the document.
    QTextCursor range(this);
    range.setPosition(first.position());
    range.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    std::string bytes;
    std::vector<std::size_t> starts{0};
    appendTyped(bytes, range.selectedText(), starts);
    if (last.next().isValid()) bytes.push_back('\n');
    // Where the blocks start now, and where those after them do.
    for (std::size_t& start : starts) start += from;
    const std::size_t replaced = std::size_t(lastBefore - firstNumber) + 1;
    const auto at = blockStarts_.begin() + firstNumber;
    if (starts.size() == replaced) {
        std::copy(starts.begin(), starts.end(), at);
    } else {
        blockStarts_.insert(blockStarts_.erase(at, at + std::ptrdiff_t(replaced)), starts.begin(), starts.end());
    }
    // Modulo 2^64: a text that shrank moves them back.
    const std::size_t shift = bytes.size() - (to - from);
    for (auto after = blockStarts_.begin() + firstNumber + std::ptrdiff_t(starts.size()); after != blockStarts_.end();
         ++after)
        *after += shift;
    characters_ = characters;
    typing_ = true;
    model_.typeMarkdown(from, to - from, bytes);
    typing_ = false;
}

void EditorDocument::typeAll() {
    std::vector<std::size_t> blockStarts;
    std::string typed = markdown(blockStarts, model_.spareText());
    blockStarts_ = std::move(blockStarts);
    characters_ = characterCount();
    following_ = true;
    typing_ = true;
    model_.typeMarkdown(std::move(typed));
    typing_ = false;
}

void EditorDocument::showModel() {
    std::vector<std::size_t> blockStarts;
    std::string shown = markdown(blockStarts);
    // The same text, though perhaps in other bytes (as the document shows a text that is not UTF-8), stays.
    if (shown != model_.markdown()) {
        const QString markdown = QString::fromStdString(model_.markdown());
        if (markdown != text()) {
            // One edit, so that Ctrl+Z brings back the text it replaced.
            showing_ = true;
            QTextCursor cursor(this);
            cursor.beginEditBlock();
            cursor.select(QTextCursor::Document);
            cursor.insertText(markdown);
            cursor.endEditBlock();
            showing_ = false;
            blockStarts.clear();
            shown = this->markdown(blockStarts);
        }
    }
    follow(std::move(shown), std::move(blockStarts));
}

void EditorDocument::follow(std::string shown, std::vector<std::size_t> blockStarts) {
    following_ = shown == model_.markdown();
    blockStarts_ = std::move(blockStarts);
    characters_ = characterCount();
    model_.prepareTyping();
}

} // namespace quillop
