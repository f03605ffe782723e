/*
 * Puts the application's fonts to use at start-up. The set-up registers the display face files
 * with the font system, loads the embedded strikes, installs them with the fallback font and then
 * publishes the family name chosen for each display typeface. A face file that fails is collected
 * in the returned registration and does not stop the rest, while strikes that do not load break a
 * contract.
 */
#include "Paint/BundledFonts.h"

#include "Paint/Strikes.h"
#include "Paint/SystemFonts.h"

#include "Runtime/Contract.h"

#include <QFileInfo>

#include <cstdlib>

namespace quillop::BundledFonts {

std::string strikesPath() {
    // The leading colon makes this a Qt resource path, so it is read from the binary and not from
    // the disk.
    return ":/Paint/Strikes/strikes.json";
}

std::string fallbackFont() {
    return "DejaVu Sans";
}

const std::vector<DisplayFace>& installedFaces() {
    // The Latin subsets in WOFF2, which FreeType reads with its Brotli support.
    static const std::vector<DisplayFace> faces{
        {FontName::anton, "@fontsource/anton/files/anton-latin-400-normal.woff2"},
        {FontName::bangers, "@fontsource/bangers/files/bangers-latin-400-normal.woff2"},
        {FontName::pacifico, "@fontsource/pacifico/files/pacifico-latin-400-normal.woff2"},
        {FontName::fraktur, "@fontsource/unifrakturmaguntia/files/unifrakturmaguntia-latin-400-normal.woff2"},
        {FontName::alfaSlab, "@fontsource/alfa-slab-one/files/alfa-slab-one-latin-400-normal.woff2"},
    };
    return faces;
}

std::string facesFolder() {
    // An empty variable counts as unset; taken literally it would turn every face path into one
    // that starts at the file system's root.
    if (const char* folder = std::getenv("QUILLOP_DISPLAY_FACES"); folder && *folder) return folder;
    return QUILLOP_NODE_MODULES;
}

std::string Registration::message() const {
    if (missing.empty()) return {};
    std::string list;
    for (const std::string& file : missing) list += (list.empty() ? "" : ", ") + file;
    return "Display faces missing: " + list +
           ". Run scripts/setup.sh to install them, or point "
           "QUILLOP_DISPLAY_FACES at the folder that holds them.";
}

Registration registerDisplayFaces() {
    Registration registration;
    const std::string folder = facesFolder();
    for (const DisplayFace& face : installedFaces()) {
        const std::string path = folder + "/" + face.file;
        // The file check comes first, so a missing path or a folder is not handed to the font
        // system. Either failure records the full path, which the message then lists.
        if (!QFileInfo(QString::fromStdString(path)).isFile() || !registerFontFile(path))
            registration.missing.push_back(path);
    }
    return registration;
}

DisplayFonts standardChoice() {
    DisplayFonts fonts;
    // The names are set whether or not the files were registered; installedName checks at the time
    // of use that the system has them.
    fonts.set(FontName::anton, "Anton");
    fonts.set(FontName::bangers, "Bangers");
    fonts.set(FontName::comicNeue, "Comic Neue");
    fonts.set(FontName::pacifico, "Pacifico");
    fonts.set(FontName::fraktur, "UnifrakturMaguntia");
    fonts.set(FontName::alfaSlab, "Alfa Slab One");
    return fonts;
}

Registration setUp() {
    Registration registration = registerDisplayFaces();
    auto strikes = loadStrikes(strikesPath());
    // The strikes are built into the library: failing to read them is a broken build.
    auto* captured = std::get_if<std::map<FontName, CapturedGlyphs>>(&strikes);
    QUILLOP_REQUIRE(captured != nullptr, "the bundled strikes read");
    Strikes::shared().install(*captured, fallbackFont());
    ChosenFonts::setCurrent(standardChoice());
    return registration;
}

} // namespace quillop::BundledFonts
