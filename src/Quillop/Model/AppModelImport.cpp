#include "Quillop/Model/AppModel.h"

#include "Quillop/Model/DocumentFile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace quillop {

bool AppModel::openDocument(const QUrl& url) {
    const QString path = url.toLocalFile();
    QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    if (name.isEmpty()) name = url.fileName();
    const DocumentFile::Kind kind = DocumentFile::kind(path);
    if (kind.isText) {
        // Not UTF-8, or too large to lay out: refused without a word, the text as it was.
        auto text = DocumentFile::readText(path, textFileLimit);
        if (!text) return false;
        setMarkdown(std::move(*text));
        setMessage(std::nullopt);
        setTab(Tab::text);
        return true;
    }
    ImageFile::Decoding picture = DocumentFile::readPicture(path);
    if (const auto* refusal = std::get_if<ImageImportError>(&picture)) {
        setMessage(Message{DocumentFile::refusalText(*refusal, name.toStdString()), true});
        return false;
    }
    loadPicture(std::get<QImage>(std::move(picture)), name.toStdString(), kind.isPhoto);
    return true;
}

void AppModel::loadPicture(QImage picture, std::string name, bool photo) {
    imageComposition_.setPicture(std::move(picture), std::move(name), photo);
    emit imageCompositionChanged();
    setMessage(std::nullopt);
    checkComposition();
    setTab(Tab::image);
}

bool AppModel::pastePasteboard(const QMimeData& data) {
    for (const QUrl& url : data.urls())
        if (url.isLocalFile()) return openDocument(url);
    if (auto picture = DocumentFile::pictureIn(data)) return pastePicture(std::move(*picture));
    const QString text = data.hasText() ? data.text() : QString();
    if (text.isEmpty()) return false;
    setMarkdown(text.toStdString());
    setMessage(std::nullopt);
    setTab(Tab::text);
    return true;
}

bool AppModel::pastePicture(ImageFile::Decoding picture) {
    // A picture too large to take is no text either: the status line says what it is.
    if (const auto* refusal = std::get_if<ImageImportError>(&picture)) {
        setMessage(Message{DocumentFile::refusalText(*refusal, "Pasted image"), true});
        return false;
    }
    loadPicture(std::get<QImage>(std::move(picture)), "Pasted image", false);
    return true;
}

void AppModel::pasteUnanswered() {
    setMessage(Message{"The clipboard's owner didn't answer.", true});
}

void AppModel::chooseFile() {
    auto* dialog = new QFileDialog();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilter("Pictures and texts (" + DocumentFile::openPatterns().join(' ') + ")");
    // The model is held weakly: a choice made after it is gone does nothing.
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& file) {
        openDocument(QUrl::fromLocalFile(file));
        // The page that took the file, or the status line that says why not, in front.
        openWindow();
    });
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace quillop
