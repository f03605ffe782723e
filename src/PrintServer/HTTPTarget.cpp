/*
 * Splits a request target from its end towards its start: fragment, query, scheme and authority
 * are cut off in turn, and what remains is the path. Each piece but the scheme is checked against
 * its own character set while still encoded, and decoding comes last, so an escaped delimiter
 * can't move a boundary. Fragment, scheme and authority are then dropped.
 */
#include "PrintServer/HTTPTarget.h"

#include <cstdint>

namespace quillop {

namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isUnreserved(char c) {
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isSubDelim(char c) {
    return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

// Every character is allowed by `allowed` or starts a well-formed percent escape.
template <typename Allowed> bool isEncoded(std::string_view text, Allowed allowed) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both hex digits must lie inside the text: "%4" at the end fails, and "%41" at the
            // end passes since its last digit is at i + 2.
            if (i + 2 >= text.size() || hexValue(text[i + 1]) < 0 || hexValue(text[i + 2]) < 0) return false;
            i += 2;
        } else if (!allowed(c)) {
            return false;
        }
    }
    return true;
}

bool isPathChar(char c) {
    return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@' || c == '/';
}

bool isQueryChar(char c) {
    return isPathChar(c) || c == '?';
}

bool isAuthorityChar(char c) {
    return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@' || c == '[' || c == ']';
}

// Escapes were checked when the text was validated.
std::string percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            // "%2F" gives 2 * 16 + 15 = 47, a slash that can no longer be told from a literal one.
            out.push_back(char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The length of a leading "scheme:", or 0 when the reference does not begin with one.
std::size_t schemeLength(std::string_view reference) {
    if (reference.empty() || !isAlpha(reference[0])) return 0;
    for (std::size_t i = 1; i < reference.size(); ++i) {
        const char c = reference[i];
        if (c == ':') return i + 1;
        if (!(isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.')) return 0;
    }
    return 0;
}

std::map<std::string, std::string> queryItems(std::string_view query) {
    std::map<std::string, std::string> items;
    if (query.empty()) return items;
    std::size_t start = 0;
    while (true) {
        // The query is cut at "&" and "=" before decoding, so "a=%26" yields the value "&".
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string_view item = query.substr(start, end - start);
        // Only the first "=" separates: "a=b=c" has the value "b=c", and an item without one gets
        // an empty value.
        const std::size_t equals = item.find('=');
        std::string name = percentDecoded(item.substr(0, equals));
        std::string value = equals == std::string_view::npos ? std::string() : percentDecoded(item.substr(equals + 1));
        items.insert_or_assign(std::move(name), std::move(value));
        if (end == query.size()) break;
        start = end + 1;
    }
    return items;
}

} // namespace

std::optional<HTTPTarget> HTTPTarget::parse(std::string_view target) {
    if (target == "*") return HTTPTarget{"*", {}};

    std::string_view rest = target;
    // The fragment goes first, because a "?" after the "#" belongs to it.
    const std::size_t hash = rest.find('#');
    if (hash != std::string_view::npos) {
        if (!isEncoded(rest.substr(hash + 1), isQueryChar)) return std::nullopt;
        rest = rest.substr(0, hash);
    }
    std::string_view query;
    const std::size_t question = rest.find('?');
    if (question != std::string_view::npos) {
        query = rest.substr(question + 1);
        if (!isEncoded(query, isQueryChar)) return std::nullopt;
        rest = rest.substr(0, question);
    }

    // A colon in the query can't pass for the end of a scheme, since the query is already gone.
    const std::size_t scheme = schemeLength(rest);
    rest = rest.substr(scheme);
    if (rest.substr(0, 2) == "//") {
        const std::size_t slash = std::min(rest.find('/', 2), rest.size());
        if (!isEncoded(rest.substr(2, slash - 2), isAuthorityChar)) return std::nullopt;
        rest = rest.substr(slash);
    } else if (scheme == 0) {
        // A relative reference's first segment may not hold a colon: it would read as a scheme.
        const std::string_view firstSegment = rest.substr(0, rest.find('/'));
        if (firstSegment.find(':') != std::string_view::npos) return std::nullopt;
    }
    if (!isEncoded(rest, isPathChar)) return std::nullopt;

    // A "+" is a space only in the query; "%2B" stays a plus sign.
    std::string plusAsSpace;
    plusAsSpace.reserve(query.size());
    // "a+b%2B" becomes "a%20b%2B" here and "a b+" once queryItems() decodes it.
    for (char c : query) {
        if (c == '+') {
            plusAsSpace += "%20";
        } else {
            plusAsSpace.push_back(c);
        }
    }
    return HTTPTarget{percentDecoded(rest), queryItems(plusAsSpace)};
}

} // namespace quillop
