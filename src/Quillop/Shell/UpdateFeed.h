#pragma once

#include "Quillop/Shell/UpdateVersion.h"

#include <QByteArray>

#include <optional>
#include <string>

namespace quillop {

// What the update feed offers: the newest version and the web page where it can be had. The feed is a small
// JSON object, {"version": "1.5", "url": "https://example.org/quillop"}; other members are ignored.
struct UpdateOffer {
    std::string version;
    std::string page;
    bool operator==(const UpdateOffer&) const = default;

    // The largest answer read; a feed is a few hundred bytes.
    static constexpr qsizetype maximumBytes = 64 * 1024;

    // None unless the answer is such an object with a version of dotted whole numbers and an https page with a
    // host: the page is opened in the user's browser, so nothing else is ever handed on.
    static std::optional<UpdateOffer> parse(const QByteArray& answer);
    UpdateVersion parsedVersion() const { return *UpdateVersion::parse(version); }
};

// An address the updater may fetch from or send the user to: https with a host, and nothing else.
bool isSecureWebAddress(const std::string& text);

} // namespace quillop
