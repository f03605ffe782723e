#pragma once

#include "PrintRendering/PaperModels/CanvasRect.h"

#include <QImage>

#include <memory>

namespace quillop {

class Layer;

// The released sheet of a thrown print for its first 0.46 s: shown on the canvas exactly where it hung on the
// strip, it drops a few points, as paper does when the strip lets go of it, while the stub of strip paper above
// it (shown when the print was the only one on its strip) slides up out of sight into the slot. Then `finish`
// parks the sheet, blanks it and fades its shadow, and the animation proper shows the paper in layers of its
// own. Exactly one driver owns each; main thread only.
//
// Geometry is in points of the canvas layer, y upward from its bottom-left corner.
class LetGo {
public:
    // How long the sheet is let go before the animation proper takes over.
    static constexpr double duration = 0.46;

    // The sheet (and the stub) showing `picture` (the torn picture of one print) where it `hung`, added to
    // `canvas` before this returns; the stub when `stub` is set. `scale` is the screen's pixels per point.
    LetGo(const QImage& picture, std::shared_ptr<Layer> canvas, bool stub, CanvasRect hung, double scale);
    LetGo(LetGo&&) = default;
    LetGo& operator=(LetGo&&) = default;

    // Places the sheet and the stub `elapsed` seconds after the release (while below `duration`): the sheet
    // eases out into its resting frame between 0.06 and 0.36 s, the stub speeds up out of the canvas's top.
    void step(double elapsed);
    // Parks the sheet at rest without its picture, fades its shadow out over 0.25 s and hides the stub.
    void finish();

    const std::shared_ptr<Layer>& sheet() const { return sheet_; }
    // Where the sheet comes to rest: `hung` 6 points lower with a stub, 3 without.
    const CanvasRect& frame() const { return frame_; }
    const CanvasRect& hung() const { return hung_; }
    // The stub; none when not shown.
    const std::shared_ptr<Layer>& after() const { return after_; }
    // The stub's first bottom edge and how far it travels up.
    double afterFrom() const { return afterFrom_; }
    double afterIn() const { return afterIn_; }
    // The depth in points of the torn top and bottom edges: six rows of the picture.
    double edge() const { return edge_; }

private:
    std::shared_ptr<Layer> sheet_;
    CanvasRect frame_;
    std::shared_ptr<Layer> after_;
    double afterFrom_ = 0;
    double afterIn_ = 0;
    CanvasRect hung_;
    // From `hung` to `frame`.
    double drop_ = 0;
    double edge_ = 0;
};

} // namespace quillop
