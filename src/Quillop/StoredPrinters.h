#pragma once

#include "Quillop/AppPrinters.h"
#include "Quillop/AppSettings.h"

#include <map>

namespace quillop {

// The kept printers as stored under "keptPrinters", without Bluetooth: a virtual printer prints through
// `showOnScreen` and a Bluetooth printer is never ready, so a print on it fails as not connected. It stands
// where the Bluetooth printer manager goes, for a machine (or a build) without it.
class StoredPrinters final : public AppPrinters {
public:
    StoredPrinters(AppSettings& settings, bool lighterWhenHot, int intensity);

    std::vector<KeptPrinters::Printer> kept() const override { return kept_.printers(); }
    std::shared_ptr<AppPrinter> connection(const QUuid& id) const override;
    void start() override {}
    void setLighterWhenHot(bool) override {}

private:
    KeptPrinters kept_;
    std::map<QUuid, std::shared_ptr<AppPrinter>> connections_;
};

} // namespace quillop
