/*
 * Gives each background its raw value, its title and the painted backdrop behind it, and reads raw
 * values back. Both texts come from the backdrop where backdrop() finds one, and otherwise from a
 * small table, so a kind needs an entry in one of the two places. Neither fromRaw() nor
 * mixScenes() has a mapping of its own: they search allCases through rawValue() and backdrop(),
 * and so follow any change made there.
 */
#include "PrintRendering/Photobooth/PhotoboothBackground.h"

namespace quillop::Photobooth {

namespace {
struct Plain {
    Background::Kind kind;
    std::string_view raw;
    std::string_view title;
};
// The backgrounds that are not painted backdrops.
constexpr std::array<Plain, 4> plain{{
    {Background::room, "room", "The room"},
    {Background::white, "white", "Paper white"},
    {Background::pattern, "pattern", "A pattern"},
    {Background::mix, "mix", "A mix"},
}};
} // namespace

std::optional<Backdrop> Background::backdrop() const {
    // The painted backdrops share their raw values with the backgrounds.
    switch (kind_) {
    case snow:
        return Backdrop::snow;
    case stars:
        return Backdrop::stars;
    case confetti:
        return Backdrop::confetti;
    case lights:
        return Backdrop::lights;
    case hearts:
        return Backdrop::hearts;
    case curtain:
        return Backdrop::curtain;
    case sunburst:
        return Backdrop::sunburst;
    case words:
        return Backdrop::words;
    case room:
    case white:
    case pattern:
    case mix:
        break;
    }
    return std::nullopt;
}

std::string_view Background::rawValue() const {
    if (const auto painted = backdrop()) return painted->rawValue();
    for (const Plain& p : plain)
        if (p.kind == kind_) return p.raw;
    // Reached only by a kind with neither a backdrop nor a table row; its raw value would then be
    // empty.
    return {};
}

std::string_view Background::title() const {
    if (const auto painted = backdrop()) return painted->title();
    for (const Plain& p : plain)
        if (p.kind == kind_) return p.title;
    return {};
}

std::optional<Background> Background::fromRaw(std::string_view raw) {
    for (Kind kind : allCases)
        if (Background(kind).rawValue() == raw) return Background(kind);
    return std::nullopt;
}

const std::vector<Background>& mixScenes() {
    // Built on the first call and shared afterwards; C++ makes this initialisation safe between
    // threads.
    static const std::vector<Background> scenes = [] {
        std::vector<Background> list{Background::pattern};
        for (Backdrop::Kind painted : Backdrop::allCases)
            for (Background::Kind kind : Background::allCases)
                if (Background(kind).backdrop() == Backdrop(painted)) list.push_back(kind);
        return list;
    }();
    return scenes;
}

} // namespace quillop::Photobooth
