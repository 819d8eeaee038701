#pragma once

#include <QDialog>
#include <QString>

class MireloCollection;

//! The destination-collection picker. Until its subsystem is built: a stand-in dialog (its one line
//! and a Close button) titled "Choose Collection".
class MireloCollectionBrowser : public QDialog {
    Q_OBJECT

public:
    explicit MireloCollectionBrowser(QWidget* parent = nullptr);
    //! Until the picker is built: its tree's refreshes are counted.
    void UpdateCollectionTree(MireloCollection* node) {
        static_cast<void>(node);
        ++treeUpdates;
    }
    int treeUpdates = 0;
    //! The collection chosen when the picker was accepted: empty id and "/" for the root.
    QString selectedCollectionId;
    QString selectedCollectionPath = "/";
};
