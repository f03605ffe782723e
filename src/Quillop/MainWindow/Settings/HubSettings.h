#pragma once

#include "Quillop/Model/AppModel.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace quillop {

class LinkButton;
class SettingsSection;
class WrappedText;

// The Quillop Hub settings page. Not linked: how to link this computer, and the state of a link being made.
// Linked: for whom prints come out here, which hub, how the last check-in went, the prints that wait for the
// person's approval, and Check Now, Open Inbox and Unlink. It follows the model's hub state; its own are the
// unlink confirmation and whether an unlink it started is still running.
class HubSettings final : public QWidget {
    Q_OBJECT
public:
    explicit HubSettings(AppModel& model, QWidget* parent = nullptr);

    bool unlinking() const { return unlinking_; }
    // The open unlink confirmation, none while closed.
    QMessageBox* confirmation() const { return confirmation_; }

    // Not linked.
    SettingsSection& notLinked() const { return *notLinked_; }
    QLabel& linkStatus() const { return *linkStatus_; }
    WrappedText& problem() const { return *problem_; }
    LinkButton& openSettings() const { return *openSettings_; }
    // Linked.
    SettingsSection& account() const { return *account_; }
    QLabel& person() const { return *person_; }
    QLabel& hub() const { return *hub_; }
    QLabel& lastCheckIn() const { return *lastCheckIn_; }
    QPushButton& checkNow() const { return *checkNow_; }
    QPushButton& unlinkButton() const { return *unlink_; }
    SettingsSection& waitingSection() const { return *waitingSection_; }
    QLabel& waiting() const { return *waiting_; }
    QPushButton& openInbox() const { return *openInbox_; }

private:
    void refresh();
    void askToUnlink();
    void setUnlinking(bool unlinking);
    // Unlinks through the model, and lets the page know when that has returned, if the page is still there.
    static QCoro::Task<> unlink(AppModel& model, QPointer<HubSettings> page);

    AppModel& model_;
    bool unlinking_ = false;
    QPointer<QMessageBox> confirmation_;

    SettingsSection* notLinked_;
    QLabel* linkStatus_;
    WrappedText* problem_;
    LinkButton* openSettings_;

    SettingsSection* account_;
    QLabel* person_;
    QLabel* hub_;
    QLabel* lastCheckIn_;
    QPushButton* checkNow_;
    QPushButton* unlink_;
    SettingsSection* waitingSection_;
    QLabel* waiting_;
    QPushButton* openInbox_;
};

} // namespace quillop
