/*
 * Fills one row of the asset table from a record, lets the user pick the storage to load from, and
 * adds the asset or opens the collection on a double click. Free functions at the top route status
 * texts, selection and searches to the separate browser window or to the side panel, as the user's
 * setting says at the time of each call. A cell is reused for other records, so
 * updateCellForNewAsset resets what the last one left before it fills in the new one. It also sets
 * chosenFileIndex and addToSessionEnabled, which the storage menu and the add step then share.
 * Movies are looked at under the playlist lock, and their pointers do not outlive it.
 */
#include "app/mirelo/mirelolistcell.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/core/checkednumber.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/media/thumbnailcache.h"
#include "app/mirelo/mirelobrowserdialog.h"
#include "app/mirelo/mirelobrowserinuse.h"
#include "app/mirelo/mirelobrowserwidget.h"
#include "app/orvane/orvane.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/sidepanel/sidebar.h"

#include "ui_mirelolistcell.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <cmath>

// The browser in use

bool BrowserWindowInUse() {
    // Zero selects the side panel, any other value the separate window.
    return 0 != GetApplicationState()->preferredMireloBrowserUI;
}

namespace {

// Null when there is no main window or when its dialog has not been created. Callers then do
// nothing; they do not turn to the side panel instead.
MireloBrowserDialog* browserWindow() {
    MainWindow* window = getMainWindow();
    return window ? window->mireloBrowserDialog.get() : nullptr;
}

Sidebar* sidePanel() {
    MainWindow* window = getMainWindow();
    return window ? window->getSidebar() : nullptr;
}

} // namespace

void ShowStatusInBrowserInUse(QString& text, QColor colour, int seconds) {
    if (BrowserWindowInUse()) {
        if (MireloBrowserDialog* window = browserWindow()) {
            window->ShowStatusMessage(text, colour, seconds);
        }
    } else if (Sidebar* sidebar = sidePanel()) {
        sidebar->ShowStatusMessageMirelo(text, colour, seconds);
    }
}

// Each label gets one timer, made at the first message and found again by its object name. A new
// message restarts that timer, so the timeout of an earlier text cannot wipe a later one.
void ShowTimedStatus(QLabel* label, const QString& text, QColor colour, int seconds) {
    if (!label) {
        return;
    }
    auto* timer = label->findChild<QTimer*>("statusTimer", Qt::FindDirectChildrenOnly);
    if (!timer) {
        // The label owns the timer, so both go together and the lambda cannot run on a deleted
        // label.
        timer = new QTimer(label);
        timer->setObjectName("statusTimer");
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, label, [label] {
            label->clear();
            label->hide();
        });
    }
    // An empty text takes the message away at once, together with its pending timeout.
    if (text.isEmpty()) {
        timer->stop();
        label->clear();
        label->hide();
        return;
    }
    QPalette palette = label->palette();
    palette.setColor(QPalette::All, QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setText(text);
    label->show();
    // 3 gives a timeout of 3000 ms, and 0 clears the text as soon as the event loop runs again. A
    // negative value leaves the text standing, for which the timer of an earlier message has to be
    // stopped.
    if (seconds >= 0) {
        timer->start(seconds * 1000);
    } else {
        timer->stop();
    }
}

void SelectCollectionInBrowserInUse(QString& collectionId) {
    if (BrowserWindowInUse()) {
        if (MireloBrowserDialog* window = browserWindow()) {
            window->SelectCollectionInTree(collectionId);
        }
    } else if (Sidebar* sidebar = sidePanel()) {
        sidebar->SelectCollectionInTree(collectionId);
    }
}

// The window hands out its browser widget itself, while in the side panel it has to be searched
// for among the children and may be absent.
void RestoreCollectionTreeInBrowserInUse(const QString& failed, const QString& shown) {
    if (BrowserWindowInUse()) {
        if (MireloBrowserDialog* window = browserWindow()) {
            window->browser()->RestoreCollectionTree(failed, shown);
        }
    } else if (Sidebar* sidebar = sidePanel()) {
        if (auto* browser = sidebar->findChild<MireloBrowserWidget*>()) {
            browser->RestoreCollectionTree(failed, shown);
        }
    }
}

void ClearSearchInBrowserInUse() {
    if (BrowserWindowInUse()) {
        if (MireloBrowserDialog* window = browserWindow()) {
            window->ClearSearch();
        }
    } else if (Sidebar* sidebar = sidePanel()) {
        sidebar->ClearSearchMirelo();
    }
}

// The setting is read at each request, so a change of browser affects the next thumbnail asked
// for, not those already under way.
ThumbnailRefresh ThumbnailRefreshOfBrowserInUse() {
    return BrowserWindowInUse() ? &MireloBrowserDialog::UpdateThumbnails
                                : &Sidebar::UpdateAssetThumbnailsMirelo;
}

// The cell

namespace {

bool isCollection(const MireloAsset& asset) {
    return "collections" == asset.objectType;
}

QString storageIconPath(const MireloStorage& storage) {
    return MainWindow::GetGraphicForMode("FILE" == storage.method ? ":/Resources/storage.svg"
                                                                  : ":/Resources/cloud.svg");
}

bool inPlaylist(const QString& assetId) {
    std::string id = assetId.toUtf8().toStdString();
    return GetPlaylistController()->MovieExistForMireloAssetId(id);
}

// Rounds to the nearest whole rate: 23.976 gives 24 and 29.97 gives 30. Rates below one half, and
// those that ToInt cannot convert, give 0, which callers must catch before they divide.
int wholeRate(float rate) {
    return checked::ToInt(std::round(rate)).value_or(0);
}

//! A sub-clip bound in frames: the seconds and their product with the rate in single
//! precision, the half added in double precision, truncated.
int subClipFrame(qint32 milliseconds, float rate, int offset) {
    // 2500 ms at 25 is 62.5 frames; with the half added that is 63, and an offset of 90000 makes
    // it 90063. The exact rate is used here, not the whole one: 10000 ms at 23.976 is 239.76 and
    // becomes 240, which framesToTimeCode then shows as ten seconds at 24. If the sum does not
    // convert, the offset alone is returned.
    const float product = (static_cast<float>(milliseconds) / 1000.0F) * rate;
    return checked::ToInt(static_cast<double>(offset) +
                          std::trunc(static_cast<double>(product) + 0.5))
        .value_or(offset);
}

} // namespace

// Makes rows addable again after their asset has left the playlist, provided the user may control
// the session. Collections and assets still in the playlist keep the flag they have.
void ReenableAddsInBrowserInUse() {
    // The casts give both branches of the conditional one common type; a null pointer stays null
    // through them.
    QWidget* browser = BrowserWindowInUse() ? static_cast<QWidget*>(browserWindow())
                                            : static_cast<QWidget*>(sidePanel());
    if (!browser) {
        return;
    }
    for (MireloListCell* cell : browser->findChildren<MireloListCell*>()) {
        if (!isCollection(cell->asset) && !inPlaylist(cell->asset.id)) {
            cell->addToSessionEnabled = GetApplicationController()->UserMayControl();
        }
    }
}

MireloListCell::MireloListCell(QWidget* parent, MireloAsset& record)
    : QWidget(parent)
    , ui(new Ui_MireloListCell) {
    ui->setupUi(this);
    if (objectName().isEmpty()) {
        setObjectName("MireloListCell");
    }
    // Titles and storage names come from the service: never read as markup.
    ui->nameLabel->setTextFormat(Qt::PlainText);
    ui->label_subclip->setTextFormat(Qt::PlainText);
    updateCellForNewAsset(record);
}

// The menu has no parent widget and ui is a plain pointer, so neither would be released by Qt.
MireloListCell::~MireloListCell() {
    freeStoragMenu();
    delete ui;
}

// Runs for a new cell and again for each record that later lands in the row. Parts that are set
// under a condition below must first be hidden or reset, or the previous asset's values would stay
// visible.
void MireloListCell::updateCellForNewAsset(MireloAsset& record) {
    asset = record;
    ui->nameLabel->setText(asset.title);
    // A tooltip guesses by itself whether its text is markup, and the label's PlainText format
    // does not cover it, so the title is escaped here.
    ui->nameLabel->setToolTip(Qt::convertFromPlainText(asset.title));
    ui->label_subclip->hide();

    ApplicationState* settings = GetApplicationState();
    // A range that is empty or runs backwards gets no label.
    if ("SUBCLIP" == asset.type && asset.timeStartMilliseconds < asset.timeEndMilliseconds) {
        // Marks that no file has given a rate yet. The first positive rate and the first non-empty
        // start time code win, and they may come from different files of the asset.
        constexpr float unset = -999999.0F;
        float rate = unset;
        QString timecode;
        for (const MireloFile& file : asset.files) {
            if (unset == rate && file.frameRate > 0.0F) {
                rate = file.frameRate;
            }
            if (settings->readTimeCodeFromFile && timecode.isEmpty() &&
                !file.startTimeCode.isEmpty()) {
                timecode = file.startTimeCode;
            }
        }
        // Without a whole rate of at least one frame a second there is no range to show.
        if (unset != rate && wholeRate(rate) >= 1) {
            // A start time code moves the range to the media's own clock. With "01:00:00:00" at 24
            // the offset is 86400, so a start at 1500 ms becomes frame 86436 and reads
            // "01:00:01:12".
            const int offset = settings->readTimeCodeFromFile && !timecode.isEmpty()
                                   ? timecodeToFrames(timecode, rate)
                                   : 0;
            const int start = subClipFrame(asset.timeStartMilliseconds, rate, offset);
            const int end = subClipFrame(asset.timeEndMilliseconds, rate, offset);
            ui->label_subclip->setText(framesToTimeCode(start, rate) + " - " +
                                       framesToTimeCode(end, rate));
            ui->label_subclip->setStyleSheet("QLabel { background-color : rgb(54,60,64); "
                                             "padding-right: 3px;  padding-left: 3px;}");
            ui->label_subclip->show();
        }
    }

    updateUI();

    if (inPlaylist(asset.id)) {
        addToSessionEnabled = false;
    } else {
        addToSessionEnabled = GetApplicationController()->UserMayControl();
    }

    // The entries of an open menu carry indexes into the previous record's files, so the menu must
    // go before anyone can pick from it for the new record.
    freeStoragMenu();
    chosenFileIndex = -1;
    hideStorageButtons();
    if (!isCollection(asset)) {
        chosenFileIndex = GetDefaultFileToAddFromAsset(asset, settings->mireloVersionType);
        // The buttons stay hidden when there is no file to load or when the storage of the chosen
        // file is not known.
        if (chosenFileIndex >= 0 && chosenFileIndex < static_cast<int>(asset.files.size())) {
            const MireloFile& file = asset.files[static_cast<size_t>(chosenFileIndex)];
            if (MireloStorage* storage = MireloInstance()->getStorage(file.storageId)) {
                enableStorageButton(ui->pushButton_storageIcon);
                enableStorageButton(ui->pushButton_storageName);
                setStorageButtonIcon(storage);
                ui->pushButton_storageName->setText(storage->name);
                ui->pushButton_storageName->setToolTip(Qt::convertFromPlainText(storage->name));
            }
        }
    }

    MediaController* media = GetMediaController();
    if (!media->HasCurrentItem()) {
        ui->label_eye->hide();
    } else {
        PlaylistController* playlist = GetPlaylistController();
        // The movie pointer is used between Lock and UnLock, and just the resulting flag is
        // carried out. The test for an empty id keeps an asset without one from matching a movie
        // that has no Mirelo asset.
        playlist->Lock();
        const Movie* current = playlist->GetMovie(media->currentMovieId);
        const bool shown = current && !asset.id.isEmpty() &&
                           current->mireloAssetId == asset.id.toUtf8().toStdString();
        playlist->UnLock();
        ui->label_eye->setVisible(shown);
    }
}

void MireloListCell::updateUI() {
    updateThumbnail();
}

// Shows the placeholder as long as the cache has no keyframe image, which in a reused cell also
// replaces the previous asset's picture. The refresh function goes to the cache with the request.
// If neither image can be had, the label keeps what it has.
void MireloListCell::updateThumbnail() {
    QString placeholderPath = isCollection(asset) ? QString(":/Resources/mirelofolder40x40.svg")
                                                  : QString(":/Resources/mireloversion.svg");
    ThumbnailCache* cache = TheThumbnailCache();
    const QImage placeholder =
        cache->getThumbnailFromCache(true, placeholderPath, nullptr, 0, false);
    QImage image;
    if (!asset.keyframeUrl.isEmpty()) {
        image = cache->getThumbnailFromCache(true, asset.keyframeUrl,
                                             ThumbnailRefreshOfBrowserInUse(), 0, false);
    }
    if (image.isNull()) {
        if (!placeholder.isNull()) {
            ui->thumbnail->setPixmap(QPixmap::fromImage(placeholder));
        }
        return;
    }
    const QImage scaled =
        OrvaneInstance()->ScaleImage(image, ui->thumbnail->width(), ui->thumbnail->height(), false);
    ui->thumbnail->setPixmap(QPixmap::fromImage(scaled));
}

// Storage choice

void MireloListCell::setStorageButtonIcon(MireloStorage* storage) {
    if (storage) {
        ui->pushButton_storageIcon->setIcon(QIcon(storageIconPath(*storage)));
    }
}

void MireloListCell::enableStorageButton(QPushButton* button) {
    button->setStyleSheet("QPushButton { background-color:palette(window); Text-align:left;  "
                          "}QPushButton:pressed { border:none; background-color:rgb(15, 15, "
                          "15);}QPushButton::menu-indicator { image:none; } ");
    button->setEnabled(true);
    button->show();
}

void MireloListCell::hideStorageButtons() {
    ui->pushButton_storageIcon->hide();
    ui->pushButton_storageName->hide();
}

// The actions are created without a parent and QMenu does not take ownership of those added this
// way, so each is deleted by hand. actions() returns a list of its own, which stays intact while
// the deletions take entries out of the menu. Setting the pointer to null allows repeated calls.
void MireloListCell::freeStoragMenu() {
    if (!storageMenu) {
        return;
    }
    const QList<QAction*> actions = storageMenu->actions();
    for (QAction* action : actions) {
        delete action;
    }
    delete storageMenu;
    storageMenu = nullptr;
}

// Rebuilds the menu at each click from the current record and the storages known by then.
void MireloListCell::showStorageMenu(QPushButton* button) {
    freeStoragMenu();
    storageMenu = new QMenu;
    Mirelo* mirelo = MireloInstance();
    for (size_t i = 0; i < asset.files.size(); ++i) {
        const MireloFile& file = asset.files[i];
        MireloStorage* storage = mirelo->getStorage(file.storageId);
        if (!storage) {
            continue;
        }
        auto* action = new QAction(file.originalName + "  (" + storage->name + ")");
        // Files with an unknown storage are skipped, so the position in the menu is not the file
        // index. If the second of three files is skipped, the two entries carry 0 and 2.
        action->setData(static_cast<int>(i));
        action->setIcon(QIcon(storageIconPath(*storage)));
        storageMenu->addAction(action);
    }
    connect(storageMenu, &QMenu::triggered, this, &MireloListCell::onChangeStorage);
    // popup() returns at once while the menu stays open, which is why the menu is a member and is
    // freed later.
    storageMenu->popup(mapToGlobal(button->pos()));
}

void MireloListCell::on_pushButton_storageIcon_clicked() {
    showStorageMenu(ui->pushButton_storageIcon);
}

void MireloListCell::on_pushButton_storageName_clicked() {
    // The icon button is passed here as well, so the menu opens at the same place from either
    // button.
    showStorageMenu(ui->pushButton_storageIcon);
}

void MireloListCell::onChangeStorage(QAction* action) {
    if (!action) {
        return;
    }
    chosenFileIndex = action->data().toInt();
    if (chosenFileIndex < 0 || chosenFileIndex >= static_cast<int>(asset.files.size())) {
        return;
    }
    const MireloFile& file = asset.files[static_cast<size_t>(chosenFileIndex)];
    Mirelo* mirelo = MireloInstance();
    MireloStorage* storage = mirelo->getStorage(file.storageId);
    if (!storage) {
        return;
    }
    setStorageButtonIcon(storage);
    ui->pushButton_storageName->setText(storage->name);
    ui->pushButton_storageName->setToolTip(Qt::convertFromPlainText(storage->name));
    const QString storageId = storage->id;
    // The choice is recorded for the asset even if it is not in the playlist; in that case nothing
    // more happens until it is added.
    mirelo->addUserSelectedStorage(asset.id, file.storageId);
    if (!inPlaylist(asset.id)) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const Movie* movie = playlist->GetMovieForMireloAssetId(asset.id.toUtf8().toStdString());
    // A movie loaded from another storage is replaced by the chosen file at the frame displayed
    // now. One already from this storage is left alone. The comparison needs the lock, but the new
    // add is made after its release.
    const bool other = movie && movie->mireloStorageId != storageId.toUtf8().toStdString();
    playlist->UnLock();
    if (other) {
        mirelo->addAssetTokorvala(asset.id, QString(), chosenFileIndex, true,
                                  GetMediaController()->GetCurrentFrame());
    }
}

// Adding

void MireloListCell::onAddToSession() {
    if (!addToSessionEnabled) {
        return;
    }
    Mirelo* mirelo = MireloInstance();
    // Inside a share session the current system is left as it is.
    if (!mirelo->InShareSession()) {
        mirelo->setupCurrentSystem();
    }
    if (!isCollection(asset)) {
        // Without a file to load there is nothing to add, so the cell just takes the focus.
        if (-1 == chosenFileIndex) {
            setFocus(Qt::OtherFocusReason);
            return;
        }
        const bool ok = mirelo->addAssetTokorvala(asset.id, QString(), chosenFileIndex, true, -1);
        Reviziz* review = GetReviziz();
        if (review->connected && !asset.playlistItemId.isEmpty()) {
            review->SendPlaylistItemChange(asset.playlistItemId, asset.versionId,
                                           asset.timeStartMilliseconds);
        }
        if (!ok) {
            setFocus(Qt::OtherFocusReason);
            return;
        }
    } else {
        mirelo->setupAndAddOrUpdateCollectionTokorvala(asset.id, true);
    }
    QString text = tr("%1 added to %2").arg(asset.title, "DuruvaDezira");
    ShowStatusInBrowserInUse(text, Qt::white, 3);
    // Blocks a second add of the same row until ReenableAddsInBrowserInUse or a new record sets
    // the flag again.
    addToSessionEnabled = false;
    setFocus(Qt::OtherFocusReason);
}

void MireloListCell::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!isCollection(asset)) {
        // The playlist is asked as well as the flag, because the asset may have been added by
        // another route since the flag was set.
        if (!inPlaylist(asset.id) && Qt::LeftButton == event->button() && addToSessionEnabled) {
            onAddToSession();
        }
        return;
    }
    Mirelo* mirelo = MireloInstance();
    // Copies, so that id and title hold through the calls below even if one of them gives this
    // cell another record.
    QString id = asset.id;
    QString title = asset.title;
    if (!mirelo->shareId.empty()) {
        mirelo->setupCollectionShareContent(id, title);
    } else {
        mirelo->setupCollectionList(id, title, 0);
        mirelo->setupAssetList(id, 1);
        SelectCollectionInBrowserInUse(id);
    }
    ClearSearchInBrowserInUse();
}

// Timecodes

QString MireloListCell::framesToTimeCode(int frames, float rate) {
    // Counts in whole frames without dropping any. Frame 3725 at 24 has 0 hours, 2 minutes with
    // 845 left, then 35 seconds with 5 left: "00:02:35:05". The check below also keeps the
    // divisions from dividing by zero.
    const int fps = wholeRate(rate);
    if (fps < 1) {
        return QString();
    }
    const int hours = frames / (fps * 3600);
    const int r = frames % (fps * 3600);
    const int minutes = r / (fps * 60);
    const int r2 = r % (fps * 60);
    const int seconds = r2 / fps;
    const int frame = r2 % fps;
    return QString::asprintf("%02d:%02d:%02d:%02d", hours, minutes, seconds, frame);
}

int MireloListCell::timecodeToFrames(QString& timecode, float rate) {
    // Empty parts are kept, so "::10:00" still has four and gives 240 at 24. A form with a
    // semicolon, such as "01:00:00;00", has three and gives 0.
    const QStringList parts = timecode.split(':', Qt::KeepEmptyParts);
    if (parts.size() != 4) {
        return 0;
    }
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const int value = parts[i].toInt(&ok, 10);
        values[i] = ok ? value : 0;
    }
    // The reverse of framesToTimeCode: "00:02:35:05" at 24 is 155 * 24 + 5 = 3725. Working in
    // double keeps large hour values from overflowing an int before ToInt checks the range; a
    // result beyond it counts as 0.
    const double seconds = static_cast<double>(values[0]) * 3600.0 +
                           static_cast<double>(values[1]) * 60.0 + static_cast<double>(values[2]);
    return checked::ToInt(seconds * static_cast<double>(wholeRate(rate)) +
                          static_cast<double>(values[3]))
        .value_or(0);
}
