/*
 * Lets the user look over a copy of the notes, tick some, and hand the ticked ones to the Mirelo
 * client. The list in the dialog is the one source of truth: the table rows hold references into
 * it, so code that replaces the list rebuilds the rows through UpdateUserInterface. A publish run
 * notes the positions it sent, marks those notes published at once, and the client's outcome later
 * corrects the marks and drops what was accepted. Both steps rely on the list keeping its order in
 * between. The client finds the dialog through a single static pointer.
 */
#include "app/mirelo/mirelopublishnotesdialog.h"

#include "app/mirelo/mirelopublishnotescell.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/textentrydialog.h"
#include "app/dialogs/translationstrings.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"

#include "ui_mirelopublishnotesdialog.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>

namespace {

// Returns a reference to the pointer, so the constructor and destructor can assign through it. It
// stays null until a first dialog is made.
MireloPublishNotesDialog*& currentDialog() {
    static MireloPublishNotesDialog* dialog = nullptr;
    return dialog;
}

} // namespace

MireloPublishNotesDialog* MireloPublishNotesDialog::current() {
    return currentDialog();
}

MireloPublishNotesDialog::MireloPublishNotesDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::MireloPublishNotesDialog) {
    ui->setupUi(this);
    // The size laid out by the form becomes the smallest the user can shrink the window to.
    setMinimumSize(size());
    ui->notesTable->verticalHeader()->setDefaultSectionSize(200);
    ui->notesTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->notesTable->setFocusPolicy(Qt::NoFocus);
    ui->notesTable->setSelectionMode(QAbstractItemView::NoSelection);
    ui->checkBox_globalStatus->setStyleSheet("QCheckBox::indicator:indeterminate { border-image: "
                                             "url(:/Resources/check_box_outline_partial.svg); }");
    // The dialog made last wins, even if an earlier one still exists.
    currentDialog() = this;
}

MireloPublishNotesDialog::~MireloPublishNotesDialog() {
    // Only the registered dialog clears the pointer: if A is made, then B, deleting A must leave B
    // registered.
    if (this == currentDialog()) {
        currentDialog() = nullptr;
    }
    // The menu is created without a parent and QPushButton::setMenu takes no ownership, so it has
    // to be deleted here.
    delete storageMenu;
    delete ui;
}

void MireloPublishNotesDialog::Show(std::vector<MireloPreviewNote>& records) {
    notes = records;
    // Positions from an earlier run mean nothing in the new list.
    handedOn.clear();
    Mirelo* mirelo = MireloInstance();
    if (mirelo->posterStorages.empty()) {
        mirelo->setupDefaultPosterStorageId(1);
    }
    show();
    raise();
    UpdateUserInterface();
}

// Rebuilds the storage menu and all rows from `notes`. Each cell keeps a reference to its element,
// so the vector must not grow, shrink or be reassigned without calling this afterwards.
void MireloPublishNotesDialog::UpdateUserInterface() {
    QTableWidget* table = ui->notesTable;
    // Emptying the table loses the scroll position, so it is read first and put back once the rows
    // exist again.
    const int scroll = table->verticalScrollBar()->value();
    table->setRowCount(0);
    table->setUpdatesEnabled(false);

    Mirelo* mirelo = MireloInstance();
    ui->pushButton_FrameStorage->setEnabled(!mirelo->posterStorages.empty());
    if (!mirelo->posterStorages.empty()) {
        // The old menu goes with the rebuild.
        auto* menu = new QMenu;
        const std::string& chosen = GetApplicationState()->mireloPosterStorageId;
        for (size_t i = 0; i < mirelo->posterStorages.size(); ++i) {
            const MireloPosterStorage& storage = mirelo->posterStorages[i];
            QAction* action = menu->addAction(storage.name);
            action->setCheckable(true);
            // The action carries the storage's index, which onKeyframeStorageMenu uses to look it
            // up again.
            action->setData(static_cast<int>(i));
            action->setChecked(storage.id.toStdString() == chosen);
        }
        connect(menu, &QMenu::triggered, this, &MireloPublishNotesDialog::onKeyframeStorageMenu);
        // The button gets the new menu before the old one is deleted, so it is never left showing
        // a deleted menu.
        ui->pushButton_FrameStorage->setMenu(menu);
        delete storageMenu;
        storageMenu = menu;
    }

    PlaylistController* playlist = GetPlaylistController();
    int row = 0;
    // Wider than the unsigned item id, so -1 can equal no id and the first note always gets a
    // header.
    long long previous = -1;
    for (MireloPreviewNote& note : notes) {
        QString name;
        unsigned int id = 0;
        // The name and id are copied out under the playlist's lock; the widgets are built after it
        // is released.
        playlist->Lock();
        Movie* movie = playlist->GetMovie(static_cast<unsigned int>(note.movieId));
        name = QString::fromStdString(movie->name);
        id = movie->id;
        playlist->UnLock();
        // A header starts each run of equal ids, not each distinct item: notes of items 7, 7, 9, 7
        // give three headers and seven rows in all.
        if (static_cast<long long>(id) != previous) {
            table->insertRow(row);
            table->setCellWidget(row, 0, new MireloPublishNotesNameCell(this, name));
            table->setRowHeight(row, 62);
            ++row;
        }
        table->insertRow(row);
        table->setCellWidget(row, 0, new MireloPublishNotesCell(this, note, this));
        ++row;
        previous = id;
    }
    table->setUpdatesEnabled(true);
    table->verticalScrollBar()->setValue(scroll);
    updateGlobalCheckBox();
}

void MireloPublishNotesDialog::updateGlobalCheckBox() {
    size_t ticked = 0;
    for (const MireloPreviewNote& note : notes) {
        ticked += note.selected ? 1 : 0;
    }
    Qt::CheckState state = Qt::PartiallyChecked;
    // With three notes, three ticked gives checked, one gives partial and none gives unchecked. An
    // empty list also lands here, as 0 equals 0, and shows as checked.
    if (ticked == notes.size()) {
        state = Qt::Checked;
    } else if (0 == ticked) {
        state = Qt::Unchecked;
    }
    // Without the block, setting the partial state would reach
    // on_checkBox_globalStatus_stateChanged, which would tick every note. The former blocking
    // state is restored rather than simply switched off.
    const bool blocked = ui->checkBox_globalStatus->blockSignals(true);
    ui->checkBox_globalStatus->setCheckState(state);
    ui->checkBox_globalStatus->blockSignals(blocked);
}

void MireloPublishNotesDialog::selectAll() {
    for (MireloPreviewNote& note : notes) {
        note.selected = true;
    }
    UpdateUserInterface();
}

void MireloPublishNotesDialog::selectNone() {
    for (MireloPreviewNote& note : notes) {
        note.selected = false;
    }
    UpdateUserInterface();
}

void MireloPublishNotesDialog::on_checkBox_globalStatus_stateChanged(int state) {
    // A tristate box steps from unchecked to partial, partial to checked, and checked to
    // unchecked. A click on an empty box therefore arrives as partial and ticks all, while the
    // other two clicks untick all. The rebuild then sets the box to the state the notes really
    // have.
    if (Qt::PartiallyChecked == state) {
        selectAll();
    } else {
        selectNone();
    }
}

void MireloPublishNotesDialog::on_pushButton_SelectMenu_clicked() {
    QMenu menu(tr("Context menu"), this);
    menu.addAction(tr("All"), this, &MireloPublishNotesDialog::selectAll);
    menu.addAction(tr("None"), this, &MireloPublishNotesDialog::selectNone);
    // exec blocks until the menu closes, so the menu can live on the stack.
    menu.exec(mapToGlobal(ui->groupBox_SelectAll->pos()));
}

void MireloPublishNotesDialog::onKeyframeStorageMenu(QAction* action) {
    Mirelo* mirelo = MireloInstance();
    // A null action becomes -1, which the range check below turns away. The check also covers a
    // storage list that became shorter after the menu was built.
    const int index = action ? action->data().toInt() : -1;
    ApplicationState* state = GetApplicationState();
    if (index >= 0 && index < static_cast<int>(mirelo->posterStorages.size())) {
        const MireloPosterStorage& storage = mirelo->posterStorages[static_cast<size_t>(index)];
        // Id and method describe the same storage and must change together.
        state->mireloPosterStorageId = storage.id.toStdString();
        state->mireloPosterStorageMethod = storage.method.toStdString();
    }
    if (!storageMenu) {
        return;
    }
    const QList<QAction*> actions = storageMenu->actions();
    for (int i = 0; i < actions.size(); ++i) {
        // Clicking a checkable action toggles it, so choosing the current storage again would
        // untick it; all ticks are set anew from the stored id. This is done in place because a
        // rebuild would delete the menu whose signal is being handled.
        actions[i]->setChecked(i < static_cast<int>(mirelo->posterStorages.size()) &&
                               mirelo->posterStorages[static_cast<size_t>(i)].id.toStdString() ==
                                   state->mireloPosterStorageId);
    }
}

void MireloPublishNotesDialog::on_pushButton_publish_clicked() {
    Mirelo* mirelo = MireloInstance();
    ApplicationState* state = GetApplicationState();
    // Inside a share an e-mail address is required and the poster storage is not checked; outside
    // one it is the other way round.
    if (mirelo->InShareSession()) {
        const QString current = QString::fromStdString(state->mireloShareURLUser);
        TextEntryDialog prompt;
        prompt.setWindowTitle(QString());
        if (!current.isEmpty()) {
            prompt.setHeading(tr("Publish notes identity"));
            prompt.setLabel(tr("Your notes will be published as the following user within Mirelo"));
        } else {
            prompt.setHeading(tr("Identity required"));
            prompt.setLabel(tr("Identify yourself to publish notes"));
        }
        prompt.setPlaceholder(tr("Email Address"));
        prompt.setText(current);
        prompt.exec();
        if (prompt.wasCancelled()) {
            return;
        }
        static const QRegularExpression address(
            QStringLiteral("[a-z0-9._%+-]+@[a-z0-9.-]+\\.[a-z]{2,4}"));
        const QRegularExpressionMatch match = address.match(prompt.text());
        if (!match.hasMatch()) {
            QString title = tr("Invalid Email Address");
            QString text = tr("Please use a valid email address");
            MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
            return;
        }
        // Only the address: it goes out as a request header.
        state->mireloShareURLUser = match.captured(0).toStdString();
    } else if (mirelo->posterStorages.empty() || state->mireloPosterStorageId.empty()) {
        QString title = tr("Storage Id Error!!");
        QString text = tr("Storage Id not set yet, please try again in a moment.");
        MessageBoxes::SingleButtonMessageBox(title, text, false);
        return;
    }
    std::vector<MireloPreviewNote> chosen;
    handedOn.clear();
    for (size_t i = 0; i < notes.size(); ++i) {
        if (notes[i].selected) {
            // The copy is taken before the mark is set, so the record handed on keeps its earlier
            // `published` value.
            chosen.push_back(notes[i]);
            // With notes 1 and 3 ticked this becomes {1, 3}, so flag k of the outcome belongs to
            // notes[handedOn[k]].
            handedOn.push_back(i);
            notes[i].published = true;
        }
    }
    mirelo->exportNotesToMirelo(chosen);
}

void MireloPublishNotesDialog::on_pushButton_clicked() {
    std::vector<MireloPreviewNote> kept;
    for (const MireloPreviewNote& note : notes) {
        if (!note.selected) {
            kept.push_back(note);
        }
    }
    // Nothing was ticked, so there is nothing to ask about.
    if (kept.size() == notes.size()) {
        return;
    }
    QString title = tr("Delete Checked Items?");
    QString message = tr("Are you sure you want to delete checked items.");
    QString yes = tr("Yes");
    QString no = tr("No");
    // Just the result 0x4000 goes on to delete; any other answer leaves the list as it was.
    if (0x4000 != MessageBoxes::DoubleButtonMessageBox(title, message, yes, no, true)) {
        return;
    }
    notes = kept;
    // The remaining notes have moved up, so the stored positions no longer point at the notes that
    // were sent.
    handedOn.clear();
    UpdateUserInterface();
}

void MireloPublishNotesDialog::removePublishedNotes() {
    std::vector<MireloPreviewNote> kept;
    for (const MireloPreviewNote& note : notes) {
        if (!note.published) {
            kept.push_back(note);
        }
    }
    notes = kept;
    handedOn.clear();
    if (notes.empty()) {
        close();
        return;
    }
    UpdateUserInterface();
}

void MireloPublishNotesDialog::publishRunEnded(const std::vector<bool>& accepted) {
    // Stops at the shorter list: a note without a flag keeps the mark it got when it was handed
    // on. With handedOn {1, 3} and flags {true, false}, note 1 stays marked and is dropped below,
    // while note 3 is unmarked and stays in the dialog.
    for (size_t k = 0; k < handedOn.size() && k < accepted.size(); ++k) {
        if (handedOn[k] < notes.size()) {
            notes[handedOn[k]].published = accepted[k];
        }
    }
    removePublishedNotes();
}
