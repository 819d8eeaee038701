#pragma once

#include <QDialog>

//! The asset-service domain dialog. Until its subsystem is built: a stand-in dialog (its one line and a Close button) titled "Mirelo
//! Domain".
class MireloDomainDialog : public QDialog {
    Q_OBJECT

public:
    explicit MireloDomainDialog(QWidget* parent = nullptr);
};
