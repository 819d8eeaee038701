#pragma once

#include <QDialog>

//! The destination-collection picker. Until its subsystem is built: a stand-in dialog (its one line and a Close button) titled "Choose
//! Collection".
class MireloCollectionBrowser : public QDialog {
    Q_OBJECT

public:
    explicit MireloCollectionBrowser(QWidget* parent = nullptr);
};
