#pragma once

#include "Quillop/MainWindow/Settings/SettingsSection.h"
#include "Quillop/Model/AppModel.h"

#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;

namespace quillop {

class PrinterLineView;
class WrappedText;

// The settings section of one kept printer: its status, its name, its intensity, what can be done with it, and
// what it is. Asking to forget it goes to the page, which confirms first.
class KeptPrinterSection final : public SettingsSection {
    Q_OBJECT
public:
    KeptPrinterSection(AppModel& model, std::shared_ptr<AppPrinter> printer, std::function<void()> forget,
                       QWidget* parent = nullptr);

    QUuid id() const { return id_; }
    // Shows the printer as it reads now, through its connection as the printers give it now.
    void refresh(std::shared_ptr<AppPrinter> printer);
    void refresh();

private:
    // The printer's status line as the sidebar shows it, made anew when it reads otherwise.
    void showStatus(const AppPrinter& printer);
    void rename();

    AppModel& model_;
    const QUuid id_;
    std::shared_ptr<AppPrinter> printer_;
    std::function<void()> forget_;
    // The printer's name when it was last put into the field: a new name replaces what is typed there.
    std::optional<std::string> shownName_;

    QToolButton* moveUp_;
    QToolButton* moveDown_;
    QWidget* statusRow_;
    PrinterLineView* status_ = nullptr;
    QLineEdit* name_;
    QPushButton* rename_;
    WrappedText* problem_;
    QWidget* intensityRow_;
    QSlider* intensity_;
    QLabel* intensityValue_;
    QPushButton* showSlip_;
    QPushButton* feed_;
    QPushButton* printSlip_;
    QPushButton* askStatus_;
    QPushButton* makeDefault_;
    QPushButton* forgetButton_;
};

} // namespace quillop
