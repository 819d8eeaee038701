#pragma once

#include <QDialog>
#include <QString>

//! The asset service's bulk uploader. Until its subsystem is built: an empty dialog titled "Bulk
//! Uploader".
class MireloBulkUploaderDialog : public QDialog {
    Q_OBJECT

public:
    explicit MireloBulkUploaderDialog(QWidget* parent = nullptr);

    //! Shows the uploader with the collection as the default destination.
    void show(const QString& collectionId, const QString& collectionPath) {
        destinationId = collectionId;
        destinationPath = collectionPath;
        QDialog::show();
    }
    using QDialog::show;
    QString destinationId;
    QString destinationPath;
};
