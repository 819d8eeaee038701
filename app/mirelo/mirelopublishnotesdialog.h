#pragma once

#include "app/mirelo/mirelo.h"

#include <QDialog>

#include <vector>

class QAction;
class QMenu;
namespace Ui {
class MireloPublishNotesDialog;
}

//! The notes about to become asset-service comments: one row per note under a header row per
//! run of one item's notes; the user edits texts, ticks, deletes, picks the poster storage and
//! publishes the ticked notes (inside a share, under an e-mail address typed here).
class MireloPublishNotesDialog : public QDialog {
    Q_OBJECT

public:
    explicit MireloPublishNotesDialog(QWidget* parent = nullptr);
    ~MireloPublishNotesDialog() override;

    //! Shows the notes for review; the dialog keeps its own copy.
    void Show(std::vector<MireloPreviewNote>& records);
    void UpdateUserInterface();
    void updateGlobalCheckBox();
    //! Drops the published records; closes the dialog when none is left.
    void removePublishedNotes();
    //! The outcome of the last run, one flag per record handed on: refused records stay,
    //! unpublished, and the accepted ones go.
    void publishRunEnded(const std::vector<bool>& accepted);

    //! The window the client's replies refresh: the one the main window keeps (the last made).
    static MireloPublishNotesDialog* current();

    std::vector<MireloPreviewNote> notes;
    Ui::MireloPublishNotesDialog* ui = nullptr;

public slots:
    void selectAll();
    void selectNone();
    void on_pushButton_publish_clicked();
    void on_pushButton_clicked();
    void on_pushButton_SelectMenu_clicked();
    void on_checkBox_globalStatus_stateChanged(int state);
    void onKeyframeStorageMenu(QAction* action);

private:
    //! The records of the last run, by their place in `notes`.
    std::vector<size_t> handedOn;
    QMenu* storageMenu = nullptr;
};
