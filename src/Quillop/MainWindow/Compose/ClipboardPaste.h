#pragma once

namespace quillop {

class AppModel;

// What the Image page's "Paste" buttons do: the clipboard's file, picture or text, whatever it is; nothing when
// it holds none of them. Another program's clipboard on X11 is read on a thread of its own (ClipboardOffer) and
// reaches the model a moment later: an owner that answers slowly or never must not hold up the window, and a
// large picture comes in many pieces. An owner that does not answer within ClipboardOffer::answerLimit of the
// paste leaves it at the status line's word that it didn't answer. A newer paste replaces one still being read.
// The application's own clipboard, and any clipboard off X11, is Qt's to read.
void pasteClipboard(AppModel& model);

} // namespace quillop
