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
// page, or else a picture for the Image page, and what their bytes hold.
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

// The largest text file taken: a larger one is refused, as one that isn't UTF-8.
inline constexpr qint64 textFileLimit = 1024 * 1024;
// The largest picture file taken, and the most that a paste takes of what another program holds.
inline constexpr qint64 pictureFileLimit = qint64(64) * 1024 * 1024;

// The text of a file's bytes: strict UTF-8 (a leading byte-order mark dropped); none when they are not UTF-8.
std::optional<std::string> textOf(const QByteArray& bytes);

// The upright picture that a file's bytes hold, or why not (ImageFile::decode).
ImageFile::Decoding pictureOf(const QByteArray& bytes);

// Why the first bytes of a picture of more bytes than are taken refuse it: too large, with the size that they
// say it has; none when they say none.
std::optional<ImageImportError> oversized(const QByteArray& firstBytes);

// A picture carried by a clipboard or a drop: Qt's own image, else the first image type among its formats
// that decodes; when none decodes, why the first of them that is too large is refused, else that it is
// unreadable; none when it carries no picture at all.
std::optional<ImageFile::Decoding> pictureIn(const QMimeData& data);
// The same among `formats` alone, each one's bytes asked of `bytesIn` only when it is tried.
std::optional<ImageFile::Decoding> pictureIn(const QStringList& formats,
                                             const std::function<QByteArray(const QString&)>& bytesIn);

// What the status line says of a picture that was refused: its name and that it is no image or text file, or,
// for one too large, how large it is.
std::string refusalText(const ImageImportError& refusal, const std::string& name);
// What it says of a file whose reading stopped making progress.
std::string stalledText(const std::string& name);

// The name patterns of the files the open dialog offers: pictures, plain text and Markdown.
QStringList openPatterns();

} // namespace DocumentFile

} // namespace quillop
