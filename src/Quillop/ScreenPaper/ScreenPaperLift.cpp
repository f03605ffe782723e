#include "PrintRendering/PaperModels/PaperPicture.h"
#include "PrintRendering/PaperModels/RgbaPictureImage.h"
#include "PrintRendering/PaperModels/Rounding.h"
#include "Quillop/Hub/HubAppIdentity.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Pins/Pins.h"
#include "Quillop/ScreenPaper/DragFollower.h"
#include "Quillop/ScreenPaper/PaperPanel.h"
#include "Quillop/ScreenPaper/PaperView.h"
#include "Quillop/ScreenPaper/ScreenPaper.h"

#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <span>

namespace quillop {

namespace {

// The sheet picture's side and top margins, in dots, around the printed rows.
constexpr double sideMargin = 12;
constexpr double topMargin = 42;

// A drag's file, which whoever asks for the drag's data gets only once it is written (nothing, when it could
// not be).
class DragFileData final : public QMimeData {
public:
    explicit DragFileData(PaperActions::PendingFile file) : file_(std::move(file)) {
        setUrls({QUrl::fromLocalFile(file_.path)});
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        if (!file_.written.get()) return {};
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    PaperActions::PendingFile file_;
};

void removeFolderOf(const ScreenPaper::Ripped& ripped) {
    if (!ripped.file) return;
    // Not while the file is being written into it.
    if (ripped.fileWritten.valid()) ripped.fileWritten.wait();
    // Errors are of no consequence here: the folder is in the temporary directory.
    QDir(QFileInfo(*ripped.file).absolutePath()).removeRecursively();
}

Qt::DropActions operationsOf(const std::optional<ScreenPaper::Ripped>& ripped, bool withinApplication) {
    if (!ripped) return Qt::IgnoreAction;
    switch (ripped->lift) {
    case ScreenPaper::Lift::copy:
        return Qt::CopyAction;
    case ScreenPaper::Lift::pin:
        return Qt::IgnoreAction;
    case ScreenPaper::Lift::rip:
        if (ripped->pinning) return Qt::IgnoreAction;
        // A receiver elsewhere may take the file over and ask us to delete ours.
        return withinApplication ? Qt::DropActions(Qt::CopyAction) : Qt::CopyAction | Qt::MoveAction;
    }
    return Qt::IgnoreAction;
}

} // namespace

QString ScreenPaper::pinDragType() {
    return QString::fromUtf8(appIdentifier.data(), qsizetype(appIdentifier.size())) + QStringLiteral(".pin");
}

void ScreenPaper::lift(Hanging print, Vec2 at, Lift kind) {
    if (!slot_ || view_ == nullptr || !view_->layer()) return;
    const std::optional<int> i = index(print);
    if (!i) return;
    const double f = zoomed_ ? 1 : 0.5;
    const double s = slot_->scale * f;
    const int dotScale = std::max(1, int(roundHalfAwayFromZero(s)));
    const bool halved = s < 1;
    const double scale = slot_->scale;

    // The print's first row on the paper, in the view.
    const Layer& paper = *view_->paper();
    const int rowsDown = strip_.offset(*i) + topRows();
    const Vec2 top = paper.convertPoint({0, paper.bounds().height - rowsDown * f}, *view_->layer());

    // Only the rows within a screen's height of the pointer can ever come under it on the screen: the sheet is
    // drawn of those (and of every row when they are all), so that however long the print, the drag starts at
    // once. The part begins at an even row, so that a halved picture keeps its pixels.
    const auto rows = std::int64_t(print.job.rows.size());
    const double grabbed = (top.y - at.y) / f;
    const auto reach = std::int64_t(std::ceil(slot_->screen.frame.height / f)) + 16;
    std::int64_t first = std::clamp<std::int64_t>(std::int64_t(std::floor(grabbed)) - reach, 0, rows);
    first -= first % 2;
    const std::int64_t last = std::clamp<std::int64_t>(std::int64_t(std::ceil(grabbed)) + reach, first, rows);
    std::optional<RgbaPicture> sheet = PaperPicture::image(
        std::span(print.job.rows).subspan(std::size_t(first), std::size_t(last - first)), dotScale, slot_->width, 0);
    if (sheet && halved) sheet = PaperPicture::halve(*sheet);
    if (!sheet) return;
    // The file is written while the drag runs; the drag's data waits for it.
    std::optional<PaperActions::PendingFile> file;
    if (kind != Lift::pin) {
        file = PaperActions::startDragFile(print.job, print.cameOut);
        if (!file) return;
    }

    const QImage picture = toImage(*sheet);
    const QImage pinned = pinnedPicture(picture, scale, f).value_or(picture);
    // The whole sheet, whose margins put the dragged print exactly over its printed rows, and the part of it that
    // the picture shows, from row `first` down.
    const PaperPicture::Size whole = PaperPicture::size(rows, dotScale, slot_->width, 0);
    const double wholeHeight = double(halved ? (whole.height + 1) / 2 : whole.height) / scale;
    const double w = picture.width() / scale;
    const double h = picture.height() / scale;
    const CanvasRect dragFrame{top.x - sideMargin * f, top.y + topMargin * f - wholeHeight, w, wholeHeight};
    const double down = double(halved ? first * dotScale / 2 : first * dotScale) / scale;
    const CanvasRect shownFrame{dragFrame.x, dragFrame.maxY() - down - h, w, h};

    if (kind != Lift::copy) strip_.remove(*i);
    ripped_ = Ripped{kind,
                     print,
                     *i,
                     strip_.count(),
                     file ? std::optional<QString>(file->path) : std::nullopt,
                     file ? file->written : std::shared_future<bool>(),
                     picture,
                     pinned,
                     {dragFrame.midX() - at.x, dragFrame.maxY() - at.y},
                     kind == Lift::pin};
    target_.reset();
    if (kind != Lift::copy) {
        pictureIsCurrent_ = false;
        layout(false);
    } else {
        placeButtons(0);
    }

    QMimeData* mime = nullptr;
    if (file) {
        mime = new DragFileData(*file);
    } else {
        mime = new QMimeData();
        mime->setData(pinDragType(), QByteArray::fromStdString(print.job.title));
    }
    // The view keeps the drag; after a drop the platform keeps it a while longer, to hand the data over.
    auto* drag = new QDrag(view_);
    drag->setMimeData(mime);
    // The sheet shows in a window of our own that can change its picture mid-drag.
    QPixmap blank(1, 1);
    blank.fill(Qt::transparent);
    drag->setPixmap(blank);
    const Vec2 offset{shownFrame.minX() - at.x, shownFrame.minY() - at.y};
    follower_ = std::make_unique<DragFollower>(*pointer_, ripped_->pinning ? pinned : picture, offset, scale);
    QPointer<ScreenPaper> self(this);
    follower_->onFrame = [self] {
        if (self) self->dragMoved();
    };

    const DragResult result = runDrag(*drag, dragOperations(false));
    if (!self) return;
    follower_.reset();
    dragEnded(result.action, pointer_->location(), result.withinApplication);
}

void ScreenPaper::dragMoved() {
    if (!ripped_ || ripped_->lift != Lift::rip) return;
    const bool option = pointer_->optionHeld();
    if (option == ripped_->pinning) return;
    ripped_->pinning = option;
    if (follower_) follower_->show(option ? ripped_->pinned : ripped_->picture);
}

Qt::DropActions ScreenPaper::dragOperations(bool withinApplication) const {
    return operationsOf(ripped_, withinApplication);
}

void ScreenPaper::hangAgain(const Ripped& ripped) {
    strip_.insert(ripped.hanging, ripped.index + strip_.count() - ripped.count);
    pictureIsCurrent_ = false;
    layout(false);
    if (panel_) panel_->orderFrontRegardless();
}

void ScreenPaper::dragEnded(Qt::DropAction action, ScreenPoint end, bool withinApplication) {
    if (!ripped_) return;
    std::optional<Ripped> ended = std::exchange(ripped_, std::nullopt);
    // Alt as the drag ends decides whether a rip becomes a pin.
    if (ended->lift == Lift::rip) ended->pinning = pointer_->optionHeld();
    // A receiver gets no more than the drag offered where it ended: our own windows a copy, nothing while a pin is
    // dragged.
    const Qt::DropActions offered = operationsOf(ended, withinApplication);
    if (action != Qt::IgnoreAction && !offered.testFlag(action))
        action = offered.testFlag(Qt::CopyAction) ? Qt::CopyAction : Qt::IgnoreAction;
    const Ripped& ripped = *ended;

    const auto hideOrRefresh = [this] {
        if (strip_.isEmpty())
            hide();
        else
            refresh();
    };
    const bool pins =
        ripped.lift == Lift::pin || (ripped.lift == Lift::rip && action == Qt::IgnoreAction && ripped.pinning);
    if (pins) {
        removeFolderOf(ripped);
        const ScreenPoint anchor{end.x + ripped.toAnchor.x, end.y + ripped.toAnchor.y};
        const bool stored = pinTo(ripped.hanging, anchor, Pins::screen(*screens_, end));
        // A pin that could not be stored hangs again where it was.
        if (!stored) hangAgain(ripped);
        hideOrRefresh();
        return;
    }
    switch (ripped.lift) {
    case Lift::copy:
        refresh();
        return;
    case Lift::pin:
        return;
    case Lift::rip:
        if (action == Qt::IgnoreAction) {
            hangAgain(ripped);
            refresh();
            return;
        }
        if (action == Qt::MoveAction) removeFolderOf(ripped);
        hideOrRefresh();
        return;
    }
}

} // namespace quillop

namespace quillop {

bool ScreenPaper::pinTo(const Hanging& print, ScreenPoint anchor, std::optional<Screen> screen) {
    return onPin(print.job, print.cameOut, anchor, std::move(screen));
}

} // namespace quillop

namespace quillop {

void ScreenPaper::savePicture(const Hanging& print) {
    PaperActions::save(print.job, print.cameOut);
}

} // namespace quillop
