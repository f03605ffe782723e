/*
 * Passes each ranged draw to the shared templates with this generator as the word source; `state`
 * moves one step per word, so a rejected try advances the sequence too.
 */
#include "PrintRendering/PaperModels/Seeded.h"

#include "PrintRendering/PaperModels/RandomDraws.h"

namespace quillop {

std::uint64_t Seeded::below(std::uint64_t n) {
    return randomDraw::below(*this, n);
}
std::uint32_t Seeded::below32(std::uint32_t n) {
    return randomDraw::below32(*this, n);
}
double Seeded::uniform(double a, double b) {
    return randomDraw::uniform(*this, a, b);
}
double Seeded::closed(double a, double b) {
    return randomDraw::closed(*this, a, b);
}
float Seeded::closedFloat(float a, float b) {
    return randomDraw::closedFloat(*this, a, b);
}

} // namespace quillop
