#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

struct MireloNotification;
namespace Ui {
class MireloNotificationCell;
class MireloNotificationDateCell;
} // namespace Ui

//! One notification row.
class MireloNotificationCell : public QWidget {
    Q_OBJECT

public:
    explicit MireloNotificationCell(QWidget* parent = nullptr);
    ~MireloNotificationCell() override;

    void updateForNewNotification(const MireloNotification& notification);
    void upateUserIcon();

    Ui::MireloNotificationCell* ui = nullptr;
    QString userInitial;
    QString userPhotoUrl;
    QString notificationId;
    //! The event texts by "object type|event type|sub-object type", filled by the first row.
    static QHash<QString, QString> messageLookUp;
};

//! The header row of one day.
class MireloNotificationDateCell : public QWidget {
    Q_OBJECT

public:
    explicit MireloNotificationDateCell(QWidget* parent = nullptr);
    ~MireloNotificationDateCell() override;

    void updateForNewDate(const QString& text);

    Ui::MireloNotificationDateCell* ui = nullptr;
};
