#include "app/shotgun/shotgunversionview.h"

#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/dialogs/elidedlabel.h"
#include "app/dialogs/showframedialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/thumbnailcache.h"
#include "app/playlist/playlistcontroller.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/shotgun/shotguncell.h"
#include "app/shotgun/shotguneditnotedialog.h"
#include "app/shotgun/shotgunpublishdialog.h"
#include "app/shotgun/shotgunusersdialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr const char* defaultUserImage = ":/Resources/sg/vov_win_default_HumanUser_thumb.png";

QLabel* picture(const char* name, int width, int height, const char* image) {
    auto* label = new QLabel();
    label->setObjectName(name);
    label->setFixedSize(width, height);
    label->setScaledContents(true);
    label->setPixmap(QPixmap(image));
    return label;
}

void colourMessage(QLabel* label, const QString& text, bool isError) {
    label->setText(text);
    QPalette palette;
    palette.setColor(QPalette::WindowText, isError ? Qt::red : Qt::white);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    label->show();
}

QPushButton* flatIcon(const char* name, const char* icon) {
    auto* button = new QPushButton();
    button->setObjectName(name);
    button->setFlat(true);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(24, 24));
    return button;
}

ShotgunVersion activeRecord() {
    ShotgunBrowserWindow* browser = TheShotgunBrowserWindow();
    return ShotgunInstance()->GetVersion(browser ? static_cast<int>(browser->activeVersion.id)
                                                 : -1);
}

} // namespace

ShotgunVersionView::ShotgunVersionView(QWidget* parent)
    : QWidget(parent) {
    flowcell::useResources();
    setObjectName("ShotgunVersionView");
    setWindowTitle(tr("Form"));
    resize(640, 480);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout();
    top->setSpacing(6);
    backButton = flatIcon("backButton", ":/Resources/sg/vov_accessory_arrow.png");
    top->addWidget(backButton);
    top->addStretch();
    optionsButton = flatIcon("optionsButton", ":/Resources/sg/vov_icon_settings.png");
    top->addWidget(optionsButton);
    verticalLayout->addLayout(top);
    auto* line = new QFrame();
    line->setObjectName("line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    verticalLayout->addWidget(line);

    auto* details = new QHBoxLayout();
    thumbnailLabel = picture("thumbnailLabel", 192, 115, flowcell::defaultVersionImage);
    details->addWidget(thumbnailLabel);
    auto* column = new QVBoxLayout();
    auto* nameRow = new QHBoxLayout();
    nameLabel = new QLabel(tr("TextLabel"));
    nameLabel->setObjectName("nameLabel");
    QFont font = nameLabel->font();
    font.setPointSize(16);
    nameLabel->setFont(font);
    nameRow->addWidget(nameLabel, 1);
    addToSessionButton = new QPushButton(tr("Add To Session"));
    addToSessionButton->setObjectName("addToSessionButton");
    addToSessionButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    nameRow->addWidget(addToSessionButton);
    nameRow->addSpacing(15);
    column->addLayout(nameRow);
    auto* creatorRow = new QHBoxLayout();
    userImageLabel = picture("userImageLabel", 48, 48, defaultUserImage);
    creatorRow->addWidget(userImageLabel);
    auto* texts = new QVBoxLayout();
    createdDateLabel = new QLabel(tr("Created On 12/12/15"));
    createdDateLabel->setObjectName("createdDateLabel");
    createdByLabel = new QLabel(tr("Created by Someone"));
    createdByLabel->setObjectName("createdByLabel");
    versionStatusLabel = new QLabel(tr("TextLabel"));
    versionStatusLabel->setObjectName("versionStatusLabel");
    descriptionLabel = new QLabel(tr("Description"));
    descriptionLabel->setObjectName("descriptionLabel");
    for (QLabel* label : {createdDateLabel, createdByLabel, versionStatusLabel, descriptionLabel}) {
        texts->addWidget(label);
    }
    creatorRow->addLayout(texts, 1);
    column->addLayout(creatorRow);
    details->addLayout(column, 1);
    verticalLayout->addLayout(details);

    notesTableWidget = new QTableWidget();
    notesTableWidget->setObjectName("notesTableWidget");
    notesTableWidget->setColumnCount(2);
    notesTableWidget->setAutoScrollMargin(16);
    notesTableWidget->setShowGrid(false);
    notesTableWidget->horizontalHeader()->setVisible(false);
    notesTableWidget->verticalHeader()->setVisible(false);
    notesTableWidget->horizontalHeader()->setHighlightSections(false);
    notesTableWidget->verticalHeader()->setHighlightSections(false);
    notesTableWidget->horizontalHeader()->setStretchLastSection(true);
    notesTableWidget->setColumnWidth(0, 172);
    verticalLayout->addWidget(notesTableWidget, 1);

    auto* bottom = new QHBoxLayout();
    statusLabel = new QLabel();
    statusLabel->setObjectName("statusLabel");
    statusLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bottom->addWidget(statusLabel, 1);
    bottom->addSpacing(19);
    verticalLayout->addLayout(bottom);
    QMetaObject::connectSlotsByName(this);

    notesTableWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    notesTableWidget->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    notesTableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    notesTableWidget->setFocusPolicy(Qt::NoFocus);
    notesTableWidget->setSelectionMode(QAbstractItemView::NoSelection);
    statusLabel->setText(QString());
    refreshPending = false;
}

void ShotgunVersionView::updateUserInterface() {
    ++refreshes;
    ShotgunVersion version = activeRecord();
    flowcell::showThumbnail(thumbnailLabel, version.imageUrl, flowcell::defaultVersionImage,
                            &ShotgunBrowserWindow::updateThumbnails);
    flowcell::showThumbnail(userImageLabel, version.creatorImageUrl, defaultUserImage,
                            &ShotgunBrowserWindow::updateThumbnails);
    nameLabel->setText(version.name);
    createdDateLabel->setText(tr("Created on %1").arg(version.createdAtText));
    createdByLabel->setText(tr("Created by %1").arg(version.userName));
    versionStatusLabel->setText(tr("Status: %1").arg(version.publishStatusName));
    descriptionLabel->setText(version.description);
    for (QLabel* label : {createdDateLabel, createdByLabel, versionStatusLabel, descriptionLabel}) {
        label->setStyleSheet(flowcell::greyLabel);
    }
    notesTableWidget->setUpdatesEnabled(false);
    notesTableWidget->clear();
    notesTableWidget->setRowCount(static_cast<int>(version.notes.size()));
    for (int row = 0; row < static_cast<int>(version.notes.size()); ++row) {
        ShotgunNote& note = version.notes[static_cast<size_t>(row)];
        notesTableWidget->setCellWidget(row, 0, new ShotgunVersionViewCellUser(this, note));
        auto* cell = new ShotgunVersionViewCellNote(this, note, true, 141, 0);
        cell->ShowEditRevertButtons(false);
        notesTableWidget->setCellWidget(row, 1, cell);
    }
    notesTableWidget->setUpdatesEnabled(true);
    addToSessionButton->setEnabled(
        flowcell::mayControlSession() &&
        !GetPlaylistController()->MovieExistForShotgunVersion(static_cast<int>(version.id)));
    notesTableWidget->hide();
    notesTableWidget->show();
}

void ShotgunVersionView::updateThumbnails() {
    if (refreshPending) {
        return;
    }
    refreshPending = true;
    QTimer::singleShot(1000, this, [this] {
        refreshPending = false;
        updateUserInterface();
    });
}

void ShotgunVersionView::showMessage(const QString& text, bool isError) {
    colourMessage(statusLabel, text, isError);
}

void ShotgunVersionView::on_backButton_clicked() {
    if (ShotgunBrowserWindow* browser = TheShotgunBrowserWindow()) {
        browser->OnBack();
    }
}

void ShotgunVersionView::on_optionsButton_clicked() {
    if (MainWindow* window = getMainWindow()) {
        window->on_actionShotgridPreferences_triggered();
    }
}

void ShotgunVersionView::on_addToSessionButton_clicked() {
    const ShotgunVersion version = activeRecord();
    const QString fields = Shotgun::MovieFieldsForAdding();
    if (GetApplicationState()->shotgunEnableLogging) {
        FileLog::Get()->LogToNamedFile(
            "flow.txt", QStringLiteral("Adding to Korvala Shotgun version %1 %2 [%3]")
                            .arg(version.id)
                            .arg(version.name, fields));
    }
    ShotgunInstance()->AddMovieToKorvala(static_cast<int>(version.id), -1, fields);
    addToSessionButton->setEnabled(false);
}

ShotgunVersionViewCellNote::ShotgunVersionViewCellNote(QWidget* parent, ShotgunNote& record,
                                                       bool doubleClick, int minimumCellHeight,
                                                       int cellContext)
    : QWidget(parent) {
    flowcell::useResources();
    setObjectName("ShotgunVersionViewCellNote");
    resize(400, 284);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    noteLabel = new QLabel(tr("TextLabel"));
    noteLabel->setObjectName("noteLabel");
    noteLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    noteLabel->setWordWrap(true);
    verticalLayout->addWidget(noteLabel);
    verticalLayout_2 = new QVBoxLayout();
    verticalLayout_2->setObjectName("verticalLayout_2");
    verticalLayout->addLayout(verticalLayout_2);
    verticalLayout->addStretch();
    auto* buttons = new QHBoxLayout();
    const QMargins margins = buttons->contentsMargins();
    buttons->setContentsMargins(margins.left(), 0, margins.right(), margins.bottom());
    buttons->addStretch();
    pushButton_linkUsers = new QPushButton(tr("Link Users To This Note"));
    pushButton_linkUsers->setObjectName("pushButton_linkUsers");
    pushButtonRevert = new QPushButton(tr("Revert"));
    pushButtonRevert->setObjectName("pushButtonRevert");
    pushButtonEdit = new QPushButton(tr("Edit"));
    pushButtonEdit->setObjectName("pushButtonEdit");
    for (QPushButton* button : {pushButton_linkUsers, pushButtonRevert, pushButtonEdit}) {
        buttons->addWidget(button);
    }
    verticalLayout->addLayout(buttons);
    QMetaObject::connectSlotsByName(this);
    note = record;
    doubleClickEnabled = doubleClick;
    minimumHeight = minimumCellHeight;
    context = cellContext;
    attachmentBlockHeight = 0;
    resizeDepth = 0;
    updateUI();
}

void ShotgunVersionViewCellNote::updateUI() {
    noteLabel->setText(note.content.isEmpty() ? tr("No Notes") : note.content);
    ThumbnailCache* cache = TheThumbnailCache();
    QString defaultPath = QString::fromLatin1(flowcell::defaultVersionImage);
    QImage fallback = cache->getThumbnailFromCache(true, defaultPath, nullptr, 0, false);
    int rows = 1;
    int column = 0;
    QHBoxLayout* row = nullptr;
    auto closeRow = [&] {
        row->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Fixed));
    };
    for (ShotGunAttachment& attachment : note.attachments) {
        QString url = attachment.imageUrl;
        QImage image =
            cache->getThumbnailFromCache(true, url,
                                         0 == context ? &ShotgunBrowserWindow::updateThumbnails
                                                      : &ShotgunPublishDialog::updateUserInterface,
                                         0, false);
        // A picture the site would not give is said so in its place, once; it is not asked again.
        const bool failed = image.isNull() && cache->thumbnailFailed(true, url);
        QImage shown;
        if (!image.isNull()) {
            shown = Shotgun::ScaleImage(image, 113, 64, false);
        } else if (!fallback.isNull() && !failed) {
            shown = Shotgun::ScaleImage(fallback, 113, 64, true);
        } else if (!failed) {
            continue;
        }
        QLabel* label = nullptr;
        if (doubleClickEnabled && !image.isNull()) {
            label = new ShotgunDoubleClickImageLabel(this, attachment.url, attachment.frame);
        } else {
            label = new QLabel(this);
        }
        if (-1 != attachment.frame) {
            label->setToolTip(tr("Frame %1").arg(attachment.frame + 1));
        }
        label->setFixedSize(113, 64);
        if (failed) {
            label->setObjectName("frameFailed");
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignCenter);
            label->setText(ShowFrameDialog::failureText());
        } else {
            label->setPixmap(QPixmap::fromImage(shown));
        }
        if (0 == column) {
            row = new QHBoxLayout();
            row->setSpacing(10);
            verticalLayout_2->addLayout(row);
            ++rows;
        }
        row->addWidget(label);
        if (++column > 2) {
            closeRow();
            column = 0;
        }
    }
    if (0 != column) {
        closeRow();
    }
    attachmentBlockHeight = 64 * rows + 10;
    setFixedHeight(std::max(minimumHeight, noteLabel->sizeHint().height() + attachmentBlockHeight));
    adjustSize();
}

void ShotgunVersionViewCellNote::ShowEditRevertButtons(bool visible) {
    pushButtonEdit->setVisible(visible);
    pushButtonRevert->setVisible(visible);
    pushButton_linkUsers->setVisible(visible);
}

void ShotgunVersionViewCellNote::resizeEvent(QResizeEvent*) {
    if (resizeDepth > 32) {
        return;
    }
    ++resizeDepth;
    setFixedHeight(std::max(minimumHeight, noteLabel->height() + attachmentBlockHeight));
    --resizeDepth;
}

void ShotgunVersionViewCellNote::on_pushButtonEdit_clicked() {
    if (MainWindow* window = getMainWindow()) {
        window->shotgunEditNoteDialog->show(note);
    }
}

void ShotgunVersionViewCellNote::on_pushButtonRevert_clicked() {
    if (MainWindow* window = getMainWindow()) {
        window->shotgunPublishDialog->RevertNote(note.id);
    }
}

void ShotgunVersionViewCellNote::on_pushButton_linkUsers_clicked() {
    if (MainWindow* window = getMainWindow()) {
        window->shotgunUsersDialog->SetupAndShow(note.id, note.addressedUsers);
    }
}

ShotgunVersionViewCellUser::ShotgunVersionViewCellUser(QWidget* parent, ShotgunNote& record)
    : QWidget(parent) {
    setObjectName("ShotgunVersionViewCellUser");
    resize(172, 141);
    auto* verticalLayout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    row->addStretch();
    userImageLabel = picture("userImageLabel", 48, 48, defaultUserImage);
    row->addWidget(userImageLabel);
    row->addStretch();
    verticalLayout->addLayout(row);
    nameLabel = new ElidedLabel(this);
    nameLabel->setObjectName("nameLabel");
    nameLabel->setAlignment(Qt::AlignCenter);
    nameLabel->setText(record.creatorName);
    verticalLayout->addWidget(nameLabel);
    dateLabel = new QLabel(record.createdAtText);
    dateLabel->setObjectName("dateLabel");
    dateLabel->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(dateLabel);
    verticalLayout->addStretch();
    note = record;
    updateThumbnails();
}

void ShotgunVersionViewCellUser::updateThumbnails() {
    ThumbnailCache* cache = TheThumbnailCache();
    QString defaultPath = QString::fromLatin1(defaultUserImage);
    QImage fallback = cache->getThumbnailFromCache(true, defaultPath, nullptr, 0, false);
    QImage image;
    if (!note.creatorImageUrl.isEmpty()) {
        QString url = note.creatorImageUrl;
        image = cache->getThumbnailFromCache(true, url, &ShotgunBrowserWindow::updateThumbnails, 0,
                                             false);
    }
    QImage& chosen = image.isNull() ? fallback : image;
    if (!chosen.isNull()) {
        userImageLabel->setPixmap(QPixmap::fromImage(
            Shotgun::ScaleImage(chosen, userImageLabel->width(), userImageLabel->height(), true)));
    }
}

ShotgunDoubleClickImageLabel::ShotgunDoubleClickImageLabel(QWidget* parent, QString& fullImagePath,
                                                           int frameNumber)
    : QLabel(parent)
    , path(fullImagePath)
    , frame(frameNumber) {}

ShotgunDoubleClickImageLabel::ShotgunDoubleClickImageLabel(QWidget* parent, QImage& fullImage,
                                                           int frameNumber)
    : QLabel(parent)
    , image(fullImage)
    , frame(frameNumber) {}

void ShotgunDoubleClickImageLabel::mouseDoubleClickEvent(QMouseEvent*) {
    QString title = -1 == frame ? QString() : tr("Frame %1").arg(frame + 1);
    if (image.isNull() && !path.isEmpty()) {
        ShowFrameDialog dialog(nullptr, path, title);
        dialog.exec();
    } else if (!image.isNull() && path.isEmpty()) {
        QImage copy = image;
        ShowFrameDialog dialog(nullptr, copy, title);
        dialog.exec();
    }
}
