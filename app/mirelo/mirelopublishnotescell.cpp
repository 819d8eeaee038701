// The rows of the publish window: one note (its frame, text and tick, written into the
// window's record) and the header of one item's notes.

#include "app/mirelo/mirelopublishnotescell.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/translationstrings.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelopublishnotesdialog.h"
#include "app/playlist/playlistcontroller.h"

#include "ui_mirelopublishnotescell.h"
#include "ui_mirelopublishnotesnamecell.h"

#include <QImage>
#include <QPixmap>

// Fills its widgets from the given note with their signals blocked; after that the two change
// slots carry tick and text back into the note, and a tick also has the window update its global
// check box. The picture comes from the first source that yields one: the saved frame image, the
// display store's thumbnail, then a placeholder. The playlist and the display store are each
// locked just while they are read, one after the other and not nested.
MireloPublishNotesCell::MireloPublishNotesCell(QWidget* parent, MireloPreviewNote& record,
                                               MireloPublishNotesDialog* dialog)
    : QDialog(parent)
    , ui(new Ui::MireloPublishNotesCell)
    , note(record)
    , owner(dialog) {
    ui->setupUi(this);
    setWindowFlags(Qt::Widget);
    const bool blocked = ui->noteTextEdit->blockSignals(true);
    ui->noteTextEdit->setReadOnly(false);
    ui->noteTextEdit->setPlaceholderText(tr("No Notes"));
    if (!note.text.isEmpty()) {
        ui->noteTextEdit->setText(note.text);
    }
    // Without the block, setting the tick would call the window's update while this row is still
    // being built.
    const bool boxBlocked = ui->checkBox_selected->blockSignals(true);
    ui->checkBox_selected->setChecked(note.selected);
    ui->checkBox_selected->blockSignals(boxBlocked);

    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* movie = playlist->GetMovie(static_cast<unsigned int>(note.movieId));
    if (movie->audioOnly) {
        ui->frameIndex->setText(tr("Time: %1s")
                                    .arg(GetMediaController()->GetFrameTimeStringFromFrame(
                                        note.frame, movie->id, movie->fps, 0)));
    } else {
        // The shown number is shifted by the configured first frame: with a first frame of 1, note
        // frame 24 shows as 25.
        ui->frameIndex->setText(
            tr("Frame: %1").arg(note.frame + GetApplicationState()->GetFrameCountFirstFrame()));
    }
    playlist->UnLock();

    QImage image;
    // The path is handed to the thumbnail only if the image loads; a deleted or damaged file falls
    // through to the store.
    if (!note.imagePath.isEmpty() && image.load(note.imagePath)) {
        ui->noteThumbnail->setFullSizePathAndFrameNum(note.imagePath, note.frame);
    } else {
        DisplayStore* store = GetDisplayStore();
        store->Lock();
        if (DisplayStoreEntryNote* frameNote =
                store->GetNote(static_cast<unsigned int>(note.movieId), note.frame)) {
            // The image is copied while the store is locked, so it stays usable after the unlock
            // even if the entry changes.
            image = frameNote->thumbnail;
        }
        store->UnLock();
        if (image.isNull()) {
            image.load(":/Resources/emptycell.png");
        }
    }
    if (!image.isNull()) {
        ui->noteThumbnail->setPixmap(QPixmap::fromImage(
            image.scaled(ui->noteThumbnail->size(), Qt::KeepAspectRatio, Qt::FastTransformation)));
    }
    // Puts back the earlier blocking state; from here on typing reaches the note.
    ui->noteTextEdit->blockSignals(blocked);
}

MireloPublishNotesCell::~MireloPublishNotesCell() {
    delete ui;
}

void MireloPublishNotesCell::on_checkBox_selected_stateChanged(int state) {
    note.selected = Qt::Checked == state;
    if (owner) {
        owner->updateGlobalCheckBox();
    }
}

void MireloPublishNotesCell::on_noteTextEdit_textChanged() {
    DisplayStore* store = GetDisplayStore();
    store->Lock();
    const QString text = ui->noteTextEdit->toPlainText();
    // While the box holds exactly the default string the note keeps its previous text; an emptied
    // box does store an empty text.
    if (text != TranslationStrings::GetNoteDefaultString()) {
        note.text = text;
    }
    store->UnLock();
}

MireloPublishNotesNameCell::MireloPublishNotesNameCell(QWidget* parent, QString& name)
    : QDialog(parent)
    , ui(new Ui::MireloPublishNotesNameCell) {
    ui->setupUi(this);
    // A `QDialog` is a window of its own by default; this flag makes it an ordinary child that can
    // sit in a list.
    setWindowFlags(Qt::Widget);
    ui->label_Name->setText(name);
}

MireloPublishNotesNameCell::~MireloPublishNotesNameCell() {
    delete ui;
}
