#pragma once

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>

namespace quillop::X11Selection {

// How long the clipboard's owner may go without answering or sending the next piece before the read gives up.
inline constexpr std::chrono::milliseconds stallLimit{5000};

// What another program's clipboard holds as `target` (a type such as "image/png"), read over a connection of its
// own to `display` (the DISPLAY variable's form; empty for the DISPLAY variable itself), blocking, in as many
// pieces as the owner sends: a large one comes incrementally and may take long on a busy machine, so the read
// gives up only when the owner falls silent for the stall limit, not after a time for the whole. Bytes past
// `keepAtMost` are read and dropped, so the owner can finish. None when there is no display, the owner refuses
// the type or falls silent, or `cancelled` is set.
std::optional<QByteArray> readClipboard(const QByteArray& display, const QByteArray& target, std::size_t keepAtMost,
                                        const std::atomic<bool>& cancelled);

} // namespace quillop::X11Selection
