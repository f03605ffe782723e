#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QMetaType>

#include <optional>

namespace quillop {

// A picture in the notification service's "image-data" form: RGBA rows, 8 bits a sample.
struct HubNotificationImage {
    int width = 0;
    int height = 0;
    int rowStride = 0;
    bool hasAlpha = true;
    int bitsPerSample = 8;
    int channels = 4;
    QByteArray data;
};

// Decodes a print's PNG and shrinks it to a notification's size; none when it is no PNG or too large to decode.
std::optional<HubNotificationImage> hubNotificationImage(const QByteArray& png);

QDBusArgument& operator<<(QDBusArgument& argument, const HubNotificationImage& image);
const QDBusArgument& operator>>(const QDBusArgument& argument, HubNotificationImage& image);

} // namespace quillop

Q_DECLARE_METATYPE(quillop::HubNotificationImage)
