#pragma once

#include "PrintServer/HTTPServerState.h"

#include <QLocale>
#include <QString>

#include <optional>
#include <string>

namespace quillop {

// The wording and rules of the Local HTTP settings page.
namespace HTTPSettingsText {

inline constexpr const char* apiSwitch = "Turn on the HTTP API";
inline constexpr const char* addressLabel = "Address";
inline constexpr const char* copy = "Copy";
inline constexpr const char* help = "Help";
inline constexpr const char* apiNote =
    "It has no login: anyone on this network can print with it, past the hub's rules. AirPrint works without it.";
inline constexpr const char* serverHeader = "Server";
inline constexpr const char* portLabel = "Port";
inline constexpr const char* statusLabel = "Status";
inline constexpr const char* serverNote =
    "AirPrint uses this port too, so the server keeps listening while AirPrint is on, even with the HTTP API off.";

// The "Status" row: the server's state in words, in red for a failure.
struct Status {
    std::string text;
    bool failed = false;
    bool operator==(const Status&) const = default;
};
Status statusText(const HTTPServerState& state);

// The address row shows while the API is on and the server listens.
bool showsAddress(bool serverEnabled, const HTTPServerState& state);
// The server runs for either: its section is enabled while one of them is on.
bool serverSectionEnabled(bool serverEnabled, bool airPrintEnabled);

// A port as the field shows it: a whole number in `locale`, without group separators.
QString portText(int port, const QLocale& locale);
// The field's text as a whole number in `locale`; none when it is not one. The range is the server's business.
std::optional<int> parsePort(const QString& text, const QLocale& locale);

} // namespace HTTPSettingsText

} // namespace quillop
