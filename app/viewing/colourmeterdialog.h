#pragma once

#include <QDialog>

//! The colour meter. Until its subsystem is built: an empty dialog titled "Colour Meter" with
//! the refresh the viewer and the main window call.
class ColourMeterDialog : public QDialog {
    Q_OBJECT

public:
    explicit ColourMeterDialog(QWidget* parent = nullptr);

    //! How many refreshes were asked for.
    int refreshCount = 0;

public slots:
    //! Shows the viewer's latest colour sample; for now only counts the request.
    void updateUINow() { ++refreshCount; }
};
