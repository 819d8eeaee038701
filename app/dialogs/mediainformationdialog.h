#pragma once

#include <QDialog>

#include "app/dialogs/infomodel.h"

class QLineEdit;
class QSortFilterProxyModel;
class QTreeView;

//! The media information dialog (file mediainformationdialog.h): the current media's name,
//! path, frames, target and playing rates, encryption, view and its metadata, in a tree that a
//! filter line narrows.
class MovieInspectorDialog : public QDialog {
    Q_OBJECT

public:
    explicit MovieInspectorDialog(QWidget* parent = nullptr);

    //! Fills the model with the rows of the current media and keeps the rows of the two rates.
    static void UpdateTree(QTreeView* tree, QSortFilterProxyModel* proxy, InfoModel& model,
                           int& targetFpsRow, int& playingFpsRow);

    InfoModel& model() { return info; }
    QLineEdit* filterEdit() const { return filter; }
    QSortFilterProxyModel* proxyModel() const { return proxy; }

public slots:
    void updateUINow();
    //! Refreshes the two rate rows while the dialog is shown.
    void updatePlaySpeed();

private:
    //! The rate the current item plays at: the one chosen for it (Modify Frame Rate; for a
    //! sequence, its member's on screen), else its media's.
    static QString targetFps();

    InfoModel info;
    QTreeView* tree = nullptr;
    QSortFilterProxyModel* proxy = nullptr;
    QLineEdit* filter = nullptr;
    int targetFpsRow = -1;
    int playingFpsRow = -1;
};
