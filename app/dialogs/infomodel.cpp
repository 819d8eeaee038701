/*
 * Holds name and value pairs in `rows` and serves them to Qt's views as a flat, read-only table.
 * Each change is announced through the model's signals, so attached views follow it.
 */
#include "app/dialogs/infomodel.h"

InfoModel::InfoModel(QObject* parent)
    : QAbstractTableModel(parent) {}

void InfoModel::addItem(const QString& name, const QString& value) {
    // The new row's index is the size before the append, and views must be told before the vector
    // changes.
    beginInsertRows(QModelIndex(), rows.size(), rows.size());
    rows.push_back({name, value});
    endInsertRows();
}

void InfoModel::setItemValue(QString& value, int row) {
    // A row out of range is ignored without a signal.
    if (row < 0 || row >= rows.size()) {
        return;
    }
    rows[row].second = value;
    // Column 0 is included because its tool tip also contains the value.
    emit dataChanged(index(row, 0), index(row, 1));
}

void InfoModel::clear() {
    beginResetModel();
    rows.clear();
    endResetModel();
}

int InfoModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

int InfoModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant InfoModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows.size()) {
        return {};
    }
    const auto& [name, value] = rows[index.row()];
    if (Qt::DisplayRole == role) {
        return index.column() == 0 ? name : value;
    }
    if (Qt::ToolTipRole == role) {
        return QString("%1: %2").arg(name, value);
    }
    return {};
}

QVariant InfoModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || Qt::DisplayRole != role) {
        return {};
    }
    return section == 0 ? tr("Name") : tr("Value");
}
