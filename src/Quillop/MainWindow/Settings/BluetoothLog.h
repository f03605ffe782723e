#pragma once

#include "Quillop/Model/AppPrinters.h"

#include <QDialog>

#include <deque>
#include <string>

class QPlainTextEdit;

namespace quillop {

// The printers' recent log lines in a window-modal dialog that opens at the newest line: selectable, with a button
// that copies them all. Return closes it.
class BluetoothLog final : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize logSize{620, 440};

    explicit BluetoothLog(AppPrinters& printers, QWidget* parent = nullptr);

    // Follows the log: new lines are added at the end, and the view stays at the newest line when it was there.
    void refresh();
    void copyAll();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void scrollToNewest();

    AppPrinters& printers_;
    QPlainTextEdit* lines_;
    std::deque<std::string> shown_;
};

} // namespace quillop
