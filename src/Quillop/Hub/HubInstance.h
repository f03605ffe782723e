#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace quillop {

// One running Quillop a session: the first one owns the application's name on the session bus and takes
// the links that later launches were given (a hub link clicked in a browser starts the program again with
// the link). It speaks the desktop's standard application interface (org.freedesktop.Application).
class HubInstance final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit HubInstance(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~HubInstance() override;

    enum class Claim { first, another, noBus };
    // Takes the application's name; `another` when a running instance holds it already.
    Claim claim();

    // Hands `urls` to the running instance (or only brings it forward when there are none); false when it
    // did not answer within `timeoutMs`.
    bool forward(const QStringList& urls, int timeoutMs = 5000);

    // Every link opened later, in the order given.
    std::function<void(const QString& url)> onOpenURL = [](const QString&) {};
    // A launch without links: the user asked for the application again.
    std::function<void()> onActivate = [] {};

    // The links among a launch's arguments: everything after the program that is no option.
    static QStringList linksIn(const QStringList& arguments);

public Q_SLOTS:
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);
    Q_SCRIPTABLE void Open(const QStringList& uris, const QVariantMap& platformData);
    Q_SCRIPTABLE void ActivateAction(const QString& action, const QVariantList& parameter,
                                     const QVariantMap& platformData);

private:
    QDBusConnection bus_;
    bool registered_ = false;
};

QString hubInstanceServiceName();
QString hubInstanceObjectPath();

} // namespace quillop
