#pragma once

#include "Paint/Coding.h"
#include "Paint/SavedPicture.h"

#include <string>
#include <string_view>

namespace quillop {

// The coded form of a saved picture and its nested records, keyed by their field names. Keys that the record
// holds as optional may be absent (or null); every other key is required. Pattern and fill bytes are integers
// 0 … 255.
QJsonObject encoded(const SavedPicture& picture);
Decoded<SavedPicture> decodeSavedPicture(const QJsonValue& value, const CodingPath& path = {});

// A saved picture as one JSON text, and back; a text longer than the largest picture could need is refused.
std::string savedPictureJson(const SavedPicture& picture);
Decoded<SavedPicture> savedPictureFromJson(std::string_view json);

} // namespace quillop
