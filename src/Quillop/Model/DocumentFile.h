#pragma once

#include "PrintRendering/ImageFile.h"

#include <QImage>
#include <QMimeData>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

namespace quillop {

// What the application makes of a file that is opened, pasted or dropped, by its name: a text for the Text
// page, or else a picture for the Image page. Also reads them, bounded.
namespace DocumentFile {

struct Kind {
    // Plain text or Markdown, or a name ending in ".md" or ".markdown" in any case. The type database files
    // markup (XML, HTML, SVG and their kin) under plain text too, but its text is no note to print: markup is
    // not text here, and an SVG is opened as a picture.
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

// The upright picture that the file holds, or why not (ImageFile::decode; a file that can't be read is
// unreadable).
ImageFile::Decoding readPicture(const QString& path);

// A picture carried by a clipboard or a drop: Qt's own image, else the first image type among its formats
// that decodes; when none decodes, why the first of them that is too large is refused; none when it carries no
// picture that decodes or is too large.
std::optional<ImageFile::Decoding> pictureIn(const QMimeData& data);
// The same among `formats` alone, each one's bytes asked of `bytesIn` only when it is tried.
std::optional<ImageFile::Decoding> pictureIn(const QStringList& formats,
                                             const std::function<QByteArray(const QString&)>& bytesIn);

// What the status line says of a picture that was refused: its name and that it is no image or text file, or,
// for one too large, how large it is.
std::string refusalText(const ImageImportError& refusal, const std::string& name);

// The name patterns of the files the open dialog offers: pictures, plain text and Markdown.
QStringList openPatterns();

} // namespace DocumentFile

} // namespace quillop
