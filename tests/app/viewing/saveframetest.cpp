/*
 * Exercises saving frames as images: the target folder, the file names and their counters, the
 * right to export encrypted items, the search for images already saved, and the dialog shown
 * afterwards. The fixture points the application state at a temporary folder, so cases make real
 * files there and let the controller find them by name. Expected paths are built from the
 * controller's own folder, which keeps them right whatever date stamp it carries. Refusals and
 * errors are read back from the recorded message box titles.
 */
#include "tests/app/viewing/viewingtestsupport.h"

#include "app/annotations/displaystoreentry.h"
#include "app/core/servicehooks.h"
#include "app/dialogs/saveframedonedialog.h"
#include "tests/app/support/apptestsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QRegularExpression>
#include <QTemporaryDir>

using viewingtest::ViewingTest;

namespace {

class SavingRules : public ViewingTest {
protected:
    // The base set-up has to run first: it resets the application state, which would wipe the
    // folder and first frame number set here.
    void SetUp() override {
        ViewingTest::SetUp();
        ASSERT_TRUE(base.isValid());
        GetApplicationState()->saveFrameFolder = base.path().toStdString();
        GetApplicationState()->frameCountFirstFrame = 1;
    }
    // Leaves an empty file, since only names matter to the look-ups. ASSERT_TRUE needs a function
    // returning void, and its failure leaves this helper only, not the calling case.
    static void touch(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    }
    // Asking for the folder also creates it, so a path from here can be passed straight to
    // touch(). The kept stamp makes repeated calls agree.
    QString inFolder(const std::string& name) {
        return GetSaveFrameController()->SetupSaveFrameFolder().absoluteFilePath(
            QString::fromStdString(name));
    }
    static DisplayStoreEntrySquare* square(unsigned int movie, int frame) {
        auto* entry = new DisplayStoreEntrySquare;
        // Static, so ids go on counting across cases (sq1, sq2, ...) and two entries never share
        // one.
        static int next = 0;
        entry->id = "sq" + std::to_string(++next);
        entry->movieId = movie;
        entry->frameNumber = frame;
        return entry;
    }

    // QTemporaryDir deletes the folder with its contents when the fixture is destroyed, after
    // TearDown.
    QTemporaryDir base;
};

} // namespace

TEST_F(SavingRules, TheFolderIsTheBaseThenMireloPlayerThenTheRunsStamp) {
    // Styles 0 and 1 share a shape, so this table does not tell them apart; 7 shows that a number
    // beyond the others still gives that shape.
    const struct {
        int style;
        const char* pattern;
    } styles[] = {{0, R"(\d\d-\d\d-\d{4} \d\d_\d\d_\d\d)"},
                  {1, R"(\d\d-\d\d-\d{4} \d\d_\d\d_\d\d)"},
                  {2, R"(\d{4}-\d\d-\d\d \d\d_\d\d_\d\d)"},
                  {7, R"(\d\d-\d\d-\d{4} \d\d_\d\d_\d\d)"}};
    ApplicationState* state = GetApplicationState();
    for (const auto& s : styles) {
        state->saveFrameDateFormat = s.style;
        // Without clearing, the stamp made for the previous style would be used again and the new
        // style would never show.
        state->saveFrameFolderDate.clear();
        const QDateTime now = QDateTime::currentDateTime();
        const QDir folder = GetSaveFrameController()->SetupSaveFrameFolder();
        EXPECT_TRUE(folder.exists());
        EXPECT_TRUE(
            QRegularExpression(QString("^%1$").arg(s.pattern)).match(folder.dirName()).hasMatch())
            << s.style << " " << folder.dirName().toStdString();
        const QString year = now.toString("yyyy");
        // The year's position tells the styles apart: in "05-03-2024 10_20_30" it starts at 6,
        // after two digits, a dash, two digits and a dash; in "2024-03-05 10_20_30" it starts at
        // 0.
        EXPECT_EQ(2 == s.style ? 0 : 6, folder.dirName().indexOf(year)) << s.style;
        EXPECT_EQ(QDir(base.path()).absoluteFilePath("Mirelo Player/" + folder.dirName()),
                  folder.absolutePath());
    }
    // The stamp is kept for the run: a later save lands in the same folder.
    const QString first = GetSaveFrameController()->SetupSaveFrameFolder().absolutePath();
    EXPECT_EQ(first, GetSaveFrameController()->SetupSaveFrameFolder().absolutePath());
}

TEST_F(SavingRules, AMissingBaseFolderIsReportedAndThenMade) {
    const QString missing = base.path() + "/not/there";
    GetApplicationState()->saveFrameFolder = missing.toStdString();
    // The check only reports and makes nothing. Two levels are missing here, so the set-up that
    // follows has to create the whole path before the second check can pass.
    EXPECT_FALSE(GetSaveFrameController()->CheckSaveFrameFolder());
    EXPECT_EQ(QStringList{"Error Saving Frame"}, boxes);
    EXPECT_TRUE(GetSaveFrameController()->SetupSaveFrameFolder().exists());
    EXPECT_TRUE(GetSaveFrameController()->CheckSaveFrameFolder());
}

TEST_F(SavingRules, NamesFollowThePatternsWithTheirCounter) {
    Drawing360Camera camera;
    // Both angles are exact as floats, so rounding cannot blur the expected text: 12.5 is written
    // 12.50 with two decimals, while the field of view is written as 90 with none.
    camera.xRotation = 12.5F;
    camera.yRotation = -3.25F;
    camera.fieldOfView = 90;
    // This local hides the fixture's folder of the same name. The slash becomes an underscore, or
    // it would split the file name into two path parts.
    const std::string base = SaveFrameController::FileSafeBaseName("Shot 010/take");
    // The parts come in a fixed order: base, frame number, then layer or camera values, then the
    // counter in brackets. Layer -1 means no layer part, whereas 0 is a real layer and is written.
    // Counter 0 adds nothing, so the first file has the plain name and the second gets (1).
    const struct {
        const Drawing360Camera* camera;
        int layer;
        int counter;
        const char* name;
    } cases[] = {{nullptr, -1, 0, "Shot 010_take_100.jpg"},
                 {nullptr, -1, 1, "Shot 010_take_100(1).jpg"},
                 {nullptr, -1, 2, "Shot 010_take_100(2).jpg"},
                 {nullptr, 2, 0, "Shot 010_take_100_2.jpg"},
                 {nullptr, 0, 1, "Shot 010_take_100_0(1).jpg"},
                 {&camera, -1, 0, "Shot 010_take_100_12.50_-3.25_90.jpg"},
                 {&camera, -1, 3, "Shot 010_take_100_12.50_-3.25_90(3).jpg"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.name, SaveFrameController::FrameFileName(base, 100, c.camera, c.layer, "jpg",
                                                             c.counter));
    }
    EXPECT_EQ("a_b_c", SaveFrameController::FileSafeBaseName("a:b*c"));
    EXPECT_EQ("x _ y", SaveFrameController::FileSafeBaseName("x # y"));
    GetApplicationState()->saveFrameFormat = 0;
    EXPECT_EQ("png", SaveFrameController::FrameExtension());
    GetApplicationState()->saveFrameFormat = 3;
    EXPECT_EQ("jpg", SaveFrameController::FrameExtension());
}

TEST_F(SavingRules, TheLookUpFindsTheLastOfTheUnbrokenChain) {
    Movie* clip = item("clip");
    SaveFrameController* saving = GetSaveFrameController();
    // Frame index 99 is frame number 100; index 0 is number 1.
    EXPECT_TRUE(saving->LastUsedPathForSavedFrame(*clip, 99, nullptr, -1).isEmpty());
    // The search starts at the plain name and counts up until a name is missing. Here the plain
    // name and (1) exist and (2) does not, so (1) is the answer.
    touch(inFolder("clip_100.jpg"));
    touch(inFolder("clip_100(1).jpg"));
    EXPECT_EQ(inFolder("clip_100(1).jpg"),
              saving->LastUsedPathForSavedFrame(*clip, 99, nullptr, -1));
    touch(inFolder("clip_1.jpg"));
    touch(inFolder("clip_1(2).jpg"));
    EXPECT_EQ(inFolder("clip_1.jpg"), saving->LastUsedPathForSavedFrame(*clip, 0, nullptr, -1))
        << "counted name 2 without 1 is not part of the chain";
    EXPECT_TRUE(saving->LastUsedPathForSavedFrame(*clip, 99, nullptr, 0).isEmpty())
        << "layer 0 names carry the layer number";
    touch(inFolder("clip_100_0.jpg"));
    EXPECT_EQ(inFolder("clip_100_0.jpg"), saving->LastUsedPathForSavedFrame(*clip, 99, nullptr, 0));

    // Another format looks for the other extension.
    GetApplicationState()->saveFrameFormat = 0;
    EXPECT_TRUE(saving->LastUsedPathForSavedFrame(*clip, 99, nullptr, -1).isEmpty());
}

TEST_F(SavingRules, AKilobyteNameIsCutAtACharacterAndStillCounted) {
    std::string name;
    // Stops at exactly 1024 bytes, after 512 two-byte characters; the added x makes 1025.
    while (name.size() < 1024) {
        name += "\xC3\xA9"; // é, two bytes
    }
    name += "x";
    Movie* clip = item(name);
    const std::string base = SaveFrameController::FileSafeBaseName(name);
    EXPECT_LE(base.size(), 200U);
    // A cut in the middle of a character would leave a lone first byte, which decoding replaces
    // with another character, so the round trip would no longer match.
    EXPECT_EQ(base, QString::fromUtf8(base.c_str()).toStdString()) << "valid UTF-8";
    const QDir folder = GetSaveFrameController()->SetupSaveFrameFolder();
    QString last;
    for (int i = 0; i < 3; ++i) {
        // Gives the first name not yet on disk, so each touch() pushes the next round on: plain,
        // then (1), then (2). This call takes the frame number 8; the look-up below takes the
        // index 7 for the same frame.
        last = SaveFrameController::FreeFramePath(folder, base, 8, nullptr, -1, "jpg");
        ASSERT_FALSE(last.isEmpty());
        touch(last);
        EXPECT_TRUE(QFileInfo::exists(last)) << "the file system takes the name";
    }
    EXPECT_TRUE(last.endsWith("(2).jpg")) << last.toStdString();
    // The item still has its full name, so this holds only if the look-up shortens it just as the
    // save did.
    EXPECT_EQ(last, GetSaveFrameController()->LastUsedPathForSavedFrame(*clip, 7, nullptr, -1));
}

TEST_F(SavingRules, EncryptedItemsMayBeExportedByRoleFlagOrPermission) {
    // An item that is not encrypted may be exported. Outside a session an encrypted one needs to
    // be added locally or to carry the stored permission; a host needs neither. For a guest only
    // the guest right counts: the sixth row has both item flags set and is still refused.
    const struct {
        bool encrypted;
        int session; // 0 none, 1 host, 2 guest
        bool guestRight;
        bool localAdd;
        bool stored;
        bool allowed;
    } cases[] = {
        {false, 0, false, false, false, true}, {true, 0, false, false, false, false},
        {true, 0, false, true, false, true},   {true, 0, false, false, true, true},
        {true, 1, false, false, false, true},  {true, 2, false, true, true, false},
        {true, 2, true, false, false, true},
    };
    for (const auto& c : cases) {
        // Each row starts without the session and item of the row before, so no role or flag
        // carries over.
        ResetPlaylistControllerForTests();
        ResetVexaForTests();
        GetApplicationState()->SetGuestCanExportEncrpytedMedia(c.guestRight);
        Movie* movie = item("m");
        movie->encryptionStatus = c.encrypted ? 1 : 0;
        movie->addedLocally = c.localAdd;
        movie->guestCanExportEncrypted = c.stored;
        GetVexa()->inSession = c.session != 0;
        GetVexa()->owner = c.session == 1;
        SCOPED_TRACE(testing::Message()
                     << c.encrypted << c.session << c.guestRight << c.localAdd << c.stored);
        EXPECT_EQ(c.allowed, GetSaveFrameController()->CanExportMovie(*movie));
        boxes.clear();
        // The result is the reverse of CanExportMovie: true means refused, and the box has been
        // shown.
        EXPECT_EQ(!c.allowed, GetSaveFrameController()->CheckSaveFramePermissionsOnMovie(*movie));
        EXPECT_EQ(c.allowed ? QStringList() : QStringList{"Unable To Export Encrypted Frames"},
                  boxes);
    }
}

TEST_F(SavingRules, TwoRefusedItemsShowOneBox) {
    for (const char* name : {"one", "two"}) {
        Movie* movie = item(name);
        movie->encryptionStatus = 1;
        GetDisplayStore()->AddDisplayEntry(square(movie->id, 3), false);
    }
    // True again means refused. The box belongs to the whole check, not to each item, so two
    // refusals record one title.
    EXPECT_TRUE(GetSaveFrameController()->CheckSaveFramePermissionsOnAllMovies());
    EXPECT_EQ(QStringList{"Unable To Export Encrypted Frames"}, boxes);
}

TEST_F(SavingRules, TheNotesPdfFindsTheSavedImagesThroughItsHooks) {
    Movie* clip = item("clip");
    ServiceHooks& hooks = GetServiceHooks();
    // Called for its side effect: the controller fills the hooks when it is made, and the asserts
    // below depend on that.
    GetSaveFrameController();
    ASSERT_TRUE(hooks.setupSaveFrameFolder);
    ASSERT_TRUE(hooks.savedFrameImages);
    EXPECT_EQ(GetSaveFrameController()->SetupSaveFrameFolder().absolutePath(),
              hooks.setupSaveFrameFolder());
    GetDisplayStore()->AddDisplayEntry(square(clip->id, 4), false);
    touch(inFolder("clip_5.jpg"));
    touch(inFolder("clip_5_0.jpg"));
    // Frame index 4 is written as 5 in the names. The file without a layer number lands in plain,
    // the one ending in _0 in layer, and no name has camera values.
    const SavedFrameImages images = hooks.savedFrameImages(clip->id, 4);
    EXPECT_EQ(inFolder("clip_5.jpg"), images.plain);
    EXPECT_EQ(std::vector<QString>{inFolder("clip_5_0.jpg")}, images.layer);
    EXPECT_TRUE(images.camera.empty());
    ResetSaveFrameControllerForTests();
    EXPECT_FALSE(hooks.savedFrameImages) << "the controller takes its hooks with it";
}

TEST_F(SavingRules, TheDoneBoxNamesItsKindAndTheFolder) {
    const struct {
        int kind;
        const char* title;
        const char* text;
    } kinds[] = {{0, "Saved Frame", "The current frame has been successfully saved to:"},
                 {1, "Saved Frames", "Your frames have been successfully saved to:"},
                 {2, "Export PDF", "The PDF has been successfully exported to:"}};
    for (const auto& k : kinds) {
        SaveFrameDoneDialog dialog(nullptr, k.kind);
        EXPECT_EQ(k.title, dialog.findChild<QLabel*>("label_title")->text());
        EXPECT_EQ(k.text, dialog.findChild<QLabel*>("label_message")->text());
        EXPECT_EQ(GetSaveFrameController()->SetupSaveFrameFolder().absolutePath(),
                  dialog.findChild<QLabel*>("label_path")->text());
    }
}

TEST_F(SavingRules, TheDoneBoxTakesReturnAsOkAndSaysWhenItsFolderCannotBeOpened) {
    // Return closes the box as OK: it opens no folder.
    {
        SaveFrameDoneDialog dialog(nullptr, 0);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Return goes to the focused button, so the OK button must hold the focus when the box
        // opens; otherwise the key could trigger "Open Folder".
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        EXPECT_EQ("pushButton_ok", focused->objectName());
        QTest::keyClick(focused, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(QDialog::Accepted, dialog.result());
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
    }
    // The folder went after the save: "Open Folder" says it cannot be opened.
    SaveFrameDoneDialog dialog(nullptr, 1);
    ASSERT_TRUE(QDir(dialog.folder()).removeRecursively());
    QString text;
    // Replaces the fixture's recorder, which drops the text, so that the message itself can be
    // compared as well.
    GetApplicationHooks().showMessage = [&](const QString& title, const QString& shown) {
        boxes << title;
        text = shown;
    };
    dialog.findChild<QPushButton*>("pushButton_openFolder")->click();
    EXPECT_EQ(QStringList{"Saved Frames"}, boxes);
    EXPECT_EQ("The folder could not be opened:\n\n" + dialog.folder(), text);
}

TEST_F(SavingRules, AnExportThatWritesNothingSaysSoAndListsNothing) {
    // The item's file is missing: no frame can be rendered, so no path is listed.
    Movie* missing = item("missing");
    GetDisplayStore()->AddDisplayEntry(square(missing->id, 3), false);
    SaveFrameController* saving = GetSaveFrameController();
    // Starts with an entry to prove that the export empties the list even when it fails, so a
    // caller never takes old paths for new ones.
    std::vector<std::string> paths{"left over"};
    EXPECT_FALSE(saving->SaveAllAnnotatedFramesOnMovie(missing->id, paths, false));
    EXPECT_TRUE(paths.empty());
    // The exporting state must end on the failure path too, not only after a finished export.
    EXPECT_FALSE(saving->IsExporting());

    // Nothing to write is no failure.
    Movie* plain = item("plain");
    EXPECT_TRUE(saving->SaveAllAnnotatedFramesOnMovie(plain->id, paths, false));
    EXPECT_TRUE(paths.empty());
    EXPECT_TRUE(saving->SaveAnnotationListOnMovie(plain->id, {}));
    // Covers both halves: the failed export above reports through its return value and shows no
    // box either.
    EXPECT_TRUE(boxes.isEmpty());
}
