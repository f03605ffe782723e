/*
 * Stands in for the printer layer without any radio or timing. The kept list holds the order,
 * names and intensities, and a map by identifier holds one fake for each printer, carrying its own
 * copy of the kept entry. Management calls change the list first, then copy the entries back into
 * the fakes and only then run the callbacks, so a listener reads the new state. Other calls are
 * merely counted or recorded for the test to check.
 */
#pragma once

// The application's printers as the test sets them: kept printers whose state, wording and print result the test
// chooses, and a manager whose management keeps the list by the kept printers' own rules. Every change made
// through the interface is announced (onUpdate, and onChange for the kept list); a test that changes a field
// itself calls updated().

#include "PrinterProtocol/UUIDText.h"
#include "Quillop/Model/AppPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <map>

namespace quillop::test {

// State fields are independent: printing a job, for example, neither sets `printing` nor looks at
// `ready`. A test sets each one that it needs.
class FakeAppPrinter final : public AppPrinter {
public:
    explicit FakeAppPrinter(KeptPrinters::Printer kept) : kept(std::move(kept)) {}

    QUuid id() const override { return kept.id; }
    KeptPrinters::Kind kind() const override { return kept.kind; }
    std::string name() const override { return kept.name; }
    int intensity() const override { return kept.intensity; }
    std::optional<std::string> model() const override { return modelName; }
    std::optional<std::string> version() const override { return firmware; }
    bool isReady() const override { return ready; }
    bool isPrinting() const override { return printing; }
    std::optional<PrinterStatus> status() const override { return lastStatus; }
    std::optional<int> printingAt() const override { return intensityUnderWay; }
    bool isCooling() const override { return cooling; }
    int effectiveIntensity() const override { return nextIntensity; }
    // Without a text from the test, the line follows the kept name, so a rename shows here too.
    std::string headline() const override { return headlineText.value_or(kept.name + " is ready"); }
    std::optional<std::string> details() const override { return detailsText; }
    void requestStatus() override { ++statusAsks; }
    void refreshStatus(Duration) override { ++statusRequests; }
    void feedPaper(std::uint16_t count) override { feeds.push_back(count); }
    // The job is recorded before the failure is thrown, so `printed` counts failed attempts as
    // well. As this is a coroutine, the exception is held in the task and reaches the caller when
    // it awaits the task.
    QCoro::Task<> print(PrintJob job) override {
        printed.push_back(job);
        if (failure) throw *failure;
        co_return;
    }

    // As the list keeps it.
    KeptPrinters::Printer kept;
    std::optional<std::string> modelName;
    std::optional<std::string> firmware;
    bool ready = true;
    bool printing = false;
    bool cooling = false;
    std::optional<PrinterStatus> lastStatus;
    std::optional<int> intensityUnderWay;
    // Separate from the kept intensity: after setIntensity to 60, intensity() gives 60 while
    // effectiveIntensity() still gives 80.
    int nextIntensity = 80;
    std::optional<std::string> headlineText;
    std::optional<std::string> detailsText;
    // refreshStatus and requestStatus calls.
    int statusRequests = 0;
    int statusAsks = 0;
    std::vector<std::uint16_t> feeds;
    // Stays set after a print, so each later print fails too until the test resets it.
    std::optional<PrintFailure> failure;
    std::vector<PrintJob> printed;
};

class FakePrinters final : public AppPrinters {
public:
    const KeptPrinters& kept() const override { return list; }
    // An unknown or forgotten identifier gives null. The pointer is shared, so a caller that holds
    // one can still use the fake after forget() has dropped it from the map.
    std::shared_ptr<AppPrinter> connection(const QUuid& id) const override {
        const auto found = fakes.find(id);
        return found == fakes.end() ? nullptr : found->second;
    }
    const BluetoothState& bluetooth() const override { return bluetoothState; }
    bool isAdding() const override { return adding; }
    const std::deque<std::string>& log() const override { return lines; }

    std::optional<std::string> headline() const override { return managerHeadline; }
    // Every printer: the test's manager has Bluetooth on as far as the list goes.
    std::vector<std::shared_ptr<AppPrinter>> shownPrinters() const override { return printers(); }
    std::string summary() const override { return summaryText; }
    bool anyReady() const override {
        return std::any_of(fakes.begin(), fakes.end(), [](const auto& fake) { return fake.second->ready; });
    }
    bool anyPrinting() const override {
        return std::any_of(fakes.begin(), fakes.end(), [](const auto& fake) { return fake.second->printing; });
    }

    std::optional<std::string> nameProblem(const AppPrinter& printer, std::string_view name) const override {
        return list.nameProblem(name, printer.id());
    }
    // A name that the list refuses changes nothing and runs no callback.
    bool rename(AppPrinter& printer, std::string_view name) override {
        if (!list.rename(printer.id(), name)) return false;
        keptChanged();
        return true;
    }
    // Runs onUpdate alone; onChange is left to the changes that go through keptChanged().
    void setIntensity(AppPrinter& printer, int value) override {
        list.setIntensity(printer.id(), value);
        synced();
    }
    void makeDefault(AppPrinter& printer) override {
        list.makeDefault(printer.id());
        keptChanged();
    }
    // Turns the relative offset into the absolute place that the list takes: the printer at place
    // 1 moved by -1 goes to place 0. A printer no longer in the list is ignored without a notice.
    void move(AppPrinter& printer, int offset) override {
        const auto& kept = list.printers();
        const auto found = std::find_if(kept.begin(), kept.end(), [&](const auto& p) { return p.id == printer.id(); });
        if (found == kept.end()) return;
        list.move(printer.id(), int(found - kept.begin()) + offset);
        keptChanged();
    }
    void forget(AppPrinter& printer) override {
        // Copied first, because erasing the map entry may destroy the printer that the reference
        // points to.
        const QUuid id = printer.id();
        list.remove(id);
        fakes.erase(id);
        keptChanged();
    }
    void addVirtualPrinter() override {
        // When the list adds nothing, no fake is made and nothing is announced.
        if (const auto added = list.addVirtual(QUuid::createUuid())) {
            fakes[added->id] = std::make_shared<FakeAppPrinter>(*added);
            keptChanged();
        }
    }

    void start() override { ++starts; }
    void reconnect() override { ++reconnects; }
    void startAdding() override {
        adding = true;
        updated();
    }
    void stopAdding() override {
        adding = false;
        updated();
    }
    void setLighterWhenHot(bool on) override { lighter = on; }
    // Only recorded: the parameter hides the member `list`, so the name checks here don't learn of
    // these printers.
    void setElsewhere(std::vector<KeptPrinters::Elsewhere> list) override { elsewhere.push_back(std::move(list)); }

    // Keeps a printer at the end of the list as it is, whatever the adding rules would say.
    FakeAppPrinter& add(std::string name, KeptPrinters::Kind kind = KeptPrinters::Kind::bluetooth) {
        const KeptPrinters::Printer kept{QUuid::createUuid(), std::move(name), 100, kind};
        // The new entry is appended to the list's stored form, which is then read back as a whole;
        // this passes by the list's own adding methods. No callback runs, so a test that adds a
        // printer under a live model announces it itself.
        QJsonObject stored = QJsonDocument::fromJson(QByteArray::fromStdString(list.toJSON())).object();
        QJsonArray printers = stored["printers"].toArray();
        printers.append(
            QJsonObject{{"id", QString::fromStdString(uuidText(kept.id))},
                        {"name", QString::fromStdString(kept.name)},
                        {"intensity", kept.intensity},
                        {"kind", QString::fromUtf8(rawValue(kind).data(), qsizetype(rawValue(kind).size()))}});
        stored["printers"] = printers;
        list = *KeptPrinters::fromJSON(QJsonDocument(stored).toJson().toStdString());
        auto fake = std::make_shared<FakeAppPrinter>(kept);
        fakes[kept.id] = fake;
        return *fake;
    }

    // Tells the model that something it shows changed.
    void updated() {
        if (onUpdate) onUpdate();
    }

    KeptPrinters list;
    std::map<QUuid, std::shared_ptr<FakeAppPrinter>> fakes;
    BluetoothState bluetoothState = BluetoothState::on();
    bool adding = false;
    std::deque<std::string> lines;
    std::optional<std::string> managerHeadline;
    std::string summaryText;
    int starts = 0;
    int reconnects = 0;
    std::optional<bool> lighter;
    // Every list handed on, in order.
    std::vector<std::vector<KeptPrinters::Elsewhere>> elsewhere;

private:
    // The printers read their kept form again.
    void synced() {
        // Overwrites each fake's copy, so a test's direct edit of `kept` in a fake lasts only
        // until the next change made through the list.
        for (const auto& kept : list.printers())
            if (const auto found = fakes.find(kept.id); found != fakes.end()) found->second->kept = kept;
        updated();
    }
    void keptChanged() {
        // The fakes are brought up to date and onUpdate runs before onChange.
        synced();
        if (onChange) onChange();
    }
};

} // namespace quillop::test
