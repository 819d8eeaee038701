#pragma once

#include <QWidget>

class QLabel;
struct MireloShare;

//! One row of the side panel's share list. Until the share cells are built: the share's title
//! as plain text; the thumbnail refresh only counts.
class MireloListShareCell : public QWidget {
    Q_OBJECT

public:
    MireloListShareCell(QWidget* parent, MireloShare* share);

    void updateCellForNewShare(MireloShare* share);
    void updateThumbnail() { ++thumbnailRefreshes; }

    QLabel* title = nullptr;
    int thumbnailRefreshes = 0;
};
