#pragma once

#include <QDialog>

//! The masking dialog. Until its subsystem is built: an empty dialog titled "Masking".
class MaskingDialog : public QDialog {
    Q_OBJECT

public:
    explicit MaskingDialog(QWidget* parent = nullptr);

signals:
    //! Asks the dialog to refresh itself.
    void updateUINow();
};
