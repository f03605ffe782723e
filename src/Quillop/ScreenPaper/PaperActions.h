#pragma once

#include "PrintRendering/PrintJob.h"
#include "Runtime/Time.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QMenu;

namespace quillop {

// What the paper's and the pins' buttons and menus call back into the application for, and the actions on a
// picture of a print that both offer: save it in Documents › Quillop, copy it, print it again. Main thread
// only.
struct PaperActions {
    // The kept Bluetooth printers: identifier text and name.
    std::function<std::vector<std::pair<std::string, std::string>>()> printers = [] {
        return std::vector<std::pair<std::string, std::string>>{};
    };
    // Prints the job again on the printer with that identifier text.
    std::function<void(PrintJob, std::string)> print = [](PrintJob, std::string) {};
    std::function<void()> showHistory = [] {};

    // Adds the Save, Copy and Print on items of a print to `menu`, which owns them; answers them in order.
    static std::vector<QAction*> menuItems(const PrintJob& job, Date cameOut, const PaperActions& actions, QMenu& menu);
    // The Save item's title: the print's title in curly quotes, cut to 39 characters and "…" past 40.
    static std::string saveTitle(const std::string& title);

    // Saves the print's picture as a new file in Documents › Quillop and shows it in the file manager; a
    // failure is told to the user. The picture is made off the main thread. Answers the file, or none.
    static QCoro::Task<std::optional<QString>> save(PrintJob job, Date cameOut);
    // Puts the print's picture on the clipboard, as a PNG and as an image; false (and nothing said) when it
    // cannot be made. The picture is made off the main thread.
    static QCoro::Task<bool> copy(PrintJob job);
    // Writes the print's picture into a new folder of its own for a drag; none when it cannot.
    static std::optional<QString> dragFile(const PrintJob& job, Date cameOut);
    // The same file, named and its folder made at once, and written on a thread of its own, so that a long print
    // holds nothing up: whatever reads the file, or removes its folder, waits for `written` first (false when
    // it could not be written, and then no file is left). None when the folder cannot be made.
    struct PendingFile {
        QString path;
        std::shared_future<bool> written;
    };
    static std::optional<PendingFile> startDragFile(const PrintJob& job, Date cameOut);

    // The folder that saved pictures go to: "Quillop" in the user's Documents.
    static QString savedFolder();
    // The steps of a save after the picture is made, on the calling thread: the folder made, the file named
    // after `fileName` with " 2", " 3"... before its extension when that name is taken, and the PNG written
    // without overwriting anything. The file, or why it could not be saved.
    struct Saved {
        std::optional<QString> file;
        std::string failure;
    };
    static Saved saveFile(const QString& folder, const std::string& fileName, const std::vector<std::uint8_t>& png);
    // The folder that drag files are made in: "Quillop" in the user's runtime folder, else a folder of this
    // user's own, private to it, in the temporary folder. None when neither can be had.
    static std::optional<QString> dragFolder();
};

} // namespace quillop
