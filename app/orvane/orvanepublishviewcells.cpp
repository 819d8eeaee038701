/*
 * Builds the two kinds of table cell and turns their menu choices into changes on the publish
 * dialog. Each cell works on its own copies of the data, so a choice is sent to the dialog with
 * the note index or the version id, and the dialog changes its list. Note edits end in a rebuild
 * that replaces the cells, while a status choice leaves the table standing and updates the button
 * in place. A menu is made afresh on each click and kept in a member, because `popup` returns
 * while the menu is still open.
 */
#include "app/orvane/orvanepublishviewcells.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/thumbnailcache.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanebrowserdialog.h"
#include "app/orvane/orvanedoubleclickimagelabel.h"
#include "app/orvane/orvaneeditnotedialog.h"
#include "app/orvane/orvanepublishdialog.h"

#include "ui_orvanepublishviewcellnote.h"
#include "ui_orvanepublishviewcellversion.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace {

// The main window's dialog comes first, then the registered instance. The result can be null, so
// callers test it.
OrvanePublishDialog* publishCellsDialog() {
    MainWindow* window = getMainWindow();
    return window && window->orvanePublishDialog ? window->orvanePublishDialog
                                                 : OrvanePublishDialog::instance;
}

// Draws along the widget's top edge, and must be called from its paint event. The note cell stops
// 5 pixels before its right edge and the version cell starts 5 pixels in, so the two lines read as
// one across the row, inset at both ends.
void drawPublishCellSeparator(QWidget* widget, int from, int to) {
    QPainter painter(widget);
    painter.setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    painter.drawLine(from, 0, to, 0);
}

} // namespace

// `note` is a copy, because the caller's object is a local of its loop and is gone before the cell
// is used.
OrvanePublishViewCellNote::OrvanePublishViewCellNote(QWidget* parent, OrvaneNote& shown,
                                                     int frameNumber, bool separator)
    : QWidget(parent)
    , ui(new Ui_OrvanePublishViewCellNote)
    , note(shown) {
    ui->setupUi(this);
    // The service's and the user's text, shown as typed.
    ui->label_Title->setTextFormat(Qt::PlainText);
    ui->noteLabel->setTextFormat(Qt::PlainText);
    imageAreaHeight = 0;
    editMenu = nullptr;
    // Style 1 titles each note by its frame. Frame numbers count from 0 and are shown from 1:
    // frame 0 reads "Frame: 1", and -1 reads "Movie Note".
    if (1 == GetApplicationState()->orvaneNoteStyle) {
        ui->label_Title->setText(-1 == frameNumber ? QStringLiteral("Movie Note")
                                                   : tr("Frame: %1").arg(frameNumber + 1));
    } else {
        // In the other styles the title has one use, to say that the note has no text.
        ui->label_Title->setText(note.content.isEmpty() ? QStringLiteral("No Notes") : QString());
    }
    updateUI();
    drawSeparator = separator;
    resizeDepth = 0;
}

OrvanePublishViewCellNote::~OrvanePublishViewCellNote() {
    deleteMenu();
    delete ui;
}

// Called before a new menu is made and from the destructor. The edit menu has no parent, so
// nothing else would delete it. `actions` returns its list by value, so deleting an action, which
// takes it out of the menu, does not disturb the loop.
void OrvanePublishViewCellNote::deleteMenu() {
    if (!editMenu) {
        return;
    }
    for (QAction* action : editMenu->actions()) {
        delete action;
    }
    delete editMenu;
    editMenu = nullptr;
}

// Adds rows of frames without removing earlier ones, so a second call on the same cell would
// append them again. The constructor calls it once, and a changed note gets a new cell.
void OrvanePublishViewCellNote::updateUI() {
    ui->noteLabel->setText(note.content);
    ui->noteLabel->setVisible(!note.content.isEmpty());
    QString placeholderPath = QStringLiteral(":/Resources/ovr/Version.svg");
    QImage placeholder =
        TheThumbnailCache()->getThumbnailFromCache(true, placeholderPath, nullptr, 0, false);
    int rows = 0;
    int inRow = 0;
    QHBoxLayout* row = nullptr;
    for (OrvaneAttachment& attachment : note.attachments) {
        QImage image = TheThumbnailCache()->getThumbnailFromCache(
            false, attachment.imagePath, &OrvaneBrowserDialog::updateThumbnails, 0, false);
        QImage fitted;
        // The placeholder stands in when the cache returns no image for the frame. If that is
        // missing too, the attachment is skipped and takes no place in the row.
        if (!image.isNull()) {
            fitted = OrvaneInstance()->ScaleImage(image, 113, 64, false);
        } else if (!placeholder.isNull()) {
            fitted = OrvaneInstance()->ScaleImage(placeholder, 113, 64, false);
        } else {
            continue;
        }
        // Rows hold three frames and are opened on demand. Five frames give two rows, the first
        // with three labels and the second with two.
        if (0 == inRow) {
            row = new QHBoxLayout();
            row->setSpacing(10);
            ui->verticalLayout_2->addLayout(row);
            ++rows;
        }
        auto* label =
            new OrvaneDoubleClickImageLabel(this, attachment.imagePath, attachment.frameNumber);
        label->setToolTip(tr("Frame %1").arg(attachment.frameNumber + 1));
        label->setFixedSize(113, 64);
        label->setPixmap(QPixmap::fromImage(fitted));
        row->addWidget(label);
        if (3 == ++inRow) {
            row->addSpacerItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
            inRow = 0;
        }
    }
    // A full row got its stretching spacer in the loop; this gives a partly filled last row the
    // same, so its frames stay to the left.
    if (row && 0 != inRow) {
        row->addSpacerItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    }
    // Five frames make two rows: 64 x 3 + 10 = 202. With a text 40 high the cell is 242 high.
    // Without frames the area is 74, so a text of up to 67 stays within the minimum of 141.
    imageAreaHeight = 64 * (1 + rows) + 10;
    setFixedHeight(std::max(141, ui->noteLabel->sizeHint().height() + imageAreaHeight));
    adjustSize();
}

void OrvanePublishViewCellNote::resizeEvent(QResizeEvent*) {
    // `setFixedHeight` can resize the widget and enter this handler again before it returns. The
    // counter holds the nesting depth and stops the recursion once it passes 32; each level takes
    // its own count back on the way out.
    if (resizeDepth > 32) {
        return;
    }
    ++resizeDepth;
    // Uses the label's actual height, where `updateUI` had to use its size hint because the cell
    // was not laid out yet.
    setFixedHeight(std::max(141, ui->noteLabel->height() + imageAreaHeight));
    --resizeDepth;
}

void OrvanePublishViewCellNote::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (drawSeparator) {
        drawPublishCellSeparator(this, 0, width() - 5);
    }
}

void OrvanePublishViewCellNote::on_pushButtonEdit_clicked() {
    deleteMenu();
    editMenu = new QMenu();
    const size_t frames = note.attachments.size();
    // The number stored in each action is the choice `onMenu` switches on: 0 edit, 1 undo, 2
    // remove the note, 3 remove its frames. The order in the menu differs, so the two places must
    // agree on the numbers and not on positions.
    auto add = [this](const QString& text, int data, bool enabled) {
        QAction* action = editMenu->addAction(text);
        action->setData(data);
        action->setEnabled(enabled);
    };
    add(tr("Edit note"), 0, true);
    add(frames > 1 ? tr("Remove frames") : tr("Remove frame"), 3, frames > 0);
    add(frames > 1 ? tr("Remove note and frames") : tr("Remove note and frame"), 2, true);
    OrvanePublishDialog* dialog = publishCellsDialog();
    // Undo is offered when there is a dialog and the note's text or frame count differs from the
    // prepared one.
    add(tr("Undo modified note"), 1, dialog && dialog->IsNoteModfied(note));
    connect(editMenu, &QMenu::triggered, this, &OrvanePublishViewCellNote::onMenu);
    editMenu->popup(mapToGlobal(ui->pushButtonEdit->pos()));
}

void OrvanePublishViewCellNote::onMenu(QAction* action) {
    // Each choice rebuilds the table, which deletes this cell and its menu: it runs once the
    // menu has finished with the click.
    const int choice = action->data().toInt();
    // The callback runs when this cell may already be deleted, so it captures the note by value
    // and does not capture `this`.
    OrvaneNote copy = note;
    QPointer<OrvanePublishDialog> dialog(publishCellsDialog());
    QTimer::singleShot(0, dialog.data(), [dialog, choice, copy]() mutable {
        if (!dialog) {
            return;
        }
        const int index = copy.previewNoteId;
        if (0 == choice) {
            MainWindow* window = getMainWindow();
            if (window && window->orvaneEditNoteDialog) {
                window->orvaneEditNoteDialog->show(copy);
            }
        } else if (1 == choice) {
            dialog->RevertNote(index);
        } else if (2 == choice) {
            dialog->ClearNote(index);
        } else if (3 == choice) {
            // The text is kept. Rebuilding the table neither adds nor removes entries in
            // `previewNotes`, so the loop can go on after it.
            for (OrvanePreviewNote& entry : dialog->previewNotes) {
                if (entry.noteIndex == index) {
                    entry.attachments.clear();
                    dialog->UpdateNotesTable();
                }
            }
        }
    });
}

OrvanePublishViewCellVersion::OrvanePublishViewCellVersion(QWidget* parent, QImage& thumbnail,
                                                           QString& name, QString& statusText,
                                                           QString& versionId,
                                                           QString& versionProjectId,
                                                           bool separator)
    : QWidget(parent)
    , ui(new Ui_OrvanePublishViewCellVersion) {
    ui->setupUi(this);
    ui->label_Thumbail->setVisible(true);
    ui->label_Name->setVisible(true);
    ui->label_Name->setTextFormat(Qt::PlainText);
    // An empty status means the version's data has not arrived; the disabled button keeps the menu
    // from being opened until a rebuild brings a status.
    if (!statusText.isEmpty()) {
        ui->pushButtonStatus->setEnabled(true);
        ui->pushButtonStatus->setText(statusText);
    } else {
        ui->pushButtonStatus->setEnabled(false);
        ui->pushButtonStatus->setText(tr("Updating"));
    }
    QImage image =
        thumbnail.isNull() ? QImage(QStringLiteral(":/Resources/emptycell.png")) : thumbnail;
    // Without a thumbnail or a fallback image the label is left as the form made it.
    if (!image.isNull()) {
        image =
            image.scaled(ui->label_Thumbail->size(), Qt::KeepAspectRatio, Qt::FastTransformation);
        ui->label_Thumbail->setPixmap(QPixmap::fromImage(image));
    }
    ui->label_Name->setText(name);
    drawSeparator = separator;
    assetVersionId = versionId;
    projectId = versionProjectId;
    statusMenu = nullptr;
}

OrvanePublishViewCellVersion::~OrvanePublishViewCellVersion() {
    deleteMenu();
    delete ui;
}

// The actions have the cell as parent, not the menu. Deleting the menu alone would leave them
// alive until the cell goes, and they would pile up with each click.
void OrvanePublishViewCellVersion::deleteMenu() {
    if (!statusMenu) {
        return;
    }
    for (QAction* action : statusMenu->actions()) {
        delete action;
    }
    delete statusMenu;
    statusMenu = nullptr;
}

void OrvanePublishViewCellVersion::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (drawSeparator) {
        drawPublishCellSeparator(this, 5, width());
    }
}

void OrvanePublishViewCellVersion::on_pushButtonStatus_clicked() {
    deleteMenu();
    statusMenu = new QMenu(this);
    connect(statusMenu, &QMenu::triggered, this, &OrvanePublishViewCellVersion::onStatusChanged);
    const OrvaneProject& project = OrvaneInstance()->getProjectForExport(projectId);
    for (size_t i = 0; i < project.statuses.size(); ++i) {
        auto* action = new QAction(project.statuses[i].name, this);
        // Stores the position in the project's status list, which `onStatusChanged` looks up again
        // instead of keeping a reference to the status.
        action->setData(static_cast<int>(i));
        statusMenu->addAction(action);
    }
    statusMenu->popup(mapToGlobal(ui->pushButtonStatus->pos()));
}

void OrvanePublishViewCellVersion::onStatusChanged(QAction* action) {
    const OrvaneProject& project = OrvaneInstance()->getProjectForExport(projectId);
    const int position = action->data().toInt();
    // The projects may have been read again since the menu was made: a position beyond the
    // project's list as it is now changes nothing.
    if (project.id.isEmpty() || position < 0 ||
        position >= static_cast<int>(project.statuses.size())) {
        QString title = tr("Change Status Error");
        QString text = tr("Setting up projects, please try again in a moment");
        MessageBoxes::SingleButtonMessageBox(title, text, false);
        return;
    }
    // Copies, because the project is const here and `SetStatusForAsset` takes non-const
    // references.
    QString name = project.statuses[static_cast<size_t>(position)].name;
    QString id = project.statuses[static_cast<size_t>(position)].id;
    if (OrvanePublishDialog* dialog = publishCellsDialog()) {
        dialog->SetStatusForAsset(assetVersionId, name, id);
    }
    // The dialog does not rebuild the table for a status, so the new name is put on the button
    // here.
    ui->pushButtonStatus->setText(name);
}
