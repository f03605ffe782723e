/*
 * Converts print sources and outcomes to raw strings and back, with one table per enum serving
 * both directions.
 */
#include "PrintRendering/PrintSource.h"

#include "PrintRendering/RawValues.h"

namespace quillop {

namespace {
// The strings stand in the enumerators' order; since they are stored, changing one cuts off values
// already written.
constexpr RawValues<PrintSource, 5> sourceRaws{{"menu", "api", "airPrint", "hub", "shortcuts"}};
constexpr RawValues<PrintOutcome, 2> outcomeRaws{{"printed", "simulated"}};
} // namespace

std::string_view rawValue(PrintSource source) {
    return sourceRaws.of(source);
}

std::optional<PrintSource> printSourceFromRaw(std::string_view raw) {
    return sourceRaws.parse(raw);
}

std::string_view rawValue(PrintOutcome outcome) {
    return outcomeRaws.of(outcome);
}

std::optional<PrintOutcome> printOutcomeFromRaw(std::string_view raw) {
    return outcomeRaws.parse(raw);
}

} // namespace quillop
