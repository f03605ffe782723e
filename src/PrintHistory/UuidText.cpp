/*
 * Writes identifiers as upper-case text without braces and reads that form back in either case.
 */
#include "PrintHistory/UuidText.h"

#include <cctype>

namespace quillop {

std::string uuidText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper().toStdString();
}

std::optional<QUuid> uuidFromText(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    }
    // A failed parse would give a null id rather than none, hence the checks of length, dashes and
    // digits above.
    return QUuid::fromString(QAnyStringView(QByteArrayView(text.data(), qsizetype(text.size()))));
}

} // namespace quillop
