#include "Quillop/MainWindow/Compose/ClipboardPaste.h"

#include "PrintRendering/ImageFile.h"
#include "Quillop/MainWindow/Compose/X11Selection.h"
#include "Quillop/Model/AppModel.h"
#include "Quillop/Model/DocumentFile.h"
#include "Quillop/ScreenPaper/X11WindowState.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

namespace quillop {

namespace {

// The most bytes of a pasted picture kept: the largest picture taken, uncompressed at four bytes a pixel, and room
// for its header and colour profile. A larger one's first bytes still say how large it is, so it is refused for
// its size, not mistaken for no picture.
constexpr std::size_t keptBytes = std::size_t(ImageFile::maxPicturePixels) * 4 + (std::size_t(1) << 20);

// The picture of another program's clipboard, read and decoded on a thread of its own, then pasted on the main
// thread. Its model owns it; going, it stops the read and waits for the thread.
class ClipboardPicture final : public QObject {
public:
    ClipboardPicture(AppModel& model, xcb_window_t owner, QStringList formats) : QObject(&model), model_(model) {
        reader_ = std::thread([this, owner, formats = std::move(formats), display = qgetenv("DISPLAY")] {
            std::optional<ImageFile::Decoding> picture = DocumentFile::pictureIn(formats, [&](const QString& format) {
                if (cancelled_.load()) return QByteArray();
                return X11Selection::readClipboard(display, owner, format.toUtf8(), keptBytes, cancelled_)
                    .value_or(QByteArray());
            });
            // Queued to this object, so nothing is pasted once it is gone.
            QMetaObject::invokeMethod(
                this, [this, picture = std::move(picture)]() mutable { finish(std::move(picture)); },
                Qt::QueuedConnection);
        });
    }

    ~ClipboardPicture() override {
        cancelled_ = true;
        reader_.join();
    }

private:
    void finish(std::optional<ImageFile::Decoding> picture) {
        deleteLater();
        if (picture) {
            model_.pastePicture(std::move(*picture));
            return;
        }
        // No type that was read made a picture, or none could be read: Qt's own reading, which also knows the
        // older forms of pictures, and then the clipboard's text.
        if (const QMimeData* data = QGuiApplication::clipboard()->mimeData()) model_.pastePasteboard(*data);
    }

    AppModel& model_;
    std::atomic<bool> cancelled_ = false;
    std::thread reader_;
};

QPointer<ClipboardPicture> beingRead;

// The picture types of a clipboard that another program holds on X11 and that hold no file; none otherwise, where
// Qt's own reading serves.
QStringList picturesToRead(const QMimeData& data) {
    if (X11WindowState::x11Connection() == nullptr || QGuiApplication::clipboard()->ownsClipboard()) return {};
    const QList<QUrl> urls = data.urls();
    if (std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); })) return {};
    QStringList pictures;
    for (const QString& format : data.formats())
        if (format.startsWith(QLatin1String("image/"))) pictures += format;
    return pictures;
}

} // namespace

void pasteClipboard(AppModel& model) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr) return;
    delete beingRead.data();
    QStringList pictures = picturesToRead(*data);
    if (pictures.isEmpty()) {
        model.pastePasteboard(*data);
        return;
    }
    beingRead =
        new ClipboardPicture(model, X11Selection::clipboardOwner(X11WindowState::x11Connection()), std::move(pictures));
}

} // namespace quillop
