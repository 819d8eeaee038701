/*
 * Tells the user where a save ended up and offers to open that folder in the desktop's file
 * manager. The constructor takes the folder once from the save-frame controller, picks the wording
 * by kind and builds the widgets; the button's slot later works on that stored path. The slot is
 * found by its name, so the button's object name and the slot's name have to change together.
 */
#include "app/dialogs/saveframedonedialog.h"

#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/viewing/saveframecontroller.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

SaveFrameDoneDialog::SaveFrameDoneDialog(QWidget* parent, int kind)
    : QDialog(parent)
    , folderPath(GetSaveFrameController()->SetupSaveFrameFolder().absolutePath()) {
    setObjectName("SaveFrameDoneDialog");
    // The PDF wording is the starting value and stays for any kind other than 0 and 1; kind 2, for
    // example, reads "Export PDF".
    QString title = tr("Export PDF");
    QString message = tr("The PDF has been successfully exported to:");
    if (0 == kind) {
        title = tr("Saved Frame");
        message = tr("The current frame has been successfully saved to:");
    } else if (1 == kind) {
        title = tr("Saved Frames");
        message = tr("Your frames have been successfully saved to:");
    }
    setWindowTitle(title);
    auto* heading = new QLabel(title, this);
    heading->setObjectName("label_title");
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    auto* text = new QLabel(message, this);
    text->setObjectName("label_message");
    auto* path = new QLabel(folderPath, this);
    path->setObjectName("label_path");
    path->setTextFormat(Qt::PlainText);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path->setWordWrap(true);
    for (QLabel* label : {heading, text}) {
        label->setTextFormat(Qt::PlainText);
    }
    auto* open = new QPushButton(tr("Open Folder"), this);
    open->setObjectName("pushButton_openFolder");
    // Return is OK: the first button in the row would otherwise take the focus and, with it,
    // Return.
    open->setAutoDefault(false);
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName("pushButton_ok");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(open);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(text);
    layout->addWidget(path);
    layout->addLayout(buttons);
    setMinimumWidth(460);
    ok->setFocus();
    // Ties on_pushButton_openFolder_clicked() to the child named "pushButton_openFolder". It looks
    // the children up at the time of the call, so it has to come after the button exists and has
    // its name.
    QMetaObject::connectSlotsByName(this);
}

void SaveFrameDoneDialog::on_pushButton_openFolder_clicked() {
    // The failure callback is handed on and may run when this dialog is gone. It therefore holds a
    // guarded pointer and its own copy of the folder; if the dialog no longer exists, the message
    // box is titled "Open Folder" instead of taking the window title.
    QPointer<SaveFrameDoneDialog> self(this);
    const QString folder = folderPath;
    auto failed = [self, folder] {
        QString title = self ? self->windowTitle() : tr("Open Folder");
        QString text = tr("The folder could not be opened:\n\n%1").arg(folder);
        MessageBoxes::SingleButtonMessageBox(title, text, false);
    };
    // A folder that has been removed meanwhile, or a path that names a file, is reported here
    // without asking the desktop.
    if (!QFileInfo(folder).isDir()) {
        failed();
        return;
    }
    MainWindow::openThroughDesktop(QUrl::fromLocalFile(folder), failed);
}
