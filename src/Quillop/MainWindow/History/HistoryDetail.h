#pragma once

#include "PrintHistory/HistoryEntry.h"
#include "PrinterProtocol/Scanline.h"
#include "Quillop/MainWindow/History/HistoryPanelParts.h"

#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace quillop {

class AppModel;
class MessageText;
class PaperPreview;
class PrintButton;
class SymbolView;
class WrappedText;

// The side panel for one picked print: where it came from and how it ended, its paper as recorded (the rows
// read back from its PNG when the panel is made), and Print Again with a choice of printer, Show in Finder,
// Pin to Desktop and Delete. The choice of printer lasts while the panel shows the same print.
class HistoryDetail final : public QWidget {
public:
    HistoryDetail(AppModel& model, HistoryEntry entry, std::function<void()> close, RevealFiles reveal,
                  QWidget* parent = nullptr);

    const HistoryEntry& entry() const { return entry_; }
    // The same print with news (printed again, a new date): its texts follow; the rows and the choice stay.
    void setEntry(HistoryEntry entry);
    void refresh();

    const std::vector<Scanline>& rows() const { return rows_; }
    const std::optional<QUuid>& printOn() const { return printOn_; }
    QString titleText() const;
    WrappedText& provenanceText() const { return *provenance_; }
    QWidget& pickerRow() const { return *pickerRow_; }
    QComboBox& picker() const { return *picker_; }
    PrintButton& printButton() const { return *printButton_; }
    QPushButton& closeButton() const { return *close_; }
    QPushButton& revealButton() const { return *reveal_; }
    QPushButton& pinButton() const { return *pin_; }
    QPushButton& deleteButton() const { return *delete_; }
    PaperPreview& preview() const { return *preview_; }

private:
    // Chooses where the print went in the picker, then reads the rows.
    void load();
    void refreshPicker();
    void deleteEntry();

    AppModel& model_;
    HistoryEntry entry_;
    std::function<void()> closeAction_;
    RevealFiles revealFiles_;
    std::vector<Scanline> rows_;
    std::optional<QUuid> printOn_;

    SymbolView* source_;
    QLabel* title_;
    QPushButton* close_;
    WrappedText* provenance_;
    PaperPreview* preview_;
    QLabel* summary_;
    MessageText* message_;
    QWidget* pickerRow_;
    QComboBox* picker_;
    PrintButton* printButton_;
    QPushButton* reveal_;
    QPushButton* pin_;
    QPushButton* delete_;
};

} // namespace quillop
