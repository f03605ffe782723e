#pragma once

#include "Quillop/Model/AppPrinters.h"

#include <map>

namespace quillop::test {

// A printer whose state and print result the test sets.
class FakePrinter final : public AppPrinter {
public:
    FakePrinter(KeptPrinters::Printer kept) : kept_(std::move(kept)) {}

    QUuid id() const override { return kept_.id; }
    KeptPrinters::Kind kind() const override { return kept_.kind; }
    std::string name() const override { return kept_.name; }
    bool isReady() const override { return ready; }
    bool isPrinting() const override { return printing; }
    std::optional<PrinterStatus> status() const override { return lastStatus; }
    std::optional<int> printingAt() const override { return intensityUnderWay; }
    bool isCooling() const override { return cooling; }
    int effectiveIntensity() const override { return nextIntensity; }
    void refreshStatus(Duration) override { ++statusRequests; }
    QCoro::Task<> print(PrintJob job) override {
        printed.push_back(job);
        if (failure) throw *failure;
        co_return;
    }

    bool ready = true;
    bool printing = false;
    bool cooling = false;
    std::optional<PrinterStatus> lastStatus;
    std::optional<int> intensityUnderWay;
    int nextIntensity = 80;
    int statusRequests = 0;
    std::optional<PrintFailure> failure;
    std::vector<PrintJob> printed;

private:
    KeptPrinters::Printer kept_;
};

class FakePrinters final : public AppPrinters {
public:
    std::vector<KeptPrinters::Printer> kept() const override { return list; }
    std::shared_ptr<AppPrinter> connection(const QUuid& id) const override {
        const auto found = fakes.find(id);
        return found == fakes.end() ? nullptr : found->second;
    }
    void start() override { ++starts; }
    void setLighterWhenHot(bool on) override { lighter = on; }
    void setElsewhere(std::vector<KeptPrinters::Elsewhere> list) override { elsewhere.push_back(std::move(list)); }

    FakePrinter& add(std::string name, KeptPrinters::Kind kind = KeptPrinters::Kind::bluetooth) {
        KeptPrinters::Printer kept{QUuid::createUuid(), std::move(name), 100, kind};
        list.push_back(kept);
        auto fake = std::make_shared<FakePrinter>(kept);
        fakes[kept.id] = fake;
        return *fake;
    }

    std::vector<KeptPrinters::Printer> list;
    std::map<QUuid, std::shared_ptr<FakePrinter>> fakes;
    int starts = 0;
    std::optional<bool> lighter;
    // Every list handed on, in order.
    std::vector<std::vector<KeptPrinters::Elsewhere>> elsewhere;
};

} // namespace quillop::test
