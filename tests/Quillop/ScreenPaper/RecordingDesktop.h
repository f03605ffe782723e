#pragma once

#include "Quillop/ScreenPaper/PaperDesktop.h"

#include <memory>
#include <string>
#include <vector>

namespace quillop::test {

// A desktop that only notes what saving asked of it: the files shown and the alerts.
class RecordingDesktop final : public PaperDesktop {
public:
    struct Alert {
        std::string title;
        std::string reason;
    };
    std::vector<QString> revealed;
    std::vector<Alert> alerts;

    void reveal(const QString& file) override { revealed.push_back(file); }
    void couldNotSave(const std::string& title, const std::string& reason) override {
        alerts.push_back({title, reason});
    }
};

// Puts a recording desktop in place for as long as it lives.
class UsingRecordingDesktop {
public:
    UsingRecordingDesktop() { PaperDesktop::setCurrent(desktop); }
    ~UsingRecordingDesktop() { PaperDesktop::setCurrent(nullptr); }
    UsingRecordingDesktop(const UsingRecordingDesktop&) = delete;
    UsingRecordingDesktop& operator=(const UsingRecordingDesktop&) = delete;

    std::shared_ptr<RecordingDesktop> desktop = std::make_shared<RecordingDesktop>();
};

} // namespace quillop::test
