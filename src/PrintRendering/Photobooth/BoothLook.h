#pragma once

#include "Paint/Pattern.h"
#include "PrintRendering/HalftoneMethod.h"
#include "PrintRendering/Photobooth/Hat.h"
#include "PrintRendering/Photobooth/PhotoboothBackground.h"

#include <string>
#include <vector>

namespace quillop {

// How a whole photobooth strip looks: its halftone and tone, what shows behind the people, and their hats.
struct BoothLook {
    HalftoneMethod method = HalftoneMethod::atkinson;
    // −1 to 1, as for the tone curve.
    double brightness = 0;
    double contrast = 0;
    Photobooth::Background background = Photobooth::Background::room;
    // Tiled from the top-left corner behind the person for the `pattern` background.
    Pattern pattern = Pattern::black();
    // `none`: no hats; `mix`: a different hat per face.
    Hat hat = Hat::none;
    // The words of the `words` backdrop.
    std::vector<std::string> words;

    bool operator==(const BoothLook&) const = default;
};

} // namespace quillop

template <> struct std::hash<quillop::BoothLook> {
    std::size_t operator()(const quillop::BoothLook& look) const noexcept;
};
