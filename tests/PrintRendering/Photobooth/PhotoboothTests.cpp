/*
 * Follows a shot from camera pixels to printable rows. greys, cropRect and resized prepare the
 * picture; frame tones it, blends it over a backdrop by the person's mask and adds hats; join
 * stacks frames with cut lines between them; and rows halftones the result. Most tests use uniform
 * pictures, so that one pixel's expected value can be worked out by hand. Painted backdrops go
 * through a shared store with limited room, which is tested through backdrop, from several threads
 * and as the plain Kept container.
 */
#include "BoothShots.h"
#include "BoothTesting.h"
#include "PrintRendering/Photobooth/Photobooth.h"
#include "PrintRendering/Tone.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quillop;
using namespace quillop::Photobooth;
using quillop::test::levelFace;

namespace {

Raster uniform(int w, int h, std::uint8_t grey) {
    return Raster(w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h), grey));
}

// Without a mask no backdrop can show, whatever the look asks for.
BoothShot plainShot(std::uint8_t grey, int variant = 0) {
    return BoothShot(uniform(width, height, grey), std::nullopt, std::nullopt, variant);
}

// One mask value for the whole picture: 255 is all person, 0 is all backdrop, and values between
// blend the two.
BoothShot maskedShot(std::uint8_t grey, std::uint8_t mask, int variant = 0) {
    return BoothShot(uniform(width, height, grey), std::vector<std::uint8_t>(std::size_t(width * height), mask),
                     std::nullopt, variant);
}

std::string dots(const Scanline& row, int count = Scanline::width) {
    std::string out;
    for (int x = 0; x < count; ++x) out += row.dot(x) ? '#' : '.';
    return out;
}

TEST(Photobooth, BackgroundsAndTheirScenes) {
    const std::vector<std::pair<std::string_view, std::string_view>> expected{{"room", "The room"},
                                                                              {"white", "Paper white"},
                                                                              {"pattern", "A pattern"},
                                                                              {"snow", "Snow"},
                                                                              {"stars", "Stars"},
                                                                              {"confetti", "Confetti"},
                                                                              {"lights", "Fairy lights"},
                                                                              {"hearts", "Hearts"},
                                                                              {"curtain", "Curtain"},
                                                                              {"sunburst", "Sunburst"},
                                                                              {"words", "Your words at 45\u00B0"},
                                                                              {"mix", "A mix"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Background b = Background::allCases[i];
        EXPECT_EQ(b.rawValue(), expected[i].first);
        EXPECT_EQ(b.title(), expected[i].second);
        EXPECT_EQ(Background::fromRaw(expected[i].first), b);
        // Entries 3 to 10, snow to words, are painted scenes. The room, white, the pattern and the
        // mix have no Backdrop.
        EXPECT_EQ(b.backdrop().has_value(), i >= 3 && i <= 10) << b.rawValue();
        if (b.backdrop()) {
            EXPECT_EQ(b.backdrop()->rawValue(), b.rawValue());
        }
    }
    EXPECT_FALSE(Background::fromRaw("Room"));
    // The mix leaves out the room, plain white and itself, which leaves nine scenes. Their order
    // matters, since a shot's variant is an index into it.
    EXPECT_EQ(mixScenes(), (std::vector<Background>{Background::pattern, Background::snow, Background::stars,
                                                    Background::confetti, Background::lights, Background::hearts,
                                                    Background::curtain, Background::sunburst, Background::words}));
    EXPECT_EQ(methods, (std::array{HalftoneMethod::atkinson, HalftoneMethod::floydSteinberg, HalftoneMethod::bayer,
                                   HalftoneMethod::halftoneDots, HalftoneMethod::ascii}));

    BoothLook look;
    look.background = Background::mix;
    // The tenth variant wraps round: 9 mod 9 = 0 gives the pattern again.
    for (int v = 0; v < 10; ++v) EXPECT_EQ(scene(plainShot(0, v), look), mixScenes()[std::size_t(v % 9)]) << v;
    // Variant 2 alone would choose the stars; the shot's own scene goes before the variant.
    const BoothShot chosen(uniform(4, 3, 0), std::nullopt, std::nullopt, 2, Background::hearts);
    EXPECT_EQ(scene(chosen, look), Background::hearts);
    look.background = Background::curtain;
    EXPECT_EQ(scene(chosen, look), Background::curtain) << "a shot's own scene counts only for mix";
}

TEST(Photobooth, StripsOfNoneOneAndFourShots) {
    BoothLook look;
    look.method = HalftoneMethod::threshold;
    EXPECT_TRUE(rows({}, look).empty());
    EXPECT_EQ(rows({plainShot(255)}, look).size(), 288u);

    const std::vector<Scanline> strip = rows({plainShot(255), plainShot(255), plainShot(255), plainShot(255)}, look);
    ASSERT_EQ(strip.size(), 4u * 288 + 3 * 16);
    std::string dashes;
    for (int i = 0; i < 48; ++i) dashes += "####....";
    for (std::size_t y = 0; y < strip.size(); ++y) {
        // The cut lines are at rows 296, 600 and 904, each the ninth row of its gap; the other gap
        // rows stay white.
        const bool cut = y == 288 + 8 || y == 2 * 288 + 16 + 8 || y == 3 * 288 + 2 * 16 + 8;
        ASSERT_EQ(dots(strip[y]), cut ? dashes : std::string(384, '.')) << "row " << y;
    }
    // Every method turns the whole strip, gaps included, into one picture.
    for (HalftoneMethod method : methods) {
        look.method = method;
        const auto four = rows({plainShot(120), plainShot(120, 1), plainShot(120, 2), plainShot(120, 3)}, look);
        // Only the ASCII method may give more rows than the picture has; the others keep one row
        // for each picture row.
        if (method == HalftoneMethod::ascii) {
            EXPECT_GE(four.size(), 1200u);
        } else {
            EXPECT_EQ(four.size(), 1200u) << rawValue(method);
        }
    }
}

TEST(Photobooth, JoinedFrames) {
    // Even without frames the result has the paper's width, with no rows.
    EXPECT_EQ(join({}), Raster(384, 0));
    const Raster one = uniform(384, 288, 77);
    EXPECT_EQ(join({one}), one);
    const Raster two = join({uniform(40, 3, 10), uniform(40, 5, 20)});
    // The gap takes rows 3 to 18 with its dashes on row 11, and the second frame starts on row 19.
    // The dashes follow the frames' width, here 40 dots, not the paper's.
    ASSERT_EQ(two.height(), 3 + 16 + 5);
    for (int y = 3; y < 19; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(two.pixel(x, y), y == 3 + 8 && x % 8 < 4 ? 0 : 255) << x << "," << y;
    EXPECT_EQ(two.pixel(0, 19), 20);
    EXPECT_DEATH(join({uniform(40, 3, 10), uniform(41, 3, 10)}), "same width");
}

TEST(Photobooth, ThresholdCutsAt160) {
    BoothLook look;
    look.method = HalftoneMethod::threshold;
    Raster picture = uniform(width, height, 255);
    picture.setPixel(0, 0, 159);
    picture.setPixel(1, 0, 160);
    // The cut itself counts as white: 159 prints, 160 does not.
    EXPECT_EQ(dots(rows({BoothShot(picture)}, look)[0], 3), "#..");
}

TEST(Photobooth, MaskBlendsTheTonedPhotoOverTheUntonedBackdrop) {
    BoothLook look;
    look.background = Background::white;
    look.brightness = 0.1;
    const std::uint8_t toned = toneCurve(0.1, 0)[100];
    // If the tone curve left 100 alone, the checks below could not tell toned from untoned pixels.
    ASSERT_NE(toned, 100);
    EXPECT_EQ(frame(maskedShot(100, 255), look).pixel(5, 5), toned);
    EXPECT_EQ(frame(maskedShot(100, 0), look).pixel(5, 5), 255) << "the backdrop is not toned";
    // The blend is (photo × mask + backdrop × (255 − mask) + 127) / 255 in whole numbers; the 127
    // makes the division round to nearest.
    EXPECT_EQ(frame(maskedShot(100, 128), look).pixel(5, 5), (toned * 128 + 255 * 127 + 127) / 255);
    look.brightness = 0;
    EXPECT_EQ(frame(maskedShot(100, 128), look).pixel(5, 5), 177) << "(12800 + 32385 + 127) / 255";

    // The pattern repeats from the top-left corner: 0 on its ink, 255 elsewhere.
    look.background = Background::pattern;
    // One byte for each row, with the highest bit leftmost, so ink is at (0, 0) and (7, 7). The
    // picture repeats every 8 dots both ways: (8, 16) falls on (0, 0) and (15, 7) on (7, 7).
    look.pattern = Pattern({0x80, 0, 0, 0, 0, 0, 0, 0x01});
    const Raster patterned = frame(maskedShot(100, 0), look);
    for (auto [x, y, v] : {std::tuple{0, 0, 0}, {8, 16, 0}, {1, 0, 255}, {7, 7, 0}, {15, 7, 0}, {7, 6, 255}})
        EXPECT_EQ(patterned.pixel(x, y), v) << x << "," << y;
}

TEST(Photobooth, PhotoOnlyWithoutAMaskOrInTheRoom) {
    BoothLook look;
    look.brightness = -0.2;
    Tone tone;
    tone.brightness = -0.2;
    const BoothShot shot = test::syntheticShot(192, 0);
    // Only the mask is dropped; the face stays. Equality with the toned photo therefore also shows
    // that a look's default hat draws nothing.
    const BoothShot unmasked(shot.greys(), std::nullopt, shot.faces(), 0);
    for (Background b : Background::allCases) {
        look.background = b;
        EXPECT_EQ(frame(unmasked, look), tone.adjusted(shot.greys())) << b.rawValue();
    }
    look.background = Background::room;
    EXPECT_EQ(frame(shot, look), tone.adjusted(shot.greys()));
    BoothLook snowy;
    snowy.background = Background::snow;
    EXPECT_NE(frame(shot, snowy), shot.greys());
}

TEST(Photobooth, MixHatsPerFaceAndPerShot) {
    // Default list, variant 1: the leftmost face gets the reindeer, the next one the crown.
    const BoothFace left = levelFace(110, 150, 40), right = levelFace(270, 150, 40);
    const Raster greys = uniform(width, height, 128);
    BoothLook look;
    look.hat = Hat::mix;
    // The right face is given first, so the expected hats come out only if frame sorts the faces
    // before it hands out the mix. Variant 1 starts at entry 2 of the default list.
    const Raster hatted = frame(BoothShot(greys, std::nullopt, std::vector{right, left}, 1), look);
    Raster expected = greys;
    Hat::draw(Hat::reindeer, left, expected.pixels(), width, height);
    Hat::draw(Hat::crown, right, expected.pixels(), width, height);
    EXPECT_EQ(hatted, expected);

    // A shot's own list.
    const BoothShot tops(greys, std::nullopt, std::vector{left, right}, 5, std::nullopt, std::vector<Hat>{Hat::top});
    // With a single hat in the list, variant 5 makes no difference: 10 mod 1 and 11 mod 1 are both
    // 0.
    Raster topHats = greys;
    Hat::draw(Hat::top, left, topHats.pixels(), width, height);
    Hat::draw(Hat::top, right, topHats.pixels(), width, height);
    EXPECT_EQ(frame(tops, look), topHats);

    // No hats for `none`, or without faces.
    look.hat = Hat::none;
    EXPECT_EQ(frame(BoothShot(greys, std::nullopt, std::vector{left}), look), greys);
    look.hat = Hat::santa;
    EXPECT_EQ(frame(BoothShot(greys), look), greys);
    // A face of nonsense in a shot is left bare; the others keep their hats.
    const BoothFace nonsense{{BoothPoint{NAN, NAN}, BoothPoint{INFINITY, 0}}, BoothPoint{1e308, -1e308}};
    // If the nonsense face reached the drawing, its NaN and infinite coordinates would spread into
    // the hat's geometry; the result has to be the same as with `left` alone.
    Raster santa = greys;
    Hat::draw(Hat::santa, left, santa.pixels(), width, height);
    EXPECT_EQ(frame(BoothShot(greys, std::nullopt, std::vector{nonsense, left}), look), santa);
}

TEST(Photobooth, CutoutCoversThePersonAndTheirHats) {
    BoothLook look;
    // No mask means no silhouette at all, which is not the same as an empty one.
    EXPECT_FALSE(cutout(plainShot(0), look));
    std::vector<std::uint8_t> mask(std::size_t(width * height), 0);
    // These three values straddle the cut: a pixel belongs to the person from 128 upwards.
    mask[0] = 127;
    mask[1] = 128;
    mask[2] = 255;
    const BoothFace face = levelFace(192, 150, 40);
    const BoothShot shot(uniform(width, height, 90), mask, std::vector{face});
    const auto plain = cutout(shot, look);
    ASSERT_TRUE(plain);
    EXPECT_EQ((std::vector<std::uint8_t>(plain->begin(), plain->begin() + 4)), (std::vector<std::uint8_t>{0, 1, 1, 0}));
    EXPECT_EQ(std::count(plain->begin(), plain->end(), 1), 2);

    look.hat = Hat::top;
    const auto hatted = cutout(shot, look);
    // Exactly the pixels the hat changes, outline included, join the silhouette.
    Raster layer = uniform(width, height, 128);
    Hat::draw(Hat::top, face, layer.pixels(), width, height);
    // Starts at 3 because the first three pixels depend on the mask set above. The layer is 128, a
    // grey the hat's black and white do not use, so a difference marks exactly the hat.
    for (std::size_t i = 3; i < hatted->size(); ++i) ASSERT_EQ((*hatted)[i], layer.pixels()[i] != 128 ? 1 : 0) << i;
    // The same eyes as in the hat tests, at row 150 and 40 dots apart, put the hat's first row at
    // 45.
    EXPECT_EQ((*hatted)[std::size_t(45 * width + 192)], 1) << "the top of the hat";
}

TEST(Photobooth, BackdropsAndTheirCache) {
    const std::vector<std::string> words{"HI"};
    // The room is the photo itself and the mix is only a choice, so neither has a picture to
    // return.
    EXPECT_FALSE(backdrop(Background::room, 10, 10, Pattern::black(), 0, words));
    EXPECT_FALSE(backdrop(Background::mix, 10, 10, Pattern::black(), 0, words));
    EXPECT_EQ(backdrop(Background::white, 10, 10, Pattern::black(), 0, words), Raster(10, 10));
    EXPECT_EQ(backdrop(Background::pattern, 10, 10, Pattern::black(), 0, words), uniform(10, 10, 0));

    // Painted once, then found; the key ignores the words except for the words backdrop.
    const BackdropKey key{Backdrop::snow, 100, 80, 4242, {}};
    const auto snow = backdrop(Background::snow, 100, 80, Pattern::black(), 4242, words);
    ASSERT_TRUE(snow);
    EXPECT_EQ(*snow, Backdrop::render(100, 80, 4242, {}, Backdrop::snow));
    EXPECT_EQ(backdrops().lookup(key), snow);
    // Other words still give the same snow, as they are not part of its key.
    EXPECT_EQ(backdrop(Background::snow, 100, 80, Pattern::black(), 4242, {"other"}), snow);
    const auto wordy = backdrop(Background::words, 100, 80, Pattern::black(), 4242, words);
    EXPECT_TRUE(backdrops().lookup({Backdrop::words, 100, 80, 4242, words}));
    // For the words backdrop the text is part of the key; without it, one strip could get
    // another's words.
    EXPECT_FALSE(backdrops().lookup({Backdrop::words, 100, 80, 4242, {}}));
    EXPECT_NE(backdrop(Background::words, 100, 80, Pattern::black(), 4242, {"HO"}), wordy);

    // Eight other painted backdrops push it out.
    for (int v = 0; v < 8; ++v) backdrop(Background::stars, 100, 80, Pattern::black(), 5000 + v, words);
    EXPECT_FALSE(backdrops().lookup(key));
    // Painting depends only on the key's values, so losing an entry costs time but never changes
    // the picture.
    EXPECT_EQ(backdrop(Background::snow, 100, 80, Pattern::black(), 4242, words), snow) << "painted again, the same";
}

TEST(Photobooth, BackdropsFromSeveralThreads) {
    // Sized before the threads start, so the vector never moves and each thread writes only its
    // own element.
    std::vector<std::optional<Raster>> results(6);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i] {
            // Three threads ask for each of two keys at once, so lookups and additions to the
            // shared store can overlap.
            results[i] = backdrop(i % 2 ? Background::hearts : Background::confetti, 120, 90, Pattern::black(), 77, {});
        });
    // The results may be read only after the joins, which order the threads' writes before the
    // comparisons. Even entries are compared with entry 0 and odd ones with entry 1.
    for (auto& t : threads) t.join();
    for (std::size_t i = 2; i < results.size(); ++i) EXPECT_EQ(results[i], results[i % 2]);
}

TEST(Kept, KeepsTheLastEightInTheOrderGiven) {
    Kept<int, std::string> kept(8);
    EXPECT_FALSE(kept.lookup(1));
    for (int i = 0; i < 8; ++i) kept.keep(i, "v" + std::to_string(i));
    EXPECT_EQ(kept.lookup(0), "v0") << "a hit does not make it younger";
    // The store is full with 0 to 7, so this ninth pair pushes out 0, although 0 was just looked
    // up.
    kept.keep(8, "v8");
    EXPECT_FALSE(kept.lookup(0)) << "the oldest goes";
    // Replacing a pair pushes nothing out but moves it to the young end. The order is then 1, 2,
    // 4, 5, 6, 7, 8, 3, so keeping 9 drops 1.
    kept.keep(3, "new");
    EXPECT_EQ(kept.lookup(3), "new");
    kept.keep(9, "v9");
    EXPECT_EQ(kept.lookup(3), "new") << "a replaced pair is young again";
    EXPECT_FALSE(kept.lookup(1));
    for (int i : {2, 4, 5, 6, 7, 8, 9}) EXPECT_TRUE(kept.lookup(i)) << i;
}

TEST(Photobooth, PreparingShots) {
    // Grey conversion, with a row padding byte pair the conversion skips.
    const std::vector<std::uint8_t> rgba{255, 0, 0, 9, 255, 255, 255, 9, 7, 7, /* row 2 */ 0, 0, 0, 0, 0, 255, 0, 0};
    // Each row takes 10 bytes: two pixels of 4 and 2 of padding. Red gives 0.299 × 255 ≈ 76 and
    // green 0.587 × 255 ≈ 150; the fourth byte of a pixel is ignored.
    const Raster g = greys(rgba, 2, 2, 10);
    EXPECT_EQ(g.pixels(), (std::vector<std::uint8_t>{76, 255, 0, 150}));
    // The last row needs no padding, so 10 + 8 = 18 bytes are enough and 17 are one too few.
    EXPECT_DEATH(greys(std::span(rgba).first(17), 2, 2, 10), "holds every pixel");

    // The largest 4:3 part around the middle. A wide picture keeps its height, 1080 × 4 / 3 = 1440
    // with 240 cut from each side; a square one loses 80 rows at the top and at the bottom.
    EXPECT_EQ(cropRect(1920, 1080), (CropRect{240, 0, 1440, 1080}));
    EXPECT_EQ(cropRect(640, 640), (CropRect{0, 80, 640, 480}));

    // A sample is two source positions and the weight of the second. Target t maps to (t + 0.5) ×
    // from / to − 0.5, which lines up pixel centres: for 4 to 2, t = 1 gives 2.5, halfway between
    // 2 and 3.
    EXPECT_EQ(samples(4, 2), (std::vector<Sample>{{0, 1, 0.5}, {2, 3, 0.5}}));
    // When enlarging, the outer targets fall at −0.25 and 1.25, outside the source, and are held
    // at its ends.
    EXPECT_EQ(samples(2, 4), (std::vector<Sample>{{0, 1, 0}, {0, 1, 0.25}, {0, 1, 0.75}, {1, 1, 0}}));
    const std::vector<std::uint8_t> line{0, 2};
    EXPECT_EQ(resized(line, 2, 1, 2, 4, 1), (std::vector<std::uint8_t>{0, 1, 2, 2})) << "0.5 and 1.5 round up";
    const std::vector<std::uint8_t> square{0, 255, 7, 255, 255, 7};
    // Rows are 3 bytes long with 2 pixels used, so the 7s must not count: (0 + 255 + 255 + 255) /
    // 4.
    EXPECT_EQ(resized(square, 2, 2, 3, 1, 1), (std::vector<std::uint8_t>{191})) << "191.25";
    EXPECT_EQ(resized(square, 2, 2, 3, 0, 5), std::vector<std::uint8_t>{});
    EXPECT_DEATH(resized(square, 2, 2, 3, 1, 1 - 2), "never negative");
}

TEST(Photobooth, ShrunkShots) {
    // 5 × 3 by 2 gives 2 × 1: the blocks 0,0 / 0,1 and 1,1 / 1,2 give 0 and 1; the last column and row go.
    const std::vector<std::uint8_t> pixels{0, 0, 1, 1, 9, 0, 1, 1, 2, 9, 9, 9, 9, 9, 9};
    // The first block holds three times 255 and one 0, so the mask is averaged like the greys: 765
    // / 4 = 191.25 gives 191.
    std::vector<std::uint8_t> mask{255, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Points shrink around pixel centres, (c + 0.5) / 2 − 0.5: 1.5 becomes 0.5, 0 becomes −0.25, 9
    // becomes 4.25, and −0.5, the picture's very edge, stays.
    const BoothFace face{{BoothPoint{1.5, 3.5}, BoothPoint{0, 0}}, BoothPoint{-0.5, 9}};
    const BoothShot shot(Raster(5, 3, pixels), mask, std::vector{face}, 3, Background::stars,
                         std::vector<Hat>{Hat::elf});
    EXPECT_EQ(shot.shrunk(1), shot);
    // A factor of 0 is treated like 1, so no division by zero can happen.
    EXPECT_EQ(shot.shrunk(0), shot);
    const BoothShot half = shot.shrunk(2);
    EXPECT_EQ(half.greys(), Raster(2, 1, {0, 1}));
    EXPECT_EQ(half.person(), (std::vector<std::uint8_t>{191, 0}));
    ASSERT_TRUE(half.faces());
    EXPECT_EQ((*half.faces())[0],
              (BoothFace{{BoothPoint{0.5, 1.5}, BoothPoint{-0.25, -0.25}}, BoothPoint{-0.5, 4.25}}));
    EXPECT_EQ(half.variant(), 3);
    EXPECT_EQ(half.scene(), Background::stars);
    EXPECT_EQ(half.hats(), std::vector<Hat>{Hat::elf});
    // Neither side holds a whole block of 7, which gives an empty picture instead of a failure.
    EXPECT_EQ(shot.shrunk(7).greys(), Raster(0, 0));
}

TEST(Photobooth, ShuffledScenes) {
    std::vector<double> draws{0.0, 0.99, 0.5, 0.25, 0.0, 0.6, 0.3, 0.9};
    std::size_t next = 0;
    const auto scenes = shuffledScenes([&] { return draws[next++]; });
    // Nine scenes need eight draws, since the last one left has no choice.
    EXPECT_EQ(next, 8u);
    // Sorting both lists the same way compares their contents without their order, so a lost or
    // doubled scene would show.
    std::vector<Background> sorted = scenes, expected = mixScenes();
    auto byKind = [](Background a, Background b) { return Background::Kind(a) < Background::Kind(b); };
    std::sort(sorted.begin(), sorted.end(), byKind);
    std::sort(expected.begin(), expected.end(), byKind);
    EXPECT_EQ(sorted, expected) << "the same scenes";
    // a = 9: j = 0 swaps entries 8 and 0; a = 8: j = 7 stays; a = 7: j = 3 swaps 6 and 3.
    EXPECT_EQ(scenes[8], Background::pattern);
    // Later steps swap only lower entries, so entries 8 and 7 are final after the first two draws:
    // 0.0 × 9 gives 0 and 0.99 × 8 = 7.92 gives 7.
    EXPECT_EQ(scenes[7], Background::sunburst);
}

TEST(BoothShotDeathTest, RefusedShots) {
    // The picture has 4 × 3 = 12 pixels, one more than the mask has bytes.
    EXPECT_DEATH(BoothShot(uniform(4, 3, 0), std::vector<std::uint8_t>(11)), "one byte per pixel");
    EXPECT_DEATH(BoothShot(uniform(4, 3, 0), std::nullopt, std::nullopt, -1), "never negative");
    // A list that is given must hold a hat, because the mix takes an index modulo its size;
    // leaving the list out is the way to get the default one.
    EXPECT_DEATH(BoothShot(uniform(4, 3, 0), std::nullopt, std::nullopt, 0, std::nullopt, std::vector<Hat>{}),
                 "not empty");
    // What is accepted: no mask, no list, variant 0.
    EXPECT_EQ(BoothShot(uniform(4, 3, 0)).variant(), 0);
}

TEST(BoothLook, EqualLooksHashAlike) {
    BoothLook a, b;
    a.words = {"HI"};
    b.words = {"HI"};
    // Negative and positive zero compare equal but differ in their bits. A hash over the raw bytes
    // would separate two equal looks, and a hashed container would then miss one of them.
    b.brightness = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<BoothLook>()(a), std::hash<BoothLook>()(b));
    b.hat = Hat::crown;
    EXPECT_NE(a, b);
    // Starts again from equal looks, so that the pattern is the only difference in the last check.
    b = a;
    b.pattern = Pattern::white();
    EXPECT_NE(a, b);
}

} // namespace
