#pragma once

#include "Paint/Coding.h"
#include "Paint/TextStyle.h"

#include <string>
#include <string_view>

namespace quillop {

// The coded forms of the text style: a font and an alignment as their raw texts, a face as the record
// {"bold", "italic", "underline", "outline", "shadow"} and a style as {"font", "size", "face", "align"}.
// Every key is required; a text that names no font or alignment is data corrupted.
QJsonValue encoded(FontName font);
QJsonValue encoded(TextAlign align);
QJsonObject encoded(const Face& face);
QJsonObject encoded(const TextStyle& style);

Decoded<FontName> decodeFontName(const QJsonValue& value, const CodingPath& path = {});
Decoded<TextAlign> decodeTextAlign(const QJsonValue& value, const CodingPath& path = {});
Decoded<Face> decodeFace(const QJsonValue& value, const CodingPath& path = {});
Decoded<TextStyle> decodeTextStyle(const QJsonValue& value, const CodingPath& path = {});

// A style as one JSON text, and back.
std::string textStyleJson(const TextStyle& style);
Decoded<TextStyle> textStyleFromJson(std::string_view json);

} // namespace quillop
