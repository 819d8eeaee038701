/*
 * Builds a real MainWindow and takes it through two PDF jobs: opening a protected file, and
 * printing notes. The first test answers the password dialog from a timer while its body waits,
 * and a loadMovie hook opens the media again after each answer. The second starts an export, waits
 * for its callback and reads the printed text back with pdftotext. Both work through process-wide
 * singletons and service hooks, so the network addresses are set before the window is made, and
 * the hooks are put back to a default ServiceHooks at the end.
 */
#include "app/mainwindow/mainwindow.h"
#include "tests/app/support/apptestsupport.h"

#include "app/core/applicationstate.h"
#include "app/core/servicehooks.h"
#include "app/dialogs/tobrikpassworddialog.h"
#include "app/media/mediacontroller.h"
#include "app/media/mediapdf.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"

#include "tests/app/media/pdffixtures.h"
#include "tests/fakes/httpstestserver.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include "app/core/applicationcontroller.h"

#include "app/core/mixpanelcontroller.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace {

// The window starts analytics and the update check: both go to a closed local port here.
void keepTheWindowOffTheNetwork() {
    // Both tests call this before they construct their MainWindow, so the addresses are already in
    // place when the window starts its requests.
    GetMixPanelController()->geolocationUrl = QUrl("https://127.0.0.1:9");
    GetMixPanelController()->analyticsUrl = QUrl("https://127.0.0.1:9");
    GetApplicationController()->updateCheckUrl = QUrl("https://127.0.0.1:9/version.xml");
}

} // namespace

MIRELO_SUITE_LOADS_WEB(MainWindowPdf);

TEST(MainWindowPdf, AProtectedPdfAsksForItsPasswordAndLoadsAgain) {
    // Each renderer gets its own directory, movie and media. The second pass needs a movie with no
    // stored password, or its first prompt would not open empty.
    for (const bool qtRenderer : {true, false}) {
        SCOPED_TRACE(qtRenderer ? "QtPdf" : "Pdfium");
        GetApplicationState()->useQtPDFRenderer = qtRenderer;
        mirelo::test::TempDir dir;
        const std::string path = (dir / "protected.pdf").string();
        ASSERT_TRUE(writeProtectedPdf(QString::fromStdString(path), "secret", "owner"));
        Movie* movie = GetPlaylistController()->NewMovie(path);
        GetMediaController()->currentMovieId = movie->id;

        // The prompt is the house password dialog, answered as a user would: OK on an empty
        // line first (refused), then a wrong password, then the right one.
        struct Prompt {
            QString heading;
            QString text;
            // The two flags emptyRefused and showHides are filled in for the first prompt alone;
            // in the second record they stay false.
            bool invalidShown = false;
            QString invalidText;
            bool emptyRefused = false;
            bool showHides = false;
        };
        std::vector<Prompt> prompts;
        // The test body sits in waitUntil while the dialog is open, so the answers have to come
        // from a timer that fires inside the event loop.
        QTimer answer;
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            // Found among the windows: the release notes or the sign-in may be over it.
            TobrikPasswordDialog* dialog = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* shown = qobject_cast<TobrikPasswordDialog*>(top);
                    shown && shown->isVisible()) {
                    dialog = shown;
                }
            }
            // Nothing to answer yet, or the last dialog has closed: a later tick looks again.
            if (!dialog) {
                return;
            }
            Prompt prompt;
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                // The first label with a text, other than the error label, counts as the heading;
                // the isEmpty check keeps later labels from replacing it.
                if (label != dialog->invalidLabel() && prompt.heading.isEmpty()) {
                    prompt.heading = label->text();
                }
            }
            // Read before anything is typed, so the record holds what the dialog opened with.
            prompt.text = dialog->passwordEdit()->text();
            prompt.invalidShown = dialog->invalidLabel()->isVisible();
            prompt.invalidText = dialog->invalidLabel()->text();
            QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            if (prompts.empty()) {
                dialog->passwordEdit()->clear();
                ok->click();
                prompt.emptyRefused = dialog->isVisible() && dialog->invalidLabel()->isVisible();
                // Two clicks: the first must reveal the password, the second must mask it again.
                // The flag ends true only if both happened.
                dialog->showButton()->click();
                prompt.showHides = QLineEdit::Normal == dialog->passwordEdit()->echoMode();
                dialog->showButton()->click();
                prompt.showHides =
                    prompt.showHides && QLineEdit::Password == dialog->passwordEdit()->echoMode();
            }
            // The record is not pushed yet, so the list is still empty at the first dialog, which
            // gets "wrong"; a later one gets "secret". Pushing before the click means that
            // whatever the click sets off already finds this prompt counted.
            dialog->passwordEdit()->setText(prompts.empty() ? "wrong" : "secret");
            prompts.push_back(prompt);
            ok->click();
        });
        answer.start();
        MediaPDF media;
        MediaBase::Media_Open_Args args;
        args.path = path;
        args.movieId = movie->id;
        int loads = 0;
        // Runs when the program asks for the movie again after an answer. The test's own first
        // open does not pass through here, so the count covers the reopenings: one after "wrong",
        // which fails and prompts again, and one after "secret", which succeeds.
        GetServiceHooks().loadMovie = [&](unsigned int id) {
            EXPECT_EQ(movie->id, id);
            ++loads;
            media.Media_Open(args);
        };
        {
            keepTheWindowOffTheNetwork();
            // The window lives in this inner scope, so it is gone before the hooks are put back
            // and the media is closed.
            MainWindow window;
            // The open fails at once instead of waiting for an answer; the dialog appears while
            // waitUntil runs below.
            EXPECT_FALSE(media.Media_Open(args));
            EXPECT_TRUE(prompts.empty()) << "the prompt comes later";
            ASSERT_TRUE(mirelo::test::waitUntil([&] { return media.isOpen; }));
            ASSERT_EQ(2U, prompts.size());
            EXPECT_EQ("Password Protected PDF", prompts[0].heading);
            EXPECT_EQ("", prompts[0].text);
            EXPECT_FALSE(prompts[0].invalidShown);
            EXPECT_TRUE(prompts[0].emptyRefused) << "OK on an empty password closes nothing";
            EXPECT_TRUE(prompts[0].showHides);
            // The second prompt knows the stored password is wrong.
            EXPECT_EQ("wrong", prompts[1].text);
            EXPECT_TRUE(prompts[1].invalidShown);
            EXPECT_EQ("Invalid Password", prompts[1].invalidText);
            EXPECT_EQ(2, loads);
            EXPECT_EQ("secret", movie->pdfPassword);
            EXPECT_EQ(1, media.Media_GetNumberOfFrames());
        }
        // The loadMovie hook holds references to this pass's movie, media, args and counter, so it
        // must be dropped before they go out of scope.
        GetServiceHooks() = ServiceHooks();
        media.Media_Close();
    }
}

TEST(MainWindowPdf, NotesPrintedThroughTheWebPage) {
    if (!mirelo::test::haveProgram("pdftotext")) {
        MIRELO_SKIP_MISSING() << "poppler-utils missing";
    }
    mirelo::test::TempDir dir;
    GetApplicationState()->exportPDFViaWebEngine = true;
    ServiceHooks& hooks = GetServiceHooks();
    keepTheWindowOffTheNetwork();
    MainWindow window;
    // These hooks supply what the export prints: one item, one notated frame (4) and one note. The
    // item's title and the note's text are looked for in the finished PDF.
    hooks.notesPdfItems = [] {
        return std::vector<NotesPdfItem>{{1, "Web shot", 0, false, 24.0F, false}};
    };
    hooks.notatedFrames = [](unsigned int) { return std::vector<int>{4}; };
    hooks.mireloNotes = [](unsigned int, int) { return QStringList{"Printed by the page"}; };
    // The export writes into the test's own directory, which is why the path expected below is
    // notes.pdf inside it.
    hooks.setupSaveFrameFolder = [&] { return QString::fromStdString(dir.path().string()); };
    std::string written;
    bool reported = false;
    // An empty return means the export has started; the path comes later through the callback. The
    // separate flag ends the wait even when the callback delivers an empty path, which the next
    // assertion then reports.
    EXPECT_EQ("", GetApplicationController()->ExportNotesToPDF([&](const std::string& path) {
        written = path;
        reported = true;
    }));
    ASSERT_TRUE(mirelo::test::waitUntil([&] { return reported; }, 60000));
    ASSERT_FALSE(written.empty());
    EXPECT_EQ((dir / "notes.pdf").string(), written);
    QProcess process;
    // The "-" sends the extracted text to standard output, where it is read without a second file.
    process.start("pdftotext", {QString::fromStdString(written), "-"});
    process.waitForFinished(30000);
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Web shot")) << text.toStdString();
    EXPECT_TRUE(text.contains("Printed by the page"));
    // The folder hook refers to the local dir, so the hooks are dropped before the test returns.
    GetServiceHooks() = ServiceHooks();
    GetApplicationController()->RemoveKorvalaTempFolder();
}
