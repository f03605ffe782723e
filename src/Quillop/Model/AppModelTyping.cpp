// Typing in the Text page: each key stores the text at once, while the work that grows with the text (laying out
// the rows, writing the settings) is gathered, so that a key costs the main thread little however long the text.
#include "Quillop/Model/AppModel.h"

#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <string_view>
#include <utility>

namespace quillop {

namespace {

// The room a text typed into is given: typing, and pasting as much as an eighth of the text, grow it in place.
std::size_t typingRoom(std::size_t size) {
    return size + size / 8 + 4096;
}

// The text, to be changed, when nothing holds it but the model: the layout or the write that had it is done with
// it, and no other can get it (they are given theirs on the main thread).
std::string* ownedOnly(const std::shared_ptr<const std::string>& text) {
    if (text.use_count() != 1) return nullptr;
    std::atomic_thread_fence(std::memory_order_acquire);
    return std::const_pointer_cast<std::string>(text).get();
}

} // namespace

void AppModel::typeMarkdown(std::string markdown) {
    // Told only when it changed, as every property is.
    const bool changed = markdown != *markdown_;
    std::shared_ptr<const std::string> replaced =
        std::exchange(markdown_, std::make_shared<std::string>(std::move(markdown)));
    if (changed) emit markdownChanged();
    typed(std::move(replaced));
}

void AppModel::typeMarkdown(std::size_t at, std::size_t count, std::string_view with) {
    const std::string& text = *markdown_;
    Q_ASSERT(at <= text.size() && count <= text.size() - at);
    if (count == with.size() && text.compare(at, count, with) == 0) return;
    const std::size_t size = text.size() - count + with.size();
    if (std::string* own = ownedOnly(markdown_)) {
        if (own->capacity() < size) own->reserve(typingRoom(size));
        own->replace(at, count, with);
        emit markdownChanged();
        typed(nullptr);
        return;
    }
    // A layout or a write holds the text: the key's is made in a spare one, whose memory is already the process's.
    std::string made = spareText();
    if (made.capacity() < size) made.reserve(typingRoom(size));
    made.append(text, 0, at).append(with).append(text, at + count);
    std::shared_ptr<const std::string> replaced =
        std::exchange(markdown_, std::make_shared<std::string>(std::move(made)));
    emit markdownChanged();
    typed(std::move(replaced));
}

void AppModel::typed(std::shared_ptr<const std::string> replaced) {
    if (replaced) {
        replaced_.push_back(std::move(replaced));
        // One for the layout and one for the write to hold while a key makes its text in neither.
        if (replaced_.size() > 2) replaced_.erase(replaced_.begin());
    }
    // Written once typing pauses: each key would otherwise write the whole settings file.
    typedUnwritten_ = true;
    typedWrite_.cancel();
    typedWrite_ = clock_.callAfter(typingPause, [this] { writeTyped(); });
    rowsLag_ = true;
    renderTypedSoon();
}

std::string AppModel::spareText() {
    for (auto text = replaced_.begin(); text != replaced_.end(); ++text) {
        if (std::string* owned = ownedOnly(*text)) {
            std::string spare = std::move(*owned);
            replaced_.erase(text);
            spare.clear();
            return spare;
        }
    }
    return {};
}

void AppModel::prepareTyping() {
    const std::string& text = *markdown_;
    const std::size_t room = typingRoom(text.size());
    if (std::string* own = ownedOnly(markdown_); own && own->capacity() < room) own->reserve(room);
    std::erase_if(replaced_, [](const auto& spare) { return spare.use_count() != 1; });
    while (replaced_.size() < 2) replaced_.push_back(std::make_shared<std::string>());
    for (const auto& held : replaced_) {
        std::string& spare = *ownedOnly(held);
        // Neither short of the text nor much longer than it: the memory of a long text set aside goes back.
        if (spare.capacity() < room || spare.capacity() > 2 * room) {
            spare = std::string();
            spare.reserve(room);
        }
        // Written once, so that its pages are the process's before a key writes them.
        spare.assign(text);
    }
}

void AppModel::renderTypedSoon() {
    if (!rowsLag_ || typedRender_.isPending() || typedInFlight_) return;
    // At most one layout a frame: the first key after a rest is laid out at the next turn of the event loop.
    const Duration sinceLast = clock_.now() - typedRenderStarted_;
    typedRender_ =
        clock_.callAfter(std::max(Duration::zero(), frames_->interval() - sinceLast), [this] { renderTyped(); });
}

void AppModel::renderTyped() {
    rowsLag_ = false;
    typedInFlight_ = true;
    typedRenderStarted_ = clock_.now();
    const std::uint64_t generation = ++rowsGeneration_;
    // The layout shares the text, which no key changes in place, on the render thread; its rows come back to the
    // main thread, where the model waits for the render before it goes.
    typingRenders_.start([this, generation, markdown = markdown_, size = textSize_, hide = hideChecked_] {
        std::vector<Scanline> rows = textRowsOf(*markdown, size, hide);
        QMetaObject::invokeMethod(
            this, [this, generation, rows = std::move(rows)]() mutable { typedRowsReady(generation, std::move(rows)); },
            Qt::QueuedConnection);
    });
}

void AppModel::typedRowsReady(std::uint64_t generation, std::vector<Scanline> rows) {
    typedInFlight_ = false;
    if (generation == rowsGeneration_) setTextRows(std::move(rows));
    // The text typed meanwhile, a frame after the last layout began.
    renderTypedSoon();
}

void AppModel::settleTyping() {
    // Whatever is laid out on the render thread is of this text or an older one, and its rows not yet taken:
    // laid out again here, they count and its do not.
    typingRenders_.waitForDone();
    if (rowsLag_ || typedInFlight_) renderTextRows();
    writeTypedNow();
}

void AppModel::writeTyped() {
    typedWrite_.cancel();
    // One write at a time: what is typed while one is on its way is written once it is back.
    if (!typedUnwritten_ || typedWriting_ > 0) return;
    typedUnwritten_ = false;
    ++typedWriting_;
    // Turning the text into the settings file's words, and writing them, would hold the main thread for as long
    // as the text is long; the write thread shares the text, which no key changes in place.
    typedWrites_.start([this, markdown = markdown_] {
        SettingsFile::Written written = settings_.writeText("markdown", *markdown);
        QMetaObject::invokeMethod(
            this, [this, written = std::move(written)] { typedWritten(written); }, Qt::QueuedConnection);
    });
}

void AppModel::typedWritten(const SettingsFile::Written& written) {
    --typedWriting_;
    settings_.store().tell(written);
    // Typed while it was written, and typing has paused since.
    if (!typedWrite_.isPending()) writeTyped();
}

void AppModel::writeTypedNow() {
    typedWrite_.cancel();
    // After the write on its way, which would otherwise put an older text over this one.
    typedWrites_.waitForDone();
    if (!typedUnwritten_) return;
    typedUnwritten_ = false;
    settings_.setText("markdown", *markdown_);
}

} // namespace quillop
