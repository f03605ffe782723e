#pragma once

#include "PrinterBluetooth/BlueZTypes.h"

#include <QStringList>

#include <map>
#include <vector>

namespace quillop {

// BlueZ's objects as the object manager reported them, kept up to date from its signals: each object's
// interfaces with their properties. A plain value: the central feeds it and reads it.
class BlueZObjectTree {
public:
    void reset(const BlueZ::ManagedObjects& objects);
    void clear() { objects_.clear(); }
    void addInterfaces(const QString& path, const BlueZ::InterfaceMap& interfaces);
    void removeInterfaces(const QString& path, const QStringList& interfaces);
    void changeProperties(const QString& path, const QString& interface, const QVariantMap& changed,
                          const QStringList& invalidated);

    // The properties of one interface of one object, or none when the object lacks it.
    const QVariantMap* properties(const QString& path, const QString& interface) const;
    // One property, or an invalid variant.
    QVariant property(const QString& path, const QString& interface, const QString& name) const;
    // The paths of the objects with `interface`, in path order, and of those among them whose property `key`
    // holds the object path `owner`.
    std::vector<QString> pathsWith(const QString& interface) const;
    std::vector<QString> pathsWith(const QString& interface, const QString& key, const QString& owner) const;

private:
    std::map<QString, BlueZ::InterfaceMap> objects_;
};

} // namespace quillop
