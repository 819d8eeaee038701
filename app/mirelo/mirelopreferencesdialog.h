#pragma once

#include <QDialog>

//! The asset-service preferences dialog. Until its subsystem is built: an empty dialog titled
//! "Mirelo Preferences".
class MireloPreferencesDialog : public QDialog {
    Q_OBJECT

public:
    explicit MireloPreferencesDialog(QWidget* parent = nullptr);
};
