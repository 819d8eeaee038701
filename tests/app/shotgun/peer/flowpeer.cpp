// The player as a new user starts it, steered one command a line on stdin, to reach the Flow
// client the way the sign-in panel will: each command answers one line starting with ">> ".
//
//   flow_peer [--at LEFT]
//
//   ready                      closes the release notes a new user meets: "ok"
//   signin SITE USER PASSWORD  what the sign-in panel's Login does: stores the site, the login and
//                              the password in the settings, sets the endpoints, signs in
//   code CODE                  types the code into the open two-factor prompt and presses OK
//   projects                   asks for page 1 of the site's projects, as the browser does
//   versions PROJECT PLAYLIST  asks for page 1 of a playlist's versions
//   version PROJECT VERSION    reads one version again, then its notes and their attachments
//   sequences PROJECT          asks for page 1 of the project's sequences, as the browser does
//   add playlist PROJECT ID NAME  the playlist cell's "Add To Session" (the browser showing the
//                              project)
//   add sequence ID            the sequence cell's "Add To Session" for the browsed sequence
//   take                       "Take Ownership Of Files" from the Flow menu, then its "Take
//                              Ownership" (its box waits for "box")
//   servers PORT WEBURL | create USER PASSWORD | join KEY  the sync session (as session_peer)
//   item N                     the playlist's double click on its Nth item (from 0)
//   trigger ACTION             the window's action of that object name, as its menu entry
//   note TEXT                  the text typed into the side panel's comment entry, then Return:
//                              a note on the current frame
//   status ROW CODE            the status of that code chosen in the row's status menu of
//                              "Publish to Flow", once the row's version is read ("updating"
//                              before)
//   publish                    Publish in "Publish to Flow" (the notes "Export" gave it), once
//                              every row's version is read ("updating" before); the batch
//                              runs outside this command, its closing message waits for "box"
//   box PATH                   a PNG of the open message box, then closes it; answers
//                              "TITLE | TEXT"
//   state                      the client's state as one JSON object
//   shot PATH | quit           (every peer's)
#include "app/core/applicationstate.h"
#include "app/core/startup.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/tobrikmessagebox.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgun2fadialog.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/shotgun/shotgunlistcellplaylist.h"
#include "app/shotgun/shotgunlistcellsequence.h"
#include "app/shotgun/shotgunlogin.h"
#include "app/shotgun/shotgunownershipchangedialog.h"
#include "app/core/applicationcontroller.h"
#include "app/core/filetransferaccount.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"
#include "app/shotgun/shotgunpublishdialog.h"
#include "app/shotgun/shotgunpublishviewcellversion.h"
#include "app/annotations/displaystore.h"
#include "app/annotations/notetextedit.h"
#include "app/sidepanel/sidebar.h"
#include "tests/app/support/peerprogram.h"

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <optional>

using mirelo::peer::named;
using mirelo::peer::PeerProgram;

namespace {

template <typename T>
T* openTopLevel() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<T*>(widget); found && found->isVisible()) {
            return found;
        }
    }
    return nullptr;
}

QJsonArray toArray(const QStringList& list) {
    return QJsonArray::fromStringList(list);
}

//! The playlist's items in playlist order.
std::vector<Movie*> items() {
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    std::vector<Movie*> out;
    for (const unsigned int id : playlist->GetPlaylistOrder()) {
        out.push_back(playlist->GetMovie(id));
    }
    return out;
}

//! Each item with its Flow fields, groups and (for a sequence item) its members' versions.
QJsonArray itemsState() {
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    QJsonArray list;
    for (Movie* movie : items()) {
        QJsonArray groups;
        for (const QString& group : playlist->GetGroupsForMovie(movie->id)) {
            groups.append(group);
        }
        QJsonArray members;
        for (const unsigned int member : movie->sequenceMembers) {
            Movie* part = playlist->GetMoviePtr(member);
            members.append(part
                               ? QJsonObject{{"version", part->shotgunVersionId},
                                             {"in", part->inHandle},
                                             {"out", part->outHandle}}
                               : QJsonObject{{"version", -1}, {"id", static_cast<qint64>(member)}});
        }
        list.append(QJsonObject{
            {"name", QString::fromStdString(movie->name)},
            {"id", static_cast<qint64>(movie->id)},
            {"path", QString::fromStdString(movie->filePath)},
            {"downloading", movie->downloading},
            {"version", movie->shotgunVersionId},
            {"playlist", movie->shotgunPlaylistId},
            {"owner", QString::fromStdString(movie->shotgunOwnerId)},
            {"host", QString::fromStdString(movie->shotgunHostId)},
            {"sequence", movie->shotgunSequence.id},
            {"members", members},
            {"groups", groups},
            {"frames", movie->totalNumberFrames},
            {"annotated",
             static_cast<int>(GetDisplayStore()->NumberOfAnnotedFramesOnMovie(movie->id))},
            {"url",
             movie->fileTransferAccount ? movie->fileTransferAccount->url.toString() : QString()}});
    }
    return list;
}

struct FlowPeer {
    MainWindow* window = nullptr;

    std::optional<QByteArray> run(const QList<QByteArray>& words) {
        const QByteArray verb = words.value(0);
        if ("signin" == verb && words.size() == 4) {
            QString site = QString::fromUtf8(words[1]);
            QString user = QString::fromUtf8(words[2]);
            QString password = QString::fromUtf8(words[3]);
            ApplicationState* state = GetApplicationState();
            state->shotgunUrl = site.toStdString();
            state->shotgunUsername = user.toStdString();
            state->shotgunApikey = password.toStdString();
            Shotgun* client = ShotgunInstance();
            client->apiUrl = site + "/api3/json";
            client->uploadFileUrl = site + "/upload/upload_file";
            client->publishThumbnailUrl = site + "/upload/publish_thumbnail";
            QString code;
            client->Login(user, password, site, code);
            return QByteArray("ok");
        }
        if ("code" == verb && words.size() == 2) {
            auto* prompt = openTopLevel<Shotgun2FADialog>();
            if (!prompt) {
                return QByteArray("no prompt");
            }
            // Typed into the field, then OK.
            prompt->lineEdit->setText(QString::fromUtf8(words[1]));
            prompt->pushButtonOK->click();
            return QByteArray("ok");
        }
        if ("projects" == verb) {
            ShotgunInstance()->SetupProjectList(QString(), 1);
            return QByteArray("ok");
        }
        if ("versions" == verb && words.size() == 3) {
            ShotgunEntity noOwner;
            ShotgunInstance()->SetupVersionList(words[1].toInt(), words[2].toInt(), -1, QString(),
                                                noOwner, -1, 1);
            return QByteArray("ok");
        }
        if ("version" == verb && words.size() == 3) {
            ShotgunInstance()->SetupVersion(words[1].toInt(), words[2].toInt(), false);
            return QByteArray("ok");
        }
        if ("ready" == verb) {
            mirelo::peer::closeReleaseNotes();
            return QByteArray("ok");
        }
        if ("sequences" == verb && words.size() == 2) {
            ShotgunInstance()->SetUpSequences(words[1].toInt(), QString(), 1);
            return QByteArray("ok");
        }
        if ("add" == verb && words.size() == 5 && "playlist" == words[1]) {
            ShotgunBrowserWindow* browser = TheShotgunBrowserWindow();
            if (!browser) {
                return QByteArray("no browser");
            }
            browser->activeProject.id = words[2].toInt();
            ShotgunPlayList playlist;
            playlist.id = words[3].toInt();
            playlist.name = QString::fromUtf8(words[4]);
            shotgunlistcellplaylist cell(nullptr, playlist);
            cell.addToSessionButton->click();
            return QByteArray("ok");
        }
        if ("add" == verb && words.size() == 3 && "sequence" == words[1]) {
            ShotgunSequence sequence = ShotgunInstance()->GetSequence(words[2].toInt());
            if (-1 == sequence.id) {
                return QByteArray("no sequence");
            }
            ShotgunListCellSequence cell(nullptr, sequence);
            cell.addToSessionButton->click();
            return QByteArray("ok");
        }
        if ("take" == verb) {
            auto* open = window->findChild<QAction*>("actionShotgunTakeOwnershipFiles");
            if (!open) {
                return QByteArray("no action");
            }
            open->trigger();
            QApplication::processEvents();
            auto* dialog = openTopLevel<ShotgunOwnershipChangeDialog>();
            if (!dialog) {
                return QByteArray("no dialog");
            }
            // Its box waits for "box", outside this command.
            QTimer::singleShot(0, dialog, [dialog] { dialog->pushButton_takeOwnership->click(); });
            return QByteArray("ok");
        }
        if ("servers" == verb) {
            return QByteArray(mirelo::peer::typeSyncServers(window, words) ? "ok" : "no");
        }
        if ("create" == verb || "join" == verb) {
            return QByteArray(mirelo::peer::startSessionLogin(window, words) ? "ok" : "no");
        }
        if ("item" == verb && words.size() == 2) {
            const std::vector<Movie*> list = items();
            const int n = words[1].toInt();
            if (n < 0 || n >= static_cast<int>(list.size())) {
                return QByteArray("no");
            }
            // What the playlist's double click does.
            if (GetApplicationController()->CheckUserCanControl(false)) {
                GetPlaylistController()->ChangeToMovie(list[static_cast<std::size_t>(n)]->id);
            }
            return QByteArray("ok");
        }
        if ("trigger" == verb && words.size() == 2) {
            auto* action = window->findChild<QAction*>(QString::fromUtf8(words[1]));
            if (!action) {
                return QByteArray("no action");
            }
            // A message box it shows waits for "box", outside this command.
            QTimer::singleShot(0, action, &QAction::trigger);
            return QByteArray("ok");
        }
        if ("note" == verb && words.size() >= 2) {
            auto* panel = window->findChild<Sidebar*>();
            auto* entry =
                panel ? panel->findChild<NoteTextEdit*>("textEdit_addFrameComment") : nullptr;
            if (!entry) {
                return QByteArray("no entry");
            }
            entry->setFocus();
            QTest::keyClicks(entry, QString::fromUtf8(words.mid(1).join(' ')));
            QTest::keyClick(entry, Qt::Key_Return);
            return QByteArray("ok");
        }
        if ("status" == verb && words.size() == 3) {
            ShotgunPublishDialog* dialog = window->shotgunPublishDialog;
            auto* cell = dialog ? qobject_cast<ShotgunPublishViewCellVersion*>(
                                      dialog->tableWidgetNotes->cellWidget(words[1].toInt(), 0))
                                : nullptr;
            if (!cell) {
                return QByteArray("no row");
            }
            if (!cell->HasVersionStatus()) {
                return QByteArray("updating");
            }
            for (QAction* action : cell->statusMenu.actions()) {
                if (action->data().toString() == QString::fromUtf8(words[2])) {
                    action->trigger();
                    return QByteArray("ok");
                }
            }
            return QByteArray("no status");
        }
        if ("publish" == verb) {
            ShotgunPublishDialog* dialog = window->shotgunPublishDialog;
            if (!dialog || !dialog->isVisible() || dialog->workingNotes.empty()) {
                return QByteArray("no notes");
            }
            for (int row = 0; row < dialog->tableWidgetNotes->rowCount(); ++row) {
                auto* cell = qobject_cast<ShotgunPublishViewCellVersion*>(
                    dialog->tableWidgetNotes->cellWidget(row, 0));
                if (cell && !cell->HasVersionStatus()) {
                    return QByteArray("updating");
                }
            }
            // Publish shows the busy notice until the batch has ended: outside this command.
            QTimer::singleShot(0, dialog->pushButtonPublish, &QPushButton::click);
            return QString("ok %1").arg(dialog->workingNotes.size()).toUtf8();
        }
        if ("box" == verb && words.size() == 2) {
            auto* box = openTopLevel<TobrikMessageBox>();
            if (!box) {
                return QByteArray("no box");
            }
            box->grab().save(QString::fromUtf8(words[1]));
            QStringList texts;
            for (QLabel* label : box->findChildren<QLabel*>()) {
                if (label != box->titleLabel() && !label->text().isEmpty()) {
                    texts << label->text();
                }
            }
            const QString line = box->titleLabel()->text() + " | " + texts.join(" ");
            box->accept();
            return line.toUtf8();
        }
        if ("state" == verb) {
            Shotgun* client = ShotgunInstance();
            ShotgunBrowserWindow* browser = TheShotgunBrowserWindow();
            QJsonArray users;
            for (const ShotgunUser& user : Shotgun::allShotgunUsers) {
                users.append(
                    QJsonObject{{"id", user.id}, {"name", user.name}, {"group", user.isGroup}});
            }
            QJsonObject statuses;
            for (const auto& [code, name] : client->statusDisplayValues) {
                statuses.insert(QString::fromStdString(code), QString::fromStdString(name));
            }
            QJsonArray projects;
            for (const ShotgunProject& project : client->projects) {
                projects.append(project.name);
            }
            QJsonArray versions;
            for (const ShotgunVersion& version : client->versions) {
                QJsonArray notes;
                for (const ShotgunNote& note : version.notes) {
                    QJsonArray frames;
                    for (const ShotGunAttachment& attachment : note.attachments) {
                        frames.append(attachment.frame);
                    }
                    notes.append(QJsonObject{{"content", note.content},
                                             {"author", note.creatorName},
                                             {"frames", frames}});
                }
                versions.append(QJsonObject{{"id", static_cast<qint64>(version.id)},
                                            {"name", version.name},
                                            {"notes", notes}});
            }
            const QJsonObject state{
                {"signedIn", client->HasSession()},
                {"projects", projects},
                {"versions", versions},
                {"hostId", client->hostId},
                {"users", users},
                {"statuses", statuses},
                {"browser", browser ? toArray(browser->calls) : QJsonArray()},
                {"loginPanel", browser ? browser->login->statusLabel->text() : QString()},
                {"prompt", openTopLevel<Shotgun2FADialog>() != nullptr},
                {"randomiseHostId", GetApplicationState()->randomiseFlowHostId},
                {"sequences", static_cast<int>(client->sequences.size())},
                {"pending", static_cast<int>(client->pendingSequences.size())},
                {"items", itemsState()},
                {"current",
                 [] {
                     const std::vector<Movie*> list = items();
                     for (std::size_t i = 0; i < list.size(); ++i) {
                         if (list[i]->id == GetMediaController()->currentMovieId) {
                             return static_cast<int>(i);
                         }
                     }
                     return -1;
                 }()},
                {"media", GetMediaController()->currentMedia != nullptr},
                {"notes", GetDisplayStore()->NumberOfNotes()},
                {"frame", GetMediaController()->GetCurrentFrame()},
                {"inSession", GetVexa()->inSession},
                {"member", QString::fromStdString(GetVexa()->senderId)},
                {"key", [this] {
                     auto* key = named<QToolButton>(window, "toolButtonCopyKeyToClipboard");
                     return key && key->isVisible() ? key->text() : QString();
                 }()}};
            return QJsonDocument(state).toJson(QJsonDocument::Compact);
        }
        return std::nullopt;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    PeerProgram program(argc, argv);
    program.readArguments();
    FlowPeer peer;
    // The trusted certificates (the test's authority through "CA_BUNDLE"), as the program reads
    // them.
    peer.window = program.openWindow([] { StartCertificateLoad(true); });
    // The message boxes come up as a user sees them ("box" takes their picture and closes them).
    MessageBoxes::InstallHooks();
    return program.run([&peer](const QList<QByteArray>& words) { return peer.run(words); });
}
