#pragma once

// The Flow people and groups a note is addressed to: one tick per entry, each tick handed at
// once to the publish dialog (for one note, or with id -1 for every note).

#include "app/shotgun/shotgunpreviewnote.h"

#include <QDialog>

#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;

class ShotgunUsersDialog : public QDialog {
    Q_OBJECT

public:
    explicit ShotgunUsersDialog(QWidget* parent = nullptr);

    //! Shows a copy of the users for the note (-1: every note); the caller's list stays.
    void SetupAndShow(int id, std::vector<ShotgunUser>& addressed);
    //! The users whose name holds the search text, case ignored, in list order.
    std::vector<ShotgunUser> GetFilterUserList();
    void UpdateTable();
    //! The first entry with the user's id takes the tick; the whole list goes to the publish
    //! dialog.
    void UpdateUser(ShotgunUser& user);

    QLineEdit* search = nullptr;
    QTableWidget* usersTable = nullptr;
    QPushButton* pushButton_close = nullptr;
    int noteId = -1;
    std::vector<ShotgunUser> users;

private slots:
    void on_search_textChanged(const QString& text);
    void on_pushButton_close_clicked();
};
