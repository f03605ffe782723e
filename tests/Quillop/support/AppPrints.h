#pragma once

// Prints sent to the built application as its users send them, by the real curl and ipptool, and what each was
// told; and the history as the application stored it.

#include <QJsonArray>
#include <QSet>
#include <QString>

namespace quillop::test {

// What a print was told: saved (the API answered "simulated": true, or the job completed as simulated), else in
// words: the HTTP status and the error, the job's state, reasons and message once it ended, or "ipptool failed: "
// and ipptool's report when the request itself was refused.
struct PrintAnswer {
    bool saved = false;
    QString text;
};

// A print of `file` (of MIME type `type`) posted to `path` of the local API on `port`.
PrintAnswer printByAPI(int port, const QString& path, const QString& file, const QString& type);
// A print of `file` through the IPP queue on `port`, its job named `title`, waited for until it ends; `folder` is
// where ipptool's test file is written.
PrintAnswer printByIPP(int port, const QString& file, const QString& title, const QString& folder);

// The entries of the history index in `folder`, and their titles.
QJsonArray storedEntries(const QString& folder);
QSet<QString> titlesOf(const QJsonArray& entries);

} // namespace quillop::test
