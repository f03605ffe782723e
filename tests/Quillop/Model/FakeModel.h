#pragma once

// An application model over printers that the test sets up, on a virtual clock, with settings and data folders
// emptied first. The model is made on first use, so that a test writes the settings it starts from before.

#include "Quillop/Model/AppModel.h"
#include "Quillop/Model/AppSettings.h"
#include "Quillop/Model/FakePrinters.h"
#include "Runtime/VirtualClock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillop::test {

class FakeModel {
public:
    FakeModel() { clean(); }
    FakeModel(const FakeModel&) = delete;
    FakeModel& operator=(const FakeModel&) = delete;
    ~FakeModel() { model_.reset(); }

    // No settings, no history, no model: as a fresh installation.
    void clean() {
        model_.reset();
        printers = nullptr;
        QFile::remove(AppSettings::filePath());
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quillop").removeRecursively();
    }

    AppModel& model() {
        if (!model_)
            model_ = std::make_unique<AppModel>(clock, [this](AppSettings&, bool lighter, int intensity) {
                lighterAtStart = lighter;
                intensityAtStart = intensity;
                auto made = std::make_unique<FakePrinters>();
                printers = made.get();
                for (const auto& setUp : printerSetUps) setUp(*made);
                return made;
            });
        return *model_;
    }
    // The fake behind a kept printer, by its place in the kept order.
    FakeAppPrinter& fake(std::size_t place) { return *printers->fakes.at(printers->list.printers().at(place).id); }

    VirtualClock clock;
    std::vector<std::function<void(FakePrinters&)>> printerSetUps;
    FakePrinters* printers = nullptr;
    std::optional<bool> lighterAtStart;
    std::optional<int> intensityAtStart;
    std::unique_ptr<AppModel> model_;
};

class FakeModelTest : public ::testing::Test, public FakeModel {};

} // namespace quillop::test
