#include "app/transfer/transferaccountswindow.h"

#include "app/core/applicationstate.h"
#include "app/mainwindow/mainwindow.h"
#include "app/preferences/preferencesdialog.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QWidget>

namespace {

constexpr const char* windowName = "TransferAccountsWindow";

//! The edited accounts reach the settings file as the window hides.
class AccountsWindow : public QWidget {
public:
    explicit AccountsWindow(QWidget* parent)
        : QWidget(parent, Qt::Window) {
        setObjectName(windowName);
        setWindowTitle(QWidget::tr("Transfer Accounts"));
    }

protected:
    void hideEvent(QHideEvent* event) override {
        GetApplicationState()->SavePreferences();
        QWidget::hideEvent(event);
    }
};

} // namespace

QWidget* ShowTransferAccountEditors() {
    MainWindow* main = getMainWindow();
    PreferencesDialog* preferences = main ? main->GetPreferencesDialog() : nullptr;
    if (!preferences) {
        return nullptr;
    }
    auto* window = preferences->findChild<QWidget*>(windowName, Qt::FindDirectChildrenOnly);
    if (!window) {
        QWidget* page = preferences->findChild<QWidget*>("fileTransfers");
        if (!page) {
            return nullptr;
        }
        // The page and its controls stay the dialog's children (through this window), so the
        // dialog's own handlers keep working on them and it deletes them with itself.
        window = new AccountsWindow(preferences);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
        page->show();
    }
    preferences->UpdateFileTransferTable();
    preferences->UpdateFileTransferWidgets();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
