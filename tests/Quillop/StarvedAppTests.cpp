// The built application where descriptors run short and under a flood, as a user runs it: under a tight limit of
// open descriptors it lives through prints from the local API and the IPP queue, every print it answers as done is
// in the history and every other one is refused with a clear answer; and SIGTERM right after a flood of long
// decodes ends it at once, whatever still waits. Prints go through the real curl and ipptool.
#include "Quillop/support/AppPrints.h"
#include "Quillop/support/RunningApp.h"
#include "support/ChildProcess.h"
#include "support/OversizedPictures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quillop {
namespace {

class StarvedApp : public test::RunningApp {};

// A print not done says why: an HTTP error status with its text, the job aborted with its message, or the request
// refused as busy or failed.
void expectRefusedClearly(const test::PrintAnswer& answer, const char* what) {
    static const QRegularExpression clear("^(5\\d\\d \\S.*|aborted \\S+ \\S.*)$");
    const bool refused = clear.match(answer.text).hasMatch() || answer.text.contains("got server-error-busy") ||
                         answer.text.contains("got server-error-internal-error");
    EXPECT_TRUE(refused) << what << ": " << answer.text.toStdString();
}

// A picture that the decoder reads whole and scales: one that Qt's own pool helps to scale.
QByteArray jpegPicture() {
    QImage picture(3000, 2000, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(300, 300, 2000, 1000, Qt::black);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");
    return jpeg;
}

class StarvedAppUnderLimit : public StarvedApp, public ::testing::WithParamInterface<int> {};

// Started under a tight limit of descriptors (15 leaves it one or two at rest): a markdown print and two dry runs
// (a PNG read row by row, a JPEG that Qt's pool helps to scale) through the API, and a print through the IPP queue.
// Each print is done and in the history, or refused with its reason; a dry run gives its picture or its reason,
// never "not a picture"; the application lives on and stops cleanly.
TEST_P(StarvedAppUnderLimit, LivesAndAnswersEveryPrintHonestly) {
    const int limit = GetParam();
    app.setDescriptorLimit(std::uint64_t(limit));
    ASSERT_TRUE(launch());
    const QString suffix = QString::number(limit);
    QSet<QString> done;

    const QString markdown = writeFile("note.md", "# Groceries " + suffix.toUtf8() + "\n- [ ] Apples\n");
    const test::PrintAnswer printed =
        test::printByAPI(port, "/api/print/markdown?title=API-" + suffix, markdown, "text/markdown");
    if (printed.saved)
        done.insert("API-" + suffix);
    else
        expectRefusedClearly(printed, "the API print");

    QImage box(200, 120, QImage::Format_RGB32);
    box.fill(Qt::white);
    QPainter(&box).fillRect(20, 20, 160, 80, Qt::black);
    ASSERT_TRUE(box.save(app.homePath("box.png")));
    const QString jpeg = writeFile("page.jpg", jpegPicture());
    for (const auto& [file, type] :
         {std::pair(app.homePath("box.png"), QString("image/png")), std::pair(jpeg, QString("image/jpeg"))}) {
        const auto [code, output] =
            test::runTool("curl",
                          {"-sS", "--max-time", "30", "-H", "Content-Type: " + type, "--data-binary", "@" + file, "-o",
                           app.homePath("preview.png"), "-w", "%{http_code}",
                           QString("http://127.0.0.1:%1/api/print/image?dryRun=true").arg(port)},
                          QProcessEnvironment::systemEnvironment(), std::chrono::seconds(60));
        if (output == "200") {
            EXPECT_EQ(QImage(app.homePath("preview.png")).width(), 384) << type.toStdString();
        } else {
            QFile preview(app.homePath("preview.png"));
            preview.open(QIODevice::ReadOnly);
            const QString error = QJsonDocument::fromJson(preview.readAll()).object().value("error").toString();
            expectRefusedClearly({false, QString::fromUtf8(output) + " " + error}, "a dry run");
        }
    }

    const test::PrintAnswer queued = test::printByIPP(port, jpeg, "IPP-" + suffix, app.home());
    if (queued.saved)
        done.insert("IPP-" + suffix);
    else
        expectRefusedClearly(queued, "the IPP print");

    std::printf("limit %d: the API print %s, the IPP print %s\n", limit,
                printed.saved ? "saved" : qPrintable(printed.text), queued.saved ? "saved" : qPrintable(queued.text));
    ASSERT_TRUE(app.isRunning());
    const QSet<QString> titles = test::titlesOf(test::storedEntries(app.homePath("data/Quillop/History")));
    for (const QString& title : done) EXPECT_TRUE(titles.contains(title)) << title.toStdString() << " answered as done";
    app.stop();
}

INSTANTIATE_TEST_SUITE_P(Limits, StarvedAppUnderLimit, ::testing::Values(15, 16, 24, 64));

// A connection from `from` to loopback's `port` that sends `request` whole, its answer left unread; -1 when the
// system refused.
int sendFrom(const std::string& from, int port, const QByteArray& request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(std::uint16_t(port));
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        ::close(fd);
        return -1;
    }
    for (qsizetype sent = 0; sent < request.size();) {
        const ssize_t n = ::send(fd, request.constData() + sent, std::size_t(request.size() - sent), MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += n;
    }
    return fd;
}

// SIGTERM right after a flood of long decodes from many addresses, most of them still waiting their turn: the
// application ends at once, and cleanly. The decodes that wait are dropped and those under way are stopped; a quit
// that waited for them would take about as long as decoding all of them.
TEST_F(StarvedApp, SIGTERMRightAfterAFloodOfLongDecodesEndsItAtOnce) {
    ASSERT_TRUE(launch());
    const QByteArray picture = test::largeWhitePng(8000, 8000);
    const QByteArray request = "POST /api/print/image?dryRun=true HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                               "image/png\r\nContent-Length: " +
                               QByteArray::number(picture.size()) + "\r\n\r\n" + picture;
    constexpr int addresses = 20;
    constexpr int each = 3;
    std::vector<int> flood;
    for (int a = 0; a < addresses; ++a)
        for (int c = 0; c < each; ++c)
            if (const int fd = sendFrom("127.0.3." + std::to_string(a + 1), port, request); fd >= 0)
                flood.push_back(fd);
    ASSERT_EQ(flood.size(), std::size_t(addresses * each));
    // Decodes are under way once the first answers come; the rest wait.
    std::vector<pollfd> answers;
    for (int fd : flood) answers.push_back({fd, POLLIN, 0});
    int answered = 0;
    QDeadlineTimer deadline(60'000);
    while (answered < 2 && !deadline.hasExpired()) {
        ::poll(answers.data(), answers.size(), 100);
        answered = int(std::count_if(answers.begin(), answers.end(), [](const pollfd& p) { return p.revents != 0; }));
    }
    ASSERT_GE(answered, 2) << "no decode ended within a minute";
    EXPECT_LT(answered, addresses * each / 2) << "too few left waiting to tell";

    QElapsedTimer quitting;
    quitting.start();
    app.stop();
    std::printf("SIGTERM with %d of %d decodes answered: ended after %lld ms\n", answered, addresses * each,
                static_cast<long long>(quitting.elapsed()));
    // Far from what decoding the rest would take, and from any loaded machine's slack.
    EXPECT_LT(quitting.elapsed(), 4000) << "the application took that long to quit";
    for (int fd : flood) ::close(fd);
}

} // namespace
} // namespace quillop
