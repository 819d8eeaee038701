/*
 * Runs a peer program as a child process and talks to it in lines: a command goes to its standard
 * input, and the reply comes back on its standard output behind ">> ". The constructor prepares
 * the environment and waits for "started"; after that command, state and shows all end up in
 * answer. The count of late replies links these calls, since it keeps a reply that missed its
 * time-out from being taken for the next command's.
 */
#include "tests/app/support/peerprocess.h"

#include "tests/app/support/apptestsupport.h"

#include "tests/fakes/httpstestserver.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace mirelo::apptest {

PeerProcess::PeerProcess(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment, int startMs) {
    const QString root = QString::fromStdString(dir.path().string());
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(ownHomeEnvironment(root));
    variables.insert("SDL_AUDIODRIVER", "dummy");
    variables.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    variables.insert("QT_QPA_PLATFORM", "xcb");
    // Inserted last, so the caller's variables win over the ones set above.
    variables.insert(environment);
    process.setProcessEnvironment(variables);
    process.setStandardErrorFile(root + "/stderr.txt");
    process.start(program, arguments);
    // answer is called only once the process runs. A peer that is too slow here owes its
    // "started", which a later answer then skips.
    started = process.waitForStarted(10000) && "started" == answer(startMs);
}

PeerProcess::~PeerProcess() {
    if (running()) {
        // The peer gets the chance to shut down by itself first; kill is for one still running
        // after the wait.
        command("quit");
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
}

QByteArray PeerProcess::answer(int ms) {
    std::optional<QByteArray> line;
    mirelo::test::waitUntil(
        [&] {
            // Other output of the program shares this stream, so lines without the prefix are
            // passed over. With late at 1 and the lines ">> ok" and ">> no" waiting, the first is
            // dropped and "no" is returned.
            while (process.canReadLine()) {
                const QByteArray read = process.readLine().trimmed();
                if (!read.startsWith(">> ")) {
                    continue;
                }
                if (late > 0) {
                    --late;
                    continue;
                }
                line = read.mid(3);
                return true;
            }
            // An ended peer also stops the wait, as no further line can come.
            return !running();
        },
        ms);
    // Only a living peer can still send the missing reply, so only then is one owed.
    if (!line && running()) {
        ++late;
    }
    return line.value_or(QByteArray());
}

QByteArray PeerProcess::command(const QByteArray& line) {
    process.write(line + "\n");
    process.waitForBytesWritten(1000);
    return answer();
}

QJsonObject PeerProcess::state() {
    // A reply that is empty or no JSON object gives an empty object, so conditions passed to shows
    // must cope with missing keys.
    return QJsonDocument::fromJson(command("state")).object();
}

qint64 PeerProcess::shows(const std::function<bool(const QJsonObject&)>& condition, int boundMs,
                          const std::string& what) {
    QElapsedTimer timer;
    timer.start();
    QJsonObject last;
    // The state is read before the time is checked, so even a bound of 0 gets one try.
    while (!condition(last = state())) {
        if (timer.elapsed() > boundMs || !running()) {
            std::string ended;
            if (!running()) {
                // A player that ended says why: its exit and the end of its error output.
                QFile errors(QString::fromStdString((dir.path() / "stderr.txt").string()));
                QByteArray tail;
                if (errors.open(QIODevice::ReadOnly)) {
                    tail = errors.readAll().right(4000);
                }
                ended = "\nthe player ended (" +
                        std::string(QProcess::CrashExit == process.exitStatus() ? "crashed"
                                                                                : "exited") +
                        ", code " + std::to_string(process.exitCode()) + "); its error output:\n" +
                        tail.toStdString();
            }
            ADD_FAILURE() << what << ": "
                          << QJsonDocument(last).toJson(QJsonDocument::Compact).toStdString()
                          << ended;
            return -1;
        }
        // The condition is never true, which makes this a pause of 50 ms between polls.
        mirelo::test::waitUntil([] { return false; }, 50);
    }
    return timer.elapsed();
}

int newRedPixels(const QImage& before, const QImage& after) {
    // Pictures of different sizes cannot be compared pixel by pixel and count as no change.
    if (before.size() != after.size() || after.isNull()) {
        return 0;
    }
    const auto red = [](const QColor& c) {
        // The limits are strict: (200, 40, 40) is red, (200, 90, 40) is not, and neither is a red
        // value of exactly 180.
        return c.red() > 180 && c.green() < 80 && c.blue() < 80;
    };
    int count = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            count += red(after.pixelColor(x, y)) && !red(before.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return count;
}

} // namespace mirelo::apptest
