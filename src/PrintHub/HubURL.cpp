/*
 * Takes a URL apart into its still-encoded pieces and puts them back together. HubURL::split
 * narrows one view of the text step by step: fragment, query, scheme and authority are cut away in
 * that order, and what is left is the path. Each piece is checked before it is stored, and one bad
 * piece rejects the whole URL. Decoding waits until queryItems or a caller asks for it, when the
 * separators have done their work.
 */
#include "PrintHub/HubURL.h"

#include <cctype>

namespace quillop {

namespace {

// Plain ASCII ranges, so the locale has no say and the bytes of non-ASCII UTF-8 text don't count
// as letters.
bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isUnreserved(char c) {
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelim(char c) {
    return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

// True when every character of `text` is unreserved, a sub-delimiter, a valid percent escape or one of
// `extra`.
bool isValid(std::string_view text, std::string_view extra) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Both digits must lie inside the text: "%4" at the end fails here, before anything
            // past the end is read.
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
            i += 2;
            continue;
        }
        if (isUnreserved(c) || isSubDelim(c) || extra.find(c) != std::string_view::npos) continue;
        return false;
    }
    return true;
}

bool validScheme(std::string_view s) {
    if (s.empty() || !isAlpha(s[0])) return false;
    for (char c : s)
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
    return true;
}

// Expects a character that isHex accepts: 'C' gives 2 + 10 = 12. The cast is needed because
// tolower is undefined for negative char values.
int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    return (std::tolower(static_cast<unsigned char>(c)) - 'a') + 10;
}

// Reads the authority into `url`; false when it breaks the syntax.
bool splitAuthority(std::string_view authority, HubURL& url) {
    // The last "@" ends the user part. An earlier one stays in `user`, where isValid rejects it,
    // so "a@b@c" is no URL.
    if (auto at = authority.rfind('@'); at != std::string_view::npos) {
        std::string_view user = authority.substr(0, at);
        if (!isValid(user, ":")) return false;
        url.user = std::string(user);
        authority.remove_prefix(at + 1);
    }
    std::string_view host;
    std::string_view rest;
    // An IPv6 literal is full of colons, so its end is found by the bracket; the search for a
    // port's colon would cut "[::1]:80" in the wrong place.
    if (!authority.empty() && authority[0] == '[') {
        auto close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = authority.substr(1, close - 1);
        for (char c : host)
            if (!isHex(c) && c != ':' && c != '.') return false;
        if (host.empty()) return false;
        rest = authority.substr(close + 1);
    } else {
        auto colon = authority.find(':');
        host = authority.substr(0, colon);
        if (!isValid(host, "")) return false;
        rest = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
    }
    url.host = std::string(host);
    // What follows the host is nothing or a colon with a port. A colon with no digits is accepted
    // too and leaves `port` unset.
    if (rest.empty()) return true;
    if (rest[0] != ':') return false;
    rest.remove_prefix(1);
    if (rest.empty()) return true;
    // Five digits keep the sum at 99999 or less, so the int can't overflow before the range check
    // below.
    if (rest.size() > 5) return false;
    int port = 0;
    for (char c : rest) {
        if (!isDigit(c)) return false;
        port = port * 10 + (c - '0');
    }
    if (port > 65535) return false;
    url.port = port;
    return true;
}

} // namespace

std::optional<HubURL> HubURL::split(std::string_view text) {
    HubURL url;
    // The fragment and the query end the URL; they are cut off first.
    if (auto hash = text.find('#'); hash != std::string_view::npos) {
        std::string_view fragment = text.substr(hash + 1);
        if (!isValid(fragment, ":@/?")) return std::nullopt;
        url.fragment = std::string(fragment);
        text = text.substr(0, hash);
    }
    // The fragment must be gone before this search: in "a#b?c" the question mark belongs to the
    // fragment, and the URL has no query.
    if (auto question = text.find('?'); question != std::string_view::npos) {
        std::string_view query = text.substr(question + 1);
        if (!isValid(query, ":@/?")) return std::nullopt;
        url.query = std::string(query);
        text = text.substr(0, question);
    }
    // A scheme is what comes before the first ":", unless a "/" comes first.
    if (auto colon = text.find(':'); colon != std::string_view::npos) {
        auto slash = text.find('/');
        // "a:b" has the scheme "a", while "/a:b" is all path. A colon at the very start means an
        // empty scheme, which validScheme rejects.
        if (slash == std::string_view::npos || colon < slash) {
            std::string_view scheme = text.substr(0, colon);
            if (!validScheme(scheme)) return std::nullopt;
            url.scheme = std::string(scheme);
            text.remove_prefix(colon + 1);
        }
    }
    if (text.starts_with("//")) {
        text.remove_prefix(2);
        auto end = text.find('/');
        if (!splitAuthority(text.substr(0, end), url)) return std::nullopt;
        text = end == std::string_view::npos ? std::string_view() : text.substr(end);
    }
    if (!isValid(text, ":@/")) return std::nullopt;
    url.path = std::string(text);
    return url;
}

std::string HubURL::text() const {
    std::string out;
    // Each part is written when it is present, even if empty, so "a?" keeps its question mark.
    if (scheme) out += *scheme + ":";
    if (host) {
        out += "//";
        if (user) out += *user + "@";
        // Outside brackets split ends a host at its first colon, so a colon in the host means an
        // IPv6 literal that needs its brackets back.
        if (host->find(':') != std::string::npos)
            out += "[" + *host + "]";
        else
            out += *host;
        if (port) out += ":" + std::to_string(*port);
    }
    out += path;
    if (query) out += "?" + *query;
    if (fragment) out += "#" + *fragment;
    return out;
}

std::optional<std::vector<HubURL::QueryItem>> HubURL::queryItems() const {
    if (!query) return std::nullopt;
    std::vector<QueryItem> items;
    // An empty query gives an empty list; without this the loop would yield one item with an empty
    // name.
    if (query->empty()) return items;
    std::string_view rest = *query;
    // Items are split before they are decoded, so an escaped "%26" or "%3D" stays inside its name
    // or value. "a=1&b&" gives ("a", "1"), ("b", none) and ("", none); "a=b=c" gives the value
    // "b=c".
    while (true) {
        auto amp = rest.find('&');
        std::string_view item = rest.substr(0, amp);
        auto eq = item.find('=');
        if (eq == std::string_view::npos)
            items.emplace_back(percentDecoded(item), std::nullopt);
        else
            items.emplace_back(percentDecoded(item.substr(0, eq)), percentDecoded(item.substr(eq + 1)));
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return items;
}

std::string percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An incomplete or bad escape is copied as it stands. Each escape is decoded once: "%2541"
        // becomes "%41", because the result isn't looked at again.
        if (text[i] == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
            out += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string percentEncodedSegment(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char c : text) {
        if (isAlpha(c) || isDigit(c) || c == '-' || c == '_' || c == '~') {
            out += c;
        } else {
            // Without the cast a byte above 127 could be negative and index outside `hex`. The
            // byte 0xC3 becomes "%C3".
            auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out;
}

} // namespace quillop
