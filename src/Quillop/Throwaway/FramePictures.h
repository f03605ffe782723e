#pragma once

#include "PrintRendering/PaperModels/RgbaPicture.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace quillop {

// The pictures that an animation draws its frames into, in turn: the one that a layer shows stays untouched
// while the next is drawn, and no frame allocates. Their memory is made ready a slice at a time (`prepare`, on
// frames with little else to do), so that no frame waits for the system to hand it over page by page. Main
// thread only.
class FramePictures {
public:
    // `count` pictures of `width` × `height` pixels (within the picture size bound), none ready yet.
    FramePictures(int width, int height, int count = 2);

    // Makes up to `bytes` more of the pictures' memory ready; true once all of it is.
    bool prepare(std::size_t bytes);
    // Makes ready what is missing of that share (0 to 1) of all the memory.
    void prepareShare(double share);
    // The memory of all the pictures, and how much of it is ready.
    std::size_t bytes() const { return pictureBytes_ * std::size_t(count_); }
    std::size_t ready() const { return pictureBytes_ * pictures_.size() + growing_.size(); }

    // A picture that no image shows any more (it holds an older frame), to draw the next frame into; it stays
    // free until an image shows it. One more is made when every picture is shown.
    std::shared_ptr<RgbaPicture> next();

private:
    int width_;
    int height_;
    int count_;
    std::size_t pictureBytes_;
    std::vector<std::shared_ptr<RgbaPicture>> pictures_;
    // The memory of the next picture, as far as it is ready.
    std::vector<std::uint8_t> growing_;
};

} // namespace quillop
