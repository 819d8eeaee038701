#include "app/orvane/orvanelistcellversion.h"

#include "app/mainwindow/mainwindow.h"
#include "app/media/thumbnailcache.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanebrowserdialog.h"
#include "app/orvane/orvanelistcells.h"
#include "app/playlist/playlistcontroller.h"

#include "ui_orvanelistcellversion.h"
#include "ui_orvanelistcellversionplaylist.h"

#include <QMouseEvent>

namespace {

bool inPlaylist(const QString& versionId) {
    std::string id = versionId.toStdString();
    return GetPlaylistController()->MovieExistForOrvaneAssetVersionId(id);
}

} // namespace

void fillOrvaneComponentChooser(QComboBox* combo, OrvaneMovie& version) {
    if (version.components.empty()) {
        combo->hide();
        return;
    }
    const bool blocked = combo->blockSignals(true);
    combo->show();
    const QIcon storage(MainWindow::GetGraphicForMode(":/Resources/storage.svg"));
    const QIcon cloud(MainWindow::GetGraphicForMode(":/Resources/cloud.svg"));
    for (const OrvaneComponent& component : version.components) {
        combo->addItem(component.localComponentId.empty() ? cloud : storage,
                       QString::fromStdString(component.displayName));
    }
    combo->setCurrentIndex(OrvaneInstance()->getCurrentSelectedComponentForMovie(version));
    combo->blockSignals(blocked);
}

OrvaneListCellVersion::OrvaneListCellVersion(QWidget* parent, OrvaneMovie& version)
    : QWidget(parent)
    , ui(new Ui_OrvaneListCellVersion) {
    ui->setupUi(this);
    for (QLabel* label : {ui->nameLabel, ui->statusLabel, ui->owner, ui->dateLabel}) {
        label->setTextFormat(Qt::PlainText);
    }
    ui->nameLabel->setText(version.name);
    ui->statusLabel->setText(version.statusName);
    ui->owner->setText(version.userName.isEmpty() ? tr("Someone") : version.userName);
    ui->dateLabel->setText(version.date);
    for (QLabel* label : {ui->statusLabel, ui->owner, ui->dateLabel}) {
        label->setStyleSheet("QLabel { color : grey; }");
    }
    movie = version;
    updateUI();
    ui->addToSessionButton->setStyleSheet("");
    canAddToSession = orvaneUserMayAdd() && !inPlaylist(movie.id);
    ui->addToSessionButton->setEnabled(canAddToSession);
    fillOrvaneComponentChooser(ui->comboBox_components, movie);
}

OrvaneListCellVersion::~OrvaneListCellVersion() {
    delete ui;
}

void OrvaneListCellVersion::updateUI() {
    const QImage placeholder = orvaneResourceImage(":/Resources/ovr/Version.svg", true);
    QImage image;
    if (!movie.thumbnailId.isEmpty()) {
        QString request = orvaneThumbnailRequest(movie.thumbnailId);
        image = TheThumbnailCache()->getThumbnailFromCache(
            false, request, &OrvaneBrowserDialog::updateThumbnails, 0, false);
    }
    if (!image.isNull()) {
        ui->thumbnail->setPixmap(QPixmap::fromImage(OrvaneInstance()->ScaleImage(
            image, ui->thumbnail->width(), ui->thumbnail->height(), false)));
    } else if (!placeholder.isNull()) {
        ui->thumbnail->setPixmap(QPixmap::fromImage(placeholder));
    }
}

void OrvaneListCellVersion::on_comboBox_components_currentIndexChanged(int index) {
    if (index < 0 || index >= static_cast<int>(movie.components.size())) {
        return;
    }
    std::string versionId = movie.id.toStdString();
    std::string componentId = movie.components[static_cast<size_t>(index)].id;
    OrvaneInstance()->addUserSelectedComponent(versionId, componentId);
}

void OrvaneListCellVersion::on_addToSessionButton_clicked() {
    if (!canAddToSession) {
        return;
    }
    canAddToSession = false;
    ui->addToSessionButton->setStyleSheet("color: grey;");
    const int index = movie.components.empty() ? -1 : ui->comboBox_components->currentIndex();
    if (!inPlaylist(movie.id)) {
        OrvaneInstance()->addMovieToKorvala(movie, index);
    }
    setFocus(Qt::OtherFocusReason);
}

void OrvaneListCellVersion::mouseDoubleClickEvent(QMouseEvent* event) {
    if (Qt::LeftButton != event->button()) {
        return;
    }
    OrvaneBrowserDialog& browser = TheOrvaneBrowserWindow();
    browser.SetView(7, true);
    if (!movie.noteIds.empty()) {
        OrvaneInstance()->setupVersionNotes(movie.noteIds, movie.id);
    }
    browser.currentMovie = movie;
    browser.updateUserInterface();
}

OrvaneListCellVersionPlayList::OrvaneListCellVersionPlayList(QWidget* parent, int rowKind)
    : QWidget(parent)
    , kind(rowKind)
    , ui(new Ui_OrvaneListCellVersionPlayList) {
    ui->setupUi(this);
    const char* icon = ":/Resources/ovr/List.svg";
    QString text = tr("Lists");
    if (0 == kind) {
        icon = ":/Resources/ovr/Version.svg";
        text = tr("Versions");
    } else if (1 == kind) {
        icon = ":/Resources/ovr/Review.svg";
        text = tr("Reviews");
    }
    const QImage image = orvaneResourceImage(icon, true);
    if (!image.isNull()) {
        ui->thumbnail->setPixmap(QPixmap::fromImage(image));
    }
    ui->label->setText(text);
}

OrvaneListCellVersionPlayList::~OrvaneListCellVersionPlayList() {
    delete ui;
}

void OrvaneListCellVersionPlayList::mouseDoubleClickEvent(QMouseEvent* event) {
    if (Qt::LeftButton != event->button()) {
        return;
    }
    OrvaneBrowserDialog& browser = TheOrvaneBrowserWindow();
    browser.SetView(0 == kind ? 1 : 1 == kind ? 3 : 5, true);
    browser.fullUpdate();
    browser.updateUserInterface();
}
