#pragma once

#include <string_view>

namespace quillop {

// The application's reverse-domain identifier: the keyring service of the hub token, the D-Bus name of the
// running instance and the desktop entry's name all derive from it. Fixed, never looked up at run time.
inline constexpr std::string_view appIdentifier = "app.quillop.Quillop";

} // namespace quillop
