#pragma once

#include "tests/fakes/httpstestserver.h"
#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QString>

#include <memory>

namespace mirelo::test {

//! The local user the FTP and SSH servers log in: made by the test set-up when the tests run as
//! root, else expected to exist (`error` then says how to make it).
class LocalTestUser {
public:
    static constexpr const char* name = "mirelo-test";
    static constexpr const char* password = "Mirelo-Test-Pass-1";

    //! True when the user exists (made now when possible); false with `error` set.
    static bool ensure(QString& error);
};

//! A folder under /tmp that the test user may read: the servers' files live there.
class SharedFolder {
public:
    SharedFolder();
    ~SharedFolder();
    QString path() const { return _path; }
    //! Writes a file of these bytes into the folder, readable by the test user.
    QString add(const QString& name, const QByteArray& bytes) const;

private:
    QString _path;
};

//! A free TCP port on 127.0.0.1 (free when asked).
quint16 freePort();

//! vsftpd on 127.0.0.1 at a free port, with a temporary configuration serving `root` to the test
//! user: plain FTP, or explicit or implicit FTPS with the given certificates; passive ports in a
//! small range of their own.
class VsftpdServer {
public:
    enum class Mode { Plain, ExplicitTls, ImplicitTls };

    VsftpdServer(const QString& root, Mode mode, const TestCertificates* certificates = nullptr);
    ~VsftpdServer();

    bool running() const { return _running; }
    quint16 port() const { return _port; }
    QString error() const { return _error; }

private:
    SharedFolder _config;
    QProcess _process;
    quint16 _port = 0;
    bool _running = false;
    QString _error;
};

//! sshd on 127.0.0.1 at a free port with a host key made for it, password login for the test
//! user only, and every session forced into "internal-sftp -d root".
class SshdServer {
public:
    //! port 0: a free one; another: the same port again (a restart with a new key).
    SshdServer(const QString& root, quint16 port = 0);
    ~SshdServer();

    bool running() const { return _running; }
    quint16 port() const { return _port; }
    QString error() const { return _error; }

private:
    SharedFolder _config;
    QProcess _process;
    quint16 _port = 0;
    bool _running = false;
    QString _error;
};

//! tinyproxy on a free port of 127.0.0.1 with the user name "proxyuser" and password
//! "proxypass"; the constructor waits (up to 5 s) until it accepts connections.
class TinyProxy {
public:
    TinyProxy();
    ~TinyProxy();
    TinyProxy(const TinyProxy&) = delete;
    TinyProxy& operator=(const TinyProxy&) = delete;

    TempDir dir;
    QProcess process;
    int port = 0;
};

} // namespace mirelo::test
