/*
 * Edits the AirPrint switch, name and page tone straight in the model. User input goes to the
 * model's setters, and the model's signals come back to refresh, which sets the widgets to match.
 * The name is the exception: typed text stays in the field until rename stores it, or until
 * showStoredName puts the model's name back. Turning sharing off disables the name row and the
 * page settings.
 */
#include "Quillop/MainWindow/Settings/AirPrintSettings.h"

#include "Quillop/MainWindow/Compose/ToneControls.h"
#include "Quillop/MainWindow/Settings/AirPrintSettingsText.h"
#include "Quillop/MainWindow/Settings/SettingsSection.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace quillop {

namespace AirPrintText = AirPrintSettingsText;

AirPrintSettings::AirPrintSettings(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(22);

    sharing_ = new SettingsSection(this);
    share_ = new QCheckBox(AirPrintText::shareSwitch, sharing_);
    sharing_->form().addRow(share_);
    // toggled also fires when code changes the box, which is why refresh blocks its signals.
    connect(share_, &QCheckBox::toggled, this, [this](bool on) { model_.setAirPrintEnabled(on); });

    nameRow_ = new QWidget(sharing_);
    auto* row = new QHBoxLayout(nameRow_);
    row->setContentsMargins(0, 0, 0, 0);
    name_ = new QLineEdit(nameRow_);
    name_->setAccessibleName(AirPrintText::nameLabel);
    name_->setPlaceholderText(AirPrintText::namePrompt);
    rename_ = new QPushButton(AirPrintText::rename, nameRow_);
    rename_->setFlat(true);
    rename_->setAutoDefault(false);
    row->addWidget(name_, 1);
    row->addWidget(rename_);
    sharing_->form().addRow(AirPrintText::nameLabel, nameRow_);
    column->addWidget(sharing_);
    // textEdited comes from typing and not from setText, so this brings the Rename button up to
    // date without reacting to showStoredName.
    connect(name_, &QLineEdit::textEdited, this, [this] { refresh(); });
    connect(name_, &QLineEdit::returnPressed, this, [this] { rename(); });
    connect(rename_, &QPushButton::clicked, this, [this] { rename(); });

    pages_ = new SettingsSection(this);
    pages_->setHeader(AirPrintText::pagesHeader);
    ToneControls::Bindings tone;
    // Each binding pairs a getter that reads the model afresh with a setter that changes one field
    // through editTone. The inner lambdas may capture by reference because editTone runs them
    // before it returns; their Tone parameter hides the outer bindings of the same name.
    tone.method = {[this] { return model_.airPrintTone().method; },
                   [this](HalftoneMethod method) { editTone([&](Tone& tone) { tone.method = method; }); }};
    tone.ascii = {[this] { return model_.airPrintTone().ascii; },
                  [this](AsciiArt ascii) { editTone([&](Tone& tone) { tone.ascii = std::move(ascii); }); }};
    tone.brightness = {[this] { return model_.airPrintTone().brightness; },
                       [this](double brightness) { editTone([&](Tone& tone) { tone.brightness = brightness; }); }};
    tone.contrast = {[this] { return model_.airPrintTone().contrast; },
                     [this](double contrast) { editTone([&](Tone& tone) { tone.contrast = contrast; }); }};
    // Every field counts, the ASCII-art options too, even while another method is chosen.
    tone.canReset = [this] { return !(model_.airPrintTone() == Tone::standard()); };
    tone.reset = [this] { model_.setAirPrintTone(Tone::standard()); };
    tone_ = new ToneControls(std::move(tone), pages_->form(), pages_);
    pages_->setNote(AirPrintText::pagesNote);
    column->addWidget(pages_);
    column->addStretch(1);

    for (auto changed : {&AppModel::airPrintEnabledChanged, &AppModel::airPrintNameChanged,
                         &AppModel::isAdvertisingChanged, &AppModel::airPrintToneChanged})
        connect(&model_, changed, this, [this] { refresh(); });
    // The advertised names follow the kept printers.
    connect(&model_, &AppModel::printersChanged, this, [this] { refresh(); });
    // Comes last because it calls refresh, which uses every section and tone_.
    showStoredName();
}

void AirPrintSettings::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each time the page comes on screen, not when the window is merely restored.
    if (!event->spontaneous()) showStoredName();
}

// Replaces anything typed but not yet renamed, so the model's signals are connected to refresh
// instead: a change elsewhere must not wipe a half-typed name.
void AirPrintSettings::showStoredName() {
    name_->setText(QString::fromStdString(model_.airPrintName()));
    refresh();
}

void AirPrintSettings::rename() {
    model_.setAirPrintName(name_->text().toStdString());
    // Reads the name back, so the field shows what the model holds after the call, and the Rename
    // button hides again.
    showStoredName();
}

// Changes a copy of the current tone and stores it whole, so the fields that the edit leaves alone
// keep their values.
void AirPrintSettings::editTone(const std::function<void(Tone&)>& edit) {
    Tone tone = model_.airPrintTone();
    edit(tone);
    model_.setAirPrintTone(std::move(tone));
}

void AirPrintSettings::refresh() {
    const bool on = model_.airPrintEnabled();
    {
        // Without this, setChecked would emit toggled and write the value just read back into the
        // model.
        const QSignalBlocker quiet(share_);
        share_->setChecked(on);
    }
    nameRow_->setEnabled(on);
    // The form owns the label, which does not follow its field's enabled state, so it is greyed
    // separately.
    if (QWidget* label = sharing_->form().labelForField(nameRow_)) label->setEnabled(on);
    // With "Desk" stored, typing "Desk 2" shows the button and deleting back to "Desk" hides it.
    // The comparison is exact, so case and spaces count.
    rename_->setVisible(name_->text().toStdString() != model_.airPrintName());
    sharing_->setNote(QString::fromStdString(
        AirPrintText::statusText(on, model_.isAdvertising(), model_.advertisedAirPrintNames(), model_.airPrintName())));
    // Disabling the section disables the tone controls inside it too.
    pages_->setEnabled(on);
    tone_->refresh();
}

} // namespace quillop
