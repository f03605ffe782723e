#pragma once

// A port for a server that a test starts and that binds the port itself (the application, mosquitto, cupsd).
// The system's own choice (listen on port 0, let go) comes from its ephemeral range, from which it also gives
// every outgoing connection of the other tests its local port: under load one of them can take the port before
// the server binds it, and the server then never listens. A port below that range is only ever taken by a
// listener, and is checked free before it is handed out.

#include <QRandomGenerator>
#include <QTcpServer>

namespace quillop::test {

inline quint16 freePort() {
    // Below Linux's ephemeral range (32768–60999 unless set otherwise), above the registered services.
    for (int tries = 0; tries < 1000; ++tries) {
        const auto port = quint16(QRandomGenerator::global()->bounded(20000, 32768));
        QTcpServer probe;
        if (probe.listen(QHostAddress::Any, port)) return port;
    }
    return 0;
}

} // namespace quillop::test
