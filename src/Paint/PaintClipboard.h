#pragma once

#include "Paint/Bitmap.h"

#include <optional>

namespace quillop {

// A picture on the editor's clipboard, as the view showed it when it was copied.
struct ClipboardPicture {
    Bitmap image;
    // Image-sized, 1 where the picture covers a dot; none for a plain rectangle.
    std::optional<Bitmap> mask;

    bool operator==(const ClipboardPicture&) const = default;
};

// Where the editor keeps what it copies. The owner may hand the engine its own (one shared with the desktop's
// clipboard, say); otherwise the engine keeps the picture in memory.
class PaintClipboard {
public:
    virtual ~PaintClipboard() = default;
    virtual std::optional<ClipboardPicture> picture() const = 0;
    virtual void setPicture(ClipboardPicture picture) = 0;
};

// The engine's own clipboard: the picture lives until the next one replaces it.
class MemoryClipboard final : public PaintClipboard {
public:
    std::optional<ClipboardPicture> picture() const override { return picture_; }
    void setPicture(ClipboardPicture picture) override { picture_ = std::move(picture); }

private:
    std::optional<ClipboardPicture> picture_;
};

} // namespace quillop
