#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillop {

// A font file that fontconfig knows, with the names it goes by.
struct SystemFont {
    std::string file;
    int index = 0;
    std::vector<std::string> postScriptNames;
    std::vector<std::string> fullNames;
    std::vector<std::string> familyNames;

    // Whether the PostScript, a full or a family name equals the text, ignoring case.
    bool isNamed(std::string_view name) const;
};

// The font a name gives: the face whose PostScript name, else whose full name, else whose family name is
// the name (ignoring case); else fontconfig's best match for it as a family, which may be another font
// altogether (as asking the platform for an unknown name gives its default face). None only when fontconfig
// has no font at all.
std::optional<SystemFont> systemFontNamed(std::string_view name);

// A font that has the scalar, preferring one like the named font; none when no installed font has it.
std::optional<SystemFont> systemFontWith(char32_t scalar, std::string_view likeName);

// Makes a font file known to fontconfig for this process only; false when fontconfig cannot read it.
bool registerFontFile(const std::string& path);

} // namespace quillop
