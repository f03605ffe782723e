#pragma once

#include <QObject>

namespace quillop {

// Whether a compositing manager runs on the application's X display: while one runs, a translucent window shows
// blended with what lies below it; without one, the display shows each of its pixels' colours as they are, so that a
// transparent pixel shows black. A compositing manager owns the selection `_NET_WM_CM_S<screen>` while it runs; the
// X server tells of each change of its owner as it happens (XFixes), so the application follows a compositor that
// starts or stops at once, with nothing to look at meanwhile. Off X11 (offscreen, Wayland) it always runs: the
// platform blends translucent windows itself, or shows none. Main thread only.
class Compositor final : public QObject {
    Q_OBJECT
public:
    // The application's display's; made at its first use.
    static Compositor& shared();

    bool isRunning() const { return running_; }

signals:
    // It started (true) or stopped (false).
    void changed(bool running);

private:
    Compositor();
    ~Compositor() override;
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    void setRunning(bool running);

    class Watch;
    Watch* watch_ = nullptr;
    bool running_ = true;
};

} // namespace quillop
