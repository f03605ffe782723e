#pragma once

#include "PrintRendering/PrintJob.h"
#include "Runtime/Time.h"

#include <QObject>
#include <QPoint>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QScreen;

namespace quillop {

// What the paper's and the pins' buttons call back into the application for.
struct PaperActions {
    // The kept Bluetooth printers: identifier text and name.
    std::function<std::vector<std::pair<std::string, std::string>>()> printers = [] {
        return std::vector<std::pair<std::string, std::string>>{};
    };
    // Prints the job again on the printer with that identifier text.
    std::function<void(PrintJob, std::string)> print = [](PrintJob, std::string) {};
    std::function<void()> showHistory = [] {};
};

// The virtual printers' paper at the top of the screen. Until the paper strips are drawn, a print shown on it
// counts as fed out at once.
class ScreenPaper final : public QObject {
    Q_OBJECT
public:
    explicit ScreenPaper(QObject* parent = nullptr) : QObject(parent) {}

    // Hangs the job on the paper and returns when it has fed out.
    QCoro::Task<> show(PrintJob job);

    PaperActions actions;
    // The user pinned a print from the paper: the job, the date, the drop point and the screen, when known.
    std::function<void(PrintJob, Date, std::optional<QPoint>, QScreen*)> onPin = [](PrintJob, Date,
                                                                                    std::optional<QPoint>, QScreen*) {};
};

} // namespace quillop
