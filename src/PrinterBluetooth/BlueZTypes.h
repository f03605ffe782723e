#pragma once

#include <QDBusObjectPath>
#include <QMap>
#include <QString>
#include <QVariantMap>

// The names and argument types of BlueZ's D-Bus API that the Bluetooth backend speaks.
namespace quillop::BlueZ {

inline const QString service = QStringLiteral("org.bluez");
inline const QString adapterInterface = QStringLiteral("org.bluez.Adapter1");
inline const QString deviceInterface = QStringLiteral("org.bluez.Device1");
inline const QString gattServiceInterface = QStringLiteral("org.bluez.GattService1");
inline const QString gattCharacteristicInterface = QStringLiteral("org.bluez.GattCharacteristic1");
inline const QString objectManagerInterface = QStringLiteral("org.freedesktop.DBus.ObjectManager");
inline const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// a{sa{sv}}: the interfaces of one object with their properties.
using InterfaceMap = QMap<QString, QVariantMap>;
// a{oa{sa{sv}}}: the answer of GetManagedObjects.
using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;

// Makes the two map types known to QtDBus; safe to call more than once.
void registerTypes();

// Errors by which the bus or BlueZ refuses a caller.
bool isRefusal(const QString& errorName);
// Errors that say nobody serves the name.
bool isNoService(const QString& errorName);

} // namespace quillop::BlueZ

Q_DECLARE_METATYPE(quillop::BlueZ::InterfaceMap)
Q_DECLARE_METATYPE(quillop::BlueZ::ManagedObjects)
