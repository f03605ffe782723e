#pragma once

#include "PrinterProtocol/Scanline.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The stored picture of a print, as both stores keep it: one PNG file per record, one pixel per dot.
namespace quillop {

// The largest PNG file of a print that the stores read back; a 1-bit picture of the longest print is a small
// fraction of it.
constexpr qint64 maxRowPngBytes = 16 * 1024 * 1024;

std::optional<QByteArray> rowPng(const std::vector<Scanline>& rows);
std::optional<std::vector<Scanline>> rowsFromPng(const QByteArray& png);

// Reads a stored picture file back into rows; none when it is missing, too large or does not decode.
std::optional<std::vector<Scanline>> rowsFromPngFile(const QString& path);

} // namespace quillop
