#pragma once

#include <QDialog>

//! The asset-service publish dialog. Until its subsystem is built: an empty dialog titled "Publish
//! Notes To Mirelo".
class MireloPublishNotesDialog : public QDialog {
    Q_OBJECT

public:
    explicit MireloPublishNotesDialog(QWidget* parent = nullptr);
};
