#pragma once

#include <QDialog>

//! The release notes. Until its subsystem is built: an empty dialog titled "What's New".
class WhatIsNewDialog : public QDialog {
    Q_OBJECT

public:
    explicit WhatIsNewDialog(QWidget* parent = nullptr);
};
