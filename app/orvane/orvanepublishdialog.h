#pragma once

#include "app/orvane/orvanepreviewnote.h"

#include <QDialog>
#include <QString>

#include <vector>

class QCloseEvent;
class Ui_OrvanePublishDialog;
struct OrvaneNote;

//! The window in which the notes prepared for the tracking service are reviewed before they are
//! published: one row per note (the version cell on the first row of each item), the notes
//! edited, stripped of their frames, dropped or reverted, a status chosen per version, the note
//! style switched, and "Export" starting the publish.
class OrvanePublishDialog : public QDialog {
    Q_OBJECT

public:
    explicit OrvanePublishDialog(QWidget* parent = nullptr);
    ~OrvanePublishDialog() override;

    //! The one dialog (the main window's), reached by the publish chain; null when none.
    static OrvanePublishDialog* instance;

    //! The notes as they will be published (the chain writes the category, note and component
    //! ids into them) and as the main window prepared them.
    std::vector<OrvanePreviewNote> previewNotes;
    std::vector<OrvanePreviewNote> exportedPreviewNotes;
    Ui_OrvanePublishDialog* ui = nullptr;

    //! Takes the notes, shows the window and asks for their versions and the projects.
    void show(std::vector<OrvanePreviewNote>& notes);
    using QDialog::show;
    //! Rebuilds the table and fits it to its new rows.
    void UpdateNotesTable();
    //! Every entry with that index takes the text and the frames.
    void UpdateNote(int noteIndex, std::vector<OrvaneAttachment>& attachments, QString& content);
    //! Drops the first entry with that index.
    void ClearNote(int noteIndex);
    //! The entries still listed with that index take the text and frames as prepared.
    void RevertNote(int noteIndex);
    //! The status publishing gives the version: on its first note; choosing the status it has
    //! already withdraws the change.
    void SetStatusForAsset(QString& assetVersionId, QString& statusName, QString& statusId);
    //! Whether the shown note's text or number of frames differ from its prepared form.
    bool IsNoteModfied(OrvaneNote& note);
    //! Whether any note differs from its prepared form (or one was dropped).
    bool AreAnyNotesModified();
    //! Ends a publish: the busy dialog hidden, the outcome told; on success the dialog closes.
    void ExportComplete(bool ok);

signals:
    //! Asks the dialog to rebuild its table from `previewNotes`.
    void updateUINow();

public slots:
    void updateUI();
    //! Starts a publish once there is a signed-in user and something to publish.
    void on_pushButtonPublish_clicked();
    void on_comboBox_noteStyle_currentIndexChanged(int index);

protected:
    void closeEvent(QCloseEvent* event) override;
};
