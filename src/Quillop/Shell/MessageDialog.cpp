/*
 * Tells whether the platform can show dialogs, and shows a message box as a coroutine that resumes
 * when the box is finished.
 */
#include "Quillop/Shell/MessageDialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <qcoro/qcorosignal.h>

namespace quillop {

bool canShowWindows() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    const QString platform = QGuiApplication::platformName();
    return platform != "offscreen" && platform != "minimal";
}

QCoro::Task<int> showMessageBox(QMessageBox* box) {
    QPointer<QMessageBox> shown = box;
    // Every text of ours is plain, and some carry words that came from outside.
    shown->setTextFormat(Qt::PlainText);
    // The informative text has a label of its own, which setTextFormat doesn't reach. Qt creates
    // it when that text is set, so the text must be there before this call.
    if (auto* details = shown->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        details->setTextFormat(Qt::PlainText);
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->open();
    const int answer = co_await qCoro(shown.data(), &QMessageBox::finished);
    co_return answer;
}

} // namespace quillop
