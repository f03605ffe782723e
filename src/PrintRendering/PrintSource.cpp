#include "PrintRendering/PrintSource.h"

#include <array>
#include <utility>

namespace quillop {

namespace {
constexpr std::array<std::pair<PrintSource, std::string_view>, 5> sourceNames{{
    {PrintSource::menu, "menu"},
    {PrintSource::api, "api"},
    {PrintSource::airPrint, "airPrint"},
    {PrintSource::hub, "hub"},
    {PrintSource::shortcuts, "shortcuts"},
}};
constexpr std::array<std::pair<PrintOutcome, std::string_view>, 2> outcomeNames{{
    {PrintOutcome::printed, "printed"},
    {PrintOutcome::simulated, "simulated"},
}};

template <typename Enum, std::size_t N>
std::string_view nameOf(const std::array<std::pair<Enum, std::string_view>, N>& table, Enum value) {
    for (const auto& [e, name] : table)
        if (e == value) return name;
    return {};
}

template <typename Enum, std::size_t N>
std::optional<Enum> valueOf(const std::array<std::pair<Enum, std::string_view>, N>& table, std::string_view raw) {
    for (const auto& [e, name] : table)
        if (name == raw) return e;
    return std::nullopt;
}
} // namespace

std::string_view rawValue(PrintSource source) {
    return nameOf(sourceNames, source);
}

std::optional<PrintSource> printSourceFromRaw(std::string_view raw) {
    return valueOf(sourceNames, raw);
}

std::string_view rawValue(PrintOutcome outcome) {
    return nameOf(outcomeNames, outcome);
}

std::optional<PrintOutcome> printOutcomeFromRaw(std::string_view raw) {
    return valueOf(outcomeNames, raw);
}

} // namespace quillop
