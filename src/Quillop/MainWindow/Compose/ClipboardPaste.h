#pragma once

namespace quillop {

class AppModel;

// What the Image page's "Paste" buttons do: the clipboard's file, picture or text, whatever it is; nothing when
// it holds none of them. A picture that another program holds on X11 is read on a thread of its own and reaches
// the model a moment later: it can be large and come in many pieces, and neither does Qt's five seconds for the
// whole transfer cut it off, nor does the window wait for it. A newer paste replaces one still being read.
void pasteClipboard(AppModel& model);

} // namespace quillop
