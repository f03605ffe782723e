#include "PrintRendering/ImageComposition.h"

#include <algorithm>

namespace quillop {

ImageComposition::ImageComposition(ImageAlignment alignment, ImageRotation rotation, Tone tone, FrameStyle frame)
    : alignment_(alignment), rotation_(rotation), tone_(std::move(tone)), frame_(frame) {}

void ImageComposition::changed() {
    if (onChange) onChange();
}

// The setters below run the same steps as the property observers of a plain value: a different value of a
// layout setting lays out again, a different tone re-renders, an equal value does nothing.

void ImageComposition::setAlignment(ImageAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    layOut();
    changed();
}

void ImageComposition::setRotation(ImageRotation rotation) {
    if (rotation == rotation_) return;
    rotation_ = rotation;
    layOut();
    changed();
}

void ImageComposition::setFrame(FrameStyle frame) {
    if (frame == frame_) return;
    frame_ = frame;
    layOut();
    changed();
}

void ImageComposition::setCrop(std::optional<Crop> crop) {
    if (crop == crop_) return;
    crop_ = crop;
    layOut();
    changed();
}

void ImageComposition::setTone(const Tone& tone) {
    if (tone == tone_) return;
    tone_ = tone;
    render();
    changed();
}

void ImageComposition::resetAdjustments() {
    Tone reset = tone_;
    reset.brightness = 0;
    reset.contrast = 0;
    setTone(reset);
}

void ImageComposition::setPicture(QImage image, std::string name, bool isPhoto) {
    laidOut_.reset();
    picture_ = Picture{std::move(name), std::move(image)};
    if (crop_) {
        crop_.reset();
        layOut();
    }
    Tone fresh = tone_;
    fresh.method = isPhoto ? HalftoneMethod::floydSteinberg : HalftoneMethod::threshold;
    fresh.brightness = 0;
    fresh.contrast = 0;
    if (fresh != tone_) {
        tone_ = fresh;
        render();
    }
    layOut();
    changed();
}

void ImageComposition::removePicture() {
    picture_.reset();
    if (crop_) {
        crop_.reset();
        layOut();
    }
    layOut();
    changed();
}

std::optional<QImage> ImageComposition::croppedImage() const {
    if (!picture_) return std::nullopt;
    if (!crop_) return picture_->image;
    return cropped(picture_->image, *crop_);
}

void ImageComposition::layOut() {
    laidOut_.reset();
    framing_.reset();
    problem_.reset();
    widthOnPaper_.reset();

    std::optional<QImage> source = croppedImage();
    if (source) {
        const int q = quarterTurns(rotation_, source->width(), source->height());
        const std::int64_t turnedWidth = q % 2 != 0 ? source->height() : source->width();
        try {
            if (frame_ == FrameStyle::none) {
                laidOut_ = ImageFile::fittedRaster(*source, Scanline::width, alignment_, rotation_);
                widthOnPaper_ = std::min<std::int64_t>(turnedWidth, Scanline::width);
            } else {
                // Room for the frame across the paper: its left and right margins, or, for a picture that
                // will be turned a quarter, the margins that will then lie across the paper.
                const FrameMargins m = margins(frame_, q % 2 != 0);
                const std::int64_t across = q % 2 != 0 ? m.top + m.bottom : m.left + m.right;
                const int room = int(Scanline::width - across);
                Raster fitted = ImageFile::fittedRaster(*source, room, ImageAlignment::left, rotation_);
                Raster padded(Scanline::width, fitted.height());
                padded.draw(fitted, 0, 0);
                laidOut_ = std::move(padded);
                const std::int64_t pictureWidth = std::min<std::int64_t>(room, turnedWidth);
                framing_ = FrameFit{pictureWidth, q};
                widthOnPaper_ = across + pictureWidth;
            }
        } catch (const ImageImportError& error) {
            laidOut_.reset();
            framing_.reset();
            widthOnPaper_.reset();
            problem_ = error;
        }
    }
    render();
}

void ImageComposition::render() {
    std::vector<Scanline> rows;
    if (laidOut_) rows = tone_.rows(*laidOut_);
    // The frame comes after the halftone, in pure black and white, so its lines are never dithered.
    if (framing_ && !rows.empty()) rows = framedRows(rows, framing_->width, framing_->quarterTurns, frame_, alignment_);
    rows_ = std::move(rows);
}

} // namespace quillop
