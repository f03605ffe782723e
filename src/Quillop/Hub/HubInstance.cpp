/*
 * Keeps one instance a session by means of a name on the session bus. A launch calls claim first;
 * if the answer is `another`, forward passes its links to the holder of the name, whose Open or
 * Activate slot runs the matching callback. The service name comes from the application identifier
 * and the object path from that name, so both sides agree on where to call.
 */
#include "Quillop/Hub/HubInstance.h"

#include "Quillop/Hub/HubAppIdentity.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>

namespace quillop {

QString hubInstanceServiceName() {
    return QString::fromLatin1(appIdentifier.data(), qsizetype(appIdentifier.size()));
}

QString hubInstanceObjectPath() {
    // The standard path of a bus name: "/" and its dots turned into slashes.
    return "/" + hubInstanceServiceName().replace('.', '/');
}

HubInstance::HubInstance(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {}

HubInstance::~HubInstance() {
    // Set only by a claim that got the name, so an instance that merely forwarded links has
    // nothing to give back.
    if (registered_) {
        bus_.unregisterObject(hubInstanceObjectPath());
        bus_.unregisterService(hubInstanceServiceName());
    }
}

HubInstance::Claim HubInstance::claim() {
    if (!bus_.isConnected() || !bus_.interface()) return Claim::noBus;
    // The object goes up before the name is taken: once others can see the name, a call to it
    // finds the slots in place. Each failure below takes the object down again.
    if (!bus_.registerObject(hubInstanceObjectPath(), this, QDBusConnection::ExportScriptableSlots))
        return Claim::noBus;
    // Without queueing, a later launch learns at once that the name is held instead of waiting to
    // inherit it.
    const auto reply =
        bus_.interface()->registerService(hubInstanceServiceName(), QDBusConnectionInterface::DontQueueService,
                                          QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        bus_.unregisterObject(hubInstanceObjectPath());
        return Claim::noBus;
    }
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        bus_.unregisterObject(hubInstanceObjectPath());
        return Claim::another;
    }
    registered_ = true;
    return Claim::first;
}

bool HubInstance::forward(const QStringList& urls, int timeoutMs) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(hubInstanceServiceName(), hubInstanceObjectPath(), "org.freedesktop.Application",
                                       urls.isEmpty() ? "Activate" : "Open");
    // The arguments must match the slot's signature: Open takes the links and then the platform
    // data, Activate the platform data alone.
    if (!urls.isEmpty()) message << urls;
    message << QVariantMap();
    // The bus bounds the wait; the loop only runs until the answer or the time-out comes.
    QDBusPendingCallWatcher watcher(bus_.asyncCall(message, timeoutMs));
    QEventLoop loop;
    connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    // Other events of this thread are still handled while the loop waits.
    if (!watcher.isFinished()) loop.exec();
    return !watcher.isError();
}

QStringList HubInstance::linksIn(const QStringList& arguments) {
    QStringList links;
    // Index 0 is the program itself: "quillop -v quillop:x" gives just "quillop:x".
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments[i].startsWith('-')) links << arguments[i];
    return links;
}

void HubInstance::Activate(const QVariantMap&) {
    onActivate();
}

void HubInstance::Open(const QStringList& uris, const QVariantMap&) {
    for (const QString& uri : uris) onOpenURL(uri);
}

void HubInstance::ActivateAction(const QString&, const QVariantList&, const QVariantMap&) {
    // The application offers no actions of its own.
}

} // namespace quillop
