#pragma once

#include "PrintRendering/AsciiArt.h"
#include "PrintRendering/ImageFilePlacement.h"
#include "PrintRendering/TextSize.h"

#include <QString>

#include <array>

namespace quillop {

// What the compose pages' controls say and allow, worked out from the values they show.

// A brightness or contrast fraction as the text beside its slider: per cent with a sign, no decimals ("+0",
// "-100"; −0.004 reads "-0").
QString adjustmentText(double value);
// A choice of ASCII-art columns: "48 across".
QString columnsTitle(int columns);
// "4032 × 3024 pixels".
QString pictureSizeText(long long width, long long height);
// The Size segments' labels: "Small", "Medium", "Large", "XL".
QString textSizeTitle(TextSize size);

// The style's characters stand aside while the user's own take their place.
bool styleChoosable(const AsciiArt& art);
// Braille draws dots, not characters, so it has no edge strokes unless the user's own characters replace it.
bool edgesChoosable(const AsciiArt& art);
// The Image page's Reset puts brightness and contrast back to 0: there is something to reset only when either
// is off 0.
bool adjustmentsChanged(double brightness, double contrast);

// The Turn picker's options, in order, each with its symbol.
struct TurnOption {
    ImageRotation rotation;
    const char* title;
    const char* symbol;
};
inline constexpr std::array<TurnOption, 4> turnOptions{{{ImageRotation::none, "None", "rectangle.portrait"},
                                                        {ImageRotation::automatic, "Auto", "rectangle.portrait.rotate"},
                                                        {ImageRotation::right, "Right", "rotate.right"},
                                                        {ImageRotation::left, "Left", "rotate.left"}}};
// The Alignment segments, in order: symbols only.
struct AlignmentOption {
    ImageAlignment alignment;
    const char* symbol;
};
inline constexpr std::array<AlignmentOption, 3> alignmentOptions{{{ImageAlignment::left, "align.horizontal.left"},
                                                                  {ImageAlignment::center, "align.horizontal.center"},
                                                                  {ImageAlignment::right, "align.horizontal.right"}}};

} // namespace quillop
