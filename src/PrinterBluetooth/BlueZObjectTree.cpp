/*
 * Holds a map from object path to interfaces to properties, which answers lookups without asking
 * BlueZ again. A reset loads the full picture, and the add, remove and change methods then apply
 * updates to it in the order they arrive. The lookups build on one another: a single property is
 * read through the interface's property map, and the path searches walk the whole map.
 */
#include "PrinterBluetooth/BlueZObjectTree.h"

#include <QDBusObjectPath>

namespace quillop {

void BlueZObjectTree::reset(const BlueZ::ManagedObjects& objects) {
    objects_.clear();
    for (auto it = objects.begin(); it != objects.end(); ++it) objects_[it.key().path()] = it.value();
}

// An interface that is already present gets its whole property map replaced, not merged; the
// object's other interfaces stay.
void BlueZObjectTree::addInterfaces(const QString& path, const BlueZ::InterfaceMap& interfaces) {
    BlueZ::InterfaceMap& object = objects_[path];
    for (auto it = interfaces.begin(); it != interfaces.end(); ++it) object[it.key()] = it.value();
}

void BlueZObjectTree::removeInterfaces(const QString& path, const QStringList& interfaces) {
    auto object = objects_.find(path);
    if (object == objects_.end()) return;
    for (const QString& interface : interfaces) object->second.remove(interface);
    // An object without interfaces is dropped, so that later property changes for it are ignored.
    if (object->second.isEmpty()) objects_.erase(object);
}

void BlueZObjectTree::changeProperties(const QString& path, const QString& interface, const QVariantMap& changed,
                                       const QStringList& invalidated) {
    auto object = objects_.find(path);
    // Properties of an object that was never announced are not tracked: its interfaces will come with it.
    if (object == objects_.end() || !object->second.contains(interface)) return;
    QVariantMap& properties = object->second[interface];
    for (auto it = changed.begin(); it != changed.end(); ++it) properties[it.key()] = it.value();
    // Runs after the new values are stored, so a name in both lists ends up absent.
    for (const QString& name : invalidated) properties.remove(name);
}

// The pointer leads into the tree and must not be kept across a change to it. Null means the
// object or interface is missing, while an interface without properties gives an empty map.
const QVariantMap* BlueZObjectTree::properties(const QString& path, const QString& interface) const {
    auto object = objects_.find(path);
    if (object == objects_.end()) return nullptr;
    auto found = object->second.constFind(interface);
    if (found == object->second.cend()) return nullptr;
    return &found.value();
}

// A missing object, interface or property all look the same to the caller: converting the result
// gives false or an empty string.
QVariant BlueZObjectTree::property(const QString& path, const QString& interface, const QString& name) const {
    const QVariantMap* values = properties(path, interface);
    return values ? values->value(name) : QVariant();
}

std::vector<QString> BlueZObjectTree::pathsWith(const QString& interface) const {
    std::vector<QString> paths;
    for (const auto& [path, interfaces] : objects_)
        if (interfaces.contains(interface)) paths.push_back(path);
    return paths;
}

std::vector<QString> BlueZObjectTree::pathsWith(const QString& interface, const QString& key,
                                                const QString& owner) const {
    std::vector<QString> paths;
    for (const auto& [path, interfaces] : objects_) {
        auto found = interfaces.constFind(interface);
        if (found == interfaces.cend()) continue;
        // A missing key, or one that holds no object path, converts to an empty path and so does
        // not match a real owner.
        if (found.value().value(key).value<QDBusObjectPath>().path() == owner) paths.push_back(path);
    }
    return paths;
}

} // namespace quillop
