/*
 * Looks up fonts through fontconfig and returns them as plain values. A name is tried as
 * PostScript name, then as full name, and last as a family for the best match, which may be a font
 * of another name. A second lookup asks for a font that has a given character. Each one uses the
 * current configuration, so a file added with `registerFontFile` takes part in later lookups.
 */
#include "Paint/SystemFonts.h"

#include <QString>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

namespace quillop {

namespace {

// These deleters let `unique_ptr` release fontconfig's objects on every return path.
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct CharSetDeleter {
    void operator()(FcCharSet* s) const { FcCharSetDestroy(s); }
};
using FontPattern = std::unique_ptr<FcPattern, PatternDeleter>;

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return QString::fromUtf8(a.data(), qsizetype(a.size()))
               .compare(QString::fromUtf8(b.data(), qsizetype(b.size())), Qt::CaseInsensitive) == 0;
}

std::vector<std::string> strings(FcPattern* pattern, const char* object) {
    std::vector<std::string> out;
    FcChar8* value = nullptr;
    // A pattern can hold several values for one property, such as names in different languages;
    // the loop ends at the first index without one. The strings belong to the pattern, so they are
    // copied.
    for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i)
        out.emplace_back(reinterpret_cast<const char*>(value));
    return out;
}

std::optional<SystemFont> fontOf(FcPattern* pattern) {
    FcChar8* file = nullptr;
    // A face without a file can't be opened later, so it is no result at all. A missing index, by
    // contrast, leaves the field at its initial value.
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    SystemFont font;
    font.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(pattern, FC_INDEX, 0, &font.index);
    font.postScriptNames = strings(pattern, FC_POSTSCRIPT_NAME);
    font.fullNames = strings(pattern, FC_FULLNAME);
    font.familyNames = strings(pattern, FC_FAMILY);
    return font;
}

// The faces whose name of one kind is the name, ignoring case; the first by file, for a stable choice.
std::optional<SystemFont> listed(const char* object, std::string_view name) {
    FontPattern pattern(FcPatternCreate());
    // Copied because fontconfig needs a terminated string, which a `string_view` doesn't promise.
    const std::string text(name);
    FcPatternAddString(pattern.get(), object, reinterpret_cast<const FcChar8*>(text.c_str()));
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FILE, FC_INDEX, FC_POSTSCRIPT_NAME, FC_FULLNAME, FC_FAMILY, nullptr));
    std::unique_ptr<FcFontSet, FontSetDeleter> set(FcFontList(nullptr, pattern.get(), objects.get()));
    std::optional<SystemFont> best;
    for (int i = 0; set && i < set->nfont; ++i) {
        std::optional<SystemFont> font = fontOf(set->fonts[i]);
        if (!font) continue;
        // The comparison with `string_view` is by text, not by pointer. A property other than the
        // PostScript name is checked against the full names.
        const auto& names = object == std::string_view(FC_POSTSCRIPT_NAME) ? font->postScriptNames : font->fullNames;
        if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return sameIgnoringCase(n, name); }))
            continue;
        // Ordered by file, then by index within it: index 1 of a.ttf comes before index 0 of
        // b.ttf. The order in which fontconfig lists faces therefore doesn't matter.
        if (!best || std::tie(font->file, font->index) < std::tie(best->file, best->index)) best = std::move(font);
    }
    return best;
}

// fontconfig's best match for a pattern, after its usual substitutions (regular weight, upright).
std::optional<SystemFont> matched(FcPattern* pattern) {
    // Both substitutions must come before `FcFontMatch`, and the configured rules before the
    // defaults, which only fill in what is still unset. The caller's pattern is changed in place
    // and stays the caller's to free.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FontPattern match(FcFontMatch(nullptr, pattern, &result));
    if (!match) return std::nullopt;
    return fontOf(match.get());
}

} // namespace

bool SystemFont::isNamed(std::string_view name) const {
    for (const auto* names : {&postScriptNames, &fullNames, &familyNames})
        for (const std::string& n : *names)
            if (sameIgnoringCase(n, name)) return true;
    return false;
}

std::optional<SystemFont> systemFontNamed(std::string_view name) {
    if (!name.empty()) {
        if (auto font = listed(FC_POSTSCRIPT_NAME, name)) return font;
        if (auto font = listed(FC_FULLNAME, name)) return font;
    }
    FontPattern pattern(FcPatternCreate());
    const std::string text(name);
    // With an empty name the pattern stays without a family, and fontconfig picks its default
    // font.
    if (!text.empty()) FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(text.c_str()));
    return matched(pattern.get());
}

std::optional<SystemFont> systemFontWith(char32_t scalar, std::string_view likeName) {
    FontPattern pattern(FcPatternCreate());
    const std::string text(likeName);
    if (!text.empty()) FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(text.c_str()));
    std::unique_ptr<FcCharSet, CharSetDeleter> wanted(FcCharSetCreate());
    FcCharSetAddChar(wanted.get(), FcChar32(scalar));
    // The pattern keeps its own hold on the set, so `wanted` is still released here.
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    FontPattern match(FcFontMatch(nullptr, pattern.get(), &result));
    // Borrowed from `match`: it must not be destroyed, and is valid only while `match` lives.
    FcCharSet* has = nullptr;
    // The best match may still lack the character when no font has it.
    if (!match || FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &has) != FcResultMatch ||
        !FcCharSetHasChar(has, FcChar32(scalar)))
        return std::nullopt;
    return fontOf(match.get());
}

// Adds the file to this process's application fonts only; nothing is installed on the system.
bool registerFontFile(const std::string& path) {
    return FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str())) == FcTrue;
}

} // namespace quillop
