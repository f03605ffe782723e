/*
 * Reduces a printer status to what the hub is told, and that reading to its shown form.
 */
#include "PrintHub/HubReading.h"

#include <algorithm>

namespace quillop {

HubReading HubReading::from(const PrinterStatus& status, Date at, Date now) {
    using Kind = PrinterStatus::Problem::Kind;
    // Without a problem this is nullopt, which equals no kind: paper is then true and both
    // warnings false.
    const auto problem = status.problem ? std::optional<Kind>(status.problem->kind) : std::nullopt;
    HubReading reading;
    reading.paper = problem != Kind::noPaper;
    reading.lowBattery = problem == Kind::lowBattery;
    reading.overheated = problem == Kind::overheated;
    reading.temperature = status.temperature;
    // Whole seconds, truncated toward zero.
    reading.secondsAgo = std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(now - at).count());
    return reading;
}

HubReading::Shown HubReading::shown() const {
    // Clamped before narrowing to int, so 5000000000 becomes 1000 instead of wrapping.
    const auto clamped = int(std::clamp<std::int64_t>(temperature, -1000, 1000));
    return Shown{!paper, lowBattery, PrintheadHeat::range(clamped, overheated)};
}

} // namespace quillop
