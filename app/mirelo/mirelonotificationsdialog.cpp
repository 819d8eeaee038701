#include "app/mirelo/mirelonotificationsdialog.h"

#include "app/mainwindow/mainwindow.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelobrowserinuse.h"
#include "app/mirelo/mirelonotificationcell.h"

#include "ui_mirelonotificationsdialog.h"

#include <QDesktopServices>
#include <QLocale>
#include <QUrl>

#include <map>

namespace {

//! The window the avatar downloads refresh: the one the main window keeps (the last made).
MireloNotificationsDialog*& shownDialog() {
    static MireloNotificationsDialog* dialog = nullptr;
    return dialog;
}

bool closing() {
    MainWindow* window = getMainWindow();
    return window && window->closing;
}

} // namespace

MireloNotificationsDialog::MireloNotificationsDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::MireloNotificationsDialog) {
    ui->setupUi(this);
    connect(this, &MireloNotificationsDialog::updateUINow, this,
            &MireloNotificationsDialog::updateUI);
    shownDialog() = this;
}

void MireloNotificationsDialog::ShowStatus(const QString& text, QColor colour, int seconds) {
    ShowTimedStatus(ui->label_notificationsStatus, text, colour, seconds);
}

MireloNotificationsDialog::~MireloNotificationsDialog() {
    if (this == shownDialog()) {
        shownDialog() = nullptr;
    }
    delete ui;
}

void MireloNotificationsDialog::updateUI() {
    const std::vector<MireloNotification> list = MireloInstance()->notifications;
    std::map<QDate, std::vector<const MireloNotification*>> days;
    for (const MireloNotification& notification : list) {
        days[notification.dateCreated.date()].push_back(&notification);
    }
    QTableWidget* table = ui->tableWidget_notifications;
    table->setRowCount(static_cast<int>(list.size() + days.size()));
    const QDate today = QDateTime::fromSecsSinceEpoch(MireloInstance()->now()).date();
    const QLocale english(QLocale::English);
    int row = 0;
    for (auto day = days.rbegin(); day != days.rend(); ++day) {
        const QString header =
            day->first == today ? QStringLiteral("Today") : english.toString(day->first, "d MMMM");
        auto* dateCell = qobject_cast<MireloNotificationDateCell*>(table->cellWidget(row, 0));
        if (!dateCell) {
            dateCell = new MireloNotificationDateCell(this);
            dateCell->updateForNewDate(header);
            table->setCellWidget(row, 0, dateCell);
        } else {
            dateCell->updateForNewDate(header);
        }
        table->resizeRowToContents(row);
        ++row;
        for (const MireloNotification* notification : day->second) {
            auto* cell = qobject_cast<MireloNotificationCell*>(table->cellWidget(row, 0));
            if (!cell) {
                cell = new MireloNotificationCell(this);
                cell->updateForNewNotification(*notification);
                table->setCellWidget(row, 0, cell);
            } else {
                cell->updateForNewNotification(*notification);
            }
            table->resizeRowToContents(row);
            ++row;
        }
    }
}

void MireloNotificationsDialog::updateUserIcons() {
    QTableWidget* table = ui->tableWidget_notifications;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (auto* cell = qobject_cast<MireloNotificationCell*>(table->cellWidget(row, 0))) {
            cell->upateUserIcon();
        }
    }
}

void MireloNotificationsDialog::UpdateUserIconsCallback() {
    MireloNotificationsDialog* dialog = shownDialog();
    if (closing() || !dialog || !dialog->isVisible() || dialog->iconRefreshPending) {
        return;
    }
    Mirelo* mirelo = MireloInstance();
    const qint64 now = mirelo->now();
    if (now - dialog->lastIconRefresh <= 0) {
        dialog->iconRefreshPending = true;
        QPointer<MireloNotificationsDialog> held(dialog);
        mirelo->later(1000, [held] {
            if (!held || closing()) {
                return;
            }
            held->updateUserIcons();
            held->lastIconRefresh = MireloInstance()->now();
            held->iconRefreshPending = false;
        });
        return;
    }
    dialog->updateUserIcons();
    dialog->lastIconRefresh = now;
}

void MireloNotificationsDialog::on_tableWidget_notifications_cellDoubleClicked(int row, int) {
    auto* cell =
        qobject_cast<MireloNotificationCell*>(ui->tableWidget_notifications->cellWidget(row, 0));
    if (!cell) {
        return;
    }
    Mirelo* mirelo = MireloInstance();
    const MireloNotification notification = mirelo->getNotificationList(cell->notificationId);
    if ("url" == notification.objectType) {
        const QUrl url(notification.objectId, QUrl::TolerantMode);
        // Only a web page: another scheme would act on this machine or on the player itself.
        if (url.isValid() && ("https" == url.scheme() || "http" == url.scheme())) {
            QDesktopServices::openUrl(url);
        }
        return;
    }
    QString assetId;
    if ("assets" == notification.objectType && "delete" != notification.eventType) {
        assetId = notification.objectId;
    } else if (("collections" == notification.objectType || "jobs" == notification.objectType) &&
               "assets" == notification.subObjectType) {
        assetId = notification.subObjectId;
    }
    if (!assetId.isEmpty()) {
        QString version;
        mirelo->addAssetTokorvala(assetId, version, -1, false, -1);
    }
}
