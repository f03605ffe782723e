#pragma once

#include "Paint/FontName.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillop {

// How the line is bent.
enum class WordArtShape { straight, arch, valley, wave, bulge, pinch, grow, rise };
// The height of the letters as a share of the width.
enum class WordArtSize { small, medium, large };
// What the inside of the letters is made of.
enum class WordArtFill { black, pattern, white, gradient };
// The decoration drawn behind or around the letters.
enum class WordArtEffect { none, shadow, cast, threeD, outline, glow, echo, reflection };
// Where the gradient fill runs from dark to light.
enum class WordArtDirection { down, up, right, left, out };
// How the gradient's grey becomes dots.
enum class WordArtDither { floydSteinberg, atkinson, bayer, halftoneDots };

inline constexpr std::array<WordArtShape, 8> allWordArtShapes{
    WordArtShape::straight, WordArtShape::arch,  WordArtShape::valley, WordArtShape::wave,
    WordArtShape::bulge,    WordArtShape::pinch, WordArtShape::grow,   WordArtShape::rise};
inline constexpr std::array<WordArtSize, 3> allWordArtSizes{WordArtSize::small, WordArtSize::medium,
                                                            WordArtSize::large};
inline constexpr std::array<WordArtFill, 4> allWordArtFills{WordArtFill::black, WordArtFill::pattern,
                                                            WordArtFill::white, WordArtFill::gradient};
inline constexpr std::array<WordArtEffect, 8> allWordArtEffects{
    WordArtEffect::none,    WordArtEffect::shadow, WordArtEffect::cast, WordArtEffect::threeD,
    WordArtEffect::outline, WordArtEffect::glow,   WordArtEffect::echo, WordArtEffect::reflection};
inline constexpr std::array<WordArtDirection, 5> allWordArtDirections{WordArtDirection::down, WordArtDirection::up,
                                                                      WordArtDirection::right, WordArtDirection::left,
                                                                      WordArtDirection::out};
inline constexpr std::array<WordArtDither, 4> allWordArtDithers{WordArtDither::floydSteinberg, WordArtDither::atkinson,
                                                                WordArtDither::bayer, WordArtDither::halftoneDots};

// Raw values are the stored strings ("3d", "floyd-steinberg", …); titles are what a person reads.
std::string_view rawValue(WordArtShape value);
std::string_view rawValue(WordArtSize value);
std::string_view rawValue(WordArtFill value);
std::string_view rawValue(WordArtEffect value);
std::string_view rawValue(WordArtDirection value);
std::string_view rawValue(WordArtDither value);

std::string_view title(WordArtShape value);
std::string_view title(WordArtSize value);
std::string_view title(WordArtFill value);
std::string_view title(WordArtEffect value);
std::string_view title(WordArtDirection value);
std::string_view title(WordArtDither value);

// Exact, case-sensitive matches with a raw value; titles and case names match nothing.
std::optional<WordArtShape> wordArtShapeFromRaw(std::string_view raw);
std::optional<WordArtSize> wordArtSizeFromRaw(std::string_view raw);
std::optional<WordArtFill> wordArtFillFromRaw(std::string_view raw);
std::optional<WordArtEffect> wordArtEffectFromRaw(std::string_view raw);
std::optional<WordArtDirection> wordArtDirectionFromRaw(std::string_view raw);
std::optional<WordArtDither> wordArtDitherFromRaw(std::string_view raw);

// One choice of everything word art draws. Direction and dither matter only to the gradient fill.
struct WordArtStyle {
    std::string text;
    FontName font;
    WordArtShape shape;
    WordArtSize size;
    WordArtFill fill;
    WordArtEffect effect;
    WordArtDirection direction;
    WordArtDither dither;

    bool operator==(const WordArtStyle&) const = default;
};

} // namespace quillop

// The text, then the raw strings of the font and of each choice, in field order.
template <> struct std::hash<quillop::WordArtStyle> {
    std::size_t operator()(const quillop::WordArtStyle& style) const noexcept;
};
