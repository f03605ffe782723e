#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>

namespace quillop::X11Selection {

// How long the clipboard's owner may go without answering or sending the next piece before the read gives up.
inline constexpr std::chrono::milliseconds stallLimit{5000};

// The window that holds the clipboard on the connection's display; XCB_WINDOW_NONE when none does.
xcb_window_t clipboardOwner(xcb_connection_t* connection);

// What another program's clipboard holds as `target` (a type such as "image/png"), read over a connection of its
// own to `display` (the DISPLAY variable's form; empty for the DISPLAY variable itself), blocking, in as many
// pieces as the owner sends: a large one comes incrementally and may take long on a busy machine, so the read
// gives up only when the owner falls silent for the stall limit, not after a time for the whole. Bytes past
// `keepAtMost` are read and dropped, so the owner can finish. Read only when `owner` holds the clipboard there:
// the application's own connection may lead to another display than the DISPLAY variable. None when there is no
// display, another window holds it, the owner refuses the type or falls silent, or `cancelled` is set.
std::optional<QByteArray> readClipboard(const QByteArray& display, xcb_window_t owner, const QByteArray& target,
                                        std::size_t keepAtMost, const std::atomic<bool>& cancelled);

} // namespace quillop::X11Selection
