/*
 * Asks the application controller for a version check and turns the answer into one of four
 * messages. The answer does not come back as a return value: the constructor puts a callback into
 * the shared service hooks, and that callback calls showAnswer. The hook stays set for the
 * dialog's lifetime, so an answer is shown whether or not checkForUpdates was called here.
 */
#include "app/dialogs/checkforupdatesdialog.h"

#include "app/core/applicationcontroller.h"
#include "app/core/servicehooks.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

CheckForUpdatesDialog::CheckForUpdatesDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("CheckForUpdatesDialog");
    setWindowTitle(tr("Check For Updates"));
    current = new QLabel(ApplicationController::RunningVersion(), this);
    newest = new QLabel(tr("Unknown"), this);
    status = new QLabel(this);
    // The server's texts are shown as they came, never as markup.
    for (QLabel* label : {current, newest, status}) {
        label->setTextFormat(Qt::PlainText);
    }
    status->setWordWrap(true);
    auto* form = new QFormLayout();
    form->addRow(tr("Current version:"), current);
    form->addRow(tr("Newest version:"), newest);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(status);
    layout->addWidget(buttons);
    setMinimumWidth(360);

    GetServiceHooks().updateCheckAnswered = [this](bool answered, const QString& latest,
                                                   const QString& minimum) {
        showAnswer(answered, latest, minimum);
    };
}

// The callback holds a bare pointer to this dialog, so it must go before the dialog does; an
// answer arriving later would otherwise reach a deleted object.
CheckForUpdatesDialog::~CheckForUpdatesDialog() {
    GetServiceHooks().updateCheckAnswered = nullptr;
}

void CheckForUpdatesDialog::checkForUpdates() {
    newest->setText(tr("Unknown"));
    // The waiting texts are set before the check starts, so an answer that came during the call
    // would not be overwritten by them.
    status->setText(tr("Checking for updates..."));
    GetApplicationController()->checkForUpdatesAndValidVersion();
}

void CheckForUpdatesDialog::showAnswer(bool answered, const QString& latest,
                                       const QString& minimum) {
    const std::string running = ApplicationController::RunningVersion().toStdString();
    if (!answered) {
        newest->setText(tr("Unknown"));
        status->setText(tr("The update server could not be reached."));
        return;
    }
    newest->setText(latest.isEmpty() ? tr("Unknown") : latest);
    // The minimum is tested before the latest, because a version below the minimum is normally
    // below the latest too and would get the milder message. Running 1.0.5 with minimum 1.1.0 and
    // latest 1.2.0 is told to install 1.2.0; with no latest given, the text names 1.1.0.
    if (!minimum.isEmpty() &&
        ApplicationController::IsNewerVersion(running, minimum.toStdString())) {
        status->setText(tr("This version is no longer supported. Please install version %1.")
                            .arg(latest.isEmpty() ? minimum : latest));
    } else if (!latest.isEmpty() &&
               ApplicationController::IsNewerVersion(running, latest.toStdString())) {
        status->setText(tr("A new version is available."));
    } else {
        status->setText(tr("You are running the latest version."));
    }
}
