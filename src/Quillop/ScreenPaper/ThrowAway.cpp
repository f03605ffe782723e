/*
 * Lists the ways of throwing a print away that suit its size, then draws one at random while
 * steering clear of one given style.
 */
#include "Quillop/ScreenPaper/ThrowAway.h"

#include "PrintRendering/PaperModels/RandomDraws.h"
#include "PrintRendering/PaperModels/RandomSource.h"

#include <algorithm>

namespace quillop {

std::vector<ThrowAway::Style> ThrowAway::choices(int width, int length, bool fitsOnScreen) {
    std::vector<Style> styles;
    // A square print still counts: 300 by 300 gets the shredder, while 300 wide by 100 long gets
    // only fire and toss.
    if (length >= width) styles.push_back(shredder);
    if (fitsOnScreen && std::min(width, length) >= planeSide) styles.push_back(plane);
    styles.push_back(fire);
    styles.push_back(toss);
    return styles;
}

std::optional<ThrowAway::Style> ThrowAway::pick(const std::vector<Style>& choices, std::optional<Style> avoiding,
                                                RandomSource& random) {
    std::vector<Style> left;
    std::copy_if(choices.begin(), choices.end(), std::back_inserter(left),
                 [&](Style s) { return !avoiding || s != *avoiding; });
    if (left.empty()) left = choices;
    // The draw below indexes the list, so an empty one must leave here.
    if (left.empty()) return std::nullopt;
    return left[std::size_t(randomDraw::below(random, left.size()))];
}

} // namespace quillop
