// Hostile inputs through the built program from an empty home: a folder given as a file, a
// bundle whose timeline inflates past its bound, a PDF whose page tree names itself, a folder
// with links to itself under --addfolder and a timeline of rate zero. For each the window
// answers a window manager's pings within a second throughout, the memory stays within 300 MB
// of a plain start's, the person is shown what happened, and Ctrl+Q ends the program within
// 5 s of the last answer it asks for.

#include "tests/app/process/accessibilitybus.h"
#include "tests/app/process/playerprocess.h"

#include "tests/app/media/pdffixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <functional>
#include <iostream>

using namespace mirelo::processtest;

namespace {

bool haveHostileInputTools() {
    for (const char* tool : {"ffmpeg", "dbus-daemon"}) {
        if (!mirelo::test::haveProgram(tool)) {
            return false;
        }
    }
    return true;
}

struct HostileInput {
    const char* name;
    //! Makes the input in the folder; the program's arguments.
    std::function<QStringList(const QString& folder)> make;
    //! What the person is shown, as a screen reader reads it: true once the program's tree
    //! holds it.
    std::function<bool(const AccessibleNode& app)> shown;
    const char* shownText;
};

bool writeInputFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

//! A shown label whose text holds all the parts.
std::function<bool(const AccessibleNode&)> labelWith(const QStringList& parts) {
    return [parts](const AccessibleNode& app) {
        return findNode(app, [&](const AccessibleNode& n) {
                   if (!n.visible || n.role != "label") {
                       return false;
                   }
                   for (const QString& part : parts) {
                       if (!n.name.contains(part)) {
                           return false;
                       }
                   }
                   return true;
               }) != nullptr;
    };
}

//! The viewer's "Invalid File" page with the reason under it.
std::function<bool(const AccessibleNode&)> invalidFileWith(const QString& reason) {
    return [reason](const AccessibleNode& app) {
        return labelWith({"Invalid File"})(app) && labelWith({reason})(app);
    };
}

//! Plays nothing that takes long: a movie of two seconds.
QString makeClip(const QString& folder) {
    const QString movie = QDir(folder).filePath("clip.mov");
    return makeMovie(movie, "320x180", 2) ? movie : QString();
}

class HostileInputs : public NewUserCase {
protected:
    void meet(const HostileInput& input);
};

//! A plain start's peak memory, on the bus as the cases start, from a home of its own.
long long plainStartPeakMb(AccessibilityBus& bus, const QString& home) {
    const auto player = startOnAccessibilityBus(bus, {}, home);
    EXPECT_FALSE(waitForMainWindow(*player).isEmpty()) << "a plain start: no window";
    EXPECT_FALSE(player->waitForWindow("What's New", 60000).isEmpty())
        << "a plain start: no release notes";
    const long long peak = player->peakResidentMb();
    player->process().kill();
    player->waitForExit(10000);
    return peak;
}

void HostileInputs::meet(const HostileInput& input) {
    if (!haveHostileInputTools()) {
        MIRELO_SKIP_MISSING() << "ffmpeg or dbus-daemon missing";
    }
    mirelo::test::TempDir dir;
    const QString root = QString::fromStdString(dir.path().string());
    const QString media = root + "/input";
    ASSERT_TRUE(QDir().mkpath(media));
    const QStringList arguments = input.make(media);
    ASSERT_FALSE(arguments.isEmpty()) << "the input could not be made";

    AccessibilityBus bus;
    ASSERT_FALSE(bus.sessionAddress().isEmpty()) << "dbus-daemon did not start";
    const long long plain = plainStartPeakMb(bus, root + "/plain");
    ASSERT_GT(plain, 0);

    const auto started = startOnAccessibilityBus(bus, arguments, root + "/user");
    PlayerProcess& player = *started;
    const QString window = waitForMainWindow(player);
    ASSERT_FALSE(window.isEmpty()) << "no window";
    // From the window's first showing on, as a window manager pings it. The start-up's own
    // work in the window's first turns (the viewer's first show, the windows made after it)
    // is no part of the input's: the bound holds from the release notes on, which come once
    // it is done; the answers before are printed.
    WindowPinger pinger(window);
    QElapsedTimer sincePings;
    sincePings.start();
    qint64 notesAtMs = -1;
    const auto noteTheNotes = [&] {
        if (notesAtMs < 0 && !player.windowWithTitle("What's New").isEmpty()) {
            notesAtMs = sincePings.elapsed();
        }
    };
    ASSERT_TRUE(bus.connect()) << "no accessibility bus";

    AccessibleNode app;
    waitFor(
        [&] {
            noteTheNotes();
            app = bus.application("Mirelo Player");
            return input.shown(app);
        },
        60000);
    const qint64 shownAfterMs = sincePings.elapsed();
    const QString name = input.name;
    PlayerProcess::screenshot(PlayerProcess::rootWindowId(), outputPath(name + ".png"));
    EXPECT_TRUE(input.shown(app)) << "not shown: " << input.shownText << "\n"
                                  << dumpNodes(app).toStdString();

    // And it stays so (a folder's walk once went on adding duplicates for half a minute).
    waitFor([] { return false; }, 1500);
    app = bus.application("Mirelo Player");
    EXPECT_TRUE(input.shown(app)) << "no longer shown: " << input.shownText << "\n"
                                  << dumpNodes(app).toStdString();

    // A person closes the boxes the input brought, then reads the release notes and closes
    // them (a box over the notes would take the Escape meant for them).
    for (const QString& id : player.windowIds()) {
        if (id != player.mainWindowId() && id != player.windowWithTitle("Mirelo") &&
            id != player.windowWithTitle("What's New")) {
            PlayerProcess::raise(id);
            PlayerProcess::pressKeys(id, {"Return"});
        }
    }
    waitFor(
        [&] {
            noteTheNotes();
            return notesAtMs >= 0;
        },
        30000);
    ASSERT_GE(notesAtMs, 0) << "no release notes";
    ASSERT_TRUE(closeReleaseNotesIfShown(player));
    ASSERT_EQ(QProcess::Running, player.process().state()) << "the program ended";
    const long long peak = player.peakResidentMb();
    EXPECT_GT(peak, 0);
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(peak, plain + 300) << "a plain start peaked at " << plain << " MB";
#else
    // The address sanitizer keeps freed memory in its quarantine (256 MB) beside the heap.
    EXPECT_LT(peak, plain + 300 + 256) << "a plain start peaked at " << plain << " MB";
#endif

    // Ctrl+Q, then Yes to closing and No to saving the playlist, as a person leaving quickly.
    QStringList known = player.windowIds();
    ASSERT_TRUE(PlayerProcess::pressKeys(window, {"Control_L", "q"}));
    QElapsedTimer sinceLastInput;
    sinceLastInput.start();
    int questions = 0;
    while (!player.waitForExit(100) && sinceLastInput.elapsed() < 5000) {
        for (const QString& id : player.windowIds()) {
            if (!known.contains(id)) {
                known << id;
                PlayerProcess::screenshot(
                    id, outputPath(name + QString("_quit_%1.png").arg(questions)));
                ++questions;
                // The boxes have no window title: the question is read as a screen reader
                // reads it.
                const bool save =
                    labelWith({"Save the drawings"})(bus.application("Mirelo Player"));
                PlayerProcess::pressKey(id, save ? "Escape" : "Return");
                sinceLastInput.restart();
            }
        }
    }
    const qint64 quitMs = sinceLastInput.elapsed();
    EXPECT_TRUE(player.waitForExit(0)) << "Ctrl+Q did not end the program within 5 s";
    EXPECT_LE(questions, 3);

    const WindowPinger::Replies replies = pinger.replies();
    ASSERT_TRUE(replies.connected) << "the pings could not be sent";
    EXPECT_GT(replies.sent, 5);
    EXPECT_EQ(replies.sent, replies.answered) << "pings unanswered";
    QStringList slow;
    int slowestAfterStartUp = 0;
    for (const auto& [at, waited] : replies.waits) {
        if (waited >= 500) {
            slow << QString("%1 ms at %2 ms").arg(waited).arg(at);
        }
        if (at >= notesAtMs) {
            slowestAfterStartUp = std::max(slowestAfterStartUp, waited);
        }
    }
    EXPECT_LT(slowestAfterStartUp, 1000)
        << "the slowest answer after the start-up; slow answers: " << slow.join(", ").toStdString()
        << "; the release notes came at " << notesAtMs << " ms, the reason at " << shownAfterMs
        << " ms";
    std::cout << name.toStdString() << ": " << replies.answered << " of " << replies.sent
              << " pings answered, the slowest after the start-up in " << slowestAfterStartUp
              << " ms (slow answers: " << slow.join(", ").toStdString() << "); peak memory " << peak
              << " MB (a plain start " << plain << " MB); ended " << quitMs
              << " ms after the last input\n";
}

const HostileInput kBareFolder{"bare_folder",
                               [](const QString& folder) {
                                   const QString inner = folder + "/reel";
                                   return QDir().mkpath(inner) ? QStringList{inner} : QStringList();
                               },
                               labelWith({"reel", "a folder (add folders with --addfolder)"}),
                               "the box of files not opened naming the folder"};

const HostileInput kInflatingBundle{
    "inflating_bundle",
    [](const QString& folder) {
        const QString bundle = folder + "/inflates.otioz";
        return QFile::copy(QString(MIRELO_FUZZ_SEEDS_DIR) + "/otioz/inflates.otioz", bundle)
                   ? QStringList{bundle}
                   : QStringList();
    },
    invalidFileWith("inflates.otioz"), "\"Invalid File\" with the bundle's reason"};

const HostileInput kLoopingPdf{"looping_pdf",
                               [](const QString& folder) {
                                   const QString pdf = folder + "/loop.pdf";
                                   return writeLoopingPdf(pdf) ? QStringList{pdf} : QStringList();
                               },
                               invalidFileWith("The PDF file loop.pdf did not open within 4 s."),
                               "\"Invalid File\" with the PDF's reason"};

const HostileInput kLinkLoopFolder{
    "link_loop_folder",
    [](const QString& folder) {
        const QString tree = folder + "/loop";
        if (!QDir().mkpath(tree) || makeClip(tree).isEmpty()) {
            return QStringList();
        }
        for (int link = 0; link < 20; ++link) {
            if (!QFile::link(tree, tree + QString("/self%1").arg(link))) {
                return QStringList();
            }
        }
        return QStringList{"--addfolder", tree};
    },
    // The movie, added once: the window is named after it, and no box names a duplicate.
    [](const AccessibleNode& app) {
        return findNode(app,
                        [](const AccessibleNode& n) {
                            return n.visible && n.role == "frame" && n.name == "clip.mov";
                        }) != nullptr &&
               !labelWith({"already exist"})(app);
    },
    "the movie, once, in a window named after it"};

const HostileInput kRateZeroTimeline{
    "rate_zero_timeline",
    [](const QString& folder) {
        const QString timeline = folder + "/cut.otio";
        return writeInputFile(
                   timeline,
                   R"({"OTIO_SCHEMA": "Timeline.1", "name": "cut", "tracks": {"OTIO_SCHEMA": )"
                   R"("Stack.1", "children": [{"OTIO_SCHEMA": "Track.1", "kind": "Video", )"
                   R"("children": [{"OTIO_SCHEMA": "Clip.2", "name": "a", "source_range": )"
                   R"({"OTIO_SCHEMA": "TimeRange.1", "start_time": {"OTIO_SCHEMA": )"
                   R"("RationalTime.1", "rate": 0, "value": 0}, "duration": {"OTIO_SCHEMA": )"
                   R"("RationalTime.1", "rate": 0, "value": 48}}, "media_references": )"
                   R"({"DEFAULT_MEDIA": {"OTIO_SCHEMA": "ExternalReference.1", )"
                   R"("target_url": "a.mov"}}, "active_media_reference_key": )"
                   R"("DEFAULT_MEDIA"}]}]}})")
                   ? QStringList{timeline}
                   : QStringList();
    },
    invalidFileWith("has no rate above zero"), "\"Invalid File\" with the timeline's reason"};

TEST_F(HostileInputs, AFolderGivenAsAFileIsNamedInABox) {
    meet(kBareFolder);
}

TEST_F(HostileInputs, ABundleThatInflatesPastItsBoundShowsInvalidFileWithItsReason) {
    meet(kInflatingBundle);
}

TEST_F(HostileInputs, APdfWhosePageTreeNamesItselfShowsInvalidFileWithItsReason) {
    meet(kLoopingPdf);
}

TEST_F(HostileInputs, AFolderWithTwentyLinksToItselfAddsItsMovieOnce) {
    meet(kLinkLoopFolder);
}

TEST_F(HostileInputs, ATimelineOfRateZeroShowsInvalidFileWithItsReason) {
    meet(kRateZeroTimeline);
}

} // namespace
