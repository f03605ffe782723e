#pragma once

// The picture that the floods of long decodes send.

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <string>

namespace quillop::bench {

// 8000 × 8000 pixels at one bit each, all black: 7.8 KB of PNG that decodes to 8 MB.
inline std::string floodPicture() {
    QImage image(8000, 8000, QImage::Format_Mono);
    image.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 0);
    return bytes.toStdString();
}

} // namespace quillop::bench
