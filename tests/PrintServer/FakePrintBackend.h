/*
 * Tests load canned answers through the setters, hand the object to the code under test, then read
 * back through jobs() and asked() what it was told to do. One mutex guards all the state, and it
 * is held only while values are copied or moved in or out, so whatever a caller receives is a
 * snapshot that later calls leave unchanged.
 */
#pragma once

#include "PrintServer/PrintBackend.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quillop::test {

// A print backend for tests: reports by printer name, a fixed outcome or failure, and a record of the jobs.
// Safe from any thread.
class FakePrintBackend final : public PrintBackend {
public:
    QCoro::Task<std::optional<PrinterReport>> status(std::optional<std::string> printer) override {
        std::optional<PrinterReport> report;
        {
            std::lock_guard lock(mutex_);
            asked_.push_back(printer);
            // A name missing from reports_ gives an empty result and does not fall back on the
            // default report, which answers only a call without a name.
            if (!printer) {
                report = defaultReport_;
            } else if (auto found = reports_.find(*printer); found != reports_.end()) {
                report = found->second;
            }
        }
        co_return report;
    }

    std::shared_ptr<const PrinterReport> currentReport() override {
        std::lock_guard lock(mutex_);
        if (!defaultReport_) return nullptr;
        return std::make_shared<const PrinterReport>(*defaultReport_);
    }

    QCoro::Task<PrintOutcome> print(PrintJob job) override {
        std::optional<PrintFailure> failure;
        PrintOutcome outcome;
        {
            std::lock_guard lock(mutex_);
            // Recorded before the failure is looked at, so jobs() also lists the jobs whose
            // print() threw.
            jobs_.push_back(std::move(job));
            failure = failure_;
            outcome = outcome_;
        }
        if (failure) throw *failure;
        co_return outcome;
    }

    void setDefaultReport(PrinterReport report) {
        std::lock_guard lock(mutex_);
        defaultReport_ = std::move(report);
    }
    void setReport(const std::string& name, PrinterReport report) {
        std::lock_guard lock(mutex_);
        reports_[name] = std::move(report);
    }
    void setOutcome(PrintOutcome outcome) {
        std::lock_guard lock(mutex_);
        outcome_ = outcome;
    }
    // Stays in force for every later print(), ahead of outcome_, until it is replaced; nullopt
    // clears it.
    void setFailure(std::optional<PrintFailure> failure) {
        std::lock_guard lock(mutex_);
        failure_ = std::move(failure);
    }
    std::vector<PrintJob> jobs() const {
        std::lock_guard lock(mutex_);
        return jobs_;
    }
    std::vector<std::optional<std::string>> asked() const {
        std::lock_guard lock(mutex_);
        return asked_;
    }

private:
    mutable std::mutex mutex_;
    std::optional<PrinterReport> defaultReport_;
    std::map<std::string, PrinterReport> reports_;
    PrintOutcome outcome_ = PrintOutcome::printed;
    std::optional<PrintFailure> failure_;
    std::vector<PrintJob> jobs_;
    std::vector<std::optional<std::string>> asked_;
};

} // namespace quillop::test
