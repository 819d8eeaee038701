// A sync-session participant for the two-player test: the player started as the program starts
// (engine context, controllers, main window), steered by one command per line on stdin and
// answering each on stdout with one line that starts with ">> ". Every step goes through the
// window's own dialogs, buttons and viewer, as a user's clicks and typing would.
//
//   session_peer [--at LEFT] [MOVIE ...]
//
// The window takes its least size with its left edge at LEFT, so two players share a display;
// each is raised before its picture is taken.
//
//   ready                      "ok" once the command line's movies are in and the first is open
//   servers PORT WEBURL        the preferences' alternate sync server (wss, vexa.localhost, PORT)
//                              and web server (WEBURL), typed into the Network page
//   create USER PASSWORD       the login dialog: "Create Session" with the account
//   join KEY                   the login dialog: the key typed, "Join Session"
//   seek FRACTION              a click on the timeline at that fraction of its width
//   item N                     the playlist's double click on its Nth item (from 0)
//   trigger ACTION             the window's action of that object name, as its menu entry
//   space                      the Space key on the window
//   key J|K|L                  that shuttle key on the window
//   framerate FPS              the frame-rate dialog: the rate typed, "Apply"
//   boxshot PATH               a PNG of the last connection-error box shown
//   play | pause               the play button, when the player is not already so
//   pencil R G B               the pencil in that colour
//   draw X1 Y1 X2 Y2           a drag across the viewer, in fractions of its size
//   sequence ROW IN OUT        the side panel's playlist, every row selected, its menu's
//                              "Create Sequence": in the editor row ROW's handles typed, then
//                              "Create Sequence"
//   sequence-last-first        the one sequence item's row selected, "Edit Sequence": its last
//                              member moved up to the top, then "Update Sequence"
//   menu ENTRY... [ROW]        the side panel's right-click menu entry, with row ROW selected
//                              (every row without it)
//   editor ROW IN OUT          the shown sequence editor: row ROW's handles typed
//   editor-last-first          the shown sequence editor: the last row moved up to the top
//   editor-drag FROM TO        the shown sequence editor: row FROM dragged onto the upper edge of
//                              row TO (a real drag through XTest; answered at once)
//   editor-apply               the shown sequence editor's "Create" or "Update Sequence"
//   editor-shot PATH           a PNG of the shown sequence editor
//   files PATH                 every file dialog from now on answers PATH
//   frame N                    the Go To dialog's seek to frame N of the current item
//   state                      what the window shows, as one JSON object
//   counts                     the store's strokes and text notes, {"strokes": N, "notes": N}
//   ping                       "ok" at once: how soon the window takes input
//   shot PATH                  a PNG of the window
//   quit
#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/core/servicehooks.h"
#include "app/core/startup.h"
#include "app/dialogs/changeframeratedialog.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/tobrikconnectionerrorbox.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistdialog.h"
#include "app/playlist/playlisttable.h"
#include "app/playlist/sequencedialog.h"
#include "app/preferences/preferencesdialog.h"
#include "app/session/logindialog.h"
#include "app/session/userlist.h"
#include "app/session/vexa.h"
#include "app/sidepanel/sidebar.h"
#include "app/sidepanel/timelineslider.h"
#include "tests/app/session/enginelogrecorder.h"
#include "tests/app/support/peerprogram.h"
#include "tests/app/support/xtestdrag.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPixmap>
#include <QPushButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <optional>
#include <vector>

using mirelo::peer::named;
using mirelo::peer::PeerProgram;

namespace {

struct SessionPeer {
    PeerProgram* program = nullptr;
    MainWindow* window = nullptr;
    //! The last connection-error box as it was shown, and the on-screen messages so far.
    QPixmap lastBox;
    QStringList onScreen;
    //! The drag through XTest under way.
    QProcess dragging;
    //! The engine log's lines of the player, from its window on.
    std::unique_ptr<EngineLogRecorder> log;

    static std::vector<Movie*> items() {
        PlaylistController* playlist = GetPlaylistController();
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        std::vector<Movie*> out;
        for (const unsigned int id : playlist->GetPlaylistOrder()) {
            out.push_back(playlist->GetMovie(id));
        }
        return out;
    }

    //! The frame-rate dialog from its menu entry, the rate typed and applied.
    bool frameRate(const QByteArray& fps) {
        auto* open = window->findChild<QAction*>("actionModify_Frame_Rate");
        if (!open) {
            return false;
        }
        open->trigger();
        QApplication::processEvents();
        ChangeFrameRateDialog* dialog = ChangeFrameRateDialog::instance();
        auto* rate = dialog ? dialog->findChild<QDoubleSpinBox*>() : nullptr;
        auto* buttons = dialog ? dialog->findChild<QDialogButtonBox*>() : nullptr;
        if (!rate || !buttons || !buttons->button(QDialogButtonBox::Apply)) {
            return false;
        }
        rate->setFocus();
        rate->selectAll();
        QTest::keyClicks(rate, QString::fromLatin1(fps));
        buttons->button(QDialogButtonBox::Apply)->click();
        dialog->close();
        return true;
    }

    //! The side panel's playlist with these rows selected (all when empty), and the entry of
    //! its right-click menu triggered.
    static bool sidePanelEntry(const QString& entry, int onlyRow) {
        Sidebar* panel = Sidebar::current();
        PlayListDialog* playlist = PlayListDialog::Instance();
        if (!panel || !playlist) {
            return false;
        }
        panel->SetSidebarView(1);
        playlist->updateSidebarPlaylistTable();
        PlaylistTable* table = panel->GetPlaylistTable();
        QItemSelectionModel* selection = table->selectionModel();
        selection->clearSelection();
        for (int row = 0; row < table->rowCount(); ++row) {
            if (onlyRow < 0 || row == onlyRow) {
                selection->select(table->model()->index(row, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
        }
        QMenu menu;
        panel->SetupManageMediaMenu(&menu);
        for (QAction* action : menu.actions()) {
            if (action->text() == entry && action->isEnabled()) {
                action->trigger();
                QApplication::processEvents();
                return true;
            }
        }
        return false;
    }

    SequenceDialog* shownEditor() {
        SequenceDialog* editor = window->sequenceDialog.get();
        return editor && editor->isVisible() ? editor : nullptr;
    }

    //! Row ROW's handles typed into the shown editor's two handle cells.
    bool editorHandles(int row, int in, int out) {
        SequenceDialog* editor = shownEditor();
        auto* table = editor ? editor->findChild<QTableWidget*>("tableSequenceMembers") : nullptr;
        if (!table || row < 0 || row >= table->rowCount()) {
            return false;
        }
        // The handle cells are found by their headers, as a person finds them.
        int inColumn = -1;
        int outColumn = -1;
        for (int column = 0; column < table->columnCount(); ++column) {
            const QTableWidgetItem* header = table->horizontalHeaderItem(column);
            const QString label = header ? header->text() : QString();
            inColumn = "In Handle" == label ? column : inColumn;
            outColumn = "Out Handle" == label ? column : outColumn;
        }
        if (inColumn < 0 || outColumn < 0) {
            return false;
        }
        table->item(row, inColumn)->setData(Qt::EditRole, in);
        QApplication::processEvents();
        table->item(row, outColumn)->setData(Qt::EditRole, out);
        QApplication::processEvents();
        return true;
    }

    bool editorApply() {
        SequenceDialog* editor = shownEditor();
        auto* apply = editor ? editor->findChild<QPushButton*>("pushButtonApply") : nullptr;
        if (!apply || !apply->isEnabled()) {
            return false;
        }
        apply->click();
        return true;
    }

    bool editorLastFirst() {
        SequenceDialog* editor = shownEditor();
        auto* table = editor ? editor->findChild<QTableWidget*>("tableSequenceMembers") : nullptr;
        auto* up = editor ? editor->findChild<QPushButton*>("pushButtonMoveUp") : nullptr;
        if (!table || !up || table->rowCount() < 2) {
            return false;
        }
        table->selectRow(table->rowCount() - 1);
        while (up->isEnabled()) {
            up->click();
        }
        return true;
    }

    bool editorDrag(int from, int to) {
        SequenceDialog* editor = shownEditor();
        auto* table = editor ? editor->findChild<QTableWidget*>("tableSequenceMembers") : nullptr;
        if (!table || from < 0 || to < 0 || from >= table->rowCount() || to >= table->rowCount() ||
            QProcess::NotRunning != dragging.state()) {
            return false;
        }
        editor->raise();
        editor->activateWindow();
        QApplication::processEvents();
        const QRect source = table->visualRect(table->model()->index(from, 1));
        const QRect target = table->visualRect(table->model()->index(to, 1));
        const QPoint start = table->viewport()->mapTo(editor, source.center());
        const QPoint end =
            table->viewport()->mapTo(editor, QPoint(target.center().x(), target.top() + 3));
        mirelo::apptest::startXTestDrag(dragging, QString::number(editor->winId(), 16), start, end,
                                        300);
        return true;
    }

    //! The names in the shown editor's rows.
    QJsonArray editorRows() {
        QJsonArray rows;
        SequenceDialog* editor = window->sequenceDialog.made();
        auto* table = editor && editor->isVisible()
                          ? editor->findChild<QTableWidget*>("tableSequenceMembers")
                          : nullptr;
        for (int row = 0; table && row < table->rowCount(); ++row) {
            rows.append(table->item(row, 1) ? table->item(row, 1)->text() : QString());
        }
        return rows;
    }

    bool createSequence(int row, int in, int out) {
        return sidePanelEntry("Create Sequence", -1) && editorHandles(row, in, out) &&
               editorApply();
    }

    bool lastMemberFirst() {
        int row = -1;
        const std::vector<Movie*> list = items();
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i]->IsSequence()) {
                row = static_cast<int>(i);
            }
        }
        if (row < 0 || !sidePanelEntry("Edit Sequence", row)) {
            return false;
        }
        SequenceDialog* editor = shownEditor();
        if (!editorLastFirst() || !editorApply()) {
            return false;
        }
        editor->close();
        return true;
    }

    //! Every sequence item: its name, members (names) and their handles; for the current one
    //! also, at the first frame of each member's part, the member and its frame the frame
    //! mapping tells.
    static QJsonArray sequences() {
        PlaylistController* playlist = GetPlaylistController();
        MediaController* media = GetMediaController();
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        QJsonArray out;
        for (Movie* item : items()) {
            if (!item->IsSequence()) {
                continue;
            }
            QJsonArray members;
            QJsonArray handles;
            QJsonArray starts;
            QJsonArray lengths;
            for (const unsigned int id : item->sequenceMembers) {
                Movie* member = playlist->GetMovie(id);
                members.append(QString::fromStdString(member->name));
                handles.append(QJsonArray{member->inHandle, member->outHandle});
                lengths.append(QJsonArray{member->totalNumberFrames, member->fps});
                if (item->id == media->currentMovieId) {
                    // Where the member's part begins, and what plays there.
                    const int start =
                        media->SourceMovieAndFrameToSeqeunceFrame(item->id, id, member->inHandle);
                    unsigned int shown = 0;
                    int frame = -1;
                    media->SeqeunceFrameToSourceMovieAndFrame(start, shown, frame);
                    starts.append(QJsonArray{
                        start, QString::fromStdString(playlist->GetMovie(shown)->name), frame});
                }
            }
            out.append(QJsonObject{{"name", QString::fromStdString(item->name)},
                                   {"members", members},
                                   {"handles", handles},
                                   {"starts", starts},
                                   {"lengths", lengths},
                                   {"fps", item->fps},
                                   {"frames", item->totalNumberFrames}});
        }
        return out;
    }

    bool seek(double fraction) {
        auto* slider = named<TimelineSlider>(window, "timelineSlider");
        if (!slider || !slider->isVisible()) {
            return false;
        }
        const QPoint at(qRound(fraction * (slider->width() - 1)), slider->height() / 2);
        QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, at);
        return true;
    }

    //! How many strokes and text notes the store holds, on any item and frame.
    static QJsonObject counts() {
        DisplayStore* store = GetDisplayStore();
        store->Lock();
        int strokes = 0;
        int notes = 0;
        for (DisplayStoreEntryBase* entry : store->entries) {
            strokes += dynamic_cast<DisplayStoreEntryLine*>(entry) ? 1 : 0;
            notes += dynamic_cast<DisplayStoreEntryScreenNote*>(entry) ? 1 : 0;
        }
        store->UnLock();
        return QJsonObject{{"strokes", strokes}, {"notes", notes}};
    }

    //! The drawings on the current frame of the current item.
    static QJsonArray drawings() {
        MediaController* media = GetMediaController();
        const int frame = media->GetCurrentFrame();
        DisplayStore* store = GetDisplayStore();
        store->Lock();
        QJsonArray out;
        for (DisplayStoreEntryBase* entry : store->entries) {
            auto* line = dynamic_cast<DisplayStoreEntryLine*>(entry);
            if (!line || entry->movieId != media->currentMovieId ||
                !entry->inFrameDuration(frame)) {
                continue;
            }
            out.append(QJsonObject{{"id", QString::fromStdString(entry->id)},
                                   {"colour", QJsonArray{entry->r, entry->g, entry->b}},
                                   {"width", entry->lineWidth},
                                   {"points", mirelo::peer::linePoints(*line)}});
        }
        store->UnLock();
        return out;
    }

    QJsonObject state() {
        MediaController* media = GetMediaController();
        Vexa* vexa = GetVexa();
        QJsonObject out;
        out["inSession"] = vexa->inSession;
        out["owner"] = vexa->owner;
        out["replaying"] = vexa->replaying;
        QJsonArray list;
        int current = -1;
        for (Movie* movie : items()) {
            if (movie->id == media->currentMovieId) {
                current = list.size();
            }
            list.append(QJsonObject{{"name", QString::fromStdString(movie->name)},
                                    {"path", QString::fromStdString(movie->sourceFilePath)}});
        }
        out["items"] = list;
        out["current"] = current;
        out["media"] = media->currentMedia != nullptr;
        out["frame"] = media->GetCurrentFrame();
        out["playing"] = media->IsMediaPlaying();
        auto* key = named<QToolButton>(window, "toolButtonCopyKeyToClipboard");
        out["keyShown"] = key && key->isVisible();
        out["key"] = key ? key->text() : QString();
        // Everyone in the session: this user and the others the server announced.
        QStringList names{QString::fromStdString(GetApplicationState()->name)};
        for (const UserListEntry& user : TheUserList()->GetActiveUsers()) {
            names << QString::fromStdString(user.name);
        }
        names.sort();
        out["participants"] = QJsonArray::fromStringList(names);
        out["drawings"] = drawings();
        out["boxes"] = QJsonArray::fromStringList(program->boxes);
        out["busy"] = window->isBusyDialogVisible();
        // A window the user can work in: no modal dialog in front of it.
        QWidget* modal = QApplication::activeModalWidget();
        out["modal"] = modal ? QString::fromLatin1(modal->metaObject()->className()) : QString();
        out["onScreen"] = QJsonArray::fromStringList(onScreen);
        out["guestsCanControl"] = GetApplicationState()->GuestCanControl();
        double itemSpeed = 0.0;
        {
            PlaylistController* playlist = GetPlaylistController();
            std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
            if (Movie* movie = playlist->GetMoviePtr(media->currentMovieId)) {
                itemSpeed = movie->arbitraryPlaySpeed;
            }
        }
        out["itemSpeed"] = itemSpeed;
        // The back end's speed (the user's multiplier and the item's rate in it) and the
        // multiplier alone; the current item's id, shared by the session, and its range.
        out["speed"] = media->GetPlaySpeed();
        out["rate"] = static_cast<double>(media->playbackRate);
        out["currentId"] = static_cast<qint64>(media->currentMovieId);
        out["inOut"] = QJsonArray{media->GetInPoint(), media->GetOutPoint()};
        // The session messages the player refused, as its log says.
        QJsonArray refused;
        if (log) {
            for (const std::string& line : log->lines()) {
                if (line.find("Session message") != std::string::npos) {
                    refused.append(QString::fromStdString(line));
                }
            }
        }
        out["refused"] = refused;
        out["sequences"] = sequences();
        out["editorRows"] = editorRows();
        // The media type of each item (1 for a movie once its thumbnail has told it).
        QJsonArray types;
        for (Movie* movie : items()) {
            types.append(movie->type);
        }
        out["types"] = types;
        return out;
    }

    std::optional<QByteArray> run(const QList<QByteArray>& words) {
        const QByteArray& verb = words.value(0);
        MediaController* media = GetMediaController();
        if ("ready" == verb) {
            mirelo::peer::closeReleaseNotes();
            const std::size_t movies = program->movieCount();
            const bool loaded = items().size() == movies && (0 == movies || media->currentMedia);
            return loaded ? "ok" : "no";
        }
        if ("servers" == verb) {
            return mirelo::peer::typeSyncServers(window, words) ? "ok" : "no";
        }
        if ("create" == verb || "join" == verb) {
            return mirelo::peer::startSessionLogin(window, words) ? "ok" : "no";
        }
        if ("seek" == verb) {
            return seek(words.value(1).toDouble()) ? "ok" : "no";
        }
        if ("item" == verb) {
            const std::vector<Movie*> list = items();
            const int n = words.value(1).toInt();
            if (n < 0 || n >= static_cast<int>(list.size())) {
                return "no";
            }
            // What the playlist's double click does.
            if (GetApplicationController()->CheckUserCanControl(false)) {
                GetPlaylistController()->ChangeToMovie(list[static_cast<std::size_t>(n)]->id);
            }
            return "ok";
        }
        if ("trigger" == verb) {
            auto* action = window->findChild<QAction*>(QString::fromLatin1(words.value(1)));
            if (!action) {
                return "no";
            }
            action->trigger();
            return "ok";
        }
        if ("space" == verb) {
            window->activateWindow();
            QTest::keyClick(window, Qt::Key_Space);
            return "ok";
        }
        if ("key" == verb) {
            const QByteArray name = words.value(1);
            const Qt::Key key = "J" == name   ? Qt::Key_J
                                : "K" == name ? Qt::Key_K
                                : "L" == name ? Qt::Key_L
                                              : Qt::Key_unknown;
            if (Qt::Key_unknown == key) {
                return "no";
            }
            window->activateWindow();
            QTest::keyClick(window, key);
            return "ok";
        }
        if ("framerate" == verb) {
            return frameRate(words.value(1)) ? "ok" : "no";
        }
        if ("boxshot" == verb) {
            return !lastBox.isNull() && lastBox.save(QString::fromUtf8(words.value(1)), "PNG")
                       ? "ok"
                       : "no";
        }
        if ("pencil" == verb) {
            auto* pencil = window->findChild<QAction*>("actionPencil");
            if (!pencil || words.size() < 4) {
                return "no";
            }
            pencil->trigger();
            window->currentColorHasChanged(
                QColor(words[1].toInt(), words[2].toInt(), words[3].toInt()));
            return "ok";
        }
        if ("sequence" == verb && words.size() == 4) {
            return createSequence(words[1].toInt(), words[2].toInt(), words[3].toInt()) ? "ok"
                                                                                        : "no";
        }
        if ("menu" == verb && words.size() > 1) {
            QList<QByteArray> entry = words.mid(1);
            bool numbered = false;
            const int row = entry.back().toInt(&numbered);
            if (numbered) {
                entry.pop_back();
            }
            return sidePanelEntry(QString::fromUtf8(entry.join(' ')), numbered ? row : -1) ? "ok"
                                                                                           : "no";
        }
        if ("editor" == verb && words.size() == 4) {
            return editorHandles(words[1].toInt(), words[2].toInt(), words[3].toInt()) ? "ok"
                                                                                       : "no";
        }
        if ("editor-last-first" == verb) {
            return editorLastFirst() ? "ok" : "no";
        }
        if ("editor-shot" == verb && words.size() == 2) {
            SequenceDialog* editor = shownEditor();
            return editor && editor->grab().save(QString::fromUtf8(words[1]), "PNG") ? "ok" : "no";
        }
        if ("editor-drag" == verb && words.size() == 3) {
            return editorDrag(words[1].toInt(), words[2].toInt()) ? "ok" : "no";
        }
        if ("editor-apply" == verb) {
            return editorApply() ? "ok" : "no";
        }
        if ("files" == verb && words.size() == 2) {
            const QString path = QString::fromUtf8(words[1]);
            KVFileDialog::answerForTests = [path](const QString&, const QString&) {
                return QStringList{path};
            };
            return "ok";
        }
        if ("frame" == verb) {
            media->SendSetPlayState(0.0, words.value(1).toInt(), true);
            return "ok";
        }
        if ("sequence-last-first" == verb) {
            return lastMemberFirst() ? "ok" : "no";
        }
        if ("state" == verb) {
            return QJsonDocument(state()).toJson(QJsonDocument::Compact);
        }
        if ("ping" == verb) {
            return "ok";
        }
        if ("counts" == verb) {
            return QJsonDocument(counts()).toJson(QJsonDocument::Compact);
        }
        return std::nullopt;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    PeerProgram program(argc, argv);
    program.readArguments();
    SessionPeer peer;
    peer.program = &program;
    // The trusted certificates (the test's authority through "CA_BUNDLE"), as the program reads
    // them.
    peer.window = program.openWindow([] { StartCertificateLoad(true); });
    peer.log = std::make_unique<EngineLogRecorder>();
    // The connection-error box is recorded, and shown long enough for its picture.
    TobrikConnectionErrorBox::shownForTests = [&program, &peer](TobrikConnectionErrorBox& box) {
        program.boxes << box.title() + " | " + box.text();
        box.show();
        QApplication::processEvents();
        peer.lastBox = box.grab();
        box.hide();
    };
    // The viewer's on-screen messages are recorded as they go to the viewer.
    if (auto shown = GetServiceHooks().showOnScreenMessage) {
        GetServiceHooks().showOnScreenMessage = [&peer, shown](const QString& text, int id) {
            peer.onScreen << text;
            shown(text, id);
        };
    }
    // Questions are recorded too. Quitting in a session asks whether to leave it, then whether
    // to save the session: the answers are to leave, the others going on, and not to save.
    GetApplicationHooks().askQuestion = [&program](const QString& title, const QString& text,
                                                   const QString&, const QString&) {
        program.boxes << title + " | " + text;
        return !title.startsWith("Save");
    };
    MessageBoxes::tripleAnswerForTests = [&program](const QString& title,
                                                    const QStringList& buttons, const QString&) {
        program.boxes << title;
        return static_cast<int>(buttons.indexOf("Leave Session"));
    };
    const int result =
        program.run([&peer](const QList<QByteArray>& words) { return peer.run(words); });
    TobrikConnectionErrorBox::shownForTests = nullptr;
    MessageBoxes::tripleAnswerForTests = nullptr;
    peer.log.reset();
    return result;
}
