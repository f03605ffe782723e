#pragma once

#include "Quillop/Model/AppModel.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace quillop {

class SettingsSection;
class ToneControls;

// The AirPrint settings page: sharing over AirPrint on or off, the name phones and Macs see, whether and under
// which names the printer is advertised, and the tone every AirPrint job is printed with. The name being typed is
// the page's own until it is renamed; leaving the page drops it.
class AirPrintSettings final : public QWidget {
    Q_OBJECT
public:
    explicit AirPrintSettings(AppModel& model, QWidget* parent = nullptr);

    // Stores the typed name, and shows it back as the model keeps it: cleaned, or "Quillop" for none.
    void rename();

    QCheckBox& shareSwitch() const { return *share_; }
    QLineEdit& nameField() const { return *name_; }
    QPushButton& renameButton() const { return *rename_; }
    QWidget& nameRow() const { return *nameRow_; }
    SettingsSection& sharing() const { return *sharing_; }
    SettingsSection& pages() const { return *pages_; }
    ToneControls& tone() const { return *tone_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    // The field takes the stored name.
    void showStoredName();
    // Changes one field of the AirPrint tone; the model stores the whole tone.
    void editTone(const std::function<void(Tone&)>& edit);

    AppModel& model_;
    SettingsSection* sharing_;
    QCheckBox* share_;
    QWidget* nameRow_;
    QLineEdit* name_;
    QPushButton* rename_;
    SettingsSection* pages_;
    ToneControls* tone_;
};

} // namespace quillop
