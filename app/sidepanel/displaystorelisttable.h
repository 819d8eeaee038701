#pragma once

#include <QTableWidget>

//! The side panel's annotation table: a right-button press opens the panel's annotation menu
//! and leaves the selection as it is; every other press is the table's.
class DisplayStoreListTable : public QTableWidget {
    Q_OBJECT

public:
    explicit DisplayStoreListTable(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
