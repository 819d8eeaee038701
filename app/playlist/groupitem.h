#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class Ui_GroupItem;

//! One row of the playlist panel's groups table: the folder icon (open on the active group),
//! the group's name and how many items it holds.
class GroupItem : public QWidget {
    Q_OBJECT

public:
    GroupItem(QWidget* parent, QString& name, int count);
    ~GroupItem() override;

    //! "1 Item", "n Items", "999+ Items" above 999; empty for none.
    static QString CountText(int count);

    QString name;

private:
    std::unique_ptr<Ui_GroupItem> ui;
};
