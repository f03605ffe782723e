/*
 * Fills a pool of pixel buffers in instalments and lends them out by reference count. Bytes gather
 * in one growing buffer that becomes a picture once full, so progress is the finished pictures
 * plus that buffer. Asking for a picture first completes whatever is still missing, in one go.
 */
#include "Quillop/Throwaway/FramePictures.h"

#include <algorithm>
#include <limits>

namespace quillop {

FramePictures::FramePictures(int width, int height, int count)
    : width_(width), height_(height), count_(count), pictureBytes_(std::size_t(width) * std::size_t(height) * 4) {}

bool FramePictures::prepare(std::size_t bytes) {
    while (int(pictures_.size()) < count_ && bytes > 0) {
        // Reserving takes address space only; the zeros written into it a slice at a time take the memory.
        if (growing_.capacity() < pictureBytes_) growing_.reserve(pictureBytes_);
        const std::size_t slice = std::min(bytes, pictureBytes_ - growing_.size());
        growing_.resize(growing_.size() + slice);
        bytes -= slice;
        if (growing_.size() == pictureBytes_) {
            pictures_.push_back(std::make_shared<RgbaPicture>(width_, height_, std::move(growing_)));
            growing_ = {};
        }
    }
    return int(pictures_.size()) >= count_;
}

void FramePictures::prepareShare(double share) {
    // The share is of the total, not a further step: at 0.5 of 800 bytes with 300 ready, 100 more
    // follow.
    const auto due = std::size_t(double(bytes()) * std::clamp(share, 0.0, 1.0));
    if (due > ready()) prepare(due - ready());
}

std::shared_ptr<RgbaPicture> FramePictures::next() {
    prepare(std::numeric_limits<std::size_t>::max());
    // A count of one means that only this list still holds the picture.
    for (const auto& picture : pictures_)
        if (picture.use_count() == 1) return picture;
    pictures_.push_back(std::make_shared<RgbaPicture>(width_, height_));
    return pictures_.back();
}

} // namespace quillop
