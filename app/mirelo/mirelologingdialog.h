#pragma once

#include <QDialog>

//! The asset-service sign-in dialog. Until its subsystem is built: an empty dialog titled "Mirelo
//! Login".
class MireloLogingDialog : public QDialog {
    Q_OBJECT

public:
    explicit MireloLogingDialog(QWidget* parent = nullptr);
    //! Shows and raises the dialog with the stored sign-in details.
    void showAndUpdate() {
        show();
        raise();
    }
};
