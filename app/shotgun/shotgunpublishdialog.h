#pragma once

// "Publish to Flow": one row per note the Flow export prepared, its version cell on the left
// (status to publish, new note or merge) and its note cell on the right (edit, revert, users);
// Publish fills the client's note batch and starts it.

#include "app/shotgun/shotgunpreviewnote.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTableWidget;

class ShotgunPublishDialog : public QDialog {
    Q_OBJECT

public:
    explicit ShotgunPublishDialog(QWidget* parent = nullptr);

    //! Keeps the notes of the signed-in site (telling the user when some are left out), reads
    //! their versions for publishing and shows the dialog. Gives each note the shared users.
    void show(std::vector<ShotgunPreviewNote>& notes);
    using QDialog::show;
    //! One `updateUI` of the main window's dialog a second later, however often asked.
    static void updateUserInterface();
    //! Calls of `updateUserInterface`, for tests.
    static inline int refreshRequests = 0;

    //! The working note of that version takes the text, images and merge target.
    void UpdateNote(int versionId, std::vector<ShotGunAttachment>& attachments, QString& content,
                    int mergeNoteId);
    //! The working note of that version goes back to its accepted text and images.
    void RevertNote(int versionId);
    //! Merges the accepted note of that version into the existing Flow note (-1 reverts).
    void MergeNote(int noteId, int versionId);
    //! -1: every note and the shared list take the users; else the first note of that version.
    void UpdateNoteWithUsers(int versionId, std::vector<ShotgunUser>& users);

    QTableWidget* tableWidgetNotes = nullptr;
    QPushButton* pushButton = nullptr;
    QPushButton* pushButtonPublish = nullptr;
    //! The notes as they will be published.
    std::vector<ShotgunPreviewNote> workingNotes;
    //! The notes as `show` accepted them.
    std::vector<ShotgunPreviewNote> acceptedNotes;
    bool refreshPending = false;
    //! Table rebuilds made, for tests.
    int rebuilds = 0;

signals:
    void updateUINow();

public slots:
    void updateUI();

private slots:
    void on_pushButton_clicked();
    void on_pushButtonPublish_clicked();
};
