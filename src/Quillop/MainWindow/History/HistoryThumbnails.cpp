#include "Quillop/MainWindow/History/HistoryThumbnails.h"

#include "PrintHistory/RowPng.h"
#include "PrintRendering/ImageFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillop {

HistoryThumbnails::HistoryThumbnails(int width, int height, QObject* parent)
    : QObject(parent), width_(width), height_(height) {}

HistoryThumbnails::~HistoryThumbnails() {
    waiting_.clear();
    pool_.waitForDone();
}

QImage HistoryThumbnails::picture(const QUuid& id) const {
    const auto found = loaded_.find(id);
    return found == loaded_.end() ? QImage() : found->second;
}

void HistoryThumbnails::want(const std::vector<std::pair<QUuid, QString>>& inSight, qreal pixelRatio) {
    if (pixelRatio != ratio_) {
        // Pictures made for another screen are made again at this one's density.
        ratio_ = pixelRatio;
        loaded_.clear();
    }
    waiting_.clear();
    for (const auto& tile : inSight)
        if (!loaded_.contains(tile.first) && !running_.contains(tile.first)) waiting_.push_back(tile);
    startNext();
}

void HistoryThumbnails::keepOnly(const std::set<QUuid>& ids) {
    std::erase_if(loaded_, [&](const auto& item) { return !ids.contains(item.first); });
    std::erase_if(waiting_, [&](const auto& item) { return !ids.contains(item.first); });
}

void HistoryThumbnails::waitForLoads() {
    while (!running_.empty() || !waiting_.empty()) {
        pool_.waitForDone();
        QCoreApplication::sendPostedEvents(this);
    }
}

void HistoryThumbnails::startNext() {
    while (int(running_.size()) < loadThreads && !waiting_.empty()) {
        const auto [id, path] = waiting_.front();
        waiting_.pop_front();
        running_.insert(id);
        // The destructor waits for the loads under way, and a call queued for a deleted object is dropped.
        HistoryThumbnails* self = this;
        const int width = width_, height = height_;
        const qreal ratio = ratio_;
        pool_.start([self, id, path, width, height, ratio] {
            QImage picture = load(path, width, height, ratio);
            // Back on the main thread, unless the grid has gone meanwhile.
            QMetaObject::invokeMethod(
                self, [self, id, picture = std::move(picture)] { self->arrived(id, picture); }, Qt::QueuedConnection);
        });
    }
}

void HistoryThumbnails::arrived(const QUuid& id, const QImage& picture) {
    running_.erase(id);
    loaded_[id] = picture;
    emit loaded(id);
    startNext();
}

QImage HistoryThumbnails::load(const QString& path, int width, int height, qreal pixelRatio) {
    // Bounded before anything is decoded, as the store reads its pictures: no larger file, and a picture of a
    // print's width and at most a print's length.
    if (QFileInfo(path).size() > maxRowPngBytes) return {};
    QImageReader reader(path);
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.width() != Scanline::width || declared.height() > ImageFile::maxRows) return {};
    QImage full = reader.read();
    if (full.isNull() || full.width() <= 0) return {};
    // Only the top shows: a print taller than the picture area is cut off at its bottom edge.
    const int rows = std::min(full.height(), int(std::ceil(double(height) * full.width() / width)));
    const QImage top = full.copy(0, 0, full.width(), rows).convertToFormat(QImage::Format_Grayscale8);
    const int pixelWidth = int(std::lround(width * pixelRatio));
    const int pixelHeight = std::max(1, int(std::lround(double(rows) * pixelWidth / full.width())));
    const QImage scaled = top.scaled(pixelWidth, pixelHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // The whole picture area as the tile shows it, white below a short print and cut to the rounded frame here
    // rather than at every paint: a scrolled grid then only copies pictures.
    QImage area(pixelWidth, int(std::lround(height * pixelRatio)), QImage::Format_ARGB32_Premultiplied);
    area.setDevicePixelRatio(pixelRatio);
    area.fill(Qt::transparent);
    QPainter painter(&area);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(0, 0, width, height), cornerRadius, cornerRadius);
    painter.setClipPath(frame);
    painter.fillRect(QRectF(0, 0, width, height), Qt::white);
    painter.drawImage(QRectF(0, 0, width, pixelHeight / pixelRatio), scaled);
    painter.end();
    return area;
}

} // namespace quillop
