#pragma once

#include "app/mirelo/mirelobulkuploaderdialog.h"

#include <QWidget>

namespace Ui {
class MireloBulkUploaderCell;
}

//! One row of the bulk uploader's queue: its own copy of an entry, shown and edited; every edit
//! goes back to the dialog (`updateFromCell`), every refresh of the item's transfer too
//! (`updateTransferStateFromCell`). Rows are reused by index for whichever entry is there.
class MireloBulkUploaderCell : public QWidget {
    Q_OBJECT

public:
    MireloBulkUploaderCell(QWidget* parent, FileUpload* entry);
    ~MireloBulkUploaderCell() override;

    void updateCellForNewFilePath(FileUpload* entry);
    void UpdateUserInterface();
    void setUpdateStorageMenu(bool listGatewayStorages, bool editable);
    void updateLoadingProgress();
    void invalidateUploadMovieIndex();

    FileUpload fileUpload;

public slots:
    void on_changeFileCollection();
    void on_pushButtonStatusClearFile_clicked();
    void on_lineEdit_assetName_editingFinished();
    void on_checkBox_cleanup_files_stateChanged(int state);
    void on_pushButton_nsgFilePath_clicked();
    void on_comboBox_nsgFileStorage_currentIndexChanged(int index);
    void on_comboBox_uploadFileCodec_currentIndexChanged(int index);
    void on_comboBox_uploadedFileStorage_currentIndexChanged(int index);
    void on_combo_uploadedFileHeight_currentIndexChanged(int index);
    void on_lineEdit_nsgFilePath_editingFinished();

private:
    //! Hands the copy to the dialog that shows the row.
    void reportEdit();
    MireloBulkUploaderDialog* dialog() const;

    Ui::MireloBulkUploaderCell* ui = nullptr;
};
