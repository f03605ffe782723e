#pragma once

#include <QUuid>
#include <QWidget>

#include <string>
#include <vector>

class QComboBox;

namespace quillop {

class AppModel;
class AppPrinters;

// One printer offered under "Print on": its name, " (default)" for the default printer, ", not connected"
// while it can't print.
struct PrintOnEntry {
    QUuid id;
    std::string text;
    bool operator==(const PrintOnEntry&) const = default;
};

std::vector<PrintOnEntry> printOnEntries(const AppPrinters& printers);

// The "Print on" choice of printer, shown only while more than one printer is kept. It shows the printer that
// the compose pages print on; choosing one stores it in the model.
class PrintOnPicker final : public QWidget {
public:
    explicit PrintOnPicker(AppModel& model, QWidget* parent = nullptr);

    void refresh();
    QComboBox& box() const { return *box_; }

private:
    AppModel& model_;
    QComboBox* box_;
};

} // namespace quillop
