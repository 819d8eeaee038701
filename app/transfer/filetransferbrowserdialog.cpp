#include "app/transfer/filetransferbrowserdialog.h"

#include "app/core/applicationstate.h"
#include "app/core/stringutilities.h"
#include "app/mainwindow/deferreddialog.h"
#include "app/playlist/playlistcontroller.h"
#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/transferbrowsercontroller.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpacerItem>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

FileTransferBrowserDialog* theBrowser = nullptr;

bool ascending() {
    return theBrowser && theBrowser->sortAscending;
}

template <class Key>
bool ordered(const Key& a, const Key& b) {
    return ascending() ? a < b : b < a;
}

} // namespace

bool SortRemoteFilesByName(const RemoteFileInfo& a, const RemoteFileInfo& b) {
    // Ordinal comparison of the UTF-16 code units: capitals before lower case.
    return ascending() ? a.name.compare(b.name, Qt::CaseSensitive) < 0
                       : b.name.compare(a.name, Qt::CaseSensitive) < 0;
}

bool SortRemoteFilesBySize(const RemoteFileInfo& a, const RemoteFileInfo& b) {
    return ordered(a.size, b.size);
}

bool SortRemoteFilesByType(const RemoteFileInfo& a, const RemoteFileInfo& b) {
    return ordered(a.kind, b.kind);
}

bool SortRemoteFilesByTime(const RemoteFileInfo& a, const RemoteFileInfo& b) {
    return ordered(a.time, b.time);
}

FileTransferBrowserDialog::FileTransferBrowserDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("FileTransferBrowserDialog");
    setWindowTitle(tr("Remote File Browser"));
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setContentsMargins(-1, 0, -1, -1);
    pushButtonBack = new QPushButton(QIcon(":/Resources/arrow_back.svg"), QString(), this);
    pushButtonBack->setObjectName("pushButtonBack");
    pushButtonBack->setFocusPolicy(Qt::NoFocus);
    pushButtonForward = new QPushButton(QIcon(":/Resources/arrow_forward.svg"), QString(), this);
    pushButtonForward->setObjectName("pushButtonForward");
    pushButtonForward->setFocusPolicy(Qt::NoFocus);
    lineEditLocation = new QLineEdit(this);
    lineEditLocation->setObjectName("lineEditLocation");
    horizontalLayout->addWidget(pushButtonBack);
    horizontalLayout->addWidget(pushButtonForward);
    horizontalLayout->addWidget(lineEditLocation);
    verticalLayout->addLayout(horizontalLayout);

    fileListTable = new QTableWidget(this);
    fileListTable->setObjectName("fileListTable");
    fileListTable->setColumnCount(4);
    fileListTable->setHorizontalHeaderLabels(
        {tr("Name"), tr("Size"), tr("Kind"), tr("Modfiation Date")});
    for (int column = 0; column < 4; ++column) {
        fileListTable->horizontalHeaderItem(column)->setTextAlignment(Qt::AlignLeft |
                                                                      Qt::AlignVCenter);
    }
    fileListTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fileListTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    fileListTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fileListTable->setShowGrid(false);
    fileListTable->horizontalHeader()->setDefaultSectionSize(100);
    fileListTable->horizontalHeader()->setStretchLastSection(false);
    fileListTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fileListTable->verticalHeader()->setVisible(false);
    fileListTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalLayout->addWidget(fileListTable);

    auto* horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName("horizontalLayout_2");
    horizontalLayout_2->setContentsMargins(-1, 0, -1, -1);
    labelStatus = new QLabel(tr("Status label"), this);
    labelStatus->setObjectName("labelStatus");
    horizontalLayout_2->addWidget(labelStatus);
    horizontalLayout_2->addItem(
        new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButtonDownload = new QPushButton(tr("Download"), this);
    pushButtonDownload->setObjectName("pushButtonDownload");
    pushButtonDownload->setFocusPolicy(Qt::NoFocus);
    pushButtonCancel = new QPushButton(tr("Cancel"), this);
    pushButtonCancel->setObjectName("pushButtonCancel");
    pushButtonCancel->setFocusPolicy(Qt::NoFocus);
    horizontalLayout_2->addWidget(pushButtonDownload);
    horizontalLayout_2->addWidget(pushButtonCancel);
    verticalLayout->addLayout(horizontalLayout_2);

    QMetaObject::connectSlotsByName(this);
    connect(this, &FileTransferBrowserDialog::updateUINow, this,
            &FileTransferBrowserDialog::updateUI);
    connect(GetTransferBrowserController(), &TransferBrowserController::updateUINow, this,
            &FileTransferBrowserDialog::updateUI);
    connect(fileListTable->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &FileTransferBrowserDialog::headerClicked);
    resize(675, 299);
    setMinimumSize(675, 299);
    theBrowser = this;
}

FileTransferBrowserDialog::~FileTransferBrowserDialog() {
    if (theBrowser == this) {
        theBrowser = nullptr;
    }
}

FileTransferBrowserDialog* FileTransferBrowserDialog::current() {
    return theBrowser;
}

void FileTransferBrowserDialog::openOnAccount(const std::shared_ptr<FileTransferAccount>& account) {
    if (!account) {
        return;
    }
    TransferBrowserController* controller = GetTransferBrowserController();
    // The browsing moves a copy: the stored account keeps its folder.
    controller->account = GetApplicationState()->CopyFileTransferAccount(account);
    controller->update();
    // The browser is one of the dialogs the window makes after its first frame.
    if (!theBrowser) {
        makeDeferredDialogs();
    }
    if (theBrowser) {
        theBrowser->show();
        theBrowser->raise();
        emit theBrowser->updateUINow();
    }
}

std::string
FileTransferBrowserDialog::getUrlFromAccount(std::shared_ptr<FileTransferAccount> account) {
    if (auto* ftp = dynamic_cast<FTPFileTransferAccount*>(account.get())) {
        return ftp->getUrl().toUtf8().toStdString();
    }
    return account->getUrlForVexa().toUtf8().toStdString();
}

void FileTransferBrowserDialog::sortFileList() {
    bool (*compare)(const RemoteFileInfo&, const RemoteFileInfo&) = nullptr;
    switch (sortColumn) {
        case 0:
            compare = SortRemoteFilesByName;
            break;
        case 1:
            compare = SortRemoteFilesBySize;
            break;
        case 2:
            compare = SortRemoteFilesByType;
            break;
        case 3:
            compare = SortRemoteFilesByTime;
            break;
        default:
            return;
    }
    // The comparators read the direction of the one browser.
    FileTransferBrowserDialog* previous = theBrowser;
    theBrowser = this;
    std::stable_sort(fileList.begin(), fileList.end(), compare);
    theBrowser = previous;
}

void FileTransferBrowserDialog::updateUI() {
    TransferBrowserController* controller = GetTransferBrowserController();
    fileList = controller->files;
    sortFileList();
    fileListTable->clearContents();
    fileListTable->setRowCount(static_cast<int>(fileList.size()));
    if (controller->account) {
        lineEditLocation->setText(controller->account->getNormalisedPath());
    }
    for (std::size_t i = 0; i < fileList.size(); ++i) {
        const RemoteFileInfo& entry = fileList[i];
        const bool file = entry.kind == 0;
        const int row = static_cast<int>(i);
        fileListTable->setItem(row, 0, new QTableWidgetItem(entry.name));
        fileListTable->setItem(
            row, 1,
            new QTableWidgetItem(file
                                     ? QString::fromStdString(
                                           StringUtilities::HumanReadableFileSizeString(entry.size))
                                     : QStringLiteral("-")));
        fileListTable->setItem(row, 2, new QTableWidgetItem(file ? tr("File") : tr("Dir")));
        fileListTable->setItem(row, 3,
                               new QTableWidgetItem(file ? QDateTime::fromSecsSinceEpoch(entry.time)
                                                               .toLocalTime()
                                                               .toString("HH:mm dd-MM-yyyy")
                                                         : QStringLiteral("-")));
    }
    labelStatus->setText(controller->statusString);
}

void FileTransferBrowserDialog::headerClicked(int index) {
    if (index == sortColumn) {
        sortAscending = !sortAscending;
    }
    sortColumn = index;
    sortFileList();
    emit updateUINow();
}

void FileTransferBrowserDialog::listAgain() {
    GetTransferBrowserController()->update();
    emit updateUINow();
}

void FileTransferBrowserDialog::on_pushButtonBack_clicked() {
    if (auto& account = GetTransferBrowserController()->account) {
        account->Back();
        listAgain();
    }
}

void FileTransferBrowserDialog::on_pushButtonForward_clicked() {
    if (auto& account = GetTransferBrowserController()->account) {
        account->Forward();
        listAgain();
    }
}

void FileTransferBrowserDialog::on_lineEditLocation_returnPressed() {
    if (auto& account = GetTransferBrowserController()->account) {
        account->path = lineEditLocation->text();
        listAgain();
    }
}

void FileTransferBrowserDialog::on_fileListTable_cellDoubleClicked(int row, int) {
    auto& account = GetTransferBrowserController()->account;
    if (!account || row < 0 || static_cast<std::size_t>(row) >= fileList.size()) {
        return;
    }
    const RemoteFileInfo entry = fileList[row];
    if (entry.kind == 1) {
        account->path = account->getNormalisedPath() + entry.name;
        listAgain();
    } else if (entry.kind == 0) {
        addFile(entry);
        emit updateUINow();
    }
}

void FileTransferBrowserDialog::on_pushButtonCancel_clicked() {
    close();
}

void FileTransferBrowserDialog::on_pushButtonDownload_clicked() {
    if (!GetTransferBrowserController()->account) {
        return;
    }
    const QModelIndexList rows = fileListTable->selectionModel()->selectedRows();
    std::vector<RemoteFileInfo> chosen;
    for (const QModelIndex& index : rows) {
        const int row = index.row();
        if (row >= 0 && static_cast<std::size_t>(row) < fileList.size() &&
            fileList[row].kind == 0) {
            chosen.push_back(fileList[row]);
        }
    }
    for (const RemoteFileInfo& entry : chosen) {
        addFile(entry);
    }
}

void FileTransferBrowserDialog::addFile(const RemoteFileInfo& entry) {
    ApplicationState* state = GetApplicationState();
    // Every added file gets an account of its own.
    std::shared_ptr<FileTransferAccount> copy =
        state->CopyFileTransferAccount(GetTransferBrowserController()->account);
    QString name = entry.name;
    copy->setupFilenameForVexa(name);
    const std::string link = getUrlFromAccount(copy);
    copy->url = QUrl(QString::fromStdString(link), QUrl::TolerantMode);
    QUrl shown = copy->url;
    shown.setPassword(QString());
    PlaylistController::AddMovieArgs args;
    args.filePath = shown.toString().toUtf8().toStdString();
    args.name = entry.name.toUtf8().toStdString();
    args.makeCurrent = state->makeNewMediaActive;
    args.maxNumberFileNameDigits = state->maxNumberFileNameDigits;
    args.fileTransferAccount = copy;
    const QString group = GetPlaylistController()->GetActiveGroup();
    if (!group.isEmpty()) {
        args.groupName = group.toUtf8().toStdString();
    }
    GetPlaylistController()->AddMovie(args);
}

void FileTransferBrowserDialog::resizeEvent(QResizeEvent* event) {
    const int width = fileListTable->width();
    const int size = width / 5;
    fileListTable->setColumnWidth(0, width / 2);
    fileListTable->setColumnWidth(1, size);
    fileListTable->setColumnWidth(2, size / 2);
    fileListTable->setColumnWidth(3, size);
    QDialog::resizeEvent(event);
}
