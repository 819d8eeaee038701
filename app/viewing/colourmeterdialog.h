#pragma once

#include <QDialog>

//! The colour meter. Until its subsystem is built: an empty dialog titled "Colour Meter".
class ColourMeterDialog : public QDialog {
    Q_OBJECT

public:
    explicit ColourMeterDialog(QWidget* parent = nullptr);
};
