#pragma once

#include <QMessageBox>
#include <qcoro/qcorotask.h>

namespace quillop {

// Whether a window or a dialog can be shown to anyone at all: a widgets application on a platform that puts windows on
// a screen (offscreen and minimal draw into memory or nowhere, where a dialog would wait for an answer that never
// comes).
bool canShowWindows();

// Shows `box` without blocking the windows and answers the standard button it was closed with (its
// QMessageBox::finished result). The box deletes itself once closed.
QCoro::Task<int> showMessageBox(QMessageBox* box);

} // namespace quillop
