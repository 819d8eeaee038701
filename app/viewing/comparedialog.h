#pragma once

#include <QDialog>

//! The A/B compare dialog. Until its subsystem is built: an empty dialog titled "Compare" with the
//! members the main window calls.
class CompareDialog : public QDialog {
    Q_OBJECT

public:
    explicit CompareDialog(QWidget* parent = nullptr);

    //! Makes the playlist item B of the comparison and loads it.
    static void setupBMedia(unsigned int id);

signals:
    //! Asks the dialog to refresh itself.
    void updateUINow();
};
