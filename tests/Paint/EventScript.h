#pragma once

// A small script of editing events replayed through the paint engine's pointer and key entry points, with
// the undo state checked after every event and pictures of the flattened document (the document with the
// selection, stickers and text boxes over it) checked where asked.
//
// One command a line; "#" at the start of a line or after a space starts a comment. Settings: "tool NAME [clicks]",
// "line SIZE [noborder]", "mirrors [h] [v] [hv] [vh]", "grid", "turn N", "brush N", "pattern N", "fat X Y", "ink LEFT
// TOP RIGHT BOTTOM" and "paper …" (put dots straight into the document, as a loaded picture would have them), "mark"
// (remembers the recorded steps for a later "cancel"). Events: "down X Y [shift] [option] [command] [clicks=N]", "drag
// X Y [mods]", "up X Y [mods]", "key NAME [shift] [-> true|false]", "cancel", "undo", "redo"; an event may end in "=>
// PAST/FUTURE", the expected sizes of the undo and redo stacks after it. "picture LEFT TOP RIGHT BOTTOM" is followed by
// one line a row ('#' ink, '.' paper) and "end": that part of the flattened document. "selection LEFT TOP RIGHT BOTTOM"
// or "selection none" checks the selection's rectangle.

#include "Paint/BitmapPicture.h"
#include "Paint/EngineProbe.h"
#include "Paint/PaintEngine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace quillop::test {

class EventScript {
public:
    explicit EventScript(PaintEngine& engine) : engine_(engine), probe_{engine} {}

    // Runs every line; failures are reported through GoogleTest with the line number.
    void run(const std::string& script);

private:
    void runLine(const std::vector<std::string>& words, std::istringstream& rest);

    PaintEngine& engine_;
    PaintEngineProbe probe_;
    std::int64_t marked_ = 0;
    Bitmap remembered_;
    int lineNumber_ = 0;
};

} // namespace quillop::test
