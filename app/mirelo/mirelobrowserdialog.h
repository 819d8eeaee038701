#pragma once

#include <QDialog>

//! The asset browser window. Until its subsystem is built: a stand-in dialog (its one line and a Close button) titled "Mirelo Browser".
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
};
