/*
 * Sends print jobs to a server on the local machine, over HTTP with curl or over IPP with ipptool,
 * and reads back the history it stored. Both print calls block until their tool ends and return a
 * success flag with an error text, which stays empty on success. The history readers work on a
 * folder's history.json, separately from the print calls.
 */
#include "Quillop/support/AppPrints.h"

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace quillop::test {

namespace {

// A Print-Job, then its attributes once it has ended: its state, the reasons and the message, one per line
// after "=", as ipptool's DISPLAY shows them.
const char* printAndWait = R"(
{
  NAME "Print-Job"
  OPERATION Print-Job
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR name requesting-user-name $user
  ATTR name job-name $jobname
  ATTR mimeMediaType document-format $filetype
  FILE $filename
  STATUS successful-ok
}
{
  NAME "The job ends"
  OPERATION Get-Job-Attributes
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR integer job-id $job-id
  ATTR keyword requested-attributes job-state,job-state-reasons,job-state-message
  STATUS successful-ok
  DELAY "0,0.05"
  EXPECT job-state WITH-VALUE >6 REPEAT-NO-MATCH REPEAT-LIMIT 600
  DISPLAY job-state
  DISPLAY job-state-reasons
  DISPLAY job-state-message
}
)";

} // namespace

PrintAnswer printByAPI(int port, const QString& path, const QString& file, const QString& type) {
    const ToolResult result =
        runTool("curl",
                {"-sS", "--max-time", "30", "-H", "Content-Type: " + type, "--data-binary", "@" + file,
                 QString("http://127.0.0.1:%1%2").arg(port).arg(path), "-w", "\n%{http_code}"},
                QProcessEnvironment::systemEnvironment(), std::chrono::seconds(60));
    // The -w option puts the status on a line of its own after the body, so the last line is the
    // code and the first the JSON, which must fit on one line. With an empty body, trimming leaves
    // only the code, which parses to an empty object and so counts as a failure.
    const QList<QByteArray> lines = result.output.trimmed().split('\n');
    const QJsonObject body = QJsonDocument::fromJson(lines.first()).object();
    if (lines.last() == "200" && body.value("simulated").toBool()) return {true, {}};
    return {false, lines.last() + " " + body.value("error").toString()};
}

PrintAnswer printByIPP(int port, const QString& file, const QString& title, const QString& folder) {
    const QString testFile = QDir(folder).filePath("print-and-wait.test");
    QFile test(testFile);
    // Written once per folder and reused by later calls; an existing file is left as it is.
    if (!test.exists() && test.open(QIODevice::WriteOnly)) test.write(printAndWait);
    // Closing flushes the script to disk before ipptool reads it.
    test.close();
    const ToolResult result = runTool("ipptool",
                                      {"-T", "30", "-t", "-d", "jobname=" + title, "-f", file,
                                       QString("ipp://127.0.0.1:%1/ipp/print").arg(port), testFile},
                                      QProcessEnvironment::systemEnvironment(), std::chrono::seconds(90));
    const QString output = QString::fromUtf8(result.output);
    if (!result.ok()) return {false, "ipptool failed: " + output};
    // The " (" after the name keeps job-state from matching job-state-reasons. From "job-state
    // (enum) = completed" it returns "completed"; an attribute that was not displayed gives an
    // empty string.
    const auto shown = [&](const QString& name) {
        // Shown at every repeat: the last is the job's end.
        const qsizetype at = output.lastIndexOf(name + " (");
        if (at < 0) return QString();
        const qsizetype equals = output.indexOf("= ", at);
        return output.mid(equals + 2, output.indexOf('\n', equals) - equals - 2).trimmed();
    };
    // An ended job can also be canceled or aborted, so both the state and the exact message must
    // match.
    if (shown("job-state") == "completed" && shown("job-state-message") == "Simulated: saved to History, not printed.")
        return {true, {}};
    return {false, shown("job-state") + " " + shown("job-state-reasons") + " " + shown("job-state-message")};
}

// A file that can't be opened gives an empty array without failing the test; malformed JSON also
// gives an empty array but records a failure.
QJsonArray storedEntries(const QString& folder) {
    QFile index(QDir(folder).filePath("history.json"));
    if (!index.open(QIODevice::ReadOnly)) return {};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(index.readAll(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document.array();
}

// Equal titles collapse into one, and an entry without a title adds an empty string, so the set
// can be smaller than the array.
QSet<QString> titlesOf(const QJsonArray& entries) {
    QSet<QString> titles;
    for (const auto& entry : entries) titles.insert(entry.toObject().value("title").toString());
    return titles;
}

} // namespace quillop::test
