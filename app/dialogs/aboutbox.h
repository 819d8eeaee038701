#pragma once

#include <QDialog>

//! The about box: modal, without parent, the program's name and version.
class AboutBox : public QDialog {
    Q_OBJECT

public:
    AboutBox();
};
