#pragma once

#include "PrintRendering/FrameStyle.h"
#include "PrintRendering/ImageFile.h"
#include "PrintRendering/Raster.h"
#include "PrintRendering/Tone.h"
#include "PrinterProtocol/Scanline.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillop {

// The picture being prepared for print on the Image page, with everything that decides how it prints: an
// optional crop, the alignment across the paper, the rotation, the tone and a frame. Its printer rows are
// always up to date: a change of picture, crop, alignment, rotation or frame fits the picture again; a
// change of tone only re-renders the kept fitted raster; assigning a value equal to the current one does
// nothing at all.
//
// A value: copies are independent, though a copy carries the same onChange hook. The application keeps one for
// its whole life and changes it on the main thread; every recomputation runs synchronously inside the
// operation that triggers it.
class ImageComposition {
public:
    struct Picture {
        std::string name; // the file or source name shown on the page
        QImage image;
    };

    // The part of the picture to keep, in fractions of its width and height from its top-left corner
    // ((0, 0, 1, 1) is the whole picture). Negative sizes count from the other corner.
    struct Crop {
        double x = 0;
        double y = 0;
        double width = 1;
        double height = 1;
        bool operator==(const Crop&) const = default;
    };

    // How a framed picture was placed: its width in dots inside the frame and the quarter turns it was given.
    struct FrameFit {
        std::int64_t width = 0;
        int quarterTurns = 0;
        bool operator==(const FrameFit&) const = default;
    };

    ImageComposition(ImageAlignment alignment, ImageRotation rotation, Tone tone, FrameStyle frame);

    const std::optional<Picture>& picture() const { return picture_; }
    const std::optional<Crop>& crop() const { return crop_; }
    ImageAlignment alignment() const { return alignment_; }
    ImageRotation rotation() const { return rotation_; }
    const Tone& tone() const { return tone_; }
    FrameStyle frame() const { return frame_; }
    // The printer rows of the current state; empty without a picture or with a problem.
    const std::vector<Scanline>& rows() const { return rows_; }
    // Why the picture could not be laid out.
    const std::optional<ImageImportError>& problem() const { return problem_; }
    // How many dots wide the print is, frame included.
    std::optional<std::int64_t> widthOnPaper() const { return widthOnPaper_; }
    // The fitted grey picture, 384 dots wide.
    const std::optional<Raster>& laidOut() const { return laidOut_; }
    // Set only when a frame is drawn.
    const std::optional<FrameFit>& framing() const { return framing_; }

    // Puts a picture in: clears the crop, resets the tone's method (Floyd–Steinberg for a photo, threshold
    // otherwise) and its adjustments while keeping the ASCII options, and lays out.
    void setPicture(QImage image, std::string name, bool isPhoto);
    // Drops the picture and the crop; the rows become empty.
    void removePicture();
    // Brightness and contrast back to 0; the method and the ASCII options stay.
    void resetAdjustments();

    void setAlignment(ImageAlignment alignment);
    void setRotation(ImageRotation rotation);
    void setTone(const Tone& tone);
    void setFrame(FrameStyle frame);
    void setCrop(std::optional<Crop> crop);

    // Only then does the alignment move anything.
    bool isNarrowerThanPaper() const { return widthOnPaper_ && *widthOnPaper_ < Scanline::width; }
    // The picture cut by the crop, or the whole picture; none without a picture or when the crop keeps nothing.
    std::optional<QImage> croppedImage() const;
    static std::optional<QImage> cropped(const QImage& image, const Crop& crop);

    // Called after each operation that changed the rows or the layout, once per operation.
    std::function<void()> onChange;

private:
    void layOut();
    void render();
    void changed();

    std::optional<Picture> picture_;
    std::optional<Crop> crop_;
    ImageAlignment alignment_;
    ImageRotation rotation_;
    Tone tone_;
    FrameStyle frame_;
    std::vector<Scanline> rows_;
    std::optional<ImageImportError> problem_;
    std::optional<std::int64_t> widthOnPaper_;
    std::optional<Raster> laidOut_;
    std::optional<FrameFit> framing_;
};

// Rows of a halftoned picture (PW dots at their left, given q quarter turns for the paper) with a frame drawn
// around it as the picture stands, turned back for the paper and placed across it by the alignment.
std::vector<Scanline> framedRows(const std::vector<Scanline>& rows, std::int64_t pictureWidth, int quarterTurns,
                                 FrameStyle style, ImageAlignment alignment);

} // namespace quillop
