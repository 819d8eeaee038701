#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

//! The "Add From Server" window: the stored transfer accounts, one a row; a double click opens
//! the remote file browser on a copy of that account. Without accounts it says so and offers
//! "Configure Accounts", which opens the preferences.
class FileTransferAccountSelectionDialog : public QWidget {
    Q_OBJECT

public:
    explicit FileTransferAccountSelectionDialog(QWidget* parent = nullptr);

    QTableWidget* accountTable = nullptr;
    QWidget* backgroundMessage = nullptr;
    QLabel* label = nullptr;
    QPushButton* pushButton_configureAccounts = nullptr;

signals:
    void updateUINow();

public slots:
    void updateUI();
    void on_accountTable_cellDoubleClicked(int row, int column);
    void on_pushButton_configureAccounts_clicked();
};
