#pragma once

#include <QDialog>
#include <QString>

class MireloCollection;
class QTreeWidgetItem;
class Ui_MireloCollectionBrowser;

//! The destination-collection picker (browser 1 of the client): a tree of collections whose
//! levels are listed when a node is opened. It keeps the id and path of the last collection
//! selected; the caller runs it with exec() and reads them after Accepted. The main window
//! keeps one for the life of the program, so the tree and the choice persist between runs.
class MireloCollectionBrowser : public QDialog {
    Q_OBJECT

public:
    explicit MireloCollectionBrowser(QWidget* parent = nullptr);
    ~MireloCollectionBrowser() override;

    //! Empties the tree to its root item "/" (an empty id).
    void ClearCollectionTree();
    //! Merges a listed collection's children into its item (found by title and id).
    void UpdateCollectionTree(MireloCollection* collection);
    //! Makes an item carrying the id current, depth first (an item before its children, which
    //! are then not searched); of several in other branches the last stays current.
    void SelectCollectionInTree(QString& collectionId);
    void UpdateSelectStatusInTree(QTreeWidgetItem* item, QString& collectionId);
    static bool CollectionExistsInTreeItem(QTreeWidgetItem* item, QString collectionId);
    void UpdateUserInterface() {}
    //! Forgets the tree and the choice: a sign-out leaves nothing of the last user's.
    void Reset();

    //! The item-data role of an item's collection path.
    static constexpr int pathRole = 31;

    QString selectedCollectionId;
    QString selectedCollectionPath = "/";
    Ui_MireloCollectionBrowser* ui = nullptr;

public slots:
    void itemSelectionChanged();
    void itemDoubleClicked(QTreeWidgetItem* item, int column);
    void itemExpanded(QTreeWidgetItem* item);
    void on_pushButton_select_clicked();
    void on_pushButton_cancel_clicked();
};
