#pragma once

#include "app/orvane/orvanepreviewnote.h"

#include <QDialog>

#include <vector>

class QCloseEvent;
class QPushButton;

//! The tracking-service publish dialog titled "Publish Notes To Orvane": the notes to publish,
//! what the publish chain reads and writes, and its "Export" button. Its table of notes is
//! still a stand-in line.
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

    //! Takes the notes, shows the window and asks for their versions and the projects.
    void show(std::vector<OrvanePreviewNote>& notes);
    using QDialog::show;
    //! Rebuilds the table of notes; counted until the table is built.
    void UpdateNotesTable() { ++notesTableUpdates; }
    int notesTableUpdates = 0;
    //! Ends a publish: the busy dialog hidden, the outcome told; on success the dialog closes.
    void ExportComplete(bool ok);

signals:
    //! Asks the dialog to rebuild its table from `previewNotes`.
    void updateUINow();

public slots:
    void updateUI();
    //! Starts a publish once there is a signed-in user and something to publish.
    void on_pushButtonPublish_clicked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPushButton* pushButtonPublish = nullptr;
};
