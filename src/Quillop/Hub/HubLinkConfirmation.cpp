#include "Quillop/Hub/HubLinkConfirmation.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <qcoro/qcorosignal.h>

namespace quillop {

bool DialogHubLinkConfirmation::canAsk() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    // These platforms draw into memory or nowhere: a dialog would wait for an answer that never comes.
    const QString platform = QGuiApplication::platformName();
    return platform != "offscreen" && platform != "minimal";
}

std::string DialogHubLinkConfirmation::question(const std::string& newHost,
                                                const std::optional<std::string>& currentHost) {
    std::string text = "Link this computer to the Quillop hub at " + newHost + "?";
    if (currentHost) text += " It will stop taking prints from the hub at " + *currentHost + ".";
    return text;
}

QCoro::Task<bool> DialogHubLinkConfirmation::confirmLink(std::string newHost, std::optional<std::string> currentHost) {
    if (!canAsk()) co_return false;
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Question, QStringLiteral("Link to the Quillop hub?"),
                        QString::fromStdString(question(newHost, currentHost)), QMessageBox::Yes | QMessageBox::Cancel);
    box->setDefaultButton(QMessageBox::Cancel);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    const int answer = co_await qCoro(box.data(), &QMessageBox::finished);
    co_return answer == QMessageBox::Yes;
}

} // namespace quillop
