#pragma once

#include "app/mirelo/mirelo.h"

#include <QDialog>

#include <vector>

//! The asset-service domain dialog. Until its subsystem is built: a stand-in dialog (its one
//! line and a Close button) titled "Mirelo
//! Domain".
class MireloDomainDialog : public QDialog {
    Q_OBJECT

public:
    explicit MireloDomainDialog(QWidget* parent = nullptr);

    //! The domains to choose from, in the sign-in reply's order; kept until the dialog is built.
    std::vector<MireloDomain> domains;
};
