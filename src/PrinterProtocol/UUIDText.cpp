#include "PrinterProtocol/UUIDText.h"

#include <cctype>

namespace quillop {

std::string uuidText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper().toStdString();
}

std::optional<QUuid> uuidFromText(std::string_view text) {
    // QUuid also takes braces and answers the null UUID for garbage; the stored forms only know the bare
    // 36-character text, so its shape is checked here first.
    if (text.size() != 36) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    }
    return QUuid::fromString(QLatin1StringView(text.data(), qsizetype(text.size())));
}

std::string shortID(const QUuid& id) {
    return uuidText(id).substr(0, 8);
}

} // namespace quillop
