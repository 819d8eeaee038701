// The asset service's side of the window: the subtitles button with its tracks, the place of the
// asset browser, the versions and approval buttons and the banner over the viewer.
#include "app/mainwindow/mainwindow.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/annotations/noteswindow.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/elidedlabel.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/versionmenu.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelobrowserdialog.h"
#include "app/mirelo/mirelobulkuploaderdialog.h"
#include "app/mirelo/mirelologingdialog.h"
#include "app/mirelo/mirelopreferencesdialog.h"
#include "app/mirelo/mirelopublishnotesdialog.h"
#include "app/mirelo/mireloversion.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/vexa.h"
#include "app/sidepanel/fullscreencontrols.h"
#include "app/sidepanel/sidebar.h"
#include "app/sidepanel/transcribelanguages.h"
#include "app/viewer/glwidget.h"
#include "app/viewer/viewcontroller.h"

#include "ui_mainwindow.h"

#include <QActionGroup>
#include <QDesktopServices>
#include <QFont>
#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QUrl>

#include <string>
#include <tuple>
#include <vector>

// Fits the window's asset service controls to the current playlist item and passes the user's
// choices back to the item and the service. Updates read the item under the playlist mutex,
// several of them through the copy that currentItem() makes. The subtitle, version and approval
// updates each rebuild an action group, whose triggered signal leads to a handler that acts on the
// data stored in the chosen action. A replaced group takes its menu and actions with it, so no
// pointer to them may be kept across an update. Version and approval changes are also shown in the
// viewer's overlay controls.
void MainWindow::UpdateSubtitleButton() {
    // Each build starts afresh; the menu goes with the group whose actions it shows.
    ui->toolButton_subtitles->setMenu(nullptr);
    if (subtitlesActionGroup) {
        // The group lives on until control is back in the event loop, so a rebuild reached from
        // one of its own signals does not destroy the sender. The pointer is cleared at once
        // because the early return below builds no successor.
        subtitlesActionGroup->deleteLater();
        subtitlesActionGroup = nullptr;
    }
    const std::vector<SubtitleTranscription>& tracks = MireloInstance()->subtitles;
    const unsigned int id = GetMediaController()->currentMovieId;
    // Without tracks or a current item the button ends up disabled and without a menu, which is
    // why SetupSubtitles tests the menu pointer before using it.
    if (tracks.empty() || MovieIndex_Invalid == id) {
        ui->toolButton_subtitles->setEnabled(false);
        return;
    }
    ui->toolButton_subtitles->setEnabled(true);
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    // The track id is copied while the playlist is locked, so the loop below can compare it after
    // the lock is released.
    const QString current = playlist->GetMovie(id)->subtitleTrackId;
    playlist->UnLock();

    subtitlesActionGroup = new QActionGroup(this);
    subtitlesActionGroup->setExclusive(true);
    for (const SubtitleTranscription& track : tracks) {
        const QString name = TranscribeLanguageName(track.language);
        const QString text = SubtitleTranscription::Transcription == track.subtitleType
                                 ? QStringLiteral("Transcription") + " - " + name
                                 : name;
        QAction* action = subtitlesActionGroup->addAction(text);
        action->setCheckable(true);
        action->setData(track.subtitleId);
        action->setChecked(track.subtitleId == current);
    }
    QAction* off = subtitlesActionGroup->addAction(tr("Subtitles Off"));
    // The empty data is what makes this entry turn subtitles off: the handler passes it on as an
    // empty track id, and SetupSubtitles then takes its clearing branch. Not being checkable, the
    // entry cannot take the group's exclusive mark from a track.
    off->setData(QString());
    off->setCheckable(false);
    off->setIcon(QIcon(GetGraphicForMode(":/Resources/close.svg")));

    auto* menu = new QMenu;
    menu->setStyleSheet("QMenu::item {     padding: 9px 20px 9px 26px; }QMenu::indicator {     "
                        "left: 11px;     width: 12px;     height: 12px; }QMenu::icon {     left: "
                        "8px;     width: 12px;     height: 12px; }");
    menu->addActions(subtitlesActionGroup->actions());
    // The menu has no parent and a tool button does not own its menu, so it has to be deleted
    // here. QObject emits destroyed before it deletes its children, so the menu goes while the
    // actions it lists still exist. With the menu as context object, the connection ends if the
    // menu is deleted first.
    connect(subtitlesActionGroup, &QObject::destroyed, menu, [menu] { delete menu; });
    ui->toolButton_subtitles->setMenu(menu);
    connect(subtitlesActionGroup, &QActionGroup::triggered, this,
            &MainWindow::subtitlesActionGroup_triggered);
}

void MainWindow::subtitlesActionGroup_triggered(QAction* action) {
    SetupSubtitles(action->data().toString());
}

// An empty trackId turns subtitles off; another id is looked up among the service's tracks and
// that track's text is parsed into the movie. The menu's marks are set here too, so a call that
// does not come from the menu still leaves it in step.
void MainWindow::SetupSubtitles(QString const& trackId) {
    // The viewer draws the chosen track's cues (or none) from its next frame on.
    GetViewController()->DisplayLinkStart();
    const unsigned int id = GetMediaController()->currentMovieId;
    PlaylistController* playlist = GetPlaylistController();
    // Held to the end of the method, because the movie is changed through a bare pointer that is
    // only good while the playlist stays as it is.
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    if (MovieIndex_Invalid == id || !playlist->MovieIndexIsValid(id)) {
        return;
    }
    Movie* movie = playlist->GetMovie(id);
    QMenu* menu = ui->toolButton_subtitles->menu();
    if (!trackId.isEmpty()) {
        for (const SubtitleTranscription& track : MireloInstance()->subtitles) {
            if (track.subtitleId == trackId) {
                movie->ParseSubtitleString(track.vttText, trackId, false);
                break;
            }
        }
        if (menu) {
            for (QAction* action : menu->actions()) {
                // The entry for switching off carries empty data, so it cannot match in this
                // branch, where trackId is not empty.
                action->setChecked(action->data().toString() == trackId);
            }
        }
        return;
    }
    movie->subtitleCues.clear();
    movie->subtitleTrackId.clear();
    if (menu) {
        for (QAction* action : menu->actions()) {
            if (action->isCheckable() && action->isChecked()) {
                action->setChecked(false);
            }
        }
    }
}

// Moves the asset browser to the place the preference names: 0 is the side panel, another value
// its own window. Whether it was open is carried over, so a browser in view reappears in the new
// place and a closed one stays closed.
void MainWindow::SetupPreferredMireloBrowserUI() {
    // The browser's window, made after the first frame, is neither shown nor to be closed
    // before it is made.
    MireloBrowserDialog* browser = mireloBrowserDialog.made();
    Sidebar* sidebar = ui->sidebar;
    if (0 != GetApplicationState()->preferredMireloBrowserUI) {
        // Its own window: the side panel gives the browser up, and the window shows it when
        // the panel did.
        const bool shown = IsSidebarVisible() && sidebar->IsMireloBrowserVisible() &&
                           0 == sidebar->GetSidebarView();
        // Has to follow the reading of shown, which depends on the visibility this call takes
        // away.
        sidebar->SetMireloBrowserVisible(false);
        if (shown) {
            mireloBrowserDialog->ShowAndUpdate();
        }
        return;
    }
    // Read before close(), after which the window would always count as hidden. The pointer is
    // null as long as the window has not been made.
    const bool windowShown = browser && browser->isVisible();
    if (browser) {
        browser->close();
    }
    Mirelo* service = MireloInstance();
    // The panel offers the browser to a logged-in user or to a guest holding a share token; with
    // neither there is nothing to browse.
    sidebar->SetMireloBrowserVisible(service->LoggedIn() || !service->shareAuthToken.empty());
    if (windowShown) {
        ShowSidebar(true);
        sidebar->SetSidebarView(0);
    }
}

// Draws the text centred on a filled circle that touches the edges of a size by size image. The
// corners outside the circle stay transparent, so the image can lie on any background.
QImage MainWindow::CreateCircularInitialsImage(QString& text, int size, QColor background,
                                               QColor textColour) {
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so without this fill the corners would show garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawEllipse(QRectF(0, 0, size, size));
    QFont font = painter.font();
    // Letters take half the height: size 40 gives 20 pixels. Size 1 would give 0, which QFont does
    // not accept, hence the lower bound of 1.
    font.setPixelSize(std::max(1, size / 2));
    painter.setFont(font);
    painter.setPen(textColour);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
    // Painting has to be finished before the image is handed out, since the painter would
    // otherwise still be active on it at the return.
    painter.end();
    return image;
}

// Versions.

namespace {

//! The current item and a copy of what is read of it, under the playlist lock.
struct CurrentItem {
    unsigned int id = MovieIndex_Invalid;
    // False without a current item or when its index is not valid in the playlist. The fields
    // below then keep their defaults, while id still holds what the media controller reported.
    bool valid = false;
    std::string assetId;
    std::string versionId;
    std::string type;
    QString name;
    bool mirelo = false;
    // The first part tells whether there is an approval status, the second names it, such as
    // APPROVED. UpdateMireloApproval ignores the name while the first part is false.
    std::pair<bool, std::string> approval;
    std::vector<MireloVersion> versions;
};

// Copies the strings and the version list under the mutex, so callers can go on reading them after
// it is released. The copy may be out of date by then: code that writes to the movie must lock and
// check the id again, as UpdateApprovalInMirelo does.
CurrentItem currentItem() {
    CurrentItem item;
    item.id = GetMediaController()->currentMovieId;
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    item.valid = MovieIndex_Invalid != item.id && playlist->MovieIndexIsValid(item.id);
    Movie* movie = playlist->GetMovie(item.id);
    if (!item.valid || !movie) {
        return item;
    }
    item.assetId = movie->mireloAssetId;
    item.versionId = movie->mireloVersionId;
    item.type = movie->mireloType;
    item.name = QString::fromStdString(movie->name);
    item.mirelo = movie->IsMirelo();
    item.approval = movie->mireloApprovalStatus;
    item.versions = movie->mireloVersions;
    return item;
}

// Gives null when there is no render target yet, so callers test the result before they use it.
FullScreenControls* overlayControls() {
    GLWidget* viewer = GetViewController()->GetRenderTarget();
    return viewer ? viewer->fullScreenControls : nullptr;
}

} // namespace

// Builds one action for each version of the current item, then has the other places that offer
// versions rebuild theirs: the notes window if it exists, the side panel and the overlay. An
// invalid item has no versions, which leaves the button without a menu.
void MainWindow::UpdateMireloVersionsMenu() {
    const CurrentItem item = currentItem();
    const QString current = QString::fromStdString(item.versionId);
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    QString label;
    // Walks the list backwards, so stored versions v1, v2, v3 are offered as v3, v2, v1.
    for (auto entry = item.versions.rbegin(); entry != item.versions.rend(); ++entry) {
        if ("DELETED" == entry->status) {
            // Deleted and promoted versions are listed for information only. They get no data, and
            // the triggered handler returns on an empty id, so choosing one changes nothing.
            group->addAction(tr("%1 Deleted").arg(entry->name));
        } else if ("PROMOTED" == entry->status) {
            group->addAction(tr("%1 Promoted to %2").arg(entry->name, entry->promotedTo));
        } else {
            group->addAction(entry->name)->setData(entry->id);
        }
        // Should an id occur twice, the entry met first in this backward walk gives the label. The
        // handler searches in the same direction and so settles on the same entry.
        if (entry->id == current && label.isEmpty()) {
            label = entry->name;
        }
    }
    if (versionsActionGroup) {
        versionsActionGroup->deleteLater();
    }
    versionsActionGroup = group;
    ui->toolButton_versions->setMenu(nullptr);
    // A menu is worth having only when there is something to switch to, so a single version gets
    // none. Deleted and promoted entries count towards the two.
    if (group->actions().size() >= 2) {
        auto* menu = new VersionMenu;
        menu->setVersionActions(group->actions());
        menu->setStyleSheet("QMenu::item {     padding:9px 20px 9px 18px; } QMenu::icon {     "
                            "padding:0px 0px 0px 28px; }");
        connect(group, &QObject::destroyed, menu, [menu] { delete menu; });
        ui->toolButton_versions->setMenu(menu);
    }
    // If no listed version matches the item's own id, the button keeps the text it had.
    if (!label.isEmpty()) {
        ui->toolButton_versions->setText(label);
    }
    connect(group, &QActionGroup::triggered, this, &MainWindow::verionsActionGroup_triggered);
    if (notesWindowExists()) {
        getNotesWindow()->UpdateMireloVersionsMenu();
    }
    ui->sidebar->UpdateMireloVersionsMenu();
    if (FullScreenControls* overlay = overlayControls()) {
        overlay->BuildMireloVersionsMenu();
    }
}

// Looks the chosen id up in a fresh copy of the item, not in the list the menu was built from. If
// the current item has changed and lacks that version, the loop runs out and nothing happens.
void MainWindow::verionsActionGroup_triggered(QAction* action) {
    QString chosen = action->data().toString();
    const CurrentItem item = currentItem();
    if (chosen.isEmpty() || !item.valid) {
        return;
    }
    for (auto entry = item.versions.rbegin(); entry != item.versions.rend(); ++entry) {
        if (entry->id != chosen) {
            continue;
        }
        ui->toolButton_versions->setText(entry->name);
        QString assetId = QString::fromStdString(item.assetId);
        // The current frame goes along with the request, next to the asset and the chosen version.
        MireloInstance()->addAssetTokorvala(assetId, chosen, -1, false,
                                            GetMediaController()->GetCurrentFrame());
        Reviziz* review = GetReviziz();
        // The other side of a connected review session is told the version id as well.
        if (review->connected) {
            review->SendCurrentVersionId(chosen);
        }
        return;
    }
}

// Approvals.

bool MainWindow::ShowMireloApproval() {
    const CurrentItem item = currentItem();
    if (!item.valid || !item.mirelo) {
        return false;
    }
    Mirelo* service = MireloInstance();
    // Outside a share, service items always show their approval; inside one, the share itself
    // decides.
    return !service->InShareSession() || service->showApprovalForShare();
}

namespace {

// How one approval status is presented. The colour is the "r,g,b" text placed inside a style
// sheet's rgb(), and empty means no background. The choices are action codes in menu order.
struct ApprovalLook {
    QString colour;
    QString icon;
    std::vector<int> choices;
    QString buttonText;
};

// The code is the index into this table and is also what the menu actions carry as data;
// UpdateApprovalInMirelo uses the same numbering, so the two tables must change together. The
// strings are only marked for translation here and are translated by tr() when the menu is built.
const char* approvalLabel(int code) {
    static const char* const labels[] = {QT_TRANSLATE_NOOP("MainWindow", "Approve"),
                                         QT_TRANSLATE_NOOP("MainWindow", "Reject"),
                                         QT_TRANSLATE_NOOP("MainWindow", "Cancel Request"),
                                         QT_TRANSLATE_NOOP("MainWindow", "Remove Approval"),
                                         QT_TRANSLATE_NOOP("MainWindow", "Remove Reject")};
    return code >= 0 && code < 5 ? labels[code] : "";
}

// Turns a status name into its look and the actions that make sense from there. The entry for
// removing appears only once there is an approval or a rejection to remove, and cancelling only
// for a pending request when the caller allows it.
ApprovalLook approvalLook(const QString& status, bool mayCancelRequests) {
    if (status.isEmpty()) {
        return {{}, ":/Resources/ra_approved.svg", {0, 1}, MainWindow::tr("Set Approval")};
    }
    if ("MIXED" == status) {
        return {{}, ":/Resources/ra.svg", {0, 1}, MainWindow::tr("Mixed")};
    }
    if ("REQUESTED" == status) {
        std::vector<int> choices{0, 1};
        if (mayCancelRequests) {
            choices.push_back(2);
        }
        return {"219,132,0", ":/Resources/ra.svg", choices, MainWindow::tr("Set Approval")};
    }
    if ("APPROVED" == status) {
        return {
            "104,172,104", ":/Resources/ra_approved.svg", {0, 1, 3}, MainWindow::tr("Approved")};
    }
    if ("NOT_APPROVED" == status) {
        return {
            "172,104,104", ":/Resources/ra_rejected.svg", {1, 0, 4}, MainWindow::tr("Rejected")};
    }
    // A status not listed above gets an empty look: no colour, icon or button text, and a menu
    // without entries.
    return {};
}

} // namespace

// Rebuilds the approval button, its icon and its menu from the current item, then gives the
// overlay the same status and choices. It changes only the display, so it can be called again
// after each change of status.
void MainWindow::UpdateMireloApproval() {
    const CurrentItem item = currentItem();
    Mirelo* service = MireloInstance();
    // An empty status stands for an invalid item as well as for one without approval, and both
    // lead to the "Set Approval" look.
    const QString status = item.valid && item.approval.first
                               ? QString::fromStdString(item.approval.second)
                               : QString();
    const ApprovalLook look =
        approvalLook(status, service->hasUserRole("can_write_approval_request"));
    ui->label_approvalIcon->setStyleSheet(
        look.colour.isEmpty() ? QString()
                              : QString("QLabel {    border-width:1px;   border-radius:8px;    "
                                        "background-color:rgb(%1); }")
                                    .arg(look.colour));
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    std::vector<std::pair<int, QString>> choices;
    for (const int code : look.choices) {
        QAction* action = group->addAction(tr(approvalLabel(code)));
        action->setData(code);
        choices.emplace_back(code, action->text());
    }
    if (approvalsActionGroup) {
        // Deferred deletion matters here: choosing an entry runs approvalsActionGroup_triggered,
        // which ends up in this method while the old group is still emitting its signal.
        approvalsActionGroup->deleteLater();
    }
    approvalsActionGroup = group;
    auto* menu = new QMenu;
    menu->addActions(group->actions());
    connect(group, &QObject::destroyed, menu, [menu] { delete menu; });
    connect(group, &QActionGroup::triggered, this, &MainWindow::approvalsActionGroup_triggered);

    ui->approvalBorderWidget->setVisible(ShowMireloApproval());
    const bool mayWrite = service->hasUserRole("can_write_approval_request") ||
                          service->hasUserRole("can_write_approval_status");
    // Either write role is enough to enable the button, but there must also be loaded media and
    // the item must come from the service.
    ui->toolButton_approval->setEnabled(mayWrite && GetMediaController()->HasMedia() &&
                                        item.mirelo);
    ui->toolButton_approval->setMenu(menu);
    ui->toolButton_approval->setText(look.buttonText);
    ui->label_approvalIcon->setPixmap(look.icon.isEmpty() ? QPixmap() : QPixmap(look.icon));
    if (FullScreenControls* overlay = overlayControls()) {
        std::vector<std::tuple<int, std::string>> overlayChoices;
        for (const auto& [code, text] : choices) {
            overlayChoices.emplace_back(code, text.toStdString());
        }
        overlay->UpdateApprovalMenu(status, overlayChoices);
    }
}

void MainWindow::approvalsActionGroup_triggered(QAction* action) {
    UpdateApprovalInMirelo(action->data().toInt());
}

// Applies action codes 0 to 4 to the current item: the service is asked first if the item belongs
// to it, then the movie's own status is set without waiting for the answer. Other codes are
// ignored, which also keeps the table lookup below in range.
void MainWindow::UpdateApprovalInMirelo(int code) {
    if (code < 0 || code > 4) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    const unsigned int id = GetMediaController()->currentMovieId;
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        if (MovieIndex_Invalid == id || !playlist->MovieIndexIsValid(id)) {
            return;
        }
        Movie* movie = playlist->GetMovie(id);
        // Copied before the status is overwritten below; the answer handler needs it to go back
        // after a refusal.
        const std::pair<bool, std::string> earlier = movie->mireloApprovalStatus;
        if (movie->IsMirelo()) {
            // A refused request puts the earlier status back, unless something set another
            // status since.
            QPointer<MainWindow> window(this);
            // May run after this method has returned, so it captures values and a guarded window
            // pointer rather than the movie pointer. The movie is fetched again by id under the
            // lock, and nothing happens if that id is no longer valid.
            auto answered = [window, id, earlier, chosen = code](const QString& error) {
                if (error.isEmpty()) {
                    return;
                }
                PlaylistController* items = GetPlaylistController();
                {
                    std::lock_guard<std::recursive_mutex> relock(items->GetMutex());
                    if (!items->MovieIndexIsValid(id)) {
                        return;
                    }
                    items->GetMovie(id)->mireloApprovalStatus = earlier;
                }
                // The status is restored even when the window is gone; only the redraw needs the
                // window, and it comes after the lock is released.
                if (window) {
                    window->UpdateMireloApproval();
                }
                (void)chosen;
            };
            Mirelo* service = MireloInstance();
            // Approving or rejecting an item without a status creates one, with the flag true for
            // a rejection. The rest is an update: code 0 on an item with no status creates an
            // approval, while code 1 on an approved item updates it.
            if (code <= 1 && !earlier.first) {
                service->createApprovalForAsset(id, movie->mireloAssetId, movie->mireloVersionId,
                                                1 == code, answered);
            } else {
                service->updateApprovalForAsset(id, movie->mireloAssetId, movie->mireloVersionId,
                                                code, answered);
            }
        }
        static const char* const local[] = {"APPROVED", "NOT_APPROVED", "", "REQUESTED",
                                            "REQUESTED"};
        // Only cancelling, code 2, clears the flag, so the button returns to "Set Approval". Code
        // 0 gives true with APPROVED, and code 3 gives true with REQUESTED, which puts an item
        // whose approval was removed back among the requests.
        movie->mireloApprovalStatus = {2 != code, local[code]};
    }
    UpdateMireloApproval();
}

// Banner.

void MainWindow::UpdateBannerText() {
    QLabel* type = ui->label_bannerType;
    ElidedLabel* name = ui->label_bannerName;
    // Sets the texts and reveals both labels together. The branches below hide the labels first,
    // so they stay hidden unless there is something to say.
    auto show = [&](const QString& kind, const QString& text) {
        type->setText(kind + ":");
        name->setText(text);
        name->setToolTip(text);
        type->show();
        name->show();
    };
    const CurrentItem item = currentItem();
    Mirelo* service = MireloInstance();
    const QString shareType = QString::fromStdString(service->sharedObjectType);
    const bool shareId = !service->shareId.empty();
    if (!item.valid) {
        type->hide();
        name->hide();
        // With no item to name, a collection share can still be announced by its folder.
        if (service->InShareSession() && shareId && "collections" == shareType) {
            const QStringList parts =
                service->currentCollectionPath[0].split('/', Qt::SkipEmptyParts);
            // Skipping empty parts makes a trailing slash harmless: "Shots/Day 2/" yields "Day 2".
            // A path without any part leaves the banner hidden.
            if (!parts.isEmpty()) {
                show(tr("Collection Share"), parts.last());
            }
        }
        return;
    }
    type->show();
    name->show();
    if ((service->LoggedIn() || !service->shareAuthToken.empty()) && item.mirelo) {
        type->hide();
        name->hide();
        QString kind;
        // Inside a share the banner names the kind of share; an unknown kind leaves the text empty
        // and the banner hidden.
        if (shareId) {
            if ("collections" == shareType) {
                kind = tr("Collection Share");
            } else if ("assets" == shareType) {
                kind = tr("Asset Share");
            } else if ("playlists" == shareType) {
                kind = tr("Playlist Share");
            }
        } else {
            // Lower case first, then a capital: "VIDEO" becomes "Video". The emptiness test guards
            // the access to the first character.
            kind = QString::fromStdString(item.type).toLower();
            if (!kind.isEmpty()) {
                kind[0] = kind[0].toUpper();
            }
        }
        if (!kind.isEmpty() && !item.name.isEmpty()) {
            show(kind, item.name);
        }
        return;
    }
    // Reached by items that are not from the service, and also by service items once there is
    // neither a login nor a share token.
    show(tr("Local File"), item.name);
}

// Every comment drawing of the frame.

void MainWindow::SetupShowAllMireloAnnotations() {
    MediaController* media = GetMediaController();
    const unsigned int id = media->currentMovieId;
    if (MovieIndex_Invalid == id) {
        return;
    }
    const int frame = media->GetCurrentFrame();
    DisplayStore* store = GetDisplayStore();
    store->SetHasMireloAnnotationsToSave(false);
    store->Lock();
    // Only the comment drawings go; the user's own drawings on every frame stay. The comments
    // are taken with the drawings' visibility the user chose before playback stops (stopping
    // submits an open edit, which resets it).
    store->RemoveCommentDrawings(id, frame, false);
    std::vector<std::pair<DisplayStoreEntryNote*, bool>> comments;
    for (DisplayStoreEntryNote* note : store->GetMireloNotes(id, frame)) {
        comments.emplace_back(note, 2 != note->drawingsVisibility);
    }
    store->UnLock();
    media->SendSetPlayState(0.0, frame, true);
    const bool inSession = GetVexa()->inSession;
    int longest = 0;
    std::vector<QString> noteIds;
    std::vector<QString> segmentIds;
    store->Lock();
    // Comments whose drawingsVisibility was 2 are passed over entirely: they add no shapes, are
    // not highlighted and do not count towards the in and out range.
    for (const auto& [note, shown] : comments) {
        if (!shown) {
            continue;
        }
        longest = std::max(longest, note->frameDuration);
        for (const QJsonValue& value : note->annotations) {
            QJsonObject record = value.toObject();
            DisplayStoreEntryBase* shape =
                DisplayStore::MakeEntryFromMireloRecord(record, id, frame, note->frameDuration);
            // A record that yields no shape is skipped; the comment's other records are still
            // drawn.
            if (!shape) {
                continue;
            }
            // The shape already belongs to a stored comment, so it is marked as not to be saved.
            // This and the segment id are set before the shape goes into the store or out to the
            // session, so both receive it complete.
            shape->toSave = false;
            shape->mireloSegmentId = note->mireloSegmentId.toStdString();
            store->showAll = true;
            store->AddDisplayEntry(shape, true);
            if (inSession) {
                shape->SendObject();
            }
        }
        // Added even if none of the comment's records gave a shape, so a comment without drawings
        // is still highlighted.
        segmentIds.push_back(note->mireloSegmentId);
        noteIds.push_back(note->id);
    }
    store->UnLock();
    Reviziz* review = GetReviziz();
    if (review->connected) {
        review->SendSelectedSegmentIds(segmentIds, frame);
    }
    // The range covers the longest shown comment: at frame 100, durations of 5 and 12 set the
    // points to 100 and 112. With no shown comment, or only ones without duration, earlier points
    // are removed instead.
    if (0 == longest) {
        media->ClearInOutPoints();
    } else {
        media->SetInOutPoint(frame, frame + longest);
    }
    // The comments are highlighted in the place where the user reads notes: the notes window for
    // 1, otherwise the side panel.
    if (1 == GetApplicationState()->preferredNoteUI) {
        NotesWindow* notes = getNotesWindow();
        notes->SetActiveHighlightNotes(noteIds);
        if (!noteIds.empty()) {
            notes->ScrollToFrameNote(noteIds.front(), 1);
        }
        notes->UpdateFrameNotesCells();
    } else {
        Sidebar* sidebar = ui->sidebar;
        for (QString& noteId : noteIds) {
            sidebar->AddActiveHighlightNote(noteId);
        }
        sidebar->UpdateFrameNotesCells();
    }
}

// The service's web site, shares, uploads, browser, preferences and session.

void MainWindow::on_pushButton_viewInMirelo_clicked() {
    Mirelo* service = MireloInstance();
    const CurrentItem item = currentItem();
    QString address;
    // Without an item the service's address for an empty path is used, in a share the share's own
    // page, and otherwise the asset's page. A local file outside a share leaves the address empty,
    // so no browser opens.
    if (!item.valid) {
        address = service->GetUrl(QString());
    } else if (service->InShareSession()) {
        address = service->shareUrl;
    } else if (!item.assetId.empty()) {
        address = service->GetUrl("/asset/" + QString::fromStdString(item.assetId));
    }
    if (!address.isEmpty()) {
        QDesktopServices::openUrl(QUrl(address));
    }
}

// One button for both directions: without a share it asks for a share link, and within one it
// offers to leave.
void MainWindow::on_pushButton_visitShare_clicked() {
    Mirelo* service = MireloInstance();
    if (service->shareId.empty()) {
        on_actionOpen_mirelo_sharelink_triggered();
        return;
    }
    QString title = tr("Leaving Share.");
    QString text = tr("Are you sure you want to leave this share?");
    QString yes = tr("Yes");
    QString no = tr("No");
    if (QMessageBox::Yes == MessageBoxes::DoubleButtonMessageBox(title, text, yes, no, true)) {
        if (QWidget* participants = windowNamed("MireloParticipantsDialog")) {
            participants->close();
        }
        // A logged-in user only drops the share and carries on with the session. A guest has no
        // session to fall back on and is logged out, which brings up the sign-in window.
        if (service->LoggedIn()) {
            ResetMirelo();
        } else {
            LogoutMirelo();
        }
    }
    UpdateBannerText();
}

void MainWindow::on_toolButton_upload_clicked() {
    Mirelo* service = MireloInstance();
    QString title = tr("Unable to upload files to Mirelo.");
    // Tested before the login, so even a logged-in user has to leave the share before uploading.
    if (service->InShareSession()) {
        QString text = tr("To upload files you must first be logged into Mirelo. Do you want to "
                          "leave this share and log into Mirelo?");
        QString yes = tr("Yes");
        QString no = tr("No");
        if (QMessageBox::Yes == MessageBoxes::DoubleButtonMessageBox(title, text, yes, no, true)) {
            LogoutMirelo();
        }
        return;
    }
    if (service->LoggedIn()) {
        mireloBulkUploaderDialog->show(service->currentCollectionId[1],
                                       service->currentCollectionPath[1]);
        mireloBulkUploaderDialog->raise();
        return;
    }
    QString text = tr("To upload files to Mirelo you must first be logged into Mirelo.");
    MessageBoxes::SingleButtonMessageBox(title, text, false);
}

void MainWindow::on_pushButton_mireloPreferences_clicked() {
    OpenMireloPreferences();
}

void MainWindow::on_actionMirelo_triggered() {
    OpenMireloBrowser();
}

void MainWindow::on_actionMireloPreferences_triggered() {
    OpenMireloPreferences();
}

// The sign-in window comes first when there is no app id, or neither a login nor a share token.
// Otherwise the browser opens in the place the preference names, as in
// SetupPreferredMireloBrowserUI.
void MainWindow::OpenMireloBrowser() {
    Mirelo* service = MireloInstance();
    if (service->appId.empty() || (!service->LoggedIn() && service->shareAuthToken.empty())) {
        mireloLogingDialog->showAndUpdate(false);
        return;
    }
    if (0 != GetApplicationState()->preferredMireloBrowserUI) {
        mireloBrowserDialog->ShowAndUpdate();
        return;
    }
    ShowSidebar(true);
    ui->sidebar->SetMireloBrowserVisible(true);
    ui->sidebar->SetSidebarView(0);
}

void MainWindow::OpenMireloPreferences() {
    OpenDialog(mireloPreferencesDialog);
    emit mireloPreferencesDialog->updateUINow();
}

void MainWindow::on_actionOpen_mirelo_sharelink_triggered() {
    mireloLogingDialog->openShareLink();
}

void MainWindow::on_actionHide_Show_Mirelo_Collections_triggered() {
    if (0 != GetApplicationState()->preferredMireloBrowserUI) {
        mireloBrowserDialog->ShowCollectionTree(!mireloBrowserDialog->IsCollectionTreeVisible());
    } else {
        ui->sidebar->ShowCollectionTree(!ui->sidebar->IsCollectionTreeVisible());
    }
}

void MainWindow::on_actionMireloLogout_triggered() {
    Mirelo* service = MireloInstance();
    if (!service->appId.empty()) {
        // Signed out stays signed out at the next start: the password kept for the sign-in
        // goes with the session, and the settings file forgets it now.
        service->SetLoginPassword({});
        GetApplicationState()->SavePreferences();
        LogoutMirelo();
        return;
    }
    // No one to sign out: the sign-in window, so the entry never does nothing.
    mireloLogingDialog->showAndUpdate(false);
}

// The service is logged out first, so an open preferences dialog refreshes against the signed-out
// state. The browser and the publishing dialog belong to the ended session and are closed before
// the sign-in window appears.
void MainWindow::LogoutMirelo() {
    MireloInstance()->LogOut();
    if (mireloPreferencesDialog->isVisible()) {
        emit mireloPreferencesDialog->updateUINow();
    }
    mireloBrowserDialog->close();
    mireloPublishNotesDialog->close();
    mireloLogingDialog->showAndUpdate(false);
}

// Starts the service state over without logging out, for leaving a share while logged in. The
// share button is updated between the two calls, when the reset has been done but the steps after
// login have not.
void MainWindow::ResetMirelo() {
    Mirelo* service = MireloInstance();
    service->Reset();
    UpdateShareButton();
    service->PostLogin();
}

void MainWindow::on_actionLoad_Subtitle_File_triggered() {
    const unsigned int id = GetMediaController()->currentMovieId;
    if (MovieIndex_Invalid == id) {
        return;
    }
    const QStringList files = KVFileDialog::getOpenFileNames(
        this, tr("Load Subtitles"), QString(), "*.*", nullptr, GetFileDialogOptions());
    if (files.isEmpty()) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    // Taken only after the file dialog has closed, so the playlist is not blocked while the user
    // chooses. The item may have been removed in the meantime, hence the check of its index before
    // use.
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    if (playlist->MovieIndexIsValid(id)) {
        // The dialog allows several files, but only the first one is loaded.
        playlist->GetMovie(id)->ParseSubtitleFile(files.first(), QString(), false);
    }
}
