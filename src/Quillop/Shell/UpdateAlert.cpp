/*
 * Builds the update check's message boxes and waits for the user's answer in coroutines. Each of
 * the three dialog calls asks canShowWindows() first and ends without a box when it says no. The
 * static text functions supply wording that doesn't depend on a box being shown.
 */
#include "Quillop/Shell/UpdateAlert.h"

#include "Quillop/Shell/MessageDialog.h"

#include <QAbstractButton>

namespace quillop {

namespace {

QMessageBox* messageBox(QMessageBox::Icon icon, const std::string& text, const std::string& details) {
    auto* box = new QMessageBox(icon, QStringLiteral("Software Update"), QString::fromStdString(text));
    box->setInformativeText(QString::fromStdString(details));
    return box;
}

} // namespace

std::string DialogUpdateAlert::offerText(const UpdateOffer& offer) {
    return "Quillop " + offer.version + " is available.";
}

std::string DialogUpdateAlert::offerDetails(const std::string& current) {
    return "You have " + current + ". The download page opens in your browser.";
}

std::string DialogUpdateAlert::upToDateDetails(const std::string& current) {
    return "Quillop " + current + " is the newest version.";
}

QCoro::Task<bool> DialogUpdateAlert::offerUpdate(UpdateOffer offer, std::string current) {
    // To the caller this false is the same as Later, so Updater::check opens no page.
    if (!canShowWindows()) co_return false;
    QMessageBox* box = messageBox(QMessageBox::Information, offerText(offer), offerDetails(current));
    box->setStandardButtons(QMessageBox::Open | QMessageBox::Cancel);
    // button() gives null until setStandardButtons has created the button, so the renaming comes
    // after it.
    box->button(QMessageBox::Open)->setText(QStringLiteral("Open Download Page"));
    box->button(QMessageBox::Cancel)->setText(QStringLiteral("Later"));
    box->setDefaultButton(QMessageBox::Open);
    const int answer = co_await showMessageBox(box);
    // Escape or closing the box counts as Cancel, so both give false, like Later.
    co_return answer == QMessageBox::Open;
}

QCoro::Task<> DialogUpdateAlert::upToDate(std::string current) {
    if (!canShowWindows()) co_return;
    co_await showMessageBox(messageBox(QMessageBox::Information, "You're up to date.", upToDateDetails(current)));
}

QCoro::Task<> DialogUpdateAlert::checkFailed(std::string problem) {
    if (!canShowWindows()) co_return;
    co_await showMessageBox(messageBox(QMessageBox::Warning, "Couldn't check for updates.", problem));
}

} // namespace quillop
