#pragma once

// A print thrown away on a stage of its own: a real canvas window as the screen paper makes one, the print's
// torn picture where it hung from the top of the screen, the screen's scale, the stub flag and a count of the
// `done` calls. The offscreen tests and the X tests use it; it also serves by hand: make one in any program with
// a QApplication and a frame clock, start a driver with its arguments, order the canvas front and run the event
// loop.
#include "PrintRendering/MarkdownLayout.h"
#include "PrintRendering/PaperModels/PaperPicture.h"
#include "PrintRendering/PaperModels/PaperStrip.h"
#include "PrintRendering/PaperModels/RgbaPicture.h"
#include "PrintRendering/PrintJob.h"
#include "Quillop/Layers/LayerView.h"
#include "Quillop/ScreenPaper/PaperPanel.h"
#include "Quillop/ScreenPaper/PaperSlot.h"
#include "Quillop/ScreenPaper/ScreenPaper.h"

#include <functional>
#include <memory>
#include <string>

namespace quillop::test {

// A shopping list of `items` lines as the printer would print it.
inline PrintJob shoppingList(int items) {
    static const char* const names[] = {"Apples", "Pears", "Bread", "Milk", "Coffee beans", "Eggs", "Butter", "Rice"};
    std::string markdown = "# Groceries\n\nFor **Saturday**, from the market:\n\n";
    for (int i = 0; i < items; ++i) markdown += std::string(i % 3 == 0 ? "- [x] " : "- [ ] ") + names[i % 8] + "\n";
    markdown += "\n> Don't forget the bags!\n";
    return PrintJob{"Groceries", MarkdownLayout{}.render(markdown).rows(128), PrintSource::api, std::nullopt,
                    std::nullopt};
}

// The torn picture of a print hanging alone on a strip as the screen paper shows it at rest, half a point a dot
// on a screen of `scale` pixels a point: the strip's picture at a pixel a dot, halved below two pixels a point,
// its torn edges cut out.
inline std::shared_ptr<const RgbaPicture> tornPrint(const PrintJob& job, double scale) {
    PaperStrip strip;
    strip.hang(job, Date{});
    RgbaPicture picture = *strip.render(PaperPicture::width, 0);
    double pixelsPerDot = 1;
    if (scale < 2) {
        picture = *PaperPicture::halve(picture);
        pixelsPerDot = 0.5;
    }
    return std::make_shared<const RgbaPicture>(*PaperStrip::tear(picture, pixelsPerDot));
}

// A print-like picture of `width` × `height` pixels: opaque paper with diagonal bands of ink.
inline std::shared_ptr<const RgbaPicture> bandedPaper(int width, int height) {
    RgbaPicture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture.pixels().data() + picture.offset(x, y);
            const bool ink = (x / 5 + y / 7) % 4 == 0;
            p[0] = ink ? PaperStrip::ink[0] : PaperStrip::paper[0];
            p[1] = ink ? PaperStrip::ink[1] : PaperStrip::paper[1];
            p[2] = ink ? PaperStrip::ink[2] : PaperStrip::paper[2];
            p[3] = 255;
        }
    return std::make_shared<const RgbaPicture>(std::move(picture));
}

// A canvas view of `width` × `height` points in no window (nothing opens over it, no pointer reaches it), its
// layer laid out at once.
inline std::unique_ptr<LayerView> windowlessCanvas(int width, int height) {
    auto view = std::make_unique<LayerView>();
    view->resize(width, height);
    view->setOrigin({0, 0});
    return view;
}

struct ThrowStage {
    // The print hangs from the slot's top, centred on it; the canvas reaches `margin` points beyond it on either
    // side, from the bottom of the screen to the slot's top.
    ThrowStage(const PaperSlot& on, const PrintJob& job, bool withStub, double margin = 40)
        : slot(on), picture(tornPrint(job, on.scale)), scale(on.scale), stub(withStub) {
        const double width = picture->width() / scale;
        const double height = picture->height() / scale;
        hung = ScreenRect{slot.middle - width / 2, slot.top - 3 - height, width, height};
        canvas = ScreenPaper::makeCanvas(slot, hung.minX() - margin, hung.maxX() + margin);
        const ScreenRect window = canvas.panel->frame();
        frame = CanvasRect{hung.x - window.x, hung.y - window.y, hung.width, hung.height};
    }

    std::function<void()> onDone() {
        return [this] { ++done; };
    }
    LayerView* view() const { return canvas.view; }

    PaperSlot slot;
    std::shared_ptr<const RgbaPicture> picture;
    double scale = 1;
    bool stub = false;
    ScreenRect hung;
    ScreenPaper::Canvas canvas;
    // Where the print hung, on the canvas.
    CanvasRect frame;
    int done = 0;
};

} // namespace quillop::test
