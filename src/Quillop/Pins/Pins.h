#pragma once

#include "PrintHistory/PinBoard.h"
#include "PrintHistory/ScreenGeometry.h"
#include "PrintRendering/PrintJob.h"
#include "Quillop/ScreenPaper/PaperActions.h"
#include "Quillop/ScreenPaper/Screens.h"
#include "Runtime/Time.h"

#include <QMenu>
#include <QObject>
#include <QString>
#include <QUuid>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quillop {

class FrameClock;
class PinPanel;

// The prints pinned to the desktop: one panel for each pin of the pin board. It pins new prints (at the next
// place of a cascade from the top right corner of the screen, or where they were dropped), reopens the stored
// pins at start, keeps every pin inside a screen when the user drags it or the screens change, turns pins by
// quarter turns, offers each pin's menu and takes pins away. With no screen at all, pins are stored and wait
// for one. One object for the life of the application; main thread only.
class Pins final : public QObject {
    Q_OBJECT
public:
    // Paper width and margins, in dots, of a pin's picture.
    static constexpr int paperWidth = 444;

    // The pins stored in `folder`, on the application's screens and pointer. `frames` outlives them.
    Pins(QString folder, FrameClock& frames, QObject* parent = nullptr);
    // The same on screens and a pointer of the caller's.
    Pins(QString folder, FrameClock& frames, std::unique_ptr<Screens> screens, std::unique_ptr<Pointer> pointer,
         QObject* parent = nullptr);
    ~Pins() override;

    // What a pin's menu does with its print; set by the application before `restore`.
    PaperActions actions;

    // Stores a print as a pin and shows it, fading in: where `anchor` says (kept on its screen), else at the
    // next default place on `screen`, else on the main screen. False when the pin could not be stored.
    bool pin(PrintJob job, Date date, std::optional<ScreenPoint> anchor, std::optional<Screen> screen);
    // Opens every stored pin on its screen, at once.
    void restore();

    // The screen a point belongs to: the one that holds it, else the nearest; the main one when nothing else
    // answers; none without screens.
    static std::optional<Screen> screen(const Screens& screens, ScreenPoint point);

    // Keeps a pin's panel within the visible part of `screen`, at its size at rest, and stores its anchor.
    void place(const QUuid& id, PinPanel& panel, const Screen& screen);
    // The menu of a pin: the print's actions, the turns and Unpin.
    std::unique_ptr<QMenu> menu(const QUuid& id, const PrintJob& job, Date date);
    // Turns a pin by quarter turns, clockwise for positive ones.
    void turn(const QUuid& id, const PrintJob& job, int quarterTurns);
    // Removes the pin from the board at once; its panel fades out.
    void unpin(const QUuid& id);
    void screensDidChange();

    PinBoard& board() const { return *board_; }
    // The open panels by pin; a pin that is stored but could not be shown has none.
    const std::map<QUuid, std::unique_ptr<PinPanel>>& panels() const { return panels_; }
    PinPanel* panel(const QUuid& id) const;
    // Panels that are fading out after an unpin.
    int fading() const { return int(fading_.size()); }
    // Pins placed at a default place since start.
    int landed() const { return landed_; }
    // Pins that wait for a screen to show on.
    int waiting() const { return int(waiting_.size()); }

    // A pin's size at rest for `rows` rows and its turns, in points.
    static ScreenSize restingSize(std::int64_t rows, std::int64_t turns);
    // How many of a print's rows its pin shows, turned so, on a screen whose visible part is `visible`: all of
    // them when the sheet fits it at rest, else the first ones, as many as fill it. A longer sheet is shown
    // shortened, so that a pin never takes more than the screen.
    static std::int64_t shownRows(std::int64_t rows, std::int64_t turns, const ScreenRect& visible);

private:
    // A stored pin that had no screen to show on; `fresh` when it still needs its default place.
    struct Waiting {
        QUuid id;
        bool fresh = false;
    };
    std::optional<Screen> mainScreen() const;
    std::optional<Screen> screenAt(ScreenPoint point) const { return screen(*screens_, point); }
    // Opens the panel of a stored pin; false when its picture could not be made.
    bool open(const Pin& pin, const PrintJob& job, const Screen& screen, bool fadeIn);
    // The size at rest of a pin of `rows` rows, turned so, on `screen`: that of its shown rows.
    static ScreenSize restingSizeOn(std::int64_t rows, std::int64_t turns, const Screen& screen);
    // The stored pin with that identifier, or none.
    const Pin* stored(const QUuid& id) const;
    // Shows the pins that waited for a screen, now that there is one.
    void showWaiting();
    // Has the window that swings pins made ready, while no animation runs, for the largest swing of that pin;
    // `whenReady` as `Swing::prepare` says.
    void readySwing(const PinPanel& panel, std::function<void()> whenReady = {});

    FrameClock& frames_;
    std::unique_ptr<Screens> screens_;
    std::shared_ptr<Pointer> pointer_;
    std::unique_ptr<PinBoard> board_;
    std::map<QUuid, std::unique_ptr<PinPanel>> panels_;
    std::map<QUuid, std::unique_ptr<PinPanel>> fading_;
    int landed_ = 0;
    std::vector<Waiting> waiting_;
};

} // namespace quillop
