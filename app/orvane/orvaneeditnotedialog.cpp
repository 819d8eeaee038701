/*
 * Lets the user edit one note's text and frames and hands the result to the publish dialog. show()
 * copies the note into the dialog's own, updateUI() fills the text box and builds the frame chips,
 * and a chip's close button leads, through a timer, to removeImageIndex(), which erases the frame
 * and fills everything again. Between refills the typed text lives only in the text box, so
 * removing a frame and saving both read it back into the note first.
 */
#include "app/orvane/orvaneeditnotedialog.h"

#include "app/dialogs/flowlayout.h"
#include "app/dialogs/showframedialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/thumbnailcache.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanepublishdialog.h"

#include "ui_orvaneeditnotedialog.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

// Null without a main window or while that holds no edit dialog; buttonClicked() then tries the
// window the chip sits in.
OrvaneEditNoteDialog* theEditNoteDialog() {
    MainWindow* window = getMainWindow();
    return window ? window->orvaneEditNoteDialog.get() : nullptr;
}

} // namespace

OrvaneEditNoteDialog::OrvaneEditNoteDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_OrvaneEditNoteDialog)
    , note(new OrvaneNote) {
    ui->setupUi(this);
    setMinimumSize(size());
    connect(this, &OrvaneEditNoteDialog::updateUINow, this, &OrvaneEditNoteDialog::updateUI);
}

OrvaneEditNoteDialog::~OrvaneEditNoteDialog() {
    delete ui;
    delete note;
}

// Hides QWidget::show(): this one fills the controls from its copy and blocks in exec(), and the
// caller's note is not written here.
void OrvaneEditNoteDialog::show(OrvaneNote& shown) {
    *note = shown;
    updateUI();
    exec();
}

void OrvaneEditNoteDialog::updateUI() {
    // Shown as typed: text that looks like markup keeps its tags.
    ui->textEdit_Note->setPlainText(note->content);
    QString placeholderPath = QStringLiteral(":/Resources/ovr/Version.svg");
    QImage placeholder =
        TheThumbnailCache()->getThumbnailFromCache(true, placeholderPath, nullptr, 0, false);
    // Old chips have to go before new ones are built, or each refill would add another set below
    // the last.
    clearLayout(ui->verticalLayout_4, true);
    auto* flow = new FlowLayout(-1, 10, 10);
    ui->verticalLayout_4->addLayout(flow);
    for (size_t i = 0; i < note->attachments.size(); ++i) {
        OrvaneAttachment& attachment = note->attachments[i];
        QImage image = TheThumbnailCache()->getThumbnailFromCache(true, attachment.imagePath,
                                                                  nullptr, 0, false);
        QImage fitted;
        if (!image.isNull()) {
            fitted = OrvaneInstance()->ScaleImage(image, 113, 64, false);
        } else if (!placeholder.isNull()) {
            fitted = OrvaneInstance()->ScaleImage(placeholder, 113, 64, true);
        } else {
            continue;
        }
        auto* chip = new OrvanLablelWithButton(this, attachment.imagePath, attachment.frameNumber);
        chip->setToolTip(tr("Frame %1").arg(attachment.frameNumber + 1));
        // This is the position in the note's list, not among the chips. An attachment with neither
        // picture nor placeholder is skipped above, so of attachments 0, 1 and 2 with 1 skipped,
        // the chips carry 0 and 2.
        chip->index = static_cast<int>(i);
        chip->setFixedSize(113, 64);
        chip->setPixmap(QPixmap::fromImage(fitted));
        flow->addWidget(chip);
    }
}

// takeAt(0) hands over ownership of the item and returns null once the layout is empty, which ends
// the loop. For a nested layout the item is the layout itself, so it is emptied first and then
// deleted as the item.
void OrvaneEditNoteDialog::clearLayout(QLayout* layout, bool deleteWidgets) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (deleteWidgets) {
            delete item->widget();
        }
        if (QLayout* inner = item->layout()) {
            clearLayout(inner, deleteWidgets);
        }
        delete item;
    }
}

void OrvaneEditNoteDialog::removeImageIndex(int index) {
    // The call comes from a timer after the click, so the position is checked against the list as
    // it is now.
    if (index < 0 || index >= static_cast<int>(note->attachments.size())) {
        return;
    }
    note->attachments.erase(note->attachments.begin() + index);
    // updateUI() overwrites the text box with note->content, so text typed since the last fill
    // would be lost without this.
    note->content = ui->textEdit_Note->toPlainText();
    updateUI();
}

void OrvaneEditNoteDialog::on_pushButtonSave_clicked() {
    note->content = ui->textEdit_Note->toPlainText();
    MainWindow* window = getMainWindow();
    OrvanePublishDialog* publish = window && window->orvanePublishDialog
                                       ? window->orvanePublishDialog
                                       : OrvanePublishDialog::instance;
    if (publish) {
        publish->UpdateNote(note->previewNoteId, note->attachments, note->content);
    }
    close();
}

OrvanLablelWithButton::OrvanLablelWithButton(QWidget* parent, QString path, int frame)
    : QLabel(parent)
    , imagePath(std::move(path))
    , frameNumber(frame) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = new QPushButton(this);
    button->setFlat(true);
    button->setIcon(QIcon(QStringLiteral(":/Resources/closeButton.svg")));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(16, 16);
    button->setContentsMargins(0, 0, 0, 0);
    const QString gap(32, QLatin1Char(' '));
    // Alpha 0 in all four states keeps the frame's picture visible behind the icon.
    button->setStyleSheet(
        QStringLiteral("QPushButton{background-color: rgba(10, 0, 0, 0);}") + gap +
        QStringLiteral("QPushButton:hover{background-color: rgba(10, 0, 0, 0);}") + gap +
        QStringLiteral("QPushButton:pressed{background-color: rgba(10, 0, 0, 0);}") + gap +
        QStringLiteral("QPushButton:disabled{background-color: rgba(10, 0, 0, 0);}"));
    layout->addWidget(button, 0, Qt::AlignLeft | Qt::AlignTop);
    connect(button, &QPushButton::clicked, this, &OrvanLablelWithButton::buttonClicked);
}

void OrvanLablelWithButton::buttonClicked() {
    // The refill deletes this chip and its button: it runs once the click is over.
    OrvaneEditNoteDialog* dialog = theEditNoteDialog();
    if (!dialog) {
        dialog = qobject_cast<OrvaneEditNoteDialog*>(window());
    }
    if (!dialog) {
        return;
    }
    // The lambda holds copies and not the chip, which may be gone by the time it runs. The pointer
    // turns null if the dialog is destroyed first.
    QPointer<OrvaneEditNoteDialog> target(dialog);
    const int position = index;
    QTimer::singleShot(0, dialog, [target, position] {
        if (target) {
            target->removeImageIndex(position);
        }
    });
}

void OrvanLablelWithButton::mouseDoubleClickEvent(QMouseEvent*) {
    QString title = -1 == frameNumber ? QString() : tr("Frame %1").arg(frameNumber + 1);
    QString path = imagePath;
    auto viewer = std::make_unique<ShowFrameDialog>(nullptr, path, title);
    viewer->exec();
}
