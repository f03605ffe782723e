#pragma once

#include "Quillop/Model/AppPrinters.h"

#include <QWidget>

class QLabel;

namespace quillop {

// A kept printer's status line in its settings section: a symbol, the printer's headline and, when it has
// reported one, its readings, red when they begin with a problem.
class KeptPrinterStatus final : public QWidget {
    Q_OBJECT
public:
    explicit KeptPrinterStatus(QWidget* parent = nullptr);

    void showPrinter(const AppPrinter& printer);

private:
    QLabel* symbol_;
    QLabel* summary_;
    QLabel* details_;
};

} // namespace quillop
