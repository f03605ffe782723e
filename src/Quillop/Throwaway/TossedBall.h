#pragma once

#include "PrintRendering/PaperModels/PaperBall.h"
#include "PrintRendering/PaperModels/PaperToss.h"
#include "PrintRendering/PaperModels/RowWorkers.h"
#include "Quillop/Throwaway/DisplayDriver.h"
#include "Quillop/Throwaway/FramePictures.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace quillop {

class HandPanel;
class RandomSource;
class RgbaPicture;

// The crumple-and-toss throw-away. The released sheet drops; a wastepaper bin rises from under the floor while
// the sheet crumples into a ball, which then hovers where the sheet was, bobbing gently, under a small
// `HandPanel` through which the user grabs it and flicks it at the bin. Left alone for 2.5 s, or only clicked,
// it is thrown for the user. Once it is in, the bin sinks with it below the floor and the animation ends. While
// no compositor runs, the hand's window shows and takes the pointer only where it draws something opaque: it then
// shows the ball itself, over the canvas's, and so takes the pointer over the ball.
//
// Geometry is in points of the canvas layer, y upward; the floor is the bottom of the screen's visible area.
class TossedBall final : public DisplayDriver {
public:
    struct Waiting {
        double since = 0; // elapsed time when the ball began to hover
        bool operator==(const Waiting&) const = default;
    };
    struct Held {
        Vec2 offset; // the pointer less the ball's centre when it was grabbed
        bool operator==(const Held&) const = default;
    };
    struct Leaving {
        double since = 0;
        bool operator==(const Leaving&) const = default;
    };
    struct LettingGo {
        bool operator==(const LettingGo&) const = default;
    };
    struct Crumpling {
        bool operator==(const Crumpling&) const = default;
    };
    struct Flying {
        bool operator==(const Flying&) const = default;
    };
    using Stage = std::variant<Waiting, Held, Leaving, LettingGo, Crumpling, Flying>;

    // How long the ball hovers untouched before it is thrown for the user.
    static constexpr double patience = 2.5;
    // The crumpling, from the end of the let-go.
    static constexpr double crumpleTime = 0.75;

    // Crumples `picture` (the visible part of the torn print), shown in `frame` on the canvas view (none: a layer
    // of its own) at `scale` pixels a point, with the strip's stub when `stub` is set, and tosses it at a bin
    // standing on `floor`; `done` is called once when the bin has sunk. The ball's seed, the bin's place and the
    // automatic throw come from `random`, which must outlive the driver. Nothing, with no layer added and no link
    // made, when no ball can be made of the picture.
    static std::unique_ptr<TossedBall> start(LayerView* canvas, std::shared_ptr<const RgbaPicture> picture,
                                             CanvasRect frame, double floor, double scale, bool stub,
                                             std::function<void()> done, RandomSource& random);
    ~TossedBall() override;

    // The bin's back and front (the slats and rim that the ball passes behind) for a bin `top` and `bottom`
    // points wide and `height` tall, each pixel enlarged to the nearest whole number of pixels of `scale`; a
    // null image where a picture cannot be drawn.
    static std::pair<QImage, QImage> binImages(double top, double bottom, double height, double scale);

    // Opens the hand over the hovering ball; only when the canvas is in a window.
    void openHand();
    // Closes the hand, if open.
    void closeHand();
    // Throws the ball for the user with a shot of the random kind.
    void autoThrow();

    // The hand's callbacks: a grab at a screen point, a flick with a velocity (screen points a second, y
    // upward) after the pointer travelled `distance` points.
    void grab(ScreenPoint at);
    void flick(Vec2 velocity, double distance);

    const Stage& stage() const { return stage_; }
    const PaperBall& ball() const { return ball_; }
    const PaperToss& toss() const { return toss_; }
    double perPoint() const { return perPoint_; }
    const std::shared_ptr<Layer>& crumpling() const { return crumpling_; }
    const std::shared_ptr<Layer>& thrown() const { return thrown_; }
    const std::shared_ptr<Layer>& binBack() const { return binBack_; }
    const std::shared_ptr<Layer>& binFront() const { return binFront_; }
    HandPanel* hand() const { return hand_.get(); }
    std::optional<double> inSince() const { return inSince_; }

private:
    TossedBall(LayerView* canvas, std::shared_ptr<const RgbaPicture> picture, CanvasRect frame, double floor,
               double scale, bool stub, std::function<void()> done, RandomSource& random, PaperBall ball);

    void lettingGo(double now, double elapsed) override;
    void showOwnLayers() override;
    void frame(double now, double elapsed) override;
    // Shows the crumpling ball at progress q: only the part its outline can reach.
    void crumple(double q);
    void release() override;
    // Puts the bin `drop` points below its place on the floor.
    void placeBin(double drop);
    // Shows the ball on the hand where the canvas shows it, while the hand's window shows only what is opaque.
    void showBallOnHand();

    PaperBall ball_;
    PaperToss toss_;
    std::shared_ptr<Layer> crumpling_;
    std::shared_ptr<Layer> thrown_;
    std::shared_ptr<Layer> binBack_;
    std::shared_ptr<Layer> binFront_;
    double perPoint_ = 1;
    RandomSource& random_;
    struct HandClosing {
        void operator()(HandPanel* panel) const;
    };
    std::unique_ptr<HandPanel, HandClosing> hand_;
    // The ball as the hand shows it.
    std::shared_ptr<Layer> handBall_;
    // The crumpling frames: drawn into pictures made ready during the let-go, their rows shared with threads
    // kept for the animation.
    FramePictures pictures_;
    RowWorkers workers_;
    Stage stage_ = LettingGo{};
    std::optional<double> inSince_;
    // Held by the hand's callbacks, so that they do nothing once the driver is gone.
    std::shared_ptr<TossedBall*> self_;
};

} // namespace quillop
