#include "app/dialogs/whatisnewdialog.h"

#include "app/core/applicationstate.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QIcon>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

//! The notes in the interface language (1 Chinese, 2 Japanese), else in English.
QString releaseNotes() {
    const int language = GetApplicationState()->language;
    QFile file(1 == language   ? QStringLiteral(":/Resources/releasenotes_zh.html")
               : 2 == language ? QStringLiteral(":/Resources/releasenotes_ja.html")
                               : QStringLiteral(":/Resources/releasenotes.html"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

WhatIsNewDialog::WhatIsNewDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("WhatIsNewDialog");
    setWindowTitle(tr("What's New"));
    resize(640, 480);

    _notes = new QTextBrowser(this);
    _notes->setObjectName("releaseNotes");
    _notes->setOpenLinks(false);
    _notes->setFocusPolicy(Qt::NoFocus);
    _notes->setHtml(releaseNotes());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    _close = buttons->button(QDialogButtonBox::Close);
    _close->setObjectName("closeButton");
    _close->setIcon(QIcon());
    _close->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(_notes);
    layout->addWidget(buttons);
}

QString WhatIsNewDialog::VersionText() {
    return QStringLiteral("v%1.%2.%3").arg(1).arg(0).arg(5);
}

void WhatIsNewDialog::SetupAndShow(bool modal) {
    setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    show();
    raise();
    activateWindow();
    _close->setFocus();
}

void WhatIsNewDialog::done(int result) {
    // Read: the next start of this version does not show the notes again, also when this run
    // does not end normally (the full save of the preferences happens only then).
    ApplicationState* state = GetApplicationState();
    state->lastViewedWhatIsNew = VersionText().toStdString();
    state->SavePreferenceNow(QStringLiteral("lastViewedWhatIsNew"));
    QDialog::done(result);
}
