#pragma once

#include "Quillop/Model/AppModel.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quillop {

class LinkButton;
class SettingsSection;

// The Local HTTP settings page: the switch of the local print API, the address other programs reach it at, and
// the port and state of the one server that carries both the API and the AirPrint queues. It keeps nothing of its
// own beyond a port being typed, which reaches the model only when the edit is committed.
class HTTPSettings final : public QWidget {
    Q_OBJECT
public:
    explicit HTTPSettings(AppModel& model, QWidget* parent = nullptr);

    // Puts the shown address on the clipboard as plain text, replacing whatever was there.
    void copyAddress();

    QCheckBox& apiSwitch() const { return *api_; }
    QLineEdit& portField() const { return *port_; }
    QLabel& status() const { return *status_; }
    // The address row, while it shows.
    QWidget* addressRow() const;
    QLabel& address() const { return *address_; }
    SettingsSection& serverSection() const { return *server_; }

private:
    void refresh();
    // Return, or the field losing the focus: a whole number goes to the model, whatever it is; anything else
    // leaves the port as it was.
    void commitPort();

    AppModel& model_;
    QCheckBox* api_;
    SettingsSection* first_;
    QWidget* addressRow_;
    QLabel* address_;
    QPushButton* copy_;
    LinkButton* help_;
    SettingsSection* server_;
    QLineEdit* port_;
    QLabel* status_;
};

} // namespace quillop
