/*
 * Loads the kept printers once, at construction, and makes one connection object per id, which
 * lookups then share. A print goes from the connection back through its owner's showOnScreen, so
 * the owner must outlive any connection still used to print.
 */
#include "Quillop/StoredPrinters.h"

#include "PrintRendering/PrintFailure.h"

namespace quillop {

namespace {

class StoredPrinter final : public AppPrinter {
public:
    StoredPrinter(KeptPrinters::Printer kept, AppPrinters& owner) : kept_(std::move(kept)), owner_(owner) {}

    QUuid id() const override { return kept_.id; }
    KeptPrinters::Kind kind() const override { return kept_.kind; }
    std::string name() const override { return kept_.name; }
    bool isReady() const override { return isVirtual(); }
    bool isPrinting() const override { return printing_ > 0; }
    std::optional<PrinterStatus> status() const override { return std::nullopt; }
    std::optional<int> printingAt() const override { return std::nullopt; }
    bool isCooling() const override { return false; }
    int effectiveIntensity() const override { return kept_.intensity; }
    void refreshStatus(Duration) override {}

    QCoro::Task<> print(PrintJob job) override {
        job.validate();
        // Being ready isn't enough: a virtual printer also fails as not connected while
        // showOnScreen is unset.
        if (!isVirtual() || !owner_.showOnScreen) throw PrintFailure(PrintFailure::Kind::notConnected);
        // A count rather than a flag, since prints on one connection can overlap: with two under
        // way, the first to end leaves 1 and isPrinting() stays true. Success and failure both
        // take it back.
        ++printing_;
        try {
            co_await owner_.showOnScreen(std::move(job));
        } catch (...) {
            --printing_;
            throw;
        }
        --printing_;
    }

private:
    KeptPrinters::Printer kept_;
    AppPrinters& owner_;
    int printing_ = 0;
};

} // namespace

StoredPrinters::StoredPrinters(AppSettings& settings, bool, int) {
    // Absent or unreadable settings leave the list empty, and connection() then gives null for any
    // id.
    if (const auto stored = settings.text("keptPrinters"))
        if (auto read = KeptPrinters::fromJSON(*stored)) kept_ = std::move(*read);
    for (const auto& printer : kept_.printers())
        connections_.emplace(printer.id, std::make_shared<StoredPrinter>(printer, *this));
}

std::shared_ptr<AppPrinter> StoredPrinters::connection(const QUuid& id) const {
    const auto found = connections_.find(id);
    return found == connections_.end() ? nullptr : found->second;
}

} // namespace quillop
