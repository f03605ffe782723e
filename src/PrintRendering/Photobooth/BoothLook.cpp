/*
 * Folds the fields of a look into one hash, using the same fields that equality compares, so equal
 * looks hash alike.
 */
#include "PrintRendering/Photobooth/BoothLook.h"

namespace quillop {
namespace {
void combine(std::size_t& seed, std::size_t value) {
    // Shifting the running seed makes the order of the values matter, not just their set.
    seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}
} // namespace
} // namespace quillop

std::size_t std::hash<quillop::BoothLook>::operator()(const quillop::BoothLook& look) const noexcept {
    // 0 and −0 are equal, so they hash alike.
    const auto number = [](double d) { return std::hash<double>()(d == 0 ? 0.0 : d); };
    std::size_t h = std::hash<int>()(int(look.method));
    quillop::combine(h, number(look.brightness));
    quillop::combine(h, number(look.contrast));
    quillop::combine(h, std::hash<quillop::Photobooth::Background>()(look.background));
    quillop::combine(h, std::hash<quillop::Pattern>()(look.pattern));
    quillop::combine(h, std::hash<quillop::Hat>()(look.hat));
    // The count goes in first, so the length of the list counts as well as its words.
    quillop::combine(h, look.words.size());
    for (const std::string& word : look.words) quillop::combine(h, std::hash<std::string>()(word));
    return h;
}
