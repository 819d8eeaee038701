#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QVector>

#include <utility>

//! Rows of names and values in two columns, "Name" and "Value"; the tool tip of a row is
//! "%1: %2" with its name and value.
class InfoModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit InfoModel(QObject* parent = nullptr);

    void addItem(const QString& name, const QString& value);
    //! Replaces the value of the row.
    void setItemValue(QString& value, int row);
    void clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVector<std::pair<QString, QString>> rows;
};
