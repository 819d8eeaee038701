#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

#include <vector>

class MireloCollection;

//! The asset browser window. Until its subsystem is built: a stand-in dialog (its one line and a
//! Close button) titled "Mirelo Browser".
class MireloBrowserDialog : public QDialog {
    Q_OBJECT

public:
    explicit MireloBrowserDialog(QWidget* parent = nullptr);

    //! Shows and raises the window; there is nothing in it to refresh yet.
    void ShowAndUpdate();
    //! The collection tree beside the assets; remembered until the window is built.
    bool IsCollectionTreeVisible() const { return collectionTreeVisible; }
    void ShowCollectionTree(bool visible) { collectionTreeVisible = visible; }
    bool collectionTreeVisible = true;
    //! Until the window is built: its refresh and the tree's clearing are counted, its status
    //! texts kept.
    void UpdateUserInterface() { ++refreshes; }
    void ClearCollectionTree() { ++treeClears; }
    void UpdateCollectionTree(MireloCollection* node) {
        static_cast<void>(node);
        ++treeUpdates;
    }
    void UpdateSearchAndPathMirelo() { ++pathUpdates; }
    void ShowStatusMessage(const QString& text, const QColor& colour, int seconds) {
        static_cast<void>(colour);
        static_cast<void>(seconds);
        statusMessages.push_back(text);
    }
    int refreshes = 0;
    int treeClears = 0;
    int treeUpdates = 0;
    int pathUpdates = 0;
    std::vector<QString> statusMessages;
};
