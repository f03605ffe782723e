/*
 * Checks the frames drawn round a one-bit picture, from the table of styles up to the finished
 * canvas. The first tests pin the names and margins of the styles; those after them pass a picture
 * through Framing::frame and examine the bitmap that comes back. A blank picture serves where a
 * frame's own lines are measured, since all ink found then belongs to the frame, and samplePicture
 * where the picture itself must be found again. Rectangles are left, top, right, bottom, the last
 * two exclusive. The closing test compares whole canvases with stored PNGs, which it can also
 * rewrite.
 */
#include "Paint/Painter.h"
#include "PrintRendering/FrameDrawing.h"
#include "PrintRendering/FrameStyle.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cstdlib>

using namespace quillop;

namespace {

// Ink in the dots of a rectangle's rows and columns, as a predicate the tests compare against.
bool allInk(const Bitmap& b, const Rect& r) {
    // The first paper dot settles the answer. An empty rectangle holds none and so answers true.
    for (std::int64_t y = r.top; y < r.bottom; ++y)
        for (std::int64_t x = r.left; x < r.right; ++x)
            if (b.dot(x, y) == 0) return false;
    return true;
}

// Not the opposite of allInk: a rectangle of mixed dots fails both, and an empty one passes both.
bool allPaper(const Bitmap& b, const Rect& r) {
    for (std::int64_t y = r.top; y < r.bottom; ++y)
        for (std::int64_t x = r.left; x < r.right; ++x)
            if (b.dot(x, y) != 0) return false;
    return true;
}

// A picture with something to recognise: a disc, a diagonal and a filled corner.
Bitmap samplePicture(std::int64_t w, std::int64_t h) {
    // Whole-number division places the shapes: 160 by 120 gives a disc in {40, 30, 120, 90} and a
    // corner of 26 by 20. At 1 by 1 both rectangles are empty, and at 0 by 0 the diagonal runs
    // from (0, -1) to (-1, 0), off the bitmap, so the painter has to cope with both.
    Painter p(Bitmap(w, h));
    p.fillOval({w / 4, h / 4, w * 3 / 4, h * 3 / 4});
    p.line({0, h - 1}, {w - 1, 0}, 2);
    p.fillRect({0, 0, w / 6, h / 6});
    return p.target;
}

} // namespace

// The rows follow the order of allFrameStyles, as the loop compares the two index by index; a
// style added or moved there needs the same change here.
TEST(FrameStyle, RawValuesTitlesAndParsing) {
    struct Case {
        FrameStyle style;
        const char* raw;
        const char* title;
    };
    const Case cases[] = {
        {FrameStyle::none, "none", "None"},
        {FrameStyle::line, "line", "Line"},
        {FrameStyle::double_, "double", "Double"},
        {FrameStyle::rounded, "rounded", "Rounded"},
        {FrameStyle::polaroid, "polaroid", "Polaroid"},
        {FrameStyle::film, "film", "Film strip"},
        {FrameStyle::stamp, "stamp", "Stamp"},
        {FrameStyle::deckle, "deckle", "Deckle edge"},
        {FrameStyle::lace, "lace", "Lace"},
        {FrameStyle::oval, "oval", "Oval mount"},
        {FrameStyle::ornate, "ornate", "Ornate"},
    };
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(std::size(cases), allFrameStyles.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(allFrameStyles[i], c.style) << c.raw;
        EXPECT_EQ(rawValue(c.style), c.raw);
        EXPECT_EQ(title(c.style), c.title);
        EXPECT_EQ(frameStyleFromRaw(c.raw), c.style);
    }
    // Parsing takes raw values only, in their exact case: the title "Film strip" is refused, and
    // so is "Line" although "line" is known.
    EXPECT_EQ(frameStyleFromRaw("Film strip"), std::nullopt);
    EXPECT_EQ(frameStyleFromRaw("Line"), std::nullopt);
    EXPECT_EQ(frameStyleFromRaw(""), std::nullopt);
}

// The second number is the right margin and the fourth the left; the polaroid's 26 on the right
// includes two dots of shadow beyond its card. Turning swaps the film's 12 and 44, because its
// wide strips then lie above and below the upright picture.
TEST(FrameStyle, MarginsOnlyTheFilmHeedsTurning) {
    struct Case {
        FrameStyle style;
        FrameMargins plain, turned;
    };
    const Case cases[] = {
        {FrameStyle::none, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {FrameStyle::line, {12, 12, 12, 12}, {12, 12, 12, 12}},
        {FrameStyle::double_, {14, 14, 14, 14}, {14, 14, 14, 14}},
        {FrameStyle::rounded, {14, 17, 17, 14}, {14, 17, 17, 14}},
        {FrameStyle::polaroid, {24, 26, 88, 24}, {24, 26, 88, 24}},
        {FrameStyle::film, {12, 44, 12, 44}, {44, 12, 44, 12}},
        {FrameStyle::stamp, {24, 24, 24, 24}, {24, 24, 24, 24}},
        {FrameStyle::deckle, {26, 26, 26, 26}, {26, 26, 26, 26}},
        {FrameStyle::lace, {30, 30, 30, 30}, {30, 30, 30, 30}},
        {FrameStyle::oval, {18, 18, 18, 18}, {18, 18, 18, 18}},
        {FrameStyle::ornate, {40, 40, 40, 40}, {40, 40, 40, 40}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(margins(c.style, false), c.plain) << rawValue(c.style);
        EXPECT_EQ(margins(c.style, true), c.turned) << rawValue(c.style);
    }
}

TEST(Framing, NoneGivesTheVeryPictureBack) {
    Bitmap picture = samplePicture(30, 20);
    for (bool turned : {false, true}) {
        Bitmap framed = Framing::frame(picture, turned, FrameStyle::none);
        EXPECT_EQ(framed, picture);
        // Equal dots would also pass for a copy. Equal addresses show that both bitmaps read the
        // same buffer.
        EXPECT_EQ(framed.bits().data(), picture.bits().data()) << "not even copied";
    }
}

TEST(Framing, CanvasIsThePicturePlusTheMarginsForEveryStyleAndSize) {
    // Sizes from nothing up to a full paper width, including pictures too small for most decoration.
    const std::pair<std::int64_t, std::int64_t> sizes[] = {{0, 0}, {1, 1}, {3, 200}, {200, 3}, {17, 29}, {334, 500}};
    for (FrameStyle style : allFrameStyles) {
        if (style == FrameStyle::none) continue;
        for (bool turned : {false, true}) {
            // The expected size comes from margins(), so this test holds the two functions
            // together. A width of 334 makes 384 with the polaroid's 24 + 26 but 414 with the
            // ornate frame's 40 + 40: frame() does not limit a canvas to the paper.
            const FrameMargins m = margins(style, turned);
            for (auto [w, h] : sizes) {
                Bitmap framed = Framing::frame(samplePicture(w, h), turned, style);
                EXPECT_EQ(framed.width(), m.left + w + m.right) << rawValue(style) << " " << w << "x" << h;
                EXPECT_EQ(framed.height(), m.top + h + m.bottom) << rawValue(style) << " " << w << "x" << h;
            }
        }
    }
}

TEST(Framing, ThePictureSitsInItsWindow) {
    // Inside the window every style but the shaped copies (rounded, film, oval) shows the picture dot for dot;
    // those keep it at least in the window's middle.
    Bitmap picture = samplePicture(90, 70);
    for (FrameStyle style : allFrameStyles) {
        if (style == FrameStyle::none) continue;
        const FrameMargins m = margins(style, false);
        Bitmap framed = Framing::frame(picture, false, style);
        // The window in canvas coordinates; taking off the left and top margins brings a dot back
        // to the picture's own.
        Rect middle{m.left, m.top, m.left + 90, m.top + 70};
        // Leaves the middle 50 by 40 of the 90 by 70, clear of what the shaping cuts away at the
        // edges.
        if (style == FrameStyle::rounded || style == FrameStyle::film || style == FrameStyle::oval)
            middle = middle.insetBy(20, 15);
        // ASSERT ends the test at the first wrong dot, where EXPECT would report thousands for a
        // picture shifted by one.
        for (std::int64_t y = middle.top; y < middle.bottom; ++y)
            for (std::int64_t x = middle.left; x < middle.right; ++x)
                ASSERT_EQ(framed.dot(x, y), picture.dot(x - m.left, y - m.top))
                    << rawValue(style) << " at " << x << "," << y;
    }
}

// 100 + 12 + 12 = 124. The ink takes the outer 2 dots of the margin, and the other 10 stay white
// up to the picture.
TEST(Framing, LineIsTwoRingsOfInk) {
    Bitmap framed = Framing::frame(Bitmap(100, 100), false, FrameStyle::line);
    ASSERT_EQ(framed.width(), 124);
    ASSERT_EQ(framed.height(), 124);
    Bitmap expected(124, 124);
    Painter rings(expected);
    rings.frameRect({0, 0, 124, 124}, 2);
    // The drawing is read from the painter's target. Comparing whole bitmaps also catches stray
    // ink anywhere on the canvas.
    EXPECT_EQ(framed, rings.target);
    EXPECT_TRUE(allPaper(framed, {2, 2, 122, 122}));
}

// From the edge inwards the 14 dots of margin are 1 of ink, 3 of paper, 3 of ink and 7 of paper.
TEST(Framing, DoubleLandmarks) {
    Bitmap framed = Framing::frame(Bitmap(100, 100), false, FrameStyle::double_);
    ASSERT_EQ(framed.width(), 128);
    ASSERT_EQ(framed.height(), 128);
    EXPECT_TRUE(allInk(framed, {0, 0, 128, 1}));
    // Between the two rings only the outer ring's sides, columns 0 and 127, are inked.
    for (std::int64_t y : {1, 2, 3}) {
        EXPECT_TRUE(allInk(framed, {0, y, 1, y + 1}) && allInk(framed, {127, y, 128, y + 1})) << y;
        EXPECT_TRUE(allPaper(framed, {1, y, 127, y + 1})) << y;
    }
    // The inner ring's top side is three rows thick and spans columns 4 to 123, four dots in from
    // either end.
    for (std::int64_t y : {4, 5, 6}) {
        EXPECT_TRUE(allInk(framed, {0, y, 1, y + 1}) && allInk(framed, {4, y, 124, y + 1}) &&
                    allInk(framed, {127, y, 128, y + 1}))
            << y;
        EXPECT_TRUE(allPaper(framed, {1, y, 4, y + 1}) && allPaper(framed, {124, y, 127, y + 1})) << y;
    }
    // The picture starts at 14, so dots 7 to 13 are the frame's own white and the rest is the
    // blank picture.
    EXPECT_TRUE(allPaper(framed, {7, 7, 121, 121}));
}

// A hole is 14 dots across the strip and 18 along it, with 32 from centre to centre. The three sit
// evenly on the canvas: the first begins at row 21, and the last ends at 94 + 9 = 103, which is 21
// short of 124.
TEST(Framing, FilmSprocketHolesRunAlongThePaperEdges) {
    // Not turned: three holes a side on a 124-row canvas, centred on rows 30, 62 and 94.
    Bitmap framed = Framing::frame(Bitmap(100, 100), false, FrameStyle::film);
    const std::int64_t W = framed.width();
    ASSERT_EQ(W, 188);
    ASSERT_EQ(framed.height(), 124);
    for (std::int64_t centre : {30, 62, 94}) {
        // The left holes cover columns 11 to 24 and the right ones 163 to 176, each 11 dots from
        // its paper edge. The cast gives both list entries one type, without which the loop could
        // not deduce it.
        for (std::int64_t left : {std::int64_t(11), W - 25}) {
            const Rect hole{left, centre - 9, left + 14, centre + 9};
            EXPECT_TRUE(allPaper(framed, hole.insetBy(2, 2))) << centre; // the middle, clear of the round corners
            // The middle row and the middle column reach the hole's four sides, which the inset
            // rectangle leaves out.
            EXPECT_TRUE(allPaper(framed, {hole.left, centre, hole.right, centre + 1})) << centre;
            EXPECT_TRUE(allPaper(framed, {left + 7, hole.top, left + 8, hole.bottom})) << centre;
            // One-dot strips just outside the four sides. Together with the two lines through the
            // middle they fix the hole's size exactly: a hole one dot larger or smaller fails.
            EXPECT_TRUE(allInk(framed, {hole.left - 1, hole.top, hole.left, hole.bottom})) << centre;
            EXPECT_TRUE(allInk(framed, {hole.right, hole.top, hole.right + 1, hole.bottom})) << centre;
            EXPECT_TRUE(allInk(framed, {hole.left, hole.top - 1, hole.right, hole.top})) << centre;
            EXPECT_TRUE(allInk(framed, {hole.left, hole.bottom, hole.right, hole.bottom + 1})) << centre;
            EXPECT_NE(framed.dot(hole.left, hole.top), 0) << "a rounded corner";
        }
    }
    EXPECT_TRUE(allInk(framed, {0, 0, W, 12})) << "black above the picture";
    EXPECT_TRUE(allInk(framed, {11, 0, 25, 21})) << "no hole above the first";

    // Turned: the canvas grows along the picture's height and the holes run along the top and bottom.
    Bitmap turned = Framing::frame(Bitmap(100, 100), true, FrameStyle::film);
    ASSERT_EQ(turned.width(), 124);
    ASSERT_EQ(turned.height(), 188);
    for (std::int64_t centre : {30, 62, 94}) {
        // The same holes lying down, 18 wide and 14 high on rows 11 to 24. Two dots are left off
        // each side for the round corners, hence centre ± 7 and rows 13 to 22.
        EXPECT_TRUE(allPaper(turned, {centre - 7, 13, centre + 7, 23})) << centre;
        EXPECT_TRUE(allPaper(turned, {centre - 7, 188 - 23, centre + 7, 188 - 13})) << centre;
    }
}

// The margins give 24 + 100 + 26 = 150 across and 24 + 100 + 88 = 212 down. The card itself is 148
// by 210, and the shadow shows in the two columns and two rows beyond it.
TEST(Framing, PolaroidCardWithATwoDotShadow) {
    Bitmap framed = Framing::frame(Bitmap(100, 100), false, FrameStyle::polaroid);
    ASSERT_EQ(framed.width(), 150);
    ASSERT_EQ(framed.height(), 212);
    EXPECT_TRUE(allInk(framed, {148, 2, 150, 212})) << "shadow along the right edge";
    EXPECT_TRUE(allInk(framed, {2, 210, 150, 212})) << "shadow along the bottom edge";
    EXPECT_TRUE(allPaper(framed, {148, 0, 150, 2})) << "the shadow starts two dots down";
    EXPECT_TRUE(allPaper(framed, {0, 210, 2, 212})) << "and two dots in";
    Painter card(Bitmap(150, 212));
    card.frameRect({0, 0, 148, 210}, 1);
    // Cropping leaves the shadow out. As the picture is blank, equality means that the card holds
    // no ink besides its one-dot edge.
    EXPECT_EQ(framed.cropped({0, 0, 148, 210}), card.target.cropped({0, 0, 148, 210})) << "a card with a thin edge";
}

TEST(Framing, OrnateCornerRosettes) {
    Bitmap framed = Framing::frame(Bitmap(100, 100), false, FrameStyle::ornate);
    ASSERT_EQ(framed.width(), 180);
    // Each rosette is 29 dots square, so the far ones start at 180 - 29 = 151. The first pair
    // names the type that the plain braces after it take over.
    for (auto [X, Y] : {std::pair<std::int64_t, std::int64_t>{0, 0}, {151, 0}, {0, 151}, {151, 151}}) {
        // Offset 14 is the middle of 0 to 28. The first three probes walk left from it along one
        // row: ink at 14, paper at 12, ink again at 9.
        EXPECT_TRUE(allInk(framed, {X + 14, Y + 14, X + 15, Y + 15})) << "the black middle dot";
        EXPECT_TRUE(allPaper(framed, {X + 12, Y + 14, X + 13, Y + 15})) << "the white ring";
        EXPECT_TRUE(allInk(framed, {X + 9, Y + 14, X + 10, Y + 15})) << "the black disc";
        EXPECT_TRUE(allPaper(framed, {X + 5, Y + 5, X + 7, Y + 7})) << "white between the squares";
        EXPECT_TRUE(allInk(framed, {X, Y, X + 29, Y + 2})) << "the outer square";
    }
}

TEST(Framing, GoldenPicturePerStyle) {
    // QUILLOP_REGENERATE_FRAME_GOLDENS=1 rewrites the PNGs from the code; look at them before committing.
    const bool regenerate = std::getenv("QUILLOP_REGENERATE_FRAME_GOLDENS") != nullptr;
    const Bitmap picture = samplePicture(160, 120);
    for (FrameStyle style : allFrameStyles) {
        if (style == FrameStyle::none) continue;
        for (bool turned : {false, true}) {
            // Of all the styles only the film's margins heed turning, so the film has two goldens
            // and the others one each.
            if (turned && style != FrameStyle::film) continue;
            const Bitmap framed = Framing::frame(picture, turned, style);
            // The raw value is passed with its length, so it needs no closing zero. The film's
            // files come out as film.png and film-turned.png.
            const QString path = QStringLiteral(QUILLOP_TEST_DATA "/frames/%1%2.png")
                                     .arg(QString::fromUtf8(rawValue(style).data(), int(rawValue(style).size())),
                                          turned ? QStringLiteral("-turned") : QString());
            if (regenerate) {
                QImage image(int(framed.width()), int(framed.height()), QImage::Format_Mono);
                // On a one-bit image setPixel takes an index into this table, not a colour: 0 is
                // white paper and 1 black ink.
                image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
                for (std::int64_t y = 0; y < framed.height(); ++y)
                    for (std::int64_t x = 0; x < framed.width(); ++x)
                        image.setPixel(int(x), int(y), framed.dot(x, y) != 0 ? 1 : 0);
                ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
            }
            // Runs after a rewrite too, reading the new file back. Such a run shows only that the
            // PNG was stored faithfully, not that the frame looks right.
            QImage golden(path);
            ASSERT_FALSE(golden.isNull()) << "missing golden " << path.toStdString();
            // Brings whatever format the PNG loads as to one; value() is then the grey itself, and
            // below 128 counts as ink.
            golden = golden.convertToFormat(QImage::Format_Grayscale8);
            // Sizes come first, so that a changed margin is reported as a number and not just as
            // two unequal bitmaps.
            ASSERT_EQ(golden.width(), framed.width()) << path.toStdString();
            ASSERT_EQ(golden.height(), framed.height()) << path.toStdString();
            Bitmap expected(golden.width(), golden.height());
            for (int y = 0; y < golden.height(); ++y)
                for (int x = 0; x < golden.width(); ++x) expected.setDot(x, y, golden.pixelColor(x, y).value() < 128);
            EXPECT_EQ(framed, expected) << path.toStdString();
        }
    }
}
