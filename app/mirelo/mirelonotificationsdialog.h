#pragma once

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QString>
#include <QWidget>

struct MireloNotification;
namespace Ui {
class MireloNotificationsDialog;
class MireloNotificationCell;
class MireloNotificationDateCell;
} // namespace Ui

//! The asset service's notifications of the user: a header row per local day, newest first,
//! then that day's notifications (who did what to which target, and how long ago); a
//! double-click opens the target.
class MireloNotificationsDialog : public QDialog {
    Q_OBJECT

public:
    explicit MireloNotificationsDialog(QWidget* parent = nullptr);
    ~MireloNotificationsDialog() override;

    //! The status line over the list (its failures).
    void ShowStatus(const QString& text, QColor colour, int seconds);
    //! Every notification row's avatar again.
    void updateUserIcons();
    //! The thumbnail cache's answer to a finished picture: the avatars at most once a second.
    static void UpdateUserIconsCallback();

    Ui::MireloNotificationsDialog* ui = nullptr;
    bool iconRefreshPending = false;
    qint64 lastIconRefresh = 0;

signals:
    void updateUINow();

public slots:
    void updateUI();
    void on_tableWidget_notifications_cellDoubleClicked(int row, int column);
};
