#include "Quillop/Pins/PinView.h"

#include "PrintRendering/PaperModels/PaperPicture.h"
#include "PrintRendering/PaperModels/RgbaPictureImage.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/ScreenPaper/ContextMenu.h"
#include "Quillop/ScreenPaper/PixelIcons.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace quillop {

namespace {

// The pin head: 11 points square, its centre 28 picture pixels below the sheet picture's top.
constexpr double headSide = 11;
constexpr double headDrop = 28;
// The cross-fade of the sheet after a turn.
constexpr double turnFade = 0.18;

// A part of a sheet's picture and where it lies, in the same points as the sheet's frame.
struct PicturePart {
    QImage image;
    CanvasRect frame;
};

// The whole picture pixels of a picture drawn over `frame` (y upward) that show within a view of `size`, as
// premultiplied ARGB words, the format the painter turns fastest; and where they lie. A swing turns its sheet
// anew every frame: it then reads only the rows that can show, however long the print, converts none of them
// again, and needs no clip to cut the sheet at the view's edges.
PicturePart shownPart(const QImage& picture, const CanvasRect& frame, ScreenSize size) {
    if (picture.isNull() || frame.width <= 0 || frame.height <= 0) return {picture, frame};
    const double sx = picture.width() / frame.width;
    const double sy = picture.height() / frame.height;
    // Columns from the left edge, rows from the top edge.
    const int left = std::max(0, int(std::floor(-frame.x * sx + 1e-9)));
    const int right = std::min(picture.width(), int(std::ceil((size.width - frame.x) * sx - 1e-9)));
    const int top = std::max(0, int(std::floor((frame.maxY() - size.height) * sy + 1e-9)));
    const int bottom = std::min(picture.height(), int(std::ceil(frame.maxY() * sy - 1e-9)));
    if (right <= left || bottom <= top) return {QImage(), frame};
    QImage part = picture.copy(left, top, right - left, bottom - top);
    part.convertTo(QImage::Format_ARGB32_Premultiplied);
    return {std::move(part),
            CanvasRect{frame.x + left / sx, frame.maxY() - bottom / sy, (right - left) / sx, (bottom - top) / sy}};
}

} // namespace

PinView::PinView(std::shared_ptr<const RgbaPicture> picture, double scale)
    : paper_(Layer::make()), pin_(Layer::make()), scale_(scale), picture_(std::move(picture)),
      full_(toImage(picture_)) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("A print pinned to the desktop by Quillop"));
    layer()->setContentsScale(scale);

    paper_->setAnchorPoint({0, 0});
    paper_->setContents(full_);
    paper_->setMagnificationFilter(LayerFilter::nearest);
    paper_->setMinificationFilter(LayerFilter::linear);
    layer()->addSublayer(paper_);

    if (const std::optional<QImage>& head = pinHead()) pin_->setContents(*head);
    pin_->setContentsScale(scale);
    pin_->setMagnificationFilter(LayerFilter::nearest);
    pin_->setBounds({0, 0, headSide, headSide});
    pin_->setShadowColor(Qt::black);
    pin_->setShadowOpacity(0.35);
    pin_->setShadowRadius(0.8);
    pin_->setShadowOffset({1, -1.5});
    layer()->addSublayer(pin_);
}

void PinView::setScale(double scale) {
    scale_ = scale;
    layer()->setContentsScale(scale);
    pin_->setContentsScale(scale);
    layout(size_, sheet_);
}

bool PinView::halvedAt(double width, double scale, int pictureWidth) {
    return width * scale < 0.75 * pictureWidth;
}

bool PinView::showsHalved() const {
    return !halved_.isNull() && paper_->contents().cacheKey() == halved_.cacheKey();
}

void PinView::layout(ScreenSize size, ScreenSize sheet) {
    size_ = size;
    sheet_ = sheet;
    paper_->setBounds({0, 0, sheet.width, sheet.height});
    paper_->setPosition({(size.width - sheet.width) / 2, size.height - sheet.height});

    const QImage* shown = &full_;
    if (halvedAt(sheet.width, scale_, picture_->width())) {
        if (halved_.isNull())
            if (std::optional<RgbaPicture> half = PaperPicture::halve(*picture_))
                halved_ = toImage(std::make_shared<const RgbaPicture>(std::move(*half)));
        if (!halved_.isNull()) shown = &halved_;
    }
    if (paper_->contents().cacheKey() != shown->cacheKey()) paper_->setContents(*shown);

    // 14 points below the top at rest, 28 zoomed in; the head itself keeps its size.
    const double pictureWidth = std::max(1, picture_->width());
    pin_->setPosition({size.width / 2, size.height - headDrop * sheet.width / pictureWidth});
}

void PinView::setPicture(std::shared_ptr<const RgbaPicture> picture) {
    picture_ = std::move(picture);
    full_ = toImage(picture_);
    halved_ = QImage();
    paper_->addAnimation(FadeTransition(turnFade), "turn");
    // The new contents are set at the next layout, which the panel runs with the new size.
}

std::shared_ptr<Layer> PinView::swingSheet() const {
    auto sheet = Layer::make();
    sheet->setBounds({0, 0, size_.width, size_.height});

    // What the view shows of a sheet larger than itself, and no more.
    auto paper = Layer::make();
    const PicturePart part = shownPart(paper_->contents(), paper_->frame(), size_);
    paper->setFrame(part.frame);
    paper->setContents(part.image);
    paper->setMagnificationFilter(LayerFilter::linear);
    paper->setMinificationFilter(LayerFilter::linear);
    paper->setAllowsEdgeAntialiasing(true);
    paper->setContentsScale(scale_);
    sheet->addSublayer(paper);

    auto pin = Layer::make();
    pin->setContents(pin_->contents());
    pin->setBounds(pin_->bounds());
    pin->setPosition(pin_->position());
    pin->setContentsScale(pin_->contentsScale());
    pin->setMagnificationFilter(LayerFilter::linear);
    pin->setAllowsEdgeAntialiasing(true);
    pin->setShadowColor(pin_->shadowColor());
    pin->setShadowOpacity(pin_->shadowOpacity());
    pin->setShadowRadius(pin_->shadowRadius());
    pin->setShadowOffset(pin_->shadowOffset());
    sheet->addSublayer(pin);
    return sheet;
}

bool PinView::showMenu(QPoint globalPosition) {
    std::unique_ptr<QMenu> menu = makeMenu();
    // While the menu holds the pointer the sheet hears of no leaving: once it closes, where the pointer is now
    // decides the sheet's zoom.
    if (menu)
        connect(
            menu.get(), &QMenu::aboutToHide, this, [this] { onHover(false); }, Qt::QueuedConnection);
    return popUpContextMenu(std::move(menu), globalPosition);
}

void PinView::enterEvent(QEnterEvent*) {
    onHover(true);
}

void PinView::leaveEvent(QEvent*) {
    onHover(false);
}

void PinView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (event->modifiers().testFlag(Qt::ControlModifier) && showMenu(event->globalPosition().toPoint())) return;
    onMouseDown();
}

void PinView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons().testFlag(Qt::LeftButton)) onMouseDragged();
}

void PinView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) onMouseUp();
}

void PinView::contextMenuEvent(QContextMenuEvent* event) {
    showMenu(event->globalPos());
}

} // namespace quillop
