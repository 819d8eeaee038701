#pragma once

// Which sync-session member refreshes the expiring links of the playlist's Flow items, and
// taking over those of this member's own Flow site.

#include <QDialog>
#include <QString>

#include <map>
#include <string>

class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

//! One owner's Flow items: how many, and the host id of the last one counted.
struct UserMapEnty {
    int fileCount = 0;
    QString hostId;
};

class ShotgunOwnershipChangeDialog : public QDialog {
    Q_OBJECT

public:
    explicit ShotgunOwnershipChangeDialog(QWidget* parent = nullptr);

    //! Rebuilds the owners' table and the host-id line.
    void UpdateUserInterface();
    void SetupUserMap();
    QString GetNameForUserId(std::string& userId);
    QTableWidgetItem* GetTableWidget(int row, int column);
    void TaskOwnershipFiles();

    //! Owners in the session (or this member) with their items.
    std::map<std::string, UserMapEnty> userMap;
    //! Per Flow site, the items nobody in the session owns.
    std::map<std::string, int> noOwnerMap;

    QLabel* label_HostId = nullptr;
    QTableWidget* tableWidget_flowFileOwners = nullptr;
    QPushButton* pushButton_close = nullptr;
    QPushButton* pushButton_takeOwnership = nullptr;

private slots:
    void on_pushButton_takeOwnership_clicked();
    void on_pushButton_close_clicked();
};
