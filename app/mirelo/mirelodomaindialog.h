#pragma once

#include <QDialog>

//! The asset-service domain dialog. Until its subsystem is built: an empty dialog titled "Mirelo
//! Domain".
class MireloDomainDialog : public QDialog {
    Q_OBJECT

public:
    explicit MireloDomainDialog(QWidget* parent = nullptr);
};
