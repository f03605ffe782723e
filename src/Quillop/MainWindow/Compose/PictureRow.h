#pragma once

#include "PrintRendering/ImageComposition.h"

#include <QWidget>

class QLabel;
class QAbstractButton;

namespace quillop {

class ElidedLabel;

// The picture being prepared, as the Image page's first row: a thumbnail, the picture's name and its own size in
// pixels, and "Clear".
class PictureRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int thumbnailWidth = 96;
    static constexpr int thumbnailHeight = 72;

    explicit PictureRow(QWidget* parent = nullptr);

    void showPicture(const ImageComposition::Picture& picture);

    QLabel& thumbnail() const { return *thumbnail_; }
    ElidedLabel& name() const { return *name_; }
    QLabel& size() const { return *size_; }
    QAbstractButton& clear() const { return *clear_; }

private:
    QLabel* thumbnail_;
    ElidedLabel* name_;
    QLabel* size_;
    QAbstractButton* clear_;
    // The picture the thumbnail was made from: a large photo is scaled down once, not at every change of tone.
    qint64 shownKey_ = 0;
};

// The picture scaled to fit `bounds`, its aspect kept, clipped to corners of radius 4.
QPixmap thumbnailOf(const QImage& picture, QSize bounds, qreal devicePixelRatio);

} // namespace quillop
