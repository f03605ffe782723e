#pragma once

// Reads the X window dump that xwd writes of a true-colour screen: a ZPixmap of 24 or 32 bits a pixel (the
// latter with alpha at depth 32), or the direct-colour image of an identity colour map that xwd writes of a
// screen whose windows use several visuals. Anything else, or a dump cut short, reads as nothing.

#include <QByteArray>
#include <QImage>

#include <optional>

namespace quillop::test {

std::optional<QImage> imageFromXWD(const QByteArray& bytes);

} // namespace quillop::test
