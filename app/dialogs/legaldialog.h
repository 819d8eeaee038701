#pragma once

#include <QDialog>

//! The legal notices. Until its subsystem is built: an empty dialog titled "Legal".
class LegalDialog : public QDialog {
    Q_OBJECT

public:
    explicit LegalDialog(QWidget* parent = nullptr);
};
