/*
 * Composes the footnote of the AirPrint page from plain values, with no state and no widgets. The
 * first case that holds decides: sharing off, then nothing advertised, then a single name, then a
 * list.
 */
#include "Quillop/MainWindow/Settings/AirPrintSettingsText.h"

namespace quillop::AirPrintSettingsText {

namespace {
constexpr const char* paperSizes = "The 48 × 68 mm paper size prints at full size; A6, A5 and A4 shrink to fit.";

std::string quoted(const std::string& name) {
    return "“" + name + "”";
}
} // namespace

std::string statusText(bool enabled, bool advertising, const std::vector<std::string>& advertised,
                       const std::string& storedName) {
    if (!enabled) return "Off: iPhones and Macs won't see the printer.";
    if (!advertising) return "Not advertised yet: the server isn't listening. Its port is under Local HTTP.";
    // With nothing in the list the stored name stands in, so no entry is read from an empty
    // vector.
    if (advertised.size() < 2)
        return "iPhones and Macs on this network list it as " +
               quoted(advertised.empty() ? storedName : advertised[0]) + ". " + paperSizes;
    std::string names;
    // The names "A" and "B" become “A”, “B”: the separator goes before each name but the first.
    for (const std::string& name : advertised) {
        if (!names.empty()) names += ", ";
        names += quoted(name);
    }
    return "With several printers, there's one each, named after it: " + names + ". " + paperSizes;
}

} // namespace quillop::AirPrintSettingsText
