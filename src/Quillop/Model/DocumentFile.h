#pragma once

#include <QImage>
#include <QMimeData>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace quillop {

// What the application makes of a file that is opened, pasted or dropped, by its name: a text for the Text
// page, or else a picture for the Image page. Also reads them, bounded.
namespace DocumentFile {

struct Kind {
    // Plain text (also Markdown and everything the type database files under plain text), or a name ending in
    // ".md" or ".markdown" in any case.
    bool isText = false;
    // JPEG, HEIC or HEIF: a photo, halftoned by diffusion rather than a threshold.
    bool isPhoto = false;
    bool operator==(const Kind&) const = default;
};

// By the type that the file name's extension gives; a name the type database does not know is neither.
Kind kind(const QString& path);

// The file's text: strict UTF-8 (a leading byte-order mark dropped), at most `limit` bytes; none when it can't
// be read, is larger, or is not UTF-8.
std::optional<std::string> readText(const QString& path, qint64 limit);

// The upright picture that the file holds; none when it can't be read or decoded.
std::optional<QImage> readPicture(const QString& path);

// A picture carried by a clipboard or a drop: Qt's own image, else the first image type among its formats
// that decodes.
std::optional<QImage> pictureIn(const QMimeData& data);

// The name patterns of the files the open dialog offers: pictures, plain text and Markdown.
QStringList openPatterns();

} // namespace DocumentFile

} // namespace quillop
