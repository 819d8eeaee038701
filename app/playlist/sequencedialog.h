#pragma once

#include <QDialog>

//! The sequence dialog. Until its subsystem is built: an empty dialog titled "Sequence" with the
//! members the main window calls.
class SequenceDialog : public QDialog {
    Q_OBJECT

public:
    explicit SequenceDialog(QWidget* parent = nullptr);

    //! Takes the default in and out handles from the settings.
    void setDefaults() {}
};
