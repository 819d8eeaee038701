// The side panel's inspector, audio channels and shares views, the comments view's version
// menu, and the rate-limited thumbnail refresh of the asset and share cells.
#include "app/sidepanel/sidebar.h"

#include "app/core/applicationstate.h"
#include "app/core/platform.h"
#include "app/dialogs/flowlayout.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediabase.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelolistsharecell.h"
#include "app/output/audiochannelitem.h"
#include "app/output/audiochannelsdialog.h"
#include "app/playlist/playlistcontroller.h"
#include "app/viewer/viewcontroller.h"

#include "ui_sidebar.h"

#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QTreeView>

#include <cmath>

// When set, this replaces wholeSecondsNow() for the thumbnail refreshes of every panel. It has to
// count in whole seconds, since throttle() compares its values directly.
std::function<int64_t()> Sidebar::thumbnailClock;

namespace {

// Upper limit of strips shown: an item with 24 channels gets 16, one with 6 gets 6.
constexpr int maxChannelStrips = 16;

//! The current back end when it is the engine player, else null.
MediaBase* enginePlayer() {
    MediaBase* media = GetMediaController()->currentMedia;
    return media && "MediaVLR" == media->Media_GetType() ? media : nullptr;
}

// A hidden or absent dialog is left alone.
void refreshAudioChannelsDialog() {
    MainWindow* window = getMainWindow();
    if (window && window->audioChannelsDialog && window->audioChannelsDialog->isVisible()) {
        window->audioChannelsDialog->updateUINow();
    }
}

// Collects the layout's channel strips in layout order; a widget of another class gives null in
// the cast and is left out.
std::vector<AudioChannelItem*> strips(FlowLayout* layout) {
    std::vector<AudioChannelItem*> out;
    for (int i = 0; i < layout->count(); ++i) {
        if (auto* strip = qobject_cast<AudioChannelItem*>(layout->itemAt(i)->widget())) {
            out.push_back(strip);
        }
    }
    return out;
}

int64_t thumbnailSecondsNow() {
    if (Sidebar::thumbnailClock) {
        return Sidebar::thumbnailClock();
    }
    return wholeSecondsNow();
}

bool mainWindowClosing() {
    MainWindow* window = getMainWindow();
    return window && window->closing;
}

Sidebar* mainSidebar() {
    MainWindow* window = getMainWindow();
    return window ? window->getSidebar() : nullptr;
}

//! Runs `refresh` now, or once a second later when a refresh already ran in this second.
void throttle(Sidebar* panel, int64_t& last, bool& pending, void (Sidebar::*refresh)()) {
    // A pending refresh will cover this request too, so further calls are dropped until it has
    // run.
    if (!panel || mainWindowClosing() || pending) {
        return;
    }
    const int64_t now = thumbnailSecondsNow();
    // With last at 100, a call at second 101 runs at once and sets last to 101. A second call
    // within 101 goes to the timer, and later ones return early while it is pending. A clock that
    // has gone backwards also lands on the timer, which then sets last to the new time.
    if (now > last) {
        last = now;
        (panel->*refresh)();
        return;
    }
    pending = true;
    // The two references point at members of the panel, so the lambda checks that the panel still
    // exists before it touches either of them.
    QTimer::singleShot(1000, panel, [self = QPointer<Sidebar>(panel), &last, &pending, refresh] {
        if (!self) {
            return;
        }
        if (!mainWindowClosing()) {
            (self.data()->*refresh)();
        }
        // The time is taken after the refresh, so a slow one does not let the next call follow
        // immediately. Pending is cleared even when closing skipped the refresh.
        last = thumbnailSecondsNow();
        pending = false;
    });
}

} // namespace

// Inspector

void Sidebar::UpdatePlaySpeedActual() {
    MediaController* media = GetMediaController();
    // A panel not built has no inspector rows yet: they are filled when it shows them.
    if (!isBuilt() || 0xFFFFFFFFU == media->currentMovieId || !media->currentMedia) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const Movie* movie = playlist->GetMovie(media->currentMovieId);
    // The rate is copied under the lock, as the Movie pointer is not used after it; an item not
    // found counts as 0.
    const double own = movie ? movie->fps : 0.0;
    playlist->UnLock();
    // The rate chosen for the item (Modify Frame Rate) is its target; the speed beside it is
    // the user's multiplier alone.
    const double factor = media->ItemRateFactor(media->GetCurrentFrame());
    QString target = QString::number(own * factor, 'g', 6);
    // The back end's speed contains the item's factor, so dividing leaves the user's part. For a
    // 24 fps item with factor 1.25 and a back end speed of 2.5, the target reads 30 and the speed
    // is 2, shown as "30x2".
    const double speed = media->currentMedia->Media_GetPlaySpeed() / factor;
    // Normal speed, standstill and normal reverse get no suffix. Other reverse speeds show their
    // size without the sign: -2 also reads "x2".
    if (speed != 1.0 && speed != 0.0 && speed != -1.0) {
        target += QString("x%1").arg(QString::number(std::abs(speed), 'g'));
    }
    ViewController* view = ViewController::instance.get();
    QString playing = QString::number(view ? view->GetFps() : 0.0F, 'g', 6);
    // A negative row means the inspector has no such line at present.
    if (targetFpsRow >= 0) {
        infoModel.setItemValue(target, targetFpsRow);
    }
    if (playingFpsRow >= 0) {
        infoModel.setItemValue(playing, playingFpsRow);
    }
    // Makes the proxy filter and sort again with the new values.
    infoProxy->invalidate();
}

void Sidebar::onCopyInspectorNameAndValues() {
    copyInspectorRows(true);
}

void Sidebar::onCopyInspectorValuesOnly() {
    copyInspectorRows(false);
}

void Sidebar::copyInspectorRows(bool namesAndValues) {
    if (!GetMediaController()->HasMedia()) {
        return;
    }
    QString title = tr("Copy media metadata to clipboard");
    QTreeView* tree = ui->treeViewInspector;
    QModelIndexList selected = tree->selectionModel()->selectedIndexes();
    // With nothing selected the user is asked first, and on Yes the whole tree is selected, so the
    // selection stays visible after the copy.
    if (selected.isEmpty()) {
        QString question = namesAndValues
                               ? tr("No media metadata has been selected. Do you wish to copy all "
                                    "names and values to the clipboard?")
                               : tr("No media metadata has been selected. Do you wish to copy all "
                                    "values to the clipboard?");
        QString yes = tr("Yes");
        QString no = tr("No");
        if (QMessageBox::Yes !=
            MessageBoxes::DoubleButtonMessageBox(title, question, yes, no, false)) {
            return;
        }
        tree->selectAll();
        selected = tree->selectionModel()->selectedIndexes();
    }
    QStringList lines;
    for (const QModelIndex& index : selected) {
        // A selected row can deliver an index for each of its columns. Taking column 1 alone gives
        // one line per row; its tool tip supplies name and value together, its display text the
        // value.
        if (1 != index.column()) {
            continue;
        }
        // The model's own texts: the view's tool tips are escaped for display.
        const QModelIndex source = infoProxy->mapToSource(index);
        lines << source.data(namesAndValues ? Qt::ToolTipRole : Qt::DisplayRole).toString();
    }
    QGuiApplication::clipboard()->setText(lines.join("\n"));
    QString done = tr("The selected media metadata has been copied to the clipboard");
    MessageBoxes::SingleButtonMessageBox(title, done, false);
}

// Audio channels

void Sidebar::UpdateUserInterfaceAudioChannels() {
    // A panel not built fills its channel strips when it shows them.
    if (!isBuilt()) {
        return;
    }
    MediaBase* media = enginePlayer();
    // Without the engine player the count is 0, which empties the layout below.
    const int count = media ? std::min(media->Media_GetAudioChannelCount(), maxChannelStrips) : 0;
    if (count > 0) {
        // With an unchanged count the strips are updated in place; they are rebuilt when the
        // number of channels differs, for instance on going from a 2-channel to a 6-channel item.
        if (audioChannelLayout->count() == count) {
            for (AudioChannelItem* strip : strips(audioChannelLayout)) {
                strip->updateUI(count);
            }
        } else {
            audioChannelLayout->clear();
            for (int i = 0; i < count; ++i) {
                audioChannelLayout->addWidget(new AudioChannelItem(nullptr, i, true, count));
            }
        }
    } else {
        audioChannelLayout->clear();
    }
    const bool on = GetApplicationState()->enableAudioChannelMixer;
    ui->pushButton_resetAll->setEnabled(on);
    // Without the blocker, setChecked() could emit stateChanged and run the slot below, which
    // writes the setting, sends it to the player and calls this function again.
    QSignalBlocker blocker(ui->checkBox_EnableChannels);
    ui->checkBox_EnableChannels->setChecked(on);
}

void Sidebar::on_checkBox_EnableChannels_stateChanged(int state) {
    ApplicationState* settings = GetApplicationState();
    // The setting is stored even when the engine player is not active; the player part below then
    // simply does not run.
    settings->enableAudioChannelMixer = Qt::Unchecked != state;
    if (MediaBase* media = enginePlayer()) {
        if (settings->enableAudioChannelMixer) {
            media->Media_SetPanAudioChannels(settings->GetAudioChannelPans());
            media->Media_SetVolumeAudioChannels(settings->GetAudioChannelVolumes());
        } else {
            // With the mixer off the player gets empty lists, while the user's pans and volumes
            // stay in the settings and are sent again when it is switched on.
            media->Media_SetPanAudioChannels({});
            media->Media_SetVolumeAudioChannels({});
        }
    }
    UpdateUserInterfaceAudioChannels();
    refreshAudioChannelsDialog();
}

void Sidebar::on_pushButton_resetAll_clicked() {
    for (AudioChannelItem* strip : strips(audioChannelLayout)) {
        strip->reset();
    }
    refreshAudioChannelsDialog();
}

void Sidebar::onAudioChannelTimeout() {
    // The meters are read while view 6 is showing; in other views a tick costs nothing more than
    // this test.
    if (6 != GetSidebarView()) {
        return;
    }
    for (AudioChannelItem* strip : strips(audioChannelLayout)) {
        strip->updateAudioMeter();
    }
}

// Shares

void Sidebar::UpdateUserInterfaceMireloShares() {
    QTableWidget* table = ui->mireloSharesTableWidget;
    // Painting is held back while rows are added, removed and resized, and must be switched on
    // again at the end or the table would stay frozen.
    table->setUpdatesEnabled(false);
    const std::vector<MireloShare*> list = MireloInstance()->getShareList(
        ui->lineEdit_shareSearch->text(), ui->comboBox_shareFilter->currentIndex());
    table->setRowCount(static_cast<int>(list.size()));
    for (int row = 0; row < static_cast<int>(list.size()); ++row) {
        // Cells are reused by row: a row that already has one is given the new share, and a new
        // cell is made just for rows without one. A cell is therefore not tied to one share, and
        // its content changes with search and filter.
        auto* cell = qobject_cast<MireloListShareCell*>(table->cellWidget(row, 0));
        if (cell) {
            cell->updateCellForNewShare(*list[static_cast<size_t>(row)]);
        } else {
            cell = new MireloListShareCell(this, *list[static_cast<size_t>(row)]);
            table->setCellWidget(row, 0, cell);
        }
        // The row is as tall as its thumbnail, texts and buttons need.
        table->setRowHeight(row, cell->sizeHint().height());
    }
    table->setUpdatesEnabled(true);
}

void Sidebar::on_lineEdit_shareSearch_textChanged(const QString&) {
    UpdateUserInterfaceMireloShares();
}

void Sidebar::on_comboBox_shareFilter_currentIndexChanged(int) {
    UpdateUserInterfaceMireloShares();
}

// Versions

void Sidebar::UpdateMireloVersionsMenu() {
    connect(rebuildVersionsMenu(), &QActionGroup::triggered, this,
            &Sidebar::verionsActionGroup_triggered);
}

// The choice is applied first, so that the comments refresh, which may run later because it is
// rate-limited, already sees the chosen version.
void Sidebar::verionsActionGroup_triggered(QAction* action) {
    showChosenVersion(action);
    UpdateUserInterfaceNotes();
}

// Thumbnails

void Sidebar::runAssetThumbnailRefresh() {
    UpdateAssetThumbnailsInCells();
}

void Sidebar::runShareThumbnailRefresh() {
    UpdateThumbnailsInShareCells();
}

// Assets and shares each have their own time and pending flag, so a refresh of one does not delay
// the other.
void Sidebar::throttleAssetThumbnails() {
    throttle(this, lastAssetThumbnailRefresh, assetThumbnailRefreshPending,
             &Sidebar::runAssetThumbnailRefresh);
}

void Sidebar::throttleShareThumbnails() {
    throttle(this, lastShareThumbnailRefresh, shareThumbnailRefreshPending,
             &Sidebar::runShareThumbnailRefresh);
}

// Acts on the main window's panel, whichever panel exists besides; without a main window the
// request is dropped.
void Sidebar::UpdateAssetThumbnailsMirelo() {
    if (Sidebar* panel = mainSidebar()) {
        panel->throttleAssetThumbnails();
    }
}

void Sidebar::UpdateShareThumbnailsMirelo() {
    if (Sidebar* panel = mainSidebar()) {
        panel->throttleShareThumbnails();
    }
}

void Sidebar::UpdateThumbnailsInShareCells() {
    // Tested when the refresh runs, not when it is requested: a delayed one that fires after the
    // user has left view 3 does nothing.
    if (!isBuilt() || 3 != GetSidebarView()) {
        return;
    }
    QTableWidget* table = ui->mireloSharesTableWidget;
    const int shares = static_cast<int>(MireloInstance()->shares.size());
    // Search and filter can leave fewer rows than there are shares, so the loop stops at the
    // smaller number. With 20 shares and 5 rows it visits rows 0 to 4.
    for (int row = 0; row < shares && row < table->rowCount(); ++row) {
        if (auto* cell = qobject_cast<MireloListShareCell*>(table->cellWidget(row, 0))) {
            cell->updateThumbnail();
        }
    }
}
