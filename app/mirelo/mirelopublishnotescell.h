#pragma once

#include "app/mirelo/mirelo.h"

#include <QDialog>

class MireloPublishNotesDialog;

namespace Ui {
class MireloPublishNotesCell;
class MireloPublishNotesNameCell;
} // namespace Ui

//! One note of the publish dialog: its frame, text and tick, written into the dialog's record.
class MireloPublishNotesCell : public QDialog {
    Q_OBJECT

public:
    MireloPublishNotesCell(QWidget* parent, MireloPreviewNote& note,
                           MireloPublishNotesDialog* dialog = nullptr);
    ~MireloPublishNotesCell() override;

    Ui::MireloPublishNotesCell* ui = nullptr;

public slots:
    void on_checkBox_selected_stateChanged(int state);
    void on_noteTextEdit_textChanged();

private:
    MireloPreviewNote& note;
    MireloPublishNotesDialog* owner = nullptr;
};

//! The header row of one item's notes.
class MireloPublishNotesNameCell : public QDialog {
    Q_OBJECT

public:
    MireloPublishNotesNameCell(QWidget* parent, QString& name);
    ~MireloPublishNotesNameCell() override;

    Ui::MireloPublishNotesNameCell* ui = nullptr;
};
