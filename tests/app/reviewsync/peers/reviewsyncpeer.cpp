// A review-sync participant for the two-player tests: the player started as the program starts
// (engine context, controllers, main window), steered by one command per line on stdin and
// answering each on stdout with one line. The window's own actions and buttons carry each change,
// so what is sent to the session is what a user's click sends.
//
//   reviewsync_peer (--user ID NAME | --guest NAME) [--at LEFT] MOVIE1 MOVIE2
//
// The window takes its least size with its left edge at LEFT, so two players share a display;
// each is raised before its picture is taken.
//
// The two movies get the asset ids "ASSET-1" and "ASSET-2", the versions "V-1" and "V-2", and
// the playlist-item ids "P-1" and "P-2" in the asset table.
#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationstate.h"
#include "app/core/startup.h"
#include "app/dialogs/buddylistdialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/sidepanel/timelineslider.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/glwidget.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewing/comparedialog.h"
#include "tests/app/support/peerprogram.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <optional>
#include <string>

using mirelo::peer::PeerProgram;

namespace {

struct Peer {
    PeerProgram* program = nullptr;
    MainWindow* window = nullptr;

    template <typename T>
    T* child(const char* name) {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    bool trigger(const char* action) {
        auto* found = child<QAction>(action);
        if (!found) {
            return false;
        }
        found->trigger();
        return true;
    }
    bool click(const char* button) {
        auto* found = child<QAbstractButton>(button);
        if (!found) {
            return false;
        }
        found->click();
        return true;
    }

    //! The playlist's movies in the order the command line gave them.
    static Movie* movieNumber(int n) {
        PlaylistController* playlist = GetPlaylistController();
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        const std::vector<unsigned int> order = playlist->GetPlaylistOrder();
        if (n < 1 || static_cast<size_t>(n) > order.size()) {
            return nullptr;
        }
        return playlist->GetMovie(order[static_cast<size_t>(n - 1)]);
    }

    //! Names the loaded movies as assets of the service, once both are in the playlist.
    static bool setUpAssets() {
        Movie* first = movieNumber(1);
        Movie* second = movieNumber(2);
        if (!first || !second || first->id == MovieIndex_Invalid ||
            second->id == MovieIndex_Invalid) {
            return false;
        }
        int n = 1;
        for (Movie* movie : {first, second}) {
            const QString number = QString::number(n++);
            if (movie->mireloAssetId.empty()) {
                movie->mireloAssetId = ("ASSET-" + number).toStdString();
                movie->mireloVersionId = ("V-" + number).toStdString();
                MireloVersion version;
                version.id = "V-" + number;
                movie->addMireloVersion(version);
            }
        }
        MireloInstance()->assetList = {{.id = "ASSET-1", .playlistItemId = "P-1"},
                                       {.id = "ASSET-2", .playlistItemId = "P-2"}};
        return GetMediaController()->currentMedia != nullptr;
    }

    static QJsonObject state() {
        MediaController* media = GetMediaController();
        Reviziz* review = GetReviziz();
        QJsonObject out;
        {
            PlaylistController* playlist = GetPlaylistController();
            std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
            Movie* movie = playlist->GetMovie(media->currentMovieId);
            out["item"] = QString::fromStdString(movie->mireloAssetId);
            out["version"] = QString::fromStdString(movie->mireloVersionId);
            out["flip"] = movie->flipped;
            out["flop"] = movie->flopped;
            out["in"] = movie->inPoint;
            out["out"] = movie->outPoint;
        }
        CompareController* compare = GetCompareController();
        const vl::timeline::CompareOptions options = compare->compareOptions->get();
        {
            PlaylistController* playlist = GetPlaylistController();
            std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
            out["compareB"] =
                compare->compareMovieId < 0
                    ? QString()
                    : QString::fromStdString(
                          playlist->GetMovie(static_cast<unsigned int>(compare->compareMovieId))
                              ->mireloAssetId);
        }
        out["compare"] = compare->compareEnabled->get();
        out["compareMode"] = static_cast<int>(options.mode);
        out["overlay"] = static_cast<double>(options.overlay);
        out["wipeX"] = static_cast<double>(options.wipeCenter.x);
        out["wipeY"] = static_cast<double>(options.wipeCenter.y);
        out["wipeRotation"] = static_cast<double>(options.wipeRotation);
        out["frame"] = media->GetCurrentFrame();
        out["speed"] = media->currentMedia ? media->currentMedia->Media_GetPlaySpeed() : 0.0;
        out["rate"] = static_cast<double>(media->playbackRate);
        out["loop"] = GetApplicationState()->loop;
        QJsonArray users;
        for (const auto& [id, user] : review->users) {
            users.append(QJsonObject{{"name", user.name}, {"mode", user.mode}});
        }
        out["participants"] = users;
        out["entries"] = entries();
        out["connected"] = review->connected;
        out["inSync"] = review->inSync;
        out["unconfirmed"] = static_cast<int>(review->unconfirmedAtoms.size());
        return out;
    }

    //! The compare dialog, opened from the window's menu as the user opens it.
    CompareDialog* compareDialog() {
        for (int attempt = 0; attempt < 2; ++attempt) {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = dynamic_cast<CompareDialog*>(widget);
                    dialog && dialog->isVisible()) {
                    return dialog;
                }
            }
            trigger("actionCompare");
            QApplication::processEvents();
        }
        return nullptr;
    }

    //! Switching compare, choosing B, the mode and B's opacity on the dialog's controls.
    bool compare(const QByteArray& verb, const QByteArray& arg) {
        CompareDialog* dialog = compareDialog();
        if (!dialog) {
            return false;
        }
        if ("compare" == verb) {
            auto* enabled = dialog->findChild<QCheckBox*>("checkBox_enabled");
            if (enabled) {
                enabled->setChecked("on" == arg);
            }
            return enabled != nullptr;
        }
        if ("opacity" == verb) {
            auto* slider = dialog->findChild<QSlider*>("horizontalSlider_overlay");
            if (slider) {
                slider->setValue(slider->minimum() +
                                 qRound(arg.toDouble() * (slider->maximum() - slider->minimum())));
            }
            return slider != nullptr;
        }
        auto* combo =
            dialog->findChild<QComboBox*>("compareb" == verb ? "comboBox_bMedia" : "comboBox_mode");
        if (!combo) {
            return false;
        }
        int index = -1;
        if ("compareb" == verb) {
            Movie* movie = movieNumber(arg.toInt());
            // The dialog fills its list from the playlist's change signals: an item added a
            // moment ago can still be on its way there.
            (void)QTest::qWaitFor(
                [&] { return !movie || combo->findData(movie->id, Qt::UserRole) >= 0; }, 10000);
            index = movie ? combo->findData(movie->id, Qt::UserRole) : -1;
        } else {
            index = QStringList{"wipe", "overlay", "sideBySide"}.indexOf(QString::fromLatin1(arg));
        }
        if (index < 0 || index >= combo->count()) {
            return false;
        }
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        return true;
    }

    //! A drag with Control held across the viewer in compare's wipe mode, in ten moves.
    static void controlDrag(QWindow* target, const QPoint& from, const QPoint& to) {
        QTest::mousePress(target, Qt::LeftButton, Qt::ControlModifier, from);
        for (int step = 1; step <= 10; ++step) {
            QTest::mouseEvent(QTest::MouseMove, target, Qt::NoButton, Qt::ControlModifier,
                              from + (to - from) * step / 10);
        }
        QTest::mouseRelease(target, Qt::LeftButton, Qt::ControlModifier, to);
    }

    //! "wipe X1 Y1 X2 Y2" takes the wipe's centre from (X1, Y1) to (X2, Y2), in fractions of the
    //! viewer's size; "wipeturn DX DY" takes its handle, 30 pixels right of the centre, to DX,
    //! DY pixels from the centre.
    static bool wipe(const QList<QByteArray>& words) {
        ViewController* viewer = ViewController::instance.get();
        QWindow* target = viewer ? viewer->GetRenderTarget() : nullptr;
        if (!target) {
            return false;
        }
        if ("wipe" == words.value(0) && words.size() >= 5) {
            const auto at = [&](int i) {
                return QPoint(qRound(words[i].toDouble() * target->width()),
                              qRound(words[i + 1].toDouble() * target->height()));
            };
            controlDrag(target, at(1), at(3));
            return true;
        }
        if (words.size() < 3) {
            return false;
        }
        const vl::timeline::CompareOptions options = GetCompareController()->compareOptions->get();
        float cx = options.wipeCenter.x;
        float cy = options.wipeCenter.y;
        viewer->UnNormaliseOnMovie(cx, cy);
        const QPoint centre(qRound(cx), qRound(cy));
        controlDrag(target, centre + QPoint(30, 0),
                    centre + QPoint(words[1].toInt(), words[2].toInt()));
        return true;
    }

    //! The participants dialog, shown as the share bar's participants button shows it, and its
    //! rows of name and mode.
    QByteArray participants() {
        BuddyListDialog* dialog = window->buddyListDialog;
        if (!dialog) {
            return "no";
        }
        dialog->show();
        dialog->raise();
        dialog->updateUINow();
        QApplication::processEvents();
        QJsonArray rows;
        for (int row = 0; row < dialog->table->rowCount(); ++row) {
            QJsonArray cells;
            for (int column = 0; column < dialog->table->columnCount(); ++column) {
                const QTableWidgetItem* cell = dialog->table->item(row, column);
                cells.append(cell ? cell->text() : QString());
            }
            rows.append(cells);
        }
        return QJsonDocument(rows).toJson(QJsonDocument::Compact);
    }

    //! The store's entries on the current frame of the current item.
    static QJsonArray entries() {
        MediaController* media = GetMediaController();
        const int frame = media->GetCurrentFrame();
        QJsonArray out;
        for (DisplayStoreEntryBase* entry : GetDisplayStore()->entries) {
            if (entry->movieId != media->currentMovieId || !entry->inFrameDuration(frame)) {
                continue;
            }
            QJsonObject record{{"id", QString::fromStdString(entry->id)},
                               {"own", entry->toSave},
                               {"colour", QJsonArray{entry->r, entry->g, entry->b}},
                               {"width", entry->lineWidth}};
            if (auto* line = dynamic_cast<DisplayStoreEntryLine*>(entry)) {
                record["class"] = "line";
                record["points"] = mirelo::peer::linePoints(*line);
            } else if (dynamic_cast<DisplayStoreEntryArrow*>(entry)) {
                record["class"] = "arrow";
            } else {
                record["class"] = "other";
            }
            out.append(record);
        }
        return out;
    }

    std::optional<QByteArray> run(const QList<QByteArray>& words) {
        const QByteArray& verb = words.value(0);
        const QByteArray arg = words.value(1);
        MediaController* media = GetMediaController();
        Reviziz* review = GetReviziz();
        if ("ready" == verb) {
            if (!setUpAssets()) {
                return "no";
            }
            mirelo::peer::closeReleaseNotes();
            window->raise();
            window->activateWindow();
            return "ok";
        }
        if ("state" == verb) {
            return QJsonDocument(state()).toJson(QJsonDocument::Compact);
        }
        if ("boxes" == verb) {
            return QJsonDocument(QJsonArray::fromStringList(program->boxes))
                .toJson(QJsonDocument::Compact);
        }
        if ("connect" == verb) {
            // The asset service's session record for the review (its join link's server).
            VexaConnectSession session;
            session.protocol = "ws";
            session.serverAddress = arg.toStdString();
            review->ConnectToServer(session, true);
            return "ok";
        }
        if ("join" == verb) {
            review->JoinSync();
            return "ok";
        }
        if ("leave" == verb) {
            review->LeaveSync();
            return "ok";
        }
        if ("seek" == verb) {
            auto* slider = child<TimelineSlider>("timelineSlider");
            if (!slider) {
                return "no";
            }
            slider->SetState(media->GetUnmodifiedPlaySpeed(), arg.toInt());
            return "ok";
        }
        if ("step" == verb) {
            return click("stepForwardButton") ? "ok" : "no";
        }
        if ("rate" == verb) {
            auto* speed = child<QToolButton>("toolButton_speed");
            if (!speed || !speed->menu()) {
                return "no";
            }
            for (QAction* action : speed->menu()->actions()) {
                if (!action->isSeparator() && action->data().toFloat() == arg.toFloat()) {
                    action->trigger();
                    return "ok";
                }
            }
            return "no";
        }
        if ("loop" == verb) {
            return click("loopButton") ? "ok" : "no";
        }
        if ("flip" == verb) {
            return trigger("actionFlip") ? "ok" : "no";
        }
        if ("flop" == verb) {
            return trigger("actionFlop") ? "ok" : "no";
        }
        if ("in" == verb || "out" == verb) {
            media->SetPlayState(0.0, arg.toInt());
            return trigger("in" == verb ? "actionSet_In_Point" : "actionSet_Out_Point") ? "ok"
                                                                                        : "no";
        }
        if ("clearinout" == verb) {
            return trigger("actionClear_In_Out_Points") ? "ok" : "no";
        }
        if ("item" == verb) {
            // The playlist's double click, then what the asset browser's session entry sends.
            Movie* movie = movieNumber(arg.toInt());
            if (!movie) {
                return "no";
            }
            const unsigned int id = movie->id;
            QString itemId = "P-" + QString::fromLatin1(arg);
            QString version = QString::fromStdString(movie->mireloVersionId);
            const int start = movie->mireloSubClipStartMilliSeconds;
            GetPlaylistController()->ChangeToMovie(id);
            // The session entry puts the item on at its start, the time it tells the others; the
            // double click alone resumes where the item was left.
            media->SetPlayState(0.0, 0);
            if (review->inSync) {
                review->SendPlaylistItemChange(itemId, version, start);
            }
            return "ok";
        }
        if ("compare" == verb || "compareb" == verb || "comparemode" == verb || "opacity" == verb) {
            return compare(verb, arg) ? "ok" : "no";
        }
        if ("tool" == verb) {
            return trigger("pencil" == arg ? "actionPencil" : "actionArrow") ? "ok" : "no";
        }
        if ("colour" == verb) {
            window->currentColorHasChanged(
                QColor(arg.toInt(), words.value(2).toInt(), words.value(3).toInt()));
            return "ok";
        }
        if ("wipe" == verb || "wipeturn" == verb) {
            return wipe(words) ? "ok" : "no";
        }
        if ("participants" == verb) {
            return participants();
        }
        if ("undo" == verb) {
            return trigger("actionUndo") ? "ok" : "no";
        }
        if ("clearframe" == verb) {
            return trigger("actionClear_curent_frame") ? "ok" : "no";
        }
        return std::nullopt;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    PeerProgram program(argc, argv);
    CheckForAndInstallSelfSignedCerts();
    std::string guest;
    Mirelo* mirelo = MireloInstance();
    // The account names the asset service tells of the review's members.
    mirelo->knownUsers = {{"u-alice", "Alice Example"}};
    program.readArguments([&](const QStringList& arguments, int& i) {
        if ("--user" == arguments[i] && i + 2 < arguments.size()) {
            mirelo->userId = arguments[i + 1];
            mirelo->userDisplayName = arguments[i + 2];
            mirelo->authToken = "token-" + arguments[i + 1].toStdString();
            // The account's roles let it comment and draw, and see versions: the compare
            // dialog lists the others.
            mirelo->userRoles = {"can_write_segments", "can_create_segments",
                                 "web_can_view_versions"};
            i += 2;
            return true;
        }
        if ("--guest" == arguments[i] && i + 1 < arguments.size()) {
            guest = arguments[++i].toStdString();
            return true;
        }
        return false;
    });
    Peer peer;
    peer.program = &program;
    peer.window = program.openWindow();
    if (!guest.empty()) {
        GetApplicationState()->mireloShareURLUser = guest;
    }
    return program.run([&peer](const QList<QByteArray>& words) { return peer.run(words); });
}
