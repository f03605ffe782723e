#pragma once

#include <QPushButton>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <string>

namespace quillop {

class AppModel;
class AppPrinter;

// What the Print button shows and whether it can be pressed.
struct PrintButtonFace {
    std::string title;
    std::string symbol;
    bool enabled = false;
    std::string toolTip;
    bool operator==(const PrintButtonFace&) const = default;
};

// For the printer in question (none: nothing to print on) and the caller's title: "Printing…" while that
// printer prints, "Simulate" while prints only go to the history, else the title; enabled when there are rows
// and the model can print on that printer now.
PrintButtonFace printButtonFace(const AppModel& model, const AppPrinter* printer, bool isEmpty,
                                const std::string& title);

// The button that prints a page's rows, in the accent colour, across the width it is given; Ctrl+Return
// presses it while it is enabled. Pressing starts the action and returns at once: the outcome shows in the
// status line. Follows the printers, the printer chosen and the simulation switch; the owner calls refresh()
// when its rows change.
class PrintButton final : public QPushButton {
public:
    using Action = std::function<QCoro::Task<>()>;
    // None means the model's printer to print on.
    using PrinterChoice = std::function<std::shared_ptr<AppPrinter>()>;

    PrintButton(AppModel& model, std::string title, std::function<bool()> isEmpty, PrinterChoice printer, Action action,
                QWidget* parent = nullptr);

    void refresh();
    const PrintButtonFace& face() const { return face_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<AppPrinter> printerInQuestion() const;

    AppModel& model_;
    std::string title_;
    std::function<bool()> isEmpty_;
    PrinterChoice printer_;
    Action action_;
    PrintButtonFace face_;
};

} // namespace quillop
