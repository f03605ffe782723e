#pragma once

#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

namespace quillop::test {

// A mosquitto broker for one test: TLS on 127.0.0.1 with the test CA's certificate, on a free port, with
// two users and an ACL: "nudger" may subscribe to "quillop/mac1" only, "publisher" may write under
// "quillop/".
// Started and stopped by process id.
class Mosquitto {
public:
    static constexpr const char* topic = "quillop/mac1";
    static constexpr const char* user = "nudger";
    static constexpr const char* password = "nudger-pw";

    Mosquitto();
    ~Mosquitto();

    // False (and a test failure) when it did not come up within a few seconds.
    bool start();
    void kill();
    // Freezes and thaws the broker: a frozen broker keeps its connections open and says nothing.
    void freeze();
    void thaw();

    quint16 port() const { return port_; }
    QString url() const;
    // Publishes one message at QoS 1 as "publisher"; true when mosquitto_pub succeeded.
    bool publish(const QString& topic, const QString& message = "nudge") const;
    QString log() const;

private:
    QTemporaryDir dir_;
    quint16 port_ = 0;
    pid_t pid_ = 0;
};

} // namespace quillop::test
