/*
 * Edits a private copy of a note in a modal dialog: its text, and its frames as small chips with a
 * close button. Showing the dialog copies the record, rebuilds the chips from the copy and blocks
 * until it closes. A chip's button comes back through the main window with the chip's index, which
 * removes that attachment and rebuilds again. Nothing reaches the publish dialog until Save passes
 * the copy on, so closing the window otherwise drops the changes.
 */
#include "app/shotgun/shotguneditnotedialog.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/flowlayout.h"
#include "app/dialogs/showframedialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/thumbnailcache.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/shotgun/shotguncell.h"
#include "app/shotgun/shotgunpublishdialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

ShotgunEditNoteDialog::ShotgunEditNoteDialog(QWidget* parent)
    : QDialog(parent) {
    flowcell::useResources();
    setObjectName("ShotgunEditNoteDialog");
    setWindowTitle(tr("Edit Note"));
    resize(690, 495);
    setMinimumSize(690, 495);
    auto* verticalLayout = new QVBoxLayout(this);
    auto* groupBox = new QGroupBox(tr("Note"), this);
    groupBox->setObjectName("groupBox");
    auto* noteLayout = new QVBoxLayout(groupBox);
    textEdit_Note = new QTextEdit(groupBox);
    textEdit_Note->setObjectName("textEdit_Note");
    noteLayout->addWidget(textEdit_Note);
    verticalLayout->addWidget(groupBox);
    auto* groupBox_2 = new QGroupBox(tr("Frames"), this);
    groupBox_2->setObjectName("groupBox_2");
    groupBox_2->setAlignment(Qt::AlignLeft);
    auto* framesLayout = new QVBoxLayout(groupBox_2);
    scrollArea = new QScrollArea(groupBox_2);
    scrollArea->setObjectName("scrollArea");
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The contents take the area's width, and with the horizontal bar off, chips that do not fit
    // can be reached by scrolling down only.
    scrollArea->setWidgetResizable(true);
    scrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* contents = new QWidget();
    contents->setObjectName("scrollAreaWidgetContents");
    auto* verticalLayout_2 = new QVBoxLayout(contents);
    verticalLayout_2->setObjectName("verticalLayout_2");
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    verticalLayout_2->setSpacing(0);
    // Only this inner layout is emptied and refilled; the one around it and the contents widget
    // stay in place.
    verticalLayout_4 = new QVBoxLayout();
    verticalLayout_4->setObjectName("verticalLayout_4");
    verticalLayout_2->addLayout(verticalLayout_4);
    scrollArea->setWidget(contents);
    framesLayout->addWidget(scrollArea);
    verticalLayout->addWidget(groupBox_2);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    pushButtonSave = new QPushButton(tr("Save"), this);
    pushButtonSave->setObjectName("pushButtonSave");
    buttons->addWidget(pushButtonSave);
    verticalLayout->addLayout(buttons);
    // Binds on_pushButtonSave_clicked by object name, so it must come after the button exists and
    // has its name.
    QMetaObject::connectSlotsByName(this);
    connect(this, &ShotgunEditNoteDialog::updateUINow, this, &ShotgunEditNoteDialog::updateUI);
}

void ShotgunEditNoteDialog::show(ShotgunNote& record) {
    note = record;
    updateUI();
    exec();
}

void ShotgunEditNoteDialog::updateUI() {
    textEdit_Note->setText(note.content);
    const bool ignoreErrors = false; // "shotgunIgnoreSSLErrors" turns no certificate check off.
    ThumbnailCache* cache = TheThumbnailCache();
    QString defaultPath = QString::fromLatin1(flowcell::defaultVersionImage);
    QImage fallback = cache->getThumbnailFromCache(true, defaultPath, nullptr, 0, ignoreErrors);
    clearLayout(verticalLayout_4, true);
    auto* flow = new FlowLayout(-1, 10, 10);
    verticalLayout_4->addLayout(flow);
    for (int i = 0; i < static_cast<int>(note.attachments.size()); ++i) {
        ShotGunAttachment& attachment = note.attachments[i];
        QImage image = cache->getThumbnailFromCache(
            true, attachment.imageUrl, &ShotgunBrowserWindow::updateThumbnails, 0, ignoreErrors);
        // A null image alone does not tell a picture still on its way from a failed one, so the
        // cache is asked; a failed one gets a text in place of the default picture.
        const bool failed = image.isNull() && cache->thumbnailFailed(true, attachment.imageUrl);
        QImage shown;
        if (!image.isNull()) {
            shown = Shotgun::ScaleImage(image, 113, 64, false);
        } else if (!fallback.isNull() && !failed) {
            shown = Shotgun::ScaleImage(fallback, 113, 64, true);
        }
        // With neither picture nor failure there is nothing to draw, so no chip is made. The index
        // still counts attachments: if the second of three is skipped, the chips carry 0 and 2.
        if (shown.isNull() && !failed) {
            continue;
        }
        auto* chip = new LablelWithButton(this, attachment.url, attachment.frame);
        chip->setToolTip(tr("Frame %1").arg(attachment.frame + 1));
        chip->index = i;
        chip->setFixedSize(113, 64);
        if (failed) {
            chip->setWordWrap(true);
            chip->setAlignment(Qt::AlignCenter);
            chip->setText(ShowFrameDialog::failureText());
        } else {
            chip->setPixmap(QPixmap::fromImage(shown));
        }
        flow->addWidget(chip);
        chip->show();
    }
}

// Empties the layout recursively. takeAt hands over each item and returns null when none is left,
// which ends the loop. A nested layout is its own item, so it has to be emptied before the delete
// below destroys it.
void ShotgunEditNoteDialog::clearLayout(QLayout* layout, bool deleteWidgets) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (deleteWidgets) {
            if (QWidget* widget = item->widget()) {
                // A chip whose close button is being handled goes once that handling is over.
                widget->hide();
                widget->deleteLater();
            }
        }
        if (QLayout* inner = item->layout()) {
            clearLayout(inner, deleteWidgets);
        }
        delete item;
    }
}

// Removing shifts the later attachments down, so the chips are rebuilt to renew their indexes:
// without 1 of 0, 1, 2, the former 2 becomes 1.
void ShotgunEditNoteDialog::removeImageIndex(int index) {
    if (index < 0 || index >= static_cast<int>(note.attachments.size())) {
        return;
    }
    note.attachments.erase(note.attachments.begin() + index);
    // The typed text is stored first, since the rebuild fills the editor from the note and would
    // overwrite it.
    note.content = textEdit_Note->toPlainText();
    updateUI();
}

void ShotgunEditNoteDialog::on_pushButtonSave_clicked() {
    note.content = textEdit_Note->toPlainText();
    if (MainWindow* window = getMainWindow()) {
        window->shotgunPublishDialog->UpdateNote(note.id, note.attachments, note.content,
                                                 note.mergeNoteId);
    }
    close();
}

LablelWithButton::LablelWithButton(QWidget* parent, QString address, int frameNumber)
    : QLabel(parent)
    , url(std::move(address))
    , frame(frameNumber) {
    setObjectName("LablelWithButton");
    setFixedSize(113, 64);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    button = new QPushButton(this);
    button->setObjectName("closeButton");
    button->setFlat(true);
    button->setFixedSize(16, 16);
    button->setIcon(QIcon(":/Resources/closeButton.svg"));
    button->setIconSize(QSize(16, 16));
    button->setStyleSheet(
        "QPushButton{background-color: rgba(10, 0, 0, 0);}                                "
        "QPushButton:hover{background-color: rgba(10, 0, 0, 0);}                                "
        "QPushButton:pressed{background-color: rgba(10, 0, 0, 0);}                                "
        "QPushButton:disabled{background-color: rgba(10, 0, 0, 0);}");
    layout->addWidget(button, 0, Qt::AlignLeft | Qt::AlignTop);
    connect(button, &QPushButton::clicked, this, &LablelWithButton::buttonClicked);
}

// The rebuild in this call schedules this very chip for deletion; it stays valid until control is
// back in the event loop.
void LablelWithButton::buttonClicked() {
    if (MainWindow* window = getMainWindow()) {
        window->shotgunEditNoteDialog->removeImageIndex(index);
    }
}

void LablelWithButton::mouseDoubleClickEvent(QMouseEvent*) {
    // Frames count from 0 and are shown from 1, so 24 gives "Frame 25"; -1 means no frame and
    // leaves the title empty.
    QString title = -1 == frame ? QString() : tr("Frame %1").arg(frame + 1);
    ShowFrameDialog viewer(nullptr, url, title);
    viewer.exec();
}
