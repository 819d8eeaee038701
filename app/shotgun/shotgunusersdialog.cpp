#include "app/shotgun/shotgunusersdialog.h"

#include "app/mainwindow/mainwindow.h"
#include "app/shotgun/shotgunpublishdialog.h"
#include "app/shotgun/shotgunusercell.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

ShotgunUsersDialog::ShotgunUsersDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ShotgunUsersDialog");
    setWindowTitle(tr("Flow Users"));
    resize(400, 300);
    setMinimumSize(400, 300);
    auto* verticalLayout = new QVBoxLayout(this);
    search = new QLineEdit(this);
    search->setObjectName("search");
    search->setPlaceholderText(tr("Search..."));
    verticalLayout->addWidget(search);
    usersTable = new QTableWidget(this);
    usersTable->setObjectName("usersTable");
    usersTable->setColumnCount(1);
    usersTable->horizontalHeader()->setVisible(false);
    usersTable->verticalHeader()->setVisible(false);
    usersTable->horizontalHeader()->setStretchLastSection(true);
    usersTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    usersTable->setSelectionMode(QAbstractItemView::NoSelection);
    usersTable->setShowGrid(false);
    usersTable->setWordWrap(false);
    usersTable->setCornerButtonEnabled(false);
    usersTable->setTabKeyNavigation(false);
    usersTable->setDropIndicatorShown(false);
    verticalLayout->addWidget(usersTable);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    pushButton_close = new QPushButton(tr("Close"), this);
    pushButton_close->setObjectName("pushButton_close");
    buttons->addWidget(pushButton_close);
    verticalLayout->addLayout(buttons);
    QMetaObject::connectSlotsByName(this);
    QString icon = QStringLiteral(":/Resources/search.svg");
    if (MainWindow* window = getMainWindow()) {
        icon = window->GetGraphicForMode(icon);
    }
    search->addAction(QIcon(icon), QLineEdit::LeadingPosition);
}

void ShotgunUsersDialog::SetupAndShow(int id, std::vector<ShotgunUser>& addressed) {
    users = addressed;
    search->clear();
    noteId = id;
    UpdateTable();
    show();
    raise();
}

std::vector<ShotgunUser> ShotgunUsersDialog::GetFilterUserList() {
    const QString text = search->text();
    std::vector<ShotgunUser> found;
    for (const ShotgunUser& user : users) {
        if (text.isEmpty() || user.name.contains(text, Qt::CaseInsensitive)) {
            found.push_back(user);
        }
    }
    return found;
}

void ShotgunUsersDialog::UpdateTable() {
    usersTable->clearContents();
    std::vector<ShotgunUser> shown = GetFilterUserList();
    usersTable->setRowCount(static_cast<int>(shown.size()));
    for (int row = 0; row < static_cast<int>(shown.size()); ++row) {
        usersTable->setCellWidget(row, 0, new ShotgunUserCell(this, noteId, shown[row]));
    }
}

void ShotgunUsersDialog::UpdateUser(ShotgunUser& user) {
    if (users.empty()) {
        return;
    }
    for (ShotgunUser& entry : users) {
        if (entry.id == user.id) {
            entry.name = user.name;
            entry.id = user.id;
            entry.isGroup = user.isGroup;
            entry.selected = user.selected;
            entry.selectedForNewNote = user.selectedForNewNote;
            if (MainWindow* window = getMainWindow()) {
                window->shotgunPublishDialog->UpdateNoteWithUsers(noteId, users);
            }
            return;
        }
    }
}

void ShotgunUsersDialog::on_search_textChanged(const QString&) {
    UpdateTable();
}

void ShotgunUsersDialog::on_pushButton_close_clicked() {
    close();
}
