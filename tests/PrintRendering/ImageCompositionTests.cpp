/*
 * Checks how an ImageComposition turns a picture and its settings into rows of 384 dots. The tests
 * change a setting and read rows(), laidOut() and widthOnPaper() straight after it; no separate
 * call to render is needed. The laid-out raster is kept apart from the rows, so a change of tone
 * leaves it as it was, while a new rotation, frame or crop changes the layout itself. Solid greys
 * and the threshold method let the expected runs of dots be worked out by hand, and onChange is
 * counted where a setter must stay quiet.
 */
#include "Paint/Bitmap.h"
#include "PrintRendering/FrameDrawing.h"
#include "PrintRendering/ImageComposition.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

using namespace quillop;

namespace {

QImage solidGrey(int w, int h, int grey) {
    QImage image(w, h, QImage::Format_Grayscale8);
    image.fill(QColor(grey, grey, grey));
    return image;
}

// The threshold method decides each dot from its own grey alone, so a solid grey gives a solid
// run. A diffusing method would scatter dots and make the columns hard to predict.
ImageComposition composition(ImageRotation rotation = ImageRotation::none, FrameStyle frame = FrameStyle::none) {
    Tone tone;
    tone.method = HalftoneMethod::threshold;
    return ImageComposition(ImageAlignment::center, rotation, tone, frame);
}

// The inked dots of a row as [first, last] runs, e.g. "130-253".
std::string runs(const Scanline& row) {
    // Dots 3, 4, 5 and 9 give "3-5 9-9": a lone dot is a run that ends where it starts. A row
    // without ink gives an empty text.
    std::string out;
    for (int x = 0; x < Scanline::width; ++x) {
        if (!row.dot(x)) continue;
        // The bound is tested before the dot, so a run that reaches 383 does not read past the
        // row.
        int end = x;
        while (end + 1 < Scanline::width && row.dot(end + 1)) ++end;
        out += (out.empty() ? "" : " ") + std::to_string(x) + "-" + std::to_string(end);
        // Continues from the run's end, so that its dots are not reported a second time.
        x = end;
    }
    return out;
}

// The rows that a bitmap at most 384 wide gives when placed at dot `left`.
std::vector<Scanline> rowsOf(const Bitmap& b, std::int64_t left) {
    std::vector<Scanline> rows;
    // Shifts a paper column back to the bitmap's own. With a bitmap 384 wide and `left` 0 the
    // column stays inside it; any other placing asks dot() for columns outside the bitmap.
    for (std::int64_t y = 0; y < b.height(); ++y) rows.emplace_back([&](int x) { return b.dot(x - left, y) != 0; });
    return rows;
}

} // namespace

// Having no picture is a normal state: the optional answers are empty and no problem is reported.
TEST(ImageComposition, NothingIsRenderedUntilAPictureIsSet) {
    ImageComposition c = composition();
    EXPECT_FALSE(c.picture());
    EXPECT_TRUE(c.rows().empty());
    EXPECT_FALSE(c.problem());
    EXPECT_FALSE(c.laidOut());
    EXPECT_FALSE(c.widthOnPaper());
    EXPECT_FALSE(c.isNarrowerThanPaper());
    EXPECT_FALSE(c.croppedImage());
}

TEST(ImageComposition, AutoRotationTurnsAWidePictureClockwise) {
    // A landscape picture whose top half is black: turned clockwise, the top ends up on the right.
    QImage picture = solidGrey(1000, 500, 255);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the picture is handed on.
    QPainter(&picture).fillRect(0, 0, 1000, 250, Qt::black);
    ImageComposition c = composition(ImageRotation::automatic);
    c.setPicture(picture, "wide.png", false);
    ASSERT_TRUE(c.laidOut());
    // Turned, 1000 by 500 becomes 500 by 1000, and fitting that to 384 across gives 768 rows. The
    // black half then fills columns 192 to 383 from the first row to the last.
    EXPECT_EQ(c.laidOut()->width(), 384);
    EXPECT_EQ(c.laidOut()->height(), 768);
    EXPECT_EQ(c.widthOnPaper(), 384);
    EXPECT_FALSE(c.isNarrowerThanPaper());
    ASSERT_EQ(c.rows().size(), 768u);
    EXPECT_EQ(runs(c.rows()[0]), "192-383");
    EXPECT_EQ(runs(c.rows()[767]), "192-383");
    EXPECT_FALSE(c.framing());
}

// A picture of 200 dots is not enlarged. It leaves 184 free: half of that, 92, is the left edge
// when centred, all of it when aligned right, and none when aligned left.
TEST(ImageComposition, ANarrowPictureMovesWithTheAlignment) {
    ImageComposition c = composition();
    c.setPicture(solidGrey(200, 100, 0), "narrow.png", false);
    EXPECT_EQ(c.widthOnPaper(), 200);
    EXPECT_TRUE(c.isNarrowerThanPaper());
    EXPECT_EQ(runs(c.rows()[0]), "92-291");

    int changes = 0;
    // Set after the picture, so that only the alignment changes are counted.
    c.onChange = [&] { ++changes; };
    c.setAlignment(ImageAlignment::center);
    EXPECT_EQ(changes, 0) << "the same alignment does nothing";
    c.setAlignment(ImageAlignment::right);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(runs(c.rows()[0]), "184-383");
    c.setAlignment(ImageAlignment::left);
    EXPECT_EQ(runs(c.rows()[99]), "0-199");
    EXPECT_EQ(c.rows().size(), 100u);
}

TEST(ImageComposition, ToneChangesReRenderTheKeptLayout) {
    ImageComposition c = composition();
    c.setPicture(solidGrey(100, 10, 150), "grey.png", false); // grey 150 prints at the threshold of 160
    ASSERT_EQ(runs(c.rows()[0]), "142-241");
    // A copy, to compare with the layout after the tone has changed.
    const Raster fitted = *c.laidOut();

    int changes = 0;
    c.onChange = [&] { ++changes; };
    c.setTone(c.tone());
    EXPECT_EQ(changes, 0) << "an equal tone renders nothing";

    Tone lighter = c.tone();
    // Full brightness is worth 128 greys, so 0.5 adds 64: 150 + 64 = 214, which is above the
    // threshold of 160 and leaves the row white.
    lighter.brightness = 0.5; // 150 becomes 214
    c.setTone(lighter);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(runs(c.rows()[0]), "");
    EXPECT_EQ(*c.laidOut(), fitted) << "the fitted picture is kept";

    Tone flatter = lighter;
    flatter.contrast = -1; // every grey becomes 128 + 64 = 192
    c.setTone(flatter);
    EXPECT_EQ(runs(c.rows()[0]), "");
    // 128 is below 160, so everything prints. That the run is 0-383 and not 142-241 shows that the
    // tone also acts on the white padding beside the picture.
    flatter.brightness = 0; // every grey becomes 128, the paper around the picture too
    c.setTone(flatter);
    EXPECT_EQ(runs(c.rows()[0]), "0-383");

    // Brightness and contrast go back to 0 while the method stays, so the first row returns. A
    // second reset finds nothing to change and must not call onChange.
    c.resetAdjustments();
    EXPECT_EQ(c.tone().brightness, 0);
    EXPECT_EQ(c.tone().contrast, 0);
    EXPECT_EQ(c.tone().method, HalftoneMethod::threshold);
    EXPECT_EQ(runs(c.rows()[0]), "142-241");
    const int before = changes;
    c.resetAdjustments();
    EXPECT_EQ(changes, before) << "nothing to reset";
}

// The file name is the same in both rounds, so the method follows from the flag alone:
// Floyd-Steinberg for a photo, threshold otherwise, whatever was set before.
TEST(ImageComposition, SetPictureResetsTheToneButKeepsTheAsciiOptions) {
    for (bool photo : {true, false}) {
        ImageComposition c = composition();
        Tone tone;
        tone.method = HalftoneMethod::atkinson;
        tone.brightness = 0.3;
        tone.contrast = -0.2;
        tone.ascii.columns = 24;
        tone.ascii.edges = false;
        c.setTone(tone);
        c.setCrop(ImageComposition::Crop{0, 0, 0.5, 0.5});
        c.setPicture(solidGrey(50, 50, 0), "photo.jpg", photo);
        EXPECT_EQ(c.tone().method, photo ? HalftoneMethod::floydSteinberg : HalftoneMethod::threshold);
        EXPECT_EQ(c.tone().brightness, 0);
        EXPECT_EQ(c.tone().contrast, 0);
        EXPECT_EQ(c.tone().ascii, tone.ascii);
        EXPECT_FALSE(c.crop()) << "a new picture is not cropped";
        // The full 50 dots; had the old crop survived, 25 would be left.
        EXPECT_EQ(c.widthOnPaper(), 50);
        EXPECT_EQ(c.picture()->name, "photo.jpg");
    }
}

// Starts with a picture, a crop and a frame all in effect, so that each has something to clear,
// and expects a single onChange for the whole removal.
TEST(ImageComposition, RemovePictureEmptiesEverything) {
    ImageComposition c = composition(ImageRotation::none, FrameStyle::line);
    c.setPicture(solidGrey(100, 100, 0), "a.png", false);
    c.setCrop(ImageComposition::Crop{0.1, 0.1, 0.5, 0.5});
    ASSERT_FALSE(c.rows().empty());
    ASSERT_TRUE(c.framing());
    int changes = 0;
    c.onChange = [&] { ++changes; };
    c.removePicture();
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(c.picture());
    EXPECT_FALSE(c.crop());
    EXPECT_TRUE(c.rows().empty());
    EXPECT_FALSE(c.problem());
    EXPECT_FALSE(c.widthOnPaper());
    EXPECT_FALSE(c.laidOut());
    EXPECT_FALSE(c.framing());
}

// At 384 across the picture needs no scaling and keeps its 80000 rows, which is refused. The
// picture itself is kept, so a turn alone recovers: 80000 by 384 scaled to 384 across is 384 · 384
// / 80000 = 1.84 rows, which becomes 2.
TEST(ImageComposition, ATooTallPictureFitsAfterATurn) {
    ImageComposition c = composition();
    c.setPicture(solidGrey(384, 80000, 0), "tall.png", false);
    ASSERT_TRUE(c.problem());
    EXPECT_EQ(*c.problem(), ImageImportError::tooTall(80000));
    EXPECT_TRUE(c.rows().empty());
    EXPECT_FALSE(c.laidOut());
    EXPECT_FALSE(c.widthOnPaper());

    c.setRotation(ImageRotation::right);
    EXPECT_FALSE(c.problem());
    ASSERT_TRUE(c.laidOut());
    EXPECT_EQ(c.laidOut()->width(), 384);
    EXPECT_EQ(c.laidOut()->height(), 2);
    EXPECT_EQ(c.rows().size(), 2u);
    EXPECT_EQ(c.widthOnPaper(), 384);
}

TEST(ImageComposition, PolaroidLeavesRoomForItsMargins) {
    ImageComposition c = composition(ImageRotation::none, FrameStyle::polaroid);
    c.setPicture(solidGrey(600, 300, 0), "wide.png", false);
    ASSERT_TRUE(c.framing());
    // The polaroid's side margins take 24 + 26 of the 384 dots and leave 334. The second number is
    // 0 for an upright picture and 1 after the quarter turn in the film test.
    EXPECT_EQ(*c.framing(), (ImageComposition::FrameFit{334, 0}));
    EXPECT_EQ(c.widthOnPaper(), 384);
    EXPECT_FALSE(c.isNarrowerThanPaper());
    ASSERT_TRUE(c.laidOut());
    EXPECT_EQ(c.laidOut()->width(), 384) << "padded with white to the paper's width";
    EXPECT_EQ(c.laidOut()->height(), 167);
    // The first column after the picture, which lies at the left of the padded raster in columns 0
    // to 333.
    EXPECT_EQ(c.laidOut()->pixel(334, 0), 255);

    // The rows are the black picture framed as a polaroid, 384 dots wide.
    Bitmap black(334, 167);
    std::fill(black.mutableBits().begin(), black.mutableBits().end(), 1);
    EXPECT_EQ(c.rows(), rowsOf(Framing::frame(black, false, FrameStyle::polaroid), 0));
    // 24 + 167 + 88 = 279 rows. The card is 382 wide, so row 0 ends at 381. Row 100 crosses the
    // card's left edge, the picture from 24 to 357, and then the right edge at 381 joined to the
    // shadow at 382 and 383. The last row is shadow only and starts two dots in.
    ASSERT_EQ(c.rows().size(), 279u);
    EXPECT_EQ(runs(c.rows()[0]), "0-381");
    EXPECT_EQ(runs(c.rows()[100]), "0-0 24-357 381-383");
    EXPECT_EQ(runs(c.rows()[278]), "2-383");
}

// The picture is white, so all ink is the frame's. Its 100 + 24 = 124 dots start at (384 - 124) /
// 2 = 130 when centred and at 260 when aligned right; below the two top rows only the sides
// remain.
TEST(ImageComposition, ALineFrameIsCentredOnThePaper) {
    ImageComposition c = composition(ImageRotation::none, FrameStyle::line);
    c.setPicture(solidGrey(100, 100, 255), "white.png", false);
    EXPECT_EQ(c.widthOnPaper(), 124);
    EXPECT_EQ(*c.framing(), (ImageComposition::FrameFit{100, 0}));
    ASSERT_EQ(c.rows().size(), 124u);
    EXPECT_EQ(runs(c.rows()[0]), "130-253");
    EXPECT_EQ(runs(c.rows()[1]), "130-253");
    EXPECT_EQ(runs(c.rows()[2]), "130-131 252-253");
    c.setAlignment(ImageAlignment::right);
    EXPECT_EQ(runs(c.rows()[50]), "260-261 382-383");
}

// The ornate frame adds 40 on every side, 100 + 80 = 180. Without it the size is 100 again, so the
// frame leaves no trace in the layout.
TEST(ImageComposition, FrameChangesLayOutAgain) {
    ImageComposition c = composition();
    c.setPicture(solidGrey(100, 100, 0), "a.png", false);
    EXPECT_EQ(c.widthOnPaper(), 100);
    EXPECT_FALSE(c.framing());
    c.setFrame(FrameStyle::ornate);
    EXPECT_EQ(c.widthOnPaper(), 180);
    EXPECT_EQ(c.rows().size(), 180u);
    c.setFrame(FrameStyle::none);
    EXPECT_EQ(c.widthOnPaper(), 100);
    EXPECT_FALSE(c.framing());
    EXPECT_EQ(c.rows().size(), 100u);
}

TEST(ImageComposition, TurnedFilmKeepsItsHolesAlongThePaperEdges) {
    // A wide white picture turned a quarter: the film is drawn about the upright picture with its holes
    // along the top and bottom, which the turn brings to the paper's left and right edges.
    ImageComposition c = composition(ImageRotation::automatic, FrameStyle::film);
    c.setPicture(solidGrey(1000, 500, 255), "wide.png", false);
    ASSERT_TRUE(c.framing());
    EXPECT_EQ(*c.framing(), (ImageComposition::FrameFit{296, 1})); // 384 − 88 across
    EXPECT_EQ(c.widthOnPaper(), 384);
    ASSERT_EQ(c.rows().size(), 616u); // 12 + 592 + 12
    int holeRows = 0;
    // Column 18 runs through the middle of the left holes, columns 11 to 24, and 365 is its mirror
    // image, 383 - 18. The picture starts only at 44, so paper at 18 means a hole; 5 and 378 lie
    // in the black outside the holes.
    for (const Scanline& row : c.rows()) {
        EXPECT_TRUE(row.dot(5) && row.dot(378)) << "film black at both paper edges";
        if (!row.dot(18)) {
            ++holeRows;
            EXPECT_FALSE(row.dot(365)) << "holes on both sides alike";
        }
    }
    EXPECT_EQ(holeRows, 19 * 18) << "nineteen holes of 18 rows";
}

TEST(ImageComposition, CropKeepsAPartOfThePicture) {
    // The crop from 25 up to but not including 75 holds the first two dots and misses the third,
    // so an edge off by one changes the picture and not just its size.
    QImage picture = solidGrey(100, 100, 255);
    picture.setPixelColor(25, 25, Qt::black);
    picture.setPixelColor(74, 74, Qt::black);
    picture.setPixelColor(75, 75, Qt::black);
    struct Case {
        ImageComposition::Crop crop;
        std::optional<QRect> expected;
    };
    const Case cases[] = {
        {{0.25, 0.25, 0.5, 0.5}, QRect(25, 25, 50, 50)},
        {{0.75, 0.75, -0.5, -0.5}, QRect(25, 25, 50, 50)}, // negative sizes count from the other corner
        {{0, 0, 1, 1}, QRect(0, 0, 100, 100)},
        {{0.5, 0.5, 0, 0}, QRect(50, 50, 1, 1)}, // at least one pixel
        {{0.9, -0.5, 0.5, 1}, QRect(90, 0, 10, 50)},
        {{2, 2, 1, 1}, std::nullopt},
        {{-1, 0, 0.5, 1}, std::nullopt},
        {{1e300, 0, 1e300, 1}, std::nullopt},
        {{std::nan(""), 0, 1, 1}, std::nullopt},
    };
    // Parts outside the picture are cut off: {0.9, -0.5, 0.5, 1} spans 90 to 140 and -50 to 50,
    // which leaves 10 by 50. Where nothing is left, or a number is huge or not a number, there is
    // no result at all.
    for (const auto& c : cases) {
        auto cut = ImageComposition::cropped(picture, c.crop);
        // Must hold before the expected rectangle is read, which the refused crops do not have.
        ASSERT_EQ(cut.has_value(), c.expected.has_value()) << c.crop.x << "," << c.crop.y;
        if (!cut) continue;
        EXPECT_EQ(cut->size(), c.expected->size()) << c.crop.x << "," << c.crop.y;
        EXPECT_EQ(*cut, picture.copy(*c.expected)) << c.crop.x << "," << c.crop.y;
    }

    ImageComposition c = composition();
    c.setPicture(picture, "dots.png", false);
    c.setCrop(ImageComposition::Crop{0.25, 0.25, 0.5, 0.5});
    // Half of 100 is 50 dots, which start at (384 - 50) / 2 = 167.
    EXPECT_EQ(c.widthOnPaper(), 50);
    EXPECT_EQ(c.croppedImage()->size(), QSize(50, 50));
    EXPECT_EQ(runs(c.rows()[0]), "167-167"); // (25, 25) is the crop's first dot, centred at 167

    c.setCrop(ImageComposition::Crop{2, 2, 1, 1});
    EXPECT_TRUE(c.rows().empty());
    EXPECT_FALSE(c.problem()) << "a crop that keeps nothing is not a problem";
    EXPECT_FALSE(c.widthOnPaper());
    EXPECT_FALSE(c.croppedImage());
    // The whole width returns, so cropping leaves the picture that was set untouched.
    c.setCrop(std::nullopt);
    EXPECT_EQ(c.widthOnPaper(), 100);
}
