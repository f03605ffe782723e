/*
 * Tests the way from a picture file's bytes to a greyscale raster of a given paper width:
 * decoding, turning, shrinking or enlarging, placing, and refusing. Pictures are mostly drawn in
 * memory with a black area at a known spot, so the box of dark pixels in the raster shows both
 * where it landed and how it was scaled. The same picture is also sent through the overloads that
 * take bytes and those that take a decoded image, and the two must agree. Refusals are compared by
 * value, so an error must carry the right kind and numbers.
 */
#include "PrintRendering/ImageFile.h"

#include "DocumentTesting.h"
#include "support/OversizedPictures.h"

#include <libheif/heif.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>

#include <cstring>
#include <random>
#include <stdexcept>

using namespace quillop;
using namespace quillop::test;

namespace {

TEST(ImageFilePlacement, RawValuesAreExactAndCaseSensitive) {
    EXPECT_EQ(imageRotationFromRaw("auto"), ImageRotation::automatic);
    EXPECT_EQ(imageRotationFromRaw("Auto"), std::nullopt);
    EXPECT_EQ(rawValue(ImageRotation::automatic), "auto");
    // Each value must survive the trip to its raw text and back, which also fails if two values
    // ever share one text.
    for (auto r : {ImageRotation::none, ImageRotation::automatic, ImageRotation::right, ImageRotation::left})
        EXPECT_EQ(imageRotationFromRaw(rawValue(r)), r);
    for (auto a : {ImageAlignment::left, ImageAlignment::center, ImageAlignment::right})
        EXPECT_EQ(imageAlignmentFromRaw(rawValue(a)), a);
    EXPECT_EQ(imageAlignmentFromRaw("centre"), std::nullopt);
}

// The result counts clockwise quarter turns, so a turn to the left is 3 and not -1. Only the
// automatic rotation looks at the size, and it turns a picture only when it is strictly wider than
// tall.
TEST(ImageFilePlacement, QuarterTurns) {
    EXPECT_EQ(quarterTurns(ImageRotation::automatic, 20, 10), 1); // landscape
    EXPECT_EQ(quarterTurns(ImageRotation::automatic, 10, 10), 0); // square is not turned
    EXPECT_EQ(quarterTurns(ImageRotation::automatic, 10, 20), 0);
    EXPECT_EQ(quarterTurns(ImageRotation::right, 10, 20), 1);
    EXPECT_EQ(quarterTurns(ImageRotation::left, 10, 20), 3);
    EXPECT_EQ(quarterTurns(ImageRotation::none, 20, 10), 0);
}

// A 3 × 2 picture whose pixel (x, y) has red x and green y, so every pixel says where it came from.
QImage coordinates() {
    // The expected colours are tiny numbers (red 0 to 2, green 0 or 1), so even a slight blending
    // or a conversion that loses low bits would show. Alpha stays 255 so that transparency has no
    // part in it.
    QImage image(3, 2, QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) image.setPixel(x, y, qRgba(x, y, 0, 255));
    return image;
}

TEST(ImageFile, TurnsMovePixelsExactly) {
    const QImage source = coordinates();
    // Both are constants with known values, so the lambdas below can use them without capturing. A
    // lambda with a capture would not convert to the plain function pointer in Case.
    const int W = 3, H = 2;
    struct Case {
        int turns;
        int width, height;
        // where source (x, y) lands
        std::pair<int, int> (*to)(int x, int y);
    };
    // For one turn, source (0, 0) lands at (2 - 1 - 0, 0) = (1, 0) in a picture 2 wide and 3 tall:
    // the top left corner goes to the top right, which is clockwise. Counts outside 0 to 3 wrap
    // round, so -1 expects what 3 does and 5 what 1 does.
    const Case cases[] = {
        {1, H, W,
         [](int x, int y) {
             return std::pair{H - 1 - y, x};
         }},
        {2, W, H,
         [](int x, int y) {
             return std::pair{W - 1 - x, H - 1 - y};
         }},
        {3, H, W,
         [](int x, int y) {
             return std::pair{y, W - 1 - x};
         }},
        {-1, H, W,
         [](int x, int y) {
             return std::pair{y, W - 1 - x};
         }},
        {5, H, W,
         [](int x, int y) {
             return std::pair{H - 1 - y, x};
         }},
    };
    for (const auto& c : cases) {
        auto result = ImageFile::turned(source, c.turns);
        // The result can be empty and is dereferenced from here on, so these checks end the test
        // instead of carrying on. The size checks also keep the pixel reads below inside the
        // picture.
        ASSERT_TRUE(result);
        ASSERT_EQ(result->width(), c.width) << c.turns;
        ASSERT_EQ(result->height(), c.height) << c.turns;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                auto [tx, ty] = c.to(x, y);
                QRgb p = result->pixel(tx, ty);
                EXPECT_EQ(qRed(p), x) << c.turns << " from " << x << "," << y;
                EXPECT_EQ(qGreen(p), y) << c.turns << " from " << x << "," << y;
            }
    }
    // No turn and a full circle must both give the source back unchanged, as the comparison covers
    // the size and every pixel.
    EXPECT_EQ(*ImageFile::turned(source, 0), source);
    EXPECT_EQ(*ImageFile::turned(source, 4), source);
}

TEST(ImageFile, FittingPlacesNarrowPicturesByAlignment) {
    const QImage black = solid(100, 10, qRgb(0, 0, 0));
    struct Case {
        ImageAlignment alignment;
        int left;
    };
    // The free width is 384 - 100 = 284 dots: none of it goes left of the picture for left, half
    // (142) for center, all of it for right. Box holds its last column and row inclusively, hence
    // left + 99 and 9.
    for (auto c :
         {Case{ImageAlignment::left, 0}, Case{ImageAlignment::center, 142}, Case{ImageAlignment::right, 284}}) {
        Raster r = ImageFile::fittedRaster(black, 384, c.alignment, ImageRotation::none);
        EXPECT_EQ(r.width(), 384);
        EXPECT_EQ(r.height(), 10);
        EXPECT_EQ(darkBox(r), (Box{c.left, 0, c.left + 99, 9})) << rawValue(c.alignment);
    }
}

TEST(ImageFile, FittingShrinksButNeverEnlarges) {
    // 385 wide is shrunk to 384 with resampling: the grey edge pixel proves interpolation happened.
    QImage wide = solid(385, 385, qRgb(255, 255, 255));
    for (int y = 0; y < 385; ++y)
        for (int x = 0; x < 192; ++x) wide.setPixel(x, y, qRgb(0, 0, 0));
    Raster shrunk = ImageFile::fittedRaster(wide, 384, ImageAlignment::left, ImageRotation::none);
    // The height shrinks by the same factor as the width: 385 × 384 / 385 = 384.
    EXPECT_EQ(shrunk.height(), 384);
    // The edge between black and white falls near column 192 × 384 / 385, about 191.5. The first
    // and last columns are far from it and must keep their pure values.
    EXPECT_EQ(shrunk.pixel(0, 0), 0);
    EXPECT_EQ(shrunk.pixel(383, 0), 255);

    // A picture narrower than the paper keeps its size.
    Raster small =
        ImageFile::fittedRaster(solid(50, 20, qRgb(0, 0, 0)), 384, ImageAlignment::left, ImageRotation::none);
    EXPECT_EQ(small.height(), 20);
    EXPECT_EQ(darkBox(small), (Box{0, 0, 49, 19}));

    // 384 wide is copied pixel for pixel: a one-pixel checkerboard survives exactly.
    QImage checks(384, 2, QImage::Format_Grayscale8);
    // Neighbours differ by the full range both across and down, so any blending would give greys
    // and a shift by one pixel would swap black and white.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 384; ++x) checks.scanLine(y)[x] = (x + y) % 2 ? 255 : 0;
    Raster copied = ImageFile::fittedRaster(checks, 384, ImageAlignment::center, ImageRotation::none);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 384; ++x) ASSERT_EQ(copied.pixel(x, y), (x + y) % 2 ? 255 : 0);
}

TEST(ImageFile, FittingHeightLimits) {
    // 10000 × 1 shrinks to less than half a row: still one row.
    EXPECT_EQ(ImageFile::fittedRaster(solid(10000, 1, qRgb(0, 0, 0)), 384, ImageAlignment::left, ImageRotation::none)
                  .height(),
              1);
    // Exactly 65535 rows fit; 65536 do not, and the error says how tall it would be.
    EXPECT_EQ(ImageFile::fittedRaster(solid(1, 65535, qRgb(0, 0, 0)), 384, ImageAlignment::left, ImageRotation::none)
                  .height(),
              65535);
    try {
        ImageFile::fittedRaster(solid(1, 65536, qRgb(0, 0, 0)), 384, ImageAlignment::left, ImageRotation::none);
        // Reached only if nothing was thrown; without it the test would pass silently when the
        // limit is not applied.
        FAIL() << "65536 rows were fitted";
    } catch (const ImageImportError& e) {
        EXPECT_EQ(e, ImageImportError::tooTall(65536));
    }
    // Turned a quarter, a 65536 × 1 picture is 65536 rows tall at width 1.
    EXPECT_THROW(ImageFile::fittedRaster(solid(65536, 1, qRgb(0, 0, 0)), 1, ImageAlignment::left, ImageRotation::right),
                 ImageImportError);
}

TEST(ImageFile, FittingTurnsAsAsked) {
    // 40 × 20 with its left half black; turned right the black half is on top.
    QImage landscape = solid(40, 20, qRgb(255, 255, 255));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) landscape.setPixel(x, y, qRgb(0, 0, 0));
    // The picture is wider than tall, so automatic turns it clockwise to 20 × 40. The black left
    // half, 20 columns wide, becomes rows 0 to 19.
    Raster right = ImageFile::fittedRaster(landscape, 384, ImageAlignment::left, ImageRotation::automatic);
    EXPECT_EQ(right.height(), 40);
    EXPECT_EQ(darkBox(right), (Box{0, 0, 19, 19}));
    // Turned the other way, the left half ends up at the bottom, in rows 20 to 39.
    Raster left = ImageFile::fittedRaster(landscape, 384, ImageAlignment::left, ImageRotation::left);
    EXPECT_EQ(darkBox(left), (Box{0, 20, 19, 39}));
}

TEST(ImageFile, ScalingFillsTheWidthExactly) {
    // Unlike fitting, this enlarges too: the factor is 384 / 100 = 3.84, so 50 rows become 192.
    Raster enlarged = ImageFile::scaledRaster(solid(100, 50, qRgb(0, 0, 0)), 384);
    EXPECT_EQ(enlarged.width(), 384);
    EXPECT_EQ(enlarged.height(), 192);
    EXPECT_EQ(darkBox(enlarged), (Box{0, 0, 383, 191}));
    // 1 × 384 / 1000 is 0.384 rows, and again at least one row is made.
    EXPECT_EQ(ImageFile::scaledRaster(solid(1000, 1, qRgb(0, 0, 0)), 384).height(), 1);
    // 171 × 384 = 65664 is the first height past 65535 at this factor; 170 rows would give 65280
    // and fit.
    EXPECT_THROW(ImageFile::scaledRaster(solid(1, 171, qRgb(0, 0, 0)), 384), ImageImportError); // 65664 rows
}

TEST(ImageFile, ExifOrientationSixDecodesUpright) {
    // Stored 64 × 32 with a black square top left; orientation 6 turns it a quarter clockwise.
    auto picture = ImageFile::image(fixture("turned.jpg"));
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), 32);
    ASSERT_EQ(picture->height(), 64);
    // The width asked for is the picture's own, so nothing is resized and the box below is in
    // source pixels. The turn moves the 16 × 16 square from the top left to the top right, columns
    // 16 to 31.
    Raster r = ImageFile::scaledRaster(*picture, 32);
    EXPECT_EQ(darkBox(r), (Box{16, 0, 31, 15}));
}

TEST(ImageFile, TransparencyIsWhitePaper) {
    auto picture = ImageFile::image(fixture("alpha.png"));
    ASSERT_TRUE(picture);
    Raster r = ImageFile::fittedRaster(*picture, 384, ImageAlignment::left, ImageRotation::none);
    EXPECT_EQ(r.height(), 20);
    EXPECT_EQ(r.pixel(35, 0), 255);     // transparent black is white paper
    EXPECT_EQ(r.pixel(10, 5), 0);       // opaque black
    EXPECT_NEAR(r.pixel(0, 0), 127, 1); // half-transparent black is mid grey
    // The limit of 100 leaves out the half-transparent pixels, which are near 127, so the box
    // holds just the opaque area.
    EXPECT_EQ(darkBox(r, 100), (Box{10, 5, 29, 14}));
}

TEST(ImageFile, NotPicturesGiveNone) {
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<std::uint8_t> noise(4096);
    for (auto& b : noise) b = std::uint8_t(random());
    EXPECT_FALSE(ImageFile::image({}));
    EXPECT_FALSE(ImageFile::image(noise));
    EXPECT_FALSE(ImageFile::image(std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF}));
    try {
        ImageFile::raster(noise, 384, ImageAlignment::center, ImageRotation::none);
        FAIL();
    } catch (const ImageImportError& e) {
        EXPECT_EQ(e, ImageImportError::unreadable());
    }
}

// HEIC made by libheif's own encoder (x265), decoded through the same path as any picture file.
TEST(ImageFile, HeicDecodes) {
    if (!heif_have_encoder_for_format(heif_compression_HEVC) || !heif_have_decoder_for_format(heif_compression_HEVC))
        GTEST_SKIP() << "libheif has no HEVC encoder and decoder here";
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    ASSERT_EQ(heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code, heif_error_Ok);
    heif_encoder_set_lossy_quality(encoder, 90);
    heif_image* image = nullptr;
    heif_image_create(64, 32, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, 64, 32, 8);
    // A row may be padded, so the distance between rows comes from libheif and is not assumed to
    // be 64 × 3 = 192 bytes.
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            for (int c = 0; c < 3; ++c) plane[y * stride + x * 3 + c] = x < 16 && y < 16 ? 0 : 255;
    ASSERT_EQ(heif_context_encode_image(context, image, encoder, nullptr, nullptr).code, heif_error_Ok);
    std::vector<std::uint8_t> bytes;
    // The callback may not capture, as libheif takes a plain function pointer; the vector reaches
    // it through userdata instead. It appends, so the data may arrive in one piece or in several.
    heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* userdata) {
                           auto* out = static_cast<std::vector<std::uint8_t>*>(userdata);
                           out->insert(out->end(), static_cast<const std::uint8_t*>(data),
                                       static_cast<const std::uint8_t*>(data) + size);
                           return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                       }};
    ASSERT_EQ(heif_context_write(context, &writer, &bytes).code, heif_error_Ok);
    // The written file has been copied into bytes, so libheif's objects can go before the decoding
    // starts.
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);

    auto picture = ImageFile::image(bytes);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 64);
    EXPECT_EQ(picture->height(), 32);
    Raster r = ImageFile::scaledRaster(*picture, 64);
    // HEVC at this quality is lossy, so the test asks only for dark and light, at points well
    // inside the black square and well outside it.
    EXPECT_LT(r.pixel(4, 4), 64);
    EXPECT_GT(r.pixel(40, 20), 192);
}

// Gives the picture as the bytes of a file in the named format. The save is checked with EXPECT
// because the fatal ASSERT macros return without a value and do not compile in a function that
// returns one.
std::vector<std::uint8_t> encoded(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, format));
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// From file bytes, pictures are scaled while they decode and come out as the decoded picture does: the same
// size, placement and turns.
TEST(ImageFile, PicturesFromBytesComeOutAsTheDecodedPictureDoes) {
    QImage corner = solid(120, 60, qRgb(255, 255, 255), QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) corner.setPixel(x, y, qRgb(0, 0, 0));
    // Eight times the size, so this one has to shrink to the paper while the 120-dot original is
    // only placed. The black corner grows from 30 × 20 to 240 × 160, and at 384 wide it becomes
    // about 96 × 64.
    QImage wide = corner.scaled(960, 480);
    QImage mono = wide.convertToFormat(QImage::Format_Mono);
    QImage indexed = corner.convertToFormat(QImage::Format_Indexed8);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } files[] = {
        {"small PNG", encoded(corner, "PNG")},     {"wide PNG", encoded(wide, "PNG")},
        {"1-bit PNG", encoded(mono, "PNG")},       {"palette PNG", encoded(indexed, "PNG")},
        {"wide JPEG", encoded(wide, "JPEG")},      {"BMP", encoded(wide, "BMP")},
        {"transparent PNG", fixture("alpha.png")}, {"turned JPEG", fixture("turned.jpg")},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        // The whole decoded picture is the reference that the rasters made straight from bytes are
        // held against.
        const std::optional<QImage> decoded = ImageFile::image(file.bytes);
        ASSERT_TRUE(decoded);
        for (ImageRotation rotation :
             {ImageRotation::none, ImageRotation::automatic, ImageRotation::right, ImageRotation::left}) {
            for (ImageAlignment alignment : {ImageAlignment::left, ImageAlignment::center, ImageAlignment::right}) {
                const Raster fromBytes = ImageFile::raster(file.bytes, 384, alignment, rotation);
                const Raster fromPicture = ImageFile::fittedRaster(*decoded, 384, alignment, rotation);
                ASSERT_EQ(fromBytes.height(), fromPicture.height()) << rawValue(rotation);
                EXPECT_EQ(darkBox(fromBytes), darkBox(fromPicture)) << rawValue(rotation) << " " << rawValue(alignment);
            }
        }
        // Starts at a value no raster height can have, so a callback that is never called fails
        // the comparison below.
        int told = 0;
        const Raster scaled = ImageFile::scaledRaster(file.bytes, 384, [&](int rows) { told = rows; });
        EXPECT_EQ(scaled.height(), ImageFile::scaledRaster(*decoded, 384).height());
        EXPECT_EQ(told, scaled.height());
        EXPECT_EQ(darkBox(scaled), darkBox(ImageFile::scaledRaster(*decoded, 384)));
    }
}

// A small file that declares a huge picture never takes the picture's size in memory: an 8192 × 8192 PNG is
// read row by row into its 384 dots, its size is known before a pixel is decoded, and a picture of more pixels
// than that is refused unread.
TEST(ImageFile, AHugePictureIsScaledWhileItDecodes) {
    QImage huge(8192, 8192, QImage::Format_Mono);
    // In a new 1-bit image, index 0 is black and 1 is white. A row of 8192 pixels takes 1024
    // bytes, so clearing 512 of them blackens the left 4096 pixels.
    huge.fill(1);
    // Black in the top left quarter.
    for (int y = 0; y < 4096; ++y) std::memset(huge.scanLine(y), 0, 512);
    const std::vector<std::uint8_t> png = encoded(huge, "PNG");
    EXPECT_LT(png.size(), 200'000u);
    // 64 MiB is 67108864 bytes, exactly one for each of the 8192 × 8192 pixels, so a full
    // greyscale copy would use up the whole allowance by itself.
    EXPECT_TRUE(holdsAtMost(std::size_t(64) << 20, [&] {
        const Raster fitted = ImageFile::raster(png, 384, ImageAlignment::center, ImageRotation::none);
        const Raster scaled = ImageFile::scaledRaster(png, 384);
        // The factor is 384 / 8192, so 4096 black pixels become 192 dots, 0 to 191. A picture
        // wider than the paper fills it either way, so fitting and scaling must agree exactly.
        return fitted.height() == 384 && darkBox(fitted) == Box{0, 0, 191, 191} && scaled == fitted;
    }));
    // What the row callback throws must reach the caller as it is, not turned into an import
    // error.
    EXPECT_THROW(ImageFile::scaledRaster(png, 384, [](int) { throw std::runtime_error("stop"); }), std::runtime_error);

    // One row more than the picture accepted above. Only the size matters here, so no pixels are
    // drawn.
    const std::vector<std::uint8_t> tooLarge = encoded(QImage(8192, 8193, QImage::Format_Mono), "PNG");
    try {
        ImageFile::raster(tooLarge, 384, ImageAlignment::center, ImageRotation::none);
        FAIL();
    } catch (const ImageImportError& e) {
        EXPECT_EQ(e, ImageImportError::tooLarge(8192, 8193));
    }
}

// A decoding told to stop (the application quits) stops within a few rows, before it has made its raster, whether
// the picture is read row by row (PNG) or decoded whole and then scaled (JPEG).
TEST(ImageFile, ADecodingFromBytesStopsOnceCancelled) {
    QImage picture(2000, 1500, QImage::Format_RGB32);
    picture.fill(Qt::black);
    for (const char* format : {"PNG", "JPEG"}) {
        SCOPED_TRACE(format);
        const std::vector<std::uint8_t> bytes = encoded(picture, format);
        // Each format needs its own source, since the first call below leaves it cancelled.
        CancelSource stop;
        // The cancel comes from inside the row callback, so the decoding is already under way when
        // it has to notice.
        EXPECT_THROW(ImageFile::scaledRaster(
                         bytes, 384, [&stop](int) { stop.cancel(); }, stop.token()),
                     DocumentPages::Cancelled);
        // Here the token is cancelled before the call begins.
        EXPECT_THROW(ImageFile::raster(bytes, 384, ImageAlignment::center, ImageRotation::none, stop.token()),
                     DocumentPages::Cancelled);
        // A token that nobody cancels must change nothing: 1500 × 384 / 2000 = 288 rows.
        EXPECT_EQ(
            ImageFile::raster(bytes, 384, ImageAlignment::center, ImageRotation::none, CancelSource().token()).height(),
            288);
    }
}

std::vector<std::uint8_t> bytesOf(const QByteArray& data) {
    return {data.begin(), data.end()};
}

// What each way in of a picture makes of the bytes: the decoder's answer, and what the rasters throw.
void expectRefused(const std::vector<std::uint8_t>& bytes, const ImageImportError& refusal, const char* what) {
    SCOPED_TRACE(what);
    const ImageFile::Decoding decoded = ImageFile::decode(bytes);
    ASSERT_TRUE(std::holds_alternative<ImageImportError>(decoded));
    EXPECT_EQ(std::get<ImageImportError>(decoded), refusal);
    EXPECT_FALSE(ImageFile::image(bytes));
    for (const bool scaled : {false, true}) {
        try {
            if (scaled)
                ImageFile::scaledRaster(bytes, 384);
            else
                ImageFile::raster(bytes, 384, ImageAlignment::center, ImageRotation::none);
            // Not fatal, unlike FAIL, so the second raster function is still tried when the first
            // one fails.
            ADD_FAILURE() << "made a raster";
        } catch (const ImageImportError& e) {
            EXPECT_EQ(e, refusal);
        }
    }
}

TEST(ImageFile, APictureTooLargeIsToldFromBytesThatAreNone) {
    const QByteArray huge = largeWhitePng(30000, 30000);
    EXPECT_LT(huge.size(), 200'000) << "a small file that holds a huge picture";
    expectRefused(bytesOf(huge), ImageImportError::tooLarge(30000, 30000), "a PNG of 30000 x 30000");
    // 144 million pixels, though each side is far below 65535, so here the pixel count is what
    // refuses it.
    expectRefused(bytesOf(largeWhitePng(12000, 12000)), ImageImportError::tooLarge(12000, 12000), "12000 x 12000");
    // Just 70000 pixels, so only the limit on a side can refuse this one.
    expectRefused(bytesOf(largeWhitePng(70000, 1)), ImageImportError::tooLarge(70000, 1), "wider than 65535");
    expectRefused(bytesOf(jpegClaiming(65500, 65500)), ImageImportError::tooLarge(65500, 65500),
                  "a JPEG header claiming 65500 x 65500");

    std::mt19937 random(11);
    std::vector<std::uint8_t> noise(4096);
    for (auto& b : noise) b = std::uint8_t(random());
    expectRefused(noise, ImageImportError::unreadable(), "noise");
    expectRefused({0xFF, 0xD8, 0xFF}, ImageImportError::unreadable(), "a JPEG's first bytes");
    const QByteArray png = largeWhitePng(100, 100);
    // 100 × 100 is well within the limits, so the missing data must be told as unreadable and not
    // as too large.
    expectRefused(bytesOf(png.left(png.size() / 2)), ImageImportError::unreadable(), "a PNG cut short");

    // Within the limits, it decodes.
    const auto within = ImageFile::decode(bytesOf(largeWhitePng(4000, 4000)));
    ASSERT_TRUE(std::holds_alternative<QImage>(within));
    EXPECT_EQ(std::get<QImage>(within).size(), QSize(4000, 4000));
}

TEST(ImageFile, APictureBeyondTheDecodersAllocationLimitIsTooLarge) {
    QImage colour(1000, 1000, QImage::Format_RGB32);
    colour.fill(Qt::darkCyan);
    const std::vector<std::uint8_t> png = encoded(colour, "PNG");
    // The limit is one setting for the whole process, counted in megabytes, so the old value is
    // kept to be put back.
    const int limit = QImageReader::allocationLimit();
    // Its 4 MB of pixels do not fit a limit of 1 MB, though its size is well within maxPicturePixels.
    QImageReader::setAllocationLimit(1);
    const ImageFile::Decoding decoded = ImageFile::decode(png);
    // Restored before the first ASSERT, which could leave the test early and let the 1 MB limit
    // spoil later tests.
    QImageReader::setAllocationLimit(limit);
    ASSERT_TRUE(std::holds_alternative<ImageImportError>(decoded));
    EXPECT_EQ(std::get<ImageImportError>(decoded), ImageImportError::tooLarge(1000, 1000));
    // The same bytes decode under the old limit, which shows that the limit alone caused the
    // refusal.
    EXPECT_TRUE(std::holds_alternative<QImage>(ImageFile::decode(png)));
}

} // namespace
