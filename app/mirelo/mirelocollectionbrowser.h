#pragma once

#include <QDialog>

//! The destination-collection picker. Until its subsystem is built: an empty dialog titled "Choose
//! Collection".
class MireloCollectionBrowser : public QDialog {
    Q_OBJECT

public:
    explicit MireloCollectionBrowser(QWidget* parent = nullptr);
};
