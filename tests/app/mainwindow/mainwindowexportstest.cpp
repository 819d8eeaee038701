// The window's export commands without a display of their own: what frame saving refuses, the
// notes PDF a guest may still write, the OpenTimelineIO export of a sequence, the connector
// publish and its credentials.

#include "tests/app/mainwindow/mainwindowcommandtest.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationhooks.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/saveframedonedialog.h"
#include "app/media/movie.h"
#include "app/viewing/saveframecontroller.h"

#include "tests/fakes/httpstestserver.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

namespace exportstest {

class Exports : public MainWindowCommandTest {
protected:
    void SetUp() override {
        ResetDisplayStoreForTests();
        ResetVexaControllerForTests();
        MainWindowCommandTest::SetUp();
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            boxes << title << text;
        };
        GetApplicationState()->saveFrameFolder = folder.path().toStdString();
        GetApplicationState()->exportPDFViaWebEngine = false;
        item = GetPlaylistController()->NewMovie("/media/shot.mov");
        item->name = "shot";
        GetMediaController()->currentMovieId = item->id;
    }
    void TearDown() override {
        KVFileDialog::answerForTests = nullptr;
        QFile::remove(QDir::homePath() + "/.local/share/orvane-connect/config.json");
        GetMediaController()->currentMovieId = MovieIndex_Invalid;
        MainWindowCommandTest::TearDown();
        ResetSaveFrameControllerForTests();
        ResetDisplayStoreForTests();
        ResetVexaControllerForTests();
        ResetApplicationHooksForTests();
    }
    bool recorded(const QString& text) { return boxes.contains(text); }
    void note(unsigned int id, int frame, const QString& text) {
        auto* entry = new DisplayStoreEntryNote();
        entry->id = QString("note%1").arg(frame);
        entry->movieId = id;
        entry->frameNumber = frame;
        entry->text = text;
        GetDisplayStore()->AddNote(entry);
    }
    //! Closes every modal done box as it appears and counts them by title.
    QStringList closeDoneBoxes(const std::function<bool()>& until) {
        QStringList titles;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<SaveFrameDoneDialog*>(QApplication::activeModalWidget())) {
                titles << box->windowTitle();
                box->reject();
            }
        });
        watch.start();
        mirelo::test::waitUntil([&] { return until() && !titles.isEmpty(); }, 10000);
        return titles;
    }
    QString savedFolder() {
        return GetSaveFrameController()->SetupSaveFrameFolder().absolutePath();
    }

    QTemporaryDir folder;
    //! The boxes shown: title, then text.
    QStringList boxes;
    Movie* item = nullptr;
};

} // namespace exportstest

using exportstest::Exports;

TEST_F(Exports, AGuestWhoseHostStoppedSavingStillExportsTheNotesOnlyPdf) {
    GetApplicationState()->disableSaveFrame = true;
    window->on_actionSave_current_frame_triggered();
    EXPECT_TRUE(recorded("Save frame has been disabled by the host"));
    boxes.clear();
    note(item->id, 3, "A plain note");
    window->on_actionExport_Notes_Annotations_to_PDF_triggered();
    EXPECT_TRUE(recorded("Save frame has been disabled by the host"));

    const QString pdf = QDir(savedFolder()).filePath("notes.pdf");
    window->on_actionExport_Notes_to_PDF_triggered();
    const QStringList done = closeDoneBoxes([&] { return QFileInfo(pdf).size() > 0; });
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    EXPECT_EQ(QStringList{"Export PDF"}, done);
}

TEST_F(Exports, NothingToExportIsSaidOnceAndWritesNothing) {
    struct Case {
        void (MainWindow::*command)();
        const char* text;
    };
    const Case cases[] = {
        {&MainWindow::on_actionExport_Notes_to_PDF_triggered,
         "There are no notes to export to a PDF."},
        {&MainWindow::on_actionExport_Notes_Annotations_to_PDF_triggered,
         "There are no frames or notes to export to a PDF."},
        {&MainWindow::on_actionSave_All_Annotated_Frames_On_Movie_triggered,
         "There are no annotated frames to save."},
        {&MainWindow::on_actionSave_All_Annotated_Frames_in_Playlist_triggered,
         "There are no annotated frames to save."},
        {&MainWindow::on_actionAVFoundation_Export_Current_Movie_triggered,
         "AVFoundation not supported"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        (window.get()->*c.command)();
        EXPECT_TRUE(recorded(c.text)) << c.text;
    }
    EXPECT_TRUE(QDir(savedFolder()).entryList(QDir::Files).isEmpty());
}

// A note posted after a stroke took the stroke from its frame: the frame still counts as
// annotated, so the two "save all" commands go on to save it.
TEST_F(Exports, AFrameWhoseNoteHoldsItsStrokeIsStillAnAnnotatedFrameToSave) {
    auto* entry = new DisplayStoreEntryNote();
    entry->id = "note-with-stroke";
    entry->movieId = item->id;
    entry->frameNumber = 3;
    entry->text = "Warmer";
    entry->annotations = QJsonArray{QJsonObject{{"type", "stroke"}}};
    GetDisplayStore()->AddNote(entry);
    ASSERT_TRUE(GetDisplayStore()->AnnotationsOnMovie(item->id).empty());
    for (auto command : {&MainWindow::on_actionSave_All_Annotated_Frames_On_Movie_triggered,
                         &MainWindow::on_actionSave_All_Annotated_Frames_in_Playlist_triggered}) {
        boxes.clear();
        (window.get()->*command)();
        EXPECT_FALSE(recorded("There are no annotated frames to save."));
    }
}

TEST_F(Exports, TimelineExportAppendsTheSuffixAndRefusesEncryptedMembers) {
    const QString source = folder.filePath("generated.otio");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray timeline = "{\"OTIO_SCHEMA\": \"Timeline.1\", \"name\": \"cut\"}\n";
    file.write(timeline);
    file.close();
    Movie* member = GetPlaylistController()->NewMovie("/media/member.mov");
    Movie* sequence = GetPlaylistController()->NewMovie(source.toStdString());
    sequence->name = "cut";
    sequence->filePath = source.toStdString();
    sequence->sequenceMembers = {member->id};
    QStringList captions;
    QString answer = folder.filePath("chosen");
    KVFileDialog::answerForTests = [&](const QString& caption, const QString& filter) {
        captions << caption + " " + filter;
        return QStringList{answer};
    };

    window->ExportSequenceMovieToOtio(item->id); // not a sequence
    EXPECT_TRUE(captions.isEmpty());
    window->ExportSequenceMovieToOtio(sequence->id);
    EXPECT_EQ(QStringList{"Export to OTIO *.otio"}, captions);
    QFile written(folder.filePath("chosen.otio"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(timeline, written.readAll());

    // A chosen name with a suffix is used as chosen; a folder that cannot be written is said.
    answer = folder.filePath("missing/folder/cut.json");
    window->ExportSequenceMovieToOtio(sequence->id);
    EXPECT_TRUE(recorded("Unable To Export OTIO File"));
    EXPECT_TRUE(boxes.join("|").contains(answer));

    boxes.clear();
    member->encryptionStatus = 1;
    captions.clear();
    window->ExportSequenceMovieToOtio(sequence->id);
    EXPECT_TRUE(recorded("The sequence contains encrypted media. Encrypted media can not be "
                         "exported within an OTIO."));
    EXPECT_TRUE(captions.isEmpty());
}

TEST_F(Exports, ConnectorPublishNeedsCredentialsAndHandsThemOverAsData) {
    window->on_actionPublish_current_frame_via_orvane_Connect_triggered();
    EXPECT_TRUE(recorded("Missing orvane Credentials"));
    EXPECT_TRUE(window->lastPublishArguments.isEmpty());
    EXPECT_TRUE(QDir(savedFolder()).entryList(QDir::Files).isEmpty()) << "no frame saved";

    const QString key = "k\"ey\\with\nline";
    // The desktop connector's file with one account.
    QDir().mkpath(QDir::homePath() + "/.local/share/orvane-connect");
    QFile connector(QDir::homePath() + "/.local/share/orvane-connect/config.json");
    ASSERT_TRUE(connector.open(QIODevice::WriteOnly | QIODevice::Truncate));
    connector.write(
        QJsonDocument(QJsonObject{{"accounts",
                                   QJsonArray{QJsonObject{{"api_key", key},
                                                          {"server_url", "https://studio.example/"},
                                                          {"api_user", "o'brien"}}}}})
            .toJson());
    connector.close();
    window->on_actionPublish_current_file_via_orvane_Connect_triggered();
    EXPECT_EQ(key, window->lastPublishArguments["apiKey"].toString());
    EXPECT_EQ("https://studio.example/", window->lastPublishArguments["orvaneUrl"].toString());
    EXPECT_EQ("o'brien", window->lastPublishArguments["apiUser"].toString());
}
