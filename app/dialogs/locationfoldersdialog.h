#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

//! The folders searched for missing media, at most ten, with buttons to add and remove one.
class LocationFoldersDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int maximumFolders = 10;

    explicit LocationFoldersDialog(QWidget* parent = nullptr);
    ~LocationFoldersDialog() override;

    //! Asks for a folder and adds it; refused with a message when ten are listed.
    void addFolder();
    //! Removes the selected folder.
    void removeFolder();

    QListWidget* folderList() const { return list; }

public slots:
    //! Refills the list from the settings.
    void updateUI();

private:
    QListWidget* list = nullptr;
    QPushButton* remove = nullptr;
};
