#include "PrintServer/HTTPRequest.h"

#include "PrintServer/HTTPRequestParser.h"

namespace quillop {

HTTPParseResult HTTPRequest::parse(std::string_view bytes) {
    return HTTPRequestParser().parse(bytes);
}

} // namespace quillop
