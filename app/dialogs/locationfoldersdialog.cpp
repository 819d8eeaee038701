/*
 * Shows and edits the folder list kept in the application state's locateDirectories. The widget
 * holds no list of its own: adding and removing change the stored vector first, and updateUI then
 * rebuilds the rows from it. Code elsewhere can ask for the same rebuild through the
 * refreshLocationFolders service hook, which the dialog fills in its constructor and empties in
 * its destructor.
 */
#include "app/dialogs/locationfoldersdialog.h"

#include "app/core/applicationstate.h"
#include "app/core/servicehooks.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/playlist/playlistcontroller.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

LocationFoldersDialog::LocationFoldersDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("LocationFoldersDialog");
    setWindowTitle(tr("Location Folders"));
    auto* heading =
        new QLabel(tr("Folders searched for missing media (at most %1)").arg(maximumFolders), this);
    list = new QListWidget(this);
    auto* add = new QPushButton(tr("Add..."), this);
    remove = new QPushButton(tr("Remove"), this);
    connect(add, &QPushButton::clicked, this, &LocationFoldersDialog::addFolder);
    connect(remove, &QPushButton::clicked, this, &LocationFoldersDialog::removeFolder);
    connect(list, &QListWidget::currentRowChanged, this,
            [this](int row) { remove->setEnabled(row >= 0); });
    auto* row = new QHBoxLayout();
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(list);
    layout->addLayout(row);
    layout->addWidget(buttons);
    resize(480, 320);

    // The hook captures this, so it must not outlive the dialog; the destructor empties it.
    GetServiceHooks().refreshLocationFolders = [this] {
        if (isVisible()) {
            updateUI();
        }
    };
    // The hook skips a dialog that is not visible, so the first fill is a direct call.
    updateUI();
}

LocationFoldersDialog::~LocationFoldersDialog() {
    GetServiceHooks().refreshLocationFolders = nullptr;
}

void LocationFoldersDialog::updateUI() {
    list->clear();
    // Rows follow the vector's order, and removeFolder uses the row number as the vector index.
    // Sorting the widget would make it erase the wrong folder.
    for (const std::string& folder : GetApplicationState()->locateDirectories) {
        list->addItem(QString::fromStdString(folder));
    }
    remove->setEnabled(list->currentRow() >= 0);
}

void LocationFoldersDialog::addFolder() {
    std::vector<std::string>& folders = GetApplicationState()->locateDirectories;
    // Checked before the folder chooser opens: with 9 stored the tenth can still be added, with 10
    // the message appears instead.
    if (folders.size() >= static_cast<size_t>(maximumFolders)) {
        QString title = tr("Location Folders");
        QString text = tr("No more than %1 location folders can be added. Remove a folder "
                          "before adding another.")
                           .arg(maximumFolders);
        MessageBoxes::SingleButtonMessageBox(title, text, false);
        return;
    }
    const QString folder =
        KVFileDialog::getExistingDirectory(this, tr("Add Location Folder"), QString());
    // An empty result means the chooser was cancelled, and nothing changes.
    if (folder.isEmpty()) {
        return;
    }
    std::string path = folder.toStdString();
    GetApplicationState()->AddLocationDirectory(path);
    updateUI();
    // The items still missing are looked for again, in the new folder too.
    GetPlaylistController()->LocateMissingMovies();
}

void LocationFoldersDialog::removeFolder() {
    const int row = list->currentRow();
    std::vector<std::string>& folders = GetApplicationState()->locateDirectories;
    // The row is -1 when nothing is selected. The upper check covers a vector that shrank since
    // the list was filled: row 3 with 3 folders left is ignored.
    if (row < 0 || row >= static_cast<int>(folders.size())) {
        return;
    }
    folders.erase(folders.begin() + row);
    updateUI();
}
