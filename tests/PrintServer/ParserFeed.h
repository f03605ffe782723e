#pragma once

#include "PrintServer/HTTPRequestParser.h"

#include <string>
#include <string_view>

namespace quillop::test {

// Feeds a request parser as the server does: the bytes it has not taken yet, with the new ones after them.
struct ParserFeed {
    HTTPRequestParser parser;
    std::string unread;

    HTTPParseResult add(std::string_view bytes) {
        unread.append(bytes);
        HTTPParseResult result = parser.parse(unread);
        unread.erase(0, parser.taken());
        return result;
    }
};

} // namespace quillop::test
