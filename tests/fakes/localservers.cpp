#include "tests/fakes/localservers.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace mirelo::test {

namespace {

bool userExists() {
    return getpwnam(LocalTestUser::name) != nullptr;
}

// A process that has started need not listen yet, so the port itself is probed. Only the sleeps
// count towards the limit: 10000 ms means 200 rounds of 50 ms, and each round may spend up to 50
// ms more on its connection attempt.
bool waitForPort(quint16 port, QProcess& process, int timeoutMs = 10000) {
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        if (process.state() == QProcess::NotRunning) {
            return false;
        }
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        if (probe.waitForConnected(50)) {
            probe.abort();
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(text);
    }
}

// Within single quotes the shell takes everything literally except the quote itself, so each quote
// closes the string, adds an escaped one and opens it again: a'b becomes 'a'\''b'.
QString shellQuoted(const QString& text) {
    QString out = text;
    out.replace("'", "'\\''");
    return "'" + out + "'";
}

} // namespace

bool LocalTestUser::ensure(QString& error) {
    const QString make =
        QStringLiteral("useradd -m -s /bin/bash %1 && echo '%1:%2' | chpasswd").arg(name, password);
    if (const passwd* user = getpwnam(name)) {
        // The servers go to the user's home after the login: it must be there.
        if (geteuid() == 0 && !QDir(QString::fromUtf8(user->pw_dir)).exists()) {
            QDir().mkpath(QString::fromUtf8(user->pw_dir));
            if (chown(user->pw_dir, user->pw_uid, user->pw_gid) != 0) {
                error = QStringLiteral("cannot give %1 its home folder").arg(name);
                return false;
            }
        }
        return true;
    }
    if (geteuid() == 0) {
        if (std::system(make.toUtf8().constData()) == 0 && userExists()) {
            return true;
        }
    }
    error = QStringLiteral("The FTP and SFTP tests log in the local user \"%1\", which does not "
                           "exist. Make it with: sudo sh -c \"%2\"")
                .arg(name, make);
    return false;
}

SharedFolder::SharedFolder() {
    // mkdtemp writes the real name over the X's, so it needs a modifiable buffer. It makes the
    // folder for its owner alone; the wider permissions let the test user's sessions enter it.
    // When it fails, _path stays empty and the destructor removes nothing.
    QByteArray pattern = "/tmp/mirelo-served-XXXXXX";
    if (mkdtemp(pattern.data())) {
        _path = QString::fromLatin1(pattern);
        QFile::setPermissions(_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                         QFile::ExeOther);
    }
}

SharedFolder::~SharedFolder() {
    if (!_path.isEmpty()) {
        QDir(_path).removeRecursively();
    }
}

QString SharedFolder::add(const QString& name, const QByteArray& bytes) const {
    const QString path = _path + "/" + name;
    writeText(path, bytes);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::ReadOther);
    return path;
}

quint16 freePort() {
    QTcpServer server;
    // Port 0 lets the system choose. The listener closes when the function returns, which frees
    // the number for the daemon to bind.
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

VsftpdServer::VsftpdServer(const QString& root, Mode mode, const TestCertificates* certificates) {
    const QString binary = QStandardPaths::findExecutable("vsftpd", {"/usr/sbin", "/sbin"});
    if (binary.isEmpty()) {
        _error = "vsftpd is not installed (scripts/install-deps.sh installs it)";
        return;
    }
    QDir().mkpath("/var/run/vsftpd/empty");
    _port = freePort();
    // Ten passive ports follow from the control port: 45123 gives 20000 + 5123 = 25123, so data
    // connections use 25123 to 25132. The remainder keeps the first one between 20000 and 39999.
    const quint16 passive = static_cast<quint16>(20000 + (_port % 20000));
    QByteArray config = "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\n"
                        "background=NO\nanonymous_enable=NO\nlocal_enable=YES\n"
                        "write_enable=YES\nseccomp_sandbox=NO\nxferlog_enable=NO\n"
                        "pasv_enable=YES\npasv_address=127.0.0.1\nport_enable=NO\n"
                        "pam_service_name=vsftpd\n"
                        "secure_chroot_dir=/var/run/vsftpd/empty\n";
    config += "listen_port=" + QByteArray::number(_port) + "\n";
    config += "pasv_min_port=" + QByteArray::number(passive) + "\n";
    config += "pasv_max_port=" + QByteArray::number(passive + 9) + "\n";
    config += "local_root=" + root.toUtf8() + "\n";
    if (mode != Mode::Plain && certificates) {
        const QString cert = _config.add("server.pem", certificates->serverCertificate().toPem());
        const QString key = _config.add("server.key", certificates->serverKey().toPem());
        // require_ssl_reuse=NO accepts data connections that do not resume the control
        // connection's TLS session; under vsftpd's default, a client that opens a new session for
        // each transfer would be refused.
        config += "ssl_enable=YES\nallow_anon_ssl=NO\nforce_local_logins_ssl=YES\n"
                  "force_local_data_ssl=YES\nrequire_ssl_reuse=NO\nssl_tlsv1=YES\n"
                  "ssl_sslv2=NO\nssl_sslv3=NO\nssl_ciphers=HIGH\n";
        config +=
            "rsa_cert_file=" + cert.toUtf8() + "\nrsa_private_key_file=" + key.toUtf8() + "\n";
        if (mode == Mode::ImplicitTls) {
            config += "implicit_ssl=YES\n";
        }
    }
    const QString file = _config.add("vsftpd.conf", config);
    _process.setProcessChannelMode(QProcess::MergedChannels);
    _process.start(binary, {file});
    // waitForStarted only shows that the program was launched; one that rejects its configuration
    // exits after that, so the port probe decides. The channels are merged so that the error text
    // includes standard error.
    _running = _process.waitForStarted(5000) && waitForPort(_port, _process);
    if (!_running) {
        _error = "vsftpd did not start: " + QString::fromUtf8(_process.readAll());
    }
}

VsftpdServer::~VsftpdServer() {
    if (_process.state() != QProcess::NotRunning) {
        _process.kill();
        _process.waitForFinished(5000);
    }
}

SshdServer::SshdServer(const QString& root, quint16 port) {
    const QString binary = QStandardPaths::findExecutable("sshd", {"/usr/sbin", "/sbin"});
    if (binary.isEmpty()) {
        _error = "sshd is not installed (scripts/install-deps.sh installs openssh-server)";
        return;
    }
    QDir().mkpath("/run/sshd");
    _port = port ? port : freePort();
    const QString key = _config.path() + "/host_key";
    const QString make =
        QStringLiteral("ssh-keygen -q -t ecdsa -b 256 -N '' -f %1").arg(shellQuoted(key));
    // ssh-keygen writes the key file itself, readable by its owner alone. SharedFolder::add would
    // make it readable by everyone, and sshd refuses to load such a host key.
    if (std::system(make.toUtf8().constData()) != 0) {
        _error = "ssh-keygen failed";
        return;
    }
    QByteArray config = "ListenAddress 127.0.0.1\nPasswordAuthentication yes\n"
                        "KbdInteractiveAuthentication no\nPubkeyAuthentication no\nUsePAM no\n"
                        "StrictModes no\nPermitRootLogin no\nSubsystem sftp internal-sftp\n";
    config += "Port " + QByteArray::number(_port) + "\n";
    config += "HostKey " + key.toUtf8() + "\n";
    config += "PidFile " + (_config.path() + "/sshd.pid").toUtf8() + "\n";
    config += QByteArray("AllowUsers ") + LocalTestUser::name + "\n";
    // ForceCommand replaces whatever the client asks for, shell or subsystem. The -d option sets
    // the folder a session starts in, so remote paths stay those of the real file system.
    config += "ForceCommand internal-sftp -d " + root.toUtf8() + "\n";
    const QString file = _config.add("sshd_config", config);
    _process.setProcessChannelMode(QProcess::MergedChannels);
    // -D keeps sshd in the foreground, so this child process is the server the destructor stops;
    // -e sends its log to standard error.
    _process.start(binary, {"-D", "-e", "-f", file});
    _running = _process.waitForStarted(5000) && waitForPort(_port, _process);
    if (!_running) {
        _error = "sshd did not start: " + QString::fromUtf8(_process.readAll());
    }
}

SshdServer::~SshdServer() {
    if (_process.state() != QProcess::NotRunning) {
        _process.terminate();
        if (!_process.waitForFinished(3000)) {
            _process.kill();
            _process.waitForFinished(3000);
        }
    }
}

TinyProxy::TinyProxy() {
    port = freePort();
    const std::string config = (dir / "tinyproxy.conf").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before tinyproxy reads it.
    std::ofstream(config) << "Port " << port << "\nListen 127.0.0.1\nTimeout 30\n"
                          << "MaxClients 10\nAllow 127.0.0.1\nBasicAuth proxyuser proxypass\n";
    process.start("/usr/bin/tinyproxy", {"-d", "-c", QString::fromStdString(config)});
    process.waitForStarted();
    waitUntil(
        [this] {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
            return socket.waitForConnected(100);
        },
        5000);
}

TinyProxy::~TinyProxy() {
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace mirelo::test
