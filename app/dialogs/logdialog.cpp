/*
 * Shows one log file at a time, picked by name in a combo box, as read-only text. Picking another
 * name, showing the window and clearing a file all lead to Reload, which reads the file from disk
 * afresh. Nothing here watches the file, so lines written while the window stays open appear at
 * the next reload.
 */
#include "app/dialogs/logdialog.h"

#include "app/core/filelog.h"
#include "app/dialogs/messageboxes.h"
#include "app/scripting/findandreplacedialog.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

LogDialog::LogDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("LogDialog");
    setWindowTitle(tr("Log Viewer"));
    resize(800, 600);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    logs = new QComboBox(this);
    logs->setObjectName("comboBox_Logs");
    // Filling the empty box selects its first entry and emits currentIndexChanged. The signal is
    // connected further down, once the text view exists, because Reload writes to that view; the
    // first read is left to showEvent.
    logs->addItems(LogNames());
    top->addWidget(logs, 1);
    gear = new QToolButton(this);
    gear->setObjectName("toolButton_Gear");
    gear->setText(QString::fromUtf8("\u2699"));
    gear->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(gear);
    QAction* find = menu->addAction(tr("Find"));
    find->setObjectName("actionFind");
    gear->setMenu(menu);
    top->addWidget(gear);
    layout->addLayout(top);

    text = new QPlainTextEdit(this);
    text->setObjectName("plainTextEdit_Log");
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(text, 1);

    auto* bottom = new QHBoxLayout;
    clearButton = new QPushButton(tr("Clear Log file"), this);
    clearButton->setObjectName("pushButton_ClearLog");
    bottom->addWidget(clearButton);
    bottom->addStretch(1);
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName("pushButton_Close");
    bottom->addWidget(close);
    layout->addLayout(bottom);

    // The find window belongs to no window, as a tool of its own over the text.
    finder = new FindDialog(nullptr, text);

    connect(logs, &QComboBox::currentIndexChanged, this, [this] { Reload(); });
    // show does nothing for a find window that is already open, so raise brings it to the front.
    connect(find, &QAction::triggered, this, [this] {
        finder->show();
        finder->raise();
    });
    connect(clearButton, &QPushButton::clicked, this, &LogDialog::ClearLogFile);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

LogDialog::~LogDialog() {
    // The finder has no parent to delete it. Deleting it here also ends it before the text view it
    // works on, which goes later with the dialog's other children.
    delete finder;
}

const QStringList& LogDialog::LogNames() {
    // These strings serve both as the combo box entries and as the file names CurrentLogPath
    // builds on, so a translated or prettified entry would point to no file.
    static const QStringList names = {"javascript.txt",    "python.txt", "network.txt",
                                      "filetransfers.txt", "orvane.txt", "flow.txt",
                                      "conflicts.txt",     "mirelo.txt"};
    return names;
}

QString LogDialog::CurrentLogPath() const {
    return QString("%1/%2/%3").arg(FileLog::GetLogFolder(), "Mirelo Player", logs->currentText());
}

void LogDialog::Reload() {
    QFile file(CurrentLogPath());
    // A log that can't be opened, such as one not written yet, shows as empty text with no
    // message.
    text->setPlainText(file.open(QIODevice::ReadOnly | QIODevice::Text)
                           ? QString::fromUtf8(file.readAll())
                           : QString());
}

void LogDialog::ClearLogFile() {
    QString title = tr("Clear Log file");
    QString message = tr("Are you sure you want to clear this log file?");
    QString yes = tr("Yes");
    QString no = tr("No");
    // The last argument puts the keyboard focus on "No", so a stray Enter doesn't clear the log.
    if (MessageBoxes::DoubleButtonMessageBox(title, message, yes, no, true) != QMessageBox::Yes) {
        return;
    }
    QFile file(CurrentLogPath());
    // Opening for writing would create a missing file, so a log that doesn't exist is left alone.
    if (file.exists()) {
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    // Reading the file back, instead of just emptying the view, keeps the old text on screen if
    // the truncation failed.
    Reload();
}

void LogDialog::showEvent(QShowEvent* event) {
    Reload();
    QDialog::showEvent(event);
}
