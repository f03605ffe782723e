#pragma once

#include "Runtime/SettingsFile.h"

#include <memory>
#include <optional>
#include <string>

namespace quillop {

// The user's settings: an INI file at $XDG_CONFIG_HOME/Quillop/Quillop.conf, one key per setting, written and
// synced at every change (SettingsFile: never left cut). Reading never fails: a missing key or a value of the
// wrong kind answers none, and the caller falls back to its default. A change that cannot be written stays in
// force until the application ends, and the store's onFailure hears why.
class AppSettings {
public:
    AppSettings();

    static QString filePath();

    std::optional<std::string> text(const char* key) const;
    // Only the texts "true" and "false": the INI file keeps no types.
    std::optional<bool> boolean(const char* key) const;
    // Only a whole decimal number within the range of int.
    std::optional<int> integer(const char* key) const;

    void setText(const char* key, const std::string& value);
    void setBoolean(const char* key, bool value);
    void setInteger(const char* key, int value);
    void remove(const char* key);
    // setText on a thread of its own, for a long text: what the write did comes back instead of going to the
    // store's callbacks, for the caller to tell on the settings' own thread (SettingsFile::tell).
    SettingsFile::Written writeText(const char* key, const std::string& value);

    // The store itself, for a service that keeps its own keys in the same file and syncs them itself.
    SettingsFile& store() { return settings_; }

private:
    void sync();
    SettingsFile settings_;
};

// A stored text read with a parser; none when the text is absent or the parser refuses it.
template <typename Parse> auto parsed(const std::optional<std::string>& text, Parse parse) -> decltype(parse(*text)) {
    if (!text) return std::nullopt;
    return parse(*text);
}

} // namespace quillop
