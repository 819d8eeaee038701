#include "app/orvane/orvanebrowserdialog.h"

#include "app/dialogs/standinwindow.h"
#include "app/dialogs/translationstrings.h"

OrvaneBrowserDialog* OrvaneBrowserDialog::instance = nullptr;

OrvaneBrowserDialog::OrvaneBrowserDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("OrvaneBrowserDialog");
    setWindowTitle(tr("Orvane Browser"));
    SetUpStandInWindow(this, tr("Orvane's projects, shots and versions will be browsed here."));
    instance = this;
}

OrvaneBrowserDialog::~OrvaneBrowserDialog() {
    if (this == instance) {
        instance = nullptr;
    }
}

void OrvaneBrowserDialog::ResetPages() {
    currentPage = 0;
    pageOffsets.clear();
    pageOffsets[0] = 0;
}

void OrvaneBrowserDialog::resetView() {
    currentView = 8;
    ResetPages();
}

OrvaneBrowserDialog& TheOrvaneBrowserWindow() {
    Q_ASSERT(OrvaneBrowserDialog::instance);
    return *OrvaneBrowserDialog::instance;
}

void showOrvaneBrowserUpdating() {
    if (OrvaneBrowserDialog* window = OrvaneBrowserDialog::instance) {
        window->showMessage(TranslationStrings::GetIntegrationsUpdateString(), false);
    }
}

void refreshOrvaneBrowser() {
    if (OrvaneBrowserDialog* window = OrvaneBrowserDialog::instance) {
        window->updateUserInterface();
        window->showMessage(QString(), false);
    }
}
