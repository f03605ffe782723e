#pragma once

#include <string>

namespace quillop {

// Why a body is not an IPP message. The message is shown to the client, after "That isn't an IPP message: ".
struct IPPDecodingError {
    std::string message;

    static IPPDecodingError endsEarly() { return {"the message ends early"}; }
    static IPPDecodingError attributeBeforeGroup() { return {"an attribute before any group"}; }
    static IPPDecodingError extraValueWithoutAttribute() { return {"an extra value with no attribute before it"}; }
    static IPPDecodingError collectionValueBeforeMemberName() { return {"a collection value before its member name"}; }
    static IPPDecodingError wrongLength(const std::string& name) { return {name + " has a value of the wrong length"}; }
    // Limits that keep a hostile message from exhausting memory or the stack.
    static IPPDecodingError nestedTooDeeply() { return {"collections nest too deeply"}; }
    static IPPDecodingError tooManyValues() { return {"the message has too many values"}; }

    bool operator==(const IPPDecodingError&) const = default;
};

} // namespace quillop
