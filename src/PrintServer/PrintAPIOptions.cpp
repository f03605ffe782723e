/*
 * Turns the query's text into typed option values for the print and status requests. Each reader
 * looks its option up through find, which keeps absent apart from empty: absence gives a default
 * or none, while a value that is present must be valid or the reader throws. The object only
 * refers to the query map, so the request must outlive it.
 */
#include "PrintServer/PrintAPIOptions.h"

#include "PrintServer/HTTPText.h"
#include "PrintServer/PrintAPIBadRequest.h"

#include <algorithm>

namespace quillop {

namespace {

std::optional<std::int64_t> wholeNumber(const std::string& text) {
    return http::signedInteger(text, 10);
}

} // namespace

const std::string* PrintAPIOptions::find(std::string_view name) const {
    auto found = query_.find(std::string(name));
    // Points into the query map, so it is valid only while that entry exists.
    return found == query_.end() ? nullptr : &found->second;
}

std::optional<bool> PrintAPIOptions::flag(std::string_view name) const {
    const std::string* value = find(name);
    if (!value) return std::nullopt;
    const std::string lowered = http::lowercased(*value);
    // An option given with no value counts as switched on, so an empty dryRun means a dry run.
    if (lowered.empty() || lowered == "true" || lowered == "1" || lowered == "yes") return true;
    if (lowered == "false" || lowered == "0" || lowered == "no") return false;
    throw PrintAPIBadRequest(std::string(name) + " must be true or false, not " + lowered + ".");
}

std::string PrintAPIOptions::rawChoice(std::string_view name, std::span<const std::string_view> allowed,
                                       std::string_view fallback) const {
    const std::string* value = find(name);
    if (!value) return std::string(fallback);
    const std::string lowered = http::lowercased(*value);
    // Only the client's value is lower-cased, so an allowed value containing capitals could never
    // match.
    if (std::find(allowed.begin(), allowed.end(), lowered) != allowed.end()) return lowered;
    std::string list;
    for (std::string_view item : allowed) list += (list.empty() ? "" : ", ") + std::string(item);
    throw PrintAPIBadRequest(std::string(name) + " must be one of " + list + ", not " + *value + ".");
}

double PrintAPIOptions::level(std::string_view name) const {
    const std::string* value = find(name);
    if (!value) return 0;
    const auto number = wholeNumber(*value);
    // The range is checked on the whole number before scaling, and text that is not a number is
    // caught first. For example, -35 gives -0.35, while 101 is refused.
    if (!number || *number < -100 || *number > 100)
        throw PrintAPIBadRequest(std::string(name) + " must be a whole number from -100 to 100, not " + *value + ".");
    return double(*number) / 100;
}

// imageJob calls this whatever the method, so a bad columns value is refused even when the picture
// is not drawn as characters.
AsciiArt PrintAPIOptions::asciiArt() const {
    AsciiArt art;
    art.style = choice("style", allAsciiStyles, AsciiStyle::classic);
    if (const std::string* characters = find("chars")) {
        // Unlike an absent chars, which leaves the characters of AsciiArt as they were, an empty
        // one is an error.
        if (characters->empty()) throw PrintAPIBadRequest("chars needs at least one character.");
        art.characters = *characters;
    }
    if (const std::string* columns = find("columns")) {
        const auto number = wholeNumber(*columns);
        const auto& choices = AsciiArt::columnChoices;
        if (!number || std::find(choices.begin(), choices.end(), *number) == choices.end()) {
            std::string list;
            for (int choice : choices) list += (list.empty() ? "" : ", ") + std::to_string(choice);
            throw PrintAPIBadRequest("columns must be one of " + list + ", not " + *columns + ".");
        }
        // The narrowing is lossless, because the number has just matched one of the int choices.
        art.columns = int(*number);
    }
    art.edges = flag("edges").value_or(true);
    return art;
}

std::optional<std::string> PrintAPIOptions::text(std::string_view name) const {
    const std::string* value = find(name);
    if (!value) return std::nullopt;
    // Returns a copy, so the result may outlive the query.
    return *value;
}

} // namespace quillop
