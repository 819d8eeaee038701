#pragma once

#include "app/core/filetransferaccount.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

//! The "Remote File Browser": one folder of the browse controller's account, its navigation,
//! and the adding of remote files to the playlist (each with its own copy of the account).
class FileTransferBrowserDialog : public QDialog {
    Q_OBJECT

public:
    explicit FileTransferBrowserDialog(QWidget* parent = nullptr);
    ~FileTransferBrowserDialog() override;

    //! The one browser of the run (the last made), or null.
    static FileTransferBrowserDialog* current();
    //! Browses a fresh copy of `account`: lists it, shows and raises the browser.
    static void openOnAccount(const std::shared_ptr<FileTransferAccount>& account);
    //! The URL one remote file is fetched by.
    static std::string getUrlFromAccount(std::shared_ptr<FileTransferAccount> account);
    void sortFileList();

    bool sortAscending = false;
    int sortColumn = 2;
    std::vector<RemoteFileInfo> fileList;

    QPushButton* pushButtonBack = nullptr;
    QPushButton* pushButtonForward = nullptr;
    QLineEdit* lineEditLocation = nullptr;
    QTableWidget* fileListTable = nullptr;
    QLabel* labelStatus = nullptr;
    QPushButton* pushButtonDownload = nullptr;
    QPushButton* pushButtonCancel = nullptr;

signals:
    void updateUINow();

public slots:
    void updateUI();
    void on_pushButtonBack_clicked();
    void on_pushButtonForward_clicked();
    void on_lineEditLocation_returnPressed();
    void on_fileListTable_cellDoubleClicked(int row, int column);
    void on_pushButtonCancel_clicked();
    void on_pushButtonDownload_clicked();
    void headerClicked(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void listAgain();
    void addFile(const RemoteFileInfo& entry);
};

bool SortRemoteFilesByName(const RemoteFileInfo& a, const RemoteFileInfo& b);
bool SortRemoteFilesBySize(const RemoteFileInfo& a, const RemoteFileInfo& b);
bool SortRemoteFilesByType(const RemoteFileInfo& a, const RemoteFileInfo& b);
bool SortRemoteFilesByTime(const RemoteFileInfo& a, const RemoteFileInfo& b);
