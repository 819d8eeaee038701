/*
 * Follows a command line from a second start of the player to the running one. SingleApplication
 * carries the arguments between processes as a JSON message, and MessageReceiver parses it and
 * calls the service hooks. The first test uses a real child process and socket folder, while the
 * others hand messages to the receiver directly. The hooks are process-wide and hold lambdas that
 * refer to local variables, so the tests that set them put an empty ServiceHooks back before they
 * end.
 */
#include "app/core/servicehooks.h"
#include "app/core/messagereceiver.h"
#include "app/core/localpath.h"

#include "app/core/singleapplication.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <fstream>
#include <sys/stat.h>

using mirelo::test::TempDir;

namespace {

QString qReceived(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

// Runs the event loop until the condition holds or the time is up.
template <typename F>
bool waitFor(F condition, int ms = 5000) {
    // The condition is called many times, and once more after the deadline so that the last round
    // of events still counts; it should therefore have no side effects. The 20 ms limit bounds one
    // round of events, not the whole wait.
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return condition();
}

struct Started {
    // Stays at this value when the child had to be killed, so a timeout cannot pass for an exit
    // with 0.
    int exitCode = -1000;
    QString output;
};

// Starts the player as a second instance whose per-user folder is "runtime/mirelo-player".
Started startPlayer(const QStringList& args, const QString& runtime, const QString& cwd) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(cwd);
    process.start(MIRELO_PLAYER_EXE, args);
    Started result;
    // The primary instance lives on this thread, so the wait must run the event loop; a blocking
    // wait for the child would keep the primary from answering it.
    if (!waitFor([&] { return process.state() == QProcess::NotRunning; }, 20000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitCode();
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    return result;
}

} // namespace

TEST(MessageReceiver, SecondStartForwardsItsArgumentsWithAbsolutePaths) {
    TempDir runtime;
    ::chmod(runtime.path().c_str(), 0700);
    std::filesystem::create_directories(runtime / "work/media");
    std::ofstream(runtime / "work/media/shot.mov") << "x";
    // Must exist before the child starts and use the folder the child derives from
    // XDG_RUNTIME_DIR, or the child would find no primary to send to.
    SingleApplication primary({"primary"}, 1000, qReceived(runtime / "mirelo-player"));
    ASSERT_TRUE(primary.isPrimary());
    struct stat st = {};
    ASSERT_EQ(0, ::stat((runtime / "mirelo-player").c_str(), &st));
    // The mask keeps the permission bits only: the folder is open to its owner and nobody else.
    EXPECT_EQ(0700u, st.st_mode & 0777);

    QList<QByteArray> messages;
    QObject::connect(&primary, &SingleApplication::receivedMessage,
                     [&](quint32, QByteArray message) { messages.append(message); });

    const auto second = startPlayer({"--addfile", "media/shot.mov"}, qReceived(runtime.path()),
                                    qReceived(runtime / "work"));
    EXPECT_EQ(0, second.exitCode);
    ASSERT_TRUE(waitFor([&] { return !messages.isEmpty(); }));
    const QJsonArray args = QJsonDocument::fromJson(messages[0]).object()["args"].toArray();
    // The program name, the option and the path. The path was given relative to the child's
    // working folder, so it must be resolved there and not in this process.
    ASSERT_EQ(3, args.size());
    EXPECT_EQ("--addfile", args[1].toString());
    EXPECT_EQ(qReceived(runtime / "work/media/shot.mov"), args[2].toString());

    // Without arguments nothing is sent, and the second start still ends with 0.
    const auto bare = startPlayer({}, qReceived(runtime.path()), qReceived(runtime / "work"));
    EXPECT_EQ(0, bare.exitCode);
    // The condition is never true, so this just gives an unwanted message 200 ms to arrive.
    waitFor([] { return false; }, 200);
    EXPECT_EQ(1, messages.size());
}

TEST(MessageReceiver, HandsUrlsToTheHandlerAndTheRestToTheCommandLine) {
    mirelo::test::TempDir dir;
    std::ofstream(dir / "a.mov") << "x";
    std::vector<std::string> calls;
    auto& hooks = GetServiceHooks();
    hooks.assetServiceSignedIn = [] { return true; };
    hooks.addAssets = [&](const QString& ids) { calls.push_back("asset " + ids.toStdString()); };
    hooks.addMovie = [&](const std::string& path, bool, int) { calls.push_back("add " + path); };
    const QString movie = qReceived(dir / "a.mov");
    MessageReceiver::Get()->receivedMessage(
        1, SingleApplicationMessage(
               {"prog", "-a", movie, "duruvadezira://mirelo/addasset?asset_ids=x1"}));
    // The URL is handled before the movie although it came last in the arguments.
    EXPECT_EQ((std::vector<std::string>{"asset x1", "add " + movie.toStdString()}), calls);

    calls.clear();
    // An unknown option, text that is not JSON and a lone program name must each end without a
    // hook call.
    MessageReceiver::Get()->receivedMessage(1, "{\"args\": [\"prog\", \"--nosuch\"]}");
    MessageReceiver::Get()->receivedMessage(1, "not json");
    MessageReceiver::Get()->receivedMessage(1, "{\"args\": [\"prog\"]}");
    EXPECT_TRUE(calls.empty());
    GetServiceHooks() = ServiceHooks();
}

// A name that is not UTF-8 reaches the running player's command line with its bytes, relative
// to the second start's working folder; the message stays the JSON a player of Qt's text reads.
TEST(MessageReceiver, AForwardedPathKeepsTheBytesOfItsName) {
    mirelo::test::TempDir dir;
    const std::string name = "clip-\xff\xfe.mov";
    std::ofstream(dir / name) << "x";
    std::vector<std::string> calls;
    GetServiceHooks().addMovie = [&](const std::string& path, bool, int) { calls.push_back(path); };
    const std::string cwd = std::filesystem::current_path().string();
    // The relative name is resolved while this folder is current, so the message has to be built
    // before the old folder is restored.
    std::filesystem::current_path(dir.path());
    std::string program = "prog";
    std::string option = "-a";
    std::string given = name;
    char* argv[] = {program.data(), option.data(), given.data(), nullptr};
    const QByteArray message = SingleApplicationMessage(localpath::arguments(3, argv));
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(message.contains("clip-\\udcff\\udcfe.mov")) << message.toStdString();
    EXPECT_EQ(3, QJsonDocument::fromJson(message).object()["args"].toArray().size());
    MessageReceiver::Get()->receivedMessage(1, message);
    EXPECT_EQ((std::vector<std::string>{(dir / name).string()}), calls);
    GetServiceHooks() = ServiceHooks();
}
