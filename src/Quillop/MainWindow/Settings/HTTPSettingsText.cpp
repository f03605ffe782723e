/*
 * Turns the server's state into words and settles what the Local HTTP page shows and enables. It
 * also converts the port to and from text, with matching locale rules in both directions, so that
 * what the field shows can be read back.
 */
#include "Quillop/MainWindow/Settings/HTTPSettingsText.h"

namespace quillop::HTTPSettingsText {

Status statusText(const HTTPServerState& state) {
    switch (state.kind) {
    case HTTPServerState::Kind::listening:
        return {"Listening", false};
    case HTTPServerState::Kind::failed:
        return {state.text, true};
    case HTTPServerState::Kind::stopped:
        return {"Off", false};
    case HTTPServerState::Kind::starting:
        return {"Starting…", false};
    }
    // Reached only if the kind is none of the four above; the status is then empty and not a
    // failure.
    return {};
}

bool showsAddress(bool serverEnabled, const HTTPServerState& state) {
    return serverEnabled && state.kind == HTTPServerState::Kind::listening;
}

bool serverSectionEnabled(bool serverEnabled, bool airPrintEnabled) {
    return serverEnabled || airPrintEnabled;
}

// In an English locale 9100 is shown as 9100, not 9,100.
QString portText(int port, const QLocale& locale) {
    QLocale plain(locale);
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(port);
}

// Spaces around the number are dropped, so " 9100 " gives 9100. "9,100" is refused in an English
// locale, as are an empty field and a number too large for an int.
std::optional<int> parsePort(const QString& text, const QLocale& locale) {
    QLocale plain(locale);
    plain.setNumberOptions(plain.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const int port = plain.toInt(text.trimmed(), &ok);
    if (!ok) return std::nullopt;
    return port;
}

} // namespace quillop::HTTPSettingsText
