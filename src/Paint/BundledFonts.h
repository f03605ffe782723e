#pragma once

#include "Paint/DisplayFonts.h"

#include <optional>
#include <string>
#include <vector>

namespace quillop {

// The fonts the application ships or has the set-up script install, and how it puts them to use.
namespace BundledFonts {

// The strikes file of Chicago and Geneva, embedded in the library.
std::string strikesPath();
// The system font for characters and faces that have none of their own (Debian's DejaVu Sans).
std::string fallbackFont();

// One display face that the set-up script installs with npm: its file under the folder of npm packages.
struct DisplayFace {
    FontName font;
    // The file, relative to the folder of npm packages ("@fontsource/anton/files/...").
    std::string file;
};
const std::vector<DisplayFace>& installedFaces();

// The folder of npm packages: $QUILLOP_DISPLAY_FACES when set, else node_modules at the top of the tree the
// program was built from.
std::string facesFolder();

// The outcome of registering the installed faces: the faces' files that are missing or unreadable.
struct Registration {
    std::vector<std::string> missing;
    bool complete() const { return missing.empty(); }
    // A sentence naming what is missing and how to install it; empty when complete.
    std::string message() const;
};
// Makes the installed display faces known to fontconfig for this process. Once is enough; again is harmless.
Registration registerDisplayFaces();

// The application's choice of system font for each display typeface (Comic Neue from Debian, the others from
// the npm faces).
DisplayFonts standardChoice();

// Registers the display faces, installs the bundled strikes with the fallback font and makes the standard
// choice current. The registration's outcome is returned; the strikes are installed either way.
Registration setUp();

} // namespace BundledFonts

} // namespace quillop
