#pragma once

#include "tests/fakes/httpstestserver.h"
#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace mirelo::test {

//! How long a fake is given to carry out one stdin command. A fake answers in milliseconds; on
//! a machine busy with a build it may wait seconds for a processor or for its transcript's
//! write, and a case that went on without the command would test the fake's old world.
constexpr int commandBoundMs = 60000;

//! Writes `line` and a newline to a fake's standard input and waits until `carriedOut` (the
//! count of what the fake records for its commands) has grown: false, and a failure of the
//! running test naming the command, when it did not within `commandBoundMs`.
bool sendCommand(QProcess& process, const QByteArray& line,
                 const std::function<qsizetype()>& carriedOut);

//! The entries of a JSON-lines transcript whose "kind" is `kind` (empty: all), in order.
QList<QJsonObject> transcriptEntries(const QString& transcript, const QString& kind);

//! One of the strict Python fakes of tests/fakes in a process of its own: the world it serves
//! (written as "world.json" into its folder), the ports it prints, its JSON-lines transcript.
//! The fakes' own test headers derive from it and add what only their protocol has.
class PythonFake {
public:
    PythonFake() = default;
    //! Closes its stdin and kills it.
    ~PythonFake();
    PythonFake(const PythonFake&) = delete;
    PythonFake& operator=(const PythonFake&) = delete;

    //! Writes the certificates' server certificate and key into the folder: the arguments
    //! "--cert FILE --key FILE".
    QStringList certificateArguments(const TestCertificates& certificates) const;
    //! Starts `script` under python3 with "--world", "--transcript" and then `arguments`, and
    //! reads its lines "NAME port" (NAME one of `names`) until each has come, each wait for
    //! output up to 15 s: the ports in the order of `names`, 0 for one that did not come.
    std::vector<int> start(const QString& script, const QJsonObject& world,
                           const QStringList& arguments, const QList<QByteArray>& names);
    //! The same for a fake that serves no world: "--transcript" and then `arguments`.
    std::vector<int> launch(const QString& script, const QStringList& arguments,
                            const QList<QByteArray>& names);

    //! One stdin command; waits until the transcript holds one more "command" entry (see
    //! `sendCommand`).
    bool commandRecorded(const QString& line);
    //! The transcript's entries of a kind ("http", "command", ...; empty: all), in order.
    QList<QJsonObject> entries(const QString& kind) const;
    //! The "http" entries whose "METHOD PATH" starts with the text.
    QList<QJsonObject> requests(const QString& start) const;
    //! Every entry the fake refused, as text; empty when all kept the rules.
    QString deviations() const;
    QByteArray transcriptText() const;

    TempDir dir;
    QString transcript;
    QProcess process;
};

} // namespace mirelo::test
