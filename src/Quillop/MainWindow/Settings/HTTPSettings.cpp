/*
 * Builds the page for the local print server and keeps it in step with the model. The API switch
 * writes to the model as it is toggled, the port only when editing finishes. Four model signals
 * lead to refresh(), which rereads the state and decides what is shown, enabled and coloured. The
 * wording and the conditions come from HTTPSettingsText, so this code deals with widgets, focus
 * and palettes. The model is held by reference and must outlive the page.
 */
#include "Quillop/MainWindow/Settings/HTTPSettings.h"

#include "Quillop/MainWindow/LinkButton.h"
#include "Quillop/MainWindow/Settings/HTTPSettingsText.h"
#include "Quillop/MainWindow/Settings/SettingsSection.h"
#include "Quillop/MainWindow/WindowStyle.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

namespace quillop {

namespace HTTPText = HTTPSettingsText;

namespace {
// The port field's width: five digits and room to spare.
constexpr int portFieldWidth = 70;

// Strict parsing turns a malformed address into an invalid QUrl instead of a corrected one, and
// refresh() hides the help link for an invalid address.
QUrl baseURL(const AppModel& model) {
    return QUrl(QString::fromStdString(model.localBaseURL()), QUrl::StrictMode);
}
} // namespace

HTTPSettings::HTTPSettings(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(22);

    first_ = new SettingsSection(this);
    api_ = new QCheckBox(HTTPText::apiSwitch, first_);
    first_->form().addRow(api_);
    connect(api_, &QCheckBox::toggled, this, [this](bool on) { model_.setServerEnabled(on); });

    addressRow_ = new QWidget(first_);
    auto* row = new QHBoxLayout(addressRow_);
    row->setContentsMargins(0, 0, 0, 0);
    address_ = new QLabel(addressRow_);
    address_->setTextFormat(Qt::PlainText);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(WindowStyle::font(WindowStyle::Text::callout, font()).pointSizeF());
    address_->setFont(mono);
    address_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    copy_ = new QPushButton(HTTPText::copy, addressRow_);
    copy_->setFlat(true);
    // Keeps Return in the port field from pressing Copy when the page sits in a dialog.
    copy_->setAutoDefault(false);
    help_ = new LinkButton(HTTPText::help, addressRow_);
    row->addWidget(address_);
    row->addWidget(copy_);
    row->addWidget(help_);
    row->addStretch(1);
    first_->form().addRow(HTTPText::addressLabel, addressRow_);
    first_->setNote(HTTPText::apiNote);
    column->addWidget(first_);
    connect(copy_, &QPushButton::clicked, this, [this] { copyAddress(); });
    // The server's root answers with the API's help, in the browser.
    connect(help_, &QAbstractButton::clicked, this, [this] { QDesktopServices::openUrl(baseURL(model_)); });

    server_ = new SettingsSection(this);
    server_->setHeader(HTTPText::serverHeader);
    port_ = new QLineEdit(server_);
    port_->setAccessibleName(HTTPText::portLabel);
    port_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    port_->setFixedWidth(portFieldWidth);
    server_->form().addRow(HTTPText::portLabel, port_);
    status_ = new QLabel(server_);
    // A failure's text comes from the server state, so it is shown literally and not read as rich
    // text.
    status_->setTextFormat(Qt::PlainText);
    server_->form().addRow(HTTPText::statusLabel, status_);
    server_->setNote(HTTPText::serverNote);
    column->addWidget(server_);
    column->addStretch(1);
    // editingFinished comes with Return as well as with the loss of focus, so one edit can be
    // committed twice; the second time the field already holds the model's port.
    connect(port_, &QLineEdit::editingFinished, this, [this] { commitPort(); });

    // Looping over a braced list works because the four signals have the same signature. AirPrint
    // is among them because it also decides whether the server section is enabled.
    for (auto changed : {&AppModel::serverEnabledChanged, &AppModel::airPrintEnabledChanged,
                         &AppModel::serverPortChanged, &AppModel::serverStateChanged})
        connect(&model_, changed, this, [this] { refresh(); });
    port_->setText(HTTPText::portText(model_.serverPort(), locale()));
    refresh();
}

// isVisible() is also false while the page itself is hidden, so the row counts as shown only once
// the page is on screen.
QWidget* HTTPSettings::addressRow() const {
    return addressRow_->isVisible() ? addressRow_ : nullptr;
}

void HTTPSettings::copyAddress() {
    QGuiApplication::clipboard()->setText(QString::fromStdString(model_.localBaseURL()), QClipboard::Clipboard);
}

// The number is passed on without a range check: 70000 reaches the model as 70000. Writing the
// text back afterwards also clears the field's modified flag, so that refresh() may update the
// field again even if it still has the focus after Return.
void HTTPSettings::commitPort() {
    if (const auto port = HTTPText::parsePort(port_->text(), locale())) model_.setServerPort(*port);
    // The field shows the port as the model holds it: the one written, or the old one after text that is no
    // number.
    port_->setText(HTTPText::portText(model_.serverPort(), locale()));
}

void HTTPSettings::refresh() {
    {
        // Without the blocker, showing the model's value would emit toggled and send it back to
        // the model.
        const QSignalBlocker quiet(api_);
        api_->setChecked(model_.serverEnabled());
    }
    // A port being typed stays until it is committed.
    if (!port_->hasFocus() || !port_->isModified()) port_->setText(HTTPText::portText(model_.serverPort(), locale()));

    const bool addressShown = HTTPText::showsAddress(model_.serverEnabled(), model_.serverState());
    // Hides the label of the form row together with its widgets. The address below is set even
    // while hidden, so it is current when the row appears.
    first_->form().setRowVisible(addressRow_, addressShown);
    address_->setText(QString::fromStdString(model_.localBaseURL()));
    help_->setVisible(baseURL(model_).isValid());

    // Disabling the section disables the port field with it, so the port can be edited only while
    // the API or AirPrint is on.
    server_->setEnabled(HTTPText::serverSectionEnabled(model_.serverEnabled(), model_.airPrintEnabled()));
    const HTTPText::Status status = HTTPText::statusText(model_.serverState());
    status_->setText(QString::fromStdString(status.text));
    WindowStyle::setTextColor(*status_,
                              status.failed ? WindowStyle::red(palette()) : WindowStyle::secondary(palette()));
    // Dimmed with the rest of its section while the server can't run.
    QPalette dimmed = status_->palette();
    // The palette is copied after setTextColor() and changed only in its Disabled group, so the
    // red or secondary colour still holds while the section is enabled. The dimmed colour comes
    // from the page's palette, not from the label's.
    dimmed.setColor(QPalette::Disabled, status_->foregroundRole(),
                    palette().color(QPalette::Disabled, QPalette::WindowText));
    status_->setPalette(dimmed);
}

} // namespace quillop
