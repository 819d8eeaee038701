/*
 * Connects the compare window's controls with the compare controller, which holds the state. A
 * change of the switch, mode or overlay passes through changeCompare, which reads the controller's
 * three values, alters one and writes them back together. The observers call updateUI, which sets
 * the controls from the controller with their signals blocked, so that a refresh is not taken for
 * a user's change. The choice of B goes through chooseB instead, which sets the item on the
 * controller and starts a download where one is needed. The handlers then tell the review client,
 * if it is connected.
 */
#include "app/viewing/comparedialog.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationstate.h"
#include "app/core/filetransferaccount.h"
#include "app/core/platform.h"
#include "app/dialogs/comparecombobox.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/vexa.h"
#include "app/transfer/downloadcontroller.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/video360dialog.h"

#include "ui_comparedialog.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QUrl>

#include <algorithm>

using vl::timeline::CompareMode;
using vl::timeline::CompareOptions;

namespace {

//! The modes of the mode list, by index, with the names the review session knows them by.
struct ModeEntry {
    CompareMode mode;
    const char* sent;
};
// The position here is also the index in the mode combo box. A new mode needs its addItem call in
// the constructor at the same position, and the bounds in updateUI and on_comboBox_mode_activated
// raised with it.
const ModeEntry modeEntries[] = {{CompareMode::Wipe, "wipe"},
                                 {CompareMode::Overlay, "overlay"},
                                 {CompareMode::Horizontal, "sideBySide"}};

// Null while not connected, so a caller fetches and tests the client in one condition.
Reviziz* connectedReviewSync() {
    Reviziz* review = GetReviziz();
    return review->connected ? review : nullptr;
}

} // namespace

CompareDialog::CompareDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_CompareDialog) {
    // The slider style first: set after the form, it restyled every widget of it.
    setStyleSheet(MainWindow::GetThemeStyleSheet());
    ui->setupUi(this);
    setObjectName("CompareDialog");
    ui->comboBox_mode->addItem(tr("Wipe"));
    ui->comboBox_mode->addItem(tr("Overlay"));
    ui->comboBox_mode->addItem(tr("Side by Side"));
    // The engine's mode is shown from the start: a mode without an entry (A at first) shows
    // none, not the first entry.
    ui->comboBox_mode->setCurrentIndex(-1);
    ui->comboBox_aMedia->setItemDelegate(new CompareComboBoxDelegate(ui->comboBox_aMedia));
    ui->comboBox_bMedia->setItemDelegate(new CompareComboBoxDelegate(ui->comboBox_bMedia));
    updateUI();
    connect(this, &CompareDialog::updateUINow, this, &CompareDialog::updateUI);
    CompareController* compare = GetCompareController();
    enabledObserver = vl::observer::ValueObserver<bool>::create(
        compare->compareEnabled, [this](const bool&) { updateUI(); });
    applyAColourObserver = vl::observer::ValueObserver<bool>::create(
        compare->applyAColourToB, [this](const bool&) { updateUI(); });
    optionsObserver = vl::observer::ValueObserver<CompareOptions>::create(
        compare->compareOptions, [this](const CompareOptions&) { updateUI(); });
    setFixedSize(size());
}

// The observers go before the form: their callbacks run updateUI, which uses `ui`, so a change of
// the controller's values after the delete would reach freed widgets.
CompareDialog::~CompareDialog() {
    enabledObserver.reset();
    applyAColourObserver.reset();
    optionsObserver.reset();
    delete ui;
}

std::vector<unsigned int> CompareDialog::BCandidates() {
    PlaylistController* playlist = GetPlaylistController();
    Mirelo* service = MireloInstance();
    const bool shareOpen = service->InShareSession();
    const bool viewVersions = service->canViewVersions();
    // Names are kept beside the ids so that the sort can run after the lock is released, without
    // touching the records.
    std::vector<std::pair<std::string, unsigned int>> named;
    playlist->Lock();
    Movie* a = playlist->GetMovie(GetMediaController()->currentMovieId);
    const std::string aAsset = a->mireloAssetId;
    const std::string aVersion = a->mireloVersionId;
    for (const unsigned int id : playlist->GetPlaylistOrder()) {
        Movie* movie = playlist->GetMovie(id);
        bool candidate = false;
        // With a share open, an item needs an asset id that is not a publishing one and a version
        // other than A's. Otherwise a local A accepts every item, itself included, and any other A
        // accepts items of a different version. Outside the local case nothing qualifies unless
        // versions may be viewed.
        if (shareOpen) {
            candidate = viewVersions && !movie->mireloAssetId.empty() &&
                        !IsPublishingAssetId(movie->mireloAssetId) &&
                        movie->mireloVersionId != aVersion;
        } else if (IsLocalAssetId(aAsset)) {
            candidate = true;
        } else {
            candidate = viewVersions && movie->mireloVersionId != aVersion;
        }
        if (candidate) {
            named.emplace_back(movie->name, id);
        }
    }
    playlist->UnLock();
    // Names compared as bytes, in descending order.
    std::stable_sort(named.begin(), named.end(),
                     [](const auto& x, const auto& y) { return x.first > y.first; });
    std::vector<unsigned int> ids;
    for (const auto& entry : named) {
        ids.push_back(entry.second);
    }
    return ids;
}

void CompareDialog::fillItemLists() {
    PlaylistController* playlist = GetPlaylistController();
    CompareComboBox* aList = ui->comboBox_aMedia;
    CompareComboBox* bList = ui->comboBox_bMedia;
    // Without items there is no current movie to look up, so this case returns before BCandidates
    // is called. The blank entry carries no id, which the handlers recognise by its invalid data.
    if (playlist->GetPlaylistOrder().empty()) {
        for (CompareComboBox* list : {aList, bList}) {
            const QSignalBlocker blocker(list);
            list->clear();
            list->setEnabled(false);
            list->addItem(QString());
            list->setCurrentIndex(0);
        }
        return;
    }
    const std::vector<unsigned int> candidates = BCandidates();
    // Clearing and refilling move the current index; the blockers keep those moves from being
    // signalled.
    const QSignalBlocker aBlocker(aList);
    const QSignalBlocker bBlocker(bList);
    playlist->Lock();
    aList->clear();
    aList->setEnabled(false);
    const unsigned int current = GetMediaController()->currentMovieId;
    // The text stays empty; the id goes into the entry's Qt::UserRole data. A is always the
    // current item, so its list has this one entry and is disabled.
    aList->addItem(playlist->GetMovie(current)->GetIcon(), QString(), QVariant(current));
    aList->setCurrentIndex(0);

    bList->clear();
    bList->setEnabled(true);
    const int bItem = GetCompareController()->compareMovieId;
    // When the controller's B is not among the candidates, the first entry is shown. The list can
    // then differ from the controller, which on_checkBox_enabled_toggled checks for.
    int currentB = 0;
    for (const unsigned int id : candidates) {
        Movie* movie = playlist->GetMovie(id);
        const QIcon icon = movie->thumbnail.isNull() ? QIcon() : movie->GetIcon();
        if (static_cast<int>(id) == bItem) {
            currentB = bList->count();
        }
        bList->addItem(icon, QString(), QVariant(id));
    }
    if (bList->count() > 0) {
        bList->setCurrentIndex(currentB);
    }
    playlist->UnLock();
}

void CompareDialog::updateUI() {
    CompareController* compare = GetCompareController();
    const CompareOptions options = compare->compareOptions->get();
    {
        // Without the blocker, setChecked would run the toggled handler, which writes the
        // controller and sends to the review session.
        const QSignalBlocker blocker(ui->checkBox_enabled);
        ui->checkBox_enabled->setChecked(compare->compareEnabled->get());
    }
    ui->comboBox_aMedia->setStyleSheet(
        QString("QComboBox {     background-color:rgb(%1);     border-radius:3px; } "
                "QComboBox::down-arrow {  image: none;} QComboBox::drop-down { width: 0px; "
                "border: 0px; } ")
            .arg("55,55,55"));
    fillItemLists();
    {
        const QSignalBlocker blocker(ui->comboBox_mode);
        for (int i = 0; i < 3; ++i) {
            if (modeEntries[i].mode == options.mode) {
                ui->comboBox_mode->setCurrentIndex(i);
            }
        }
    }
    const QColor instructions =
        CompareMode::Wipe == options.mode ? QColor(Qt::white) : QColor(Qt::darkGray);
    for (QLabel* label : {ui->labelCompareInstructions, ui->labelCompareInstructions2}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::All, QPalette::WindowText, instructions);
        label->setPalette(palette);
    }
    QSlider* slider = ui->horizontalSlider_overlay;
    {
        // The slider holds whole steps, so a signal here would write a rounded value back. On a
        // range of 0 to 100, an overlay of 0.255 becomes position 25, and the handler would turn
        // that into 0.25.
        const QSignalBlocker blocker(slider);
        const float span = static_cast<float>(slider->maximum() - slider->minimum());
        slider->setValue(
            static_cast<int>(static_cast<float>(slider->minimum()) + span * options.overlay));
    }
    const bool overlay = CompareMode::Overlay == options.mode;
    slider->setEnabled(overlay);
    ui->pushButton_overlay_a->setEnabled(overlay);
    ui->pushButton_overlay_b->setEnabled(overlay);
}

void CompareDialog::updateLoadingProgress() {
    ui->comboBox_aMedia->update();
    ui->comboBox_bMedia->update();
    // The opened list is a view of its own, which an update of the combo box does not repaint. A's
    // list is disabled and cannot be open.
    if (QWidget* popup = ui->comboBox_bMedia->view()) {
        popup->update();
    }
}

void CompareDialog::changeCompare(
    const std::function<void(bool&, vl::timeline::CompareOptions&)>& change) {
    CompareController* compare = GetCompareController();
    // Starts from the controller's values, not the controls', so the two values that `change`
    // leaves alone are written back as they were.
    bool enabled = compare->compareEnabled->get();
    const bool applyAColour = compare->applyAColourToB->get();
    CompareOptions options = compare->compareOptions->get();
    change(enabled, options);
    compare->SetCompareOptions(enabled, applyAColour, options);
    // The annotation layer is marked as changed too, along with each change of the compare values.
    DisplayStore* store = GetDisplayStore();
    store->changed = true;
    store->ClearAllActiveEntries();
}

void CompareDialog::on_checkBox_enabled_toggled(bool enabled) {
    // Only switching compare on ends the 360-degree view; switching it off leaves that setting
    // alone.
    if (enabled) {
        disable360Video();
    }
    CompareController* compare = GetCompareController();
    // Switched on, the controller may choose B itself (when B was A): the list, refreshed by
    // then, shows that B, which the session is told as a B the user chose.
    const int bBefore = compare->compareMovieId;
    changeCompare([enabled](bool& on, CompareOptions&) { on = enabled; });
    GetApplicationState()->SetCompareDropdownMenuItems(enabled, compare->applyAColourToB->get());
    const QVariant id = ui->comboBox_bMedia->currentData(Qt::UserRole);
    // Say B was 7 and the controller moved it to 9: the list shows 9, which equals the new B but
    // not `bBefore`, so 9 is sent. The first test catches a list that shows another item than the
    // controller's B. If B stayed 7 and the list shows 7, nothing is sent.
    if (id.isValid() && (static_cast<int>(id.toUInt()) != compare->compareMovieId ||
                         static_cast<int>(id.toUInt()) != bBefore)) {
        setupAndSendBMedia(id.toUInt());
    }
    if (Reviziz* review = connectedReviewSync()) {
        review->SendCompareActive(enabled);
    }
}

void CompareDialog::on_comboBox_mode_activated(int index) {
    // Runs before the index is checked, so even an index without a mode ends the 360-degree view.
    disable360Video();
    if (index < 0 || index > 2) {
        return;
    }
    changeCompare(
        [index](bool&, CompareOptions& options) { options.mode = modeEntries[index].mode; });
    if (Reviziz* review = connectedReviewSync()) {
        QString mode = modeEntries[index].sent;
        review->SendCompareMode(mode);
    }
}

void CompareDialog::on_horizontalSlider_overlay_valueChanged(int value) {
    if (signalsBlocked()) {
        return;
    }
    const QSlider* slider = ui->horizontalSlider_overlay;
    // The reverse of the mapping in updateUI: position 25 on a range of 0 to 100 gives 0.25.
    const float overlay = static_cast<float>(value - slider->minimum()) /
                          static_cast<float>(slider->maximum() - slider->minimum());
    changeCompare([overlay](bool&, CompareOptions& options) { options.overlay = overlay; });
    if (Reviziz* review = connectedReviewSync()) {
        review->SendCompareOverlayOpacity(overlay);
    }
}

void CompareDialog::on_pushButton_overlay_a_clicked() {
    // The buttons jump to the two ends, 1 for A and 0 for B; the slider is not set here but
    // follows through the options observer.
    changeCompare([](bool&, CompareOptions& options) { options.overlay = 1.0F; });
    if (Reviziz* review = connectedReviewSync()) {
        review->SendCompareOverlayOpacity(1.0F);
    }
}

void CompareDialog::on_pushButton_overlay_b_clicked() {
    changeCompare([](bool&, CompareOptions& options) { options.overlay = 0.0F; });
    if (Reviziz* review = connectedReviewSync()) {
        review->SendCompareOverlayOpacity(0.0F);
    }
}

void CompareDialog::on_comboBox_bMedia_activated(int index) {
    const QVariant id = ui->comboBox_bMedia->itemData(index, Qt::UserRole);
    if (!id.isValid()) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    // setupAndSendBMedia and chooseB lock the playlist again inside this, so its lock must remain
    // one that the same thread can take repeatedly.
    playlist->Lock();
    setupAndSendBMedia(id.toUInt());
    playlist->UnLock();
}

void CompareDialog::chooseB(unsigned int itemId, bool userChoice) {
    // B is set whether or not its file is present; the download below is a separate decision.
    GetCompareController()->SetCurrentMovieIndex(itemId);
    ApplicationState* state = GetApplicationState();
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* movie = playlist->GetMovie(itemId);
    // Needs a valid record that has no local file and is not being fetched already, so choosing
    // the same item twice does not queue it twice while it downloads.
    bool download =
        MovieIndex_Invalid != movie->id && !movie->downloading && movie->filePath.empty();
    QUrl url(QString::fromStdString(movie->sourceFilePath));
    if (download && !userChoice) {
        // A peer's request fetches nothing but a web address of an item already listed.
        const QString scheme = url.scheme().toLower();
        // The scheme is compared in lower case, so "HTTPS" passes, while "ftp" or a plain path
        // such as "/media/a.mov", which has no scheme, does not.
        download = playlist->MovieIndexInPlaylist(itemId) && url.isValid() &&
                   ("http" == scheme || "https" == scheme);
    }
    if (download) {
        std::shared_ptr<FileTransferAccount> account = state->GetFileTransferAccountForUrl(url);
        // One setting decides all of these: with it off, both flags, the watermark and
        // `whocansave` are written as off or 0 rather than left as the account had them.
        const bool encrypt = state->mireloEncryptAndAutoDeleteFiles;
        account->autoDelete = encrypt;
        account->encryptFileOnSave = encrypt;
        account->watermarkEnabled = encrypt && state->mireloEncryptWaterMarkEnabled;
        if (account->watermarkEnabled) {
            account->watermarkMessage =
                QString::fromStdString(state->mireloEncryptWaterMarkMessage);
            account->watermarkRGBA = state->mireloEncryptWaterMarkRgba;
        }
        account->whocansave = encrypt ? 1 : 0;
        movie->fileTransferAccount = state->CopyFileTransferAccount(account);
    }
    playlist->UnLock();
    // Queued after the lock is released, when the record already carries its transfer account.
    if (download) {
        GetDownloadController()->addDownloadTask(itemId);
    }
}

void CompareDialog::setupBMedia(unsigned int itemId) {
    chooseB(itemId, false);
}

void CompareDialog::setupAndSendBMedia(unsigned int itemId) {
    chooseB(itemId, true);
    if (Reviziz* review = connectedReviewSync()) {
        PlaylistController* playlist = GetPlaylistController();
        playlist->Lock();
        // The session is told the version id, not the item id used in this playlist. It is copied
        // to a string under the lock, so sending does not need the record.
        QString version = QString::fromStdString(playlist->GetMovie(itemId)->mireloVersionId);
        playlist->UnLock();
        review->SendCompareItemId(version);
    }
}

void CompareDialog::disable360Video() {
    ApplicationState* state = GetApplicationState();
    // Already off means no message to the session and no dialog refresh.
    if (!state->video360Enabled) {
        return;
    }
    state->video360Enabled = false;
    Vexa* vexa = GetVexa();
    if (vexa->inSession) {
        vexa->Send360(false, state->video360FOV);
    }
    MainWindow* window = getMainWindow();
    if (window && window->video360Dialog) {
        window->video360Dialog->updateUI();
    }
}

void CompareDialog::showEvent(QShowEvent* event) {
    // No observer watches the playlist, so items added or removed while the dialog was hidden are
    // picked up here.
    updateUI();
    QDialog::showEvent(event);
}

void CompareDialog::keyPressEvent(QKeyEvent* event) {
    // The base class is not called, so Escape has to be handled here, and Enter does not press a
    // default button as it would in a plain QDialog. Escape with a modifier goes to the main
    // window.
    if (Qt::Key_Escape == event->key() && Qt::NoModifier == event->modifiers()) {
        close();
        return;
    }
    if (MainWindow* window = getMainWindow()) {
        window->keyPressEvent(event);
    }
}

void CompareDialog::keyReleaseEvent(QKeyEvent* event) {
    if (MainWindow* window = getMainWindow()) {
        window->keyReleaseEvent(event);
    }
}
