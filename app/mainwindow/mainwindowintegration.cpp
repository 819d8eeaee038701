// The tracking service's web views, the release-notes check and the developer menu.
#include "app/mainwindow/mainwindow.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/whatisnewdialog.h"
#include "app/orvane/orvanebrowserdialog.h"
#include "app/orvane/orvaneeditnotedialog.h"
#include "app/orvane/orvanepublishdialog.h"
#include "app/scripting/browserform.h"

#include "ui_mainwindow.h"

#include <QMenu>
#include <QTimer>

void MainWindow::BrowserFormDeleter::operator()(BrowserForm* form) const {
    delete form;
}

QString MainWindow::WhatIsNewVersionText() {
    return WhatIsNewDialog::VersionText();
}

void MainWindow::CheckWhatisNew() {
    QTimer::singleShot(0, this, [this] {
        // The dialog records the version as read when it is closed.
        if (WhatIsNewVersionText().toStdString() != GetApplicationState()->lastViewedWhatIsNew) {
            whatIsNewDialog->SetupAndShow(true);
        }
    });
}

void MainWindow::UpdateDevMenu() {
    ui->menuDev->menuAction()->setVisible(GetApplicationState()->showDeveloperMenu);
}

void MainWindow::CreateBrowsers() {
    std::vector<std::string> pages;
    SetupDefaultIndexPaths(pages);
    const QString titles[] = {tr("File Picker"), tr("Info"), tr("Feedback"), tr("Login")};
    // All entries are the same page; the login view takes the third.
    const size_t entries[] = {0, 1, 2, 2};
    for (size_t view = 0; view < browserForms.size(); ++view) {
        std::string title = titles[view].toStdString();
        browserForms[view].reset(new BrowserForm(pages[entries[view]], title));
    }
}

void MainWindow::closeBrowserWindows(bool clear) {
    closeBrowserWindowsFrom(0, clear);
}

void MainWindow::closeNotesAndInfoBrowserWindows(bool clear) {
    closeBrowserWindowsFrom(1, clear);
}

void MainWindow::closeBrowserWindowsFrom(size_t first, bool clear) {
    // The login view (3) is never among them.
    for (size_t view = first; view < 3; ++view) {
        if (BrowserForm* form = browserForms[view].get()) {
            if (clear) {
                form->ClearHtml();
            }
            form->close();
        }
    }
}

void MainWindow::DeleteBrowsers() {
    for (auto& form : browserForms) {
        form.reset();
    }
}

void MainWindow::closeOrvaneWindows() {
    orvaneEditNoteDialog->close();
    orvaneBrowserDialog->close();
    orvanePublishDialog->close();
    closeBrowserWindows(true);
    DeleteBrowsers();
    CreateBrowsers();
}

void MainWindow::runJavaScriptOnBrowser(int index, std::string& script) {
    if (index < 0 || index >= static_cast<int>(browserForms.size())) {
        return;
    }
    if (BrowserForm* form = browserForms[static_cast<size_t>(index)].get()) {
        form->CallFunctionOnPage(script);
    }
}
