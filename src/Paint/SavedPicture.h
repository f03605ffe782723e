#pragma once

#include "Paint/TextStyle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillop {

// A paint document as one keyed record: the picture's dots in the Base64 form of a bitmap, the document's
// name and scale, the text boxes and stickers, the revert state and the tool settings that travel with it.
// Read from a file, it is outside input: the engine checks every value before it uses one.
struct SavedPicture {
    struct At {
        std::int64_t x = 0;
        std::int64_t y = 0;
        bool operator==(const At&) const = default;
    };
    // Right and bottom exclusive.
    struct Box {
        std::int64_t left = 0;
        std::int64_t top = 0;
        std::int64_t right = 0;
        std::int64_t bottom = 0;
        bool operator==(const Box&) const = default;
    };
    struct Words {
        std::vector<std::string> lines;
        TextStyle style;
        bool grid = false;
        bool operator==(const Words&) const = default;
    };
    struct FloatingText {
        At at;
        std::int64_t turn = 0;
        Words words;
        // Written only when true.
        std::optional<bool> clear;
        bool operator==(const FloatingText&) const = default;
    };
    struct FloatingSticker {
        // A sticker kind's raw value; the engine drops a sticker whose kind it does not know.
        std::string kind;
        Box rect;
        std::int64_t turn = 0;
        // The fill pattern's row bytes.
        std::optional<std::vector<std::uint8_t>> fill;
        std::string words;
        bool operator==(const FloatingSticker&) const = default;
    };

    std::string name;
    // Screen dots per document dot: the picture is 384 / scale dots wide.
    std::int64_t scale = 1;
    std::int64_t height = 0;
    std::string bits;
    // The revert picture, as wide as the picture; its height follows from its length.
    std::optional<std::string> saved;
    bool dirty = false;
    std::vector<std::vector<std::uint8_t>> patterns;
    std::int64_t brush = 0;
    std::int64_t patIndex = 0;
    std::int64_t lineSize = 1;
    bool border = false;
    TextStyle textStyle;
    std::optional<std::vector<FloatingText>> texts;
    std::optional<std::vector<FloatingText>> savedTexts;
    std::optional<std::vector<FloatingSticker>> stickers;
    std::optional<std::vector<FloatingSticker>> savedStickers;
    std::optional<std::int64_t> turn;

    bool operator==(const SavedPicture&) const = default;
};

} // namespace quillop
