// CUPS's ipptool and its own test files against a queue on 127.0.0.1 with a fake backend, with a document of
// each kind the queue takes. The PWG raster and URF documents were made by Ghostscript at 203 dpi.
#include "IPPLoopbackServer.h"
#include "IPPTesting.h"
#include "support/OversizedPictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <set>

using namespace quillop;
using namespace quillop::test;

namespace {

const QString cupsTestFiles = "/usr/share/cups/ipptool/";

struct Document {
    const char* file;
    const char* mimeType;
};
const Document documents[] = {{"bar.pdf", "application/pdf"},
                              {"bar-gray.pwg", "image/pwg-raster"},
                              {"bar-gray.urf", "image/urf"},
                              {"turned.jpg", "image/jpeg"},
                              {"alpha.png", "image/png"}};

QString documentPath(const char* file) {
    if (QDir::isAbsolutePath(QString::fromUtf8(file))) return QString::fromUtf8(file);
    return QString(QUILLOP_TEST_DATA "/../../PrintRendering/data/") + file;
}

class IPPTool : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(QStandardPaths::findExecutable("ipptool").isEmpty())
            << "ipptool is missing: run scripts/setup.sh (package cups-ipp-utils)";
        ASSERT_TRUE(prepareTestFiles());
        served = std::make_unique<ServedQueue>(backend);
        ASSERT_NE(served->port(), 0);
    }

    // CUPS ships its test files without the documents some of them name, and ipptool stops a file at the first
    // one it cannot read. The files are copied unchanged beside our own documents under those names; the
    // samples that only tests for resolutions and colour spaces this printer lacks would send stay empty.
    bool prepareTestFiles() {
        if (!testFiles.isValid()) return false;
        const QDir cups(cupsTestFiles);
        for (const QString& file : cups.entryList({"*.test"}, QDir::Files)) {
            if (!QFile::copy(cups.filePath(file), testFiles.filePath(file))) return false;
        }
        const std::pair<const char*, const char*> named[] = {{"document-a4.pdf", "bar.pdf"},
                                                             {"document-letter.pdf", "bar-2pages.pdf"},
                                                             {"color.jpg", "turned.jpg"},
                                                             {"gray.jpg", "turned.jpg"}};
        for (auto [name, ours] : named) {
            if (!QFile::copy(documentPath(ours), testFiles.filePath(name))) return false;
        }
        const QRegularExpression sample("(pwg-raster-samples-[^\\s]+\\.pwg|document-[a-z0-9]+\\.ps)");
        for (const QString& file : cups.entryList({"ipp-*.test"}, QDir::Files)) {
            QFile test(cups.filePath(file));
            if (!test.open(QIODevice::ReadOnly)) return false;
            const QString text = QString::fromUtf8(test.readAll());
            for (auto match = sample.globalMatch(text); match.hasNext();) {
                const QString path = testFiles.filePath(match.next().captured(1));
                QDir().mkpath(QFileInfo(path).path());
                QFile placeholder(path);
                if (!placeholder.exists() && !placeholder.open(QIODevice::WriteOnly)) return false;
            }
        }
        return true;
    }

    QString uri(const QString& path = "/ipp/print") const { return served->uri(path); }

    struct Outcome {
        int exitCode = -1;
        QString output;
    };
    // One ipptool run, bounded in time; its report on failure.
    Outcome ipptool(const QString& testFile, const Document& document, const QString& target = {},
                    QStringList options = {}) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        options << "-t"
                << "-T"
                << "30"
                << "-f" << documentPath(document.file) << "-d" << QString("filetype=") + document.mimeType
                << (target.isEmpty() ? uri() : target) << testFiles.filePath(testFile);
        process.start("ipptool", options);
        if (!process.waitForFinished(180'000)) {
            process.kill();
            process.waitForFinished(5'000);
            ADD_FAILURE() << "ipptool " << testFile.toStdString() << " did not finish in time";
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAll())};
    }

    void expectPasses(const QString& testFile, const Document& document, const QString& target = {}) {
        Outcome outcome = ipptool(testFile, document, target);
        EXPECT_EQ(outcome.exitCode, 0) << testFile.toStdString() << " with " << document.file << ":\n"
                                       << outcome.output.toStdString();
    }

    QTemporaryDir testFiles;
    std::shared_ptr<QueueTestBackend> backend = std::make_shared<QueueTestBackend>();
    std::unique_ptr<ServedQueue> served;
};

TEST_F(IPPTool, PrinterAttributesAndJobLists) {
    expectPasses("get-printer-attributes.test", documents[0]);
    expectPasses("get-jobs.test", documents[0]);
}

TEST_F(IPPTool, EveryJobOperationWithEveryDocumentKind) {
    for (const Document& document : documents) {
        for (const char* testFile :
             {"validate-job.test", "print-job.test", "create-job.test", "print-job-and-wait.test"}) {
            expectPasses(testFile, document);
        }
    }
    // Each document of each kind was decoded and reached the backend: three jobs per kind print.
    EXPECT_EQ(backend->printedJobs().size(), std::size(documents) * 3);
}

TEST_F(IPPTool, JobAttributesOfAPrintedJob) {
    expectPasses("print-job-and-wait.test", documents[0]);
    expectPasses("get-job-attributes.test", documents[0], uri("/ipp/print/1"));
}

TEST_F(IPPTool, TheIPPConformanceSuites) {
    for (const Document& document : documents) {
        expectPasses("ipp-1.1.test", document);
        expectPasses("ipp-2.0.test", document);
    }
}

// A picture too large to print is a picture: its job aborts saying so, with its size, not that it is none.
TEST_F(IPPTool, AnOversizedPictureAbortsSayingHowLarge) {
    const struct {
        const char* name;
        QByteArray bytes;
        const char* mimeType;
        const char* message;
    } pictures[] = {
        {"huge.png", largeWhitePng(30000, 30000), "image/png",
         "That picture is too large to print (30000 \u00D7 30000 pixels)."},
        {"claims.jpg", jpegClaiming(65500, 65500), "image/jpeg",
         "That picture is too large to print (65500 \u00D7 65500 pixels)."},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        QFile file(testFiles.filePath(picture.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(picture.bytes);
        file.close();
        QFile test(testFiles.filePath("oversized.test"));
        ASSERT_TRUE(test.open(QIODevice::WriteOnly | QIODevice::Truncate));
        test.write(QByteArray(R"({
    NAME "Print an oversized picture"
    OPERATION Print-Job
    GROUP operation-attributes-tag
    ATTR charset attributes-charset utf-8
    ATTR language attributes-natural-language en
    ATTR uri printer-uri $uri
    ATTR name requesting-user-name $user
    ATTR mimeMediaType document-format $filetype
    FILE $filename
    STATUS successful-ok
    EXPECT job-id
}
{
    NAME "The job aborts, saying why"
    OPERATION Get-Job-Attributes
    GROUP operation-attributes-tag
    ATTR charset attributes-charset utf-8
    ATTR language attributes-natural-language en
    ATTR uri printer-uri $uri
    ATTR integer job-id $job-id
    ATTR name requesting-user-name $user
    STATUS successful-ok
    EXPECT job-state WITH-VALUE >5 REPEAT-NO-MATCH
    EXPECT job-state WITH-VALUE 8
    EXPECT job-state-reasons WITH-VALUE document-format-error
    EXPECT job-state-message WITH-VALUE ")") +
                   picture.message + "\"\n    DISPLAY job-state-message\n}\n");
        test.close();
        const QByteArray path = file.fileName().toUtf8();
        expectPasses("oversized.test", Document{path.constData(), picture.mimeType});
    }
    EXPECT_TRUE(backend->printedJobs().empty());
}

// The IPP Everywhere suite asks for more than this printer offers; every test it fails is listed with the
// reason in data/ipp-everywhere-expected-failures.txt, and no other may fail.
TEST_F(IPPTool, TheIPPEverywhereSuiteFailsOnlyWhereExpected) {
    QFile list(QUILLOP_TEST_DATA "/ipp-everywhere-expected-failures.txt");
    ASSERT_TRUE(list.open(QIODevice::ReadOnly | QIODevice::Text));
    std::set<std::string> expected;
    QTextStream lines(&list);
    while (!lines.atEnd()) {
        const QString line = lines.readLine();
        if (line.isEmpty() || line.startsWith('#')) continue;
        expected.insert(line.section(" # ", 0, 0).trimmed().toStdString());
    }
    // -I goes on after a failed test, so that every failure shows.
    Outcome outcome = ipptool("ipp-everywhere.test", documents[0], {}, {"-I"});
    std::set<std::string> failed;
    std::set<std::string> passed;
    for (const QString& line : outcome.output.split('\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.endsWith("[FAIL]"))
            failed.insert(trimmed.chopped(6).remove(QRegularExpression("\\.*\\s*$")).toStdString());
        if (trimmed.endsWith("[PASS]"))
            passed.insert(trimmed.chopped(6).remove(QRegularExpression("\\.*\\s*$")).toStdString());
    }
    EXPECT_FALSE(passed.empty()) << outcome.output.toStdString();
    EXPECT_EQ(failed, expected) << outcome.output.toStdString();
}

} // namespace
