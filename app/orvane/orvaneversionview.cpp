/*
 * Shows one version of the tracking service in the browser, with a two-cell row for each of its
 * notes, and lets the user pick a component and add the version to the playlist. A rebuild copies
 * the version out of the client by the browser's current id and fills the widgets from that copy;
 * the clicks look it up again by the same id. Pictures come from the shared thumbnail cache and
 * may be null at first, so each place that draws one has a fallback, and a later rebuild replaces
 * the note cells with new ones that ask the cache again. The component chooser is the one widget
 * that keeps its contents between rebuilds, until the page is shown again.
 */
#include "app/orvane/orvaneversionview.h"

#include "app/media/thumbnailcache.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanebrowserdialog.h"
#include "app/orvane/orvanedoubleclickimagelabel.h"
#include "app/orvane/orvanelist.h"
#include "app/orvane/orvanelistcells.h"
#include "app/orvane/orvanelistcellversion.h"
#include "app/playlist/playlistcontroller.h"

#include "ui_orvaneversionview.h"
#include "ui_orvaneversionviewcellnote.h"
#include "ui_orvaneversionviewcelluser.h"

#include <QTimer>

namespace {

constexpr const char* kDefaultUserPicture = ":/Resources/sg/vov_win_default_HumanUser_thumb.png";

// Asks the cache for the picture of an id and hands it the browser's static callback. The result
// can be a null image, so callers test isNull() before they draw.
QImage cachedThumbnail(const QString& id) {
    QString request = orvaneThumbnailRequest(id);
    return TheThumbnailCache()->getThumbnailFromCache(
        false, request, &OrvaneBrowserDialog::updateThumbnails, 0, false);
}

} // namespace

OrvaneVersionView::OrvaneVersionView(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui_OrvaneVersionView) {
    // There are no connect() calls for the on_..._... slots: setupUi() links them by object name,
    // so a widget renamed in the form needs its slot renamed too.
    ui->setupUi(this);
    QTableWidget* table = ui->notesTableWidget;
    // Note rows are at least 141 pixels high, so scrolling by item would jump over a whole note at
    // a time.
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    // Row heights follow the fixed height that each note cell works out for itself in
    // applyHeight().
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // QLabel guesses the format by default and would render text that looks like HTML; plain text
    // shows a name such as "<b>shot" exactly as it was typed.
    for (QLabel* label :
         {ui->nameLabel, ui->createdDateLabel, ui->createdByLabel, ui->descriptionLabel}) {
        label->setTextFormat(Qt::PlainText);
    }
    ui->statusLabel->setText("");
}

OrvaneVersionView::~OrvaneVersionView() {
    delete ui;
}

// Emptying the chooser makes the next updateUserInterface() refill it, because that fills it only
// at a count of 0. Signals are blocked so that clearing does not reach the selection slot.
void OrvaneVersionView::showEvent(QShowEvent* event) {
    const bool blocked = ui->comboBox_components->blockSignals(true);
    ui->comboBox_components->clear();
    ui->comboBox_components->blockSignals(blocked);
    QWidget::showEvent(event);
}

void OrvaneVersionView::updateUserInterface() {
    Orvane* client = OrvaneInstance();
    OrvaneMovie version = client->getMovie(TheOrvaneBrowserWindow().currentMovie.id);

    if (version.components.empty()) {
        ui->comboBox_components->hide();
    } else if (0 == ui->comboBox_components->count()) {
        // Filled only while empty, so a rebuild that follows a thumbnail leaves the user's
        // selected component as it is.
        fillOrvaneComponentChooser(ui->comboBox_components, version);
    }

    const QImage placeholder = orvaneResourceImage(":/Resources/ovr/Version.svg", false);
    QImage image = cachedThumbnail(version.thumbnailId);
    if (!image.isNull()) {
        ui->thumbnailLabel->setPixmap(QPixmap::fromImage(client->ScaleImage(
            image, ui->thumbnailLabel->width(), ui->thumbnailLabel->height(), false)));
    } else if (!placeholder.isNull()) {
        // With neither a thumbnail nor a placeholder the label keeps the pixmap it already has.
        ui->thumbnailLabel->setPixmap(QPixmap::fromImage(placeholder));
    }

    ui->nameLabel->setText(version.name);
    ui->createdDateLabel->setText(tr("Created on %1").arg(version.date));
    ui->createdByLabel->setText(version.userName.isEmpty()
                                    ? tr("Created by Someone")
                                    : tr("Created by %1").arg(version.userName));
    ui->descriptionLabel->setText(tr("Status %1").arg(version.statusName));
    for (QLabel* label : {ui->createdDateLabel, ui->createdByLabel, ui->descriptionLabel}) {
        label->setStyleSheet("QLabel { color : grey; }");
    }

    QTableWidget* table = ui->notesTableWidget;
    // Painting is held back while the rows are replaced, so no half-filled table is drawn.
    table->setUpdatesEnabled(false);
    table->clear();
    table->setRowCount(static_cast<int>(version.notes.size()));
    for (size_t i = 0; i < version.notes.size(); ++i) {
        const int row = static_cast<int>(i);
        // The table takes ownership of both cells. Each cell copies its note, so it does not
        // depend on the local version record once this method returns.
        table->setCellWidget(row, 0, new OrvaneVersionViewCellUser(table, version.notes[i]));
        table->setCellWidget(row, 1, new OrvaneVersionViewCellNote(table, version.notes[i]));
    }
    table->setUpdatesEnabled(true);

    std::string id = version.id.toStdString();
    ui->addToSessionButton->setEnabled(
        orvaneUserMayAdd() && !GetPlaylistController()->MovieExistForOrvaneAssetVersionId(id));
}

void OrvaneVersionView::updateThumbnails() {
    if (refreshPending) {
        return;
    }
    refreshPending = true;
    QTimer::singleShot(1000, this, [this] {
        // Cleared before the rebuild, so a call that arrives during it can schedule the next one.
        // Passing this as the timer's context drops the call if the view is deleted first.
        refreshPending = false;
        updateUserInterface();
    });
}

void OrvaneVersionView::showMessage(QString text, bool isError) {
    ui->statusLabel->setText(text);
    QPalette palette;
    const QColor colour = isError ? QColor(Qt::red) : QColor(Qt::white);
    // The colour is set for all three groups, so the message looks the same when the window loses
    // focus or the label is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, colour);
    }
    ui->statusLabel->setPalette(palette);
    ui->statusLabel->setAutoFillBackground(true);
    ui->statusLabel->show();
}

void OrvaneVersionView::on_backButton_clicked() {
    TheOrvaneBrowserWindow().OnBack();
}

void OrvaneVersionView::on_optionsButton_clicked() {
    showOrvaneSettings();
}

void OrvaneVersionView::on_comboBox_components_currentIndexChanged(int index) {
    OrvaneMovie version = OrvaneInstance()->getMovie(TheOrvaneBrowserWindow().currentMovie.id);
    // The index is used directly as a position in components, so the chooser must list them in
    // that order. An emptied chooser reports -1, which ends here.
    if (index < 0 || index >= static_cast<int>(version.components.size())) {
        return;
    }
    std::string versionId = version.id.toStdString();
    std::string componentId = version.components[static_cast<size_t>(index)].id;
    OrvaneInstance()->addUserSelectedComponent(versionId, componentId);
}

void OrvaneVersionView::on_addToSessionButton_clicked() {
    OrvaneMovie version = OrvaneInstance()->getMovie(TheOrvaneBrowserWindow().currentMovie.id);
    // An index of -1 tells addMovieToKorvala() that no component was chosen.
    const int index = version.components.empty() ? -1 : ui->comboBox_components->currentIndex();
    std::string id = version.id.toStdString();
    // Checked again at the click, as the playlist may have changed since the button was last
    // enabled. The button is then disabled in either case, until a rebuild decides anew.
    if (!GetPlaylistController()->MovieExistForOrvaneAssetVersionId(id)) {
        OrvaneInstance()->addMovieToKorvala(version, index);
    }
    ui->addToSessionButton->setEnabled(false);
}

OrvaneVersionViewCellNote::OrvaneVersionViewCellNote(QWidget* parent, OrvaneNote& record)
    : QWidget(parent)
    , note(record)
    , ui(new Ui_OrvaneVersionViewCellNote) {
    ui->setupUi(this);
    ui->noteLabel->setTextFormat(Qt::PlainText);
    updateUI();
}

OrvaneVersionViewCellNote::~OrvaneVersionViewCellNote() {
    delete ui;
}

// Only adds labels and layouts and removes none, so it relies on running once per cell, from the
// constructor.
void OrvaneVersionViewCellNote::updateUI() {
    ui->noteLabel->setText(note.content.isEmpty() ? tr("No Notes") : note.content);
    const QImage placeholder = orvaneResourceImage(":/Resources/ovr/panorama.svg", true);
    Orvane* client = OrvaneInstance();
    QHBoxLayout* row = nullptr;
    int inRow = 0;
    int rows = 0;
    for (const QString& componentId : note.componentIds) {
        QImage image = cachedThumbnail(componentId);
        QLabel* label = nullptr;
        if (image.isNull()) {
            // Without a picture the label is a plain one showing the placeholder; only a loaded
            // image gets the label that carries a double-click request.
            label = new QLabel(this);
            if (!placeholder.isNull()) {
                label->setPixmap(QPixmap::fromImage(placeholder));
            }
        } else {
            label = new OrvaneDoubleClickImageLabel(
                this, orvaneThumbnailRequest(componentId, "/component/get", 701), -1);
            label->setPixmap(QPixmap::fromImage(client->ScaleImage(image, 113, 64, false)));
        }
        label->setFixedSize(113, 64);
        label->setScaledContents(false);
        label->setAlignment(Qt::AlignCenter);
        if (0 == inRow) {
            row = new QHBoxLayout;
            row->setSpacing(10);
            ui->verticalLayout_2->addLayout(row);
            ++rows;
        }
        row->addWidget(label);
        // A full row is closed with a stretch and the counter starts over. Four images give one
        // row of three and a second row of one, which the check after the loop closes.
        if (3 == ++inRow) {
            row->addStretch(1);
            inRow = 0;
        }
    }
    if (inRow > 0) {
        row->addStretch(1);
    }
    // Four images make 2 rows and so 64 * 3 = 192; no images leave 64.
    imageAreaHeight = rows > 0 ? 64 * (1 + rows) : 64;
    applyHeight();
    adjustSize();
}

// With a text 100 high and an image area of 192 the cell is 292 high; a text of 20 without images
// would give 84 and is raised to 141.
void OrvaneVersionViewCellNote::applyHeight() {
    setFixedHeight(std::max(141, ui->noteLabel->height() + imageAreaHeight));
}

// A new width can wrap the text differently and change the label's height, so the cell's height is
// worked out again. An unchanged result causes no further resize.
void OrvaneVersionViewCellNote::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyHeight();
}

OrvaneVersionViewCellUser::OrvaneVersionViewCellUser(QWidget* parent, OrvaneNote& record)
    : QWidget(parent)
    , note(record)
    , ui(new Ui_OrvaneVersionViewCellUser) {
    ui->setupUi(this);
    ui->nameLabel->setTextFormat(Qt::PlainText);
    ui->dateLabel->setTextFormat(Qt::PlainText);
    ui->nameLabel->setText(note.author.name);
    ui->dateLabel->setText(note.date);
    updateThumbnails();
}

OrvaneVersionViewCellUser::~OrvaneVersionViewCellUser() {
    delete ui;
}

void OrvaneVersionViewCellUser::updateThumbnails() {
    QImage fallback = orvaneResourceImage(kDefaultUserPicture, false);
    // An author without a thumbnail id gets the built-in picture, requested from the cache by its
    // resource path. The fallback covers a null answer to either request.
    QString request = note.author.thumbnailId.isEmpty()
                          ? QString(kDefaultUserPicture)
                          : orvaneThumbnailRequest(note.author.thumbnailId);
    QImage image = TheThumbnailCache()->getThumbnailFromCache(
        false, request, &OrvaneBrowserDialog::updateThumbnails, 0, false);
    QImage& source = image.isNull() ? fallback : image;
    QLabel* label = ui->userImageLabel;
    const QImage shown =
        OrvaneInstance()->ScaleImage(source, label->width(), label->height(), true);
    if (!shown.isNull()) {
        label->setPixmap(QPixmap::fromImage(shown));
    }
}
