#pragma once

#include "Quillop/Model/AppPrinters.h"

#include <QWidget>

class QProgressBar;
class QPushButton;

namespace quillop {

class WrappedText;

// The row that adds printers: what the printers are doing while they look for one to add or connect to one they
// heard, why Bluetooth can't be used, or the button that starts looking; and the button that keeps a virtual
// printer while none is kept.
class AddPrinterRow final : public QWidget {
    Q_OBJECT
public:
    explicit AddPrinterRow(AppPrinters& printers, QWidget* parent = nullptr);

    void refresh();

private:
    AppPrinters& printers_;
    QProgressBar* progress_;
    WrappedText* headline_;
    QPushButton* cancel_;
    QPushButton* add_;
    QPushButton* addVirtual_;
};

} // namespace quillop
