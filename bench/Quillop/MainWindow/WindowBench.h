#pragma once

// What the main window's benchmarks share: the program's one application object, a watch on a widget's paints,
// and the model of a fresh installation.
#include "Quillop/Model/AppModel.h"
#include "Quillop/Model/ManagedPrinters.h"
#include "Runtime/RealClock.h"
#include "Runtime/VirtualClock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace quillop::bench {

// The application object of the program, made once: offscreen unless another platform is asked for, with
// settings and data in a folder of the benchmarks' own.
inline QApplication& application() {
    static QTemporaryDir home;
    static int argc = 1;
    static char name[] = "QuillopBench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        const QByteArray root = home.path().toUtf8();
        qputenv("HOME", root);
        qputenv("XDG_CONFIG_HOME", root + "/config");
        qputenv("XDG_DATA_HOME", root + "/data");
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* made = new QApplication(argc, argv);
        made->setOrganizationName("Quillop");
        made->setApplicationName("Quillop");
        return made;
    }();
    return *app;
}

// Counts the paints of a widget, found when it paints (it may not exist yet when the watch starts), and how
// many of its rows they covered.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(std::function<QWidget*()> widget) : widget_(std::move(widget)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == widget_()) {
            ++paints;
            paintedRows += static_cast<QPaintEvent*>(event)->rect().height();
        }
        return false;
    }
    // Runs the event loop until the widget has painted once more.
    void waitForPaint() {
        QElapsedTimer waited;
        waited.start();
        while (paints == seen) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (waited.elapsed() > 10000) {
                std::fprintf(stderr, "no paint within 10 s\n");
                std::abort();
            }
        }
        seen = paints;
    }
    int paints = 0;
    int seen = 0;
    long long paintedRows = 0;

private:
    std::function<QWidget*()> widget_;
};

// The model of a fresh installation, with no printers, on the clock it is given.
struct Installation {
    explicit Installation(Clock& clock) : clock(clock) {}
    Clock& clock;
    AppModel model{clock, [this](AppSettings& settings, bool lighter, int intensity) {
                       return std::make_unique<ManagedPrinters>(settings, lighter, intensity, clock,
                                                                [] { return std::unique_ptr<Central>(); });
                   }};
};

// On a virtual clock, which moves only when the benchmark moves it.
struct VirtualTime {
    VirtualClock clock;
};
struct FreshInstallation : VirtualTime, Installation {
    FreshInstallation() : Installation(VirtualTime::clock) {}
};

// On the process's real clock: the model's timers run as in the application.
struct LiveInstallation : Installation {
    LiveInstallation() : Installation(RealClock::shared()) {}
};

} // namespace quillop::bench
