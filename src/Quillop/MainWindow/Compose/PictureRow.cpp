/*
 * Shows the picture being prepared as a row of thumbnail, name, pixel size and a Clear button.
 * showPicture() may be called as often as the caller likes: the texts are set on each call, but
 * the thumbnail is made again only when the image's cache key differs from the last one. The row
 * does not act on Clear itself; the button is reached through clear().
 */
#include "Quillop/MainWindow/Compose/PictureRow.h"

#include "Quillop/MainWindow/Compose/ComposeTexts.h"
#include "Quillop/MainWindow/Compose/ElidedLabel.h"
#include "Quillop/MainWindow/LinkButton.h"
#include "Quillop/MainWindow/WindowStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quillop {

QPixmap thumbnailOf(const QImage& picture, QSize bounds, qreal ratio) {
    if (picture.isNull()) return {};
    // A very long picture would round down to nothing: 5000 by 20 fits 96 by 72 as 96 by 0, which
    // expandedTo() makes 96 by 1.
    const QSize fitted = picture.size().scaled(bounds, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // The pixmap has device pixels, but is painted in logical ones: 96 by 72 at a ratio of 2 gives
    // 192 by 144 pixels, still drawn as 96 by 72.
    QPixmap pixmap(fitted * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath corners;
    corners.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(fitted)), 4, 4);
    painter.setClipPath(corners);
    // Scaled down in one smooth step first: painting a 12-megapixel photo into a thumbnail straight away
    // samples it coarsely.
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(fitted)),
                      picture.scaled(fitted * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return pixmap;
}

PictureRow::PictureRow(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    thumbnail_ = new QLabel(this);
    // A fixed box, so that the texts beside it do not move with the picture's shape.
    thumbnail_->setFixedSize(thumbnailWidth, thumbnailHeight);
    thumbnail_->setAlignment(Qt::AlignCenter);
    row->addWidget(thumbnail_, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    name_ = new ElidedLabel(this);
    texts->addWidget(name_);
    size_ = new QLabel(this);
    size_->setTextFormat(Qt::PlainText);
    size_->setFont(WindowStyle::font(WindowStyle::Text::caption, font()));
    WindowStyle::setTextColor(*size_, WindowStyle::secondary(palette()));
    texts->addWidget(size_);
    row->addLayout(texts, 1);

    clear_ = new LinkButton(QStringLiteral("Clear"), this);
    row->addWidget(clear_, 0, Qt::AlignVCenter);
}

void PictureRow::showPicture(const ImageComposition::Picture& picture) {
    name_->setText(QString::fromStdString(picture.name));
    size_->setText(pictureSizeText(picture.image.width(), picture.image.height()));
    // Copies of a QImage share their key until one is changed, so an equal key means the same
    // pixels.
    if (picture.image.cacheKey() == shownKey_) return;
    shownKey_ = picture.image.cacheKey();
    thumbnail_->setPixmap(
        thumbnailOf(picture.image, QSize(thumbnailWidth, thumbnailHeight), thumbnail_->devicePixelRatioF()));
}

} // namespace quillop
