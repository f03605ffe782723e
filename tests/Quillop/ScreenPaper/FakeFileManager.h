#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

namespace quillop::test {

// A file manager on a bus of the test's own: it only notes the items it was asked to show.
class FakeFileManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;

public slots:
    void ShowItems(const QStringList& uris, const QString&) { shown << uris; }
};

} // namespace quillop::test
