#pragma once

// A printer manager on a virtual clock with a fake central, its settings in a file of the test's own, and its
// callbacks and log collected: the fixture of the manager, discovery and wording tests.

#include "FakeCentral.h"

#include "PrinterBluetooth/PrinterManager.h"
#include "PrinterProtocol/UUIDText.h"
#include "Runtime/SettingsFile.h"
#include "Runtime/VirtualClock.h"
#include "support/TaskTesting.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace quillop::test {

// The stored form of kept Bluetooth printers with these identifiers and names, in order.
inline std::string keptJSON(const std::vector<std::pair<QUuid, std::string>>& printers) {
    KeptPrinters kept;
    for (const auto& [id, name] : printers) {
        kept.addBluetooth(id, 100);
        kept.rename(id, name);
    }
    return kept.toJSON();
}

class ManagerHarness {
public:
    // The manager's keys in the settings: the kept list, the one kept before it, and a list that could not be read.
    inline static const std::set<QString> printerKeys{"keptPrinters", "keptPrinter", "keptPrinters.unreadable"};

    ManagerHarness()
        : settings(std::make_unique<SettingsFile>(folder.filePath("settings.ini"), printerKeys)),
          ownedCentral(std::make_unique<FakeCentral>(clock)), central(ownedCentral.get()) {}

    ~ManagerHarness() {
        manager.reset();
        settle(clock);
        ownedCentral.reset();
        settle(clock);
    }

    void create(bool lighterWhenHot = false, int intensity = 100) {
        manager = std::make_unique<PrinterManager>(lighterWhenHot, intensity, clock, *settings, [this] {
            return std::unique_ptr<Central>(std::move(ownedCentral));
        });
        manager->onReady = [this](PrinterConnection& c) { events.push_back("ready " + c.name()); };
        manager->onNewPrinter = [this](PrinterConnection& c) { events.push_back("new " + c.name()); };
        manager->onChange = [this] { events.push_back("change"); };
        manager->onStatus = [this](PrinterConnection&) { ++statuses; };
    }

    // Creates the manager when needed, starts it and lets the central report `state`.
    void start(CentralState state = CentralState::poweredOn) {
        if (!manager) create();
        manager->start();
        central->setState(state);
        settle(clock);
    }

    void runFor(Duration duration) { test::runFor(clock, duration); }

    template <typename Predicate> void runUntil(Predicate done, Duration limit = std::chrono::minutes(10)) {
        const Instant until = clock.now() + limit;
        settle(clock);
        while (!done() && clock.nextDue() && *clock.nextDue() <= until) {
            clock.advanceToNext();
            settle(clock);
        }
        ASSERT_TRUE(done()) << "the condition never held";
    }

    // Keeps a Bluetooth printer in the stored list before the manager is created.
    void storeKept(const std::string& json) { settings->setValue("keptPrinters", QByteArray::fromStdString(json)); }

    // Keeps one printer in range as Desk, starts the manager and runs until the printer is ready; answers its
    // device.
    FakeCentral::Device& startWithReadyPrinter() {
        auto& device = central->add("MXW01", -60);
        storeKept(keptJSON({{device.printer->identifier(), "Desk"}}));
        start();
        runUntil([this] { return manager->anyReady(); });
        return device;
    }

    // The manager's log lines from `from` on.
    std::vector<std::string> lines(std::size_t from = 0) const {
        const auto& log = manager->log();
        return std::vector<std::string>(log.begin() + std::ptrdiff_t(std::min(from, log.size())), log.end());
    }
    std::size_t count(const std::string& line) const {
        const auto& log = manager->log();
        return std::size_t(std::count(log.begin(), log.end(), line));
    }
    std::size_t countStartingWith(const std::string& prefix) const {
        const auto& log = manager->log();
        return std::size_t(
            std::count_if(log.begin(), log.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }
    // When the line was first logged, as an offset from `since`, or none.
    std::optional<std::size_t> indexOf(const std::string& line) const {
        const auto& log = manager->log();
        auto found = std::find(log.begin(), log.end(), line);
        if (found == log.end()) return std::nullopt;
        return std::size_t(found - log.begin());
    }

    VirtualClock clock;
    QTemporaryDir folder;
    std::unique_ptr<SettingsFile> settings;
    std::unique_ptr<FakeCentral> ownedCentral;
    FakeCentral* central;
    std::unique_ptr<PrinterManager> manager;
    std::vector<std::string> events;
    int statuses = 0;
};

} // namespace quillop::test
