/*
 * Registers the nested D-Bus map types with QtDBus and sorts D-Bus error names into refusals and
 * absent services by exact comparison.
 */
#include "PrinterBluetooth/BlueZTypes.h"

#include <QDBusMetaType>

#include <mutex>

namespace quillop::BlueZ {

void registerTypes() {
    static std::once_flag once;
    // Concurrent callers block here until the first has finished both registrations; later calls
    // pass straight through.
    std::call_once(once, [] {
        qDBusRegisterMetaType<InterfaceMap>();
        qDBusRegisterMetaType<ManagedObjects>();
    });
}

bool isRefusal(const QString& errorName) {
    return errorName == QLatin1String("org.freedesktop.DBus.Error.AccessDenied") ||
           errorName == QLatin1String("org.bluez.Error.NotAuthorized");
}

bool isNoService(const QString& errorName) {
    return errorName == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
           errorName == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
}

} // namespace quillop::BlueZ
