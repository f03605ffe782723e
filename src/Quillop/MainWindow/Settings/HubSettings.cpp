/*
 * Switches the hub page between its unlinked and linked form and fills either from the model.
 * Buttons call the model directly, except Unlink, which first opens a confirmation and then starts
 * a coroutine. Four model signals lead to refresh(), and so do the page's own two changes of
 * state: opening the confirmation, and starting or ending an unlink. As refresh() rereads
 * everything, it can be called at any time once the widgets exist. The model must outlive the page
 * and an unlink still under way.
 */
#include "Quillop/MainWindow/Settings/HubSettings.h"

#include "Quillop/MainWindow/LinkButton.h"
#include "Quillop/MainWindow/Settings/HubSettingsText.h"
#include "Quillop/MainWindow/Settings/SettingsSection.h"
#include "Quillop/MainWindow/WindowStyle.h"
#include "Quillop/MainWindow/WrappedText.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillop {

namespace HubText = HubSettingsText;

namespace {

// Names and status texts come from outside the page, so they are shown as plain text and markup in
// them isn't interpreted.
QLabel* value(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// With auto-default off, Return pressed elsewhere in a dialog doesn't trigger the button.
QPushButton* button(const char* title, QWidget* parent) {
    auto* made = new QPushButton(title, parent);
    made->setAutoDefault(false);
    return made;
}

// A row of widgets, each after the other, with flexible space where a widget is none.
QWidget* row(std::initializer_list<QWidget*> widgets, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets) {
        if (widget) {
            // Gives the widget its owner, which matters for the buttons created without a parent.
            widget->setParent(holder);
            layout->addWidget(widget);
        } else {
            // In {checkNow_, nullptr, unlink_} the space pushes the two buttons to opposite ends;
            // a leading null, as for openSettings_, pushes the button to the trailing edge.
            layout->addStretch(1);
        }
    }
    return holder;
}

} // namespace

HubSettings::HubSettings(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(22);

    notLinked_ = new SettingsSection(this);
    linkStatus_ = value(notLinked_);
    notLinked_->form().addRow(HubText::statusLabel, linkStatus_);
    problem_ = new WrappedText(WrappedText::noLimit, notLinked_);
    problem_->setColor(WindowStyle::red(palette()));
    notLinked_->form().addRow(problem_);
    openSettings_ = new LinkButton(HubText::openSettings);
    notLinked_->form().addRow(row({nullptr, openSettings_}, notLinked_));
    notLinked_->setNote(HubText::notLinkedNote);
    column->addWidget(notLinked_);
    connect(openSettings_, &QAbstractButton::clicked, &model_, &AppModel::openHubSettings);

    account_ = new SettingsSection(this);
    person_ = value(account_);
    account_->form().addRow(HubText::printsForLabel, person_);
    hub_ = value(account_);
    account_->form().addRow(HubText::hubLabel, hub_);
    lastCheckIn_ = value(account_);
    lastCheckIn_->setWordWrap(true);
    account_->form().addRow(HubText::lastCheckInLabel, lastCheckIn_);
    checkNow_ = button(HubText::checkNow, nullptr);
    unlink_ = button(HubText::unlinkButton, nullptr);
    account_->form().addRow(row({checkNow_, nullptr, unlink_}, account_));
    column->addWidget(account_);
    // The agent checks in at once; the outcome shows under "Last check-in".
    connect(checkNow_, &QPushButton::clicked, &model_, &AppModel::nudgeHub);
    connect(unlink_, &QPushButton::clicked, this, [this] { askToUnlink(); });

    waitingSection_ = new SettingsSection(this);
    waitingSection_->setHeader(HubText::waitingHeader);
    waiting_ = new QLabel(waitingSection_);
    waiting_->setTextFormat(Qt::PlainText);
    openInbox_ = button(HubText::openInbox, nullptr);
    waitingSection_->form().addRow(row({waiting_, nullptr, openInbox_}, waitingSection_));
    column->addWidget(waitingSection_);
    column->addStretch(1);
    connect(openInbox_, &QPushButton::clicked, &model_, &AppModel::openHubInbox);

    // The loop needs signals of one signature, as they share a braced list.
    for (auto changed : {&AppModel::hubAccountChanged, &AppModel::hubStatusChanged, &AppModel::hubListeningSwitched,
                         &AppModel::hubWaitingChanged})
        connect(&model_, changed, this, [this] { refresh(); });
    refresh();
}

void HubSettings::refresh() {
    const auto& account = model_.hubAccount();
    const AppModel::HubStatus& status = model_.hubStatus();
    // Whether an account exists decides alone: either the unlinked section shows, or the account
    // and waiting sections do.
    notLinked_->setVisible(!account);
    account_->setVisible(account.has_value());
    waitingSection_->setVisible(account.has_value());

    linkStatus_->setText(text(HubText::notLinkedStatus(status)));
    const auto problem = HubText::problemText(status);
    problem_->setText(text(problem.value_or("")));
    // The row goes away when there is no problem, so the empty text set above leaves no gap in the
    // form.
    notLinked_->form().setRowVisible(problem_, problem.has_value());

    const QPalette& colours = palette();
    // Without an account these labels keep their old texts, but their section is hidden; they are
    // filled again as soon as there is an account.
    if (account) {
        person_->setText(text(account->person.name));
        hub_->setText(text(HubText::hubHost(account->hub)));
        const QLocale shownIn = locale();
        // The wording takes a function for the time, so the time follows the page's locale.
        lastCheckIn_->setText(text(HubText::hubStatusText(status, [&](Date at) { return HubText::shortTime(at, shownIn); })));
        WindowStyle::setTextColor(*lastCheckIn_, HubText::isFailure(status) ? WindowStyle::red(colours)
                                                                         : WindowStyle::secondary(colours));
        account_->setNote(text(HubText::linkedNote(account->person.name, model_.hubListening())));
    }
    // Stays disabled from the confirmed unlink until the model's call has returned, which prevents
    // a second unlink in the meantime.
    unlink_->setEnabled(!unlinking_);

    const std::size_t waiting = model_.hubWaiting().size();
    waiting_->setText(text(HubText::hubWaitingText(waiting)));
    WindowStyle::setTextColor(*waiting_,
                              waiting > 0 ? colours.color(QPalette::WindowText) : WindowStyle::secondary(colours));
    // An open confirmation follows the account too: its text changes with the person's name, and
    // does without a name if the link has gone.
    if (confirmation_) {
        const auto& now = model_.hubAccount();
        confirmation_->setInformativeText(
            text(HubText::unlinkMessage(now ? std::optional(now->person.name) : std::nullopt)));
    }
}

void HubSettings::askToUnlink() {
    // One confirmation at a time: another call while it is open does nothing. The pointer is a
    // QPointer, so it also becomes null if the box is destroyed in some other way.
    if (confirmation_) return;
    auto* asking = new QMessageBox(this);
    asking->setWindowModality(Qt::WindowModal);
    asking->setIcon(QMessageBox::Warning);
    asking->setTextFormat(Qt::PlainText);
    asking->setText(HubText::unlinkTitle);
    QPushButton* unlink = asking->addButton(HubText::unlinkAction, QMessageBox::DestructiveRole);
    QPushButton* cancel = asking->addButton(QMessageBox::Cancel);
    // Return and Escape both keep the link: only the button unlinks.
    asking->setDefaultButton(cancel);
    asking->setEscapeButton(cancel);
    // Runs for each way of closing the box. The pointer is cleared first, so that the refresh()
    // inside setUnlinking() doesn't write to a closed box. The box is the sender of this signal,
    // so it is deleted later, which also keeps clickedButton() usable here.
    connect(asking, &QMessageBox::finished, this, [this, asking, unlink] {
        confirmation_ = nullptr;
        asking->deleteLater();
        if (asking->clickedButton() != unlink) return;
        setUnlinking(true);
        // The class name is needed because the captured button called unlink hides the method. The
        // returned task isn't kept: a QCoro task starts at once and runs on without it.
        HubSettings::unlink(model_, this);
    });
    confirmation_ = asking;
    // With confirmation_ set, this puts the explanatory text into the box before it opens.
    refresh();
    // open() returns at once, unlike exec(), so the answer arrives through finished.
    asking->open();
}

void HubSettings::setUnlinking(bool unlinking) {
    unlinking_ = unlinking;
    refresh();
}

// Static, with the page as a QPointer held by value, because the page may be destroyed while the
// unlink is awaited. The coroutine keeps its own copy of the pointer, which is null by then,
// whereas a captured this would dangle.
QCoro::Task<> HubSettings::unlink(AppModel& model, QPointer<HubSettings> page) {
    co_await model.unlinkHub();
    // The refresh() this causes enables the button again, in case the account is still linked.
    if (page) page->setUnlinking(false);
}

} // namespace quillop
