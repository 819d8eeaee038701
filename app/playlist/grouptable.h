#pragma once

#include <QTableWidget>

//! The groups table of the playlist panel: a plain table whose rows the panel rebuilds with one
//! group row widget each.
class GroupTable : public QTableWidget {
public:
    explicit GroupTable(QWidget* parent = nullptr);
};
