#include "Quillop/Hub/SystemWake.h"

namespace quillop {

SystemWake::SystemWake(QDBusConnection bus, QObject* parent) : QObject(parent) {
    if (!bus.isConnected()) return;
    // A match rule only: connecting never waits for logind, and works whether or not it runs.
    watching_ = bus.connect("org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                            "PrepareForSleep", this, SLOT(prepareForSleep(bool)));
}

void SystemWake::prepareForSleep(bool sleeping) {
    if (!sleeping) onWake();
}

} // namespace quillop
