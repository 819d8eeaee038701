#pragma once

#include <QDialog>

//! The media information dialog (file mediainformationdialog.h). Until it is built: an empty
//! dialog titled "Media Information" with the members the main window calls.
class MovieInspectorDialog : public QDialog {
    Q_OBJECT

public:
    explicit MovieInspectorDialog(QWidget* parent = nullptr);

    //! Refreshes the playing-speed row while the dialog is shown.
    void updatePlaySpeed() {}
};
