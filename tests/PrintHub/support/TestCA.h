#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace quillop::test {

// A certificate authority made with openssl for one test program, and a server certificate that it signed
// for "localhost" and 127.0.0.1. Clients trust it only where a test adds it; default verification stays on.
class TestCA {
public:
    // The shared instance, made on first use; fails the test when openssl does not work.
    static const TestCA& shared();

    QString folder() const { return dir_->path(); }
    QString caFile() const { return folder() + "/ca.crt"; }
    QString certFile() const { return folder() + "/server.crt"; }
    QString keyFile() const { return folder() + "/server.key"; }

    // The default client configuration with this CA added.
    QSslConfiguration clientConfiguration() const;
    // A server configuration that presents the server certificate.
    QSslConfiguration serverConfiguration() const;

private:
    TestCA();
    std::unique_ptr<QTemporaryDir> dir_;
};

} // namespace quillop::test
