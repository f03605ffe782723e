// The shopping list at every text size, with and without its ticked items, against 1-bit PNGs kept in the
// test data. The PNGs are read back with Qt's own PNG reader and their header is checked byte by byte, so
// nothing of the renderer takes part in reading them.
//
// To regenerate the pictures after a deliberate change of the layout, run the tests once with
// QUILLOP_REGENERATE_GOLDENS=1, look at every picture, and commit them.
#include "PrintRendering/MarkdownLayout.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quillop;

namespace {

const char* const shoppingList = "# Shopping\n"
                                 "## Saturday market\n"
                                 "- [ ] **Milk** (2 l)\n"
                                 "- [x] Eggs\n"
                                 "- [ ] Bread, _wholemeal_ if they have it, else any brown loaf\n"
                                 "  - [x] ~~Butter~~\n"
                                 "  - [ ] Cheese\n"
                                 "- [ ] Apples \u00D76\n"
                                 "\n"
                                 "### Also\n"
                                 "1. Post office\n"
                                 "2) Return `library` books\n"
                                 "> Don't forget the bags!\n"
                                 "---\n"
                                 "Budget: 40 \u20AC\n";

bool regenerating() {
    const char* flag = std::getenv("QUILLOP_REGENERATE_GOLDENS");
    return flag && *flag && std::string(flag) != "0";
}

QString goldenPath(TextSize size, bool hideChecked) {
    return QString(QUILLOP_TEST_DATA) + "/shopping-" + QString::fromUtf8(rawValue(size).data()) +
           (hideChecked ? "-hidden" : "") + ".png";
}

void writeGolden(const Raster& raster, const QString& path) {
    QImage image(raster.width(), raster.height(), QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x) image.setPixel(x, y, raster.pixel(x, y) < 128 ? 1 : 0);
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

std::uint32_t bigEndian(const QByteArray& bytes, int at) {
    return std::uint32_t((unsigned char)bytes[at]) << 24 | std::uint32_t((unsigned char)bytes[at + 1]) << 16 |
           std::uint32_t((unsigned char)bytes[at + 2]) << 8 | std::uint32_t((unsigned char)bytes[at + 3]);
}

TEST(MarkdownGolden, ShoppingListAtEverySize) {
    for (TextSize size : allTextSizes) {
        for (bool hide : {false, true}) {
            const Raster raster = MarkdownLayout{size, hide, 384}.render(shoppingList);
            const QString path = goldenPath(size, hide);
            SCOPED_TRACE(path.toStdString());
            if (regenerating()) {
                writeGolden(raster, path);
                continue;
            }
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // Signature, then IHDR: width, height, bit depth 1, greyscale or palette.
            ASSERT_GE(bytes.size(), 33);
            ASSERT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n"));
            ASSERT_EQ(bytes.mid(12, 4), "IHDR");
            EXPECT_EQ(bigEndian(bytes, 16), 384u);
            EXPECT_EQ(bigEndian(bytes, 20), std::uint32_t(raster.height()));
            EXPECT_EQ(bytes[24], 1) << "bit depth";
            EXPECT_TRUE(bytes[25] == 0 || bytes[25] == 3) << "colour type " << int(bytes[25]);

            QImage image;
            ASSERT_TRUE(image.loadFromData(bytes, "PNG"));
            ASSERT_EQ(image.width(), 384);
            ASSERT_EQ(image.height(), raster.height());
            int differing = 0;
            for (int y = 0; y < raster.height(); ++y)
                for (int x = 0; x < 384; ++x)
                    differing += (qGray(image.pixel(x, y)) < 128) != (raster.pixel(x, y) < 128);
            EXPECT_EQ(differing, 0);
        }
    }
}

TEST(MarkdownGolden, HidingTickedItemsShortensTheList) {
    for (TextSize size : allTextSizes) {
        const int shown = MarkdownLayout{size, false, 384}.render(shoppingList).height();
        const int hidden = MarkdownLayout{size, true, 384}.render(shoppingList).height();
        EXPECT_LT(hidden, shown) << rawValue(size);
    }
}

} // namespace
