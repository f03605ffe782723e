#include "PrintHistory/RowPng.h"
#include "Quillop/MainWindow/History/HistoryThumbnails.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace quillop {
namespace {

// A tile's picture is read as the store reads a print's picture: bounded before anything is decoded. A file
// larger than the store reads, or a picture that no print can be (another width, longer than a print), gives
// none.
TEST(HistoryThumbnails, ReadOnlyWhatAPrintsPictureCanBe) {
    QTemporaryDir dir;
    std::vector<Scanline> rows;
    for (int r = 0; r < 40; ++r) rows.emplace_back([&](int x) { return x == r; });
    const QByteArray print = *rowPng(rows);

    const auto thumbnail = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        return HistoryThumbnails::load(file.fileName(), 120, 90, 1);
    };
    const auto png = [](const QImage& image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    QImage tooLong(Scanline::width, 70'000, QImage::Format_Mono);
    tooLong.fill(1);
    QImage narrow(200, 40, QImage::Format_Mono);
    narrow.fill(1);

    EXPECT_FALSE(thumbnail("print.png", print).isNull());
    EXPECT_TRUE(thumbnail("large.png", print + QByteArray(maxRowPngBytes, '\0')).isNull());
    EXPECT_TRUE(thumbnail("long.png", png(tooLong)).isNull());
    EXPECT_TRUE(thumbnail("narrow.png", png(narrow)).isNull());
    EXPECT_TRUE(thumbnail("none.png", "no picture").isNull());
}

} // namespace
} // namespace quillop
