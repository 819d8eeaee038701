/*
 * Presents one share as a row with title, type, expiry date and thumbnail, and lets the user open
 * it or copy its link. The cell keeps its own copy of the record, from which updateUI derives the
 * texts and the state of both buttons. Opening goes through the Mirelo instance, whose
 * shareOpenStarted flag is common to all rows and holds back a second opening while one is under
 * way.
 */
#include "app/mirelo/mirelolistsharecell.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/media/thumbnailcache.h"
#include "app/orvane/orvane.h"
#include "app/sidepanel/sidebar.h"
#include "app/viewer/comparecontroller.h"

#include "ui_mirelolistsharecell.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>

MireloListShareCell::MireloListShareCell(QWidget* parent, MireloShare& share)
    : QWidget(parent)
    , ui(std::make_unique<Ui::MireloListShareCell>()) {
    ui->setupUi(this);
    // Titles come from the service: never read as markup.
    for (QLabel* label :
         {static_cast<QLabel*>(ui->label_title), static_cast<QLabel*>(ui->label_type),
          static_cast<QLabel*>(ui->label_expires)}) {
        label->setTextFormat(Qt::PlainText);
    }
    const QString style = QStringLiteral("QPushButton {    border-width:1px;   border-radius:8px;  "
                                         "  background-color:rgb(%1); }QPushButton:pressed {    "
                                         "background-color:rgb(%2); }")
                              .arg("55,55,55", "71,71,71");
    ui->pushButton_VisitShare->setStyleSheet(style);
    ui->pushButton_copyUrl->setStyleSheet(style);
    // A hidden copy button keeps its place, so the rows line up.
    QSizePolicy policy = ui->pushButton_copyUrl->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    ui->pushButton_copyUrl->setSizePolicy(policy);
    updateCellForNewShare(share);
}

MireloListShareCell::~MireloListShareCell() = default;

void MireloListShareCell::updateCellForNewShare(MireloShare& newShare) {
    share = newShare;
    updateUI();
}

void MireloListShareCell::updateUI() {
    // Each call sets all texts and button states anew, so a reused row keeps nothing of its last
    // share. The expiry is compared with the clock here, not by a timer: a row drawn earlier
    // changes at the next update.
    ui->label_title->setText(share.title);
    QString type;
    if ("playlists" == share.objectType) {
        type = tr("Playlist");
    } else if ("assets" == share.objectType) {
        type = tr("Asset");
    } else if ("collections" == share.objectType) {
        type = tr("Collection");
    }
    ui->label_type->setText(type);
    // The date is written in English and for UTC, so near midnight it can differ from the user's
    // local day.
    ui->label_expires->setText(
        share.expires.isValid()
            ? QLocale(QLocale::English).toString(share.expires.toUTC(), "ddd MMMM d yyyy")
            : QString());
    // A share without a valid date gets 0 seconds and is treated like one that has run out. One
    // second left still counts as open.
    const qint64 seconds =
        share.expires.isValid() ? QDateTime::currentDateTimeUtc().secsTo(share.expires) : 0;
    if (seconds <= 0) {
        ui->pushButton_VisitShare->setText(tr("Exired"));
        ui->pushButton_VisitShare->setEnabled(false);
        ui->pushButton_copyUrl->setEnabled(false);
    } else {
        ui->pushButton_VisitShare->setText(tr("Open Share"));
        // The share that is open already cannot be opened again from its row.
        ui->pushButton_VisitShare->setEnabled(share.id.toStdString() != MireloInstance()->shareId);
        ui->pushButton_copyUrl->setEnabled(true);
    }
    // Without a general link there is nothing to copy. Such a share can still be opened if it has
    // a personal link.
    ui->pushButton_copyUrl->setVisible(!share.url.isEmpty());
    updateThumbnail();
}

void MireloListShareCell::updateThumbnail() {
    // The playlist icon also serves for types that are not recognised.
    QString icon = ":/Resources/playlist40x40.svg";
    if ("collections" == share.objectType) {
        icon = ":/Resources/mirelofolder40x40.svg";
    } else if ("assets" == share.objectType) {
        icon = ":/Resources/mireloversion.svg";
    }
    ThumbnailCache* cache = TheThumbnailCache();
    QImage image;
    if (!share.thumbnailUrl.isEmpty()) {
        QString url = share.thumbnailUrl;
        image = cache->getThumbnailFromCache(true, url, &Sidebar::UpdateShareThumbnailsMirelo, 0,
                                             false);
    }
    // With no image at hand the icon for the type stands in, unscaled. It also replaces the
    // picture of a share that was in this row before.
    if (image.isNull()) {
        const QImage kind = cache->getThumbnailFromCache(true, icon, nullptr, 0, false);
        if (!kind.isNull()) {
            ui->label_thumbnail->setPixmap(QPixmap::fromImage(kind));
        }
        return;
    }
    const QSize size = ui->label_thumbnail->size();
    ui->label_thumbnail->setPixmap(QPixmap::fromImage(
        OrvaneInstance()->ScaleImage(image, size.width(), size.height(), false)));
}

void MireloListShareCell::on_pushButton_VisitShare_clicked() {
    Mirelo* mirelo = MireloInstance();
    if (mirelo->shareOpenStarted || (share.url.isEmpty() && share.personalUrl.isEmpty())) {
        return;
    }
    // Set before any of the steps below, so a further click, on this row or another, returns at
    // the check above.
    mirelo->shareOpenStarted = true;
    ApplicationState* state = GetApplicationState();
    mirelo->identityConfirmationRequired = false;
    state->mireloShareURLUser = state->mireloUsername;
    mirelo->setupCurrentSystem();
    // A share the user is a member of but has no personal link to opens by its own link.
    QString link = share.personalUrl.isEmpty() ? share.url : share.personalUrl;
    QString password;
    mirelo->openShareLink(link, password, false);
    // This text and the disabled button last until the next updateUI, which works both out again
    // from the record.
    ui->pushButton_VisitShare->setText(tr("Opening Share"));
    ui->pushButton_VisitShare->setEnabled(false);
    CompareController* compare = GetCompareController();
    // Opening a share ends compare mode. The colour choice and the compare options are read first
    // and passed back unchanged, so just the mode itself is switched off, and the menu is brought
    // into line with it.
    if (compare->InCompareMode()) {
        const bool useAColour = compare->applyAColourToB->get();
        compare->SetCompareOptions(false, useAColour, compare->compareOptions->get());
        state->SetCompareDropdownMenuItems(false, useAColour);
    }
}

void MireloListShareCell::on_pushButton_copyUrl_clicked() {
    // Copies the general link, not the personal one that opening prefers.
    QGuiApplication::clipboard()->setText(share.url);
    QString title = tr("Share Link Copied");
    QString text = tr("The share link has been copied to the clipboard.");
    MessageBoxes::SingleButtonMessageBox(title, text, false);
}
