/*
 * Checks how print rows become pictures and PNG data, and how PNG data becomes rows again. Rows
 * keep dot 0 in the lowest bit of a byte while a picture keeps its leftmost pixel in the highest,
 * and ink is a 1 in a row but a 0 in a picture, so bytes are reversed and inverted on the way.
 * Random rows test the round trip, and exiftool reads the file format independently of Qt.
 */
#include "PrintRendering/RowImage.h"

#include "DocumentTesting.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace quillop;
using namespace quillop::test;

namespace {

// The other 47 bytes stay zero, so the dots outside the first eight are white.
Scanline rowWithFirstByte(std::uint8_t b) {
    Scanline::Bytes bytes{};
    bytes[0] = b;
    return *Scanline::fromBytes(bytes);
}

// The standard fixes the output of mt19937, so the same seed gives the same rows on each run and
// platform.
std::vector<Scanline> randomRows(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<Scanline> rows;
    for (int i = 0; i < count; ++i) {
        Scanline::Bytes bytes;
        for (auto& b : bytes) b = std::uint8_t(random());
        rows.push_back(*Scanline::fromBytes(bytes));
    }
    return rows;
}

TEST(RowImage, BitReversal) {
    const auto& table = RowImage::bitReversal();
    EXPECT_EQ(table[0x01], 0x80);
    EXPECT_EQ(table[0x03], 0xC0);
    EXPECT_EQ(table[0x10], 0x08);
    // Reversing the bits twice must give the original byte back, which checks the whole table
    // without listing it.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(table[table[std::size_t(i)]], i);
}

TEST(RowImage, PictureBytes) {
    std::vector<Scanline> rows{rowWithFirstByte(0x01), Scanline::blank()};
    auto one = RowImage::image(rows);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->width(), 384);
    EXPECT_EQ(one->height(), 2);
    EXPECT_EQ(one->depth(), 1);
    // 0x01 reversed is 0x80, and inverted it is 0x7F.
    EXPECT_EQ(one->constScanLine(0)[0], 0x7F); // dot 0 black, the next seven white
    for (int i = 0; i < 48; ++i) EXPECT_EQ(one->constScanLine(1)[i], 0xFF);

    auto two = RowImage::image(rows, 2);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->width(), 768);
    EXPECT_EQ(two->height(), 4);
    EXPECT_EQ(two->constScanLine(0)[0], 0x3F);
    EXPECT_EQ(two->constScanLine(1)[0], 0x3F);
    EXPECT_EQ(two->constScanLine(0)[1], 0xFF);
    EXPECT_EQ(two->constScanLine(2)[0], 0xFF);
    EXPECT_EQ(two->pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(two->pixelColor(2, 0), QColor(Qt::white));

    // No rows, or a scale of 0, gives an empty result and not a picture without pixels.
    EXPECT_FALSE(RowImage::image({}));
    EXPECT_FALSE(RowImage::image(rows, 0));
    EXPECT_FALSE(RowImage::png({}));
    EXPECT_FALSE(RowImage::png(rows, 0));
}

TEST(RowImage, PngRoundTripIsBitExactAndDeterministic) {
    auto rows = randomRows(300, 11);
    // A blank and a fully black row add the two extremes that random bytes will hardly produce.
    rows.push_back(Scanline::blank());
    rows.push_back(Scanline([](int) { return true; }));
    auto png = RowImage::png(rows);
    ASSERT_TRUE(png);
    EXPECT_EQ(RowImage::png(rows), png); // the history de-duplicates by digest
    auto back = RowImage::rows(*png);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, rows);
}

TEST(RowImage, PngIsOneBitGreyscaleToAnIndependentReader) {
    auto png = RowImage::png(randomRows(10, 3));
    ASSERT_TRUE(png);
    QTemporaryDir dir;
    QString path = dir.filePath("rows.png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(png->data()), qsizetype(png->size()));
    // Closing flushes the data, so the other process finds the complete file.
    file.close();

    // The test needs exiftool on the search path. -j asks for JSON and -n for plain numbers, so
    // the colour type can be compared with 0.
    QProcess exiftool;
    exiftool.start("exiftool", {"-j", "-n", "-PNG:all", path});
    ASSERT_TRUE(exiftool.waitForFinished(30000)) << "exiftool did not finish";
    auto json = QJsonDocument::fromJson(exiftool.readAllStandardOutput()).array().at(0).toObject();
    EXPECT_EQ(json["ImageWidth"].toInt(), 384);
    EXPECT_EQ(json["ImageHeight"].toInt(), 10);
    EXPECT_EQ(json["BitDepth"].toInt(), 1);
    // The default of -1 makes a missing key fail; toInt() alone would return 0 for it and pass.
    EXPECT_EQ(json["ColorType"].toInt(-1), 0); // greyscale, no alpha
    EXPECT_EQ(json["Interlace"].toInt(-1), 0);
}

TEST(RowImage, ReadingBack) {
    // A picture 768 wide (scale 2) is not a stored print.
    auto wide = RowImage::png(randomRows(3, 5), 2);
    ASSERT_TRUE(wide);
    EXPECT_FALSE(RowImage::rows(*wide));
    EXPECT_FALSE(RowImage::rows(std::vector<std::uint8_t>{1, 2, 3}));

    // Grey pixels of another writer: 127 is a black dot, 128 white.
    QImage grey(384, 1, QImage::Format_Grayscale8);
    // A new QImage has uninitialised pixels, so it is made white before the two greys are set.
    grey.fill(255);
    grey.scanLine(0)[0] = 127;
    grey.scanLine(0)[1] = 128;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(grey.save(&buffer, "PNG"));
    auto rows = RowImage::rows(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_TRUE((*rows)[0].dot(0));
    EXPECT_FALSE((*rows)[0].dot(1));
}

} // namespace
