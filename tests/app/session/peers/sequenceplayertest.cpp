// A new user's sequence, in the player started as the program starts it from an empty home:
// three movies with their frame numbers burnt in, cut into a sequence from the side panel's
// menu and the sequence editor, edited, saved in a session that a second new player opens, and
// exported as an OpenTimelineIO file that the engine reads back.
#include "tests/app/support/peerprocess.h"
#include "tests/fakes/httpstestserver.h"
#include "tests/support/TestSupport.h"

#include <engine/otio/Clip.h>
#include <engine/otio/ExternalReference.h>
#include <engine/otio/Timeline.h>
#include <engine/otio/Track.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace otio = opentimelineio;

namespace {

constexpr int sequenceStepMs = 30000;

class SequencePlayer : public mirelo::apptest::PeerProcess {
public:
    SequencePlayer(const QString& user, const QStringList& arguments)
        : PeerProcess(MIRELO_SESSION_PEER, arguments, identity(user), sequenceStepMs)
        , user(user) {}

    qint64 shows(const std::function<bool(const QJsonObject&)>& condition, const char* what) {
        return PeerProcess::shows(condition, sequenceStepMs,
                                  user.toStdString() + " never showed " + what);
    }

    QString user;

private:
    static QProcessEnvironment identity(const QString& user) {
        QProcessEnvironment environment;
        environment.insert("USER", user);
        return environment;
    }
};

//! The one sequence item of a state, or an empty object.
QJsonObject sequenceOf(const QJsonObject& state) {
    const QJsonArray all = state.value("sequences").toArray();
    return 1 == all.size() ? all[0].toObject() : QJsonObject();
}

//! The sequence item is current and plays these members with these handles.
std::function<bool(const QJsonObject&)> plays(const QJsonArray& members, const QJsonArray& handles,
                                              int current) {
    return [members, handles, current](const QJsonObject& s) {
        const QJsonObject sequence = sequenceOf(s);
        return sequence.value("members").toArray() == members &&
               sequence.value("handles").toArray() == handles &&
               current == s.value("current").toInt() && s.value("media").toBool() &&
               sequence.value("frames").toInt() > 0;
    };
}

} // namespace

TEST(SequencePlayers, ANewUserCutsEditsSavesReopensAndExportsASequence) {
    const QString output = MIRELO_TEST_OUTPUT;
    QDir().mkpath(output);
    mirelo::test::TempDir dir;
    // 24, 36 and 30 frames at 24 per second, each frame showing its number on its own colour.
    const auto movie = [](const char* name, const char* colour, int frames) {
        return std::string("ffmpeg -v error -y -f lavfi -i color=c=") + colour +
               ":size=320x180:rate=24:duration=" + std::to_string(frames / 24.0) +
               " -vf \"drawtext=text='%{frame_num}':fontsize=110:fontcolor=white:x=30:y=30\""
               " -frames:v " +
               std::to_string(frames) + " -c:v mjpeg -q:v 3 {dir}/" + name;
    };
    ASSERT_TRUE(mirelo::test::makeFiles(dir.path(),
                                        {movie("a.mov", "navy", 24), movie("b.mov", "maroon", 36),
                                         movie("c.mov", "darkgreen", 30)}));
    const QString folder = QString::fromStdString(dir.path().string());
    const QString session = folder + "/cut.mvs";
    const QString exported = folder + "/cut.otio";
    const QJsonArray edited{"c.mov", "a.mov", "b.mov"};
    const QJsonArray editedHandles{QJsonArray{3, 0}, QJsonArray{0, 0}, QJsonArray{4, 2}};
    {
        SequencePlayer player(
            "anna", {"--at", "0", folder + "/a.mov", folder + "/b.mov", folder + "/c.mov"});
        ASSERT_TRUE(player.started);
        ASSERT_TRUE(mirelo::test::waitUntil([&] { return "ok" == player.command("ready"); },
                                            sequenceStepMs))
            << QJsonDocument(player.state()).toJson().constData();

        // Each a movie once its thumbnail is made.
        ASSERT_GE(player.shows(
                      [](const QJsonObject& s) {
                          return QJsonArray{1, 1, 1} == s.value("types").toArray();
                      },
                      "three movies"),
                  0);
        // All three selected, "Create Sequence" from the side panel's menu; the second member's
        // handles typed in the editor, then "Create Sequence".
        ASSERT_EQ("ok", player.command("menu Create Sequence"));
        ASSERT_EQ("ok", player.command("editor 1 4 2"));
        ASSERT_EQ("ok",
                  player.command("editor-shot " + (output + "/sequence-editor-new.png").toUtf8()));
        ASSERT_EQ("ok", player.command("editor-apply"));
        const QJsonArray cut{"a.mov", "b.mov", "c.mov"};
        const QJsonArray cutHandles{QJsonArray{0, 0}, QJsonArray{4, 2}, QJsonArray{0, 0}};
        ASSERT_GE(player.shows(plays(cut, cutHandles, 3), "the new sequence"), 0);
        QJsonObject sequence = sequenceOf(player.state());
        EXPECT_EQ("Sequence_1", sequence.value("name").toString().toStdString());
        EXPECT_EQ(24 + 30 + 30, sequence.value("frames").toInt());
        // Each member's part starts at its frame after its in handle.
        EXPECT_EQ((QJsonArray{QJsonArray{0, "a.mov", 0}, QJsonArray{24, "b.mov", 4},
                              QJsonArray{54, "c.mov", 0}}),
                  sequence.value("starts").toArray())
            << QJsonDocument(sequence).toJson().constData();
        // The second member's first frame shows its number 4.
        const auto shotAt = [&player, &output](int frame, const QString& name) {
            ASSERT_EQ("ok", player.command("frame " + QByteArray::number(frame)));
            ASSERT_GE(
                player.shows(
                    [frame](const QJsonObject& s) { return frame == s.value("frame").toInt(); },
                    "the frame sought"),
                0);
            ASSERT_EQ("ok", player.command("shot " + (output + "/" + name).toUtf8()));
        };
        shotAt(24, "sequence-boundary-b4.png");

        // Edited: the last member moved first and given an in handle of 3, then "Update Sequence".
        // The last row dragged to the top, as a person drags it.
        ASSERT_EQ("ok", player.command("menu Edit Sequence 3"));
        ASSERT_EQ("ok", player.command("editor-drag 2 0"));
        ASSERT_GE(
            player.shows(
                [](const QJsonObject& s) {
                    return QJsonArray{"c.mov", "a.mov", "b.mov"} == s.value("editorRows").toArray();
                },
                "the dragged row on top"),
            0);
        ASSERT_EQ("ok", player.command("editor 0 3 0"));
        ASSERT_EQ("ok",
                  player.command("editor-shot " + (output + "/sequence-editor-edit.png").toUtf8()));
        ASSERT_EQ("ok", player.command("editor-apply"));
        ASSERT_GE(player.shows(plays(edited, editedHandles, 3), "the edited sequence"), 0);
        sequence = sequenceOf(player.state());
        EXPECT_EQ((QJsonArray{QJsonArray{0, "c.mov", 3}, QJsonArray{27, "a.mov", 0},
                              QJsonArray{51, "b.mov", 4}}),
                  sequence.value("starts").toArray())
            << QJsonDocument(sequence).toJson().constData();
        shotAt(0, "sequence-edited-c3.png");

        // Saved as a session, and exported from the side panel's menu.
        ASSERT_EQ("ok", player.command("files " + session.toUtf8()));
        ASSERT_EQ("ok", player.command("trigger actionSave_Session_as"));
        ASSERT_TRUE(mirelo::test::waitUntil([&] { return QFileInfo(session).size() > 0; }));
        ASSERT_EQ("ok", player.command("files " + exported.toUtf8()));
        ASSERT_EQ("ok", player.command("menu Export Sequence 3"));
        ASSERT_TRUE(mirelo::test::waitUntil([&] { return QFileInfo(exported).size() > 0; }));
        // The save's confirmation on the viewer, and no box.
        EXPECT_TRUE(player.state().value("boxes").toArray().isEmpty());
        EXPECT_TRUE(player.state()
                        .value("onScreen")
                        .toArray()
                        .contains(QJsonValue("Your session has been saved")));
    }

    // The engine reads the export: three clips in the edited order, each from its in handle
    // for its length.
    otio::ErrorStatus error;
    otio::SerializableObject::Retainer<otio::SerializableObject> read(
        otio::SerializableObject::from_json_file(exported.toStdString(), &error));
    auto* timeline = dynamic_cast<otio::Timeline*>(read.value);
    ASSERT_TRUE(timeline) << error.full_description;
    const auto& tracks = timeline->tracks()->children();
    ASSERT_FALSE(tracks.empty());
    auto* video = dynamic_cast<otio::Track*>(tracks[0].value);
    ASSERT_TRUE(video);
    struct Expected {
        const char* file;
        double start, duration;
    };
    const Expected clips[] = {{"c.mov", 3, 27}, {"a.mov", 0, 24}, {"b.mov", 4, 30}};
    ASSERT_EQ(3U, video->children().size());
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(clips[i].file);
        auto* clip = dynamic_cast<otio::Clip*>(video->children()[i].value);
        ASSERT_TRUE(clip);
        auto* reference = dynamic_cast<otio::ExternalReference*>(clip->media_reference());
        ASSERT_TRUE(reference);
        EXPECT_EQ(
            clips[i].file,
            QFileInfo(QString::fromStdString(reference->target_url())).fileName().toStdString());
        const otio::TimeRange range = clip->source_range().value();
        EXPECT_DOUBLE_EQ(clips[i].start, range.start_time().rescaled_to(24).value());
        EXPECT_DOUBLE_EQ(clips[i].duration, range.duration().rescaled_to(24).value());
    }

    // A second new user opens the session: the same members, order and handles.
    SequencePlayer second("ben", {"--at", "0"});
    ASSERT_TRUE(second.started);
    ASSERT_TRUE(
        mirelo::test::waitUntil([&] { return "ok" == second.command("ready"); }, sequenceStepMs));
    ASSERT_EQ("ok", second.command("files " + session.toUtf8()));
    ASSERT_EQ("ok", second.command("trigger actionOpen_session"));
    ASSERT_GE(second.shows(
                  [&](const QJsonObject& s) {
                      const QJsonObject reopened = sequenceOf(s);
                      return reopened.value("members").toArray() == edited &&
                             reopened.value("handles").toArray() == editedHandles;
                  },
                  "the saved sequence"),
              0);
    EXPECT_EQ("Sequence_1", sequenceOf(second.state()).value("name").toString().toStdString());
}
