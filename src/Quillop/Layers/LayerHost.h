#pragma once

namespace quillop {

class FrameClock;
class Layer;

// What shows a layer tree on screen (a `LayerView`): it hears of every change in its tree, and repaints what
// changed when the frame clock ticks. Registered with the shared frame clock while it lives.
class LayerHost {
public:
    LayerHost();
    virtual ~LayerHost();
    LayerHost(const LayerHost&) = delete;
    LayerHost& operator=(const LayerHost&) = delete;

    // The layer changed, or is about to leave the tree: its part of the screen needs painting.
    virtual void layerChanged(Layer& layer) = 0;
    // Called on each tick: repaint what changed since the last one.
    virtual void flush() = 0;

    // A frame clock still ticks for it: the one that was shared when it was made has not gone.
    bool hasFrameClock() const { return clock_ != nullptr; }

protected:
    // Asks for a tick soon.
    void requestFrame();

private:
    friend class FrameClock;
    FrameClock* clock_;
};

} // namespace quillop
