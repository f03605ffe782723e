/*
 * Checks stickers from placing to drawing: their size and position, finding them and their corner
 * handles, dragging, the cache of drawn stickers and the four turns. Placing makes a sticker the
 * edited one, which the probe exposes; others are put straight into the engine's list. setSticker
 * turns a sticker's data into ink and paper in document orientation, and the tests hold that
 * against a separately drawn upright sticker, a second engine or a stored golden. The document is
 * 384 × 400 at scale 1 unless a test starts another.
 */
#include "Paint/DrawnSticker.h"
#include "Paint/EngineProbe.h"
#include "Paint/Golden.h"
#include "Paint/StickerFixture.h"

#include <gtest/gtest.h>

using namespace quillop;

namespace {

class EngineStickers : public ::testing::Test {
protected:
    void SetUp() override {
        quillop::test::installBundledStrikes();
        engine.startDocument(1, 400, "stickers");
    }
    Sticker placed(StickerKind kind) {
        engine.placeSticker(kind);
        // Copies the edited sticker, so placing must have succeeded. With the window closed there
        // would be none, and that case calls placeSticker directly.
        return *probe.sticker();
    }

    PaintEngine engine;
    PaintEngineProbe probe{engine};
};

Sticker stickerAt(Rect rect, std::int64_t id = 1, StickerKind kind = StickerKind::heart) {
    // Unturned, with no fill of its own and no words, so two of these differ only in id, kind and
    // rect.
    return Sticker{id, kind, rect, 0, std::nullopt, ""};
}

} // namespace

TEST_F(EngineStickers, PlacedAtTheirCatalogueSizeOverTheScale) {
    struct Case {
        std::int64_t scale;
        StickerKind kind;
        std::int64_t width, height;
    };
    // The width is divided by the scale and the height stays at 64/80 of it, rounded. At scale 4
    // the heart's 32 becomes 8, and 8 × 0.8 = 6.4 gives 6; the pin's 6 gives 4.8, so 5.
    for (const Case& c : std::vector<Case>{{1, StickerKind::heart, 32, 26},
                                           {4, StickerKind::heart, 8, 6},
                                           {4, StickerKind::pin, 6, 5},
                                           {4, StickerKind::star, 10, 8},
                                           {1, StickerKind::banner, 80, 64}}) {
        engine.startDocument(c.scale, 300, "x");
        const Sticker s = placed(c.kind);
        EXPECT_EQ(s.rect.width(), c.width) << rawValue(c.kind) << " at scale " << c.scale;
        EXPECT_EQ(s.rect.height(), c.height) << rawValue(c.kind) << " at scale " << c.scale;
        EXPECT_EQ(engine.tool(), Tool::select);
        EXPECT_EQ(s.fill, stickerSpec(c.kind).fill);
    }
    const Sticker burst = placed(StickerKind::burst);
    // Some kinds come with words from the catalogue, which placing has to copy in.
    EXPECT_EQ(burst.words, "POW!");
}

TEST_F(EngineStickers, PlacedInTheVisibleMiddleAndTurnedWithTheView) {
    engine.scrollTo(std::nullopt, 100);
    const Rect visible = engine.visibleRect();
    const Sticker heart = placed(StickerKind::heart);
    // The document's middle is 384 / 2 = 192, and half of the heart's 32 × 26 is 16 and 13.
    EXPECT_EQ(heart.rect.left, 192 - 16);
    EXPECT_EQ(heart.rect.top, (visible.top + visible.bottom) / 2 - 13);

    engine.rotateView(1);
    const Sticker banner = placed(StickerKind::banner);
    // The rect is kept in document orientation, so in a view turned a quarter the 80 × 64 banner
    // takes 64 × 80.
    EXPECT_EQ(banner.rect.width(), 64);
    EXPECT_EQ(banner.rect.height(), 80);
    EXPECT_EQ(banner.turn, 1);
    const SetSticker set = engine.setSticker(banner);
    const DrawnSticker upright = drawnSticker(StickerKind::banner, 80, 64, std::nullopt, "");
    // Turning back by the view's turn makes the banner look upright on screen while the document
    // holds it sideways.
    EXPECT_EQ(set.ink, upright.ink.turned(-1));
    EXPECT_EQ(set.paper, upright.paper.turned(-1));

    // Wider than the document: at its left edge.
    engine.startDocument(1, 0, "narrow", Bitmap(40, 100));
    // Centring something wider than 40 dots would give a negative left, which is held at 0.
    EXPECT_EQ(placed(StickerKind::banner).rect.left, 0);
    // Not while the window is closed.
    engine.closeWindow();
    engine.placeSticker(StickerKind::heart);
    EXPECT_FALSE(probe.sticker());
}

TEST_F(EngineStickers, FoundTopmostAndEditedFirst) {
    probe.stickers() = {stickerAt({0, 0, 20, 20}, 1), stickerAt({10, 10, 30, 30}, 2)};
    // Both rects cover (15, 15), and the later one in the list lies on top.
    EXPECT_EQ(engine.stickerAt(15, 15)->id, 2);
    EXPECT_EQ(engine.stickerAt(5, 5)->id, 1);
    EXPECT_FALSE(engine.stickerAt(30, 15));
    EXPECT_FALSE(engine.stickerAt(15, 30));
    probe.sticker() = stickerAt({0, 0, 20, 20}, 3);
    // The edited sticker comes before the whole list, wherever the others lie.
    EXPECT_EQ(engine.stickerAt(15, 15)->id, 3);
}

TEST_F(EngineStickers, CornerHandlesReachFiveDotsAtScaleOne) {
    EXPECT_FALSE(engine.stickerCorner(10, 10));
    probe.sticker() = stickerAt({100, 100, 140, 130});
    // The result is the opposite corner, the one that stays put, given as the last dot inside the
    // rect: 140 - 1 and 130 - 1. The point itself is just five dots from (100, 100) on both axes;
    // the next one is six away on one axis and misses.
    EXPECT_EQ(engine.stickerCorner(95, 95), (Point{139, 129}));
    EXPECT_FALSE(engine.stickerCorner(94, 95));
    EXPECT_EQ(engine.stickerCorner(139, 100), (Point{100, 129}));
    EXPECT_EQ(engine.stickerCorner(100, 129), (Point{139, 100}));
    EXPECT_EQ(engine.stickerCorner(144, 134), (Point{100, 100}));
    // On a tiny sticker the handles overlap and the top-left one wins.
    probe.sticker() = stickerAt({100, 100, 104, 104});
    // On a 4 × 4 sticker this point is within reach of all four corners, so the order in which
    // they are tried decides.
    EXPECT_EQ(engine.stickerCorner(102, 102), (Point{103, 103}));
    engine.startDocument(3, 100, "coarse");
    probe.sticker() = stickerAt({50, 50, 70, 70});
    // Handles shrink in document dots as the scale grows: at scale 3 they reach two dots from the
    // corner at 50, so 48 hits and 47 doesn't.
    EXPECT_TRUE(engine.stickerCorner(48, 48));
    EXPECT_FALSE(engine.stickerCorner(47, 48));
}

TEST_F(EngineStickers, DragsSnapToTheCentreStayInsideAndFollowTheGrid) {
    const Rect box{10, 10, 50, 30}; // centred left is 172
    // Moving by 158 puts the left at 168, four short of the centred 172, and the move is stretched
    // to 162. At 157 it is five short and stays as asked.
    auto move = engine.snappedMove({0, 0}, box, {158, 0});
    EXPECT_EQ(move.dx, 162);
    EXPECT_TRUE(move.snap.x);
    move = engine.snappedMove({0, 0}, box, {157, 0});
    EXPECT_EQ(move.dx, 157);
    EXPECT_FALSE(move.snap.x);
    move = engine.snappedMove({0, 0}, box, {-100, 1000});
    // Without the limits the box would leave the document: its left of 10 allows only -10, and its
    // bottom of 30 leaves 400 - 30 to go.
    EXPECT_EQ(move.dx, -10);
    EXPECT_EQ(move.dy, 400 - 30);

    engine.toggleGrid();
    EXPECT_EQ(engine.snappedMove({0, 0}, {40, 40, 60, 60}, {13, 0}).dx, 8);
    // The grid rounds the new left down to a multiple of 8, not to the nearest: 40 - 3 = 37
    // becomes 32, and 40 + 13 = 53 becomes 48. The move is then the difference from 40.
    EXPECT_EQ(engine.snappedMove({0, 0}, {40, 40, 60, 60}, {-3, 0}).dx, -8);
    // Larger than the document: only within the overlap.
    EXPECT_EQ(engine.snappedMove({0, 0}, {-10, 0, 400, 10}, {-40, 0}).dx, -16);
    // The box is 410 wide, so its left may run from 384 - 410 = -26 to 0. From -10 that leaves
    // moves of -16 to 10, and this limit holds even though those aren't grid steps.
    EXPECT_EQ(engine.snappedMove({0, 0}, {-10, 0, 400, 10}, {40, 0}).dx, 10);
}

TEST_F(EngineStickers, CacheDrawsOnceAndForgetsTheOldestOfSixtyFive) {
    const Sticker heart = stickerAt({0, 0, 32, 26});
    // Kept by value, so it can still be compared after the cache has dropped its own entry.
    const SetSticker first = engine.setSticker(heart);
    Sticker moved = heart;
    moved.rect = {100, 100, 132, 126};
    engine.setSticker(moved);
    // The position isn't part of what the cache looks up, so dragging a sticker doesn't draw it
    // anew.
    EXPECT_EQ(probe.setStickerCount(), 1u);
    // Widths 101 to 164 make 64 different entries. With the heart that is 65, one more than the
    // cache holds.
    for (std::int64_t w = 1; w <= 64; ++w) engine.setSticker(stickerAt({0, 0, 100 + w, 20}));
    EXPECT_EQ(probe.setStickerCount(), 64u);
    // The first was evicted: drawing it again makes one more and evicts the next oldest, alike.
    const SetSticker again = engine.setSticker(heart);
    EXPECT_EQ(again.ink, first.ink);
    EXPECT_EQ(probe.setStickerCount(), 64u);
}

TEST_F(EngineStickers, WordCaretsTurnWithTheSticker) {
    for (std::int64_t turn = 0; turn < 4; ++turn) {
        // A quarter turn swaps the sides, so odd turns use a 58 × 72 rect for the same 72 × 58
        // bubble.
        Sticker bubble{1,    StickerKind::bubble, turn % 2 ? Rect{0, 0, 58, 72} : Rect{0, 0, 72, 58},
                       turn, std::nullopt,        "Hi"};
        const SetSticker set = engine.setSticker(bubble);
        // Without this an empty caret would pass, as the loop below would have nothing to check.
        ASSERT_FALSE(set.caret.empty());
        const DrawnSticker upright = drawnSticker(StickerKind::bubble, 72, 58, std::nullopt, "Hi");
        Bitmap marks(72, 58);
        for (const Point& p : upright.caret) marks.setDot(p.x, p.y, 1);
        // Marking the upright caret in a bitmap lets turned do the mapping, so the test needs no
        // turning formula of its own.
        const Bitmap turned = marks.turned(-turn);
        for (const Point& p : set.caret) EXPECT_EQ(turned.dot(p.x, p.y), 1) << "turn " << turn;
    }
}

TEST_F(EngineStickers, EveryKindTurnedMatchesItsGolden) {
    std::string sheet;
    for (StickerKind kind : allStickerKinds()) {
        const std::int64_t w = stickerSpec(kind).size / 2;
        // Adding 40, half of 80, rounds to the nearest: a width of 16 gives 1064 / 80 = 13, where
        // the exact height is 12.8.
        const std::int64_t h = (w * 64 + 40) / 80;
        for (std::int64_t turn = 1; turn < 4; ++turn) {
            const Rect rect = turn % 2 ? Rect{0, 0, h, w} : Rect{0, 0, w, h};
            const std::string words = stickerSpec(kind).words ? stickerSpec(kind).words->text : "";
            const Sticker s{1, kind, rect, turn, std::nullopt, words};
            const SetSticker set = engine.setSticker(s);
            // A new engine starts with an empty cache, so this drawing shows that what the first
            // engine returns doesn't depend on what it drew earlier.
            PaintEngine fresh;
            const SetSticker redrawn = fresh.setSticker(s);
            EXPECT_EQ(set.ink, redrawn.ink);
            EXPECT_EQ(set.paper, redrawn.paper);
            sheet += std::string(rawValue(kind)) + " turn " + std::to_string(turn) + "\n" +
                     quillop::test::stickerPicture(set.ink, set.paper) + "\n";
        }
    }
    // All kinds and turns go into one sheet, so their order is part of the golden: a new kind or
    // another order in the catalogue changes it.
    quillop::test::expectGolden("stickers-turned", sheet);
}
