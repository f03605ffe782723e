#pragma once

#include <string>
#include <variant>

namespace quillop {

// Why a stored JSON record (a history entry, a pin) could not be read back.
struct StoreDecodingError {
    enum class Kind {
        // A member holds a value of another JSON type, or an outcome names no case or more than one.
        typeMismatch,
        // A required member is absent.
        keyNotFound,
        // A required member is null.
        valueNotFound,
        // The value has the right type but not a readable content: no UUID, no date, no known source.
        dataCorrupted,
    };

    Kind kind;
    // The member the error is about, and what is wrong with it.
    std::string key;
    std::string description;

    bool operator==(const StoreDecodingError&) const = default;
};

// The result of decoding one record: the value, or why it could not be read.
template <typename T> using Decoded = std::variant<T, StoreDecodingError>;

} // namespace quillop
