// The local print API behind a running server on loopback, with curl as the client: routes and methods, the
// option errors, the help text, the PNG of a dry run, prints and the status report.
#include "FakePrintBackend.h"
#include "HTTPTestPrinting.h"
#include "PrintServer/HTTPServer.h"
#include "PrintServer/LongWork.h"
#include "PrintServer/PrintAPI.h"
#include "ServerTesting.h"
#include "support/OversizedPictures.h"
#include "support/TaskTesting.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>

using namespace quillop;
using namespace quillop::test;

namespace {

// One answer as call() reads it from curl's output. The status stays 0 when no complete header
// block came back, so a failed exchange shows up as a wrong status.
struct Answer {
    int status = 0;
    // A header sent twice keeps only its last value, as call() assigns by name.
    std::map<std::string, std::string> headers; // lower-case names
    QByteArray body;

    // A missing header and an empty one both read as an empty string; look in `headers` itself
    // where the difference matters, as the OPTIONS test does.
    std::string header(const std::string& name) const {
        auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

// Fills in the readings that a virtual printer lacks. The status test relies on that difference:
// each of these optional fields becomes a key of the JSON only when it is set.
PrinterReport bluetoothReport(bool isDefault) {
    PrinterReport report;
    report.connected = true;
    report.printer = "Desk";
    report.battery = 76;
    report.temperature = 41;
    report.intensity = 80;
    report.paper = true;
    report.isDefault = isDefault;
    return report;
}

// Battery, temperature, intensity and paper stay unset here, so their keys are missing from this
// printer's JSON, while "virtual" appears.
PrinterReport virtualReport(bool isDefault) {
    PrinterReport report;
    report.connected = true;
    report.printer = "Notch";
    report.isVirtual = true;
    report.isDefault = isDefault;
    return report;
}

// QJsonObject returns its keys sorted, so the expected lists are written in alphabetical order,
// whatever order the body has.
QStringList keysOf(const QJsonObject& object) {
    return object.keys();
}

// Gives each test its own server, fake backend and pictures. The tests speak HTTP through call()
// and its two POST helpers, then look at the jobs the backend received. The jobs tell whether a
// request was really printed or was answered before it came to that.
class PrintAPIServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture keeps its own pointer to the backend, so that a test can set outcomes and
        // failures while the server is running and read the jobs afterwards.
        backend = std::make_shared<FakePrintBackend>();
        PrintAPI api{backend};
        // Port 0 lets the system choose a free port, so test runs side by side don't collide; the
        // log reports which one it was. The handler holds its own copy of the API, as the local
        // one ends with SetUp.
        server = std::make_unique<HTTPServer>(0, log.callback(),
                                              [api](HTTPRequest request) { return api.handle(std::move(request)); });
        server->start();
        // The port is known only once the server listens, and url() needs it. A fatal failure in
        // SetUp also keeps the test body from running against no server.
        ASSERT_TRUE(log.waitFor(HTTPServerState::Kind::listening));
        ink = picture("ink.png", 100, 40, true);
        blank = picture("blank.png", 100, 40, false);
    }

    // A picture file: a white field with a black bar, or all white.
    QString picture(const QString& name, int width, int height, bool inked) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        if (inked) {
            QPainter painter(&image);
            // The bar covers the middle half of the height: for 40 rows it starts at 40 / 4 = 10
            // and is 20 tall, so rows 10 to 29 are black. The painter ends with this block, before
            // the image is saved.
            painter.fillRect(0, height / 4, width, height / 2, Qt::black);
        }
        const QString path = dir.filePath(name);
        // EXPECT rather than ASSERT, as a fatal assertion can't be used in a function that returns
        // a value.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    QString url(const QString& pathAndQuery) const {
        // The path goes in with the last arg(), so that a %20 or %2B of its own is not taken for a
        // place marker.
        return QString("http://127.0.0.1:%1%2").arg(log.port()).arg(pathAndQuery);
    }

    // One exchange; `extra` are further curl arguments (a body, headers).
    Answer call(const QString& method, const QString& pathAndQuery, const QStringList& extra = {}) {
        // -i puts the status line and headers in front of the body, which the parsing below
        // depends on. The time limit keeps an exchange that is never answered from hanging the
        // test.
        const ProcessResult result =
            runCurl(QStringList{"-sS", "-i", "--max-time", "30", "-X", method} << extra << url(pathAndQuery));
        Answer answer;
        EXPECT_EQ(result.exitCode, 0) << result.err.constData();
        // The first blank line is taken as the end of the headers. An interim "100 Continue" would
        // therefore be read as the answer itself, so a large upload has to switch off curl's
        // Expect header, as LongTitlesAreCut does.
        const qsizetype end = result.out.indexOf("\r\n\r\n");
        if (end < 0) return answer;
        const QList<QByteArray> lines = result.out.left(end).split('\n');
        // "HTTP/1.1 404 Not Found" splits at its spaces, and the second piece is 404. value()
        // gives an empty piece when there is none, which becomes status 0.
        answer.status = lines.front().split(' ').value(1).toInt();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Splitting at the line feed leaves a carriage return at the end of each line;
            // trimming removes it.
            const QByteArray line = lines[i].trimmed();
            // Only the first colon separates, so a value with colons in it stays whole.
            const qsizetype colon = line.indexOf(':');
            answer.headers[line.left(colon).toLower().toStdString()] = line.mid(colon + 1).trimmed().toStdString();
        }
        answer.body = result.out.mid(end + 4);
        return answer;
    }

    // --data-binary sends the file unchanged, where curl's plain --data would drop line breaks.
    // Without a header in `extra`, curl labels the body as form data; the picture tests pass that
    // way, so the image route must not insist on an image type.
    Answer postFile(const QString& pathAndQuery, const QString& file, const QStringList& extra = {}) {
        return call("POST", pathAndQuery, QStringList{"--data-binary", "@" + file} << extra);
    }

    // The text goes through a file, so that line breaks and bytes that aren't UTF-8 arrive as
    // given. Each call overwrites the same file, so exchanges must follow one another.
    Answer postText(const QString& pathAndQuery, const QByteArray& text, const QStringList& extra = {}) {
        const QString path = dir.filePath("body.txt");
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text);
        file.close();
        return postFile(pathAndQuery, path, QStringList{"-H", "Content-Type: text/markdown"} << extra);
    }

    // Only the body is taken, so the status passed is arbitrary; tests check the real status
    // separately where it matters.
    static QByteArray errorBody(const std::string& text) {
        return QByteArray::fromStdString(HTTPResponse::error(0, text).body);
    }

    // Members are destroyed in reverse order: the server goes first, while the log it reports to,
    // the directory and the backend are still there. Keep `server` declared after them.
    StateLog log;
    QTemporaryDir dir;
    std::shared_ptr<FakePrintBackend> backend;
    std::unique_ptr<HTTPServer> server;
    // Path of the picture with a black bar, 100 × 40, for requests whose picture must be
    // printable.
    QString ink;
    // Path of the all-white picture of the same size, which decodes well but has nothing to print.
    QString blank;
};

TEST_F(PrintAPIServerTest, RoutesAndMethods) {
    // Paths are matched exactly, so a trailing slash or capitals make another path. A wrong method
    // on a print or status route gives 405, but on the two help paths it gives 404. Methods are
    // matched by case too: "get" is not GET. The message shows the path decoded and without its
    // query.
    const struct {
        const char* method;
        const char* path;
        int status;
        const char* error; // null: not a JSON error
    } table[] = {
        {"GET", "/api/", 404, "Nothing at /api/. GET / lists the endpoints."},
        {"POST", "/", 404, "Nothing at /. GET / lists the endpoints."},
        {"PUT", "/api", 404, "Nothing at /api. GET / lists the endpoints."},
        {"GET", "/API/STATUS", 404, "Nothing at /API/STATUS. GET / lists the endpoints."},
        {"GET", "/nothing%20here?x=1", 404, "Nothing at /nothing here. GET / lists the endpoints."},
        {"GET", "/api/print/image", 405, "GET isn't supported on /api/print/image."},
        {"GET", "/api/print/markdown", 405, "GET isn't supported on /api/print/markdown."},
        {"POST", "/api/status", 405, "POST isn't supported on /api/status."},
        {"DELETE", "/api/status", 405, "DELETE isn't supported on /api/status."},
        {"get", "/", 404, "Nothing at /. GET / lists the endpoints."},
        {"get", "/api/status", 405, "get isn't supported on /api/status."},
        {"GET", "/", 200, nullptr},
        {"GET", "/api", 200, nullptr},
    };
    for (const auto& row : table) {
        const Answer answer = call(row.method, row.path);
        EXPECT_EQ(answer.status, row.status) << row.method << " " << row.path;
        // The header is expected on errors as well: without it, a browser would not let a page
        // from another origin read the error text.
        EXPECT_EQ(answer.header("access-control-allow-origin"), "*") << row.method << " " << row.path;
        if (row.error) {
            EXPECT_EQ(answer.body, errorBody(row.error)) << row.method << " " << row.path;
            EXPECT_EQ(answer.header("content-type"), "application/json");
        }
    }
}

// The preflight is answered before any routing, so even a path that doesn't exist gets 204 rather
// than 404.
TEST_F(PrintAPIServerTest, OptionsAnswersCORSOnAnyPath) {
    for (const char* path : {"/", "/api/print/image", "/no/such/route"}) {
        const Answer answer = call("OPTIONS", path);
        EXPECT_EQ(answer.status, 204) << path;
        EXPECT_TRUE(answer.body.isEmpty());
        // Counted rather than read with header(), which couldn't tell an empty Content-Type from
        // none.
        EXPECT_EQ(answer.headers.count("content-type"), 0u);
        EXPECT_EQ(answer.header("access-control-allow-methods"), "GET, POST, OPTIONS");
        EXPECT_EQ(answer.header("access-control-allow-headers"), "Content-Type");
        // Browsers read this in seconds: they may reuse the preflight's answer for up to a day.
        EXPECT_EQ(answer.header("access-control-max-age"), "86400");
        EXPECT_EQ(answer.header("access-control-allow-origin"), "*");
    }
}

TEST_F(PrintAPIServerTest, HelpTextByteForByte) {
    // The expected text is a data file, so a change of the help has to be made there too, along
    // with the byte counts in this test and in PrintAPIAnswerTests.cpp.
    QFile expected(QString(QUILLOP_TEST_DATA) + "/help.txt");
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    const QByteArray text = expected.readAll();
    // Checked before any request, so that a data file altered by itself, say in its line endings,
    // is told apart from a wrong answer.
    ASSERT_EQ(text.size(), 2552);
    for (const char* path : {"/", "/api"}) {
        const Answer answer = call("GET", path);
        EXPECT_EQ(answer.body, text) << path;
        EXPECT_EQ(answer.header("content-type"), "text/plain; charset=utf-8");
        EXPECT_EQ(answer.header("content-length"), "2552");
    }
}

TEST_F(PrintAPIServerTest, EveryOptionErrorText) {
    const QString methods = "threshold, floyd-steinberg, atkinson, bayer, halftone-dots, ascii";
    // The messages show the value as the API read it: "MAYBE" comes back in lower case while
    // "Sepia" keeps its capital, and a plus sign in a query is a space, so "1+0" becomes "1 0". A
    // number too big for an integer gets the ordinary range message. The reading order is the
    // API's own, not the query's: dither is reported although rotate stands before it.
    const struct {
        const char* query;
        QString error;
    } image[] = {
        {"?dither=2", "dither must be true or false, not 2."},
        {"?dither=MAYBE", "dither must be true or false, not maybe."},
        {"?method=Sepia", "method must be one of " + methods + ", not Sepia."},
        {"?method=", "method must be one of " + methods + ", not ."},
        {"?brightness=101", "brightness must be a whole number from -100 to 100, not 101."},
        {"?brightness=1.5", "brightness must be a whole number from -100 to 100, not 1.5."},
        {"?brightness=1+0", "brightness must be a whole number from -100 to 100, not 1 0."},
        {"?brightness=", "brightness must be a whole number from -100 to 100, not ."},
        {"?contrast=-101", "contrast must be a whole number from -100 to 100, not -101."},
        {"?contrast=99999999999999999999",
         "contrast must be a whole number from -100 to 100, not 99999999999999999999."},
        {"?style=fancy&method=threshold", "style must be one of classic, detailed, blocks, braille, not fancy."},
        {"?chars=", "chars needs at least one character."},
        {"?columns=40", "columns must be one of 64, 48, 32, 24, not 40."},
        {"?columns=forty", "columns must be one of 64, 48, 32, 24, not forty."},
        {"?edges=nope", "edges must be true or false, not nope."},
        {"?align=middle", "align must be one of left, center, right, not middle."},
        {"?rotate=up", "rotate must be one of none, auto, right, left, not up."},
        {"?dryRun=sure", "dryRun must be true or false, not sure."},
        // Reading order: the first bad option is the one reported.
        {"?rotate=up&dither=2", "dither must be true or false, not 2."},
    };
    // The picture sent is a printable one, so only the option can be the cause of the 400.
    for (const auto& row : image) {
        const Answer answer = postFile(QString("/api/print/image") + row.query, ink);
        EXPECT_EQ(answer.status, 400) << row.query;
        EXPECT_EQ(answer.body, errorBody(row.error.toStdString())) << row.query;
    }
    // dryRun is common to both routes and gives the same message on each.
    const struct {
        const char* query;
        const char* error;
    } markdown[] = {
        {"?size=huge", "size must be one of small, medium, large, xlarge, not huge."},
        {"?hideChecked=perhaps", "hideChecked must be true or false, not perhaps."},
        {"?dryRun=2", "dryRun must be true or false, not 2."},
    };
    for (const auto& row : markdown) {
        const Answer answer = postText(QString("/api/print/markdown") + row.query, "# Hello");
        EXPECT_EQ(answer.status, 400) << row.query;
        EXPECT_EQ(answer.body, errorBody(row.error)) << row.query;
    }
    // Neither loop may have let a job through: a refused option stops the request before the
    // backend is asked to print.
    EXPECT_TRUE(backend->jobs().empty());
}

TEST_F(PrintAPIServerTest, BodyErrors) {
    const std::string notAnImage = "The body isn't an image. Send PNG (or JPEG, HEIC…) bytes.";
    // The request is labelled text/markdown, yet the answer speaks of the body: the bytes decide
    // whether it is an image, not the Content-Type.
    EXPECT_EQ(postText("/api/print/image", "# not a picture").body, errorBody(notAnImage));
    // A POST with no body at all gets the same answer as one with bytes that don't decode.
    EXPECT_EQ(call("POST", "/api/print/image").body, errorBody(notAnImage));
    // Options are read before the body.
    EXPECT_EQ(postText("/api/print/image?align=up", "x").body,
              errorBody("align must be one of left, center, right, not up."));
    // A picture too large is a picture: it is told so, with its size, not that it is none.
    const struct {
        QString file;
        QByteArray bytes;
        const char* error;
    } tooLarge[] = {
        {"huge.png", largeWhitePng(30000, 30000), "That picture is too large to print (30000 \u00D7 30000 pixels)."},
        {"claims.jpg", jpegClaiming(65500, 65500), "That picture is too large to print (65500 \u00D7 65500 pixels)."},
    };
    for (const auto& picture : tooLarge) {
        QFile file(dir.filePath(picture.file));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(picture.bytes);
        file.close();
        // A dry run must refuse these pictures just as a real print does, so the size has to be
        // checked on the way both of them share.
        for (const char* query : {"", "?dryRun=true"}) {
            const Answer answer = postFile(QString("/api/print/image") + query, file.fileName());
            EXPECT_EQ(answer.status, 400) << picture.error;
            EXPECT_EQ(answer.body, errorBody(picture.error));
        }
    }
    EXPECT_TRUE(backend->jobs().empty());

    // A wrong value and a missing "markdown" get this one answer, which shows the whole expected
    // shape rather than naming the field at fault.
    const std::string expectedJSON = "Expected JSON {\"markdown\": \"…\", \"size\": \"small|medium|large|xlarge\", "
                                     "\"hideChecked\": false, \"title\": \"…\"}.";
    // The media type must be recognised whatever its case and with a parameter after it.
    const QStringList json = {"-H", "Content-Type: Application/JSON; charset=utf-8"};
    EXPECT_EQ(postText("/api/print/markdown", R"({"markdown":"# Hi","size":"LARGE"})", json).body,
              errorBody(expectedJSON));
    EXPECT_EQ(postText("/api/print/markdown", R"({"text":"# Hi"})", json).body, errorBody(expectedJSON));
    // The bytes FF and FE occur nowhere in valid UTF-8, so this can't be read as text in any way.
    EXPECT_EQ(postText("/api/print/markdown", "\xFF\xFE", {}).body, errorBody("The body isn't UTF-8 text."));
    // The same word as a query option with a text body is fine.
    EXPECT_EQ(postText("/api/print/markdown?size=LARGE", "# Hi").status, 200);
}

TEST_F(PrintAPIServerTest, DryRunAnswersTheOneBitPNGOfTheRows) {
    // An option without a value counts as true. Placing the picture at the left puts its columns
    // at the same numbers in the strip, which the pixel checks below use.
    const Answer answer = postFile("/api/print/image?dryRun&align=left", ink);
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    EXPECT_EQ(answer.header("content-type"), "image/png");
    const QByteArray& png = answer.body;
    // 33 bytes are the 8-byte signature and the whole first chunk: 4 for its length, 4 for its
    // type, 13 of data and 4 for its checksum. The reads below stay inside them.
    ASSERT_GE(png.size(), 33);
    EXPECT_EQ(png.left(8), QByteArray("\x89PNG\r\n\x1A\n", 8));
    EXPECT_EQ(png.mid(12, 4), "IHDR");
    // PNG stores numbers with the highest byte first. Each byte passes through quint8 because char
    // may be signed, and 0x80 would otherwise spread its sign over the upper bits. The width 384
    // is stored as 0, 0, 1, 128, which gives 256 + 128.
    auto be32 = [&](int at) {
        return (quint32(quint8(png[at])) << 24) | (quint32(quint8(png[at + 1])) << 16) |
               (quint32(quint8(png[at + 2])) << 8) | quint32(quint8(png[at + 3]));
    };
    // The chunk's data begins at 8 + 4 + 4 = 16 with the width. It is the paper's full 384 dots,
    // not the picture's 100.
    EXPECT_EQ(be32(16), 384u);
    EXPECT_EQ(be32(20), 40u);      // a picture narrower than the paper is never enlarged
    EXPECT_EQ(quint8(png[24]), 1); // bit depth
    EXPECT_EQ(quint8(png[25]), 0); // greyscale
    const QImage decoded = QImage::fromData(png, "PNG");
    EXPECT_EQ(decoded.width(), 384);
    // Column 50 of row 20 lies within the bar; column 200 of the same row lies right of the
    // 100-dot picture, on bare paper.
    EXPECT_EQ(decoded.pixelColor(50, 20), QColor(Qt::black));
    EXPECT_EQ(decoded.pixelColor(200, 20), QColor(Qt::white));

    EXPECT_EQ(postText("/api/print/markdown?dryRun=yes", "# Hello").header("content-type"), "image/png");
    // Validation comes first: an all-white picture has nothing to print.
    const Answer white = postFile("/api/print/image?dryRun=true", blank);
    EXPECT_EQ(white.status, 400);
    EXPECT_EQ(white.body, errorBody(PrintFailure(PrintFailure::Kind::nothingToPrint).message()));
    // Neither the dry runs nor the refused picture may have reached the backend.
    EXPECT_TRUE(backend->jobs().empty());
}

TEST_F(PrintAPIServerTest, PrintsAnswerTheirJSON) {
    // No title is given, so the heading "Shopping" has to become the job's title.
    const Answer markdown = postText("/api/print/markdown?printer=Desk", "# Shopping\n- [ ] milk\n- [x] eggs");
    ASSERT_EQ(markdown.status, 200) << markdown.body.constData();
    ASSERT_EQ(backend->jobs().size(), 1u);
    // Copied, because its row count is compared with that of the next print below.
    const PrintJob job = backend->jobs().back();
    EXPECT_EQ(job.title, "Shopping");
    EXPECT_EQ(job.source, PrintSource::api);
    EXPECT_EQ(job.sender, std::nullopt);
    EXPECT_EQ(job.printer, "Desk");
    // Length and rows come from the job the backend got, so a change of the layout doesn't break
    // this check. The keys are in alphabetical order, and a line feed ends the body.
    const QByteArray expected = QString("{\"millimetres\":%1,\"printed\":true,\"rows\":%2,\"simulated\":false}\n")
                                    .arg(job.millimeters())
                                    .arg(job.rows.size())
                                    .toUtf8();
    EXPECT_EQ(markdown.body, expected);

    // Hiding the ticked item makes a shorter print; a JSON body's title wins over the query's.
    const QStringList json = {"-H", "Content-Type: application/json"};
    postText("/api/print/markdown?title=Query",
             R"({"markdown":"# Shopping\n- [ ] milk\n- [x] eggs",)"
             R"("hideChecked":true,"title":"Body"})",
             json);
    EXPECT_EQ(backend->jobs().back().title, "Body");
    // The ticked line takes up rows of its own, so leaving it out must give fewer of them.
    EXPECT_LT(backend->jobs().back().rows.size(), job.rows.size());
    // No printer in the query means none is named in the job, unlike the empty name further down.
    EXPECT_EQ(backend->jobs().back().printer, std::nullopt);

    // A simulated print is still a success with status 200; only the two flags in the answer
    // change places.
    backend->setOutcome(PrintOutcome::simulated);
    const Answer picture = postFile("/api/print/image?dither&printer=", ink);
    EXPECT_EQ(picture.status, 200);
    const QJsonObject printed = QJsonDocument::fromJson(picture.body).object();
    EXPECT_FALSE(printed["printed"].toBool());
    EXPECT_TRUE(printed["simulated"].toBool());
    // The 40 rows come out as 5 mm, so the paper takes 8 rows to the millimetre.
    EXPECT_EQ(printed["rows"].toInt(), 40);
    EXPECT_EQ(printed["millimetres"].toDouble(), 5.0);
    // A picture has no heading to take a title from, so it gets this fixed one.
    EXPECT_EQ(backend->jobs().back().title, "Image");
    // "printer=" is passed on as an empty name and isn't turned into "no printer named".
    EXPECT_EQ(backend->jobs().back().printer, "");
}

// A mid-grey picture tells the methods apart: the threshold (black below 160) prints it solid, dithering
// does not.
TEST_F(PrintAPIServerTest, ToneAndPlacementOptions) {
    // As wide as the paper, so each dot of a row comes from the picture and there is no white
    // margin to spoil the check for solid rows.
    QImage grey(384, 8, QImage::Format_Grayscale8);
    // 128 is below the threshold of 160, so thresholding turns each pixel black.
    grey.fill(128);
    const QString greyFile = dir.filePath("grey.png");
    ASSERT_TRUE(grey.save(greyFile, "PNG"));
    // Prints the grey picture with these options and tells whether the job came out black all
    // over. A refused request would leave an earlier job at the back of the list, so the status is
    // checked first.
    auto solid = [&](const char* query) {
        const Answer answer = postFile(QString("/api/print/image") + query, greyFile);
        EXPECT_EQ(answer.status, 200) << query << " " << answer.body.constData();
        const PrintJob job = backend->jobs().back();
        return std::all_of(job.rows.begin(), job.rows.end(),
                           [](const Scanline& row) { return row == Scanline([](int) { return true; }); });
    };
    // Without options the threshold is used; "dither" switches to a method that mixes black and
    // white dots.
    EXPECT_TRUE(solid(""));
    EXPECT_FALSE(solid("?dither"));
    EXPECT_FALSE(solid("?dither=YES"));
    EXPECT_TRUE(solid("?dither=no"));
    EXPECT_FALSE(solid("?method=FLOYD-STEINBERG"));
    // A method named outright wins over the dither switch.
    EXPECT_TRUE(solid("?dither&method=threshold"));
    // %2B is a plus sign, so "+20" and "+64" must be accepted as whole numbers. The options for
    // text art are read and accepted beside a method that isn't ascii.
    EXPECT_FALSE(solid("?method=bayer&brightness=%2B20&contrast=-20&style=BRAILLE&columns=%2B64&chars=%2B+x"));
    // The extremes of the levels are accepted: fully bright leaves nothing to print.
    EXPECT_EQ(postFile("/api/print/image?brightness=%2B100&contrast=-100", greyFile).body,
              errorBody(PrintFailure(PrintFailure::Kind::nothingToPrint).message()));

    // "auto" turns only a picture wider than tall; alignment in capitals is read. Turned, the 100 × 40 picture's
    // bar (rows 10 to 29) becomes columns 10 to 29 of a 40-dot strip, placed at the right edge.
    postFile("/api/print/image?rotate=auto&align=RIGHT", ink);
    // The turned picture is 40 wide and 100 tall, hence 100 rows instead of 40.
    EXPECT_EQ(backend->jobs().back().rows.size(), 100u);
    // The bar now runs down the whole strip, so one row from the middle can stand for the others.
    // It lies midway across, so a turn to either side would put it in the same columns.
    const Scanline middle = backend->jobs().back().rows[50];
    // The strip starts at 384 - 40 = 344, so the bar fills dots 354 to 373.
    EXPECT_TRUE(middle.dot(344 + 10) && middle.dot(344 + 29));
    // The dots just outside, 353 and 374, must be white, which fixes the bar's edges exactly; dot
    // 0 shows that the left of the paper stays empty.
    EXPECT_FALSE(middle.dot(344 + 9) || middle.dot(344 + 30) || middle.dot(0));
    // Already taller than wide, so "auto" leaves it alone and its 100 rows remain.
    postFile("/api/print/image?rotate=auto", picture("portrait.png", 40, 100, true));
    EXPECT_EQ(backend->jobs().back().rows.size(), 100u);
    // A named direction turns the picture whatever its shape, so the 40 × 100 one comes out 40
    // rows tall.
    postFile("/api/print/image?rotate=right", picture("portrait.png", 40, 100, true));
    EXPECT_EQ(backend->jobs().back().rows.size(), 40u);
}

TEST_F(PrintAPIServerTest, PrintFailuresAndSizeLimits) {
    // A failure stays set for the prints that follow until it is replaced or cleared, so it has to
    // be reset before the size checks below.
    backend->setFailure(PrintFailure(PrintFailure::Kind::notConnected));
    const Answer offline = postFile("/api/print/image", ink);
    EXPECT_EQ(offline.status, 503);
    EXPECT_EQ(offline.body, errorBody("The printer isn't connected. Is it switched on and nearby?"));
    backend->setFailure(PrintFailure(PrintFailure::Kind::noCompletion));
    EXPECT_EQ(postFile("/api/print/image", ink).status, 504);
    backend->setFailure(std::nullopt);

    // One row over the limit of 8,000. At 384 dots the picture fits the paper's width, so its
    // height isn't scaled and the message names 8001.
    const Answer tooLong = postFile("/api/print/image", picture("long.png", 384, 8001, true));
    EXPECT_EQ(tooLong.status, 413);
    EXPECT_EQ(tooLong.body, errorBody(PrintFailure::tooLong(8001).message()));
    // Far too tall a picture gets a message of its own, but the same status. A narrow picture
    // isn't enlarged, so the single column keeps its 70,000 rows.
    const Answer tooTall = postFile("/api/print/image", picture("tall.png", 1, 70000, true));
    EXPECT_EQ(tooTall.status, 413);
    EXPECT_EQ(tooTall.body, errorBody("The image would be 70000 rows tall."));
    // Empty text is valid markdown that yields no print, whereas an empty body on the image route
    // isn't an image.
    EXPECT_EQ(postText("/api/print/markdown", "").body,
              errorBody(PrintFailure(PrintFailure::Kind::nothingToPrint).message()));
}

// 100,000 lines (500 KB) would be 2.4 million rows: the layout stops just past the 8,000-row limit, and the
// answer names the rows it had placed by then.
TEST_F(PrintAPIServerTest, LongMarkdownIsLaidOutOnlyUpToTheLimit) {
    QByteArray text;
    for (int i = 0; i < 100'000; ++i) text += "line\n";
    const Answer tooLong = postText("/api/print/markdown", text);
    EXPECT_EQ(tooLong.status, 413);
    const QJsonObject error = QJsonDocument::fromJson(tooLong.body).object();
    const QString message = error.value("error").toString();
    // The row count is the fourth word of the message. If the wording moved it, toInt() would give
    // 0 and the next check would fail.
    const int rows = message.section(' ', 3, 3).toInt();
    EXPECT_GT(rows, 8000) << message.toStdString();
    // The layout may overshoot by one line of 24 rows at most. Counting lines alone, 333 of them
    // make 7992 rows, still within the limit, and the 334th brings it to 8016, where it stops.
    EXPECT_LE(rows, 8000 + 24) << message.toStdString();
    // The message is built again from the number just read, which checks the rest of its wording.
    EXPECT_EQ(tooLong.body, errorBody(PrintFailure::tooLong(rows).message()));

    // Blank past the limit is still nothing to print, as validating the whole print would say.
    QByteArray blank;
    // U+2800 is the braille pattern without dots. It isn't white space, so the lines count as text
    // and take up rows, yet they leave no black dot.
    for (int i = 0; i < 1000; ++i) blank += "\u2800\n";
    EXPECT_EQ(postText("/api/print/markdown", blank).body,
              errorBody(PrintFailure(PrintFailure::Kind::nothingToPrint).message()));
    EXPECT_TRUE(backend->jobs().empty());
}

// Rendering is long work, run apart and a bounded number at once: while it is all taken, a markdown print waits
// its turn, and the status and the help are answered meanwhile.
TEST_F(PrintAPIServerTest, QuickRoutesAreAnsweredWhileLongWorkWaits) {
    LongWorkHold hold;
    // The places must be taken before the print is sent, or it could be rendered at once and show
    // nothing.
    ASSERT_TRUE(hold.waitUntilHolding());
    // A raw connection, since a curl call returns only when its exchange is over, and this one has
    // to stay open while others are answered.
    RawClient markdown(log.port());
    markdown.send("POST /api/print/markdown?dryRun=true HTTP/1.1\r\nContent-Length: 4\r\n\r\n# Hi");
    backend->setDefaultReport(bluetoothReport(true));
    for (const char* path : {"/api/status", "/"}) {
        RawClient quick(log.port());
        quick.send(std::string("GET ") + path + " HTTP/1.1\r\n\r\n");
        EXPECT_TRUE(quick.readToEnd().starts_with("HTTP/1.1 200 OK\r\n")) << path;
    }
    // Nothing has arrived and the connection is still open: the print is waiting, neither answered
    // nor turned away.
    EXPECT_EQ(markdown.readAvailable(), "");
    EXPECT_FALSE(markdown.closedByServer());
    hold.release();
    const std::string answer = markdown.readToEnd();
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n")) << visibleBytes(answer);
    EXPECT_NE(answer.find("Content-Type: image/png"), std::string::npos) << visibleBytes(answer);
}

// A markdown print from `from`, titled `title`, on a connection of its own whose answer is read later.
std::unique_ptr<RawClient> sendMarkdown(std::uint16_t port, const char* from, const std::string& title) {
    // The address it connects from decides which queue of waiting work the print joins.
    auto client = std::make_unique<RawClient>(port, from);
    const std::string body = "# " + title;
    // The title is put into the request line as it is, so it must be free of spaces and of
    // characters with a meaning in a query.
    client->send("POST /api/print/markdown?title=" + title +
                 " HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    return client;
}

// Runs the event loop until exactly `count` pieces of work from the address are waiting. Sending
// returns before the server has read the request, so tests use this to know that a print is really
// in the queue. The queue is shared by the whole process, so tests that must not mix use different
// addresses.
bool waitingReaches(const std::string& address, int count) {
    return pumpUntil([&] { return LongWork::shared().waiting(address) == count; });
}

// One address's flood of prints waits in a queue of its own: another address's long work, come after all of
// them, has its turn before them, as it has less waiting. (One piece of long work stays held throughout, so that
// the rest runs one piece at a time.)
TEST_F(PrintAPIServerTest, APrintFromAnotherAddressDoesNotWaitForAFlood) {
    // Two separate holds of one place each, so that only one of them can be released below. With
    // both places free, two pieces would run at once and the order of turns would be uncertain.
    LongWorkHold kept(1);
    LongWorkHold hold(1);
    ASSERT_TRUE(kept.waitUntilHolding());
    ASSERT_TRUE(hold.waitUntilHolding());
    std::vector<std::unique_ptr<RawClient>> flood;
    for (int i = 0; i < 10; ++i) flood.push_back(sendMarkdown(log.port(), "127.0.7.2", "flood" + std::to_string(i)));
    // All ten must be queued before the other address joins, or it wouldn't be the last to come.
    ASSERT_TRUE(waitingReaches("127.0.7.2", 10));
    // The other address's work notes how many of the flood's prints still wait when its turn comes.
    std::atomic<int> floodWaiting{-1};
    // The work's argument tells whether it has its turn. If it were called with false, the count
    // would stay at -1 and the wait below would fail.
    LongWork::start(*LongWork::shared().reserve("127.0.7.3"), {}, [&floodWaiting](bool run) {
        if (run) floodWaiting = LongWork::shared().waiting("127.0.7.2");
    });
    hold.release();
    ASSERT_TRUE(pumpUntil([&] { return floodWaiting >= 0; }));
    // All ten still wait, so the latecomer went ahead of the whole flood.
    EXPECT_EQ(floodWaiting, 10);
    // Going later must not mean being lost: each print of the flood is still answered and printed.
    for (auto& client : flood) EXPECT_TRUE(client->readToEnd().starts_with("HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(backend->jobs().size(), 10u);
}

// An address may have only its share of prints waiting: one more is answered 503 with when to come back, and
// other addresses are served meanwhile; once its prints have had their turn it has room again.
TEST_F(PrintAPIServerTest, AnAddressBeyondItsShareOfWaitingPrintsIsToldToComeBack) {
    LongWorkHold hold;
    ASSERT_TRUE(hold.waitUntilHolding());
    std::vector<std::unique_ptr<RawClient>> waiting;
    for (int i = 0; i < LongWork::maxWaitingPerAddress; ++i)
        waiting.push_back(sendMarkdown(log.port(), "127.0.0.2", "waiting" + std::to_string(i)));
    // The share must be full before one more is sent, or that one would simply find room.
    ASSERT_TRUE(waitingReaches("127.0.0.2", LongWork::maxWaitingPerAddress));

    // The expected answer is the general busy one plus the CORS header that the API's answers
    // carry, so the two can be compared byte for byte.
    HTTPResponse busy = HTTPResponse::busy(LongWork::retryAfterSeconds);
    busy.headers["Access-Control-Allow-Origin"] = "*";
    // Read to its end while the work is still held, which shows that the refusal comes at once and
    // doesn't wait for a turn.
    const std::string refused = sendMarkdown(log.port(), "127.0.0.2", "refused")->readToEnd();
    EXPECT_EQ(refused, busy.serialized()) << visibleBytes(refused);
    EXPECT_NE(refused.find("\r\nRetry-After: 5\r\n"), std::string::npos);

    // The full share belongs to one address only: another still gets a place in the queue.
    auto other = sendMarkdown(log.port(), "127.0.0.3", "other");
    ASSERT_TRUE(waitingReaches("127.0.0.3", 1));
    hold.release();
    EXPECT_TRUE(other->readToEnd().starts_with("HTTP/1.1 200 OK\r\n"));
    for (auto& client : waiting) EXPECT_TRUE(client->readToEnd().starts_with("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(sendMarkdown(log.port(), "127.0.0.2", "again")->readToEnd().starts_with("HTTP/1.1 200 OK\r\n"));
    const auto jobs = backend->jobs();
    // The two beyond the full share are "other" and "again".
    EXPECT_EQ(jobs.size(), std::size_t(LongWork::maxWaitingPerAddress) + 2);
    EXPECT_TRUE(std::none_of(jobs.begin(), jobs.end(), [](const PrintJob& job) { return job.title == "refused"; }));
}

// A print whose client has gone before its turn leaves its address's queue at once, and its task ends while the
// long work is still held: it is never rendered nor printed. (The server cancels the request's token when its
// client hangs up; here the test does.)
TEST(PrintAPIClientGone, APrintWhoseClientHasGoneBeforeItsTurnIsDropped) {
    auto backend = std::make_shared<FakePrintBackend>();
    // No server runs here: the request is made by hand and passed straight to the API, so the test
    // decides when the client is gone.
    const PrintAPI api{backend};
    LongWorkHold hold;
    ASSERT_TRUE(hold.waitUntilHolding());
    HTTPRequest request;
    request.method = "POST";
    request.path = "/api/print/markdown";
    request.body = "# Nobody waits for this";
    request.peer = "192.0.2.7";
    CancelSource gone;
    request.clientGone = gone.token();
    auto outcome = std::make_shared<TaskOutcome<HTTPResponse>>();
    captureOutcome(api.handle(request), outcome);
    ASSERT_TRUE(waitingReaches("192.0.2.7", 1));
    gone.cancel();
    // Checked without running the event loop in between, so the place must be given up within
    // cancel() itself.
    EXPECT_EQ(LongWork::shared().waiting("192.0.2.7"), 0);
    ASSERT_TRUE(pumpUntil([&] { return outcome->done; }));
    // The work is released and given time to finish before the jobs are looked at: a print wrongly
    // left in the queue would run now and be seen.
    hold.release();
    ASSERT_TRUE(pumpUntil([] { return LongWork::shared().running() == 0; }));
    pump();
    EXPECT_TRUE(backend->jobs().empty());
}

// A backend that notes, as each print begins, how often its request's body had been given back by then.
class BodyNotingBackend final : public PrintBackend {
public:
    // Only a reference to the counter is kept, so the counter must outlive the backend; the test
    // below declares it first.
    explicit BodyNotingBackend(const std::atomic<int>& givenBack) : givenBack_(givenBack) {}
    QCoro::Task<std::optional<PrinterReport>> status(std::optional<std::string>) override { co_return std::nullopt; }
    std::shared_ptr<const PrinterReport> currentReport() override { return nullptr; }
    QCoro::Task<PrintOutcome> print(PrintJob) override {
        // Read at the very start of the print, before it reports any outcome, so the value shows
        // what had happened by then.
        atPrint.push_back(givenBack_.load());
        co_return PrintOutcome::printed;
    }
    // One entry for each print, never cleared, so the latest print is at the back.
    std::vector<int> atPrint;

private:
    const std::atomic<int>& givenBack_;
};

// A print gives its body back to the server once the job has been made from it, before the printer prints (which
// may take a minute), and once: the server need not count a 25 MB upload while it prints.
TEST(PrintAPIBodyRelease, APrintGivesItsBodyBackOnceItIsRenderedAndBeforeItPrints) {
    std::atomic<int> givenBack{0};
    auto backend = std::make_shared<BodyNotingBackend>(givenBack);
    const PrintAPI api{backend};
    const QByteArray png = storedGreyPng(100, 40);
    for (const bool markdown : {true, false}) {
        SCOPED_TRACE(markdown ? "markdown" : "picture");
        // Both rounds share the counter and the backend, so it starts again from 0 for each.
        givenBack = 0;
        HTTPRequest request;
        request.method = "POST";
        request.path = markdown ? "/api/print/markdown" : "/api/print/image";
        request.body = markdown ? std::string("# Given back") : png.toStdString();
        request.peer = "192.0.2.8";
        // The callback only counts. The test's own request holds on to this object until the round
        // ends, so a count of 1 before that comes from the API giving the body back, not from the
        // last owner going away.
        request.bodyRelease = std::make_shared<HTTPBodyRelease>([&givenBack] { ++givenBack; });
        auto outcome = std::make_shared<TaskOutcome<HTTPResponse>>();
        captureOutcome(api.handle(request), outcome);
        ASSERT_TRUE(pumpUntil([&] { return outcome->done; }));
        ASSERT_TRUE(outcome->value);
        EXPECT_EQ(outcome->value->status, 200) << outcome->value->body;
        ASSERT_FALSE(backend->atPrint.empty());
        // Already 1 when the print began: the body went back before it. The next check, after the
        // answer, shows that it wasn't given back a second time.
        EXPECT_EQ(backend->atPrint.back(), 1);
        EXPECT_EQ(givenBack, 1);
    }
}

// A title is cut where it comes in, at a character boundary, so that the history it lands in stays small.
TEST_F(PrintAPIServerTest, LongTitlesAreCut) {
    std::string title;
    while (title.size() < 3'000'000) title += "Tit\u00E9 ";
    // Each "Tité " is 6 bytes long, with the é taking two, so 500,000 of them make the 3,000,000
    // bytes.
    QJsonObject body{{"markdown", "# hello"}, {"title", QString::fromStdString(title)}};
    const QString path = dir.filePath("long-title.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(body).toJson(QJsonDocument::Compact));
    file.close();
    // The empty Expect header keeps curl from asking for a "100 Continue" before this large body,
    // which call() would take for the answer.
    EXPECT_EQ(
        postFile("/api/print/markdown", path, QStringList{"-H", "Content-Type: application/json", "-H", "Expect:"})
            .status,
        200);
    ASSERT_EQ(backend->jobs().size(), 1u);
    const std::string kept = backend->jobs().back().title;
    EXPECT_LE(kept.size(), PrintJob::maxTextBytes);
    // The cut may drop only what is left of a character that doesn't fit, so the title must end
    // within a few bytes of the limit.
    EXPECT_GT(kept.size(), PrintJob::maxTextBytes - 8);
    EXPECT_TRUE(title.starts_with(kept));
    // A cut within the é would leave half of it. Decoding replaces such a byte with U+FFFD, so the
    // text wouldn't come back the same.
    EXPECT_TRUE(QString::fromStdString(kept).toStdString() == kept) << "cut inside a character";
}

TEST_F(PrintAPIServerTest, StatusReportForEachKindOfPrinter) {
    PrinterReport top = bluetoothReport(false);
    // The report at the top says nothing about being the default, so "default" must be missing
    // there and appear only in the list's entries.
    top.isDefault.reset();
    top.printers = std::vector<PrinterReport>{bluetoothReport(true), virtualReport(false)};
    backend->setDefaultReport(top);
    PrinterReport notch = virtualReport(false);
    notch.isDefault.reset();
    // Both reports carry the same list, so asking for one printer still shows them all.
    notch.printers = top.printers;
    backend->setReport("Notch", notch);

    const Answer desk = call("GET", "/api/status");
    ASSERT_EQ(desk.status, 200);
    const QJsonObject deskJSON = QJsonDocument::fromJson(desk.body).object();
    // "cooling", "printing" and "simulating" are there even when false, whereas a reading that
    // isn't set has no key.
    EXPECT_EQ(keysOf(deskJSON), (QStringList{"battery", "connected", "cooling", "intensity", "paper", "printer",
                                             "printers", "printing", "simulating", "temperature"}));
    const QJsonArray entries = deskJSON["printers"].toArray();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(keysOf(entries[0].toObject()),
              (QStringList{"battery", "connected", "cooling", "default", "intensity", "paper", "printer", "printing",
                           "simulating", "temperature"}));
    EXPECT_TRUE(entries[0].toObject()["default"].toBool());
    // The virtual printer's entry has no battery, intensity, paper or temperature, as its report
    // never set them.
    EXPECT_EQ(keysOf(entries[1].toObject()),
              (QStringList{"connected", "cooling", "default", "printer", "printing", "simulating", "virtual"}));
    EXPECT_TRUE(entries[1].toObject()["virtual"].toBool());
    EXPECT_EQ(desk.body.toStdString(), HTTPResponse::json(top.toJSON()).body);

    const Answer virtualPrinter = call("GET", "/api/status?printer=Notch");
    EXPECT_EQ(keysOf(QJsonDocument::fromJson(virtualPrinter.body).object()),
              (QStringList{"connected", "cooling", "printer", "printers", "printing", "simulating", "virtual"}));

    const Answer unknown = call("GET", "/api/status?printer=Back+room");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.body, errorBody("This Mac has no printer called Back room."));
    // An empty name is looked up as a name and not found; it doesn't fall back to the default
    // printer.
    EXPECT_EQ(call("GET", "/api/status?printer=").body, errorBody("This Mac has no printer called ."));
    // The backend records what it was asked, in order: a request without the option arrives as no
    // name, which differs from the empty name at the end.
    EXPECT_EQ(backend->asked(), (std::vector<std::optional<std::string>>{std::nullopt, "Notch", "Back room", ""}));

    // No printer kept at all: still a report, not connected, with its (empty) list.
    PrinterReport none;
    // An empty list is not the same as no list: it still gives "printers":[] in the body. With no
    // name set, the "printer" key is left out.
    none.printers = std::vector<PrinterReport>{};
    backend->setDefaultReport(none);
    EXPECT_EQ(call("GET", "/api/status").body,
              "{\"connected\":false,\"cooling\":false,\"printers\":[],\"printing\":false,\"simulating\":false}\n");
}

} // namespace
