#pragma once

#include "app/mirelo/mirelo.h"

#include <QDialog>

#include <vector>

//! The asset-service publish dialog. Until its subsystem is built: a stand-in dialog (its one line
//! and a Close button) titled "Publish Notes To Mirelo".
class MireloPublishNotesDialog : public QDialog {
    Q_OBJECT

public:
    explicit MireloPublishNotesDialog(QWidget* parent = nullptr);

    //! Shows the notes for review; the dialog keeps its own copy.
    void Show(std::vector<MireloPreviewNote>& records) {
        notes = records;
        QDialog::show();
        raise();
    }
    std::vector<MireloPreviewNote> notes;
};
