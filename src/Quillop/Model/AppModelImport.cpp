#include "Quillop/Model/AppModel.h"

#include "Quillop/Model/DocumentFile.h"

#include <QFileDialog>
#include <QPointer>

namespace quillop {

namespace {

// The name of a picture that came without a file.
constexpr const char* pastedPictureName = "Pasted image";

} // namespace

QCoro::Task<bool> AppModel::openDocument(QUrl url) {
    QPointer<AppModel> self(this);
    OpenedDocument opened = co_await OpenedDocument::open(clock_, std::move(url));
    if (!self) co_return false;
    co_return takeOpened(std::move(opened), false);
}

bool AppModel::takeOpened(OpenedDocument opened, bool pasted) {
    if (auto* text = std::get_if<OpenedDocument::Text>(&opened.content)) {
        setMarkdown(std::move(text->text));
        setMessage(std::nullopt);
        setTab(Tab::text);
        return true;
    }
    if (auto* picture = std::get_if<OpenedDocument::Picture>(&opened.content)) {
        loadPicture(std::move(picture->picture), std::move(opened.name), picture->photo);
        return true;
    }
    // A text that isn't UTF-8, or too large to lay out, is refused without a word: the status line as it was.
    if (const auto& message = std::get<OpenedDocument::Refused>(opened.content).message) {
        const Message refusal{*message, true};
        if (pasted)
            sayForPaste(refusal);
        else
            setMessage(refusal);
    }
    return false;
}

void AppModel::loadPicture(QImage picture, std::string name, bool photo) {
    imageComposition_.setPicture(std::move(picture), std::move(name), photo);
    emit imageCompositionChanged();
    setMessage(std::nullopt);
    checkComposition();
    setTab(Tab::image);
}

std::uint64_t AppModel::beginPaste() {
    // What the paste before said is no word on this one.
    if (pasteSaid_ && message_ == pasteSaid_) setMessage(std::nullopt);
    pasteSaid_.reset();
    return ++pastes_;
}

void AppModel::sayForPaste(Message message) {
    setMessage(message);
    pasteSaid_ = std::move(message);
}

QCoro::Task<bool> AppModel::pastePasteboard(const QMimeData& data) {
    // What the data holds is taken before anything waits: a clipboard's data may change meanwhile.
    return takePaste(beginPaste(), PasteContent::of(data));
}

QCoro::Task<bool> AppModel::takePaste(std::uint64_t paste, PasteContent content) {
    if (content.file) {
        QPointer<AppModel> self(this);
        OpenedDocument opened = co_await OpenedDocument::open(clock_, std::move(*content.file));
        if (!self || !isLatestPaste(paste)) co_return false;
        co_return takeOpened(std::move(opened), true);
    }
    if (!isLatestPaste(paste)) co_return false;
    if (content.picture) {
        if (auto* picture = std::get_if<QImage>(&*content.picture)) {
            loadPicture(std::move(*picture), pastedPictureName, false);
            co_return true;
        }
        // A picture too large to take is no text either; one that does not decode gives way to a text offered
        // beside it.
        const auto& refusal = std::get<ImageImportError>(*content.picture);
        if (refusal.kind() == ImageImportError::Kind::tooLarge || content.text.isEmpty()) {
            sayForPaste(Message{DocumentFile::refusalText(refusal, pastedPictureName), true});
            co_return false;
        }
    }
    if (content.text.isEmpty()) co_return false;
    setMarkdown(content.text.toStdString());
    setMessage(std::nullopt);
    setTab(Tab::text);
    co_return true;
}

void AppModel::pasteFailed(std::uint64_t paste, PasteFailure failure) {
    if (isLatestPaste(paste)) sayForPaste(Message{pasteFailureText(failure), true});
}

QCoro::Task<> AppModel::openChosen(QUrl url) {
    QPointer<AppModel> self(this);
    co_await openDocument(std::move(url));
    if (self) openWindow();
}

void AppModel::chooseFile() {
    auto* dialog = new QFileDialog();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilter("Pictures and texts (" + DocumentFile::openPatterns().join(' ') + ")");
    // The model is held weakly: a choice made after it is gone does nothing.
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString& file) { openChosen(QUrl::fromLocalFile(file)); });
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace quillop
