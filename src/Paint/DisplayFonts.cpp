/*
 * Keeps the choice of system font for each display typeface and tells whether the chosen font is
 * really installed. One process-wide choice sits behind a lock and is handed out and replaced as a
 * whole, so readers work on their own copy.
 */
#include "Paint/DisplayFonts.h"

#include "Paint/SystemFonts.h"
#include "Paint/TextStyle.h"

#include <mutex>

namespace quillop {

std::optional<std::string> DisplayFonts::operator[](FontName font) const {
    auto found = names.find(font);
    if (found == names.end()) return std::nullopt;
    return found->second;
}

void DisplayFonts::set(FontName font, std::optional<std::string> name) {
    if (name)
        names[font] = std::move(*name);
    else
        names.erase(font);
}

std::optional<std::string> DisplayFonts::installedName(FontName font) const {
    if (!isDisplay(font)) return std::nullopt;
    std::optional<std::string> name = (*this)[font];
    if (!name || name->empty()) return std::nullopt;
    // Not cached: a font may be installed while the program runs.
    std::optional<SystemFont> probe = systemFontNamed(*name);
    // A font that does not answer to the requested name counts as not installed, so a substitute
    // is not mistaken for the choice.
    if (!probe || !probe->isNamed(*name)) return std::nullopt;
    return name;
}

bool isAvailable(FontName font, const DisplayFonts& fonts) {
    return !isDisplay(font) || fonts.installedName(font).has_value();
}

namespace ChosenFonts {

namespace {

struct Shared {
    std::mutex lock;
    DisplayFonts fonts;
};

Shared& shared() {
    static Shared instance;
    return instance;
}

} // namespace

DisplayFonts current() {
    std::lock_guard guard(shared().lock);
    // The copy is made while the lock is held; a reference would let callers read during a
    // replacement.
    return shared().fonts;
}

void setCurrent(DisplayFonts fonts) {
    std::lock_guard guard(shared().lock);
    shared().fonts = std::move(fonts);
}

} // namespace ChosenFonts

} // namespace quillop

std::size_t std::hash<quillop::DisplayFonts>::operator()(const quillop::DisplayFonts& fonts) const noexcept {
    std::size_t h = 14695981039346656037u;
    quillop::hashInto(h, std::int64_t(fonts.names.size()));
    // The map iterates in key order, so equal choices hash alike whatever order they were set in.
    for (const auto& [font, name] : fonts.names) {
        quillop::hashInto(h, quillop::rawValue(font));
        quillop::hashInto(h, name);
    }
    return h;
}
