#pragma once

// The test side of the multi-player tests: a peer program started as a new user starts the
// player, from an empty home of its own on the test's display, steered one command a line.

#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace mirelo::apptest {

class PeerProcess {
public:
    //! Starts `program` with the arguments, the variables of `environment` added to the test's,
    //! and waits up to `startMs` for its "started".
    PeerProcess(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& environment = {}, int startMs = 30000);
    //! Asks the peer to quit, and ends it when it does not.
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    //! The next reply line, empty after the time-out or once the peer has ended. The test's own
    //! event loop runs meanwhile (a server of the test may answer on it). The replies of commands
    //! that timed out are skipped when they come late, so each reply goes with its own command.
    QByteArray answer(int ms = commandBoundMs);
    //! Sends one command line and waits for its reply.
    QByteArray command(const QByteArray& line);
    //! How long a command may take: a player on a loaded two-core machine, drawing in software
    //! and decoding as it plays, can take seconds over one; the peers' own waits are shorter.
    static constexpr int commandBoundMs = 30000;
    //! The peer's "state" reply.
    QJsonObject state();
    //! The milliseconds until the peer's state meets the condition, polled; -1 when it did not
    //! within `boundMs` or the peer ended, reported as a failure with `what` and the last state.
    qint64 shows(const std::function<bool(const QJsonObject&)>& condition, int boundMs,
                 const std::string& what);
    bool running() const { return process.state() != QProcess::NotRunning; }

    //! Its home and temporary folders, and "stderr.txt" with what it wrote there.
    mirelo::test::TempDir dir;
    QProcess process;
    bool started = false;

private:
    //! Replies still owed by commands that timed out.
    int late = 0;
};

//! The pixels red in the second picture that were not red in the first.
int newRedPixels(const QImage& before, const QImage& after);

} // namespace mirelo::apptest
