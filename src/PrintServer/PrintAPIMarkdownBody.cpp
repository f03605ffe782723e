/*
 * Reads a JSON print body strictly, so that a mistyped member is refused instead of silently
 * printing with defaults. Optional members that are absent stay unset, which lets markdownJob fall
 * back to the query's values.
 */
#include "PrintServer/PrintAPI.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace quillop {

std::optional<PrintAPI::MarkdownBody> PrintAPI::MarkdownBody::fromJSON(std::string_view bytes) {
    QJsonParseError error{};
    // The byte array wraps the caller's memory without copying it, so bytes must stay valid
    // throughout the parse.
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();

    // A member that is null counts as absent; one of the wrong type refuses the whole body.
    const auto present = [&](const char* key) { return object.contains(key) && !object.value(key).isNull(); };
    MarkdownBody body;
    // A missing key yields an undefined value, so this one test refuses an absent, null or
    // non-text markdown. Empty text passes.
    if (!object.value("markdown").isString()) return std::nullopt;
    body.markdown = object.value("markdown").toString().toStdString();
    if (present("size")) {
        if (!object.value("size").isString()) return std::nullopt;
        body.size = textSizeFromRaw(object.value("size").toString().toStdString());
        if (!body.size) return std::nullopt;
    }
    if (present("hideChecked")) {
        if (!object.value("hideChecked").isBool()) return std::nullopt;
        body.hideChecked = object.value("hideChecked").toBool();
    }
    if (present("title")) {
        if (!object.value("title").isString()) return std::nullopt;
        body.title = object.value("title").toString().toStdString();
    }
    return body;
}

} // namespace quillop
