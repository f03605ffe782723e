// Keeping only what is opaque, for a window that no compositor blends: every pixel at least half opaque shows wholly
// so in its own colour, any other not at all, and the opaque ones are answered as a region.
#include "Quillop/Layers/OpaquePixels.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

using namespace quillop;

namespace {

struct SettledPixel {
    const char* what;
    QRgb drawn;
    QRgb shown;
};

// One pixel of each kind, drawn premultiplied, and what it settles to.
TEST(OpaquePixelsTest, APixelShowsWhollyInItsOwnColourOrNotAtAll) {
    const std::vector<SettledPixel> cases{
        {"opaque", qRgba(200, 100, 50, 255), qRgba(200, 100, 50, 255)},
        {"clear", qRgba(0, 0, 0, 0), qRgba(0, 0, 0, 0)},
        {"a shadow, a third opaque", qPremultiply(qRgba(0, 0, 0, 89)), qRgba(0, 0, 0, 0)},
        {"paper's soft edge, a little under half", qPremultiply(qRgba(250, 250, 246, 127)), qRgba(0, 0, 0, 0)},
        {"paper's soft edge, half opaque", qPremultiply(qRgba(250, 250, 246, 128)), qRgba(250, 250, 246, 255)},
        {"ink fading in, mostly opaque", qPremultiply(qRgba(35, 35, 38, 230)), qRgba(35, 35, 38, 255)},
    };
    for (const SettledPixel& c : cases) {
        SCOPED_TRACE(c.what);
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setPixel(0, 0, c.drawn);
        const QRegion opaque = makeOpaque(image, image.rect());
        const QColor shown = QColor::fromRgba(image.pixel(0, 0));
        const QColor want = QColor::fromRgba(c.shown);
        // Unpremultiplying rounds a level either way.
        EXPECT_EQ(shown.alpha(), want.alpha());
        EXPECT_NEAR(shown.red(), want.red(), 1);
        EXPECT_NEAR(shown.green(), want.green(), 1);
        EXPECT_NEAR(shown.blue(), want.blue(), 1);
        EXPECT_TRUE(opaque.xored(qAlpha(c.shown) == 255 ? QRegion(0, 0, 1, 1) : QRegion()).isEmpty());
    }
}

// A disc drawn smoothed on a clear picture, and a square beside it: the region holds exactly the pixels that are
// opaque afterwards, only within the area asked for, and what lies outside that area is left as it was.
TEST(OpaquePixelsTest, TheRegionHoldsExactlyTheOpaquePixelsOfTheArea) {
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double d = std::hypot(x + 0.5 - 12, y + 0.5 - 15);
            const int alpha = std::clamp(int((10.5 - d) * 255), 0, 255);
            if (alpha > 0) image.setPixel(x, y, qPremultiply(qRgba(240, 240, 230, alpha)));
            if (x >= 28 && x < 36 && y >= 4 && y < 12) image.setPixel(x, y, qRgba(20, 20, 20, 255));
        }
    const QImage before = image.copy();
    const QRect area(0, 0, 32, 30);
    const QRegion opaque = makeOpaque(image, area);

    QRegion expected;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb now = image.pixel(x, y);
            if (!area.contains(x, y)) {
                EXPECT_EQ(now, before.pixel(x, y)) << x << "," << y;
                continue;
            }
            EXPECT_TRUE(qAlpha(now) == 0 || qAlpha(now) == 255) << x << "," << y;
            EXPECT_EQ(qAlpha(now) == 255, qAlpha(before.pixel(x, y)) >= 128) << x << "," << y;
            if (qAlpha(now) == 255) expected += QRect(x, y, 1, 1);
        }
    EXPECT_TRUE(opaque.xored(expected).isEmpty()) << "pixels in one and not the other";
    EXPECT_FALSE(opaque.isEmpty());
    // The part of the square inside the area, and none of it outside.
    EXPECT_TRUE(opaque.contains(QRect(28, 4, 4, 8)));
    EXPECT_FALSE(opaque.intersects(QRect(32, 0, 8, 30)));
}

// Sheets turned every which way over soft edges and clear gaps, and an upright one across the middle.
QImage sheets() {
    QImage image(700, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 9; ++i) {
        painter.save();
        painter.translate(80 + 70 * i, 60 + 55 * i);
        painter.rotate(17.0 * i - 40);
        painter.setOpacity(i == 4 ? 0.4 : 1);
        painter.fillRect(QRectF(-60, -45, 120 + 3 * i, 90), QColor(250 - 10 * i, 248, 240));
        painter.restore();
    }
    // Rows alike across the middle, where the two threads' shares meet.
    painter.fillRect(QRect(20, 240, 600, 140), QColor(240, 240, 230));
    return image;
}

using Runs = std::vector<std::pair<int, int>>;

// The columns in both lists of runs.
Runs both(const Runs& a, const Runs& b) {
    Runs in;
    for (const auto& [left, right] : a)
        for (const auto& [l, r] : b)
            if (std::max(left, l) < std::min(right, r)) in.emplace_back(std::max(left, l), std::min(right, r));
    return in;
}

// A large picture settled over an area of several bands, as a repainted window's is, large enough to be shared
// between two threads; in steps of one row, and of two (a screen at two pixels a point, whose window's shape then
// changes by whole points). Each pixel settles as it does alone, and those outside the area stay as they were. The
// region holds, for each step of rows, the pixels opaque in every one of its rows that the area holds (none that is
// not opaque), and is the very one that such a reckoning gives, rectangle for rectangle, so that a shape compares
// equal to the same shape sent before.
TEST(OpaquePixelsTest, ALargeAreaSettlesAsItsPixelsDoInStepsOfRows) {
    QRegion area = QRegion(0, 0, 700, 600).subtracted(QRect(300, 0, 40, 600)).subtracted(QRect(0, 200, 700, 3));
    area = area.subtracted(QRegion(500, 400, 120, 120, QRegion::Ellipse));
    for (const int step : {1, 2}) {
        SCOPED_TRACE(step);
        QImage image = sheets();
        const QImage before = image.copy();
        const QRegion opaque = makeOpaque(image, area, step);

        // The opaque runs of each row of the area.
        std::vector<std::optional<Runs>> rows(std::size_t(image.height()));
        for (int y = 0; y < image.height(); ++y) {
            Runs runs;
            bool inArea = false;
            for (int x = 0; x < image.width(); ++x) {
                const QRgb now = image.pixel(x, y);
                if (!area.contains(QPoint(x, y))) {
                    ASSERT_EQ(now, before.pixel(x, y)) << x << "," << y;
                    continue;
                }
                inArea = true;
                ASSERT_EQ(qAlpha(now) == 255, qAlpha(before.pixel(x, y)) >= 128) << x << "," << y;
                ASSERT_TRUE(qAlpha(now) == 0 || qAlpha(now) == 255) << x << "," << y;
                if (qAlpha(now) != 255) continue;
                if (!runs.empty() && runs.back().second == x)
                    ++runs.back().second;
                else
                    runs.emplace_back(x, x + 1);
            }
            if (inArea) rows[std::size_t(y)] = runs;
        }
        // Each step's runs, and steps alike one below the other as one band.
        std::vector<QRect> bands;
        Runs last;
        int lastBottom = -1;
        for (int top = 0; top < image.height(); top += step) {
            std::optional<Runs> runs;
            int first = -1, bottom = -1;
            for (int y = top; y < top + step; ++y) {
                if (!rows[std::size_t(y)]) continue;
                runs = runs ? both(*runs, *rows[std::size_t(y)]) : *rows[std::size_t(y)];
                if (first < 0) first = y;
                bottom = y + 1;
            }
            if (!runs || runs->empty()) continue;
            if (lastBottom == first && *runs == last) {
                for (std::size_t i = 0; i < runs->size(); ++i) bands[bands.size() - 1 - i].setBottom(bottom - 1);
            } else {
                for (const auto& [left, right] : *runs) bands.emplace_back(left, first, right - left, bottom - first);
            }
            last = *runs;
            lastBottom = bottom;
        }
        EXPECT_FALSE(opaque.isEmpty());
        EXPECT_EQ(opaque.rectCount(), int(bands.size()));
        EXPECT_TRUE(std::equal(opaque.begin(), opaque.end(), bands.begin(), bands.end()));
    }
}

// The opaque runs of each row of `region`, as columns (first, past last).
std::vector<Runs> rowRuns(const QRegion& region, int height) {
    std::vector<Runs> rows(static_cast<std::size_t>(height));
    for (const QRect& r : region)
        for (int y = r.top(); y <= r.bottom(); ++y) rows[std::size_t(y)].emplace_back(r.left(), r.right() + 1);
    return rows;
}

// A long sheet turned as a swing turns it, its edges slanting.
QImage swungSheet() {
    QImage image(600, 1300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(300, 650);
    painter.rotate(17);
    painter.fillRect(QRectF(-110, -580, 220, 1160), QColor(250, 250, 246));
    return image;
}

// Steps of rows joined with a slack, on sheets turned every which way and on a long one turned as a swing turns it,
// in steps of one row and of two: the pixels settle as they do without it, the region holds only pixels that the
// steps alone hold (none that is not opaque), each row keeps as many runs as it had, none losing more than the slack
// at either end, and where the long sheet's edges slant the region has a third of the rectangles or fewer.
TEST(OpaquePixelsTest, WithASlackStepsJoinLosingNoMoreThanItAtEitherEndOfARun) {
    struct Case {
        const char* what;
        QImage (*picture)();
        int step;
        int slack;
    };
    const std::vector<Case> cases{
        {"sheets, rows", sheets, 1, 2},
        {"sheets, points of two rows", sheets, 2, 4},
        {"a swung sheet, rows", swungSheet, 1, 3},
        {"a swung sheet, points of two rows", swungSheet, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage stepped = c.picture();
        QImage joined = stepped.copy();
        const QRegion steps = makeOpaque(stepped, stepped.rect(), c.step);
        const QRegion slack = makeOpaque(joined, joined.rect(), c.step, c.slack);
        EXPECT_EQ(joined, stepped);
        EXPECT_TRUE(slack.subtracted(steps).isEmpty());

        const std::vector<Runs> before = rowRuns(steps, stepped.height());
        const std::vector<Runs> after = rowRuns(slack, stepped.height());
        for (int y = 0; y < stepped.height(); ++y) {
            const Runs& was = before[std::size_t(y)];
            const Runs& is = after[std::size_t(y)];
            ASSERT_EQ(is.size(), was.size()) << "row " << y;
            for (std::size_t i = 0; i < is.size(); ++i) {
                EXPECT_LE(is[i].first - was[i].first, c.slack) << "row " << y;
                EXPECT_LE(was[i].second - is[i].second, c.slack) << "row " << y;
            }
        }
        if (c.picture == swungSheet) EXPECT_LE(3 * slack.rectCount(), steps.rectCount());
    }
}

} // namespace
