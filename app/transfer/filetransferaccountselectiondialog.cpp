/*
 * Builds a fixed-size window that lists the stored transfer accounts and leads either to the
 * remote browser or to the account editors. The application state's account list is the single
 * source: updateUI copies it into table rows, and a double click uses the row number as an index
 * back into it. The table and a message panel share one layout, and exactly one of them is shown,
 * depending on whether the list is empty. User actions reach the handlers through Qt's name-based
 * slot connection, so the object names set in the constructor matter.
 */
#include "app/transfer/filetransferaccountselectiondialog.h"

#include "app/core/applicationstate.h"
#include "app/mainwindow/mainwindow.h"
#include "app/transfer/filetransferbrowserdialog.h"
#include "app/transfer/transferaccountswindow.h"
#include "app/transfer/transferbrowsercontroller.h"

#include <QApplication>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidget>
#include <QVBoxLayout>

FileTransferAccountSelectionDialog::FileTransferAccountSelectionDialog(QWidget* parent)
    : QWidget(parent) {
    setObjectName("FileTransferAccountSelectionDialog");
    setWindowTitle(tr("Add From Server"));
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");

    accountTable = new QTableWidget(this);
    accountTable->setObjectName("accountTable");
    // Column 0 holds the icon at the default width of 60 pixels; column 1 holds the name and takes
    // the remaining width through the stretched last section.
    accountTable->setColumnCount(2);
    accountTable->setAutoScroll(false);
    accountTable->setTabKeyNavigation(false);
    accountTable->setDropIndicatorShown(false);
    accountTable->setDragDropOverwriteMode(false);
    accountTable->setSelectionMode(QAbstractItemView::SingleSelection);
    accountTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    accountTable->setIconSize(QSize(50, 50));
    accountTable->setShowGrid(false);
    accountTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    accountTable->horizontalHeader()->setVisible(false);
    accountTable->horizontalHeader()->setDefaultSectionSize(60);
    accountTable->horizontalHeader()->setHighlightSections(false);
    accountTable->horizontalHeader()->setStretchLastSection(true);
    accountTable->verticalHeader()->setVisible(false);
    accountTable->verticalHeader()->setMinimumSectionSize(32);
    accountTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    accountTable->verticalHeader()->setDefaultSectionSize(32);
    accountTable->verticalHeader()->setStretchLastSection(false);
    verticalLayout->addWidget(accountTable);

    // Sits in the same layout as the table; updateUI hides one of the two, and a hidden widget
    // takes up no space.
    backgroundMessage = new QWidget(this);
    backgroundMessage->setObjectName("backgroundMessage");
    backgroundMessage->setAutoFillBackground(false);
    backgroundMessage->setStyleSheet("background-color:#121212");
    auto* verticalLayout_2 = new QVBoxLayout(backgroundMessage);
    verticalLayout_2->setObjectName("verticalLayout_2");
    auto* verticalLayout_3 = new QVBoxLayout;
    verticalLayout_3->setObjectName("verticalLayout_3");
    verticalLayout_3->setContentsMargins(-1, 0, -1, -1);
    // Expanding spacers above, below and on both sides keep the message centred in the panel.
    verticalLayout_3->addItem(
        new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName("horizontalLayout_2");
    horizontalLayout_2->setContentsMargins(-1, 0, -1, -1);
    horizontalLayout_2->addItem(
        new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    label = new QLabel(backgroundMessage);
    label->setObjectName("label");
    label->setText(
        tr("<html><head/><body><p align=\"center\">You have no transfer accounts.</p>"
           "<p align=\"center\">To create a new transfer account</p>"
           "<p align=\"center\">click &quot;Configure Accounts&quot;.</p></body></html>"));
    horizontalLayout_2->addWidget(label);
    horizontalLayout_2->addItem(
        new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout_3->addLayout(horizontalLayout_2);
    verticalLayout_3->addItem(
        new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    verticalLayout_2->addLayout(verticalLayout_3);
    verticalLayout->addWidget(backgroundMessage);

    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->addItem(
        new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButton_configureAccounts = new QPushButton(tr("Configure Accounts"), this);
    pushButton_configureAccounts->setObjectName("pushButton_configureAccounts");
    horizontalLayout->addWidget(pushButton_configureAccounts);
    verticalLayout->addLayout(horizontalLayout);

    // Emitting updateUINow asks for a refresh. With the default connection type, an emit from
    // another thread is queued to this window's thread, where widgets must be touched.
    connect(this, &FileTransferAccountSelectionDialog::updateUINow, this,
            &FileTransferAccountSelectionDialog::updateUI);
    // Matches slots called on_<object name>_<signal> to child widgets, so it must run after the
    // children exist and have their names. Renaming accountTable or pushButton_configureAccounts
    // without its slot would leave the double click or the button with no effect.
    QMetaObject::connectSlotsByName(this);
    setFixedSize(386, 388);
    updateUI();
}

// Rebuilds the view from the current account list and can be called repeatedly. With no accounts
// it returns early; the old rows stay in the table but are hidden, and the next filled update
// replaces them.
void FileTransferAccountSelectionDialog::updateUI() {
    const auto& accounts = GetApplicationState()->fileTransferAccounts;
    if (accounts.empty()) {
        accountTable->hide();
        backgroundMessage->show();
        return;
    }
    accountTable->show();
    backgroundMessage->hide();
    accountTable->clearContents();
    // Also removes surplus rows when the list has become shorter.
    accountTable->setRowCount(static_cast<int>(accounts.size()));
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        const int row = static_cast<int>(i);
        auto* icon = new QTableWidgetItem(QIcon(accounts[i]->getIconPath()), QString());
        icon->setFlags(flags);
        // The table takes ownership of the item and deletes the one it replaces. Rows keep the
        // order of the list, which on_accountTable_cellDoubleClicked relies on.
        accountTable->setItem(row, 0, icon);
        auto* name = new QTableWidgetItem(accounts[i]->accountName);
        name->setFlags(flags);
        accountTable->setItem(row, 1, name);
    }
}

void FileTransferAccountSelectionDialog::on_accountTable_cellDoubleClicked(int row, int) {
    ApplicationState* state = GetApplicationState();
    // The list may have shrunk since the table was last filled: with two accounts left, a click on
    // row 2 is ignored. The negative test comes first because the cast would turn -1 into a huge
    // index.
    if (row < 0 || static_cast<std::size_t>(row) >= state->fileTransferAccounts.size()) {
        return;
    }
    FileTransferBrowserDialog::openOnAccount(state->fileTransferAccounts[row]);
}

void FileTransferAccountSelectionDialog::on_pushButton_configureAccounts_clicked() {
    ShowTransferAccountEditors();
}
