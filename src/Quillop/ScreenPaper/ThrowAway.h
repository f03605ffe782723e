#pragma once

#include <array>
#include <optional>
#include <vector>

namespace quillop {

class RandomSource;

// The ways a print is thrown away: run through a shredder, folded into a paper plane that flies off, burnt, or
// crumpled and tossed into a bin; and the choice among them that suits a print.
struct ThrowAway {
    enum Style { shredder, plane, fire, toss };
    static constexpr std::array<Style, 4> allCases{shredder, plane, fire, toss};

    // The shortest side, in dots, of a print that folds into a plane.
    static constexpr int planeSide = 120;

    // The styles that suit a print `width` dots wide and `length` rows long, in the order of the cases: the
    // shredder for a print at least as long as wide, the plane for one whose lower edge is on the screen and
    // whose sides are both long enough, and always the fire and the toss.
    static std::vector<Style> choices(int width, int length, bool fitsOnScreen);
    // One of the choices other than `avoiding` (all of them when that leaves nothing), by a uniform index drawn
    // from `random`; none without choices.
    static std::optional<Style> pick(const std::vector<Style>& choices, std::optional<Style> avoiding,
                                     RandomSource& random);
};

} // namespace quillop
