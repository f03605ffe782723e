#pragma once

#include "PrintHistory/ScreenGeometry.h"

#include <QWidget>

namespace quillop {

class LayerView;

// The borderless window that shows the paper, every canvas of a throw-away animation, and the desktop pins:
// transparent where nothing is drawn, never taking the keyboard focus nor activating the application. Its
// frame is kept in the global screen space and given to the window as the whole pixels around it; the content
// view's layers stay where the frame says. While no compositor runs, which would blend the window with what lies
// below it, its content view draws only what is opaque and the window takes the shape of that; it follows a
// compositor that starts or stops.
class PaperPanel : public QWidget {
    Q_OBJECT
public:
    enum class Level {
        // Above other windows on every workspace (under X11 the window manager leaves it alone:
        // override-redirect).
        overWindows,
        // On the desktop: below every normal window, on every workspace, in no task bar or pager.
        desktop,
    };

    // A panel that lets pointer events through to what lies below it when `ignoresMouse`.
    explicit PaperPanel(bool ignoresMouse = false, Level level = Level::overWindows);

    Level level() const { return level_; }

    // The view that fills the panel; the panel owns it.
    void setContentView(LayerView* view);
    LayerView* contentView() const { return content_; }

    ScreenRect frame() const { return frame_; }
    // Moves and sizes the panel without waiting for it to be drawn.
    void setFrame(const ScreenRect& frame);
    // The panel's size in the display's pixels once its frame is `frame`.
    QSize pixelSize(const ScreenRect& frame) const;
    // Where the panel is in the display's pixels once its frame is `frame`.
    QRect pixelRect(const ScreenRect& frame) const;

    // Shows the panel above other windows without activating the application.
    void orderFrontRegardless();
    // Takes it off the screen.
    void orderOut();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void placeContent();
    // The content view draws translucent while a compositor runs, only what is opaque otherwise.
    void followCompositor();

    Level level_;
    LayerView* content_ = nullptr;
    ScreenRect frame_;
};

} // namespace quillop
