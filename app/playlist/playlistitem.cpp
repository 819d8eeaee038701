#include "app/playlist/playlistitem.h"

#include "app/core/applicationcontroller.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistneighbours.h"

#include "ui_playlistitem.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>

namespace {

//! What every row shows the same: the icons are loaded once (each load parses its SVG), and the
//! buttons' style sheets are given to a button when it is first shown, since a style sheet makes
//! a style of its own for its widget and most rows never show these buttons.
struct RowGraphics {
    QIcon upload{":/Resources/cloud_upload.svg"};
    QIcon clear{":/Resources/greyclose.svg"};
};

RowGraphics* graphics = nullptr;

const RowGraphics& rowGraphics() {
    if (!graphics) {
        graphics = new RowGraphics();
        // Icons hold pixmaps, which must go before the application does.
        qAddPostRoutine([] {
            delete graphics;
            graphics = nullptr;
        });
    }
    return *graphics;
}

const QString passwordButtonStyle =
    QString("QPushButton {    border-width:1px;   padding-left:7px; padding-right:7px;   "
            "border-radius:8px;    background-color:rgb(%1); }QPushButton:pressed {    "
            "background-color:rgb(%2); }")
        .arg("71,71,71", "55,55,55");
const QString clearButtonStyle = "border: none; ";

//! Shows or hides the button, giving it its style sheet before it is first shown.
void showStyled(QPushButton* button, bool visible, const QString& styleSheet) {
    if (visible && button->styleSheet().isEmpty()) {
        button->setStyleSheet(styleSheet);
    }
    button->setVisible(visible);
}

} // namespace

PlayListItem::PlayListItem(QWidget* parent, Movie& movie, bool isMainTable)
    : QWidget(parent)
    , ui(std::make_unique<Ui_PlayListItem>()) {
    ui->setupUi(this);
    const RowGraphics& shared = rowGraphics();
    uploadIcon = shared.upload;
    ui->pushButton_upload->setIcon(uploadIcon);
    ui->pushButtonStatusClear->setIcon(shared.clear);
    // Virtual dispatch is not yet complete here: this refreshes through the base operations.
    PlayListItem::updateCellForNewMovie(movie, isMainTable);
}

PlayListItem::~PlayListItem() = default;

namespace {

//! A download or upload of a transfer account that has not ended yet.
bool transferRunning(const Movie& movie) {
    return movie.fileTransferAccount && (movie.downloading || movie.uploading) &&
           !movie.transferStatusIsError;
}

} // namespace

void PlayListItem::updateCellForNewMovie(Movie& movie, bool isMainTable) {
    movieId = movie.id;
    mainTable = isMainTable;
    updateUserInterface();
}

void PlayListItem::updateUserInterface() {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* movie = playlist->GetMovie(movieId);
    ui->movieName->setText(QString::fromStdString(movie->name));
    const bool showStatus = 2 == movie->transferState || 3 == movie->transferState ||
                            !movie->transferStatusText.isEmpty();

    const bool publishing = IsPublishingAssetId(movie->mireloAssetId);
    Mirelo* assetService = MireloInstance();
    const bool signedIn = assetService->LoggedIn();
    if ((movie->mireloAssetId.empty() || publishing) && signedIn) {
        ui->pushButton_upload->setVisible(!showStatus &&
                                          assetService->hasUserRole("web_can_upload"));
    } else {
        ui->pushButton_upload->hide();
    }
    ui->filePath->hide();
    ui->pushButton_Download->hide();
    showStyled(ui->pushButton_PasswordRequired,
               GetMediaController()->currentMovieId == movieId && movie->pdfPasswordProtected,
               passwordButtonStyle);
    if (showStatus) {
        QString text;
        // A running transfer of an account is cancelled by the same button.
        const bool running = transferRunning(*movie);
        if (!movie->transferStatusText.isEmpty()) {
            text = movie->transferStatusText;
            showStyled(ui->pushButtonStatusClear, movie->transferStatusIsError || running,
                       clearButtonStyle);
        } else {
            text = (movie->downloading ? tr("Downloading: %1%") : tr("Uploading: %1%"))
                       .arg(movie->transferProgress);
            showStyled(ui->pushButtonStatusClear, running, clearButtonStyle);
        }
        ui->status->setText(text);
        ui->status->show();
    } else {
        ui->pushButtonStatusClear->hide();
        ui->status->hide();
    }
    playlist->UnLock();
}

void PlayListItem::setPathIcon(const QImage& image) {
    ui->eye->setPixmap(QPixmap::fromImage(image));
    ui->eye->show();
}

void PlayListItem::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (GetApplicationController()->CheckUserCanControl(false)) {
        GetPlaylistController()->ChangeToMovie(movieId);
    }
}

void PlayListItem::on_pushButtonStatusClear_clicked() {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* shown = playlist->GetMovie(movieId);
    if (transferRunning(*shown)) {
        // The transfer ends at once, as "Aborted"; its status stays until cleared. The state
        // stops a libcurl worker at its next progress call, the abort an HTTP engine now.
        const bool download = shown->downloading;
        shown->transferState = 5;
        playlist->UnLock();
        if (download) {
            playlistneighbours::abortDownloadTask(movieId);
        } else {
            playlistneighbours::abortUploadTask(movieId);
        }
        updateUserInterface();
        return;
    }
    playlist->GetMovie(movieId)->ResetMovieTransfer();
    playlist->UnLock();
    updateUserInterface();
    playlistneighbours::removeBulkUpload(movieId);
}

void PlayListItem::on_pushButton_upload_clicked() {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const Movie* movie = playlist->GetMovie(movieId);
    const bool hasMessage = !movie->transferStatusText.isEmpty();
    const bool refused = !movie->mireloAssetId.empty() || movie->filePath.empty();
    playlist->UnLock();
    if (hasMessage) {
        on_pushButtonStatusClear_clicked();
        updateUserInterface();
        return;
    }
    if (refused) {
        QString title = tr("Add files to Mirelo");
        QString text = tr("The selected file could not be added to Mirelo");
        MessageBoxes::SingleButtonMessageBox(title, text, false);
        return;
    }
    playlistneighbours::bulkUploaderAddFromPlaylist({movieId});
}

void PlayListItem::on_pushButton_PasswordRequired_clicked() {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    playlist->GetMovie(movieId)->pdfPassword.clear();
    playlist->UnLock();
    if (MainWindow* window = getMainWindow()) {
        window->OnPasswordProtectedPDF();
    }
}
