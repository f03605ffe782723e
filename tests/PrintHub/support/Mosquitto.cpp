/*
 * Runs a real mosquitto broker as a child process. The constructor only writes files into a
 * temporary folder: the store of users and roles, and a configuration that points to the
 * certificates of TestCA::shared(). start() launches the broker and waits for its port, and the
 * other controls signal it by process id. pid_ ties them together: above zero it names a child not
 * yet reaped, otherwise the signalling methods do nothing.
 */
#include "PrintHub/support/Mosquitto.h"

#include "PrintHub/support/TestCA.h"
#include "support/FreePort.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPasswordDigestor>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace quillop::test {

namespace {
// The file is flushed and closed when it goes out of scope, so the broker later reads the full
// text.
void write(const QString& path, const QByteArray& text) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
}

// A client of mosquitto's dynamic-security store: the password as PBKDF2-SHA512 with a random salt.
QJsonObject client(const QByteArray& name, const QByteArray& password, const char* role) {
    const QByteArray salt = QUuid::createUuid().toRfc4122().left(12);
    // The broker repeats this derivation from the stored salt and count, so 101 must equal the
    // "iterations" entry below. The 64 bytes are the full length of a SHA-512 result.
    const QByteArray hash = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha512, password, salt, 101, 64);
    return QJsonObject{{"username", QString(name)},
                       {"password", QString(hash.toBase64())},
                       {"salt", QString(salt.toBase64())},
                       {"iterations", 101},
                       {"roles", QJsonArray{QJsonObject{{"rolename", role}}}}};
}

// Entries only grant; what no entry matches falls to defaultACLAccess in the store.
QJsonObject acl(const char* type, const char* topic) {
    return QJsonObject{{"acltype", type}, {"topic", topic}, {"allow", true}};
}

QString dynamicSecurityPlugin() {
    for (const QString& dir : QDir("/usr/lib").entryList({"*-linux-gnu*"}, QDir::Dirs))
        if (QFile::exists("/usr/lib/" + dir + "/mosquitto_dynamic_security.so"))
            return "/usr/lib/" + dir + "/mosquitto_dynamic_security.so";
    // Returned without a check, so if the plugin is not there either, the broker fails to start
    // and start() reports it.
    return "/usr/lib/mosquitto_dynamic_security.so";
}

} // namespace

Mosquitto::Mosquitto() {
    const TestCA& ca = TestCA::shared();
    const QString d = dir_.path();
    // Chosen once, so a broker started again after kill() comes back under the same url().
    port_ = freePort();
    // Users, passwords and the ACL in mosquitto's dynamic-security store, which (unlike its ACL file)
    // refuses a subscription that the ACL denies.
    QJsonObject store{
        {"clients", QJsonArray{client(user, password, "listener"), client("publisher", "publisher-pw", "publisher")}},
        {"roles",
         QJsonArray{
             QJsonObject{{"rolename", "listener"},
                         {"acls", QJsonArray{acl("subscribePattern", topic), acl("publishClientReceive", topic)}}},
             QJsonObject{{"rolename", "publisher"}, {"acls", QJsonArray{acl("publishClientSend", "quillop/#")}}}}},
        {"defaultACLAccess", QJsonObject{{"publishClientSend", false},
                                         {"publishClientReceive", false},
                                         {"subscribe", false},
                                         {"unsubscribe", true}}}};
    write(d + "/dynsec.json", QJsonDocument(store).toJson());
    QByteArray config = "listener " + QByteArray::number(port_) + " 127.0.0.1\ncafile " + ca.caFile().toUtf8() +
                        "\ncertfile " + ca.certFile().toUtf8() + "\nkeyfile " + ca.keyFile().toUtf8() +
                        "\ntls_version tlsv1.2\nallow_anonymous false\nplugin " + dynamicSecurityPlugin().toUtf8() +
                        "\nplugin_opt_config_file " + d.toUtf8() + "/dynsec.json\npersistence false\nlog_dest file " +
                        d.toUtf8() + "/mosquitto.log\nlog_type all\n";
    // As root, mosquitto would otherwise drop to a user that cannot read the test's files.
    if (geteuid() == 0) config += "user root\n";
    write(d + "/mosquitto.conf", config);
}

Mosquitto::~Mosquitto() {
    kill();
}

bool Mosquitto::start() {
    // Built before the fork: in a child of a process with several threads, allocating memory
    // before exec could deadlock.
    const QByteArray conf = (dir_.path() + "/mosquitto.conf").toUtf8();
    pid_ = fork();
    if (pid_ == 0) {
        execlp("mosquitto", "mosquitto", "-c", conf.constData(), static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit skips the exit handlers and buffered output that the
        // child inherited from the test.
        _exit(127);
    }
    // Up when its port takes connections.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Refused connections return at once, so 100 tries with 50 ms pauses take about 5 s; if
        // each try also uses its 100 ms, about 15 s.
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port_);
        if (probe.waitForConnected(100)) return true;
        QThread::msleep(50);
    }
    ADD_FAILURE() << "mosquitto did not start: " << log().toStdString();
    return false;
}

void Mosquitto::kill() {
    // The guard matters: signalling process 0 would hit the test's own process group, and -1 every
    // process it may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGCONT);
    ::kill(pid_, SIGKILL);
    // Waiting reaps the child and ensures that its port is closed on return. Clearing pid_ then
    // keeps a second kill() from signalling a reused id.
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
}

void Mosquitto::freeze() {
    // The kernel still completes new TCP connections for a stopped process, up to its backlog, so
    // a client may connect and then hear nothing.
    if (pid_ > 0) ::kill(pid_, SIGSTOP);
}

void Mosquitto::thaw() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
}

QString Mosquitto::url() const {
    return QString("mqtts://localhost:%1").arg(port_);
}

bool Mosquitto::publish(const QString& topic, const QString& message) const {
    QProcess pub;
    pub.start("mosquitto_pub", {"-h", "localhost", "-p", QString::number(port_), "--cafile", TestCA::shared().caFile(),
                                "-u", "publisher", "-P", "publisher-pw", "-t", topic, "-m", message, "-q", "1"});
    // At QoS 1 mosquitto_pub waits for the broker's acknowledgement, so true says nothing about
    // delivery to a subscriber. This blocks the calling thread for up to 10 s, as it does with a
    // frozen broker.
    return pub.waitForFinished(10000) && pub.exitCode() == 0;
}

QString Mosquitto::log() const {
    QFile file(dir_.path() + "/mosquitto.log");
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

} // namespace quillop::test
