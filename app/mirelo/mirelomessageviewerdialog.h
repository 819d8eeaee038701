#pragma once

#include <QDialog>

//! The asset service's request-log viewer. Until its subsystem is built: a stand-in dialog (its one line and a Close button) titled
//! "Request Log".
class MireloMessageViewerDialog : public QDialog {
    Q_OBJECT

public:
    explicit MireloMessageViewerDialog(QWidget* parent = nullptr);
};
