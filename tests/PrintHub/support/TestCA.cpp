/*
 * Makes a short-lived certificate chain by running openssl in a temporary folder. The steps depend
 * on their order: the CA comes first, then the server's key and signing request, then the
 * certificate signed from both. The configurations read the resulting files on each call, so they
 * need the folder that the instance owns.
 */
#include "PrintHub/support/TestCA.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace quillop::test {

namespace {
bool run(const QString& folder, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start("openssl", arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        // Merged channels put openssl's error text into this message. The failure is recorded
        // without throwing, so the caller carries on.
        ADD_FAILURE() << "openssl " << arguments.join(' ').toStdString() << ": " << process.readAll().toStdString();
        return false;
    }
    return true;
}
} // namespace

TestCA::TestCA() : dir_(std::make_unique<QTemporaryDir>()) {
    const QString f = dir_->path();
    QFile ext(f + "/server.ext");
    ext.open(QIODevice::WriteOnly);
    ext.write("subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
              "keyUsage=critical,digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n");
    // Closed here so that the signing step finds the text on disk.
    ext.close();
    // -nodes leaves the keys unencrypted, so no step asks for a passphrase.
    const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    run(f,
        QStringList{"req", "-x509"} + ec +
            QStringList{"-keyout", "ca.key", "-out", "ca.crt", "-days", "2", "-subj", "/CN=Quillop Test CA", "-addext",
                        "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    run(f,
        QStringList{"req"} + ec + QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost"});
    // Extensions come from server.ext, since the signing request carries none.
    run(f, {"x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key", "-CAcreateserial", "-out",
            "server.crt", "-days", "2", "-extfile", "server.ext"});
}

const TestCA& TestCA::shared() {
    static TestCA ca;
    return ca;
}

QSslConfiguration TestCA::clientConfiguration() const {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(QSslCertificate::fromPath(caFile()));
    return config;
}

QSslConfiguration TestCA::serverConfiguration() const {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate::fromPath(certFile()).value(0));
    QFile key(keyFile());
    key.open(QIODevice::ReadOnly);
    // QSslKey must be told the algorithm, so Ec has to match the key type requested from openssl.
    config.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
    // Applies to the server's view of its clients, which need no certificate; clients still check
    // the server.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    return config;
}

} // namespace quillop::test
