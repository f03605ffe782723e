#include "Quillop/Throwaway/Shredder.h"

#include "PrintRendering/PaperModels/RandomDraws.h"
#include "PrintRendering/PaperModels/RandomSource.h"
#include "PrintRendering/PaperModels/RgbaPictureImage.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/Transaction.h"
#include "Quillop/Throwaway/SheetLook.h"

#include <QColorSpace>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillop {

namespace {

constexpr int stripCount = 14;
// The paper of the strip's lead above the sheet: 40 points beyond the length fed.
constexpr double leadReach = 40;

using Keys = std::vector<std::pair<double, Vec2>>;

// The sheet settles by 6 points (3 without the lead), then goes down into the mouth by the whole length; the
// strips come out of it on the same keys.
Keys feedKeys(Vec2 from, bool lead, double length, double end) {
    Keys keys{{0, from}, {0.06, from}};
    if (lead) {
        keys.push_back({0.16, from - Vec2{0, 6}});
    } else {
        keys.push_back({0.16, from - Vec2{0, 3}});
        keys.push_back({0.26, from - Vec2{0, 3}});
    }
    keys.push_back({end, from - Vec2{0, length}});
    return keys;
}

// How one strip falls away, drawn in this order.
struct StripFall {
    double delay = 0;
    double seconds = 0;
    double sway = 0;
    double turn = 0;
    double swings = 0;
    double drift = 0;
};

StripFall drawFall(RandomSource& random) {
    StripFall fall;
    fall.delay = randomDraw::closed(random, 0, 0.15);
    fall.seconds = randomDraw::closed(random, 1, 1.5);
    fall.sway = randomDraw::closed(random, 4, 10);
    if (!randomDraw::coin(random)) fall.sway = -fall.sway;
    fall.turn = randomDraw::closed(random, 0.06, 0.16);
    fall.swings = randomDraw::closed(random, 1.2, 2.2);
    fall.drift = randomDraw::closed(random, 0.8, 1.2);
    return fall;
}

void holdAtEnd(AnimationTiming& timing, double duration) {
    timing.duration = duration;
    timing.fillsForwards = true;
    timing.removedOnCompletion = false;
}

// The strip's fall after the feed: it comes out of the mouth to `out` (its position at `end`), waits its delay,
// then swings from side to side twelve keys long while it falls, turns with the swing and fades out.
AnimationGroup fallAway(Keys positions, Vec2 out, double end, const StripFall& fall, double distance) {
    const double start = end + fall.delay;
    const double total = start + fall.seconds;
    const double drop = fall.drift * distance;
    const double turn = std::copysign(fall.turn, fall.sway);
    positions.push_back({start, out});
    std::vector<AnimationValue> angles{0.0, 0.0};
    std::vector<double> angleTimes{0, start / total};
    for (int i = 1; i <= 12; ++i) {
        const double u = i / 12.0;
        const double angle = fall.swings * u * std::numbers::pi;
        const double at = start + u * fall.seconds;
        positions.push_back({at, {out.x + fall.sway * std::sin(angle), out.y - (0.6 * u + 0.4 * u * u) * drop}});
        angles.emplace_back(turn * std::cos(angle));
        angleTimes.push_back(at / total);
    }
    KeyframeAnimation rotation("transform.rotation.z", std::move(angles), std::move(angleTimes));
    KeyframeAnimation opacity("opacity", {1.0, 1.0, 0.0}, {0, (start + 0.55 * fall.seconds) / total, 1});
    rotation.duration = total;
    opacity.duration = total;
    AnimationGroup group({keyframePosition(positions, total), std::move(rotation), std::move(opacity)});
    holdAtEnd(group, total);
    return group;
}

// Columns [from, to) of an image, over its own pixels: the strips share the picture rather than copy it.
QImage columnsOf(const QImage& image, int from, int to) {
    if (image.isNull()) return QImage();
    auto* whole = new QImage(image);
    QImage part(
        whole->constBits() + qsizetype(from) * 4, to - from, whole->height(), whole->bytesPerLine(), whole->format(),
        [](void* kept) { delete static_cast<QImage*>(kept); }, whole);
    part.setColorSpace(image.colorSpace());
    return part;
}

} // namespace

ShredTiming shredTiming(double length, bool lead) {
    ShredTiming timing;
    const double seconds = length / 360;
    timing.feed = seconds <= 0.45 ? 0.45 : std::min(1.6, seconds);
    timing.pause = lead ? 0.16 : 0.26;
    timing.end = timing.feed + timing.pause;
    return timing;
}

std::vector<StripColumns> stripColumns(int width, int gap) {
    std::vector<StripColumns> columns;
    for (int j = 0; j < stripCount; ++j) {
        const StripColumns strip{int(std::int64_t(j) * width / stripCount) + gap / 2,
                                 int(std::int64_t(j + 1) * width / stripCount) - (gap + 1) / 2};
        if (strip.from < strip.to) columns.push_back(strip);
    }
    return columns;
}

KeyframeAnimation keyframePosition(const std::vector<std::pair<double, Vec2>>& keys, double duration) {
    std::vector<AnimationValue> values;
    std::vector<double> times;
    for (const auto& [time, point] : keys) {
        values.emplace_back(point);
        times.push_back(time / duration);
    }
    KeyframeAnimation animation("position", std::move(values), std::move(times));
    holdAtEnd(animation, duration);
    return animation;
}

void shredPaper(std::shared_ptr<const RgbaPicture> sheetPicture, std::shared_ptr<const RgbaPicture> stripPicture,
                bool wholeStrip, const std::shared_ptr<Layer>& canvas, int gap, std::function<void()> done,
                CanvasRect frame, double length, double edge, double fall, double scale, RandomSource& random) {
    // The paper above the mouth lives in `above`, the strips below it in `below`; each shows only its side.
    const CanvasRect bounds = canvas->bounds();
    const double mouth = frame.minY();
    const auto above = Layer::make();
    const auto below = Layer::make();
    above->setMasksToBounds(true);
    below->setMasksToBounds(true);
    above->setFrame({0, mouth, bounds.maxX(), std::max(0.0, bounds.maxY() - mouth)});
    below->setFrame({0, 0, bounds.maxX(), mouth});
    canvas->addSublayer(above);
    canvas->addSublayer(below);

    const ShredTiming timing = shredTiming(length, wholeStrip);
    Transaction transaction;
    transaction.setCompletion([above, below, done = std::move(done)] {
        above->removeFromSuperlayer();
        below->removeFromSuperlayer();
        if (done) done();
    });

    // The sheet, with the lead paper above its picture when the whole strip goes; the torn edges cast no shadow
    // (the top one is under the lead when there is one).
    const double extra = wholeStrip ? leadReach + length : 0;
    const auto sheet = Layer::make();
    sheet->setFrame({frame.minX(), 0, frame.width, frame.height + extra});
    SheetLook::castShadow(
        *sheet, SheetLook::rectangle(0, edge, frame.width, frame.height + extra - edge - (wholeStrip ? 0 : edge)));
    const QImage sheetImage = toImage(sheetPicture);
    const auto picture = Layer::make();
    SheetLook::showPicture(*picture, sheetImage, scale);
    picture->setFrame({0, 0, frame.width, frame.height});
    sheet->addSublayer(picture);
    if (wholeStrip) {
        const auto lead = Layer::make();
        lead->setBackgroundColor(SheetLook::paper());
        lead->setFrame({0, frame.height, frame.width, leadReach + length});
        sheet->addSublayer(lead);
    }
    above->addSublayer(sheet);
    sheet->addAnimation(keyframePosition(feedKeys(sheet->position(), wholeStrip, length, timing.end), timing.end),
                        "feed");

    if (wholeStrip) {
        // The stub of strip paper left above the mouth goes back up out of sight.
        const Vec2 q = above->position();
        KeyframeAnimation rise("position", {q, q, q + Vec2{0, above->bounds().height + 10}},
                               {0, (timing.end + 0.15) / (timing.end + 0.5), 1},
                               {TimingFunction::linear(), TimingFunction::easeIn()});
        holdAtEnd(rise, timing.end + 0.5);
        above->addAnimation(std::move(rise), "rise");
    }

    // The strips wait above the mouth, hidden, and come out of it as the sheet goes in.
    const QImage cut = stripPicture == sheetPicture ? sheetImage : toImage(stripPicture);
    const int stripWidth = stripPicture ? stripPicture->width() : 0;
    const double across = frame.width / std::max(1, stripWidth);
    for (const StripColumns& columns : stripColumns(stripWidth, gap)) {
        const QImage part = columnsOf(cut, columns.from, columns.to);
        if (part.isNull()) continue;
        const auto strip = Layer::make();
        strip->setContents(part);
        strip->setMagnificationFilter(LayerFilter::linear);
        strip->setMinificationFilter(LayerFilter::linear);
        strip->setAllowsEdgeAntialiasing(true);
        strip->setContentsScale(scale);
        strip->setFrame({frame.minX() + columns.from * across, mouth, (columns.to - columns.from) * across, length});
        below->addSublayer(strip);
        const Vec2 from = strip->position();
        const Vec2 out = from - Vec2{0, length};
        strip->addAnimation(
            fallAway(feedKeys(from, wholeStrip, length, timing.end), out, timing.end, drawFall(random), fall), "shred");
    }
    transaction.commit();
}

} // namespace quillop
