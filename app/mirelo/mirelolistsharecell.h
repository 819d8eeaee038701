#pragma once

#include "app/mirelo/mirelo.h"

#include <QWidget>

#include <memory>

namespace Ui {
class MireloListShareCell;
}

//! One row of the side panel's share list: the shared object's thumbnail, the share's title,
//! kind and expiry, "Open Share" and the copy-link button. It keeps its own copy of the share.
class MireloListShareCell : public QWidget {
    Q_OBJECT

public:
    MireloListShareCell(QWidget* parent, MireloShare& share);
    ~MireloListShareCell() override;

    //! Takes a copy of the share and refills the row.
    void updateCellForNewShare(MireloShare& share);
    void updateUI();
    //! The share's thumbnail once downloaded, else the icon of its kind.
    void updateThumbnail();

    std::unique_ptr<Ui::MireloListShareCell> ui;
    MireloShare share;

private slots:
    void on_pushButton_VisitShare_clicked();
    void on_pushButton_copyUrl_clicked();
};
