// The Session menu on a window showing a movie with drawings made through the viewer: save asks
// a name, Clear Session empties everything, Open Session brings the file back into the recent
// list.
#include "tests/app/mainwindow/gl/movieloadedwindow.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/annotations/noteswindow.h"
#include "app/core/applicationstate.h"
#include "app/core/commandlinecontoller.h"
#include "app/scripting/scriptdialog.h"
#include "app/playlist/group.h"
#include "app/sidepanel/sidebar.h"

#include "ui_mainwindow.h"
#include "ui_noteswindow.h"
#include "ui_sidebar.h"
#include "tests/app/session/boxrecorder.h"

#include <QDateTime>
#include <QDropEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace mainwindowsessionfilestest {

using movieloaded::MovieLoadedWindow;
using movieloaded::settle;
using movieloaded::waitFor;

//! Pixels of the shot inside the area that are near the colour.
int pixelsNear(const QImage& shot, const QRect& area, const QColor& colour) {
    int count = 0;
    for (int y = std::max(0, area.top()); y <= std::min(shot.height() - 1, area.bottom()); ++y) {
        for (int x = std::max(0, area.left()); x <= std::min(shot.width() - 1, area.right()); ++x) {
            const QColor c = shot.pixelColor(x, y);
            count += std::abs(c.red() - colour.red()) < 60 &&
                             std::abs(c.green() - colour.green()) < 60 &&
                             std::abs(c.blue() - colour.blue()) < 60
                         ? 1
                         : 0;
        }
    }
    return count;
}

template <typename Target>
void drag(Target* viewer, QPoint from, QPoint to) {
    QTest::mousePress(viewer, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 10; ++step) {
        QTest::mouseMove(viewer, from + (to - from) * step / 10);
    }
    QTest::mouseRelease(viewer, Qt::LeftButton, Qt::NoModifier, to);
}

bool ownGroups() {
    const std::vector<Group>& groups = *GetPlaylistController()->GetGroups();
    return std::any_of(groups.begin(), groups.end(), [](const Group& g) { return !g.builtIn; });
}

//! What a reopened session must give back of the playlist, its drawings, notes, markers and
//! groups; items are told by their place in the playlist, as their ids change on opening.
struct SessionContents {
    struct Drawing {
        int item = -1;
        int frame = -1;
        int type = -1;
        int r = 0;
        int g = 0;
        int b = 0;
        int width = 0;
        std::vector<LinePoint> points;
    };
    struct Note {
        int item = -1;
        int frame = -1;
        QString text;
        QString colour;
        qint64 created = 0;
    };
    std::vector<std::string> items;
    std::vector<Drawing> drawings;
    std::vector<Note> notes;
    std::vector<std::pair<int, int>> markers;
    std::vector<std::pair<QString, std::vector<int>>> groups;
};

SessionContents sessionContents() {
    SessionContents contents;
    PlaylistController* playlist = GetPlaylistController();
    DisplayStore* store = GetDisplayStore();
    const std::vector<unsigned int> order = playlist->GetPlaylistOrder();
    const auto place = [&order](unsigned int id) {
        const auto found = std::find(order.begin(), order.end(), id);
        return found == order.end() ? -1 : static_cast<int>(found - order.begin());
    };
    for (unsigned int id : order) {
        contents.items.push_back(playlist->GetMovie(id)->name);
        for (DisplayStoreEntryNote* note : store->GetNotes(id)) {
            contents.notes.push_back({place(id), note->frameNumber, note->text, note->colour,
                                      note->creationTime.toSecsSinceEpoch()});
        }
        for (int frame = 0; frame < 200; ++frame) {
            if (store->HasMarker(id, frame)) {
                contents.markers.emplace_back(place(id), frame);
            }
        }
    }
    for (DisplayStoreEntryBase* entry : store->entries) {
        SessionContents::Drawing drawing{place(entry->movieId),
                                         entry->frameNumber,
                                         entry->typeCode,
                                         entry->r,
                                         entry->g,
                                         entry->b,
                                         entry->lineWidth,
                                         {}};
        if (auto* line = dynamic_cast<DisplayStoreEntryLine*>(entry)) {
            drawing.points = line->points;
        } else if (auto* quad = dynamic_cast<DisplayStoreEntryQuad*>(entry)) {
            drawing.points = {quad->p1, quad->p2};
        }
        contents.drawings.push_back(drawing);
    }
    for (const Group& group : *playlist->GetGroups()) {
        if (!group.builtIn) {
            std::vector<int> members;
            for (unsigned int id : group.movieIds) {
                members.push_back(place(id));
            }
            contents.groups.emplace_back(group.name, members);
        }
    }
    return contents;
}

//! Every part of the reopened session against what was saved.
void expectSameSession(const SessionContents& saved, const SessionContents& opened) {
    EXPECT_EQ(opened.items, saved.items);
    ASSERT_EQ(opened.drawings.size(), saved.drawings.size());
    for (size_t i = 0; i < saved.drawings.size(); ++i) {
        SCOPED_TRACE(i);
        const SessionContents::Drawing& a = saved.drawings[i];
        const SessionContents::Drawing& b = opened.drawings[i];
        EXPECT_EQ(std::tie(b.item, b.frame, b.type, b.r, b.g, b.b, b.width),
                  std::tie(a.item, a.frame, a.type, a.r, a.g, a.b, a.width));
        ASSERT_EQ(b.points.size(), a.points.size());
        for (size_t p = 0; p < a.points.size(); ++p) {
            EXPECT_NEAR(b.points[p].x, a.points[p].x, 1e-4) << p;
            EXPECT_NEAR(b.points[p].y, a.points[p].y, 1e-4) << p;
            EXPECT_NEAR(b.points[p].pressure, a.points[p].pressure, 1e-4) << p;
        }
    }
    ASSERT_EQ(opened.notes.size(), saved.notes.size());
    for (size_t i = 0; i < saved.notes.size(); ++i) {
        const SessionContents::Note& a = saved.notes[i];
        const SessionContents::Note& b = opened.notes[i];
        EXPECT_EQ(std::tie(b.item, b.frame, b.text, b.colour, b.created),
                  std::tie(a.item, a.frame, a.text, a.colour, a.created));
    }
    EXPECT_EQ(opened.markers, saved.markers);
    EXPECT_EQ(opened.groups, saved.groups);
}

TEST_F(MovieLoadedWindow, SessionMenuSavesClearsAndOpensTheDrawnSession) {
    BoxRecorder boxes;
    const QString home = QDir::homePath();
    QStringList answer;
    int dialogs = 0;
    KVFileDialog::answerForTests = [&](const QString&, const QString&) {
        ++dialogs;
        return answer;
    };
    // A second movie and a group.
    // A movie of its own: a copy of the first would be taken for the same file on opening.
    const QString second = QDir(home).filePath("second-grey.mov");
    ASSERT_EQ(0, QProcess::execute("ffmpeg",
                                   {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                    "color=c=gray:s=320x180:r=24:d=2", "-c:v", "mjpeg", second}));
    PlaylistController::AddMovieArgs args(second.toStdString());
    args.allowDuplicate = true;
    ASSERT_GE(GetPlaylistController()->AddMovie(args), 0);
    QString groupName = "Review Group";
    ASSERT_TRUE(GetPlaylistController()->AddGroup(groupName));
    const unsigned int first = GetMediaController()->currentMovieId;
    ASSERT_TRUE(GetPlaylistController()->AddMovieToGroup(groupName, first));

    // On frame 5 of the first movie: a red pen stroke and an arrow over the white quarter,
    // drawn as a user does, and a frame note; a marker on frame 9.
    GetMediaController()->SendSetPlayState(0.0, 5, true);
    ASSERT_TRUE(waitFor([] { return 5 == GetMediaController()->GetCurrentFrame(); }));
    settle(500);
    window->ui->actionPencil->trigger();
    window->currentColorHasChanged(QColor(255, 0, 0));
    const QPoint from(viewer->width() * 58 / 100, viewer->height() * 60 / 100);
    const QPoint to(viewer->width() * 80 / 100, viewer->height() * 70 / 100);
    drag(viewer, from, to);
    window->ui->actionArrow->trigger();
    drag(viewer, QPoint(viewer->width() * 60 / 100, viewer->height() * 85 / 100),
         QPoint(viewer->width() * 80 / 100, viewer->height() * 80 / 100));
    EXPECT_EQ(2U, GetDisplayStore()->entries.size());
    auto* note = new DisplayStoreEntryNote;
    note->id = "frame-five";
    note->movieId = first;
    note->frameNumber = 5;
    note->text = "The white is too hot";
    note->colour = "#2a9df4";
    note->creationTime = QDateTime(QDate(2026, 11, 30), QTime(9, 15, 42), Qt::UTC);
    ASSERT_TRUE(GetDisplayStore()->AddNote(note));
    GetDisplayStore()->AddMarker(first, 9);
    SessionContents saved = sessionContents();
    ASSERT_EQ(saved.items.size(), 2U);
    ASSERT_EQ(saved.drawings.size(), 2U);
    EXPECT_EQ(saved.drawings[0].frame, 5);
    EXPECT_GT(saved.drawings[0].points.size(), 2U) << "the stroke has its points";
    ASSERT_EQ(saved.notes.size(), 1U);
    ASSERT_EQ(saved.markers.size(), 1U);
    ASSERT_EQ(saved.groups.size(), 1U);
    settle(300);
    viewer->RenderFrame();
    const QImage shot = screenshot("session-stroke.png");
    const QPoint origin = viewer->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0));
    const QRect strokeArea(origin + from, origin + to);
    EXPECT_GT(pixelsNear(shot, strokeArea, QColor(255, 0, 0)), 20);

    // "Save Session" without a file asks a name; "review" becomes "review.mvs".
    answer = {QDir(home).filePath("review")};
    window->ui->actionSave_Session->trigger();
    EXPECT_EQ(dialogs, 1);
    const QString file = QDir(home).filePath("review.mvs");
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(boxes.shown.empty()) << "a save that succeeds takes the keyboard";
    // Drawing opened the comment box, and nothing was typed in it: saving posts no comment of
    // nothing, and the drawings stay drawings on their frame.
    const SessionContents afterSave = sessionContents();
    EXPECT_EQ(afterSave.notes.size(), 1U);
    EXPECT_EQ(afterSave.drawings.size(), 2U);

    // "Clear Session", answered "Yes", empties the playlist, the drawings and the groups; the
    // next save asks again.
    boxes.answers = {true};
    window->ui->actionClear_Session->trigger();
    EXPECT_TRUE(GetPlaylistController()->GetPlaylistOrder().empty());
    EXPECT_TRUE(GetDisplayStore()->entries.empty());
    EXPECT_FALSE(ownGroups());
    answer = {};
    window->ui->actionSave_Session->trigger();
    EXPECT_EQ(dialogs, 2);

    // "Open Session" of the file: it is the one saved to next and is listed as recent.
    answer = {file};
    window->ui->actionOpen_session->trigger();
    EXPECT_EQ(GetApplicationState()->lastUsedSessionFilePath, file.toStdString());
    // The first item is current at its last frame, with its drawings on that frame as they were
    // drawn: nothing has to be picked to show them.
    const std::vector<unsigned int> order = GetPlaylistController()->GetPlaylistOrder();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order[0], GetMediaController()->currentMovieId);
    ASSERT_TRUE(waitFor([] { return 5 == GetMediaController()->GetCurrentFrame(); }));
    expectSameSession(saved, sessionContents());
    settle(300);
    viewer->RenderFrame();
    const QImage reopened = screenshot("session-reopened.png");
    EXPECT_GT(pixelsNear(reopened, strokeArea, QColor(255, 0, 0)), 20) << "the stroke is back";
    QStringList recent;
    for (QAction* action : window->ui->menuRecent_Sessions->actions()) {
        recent << action->text();
    }
    EXPECT_EQ(recent.value(0), "~/review.mvs");
    KVFileDialog::answerForTests = nullptr;
}

// The reviewer saves on the fourth item at frame 50, where a posted comment's stroke is on
// screen; the reopened session is on that item at that frame with the stroke shown, nothing
// picked.
TEST_F(MovieLoadedWindow, AReopenedSessionIsOnTheItemAndFrameItWasSavedOnWithItsDrawings) {
    BoxRecorder boxes;
    const QString home = QDir::homePath();
    QStringList answer;
    KVFileDialog::answerForTests = [&](const QString&, const QString&) { return answer; };
    // Three more movies of their own colours, 3 s at 24 frames a second.
    PlaylistController* playlist = GetPlaylistController();
    for (const char* colour : {"gray", "navy", "olive"}) {
        const QString file = QDir(home).filePath(QString("item-%1.mov").arg(colour));
        ASSERT_EQ(0,
                  QProcess::execute("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                               QString("color=c=%1:s=320x180:r=24:d=3").arg(colour),
                                               "-c:v", "mjpeg", file}));
        PlaylistController::AddMovieArgs args(file.toStdString());
        ASSERT_GE(playlist->AddMovie(args), 0);
    }
    std::vector<unsigned int> order = playlist->GetPlaylistOrder();
    ASSERT_EQ(4U, order.size());
    MediaController* media = GetMediaController();
    playlist->ChangeToMovie(order[3]);
    ASSERT_TRUE(waitFor([&] { return order[3] == media->currentMovieId && media->HasMedia(); }));
    media->SendSetPlayState(0.0, 50, true);
    ASSERT_TRUE(waitFor([&] { return 50 == media->GetCurrentFrame(); }));
    settle(500);

    // A red stroke, and the comment it opened posted with a text from the side panel.
    window->ShowSidebar(true);
    window->getSidebar()->SetSidebarView(2);
    settle(300);
    window->ui->actionPencil->trigger();
    window->currentColorHasChanged(QColor(255, 0, 0));
    const QPoint from(viewer->width() * 40 / 100, viewer->height() * 40 / 100);
    const QPoint to(viewer->width() * 60 / 100, viewer->height() * 55 / 100);
    drag(viewer, from, to);
    ASSERT_TRUE(window->getSidebar()->IsEditInProgress()) << "drawing opens a new comment";
    auto* entry = window->getSidebar()->findChild<QWidget*>("textEdit_addFrameComment");
    ASSERT_NE(entry, nullptr);
    entry->setFocus();
    QTest::keyClicks(entry, "Fix the edge here");
    QTest::keyClick(entry, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return 1U == GetDisplayStore()->GetNotes(order[3]).size(); }));
    settle(300);
    viewer->RenderFrame();
    const QPoint origin = viewer->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0));
    const QRect strokeArea(origin + from, origin + to);
    ASSERT_GT(pixelsNear(screenshot("session-fourth-saved.png"), strokeArea, QColor(255, 0, 0)), 20)
        << "the posted comment's stroke is on screen";

    const QString file = QDir(home).filePath("fourth.mvs");
    answer = {file};
    window->ui->actionSave_Session->trigger();
    ASSERT_TRUE(QFile::exists(file));
    boxes.answers = {true};
    window->ui->actionClear_Session->trigger();
    ASSERT_TRUE(playlist->GetPlaylistOrder().empty());

    answer = {file};
    window->ui->actionOpen_session->trigger();
    order = playlist->GetPlaylistOrder();
    ASSERT_EQ(4U, order.size());
    EXPECT_TRUE(waitFor([&] {
        return order[3] == media->currentMovieId && media->HasMedia() &&
               50 == media->GetCurrentFrame();
    })) << "item "
        << media->currentMovieId << " frame " << media->GetCurrentFrame();
    settle(500);
    viewer->RenderFrame();
    EXPECT_GT(pixelsNear(screenshot("session-fourth-reopened.png"), strokeArea, QColor(255, 0, 0)),
              20)
        << "the stroke shows without picking its comment";
    EXPECT_TRUE(waitFor([&] {
        return media->GetFrameTimeString() == window->ui->timeCodeToolButtonText->text();
    })) << "the clock tells the frame: "
        << window->ui->timeCodeToolButtonText->text().toStdString();
    KVFileDialog::answerForTests = nullptr;
}

TEST_F(MovieLoadedWindow, SaveSessionPostsOnlyACommentWithTextWithItsDrawing) {
    BoxRecorder boxes;
    const QString file = QDir(QDir::homePath()).filePath("written.mvs");
    KVFileDialog::answerForTests = [&file](const QString&, const QString&) {
        return QStringList{file};
    };
    const unsigned int item = GetMediaController()->currentMovieId;
    window->ui->actionPencil->trigger();
    struct Place {
        const char* what;
        int preferredNoteUI;
        int frame;
        QString text;
    };
    const Place places[] = {{"the side panel", 0, 7, "Softer here"},
                            {"the comments window", 1, 9, "Warmer there"}};
    size_t posted = 0;
    for (const Place& place : places) {
        SCOPED_TRACE(place.what);
        GetApplicationState()->preferredNoteUI = place.preferredNoteUI;
        GetMediaController()->SendSetPlayState(0.0, place.frame, true);
        ASSERT_TRUE(
            waitFor([&] { return place.frame == GetMediaController()->GetCurrentFrame(); }));
        settle(300);
        drag(viewer, QPoint(viewer->width() / 4, viewer->height() / 4),
             QPoint(viewer->width() / 2, viewer->height() / 3));
        // The drawing opened the comment box of that place.
        QTextEdit* box = 0 == place.preferredNoteUI
                             ? window->getSidebar()->ui->textEdit_addFrameComment
                             : getNotesWindow()->ui->textEdit_addFrameComment;
        const auto editing = [&place, this] {
            return 0 == place.preferredNoteUI ? window->getSidebar()->IsEditInProgress()
                                              : getNotesWindow()->IsEditInProgress();
        };
        ASSERT_TRUE(editing());

        // Saved with nothing typed: no comment is posted and the box stays open.
        window->ui->actionSave_Session->trigger();
        EXPECT_EQ(GetDisplayStore()->GetNotes(item).size(), posted);
        EXPECT_TRUE(editing());

        // Saved with text typed: the comment is posted with the frame's drawing.
        box->setPlainText(place.text);
        window->ui->actionSave_Session->trigger();
        ++posted;
        const std::vector<DisplayStoreEntryNote*> notes = GetDisplayStore()->GetNotes(item);
        ASSERT_EQ(notes.size(), posted);
        const auto note = std::find_if(notes.begin(), notes.end(),
                                       [&place](auto* n) { return n->text == place.text; });
        ASSERT_NE(note, notes.end());
        EXPECT_EQ((*note)->frameNumber, place.frame);
        EXPECT_EQ((*note)->annotations.size(), 1);
    }
    // The file holds both comments with their drawings.
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QJsonArray movies = QJsonDocument::fromJson(saved.readAll())["movies"].toArray();
    ASSERT_EQ(movies.size(), 1);
    QStringList texts;
    for (const QJsonValue note : movies[0]["notes"].toArray()) {
        texts << note["note2"].toString();
        EXPECT_EQ(note["mireloAnnotations"].toArray().size(), 1);
    }
    texts.sort();
    EXPECT_EQ(texts, QStringList({"Softer here", "Warmer there"}));
    KVFileDialog::answerForTests = nullptr;
}

// Each road that opens a session file by its name, met with a text file: the user is told why
// it did not open, the file becomes neither the last used one nor a recent entry, and the next
// Save asks for a name instead of writing session text over the notes.
TEST_F(MovieLoadedWindow, ATextFileOpenedAsASessionIsNeverSavedOverWhicheverWayItCame) {
    BoxRecorder boxes;
    QStringList asked;
    KVFileDialog::answerForTests = [&asked](const QString& caption, const QString&) {
        asked << caption;
        return QStringList();
    };
    const QString notes = QDir(QDir::homePath()).filePath("shot notes.mvs");
    const QByteArray text = "Shot 12: grade warmer.\nShot 14: trim the tail.\n";
    const auto readNotes = [&notes] {
        QFile file(notes);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    };
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Straight to each handler: the application would first look for the widget under the
    // drop position.
    const auto drop = [&notes](QObject* target) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(notes)});
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        target->event(&event);
    };
    const std::string why =
        "'" + notes.toStdString() + "': it is not a session file (illegal value)";
    const std::string loadBox = "Load Session / Could not open the session " + why;
    const struct {
        const char* road;
        std::function<void()> open;
        std::string shown;
    } roads[] = {
        {"drop on the window", [&] { drop(static_cast<QObject*>(window.get())); }, loadBox},
        {"drop on the viewer", [&] { drop(viewer); }, loadBox},
        {"command line",
         [&] {
             ASSERT_TRUE(
                 GetCommandLineContoller()->SetCommandLineArgs({"prog", notes.toStdString()}));
             GetCommandLineContoller()->RunCommandLineArgs();
             waitFor([&boxes] { return !boxes.shown.empty(); }, 5000);
         },
         "Files Not Opened / These files given to the program could not be opened:\n\n" + why},
        {"Python Load",
         [&] { window->scriptDialog->execScript("korvalaSession.Load('" + notes + "')"); },
         loadBox},
    };
    const std::vector<unsigned int> items = GetPlaylistController()->GetPlaylistOrder();
    ApplicationState* state = GetApplicationState();
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        boxes.shown.clear();
        asked.clear();
        road.open();
        EXPECT_EQ(boxes.shown, std::vector<std::string>{road.shown});
        EXPECT_EQ(state->lastUsedSessionFilePath, "");
        EXPECT_TRUE(state->GetRecentSessionFiles().empty());
        EXPECT_EQ(GetPlaylistController()->GetPlaylistOrder(), items);

        boxes.shown.clear();
        window->on_actionSave_Session_triggered();
        EXPECT_EQ(asked, QStringList{"Save Session"});
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
        EXPECT_EQ(readNotes(), text);
    }
    viewer->RenderFrame();
    screenshot("session-text-file-refused.png");
    KVFileDialog::answerForTests = nullptr;
}

} // namespace mainwindowsessionfilestest
