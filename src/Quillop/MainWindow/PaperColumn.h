#pragma once

#include "Quillop/MainWindow/PaperPreview.h"
#include "Quillop/MainWindow/PrintButton.h"

#include <QWidget>

class QLabel;
class QStyle;

namespace quillop {

class AppModel;
class MessageText;
class PrintOnPicker;

// The right-hand column of a compose page: the paper preview of the page's rows, the caption with their length,
// the status line, the choice of printer and the Print button. It reads the rows from the page whenever it
// needs them; the page calls rowsChanged() when they change.
class PaperColumn final : public QWidget {
public:
    static constexpr int baseWidth = 496;

    PaperColumn(AppModel& model, PaperPreview::Rows rows, PrintButton::Action print, QWidget* parent = nullptr);

    void rowsChanged();

    // 496, and one scroll bar more where scroll bars stay in sight, so that the bar covers no paper.
    static int columnWidth(const QStyle& style);

    PaperPreview& preview() const { return *preview_; }
    QLabel& summary() const { return *summary_; }
    MessageText& message() const { return *message_; }
    PrintOnPicker& picker() const { return *picker_; }
    PrintButton& printButton() const { return *button_; }

private:
    PaperPreview::Rows rows_;
    PaperPreview* preview_;
    QLabel* summary_;
    MessageText* message_;
    PrintOnPicker* picker_;
    PrintButton* button_;
};

} // namespace quillop
