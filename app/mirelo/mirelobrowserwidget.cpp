// The asset browser panel: the collection tree, the search and paging of the asset view, the
// status line. Its local-files view is in mirelobrowserlocalfiles.cpp.
#include "app/mirelo/mirelobrowserwidget.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/thumbnailcache.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelobrowserdialog.h"
#include "app/mirelo/mirelobrowserinuse.h"
#include "app/mirelo/mirelobulkuploaderdialog.h"
#include "app/mirelo/mirelolistcell.h"
#include "app/playlist/playlisttable.h"

#include "ui_mirelobrowserwidget.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSet>
#include <QSplitterHandle>
#include <QTimer>
#include <QTreeWidgetItem>

#include <functional>

// Serves as both the title and the stored id of the tree's local-files entry; isLocalFilesItem
// needs both to match.
const QString MireloBrowserWidget::localFilesId = QStringLiteral("Local Files");

namespace {

QIcon folderIcon() {
    return QIcon(":/Resources/mirelofolder.svg");
}

// The id is kept in the item's user data, as titles need not be unique. The expand arrow shows
// even without children, because a collection's children are asked for only when it is expanded.
QTreeWidgetItem* collectionItem(const QString& title, const QString& id, const QIcon& folder) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, title);
    item->setData(0, Qt::UserRole, id);
    item->setIcon(0, folder);
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

QString itemId(const QTreeWidgetItem* item) {
    return item->data(0, Qt::UserRole).toString();
}

bool isLocalFilesItem(const QTreeWidgetItem* item) {
    return MireloBrowserWidget::localFilesId == item->text(0) &&
           MireloBrowserWidget::localFilesId == itemId(item);
}

// Walks depth first and makes each match current, so with the same id in two branches the later
// one stays current. It does not look below a match. An empty id matches the "/" entry.
void selectLastMatch(QTreeWidget* tree, QTreeWidgetItem* item, const QString& id) {
    if (itemId(item) == id) {
        tree->setCurrentItem(item);
        return;
    }
    for (int i = 0; i < item->childCount(); ++i) {
        selectLastMatch(tree, item->child(i), id);
    }
}

} // namespace

MireloBrowserWidget::MireloBrowserWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui_MireloBrowserWidget) {
    ui->setupUi(this);
    QTableWidget* assets = ui->tableWidget_assets;
    assets->setSelectionBehavior(QAbstractItemView::SelectRows);
    assets->verticalHeader()->setDefaultSectionSize(64);
    assets->setEditTriggers(QAbstractItemView::NoEditTriggers);
    assets->setFocusPolicy(Qt::NoFocus);
    connect(assets->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &MireloBrowserWidget::assetHeaderClicked);

    ui->lineEdit_search->addAction(QIcon(MainWindow::GetGraphicForMode(":/Resources/search.svg")),
                                   QLineEdit::LeadingPosition);
    ui->lineEdit_search->setPlaceholderText(tr("Search..."));
    // Titles and paths come from the service: never read as markup.
    ui->label_path->setTextFormat(Qt::PlainText);
    ui->label_Status->setTextFormat(Qt::PlainText);

    // Puts the two fixed entries in place before the tree's signals are connected further down.
    ClearCollectionTree();
    QTreeWidget* tree = ui->collectionTreeWidget;
    // A double click already opens the item through its own signal. Expanding on top of that would
    // emit itemExpanded as well and request the same collection twice.
    tree->setExpandsOnDoubleClick(false);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setIconSize(QSize(24, 24));

    PlaylistTable* local = ui->tableWidget_playlist;
    local->verticalHeader()->setSectionsMovable(true);
    local->verticalHeader()->hide();
    local->verticalHeader()->setDefaultSectionSize(64);
    local->horizontalHeader()->hide();
    local->horizontalHeader()->setStretchLastSection(true);
    local->setDragEnabled(true);
    local->setDragDropMode(QAbstractItemView::DragDrop);
    local->setDragDropOverwriteMode(false);
    local->setSelectionBehavior(QAbstractItemView::SelectRows);
    local->setSelectionMode(QAbstractItemView::ExtendedSelection);
    local->setShowGrid(false);
    local->mireloBrowserTable = true;

    popupMenu = nullptr;
    connect(tree, &QTreeWidget::itemExpanded, this, &MireloBrowserWidget::itemExpanded);
    connect(tree, &QTreeWidget::itemDoubleClicked, this, &MireloBrowserWidget::itemDoubleClicked);

    ui->label_Status->clear();
    ui->label_Status->hide();

    statusMessageTimer = new QTimer(this);
    statusMessageTimer->setSingleShot(true);
    connect(statusMessageTimer, &QTimer::timeout, this,
            &MireloBrowserWidget::onStatusMessageTimerCallback);
    // Single shot and restarted on every change of the text, so a search starts only when typing
    // pauses.
    searchTextTimer = new QTimer(this);
    searchTextTimer->setSingleShot(true);
    connect(searchTextTimer, &QTimer::timeout, this, &MireloBrowserWidget::onSearchTextUpdateTimer);

    ui->widget_assetContainer->show();
    ui->widget_playlistContainer->hide();
    // Gives ShowCollectionTree a real handle width to restore before it has saved one itself.
    savedHandleWidth = ui->splitter->handleWidth();
}

MireloBrowserWidget::~MireloBrowserWidget() {
    // The menu's actions are children of the panel and are freed together with their menu here,
    // before the form goes.
    FreeMireloBrowserPopupMenu();
    delete ui;
}

// The collection tree

void MireloBrowserWidget::ClearCollectionTree() {
    QTreeWidget* tree = ui->collectionTreeWidget;
    // Deletes all items, so pointers to tree items held from before are no longer valid.
    tree->clear();
    const QIcon folder = folderIcon();
    tree->addTopLevelItem(collectionItem("/", QString(), folder));
    // The way into the local-files view: no child indicator, and an id no service id can be.
    QTreeWidgetItem* local = collectionItem(localFilesId, localFilesId, folder);
    local->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    tree->addTopLevelItem(local);
}

// Looks at the direct children only, not at deeper levels.
bool MireloBrowserWidget::CollectionExistsInTreeItem(QTreeWidgetItem* item,
                                                     const QString& collectionId) {
    for (int i = 0; i < item->childCount(); ++i) {
        if (itemId(item->child(i)) == collectionId) {
            return true;
        }
    }
    return false;
}

// Merges a collection's current children into its tree item. Items that remain keep their place
// and their own subtrees, new ones go to the end, and those no longer listed are deleted. With A,
// B, C shown and B, D listed, D is added, then C and A are removed, leaving B, D.
void MireloBrowserWidget::UpdateCollectionTree(MireloCollection* collection) {
    if (!collection) {
        return;
    }
    // The top level comes without a title, while its tree item is called "/".
    const QString key = collection->title.isEmpty() ? QString("/") : collection->title;
    QTreeWidget* tree = ui->collectionTreeWidget;
    QTreeWidgetItem* target = nullptr;
    for (QTreeWidgetItem* found : tree->findItems(key, Qt::MatchExactly | Qt::MatchRecursive, 0)) {
        // Several collections may share a title, so the id picks the right one among the matches.
        if (itemId(found) == collection->id) {
            target = found;
            break;
        }
    }
    if (!target) {
        return;
    }
    // Expanding the item at the end would otherwise emit itemExpanded, and openTreeItem would
    // request the same collection again, whose answer would lead back here.
    QSignalBlocker blocker(tree);
    // The ids on both sides once: a level of many thousand children merges in linear time.
    QSet<QString> shown;
    shown.reserve(target->childCount());
    for (int i = 0; i < target->childCount(); ++i) {
        shown.insert(itemId(target->child(i)));
    }
    QSet<QString> listed;
    listed.reserve(static_cast<qsizetype>(collection->children.size()));
    QList<QTreeWidgetItem*> added;
    const QIcon folder = folderIcon();
    for (const MireloCollection& child : collection->children) {
        listed.insert(child.id);
        if (!shown.contains(child.id)) {
            // Noted at once, so an id listed twice by the service gets only one item.
            shown.insert(child.id);
            added.append(collectionItem(child.title, child.id, folder));
        }
    }
    target->addChildren(added);
    // Runs backwards because taking a child out moves the later ones down by one. takeChild hands
    // the item over, so it has to be deleted here.
    for (int i = target->childCount() - 1; i >= 0; --i) {
        if (!listed.contains(itemId(target->child(i)))) {
            delete target->takeChild(i);
        }
    }
    // An empty level is left as it is: there is nothing to unfold.
    if (!collection->children.empty()) {
        target->setExpanded(true);
    }
}

// Covers the top-level entries one after the other, so the last match in the whole tree ends up
// current. This only moves the mark; nothing is requested from the service.
void MireloBrowserWidget::SelectCollectionInTree(QString& collectionId) {
    QTreeWidget* tree = ui->collectionTreeWidget;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        selectLastMatch(tree, tree->topLevelItem(i), collectionId);
    }
}

// Puts the tree back after a failed navigation: the failed collection is collapsed and the one
// still shown is marked again. Collapsing matters because itemExpanded fires only on a change, so
// an item left open could not be tried again by expanding it.
void MireloBrowserWidget::RestoreCollectionTree(const QString& failed, const QString& shown) {
    QTreeWidget* tree = ui->collectionTreeWidget;
    QSignalBlocker blocker(tree);
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        // The "/" entry has an empty id, so without this check an empty failed id would collapse
        // the root.
        if (!failed.isEmpty() && itemId(item) == failed) {
            item->setExpanded(false);
        }
        for (int i = 0; i < item->childCount(); ++i) {
            walk(item->child(i));
        }
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        walk(tree->topLevelItem(i));
    }
    // Cleared first, so that no entry stays marked when the shown collection is not in the tree.
    // An empty shown id marks "/".
    tree->setCurrentItem(nullptr);
    tree->clearSelection();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        selectLastMatch(tree, tree->topLevelItem(i), shown);
    }
}

bool MireloBrowserWidget::IsCollectionTreeVisible() {
    return ui->collectionTreeWidget->isVisibleTo(this);
}

void MireloBrowserWidget::ShowCollectionTree(bool show) {
    // More than a shortcut: hiding twice would save the hidden state, a handle width of 0 and a
    // tree of size 0, over the values needed to show the tree again.
    if (IsCollectionTreeVisible() == show) {
        return;
    }
    QSplitter* splitter = ui->splitter;
    if (show) {
        ui->label_path->show();
        ui->label_pathIcon->show();
        splitter->setHandleWidth(savedHandleWidth);
        ui->collectionTreeWidget->show();
        splitter->setSizes(savedSplitterSizes);
    } else {
        ui->label_path->hide();
        ui->label_pathIcon->hide();
        // Taken before the tree is hidden, while the splitter still has the user's layout.
        savedHandleWidth = splitter->handleWidth();
        savedSplitterSizes = splitter->sizes();
        ui->collectionTreeWidget->hide();
        splitter->setHandleWidth(0);
        splitter->setSizes({0, splitter->width()});
    }
    for (int i = 0; i < splitter->count(); ++i) {
        // A disabled handle cannot be dragged, so the hidden tree's place stays closed.
        splitter->handle(i)->setEnabled(show);
    }
}

// Common end of double click and expansion. The local-files entry switches views; a collection
// brings back the asset view, drops thumbnail work still waiting, requests the content and clears
// the search.
void MireloBrowserWidget::openTreeItem(QTreeWidgetItem* item) {
    if (!item) {
        return;
    }
    if (isLocalFilesItem(item)) {
        OpenLocalFileBrowser();
        return;
    }
    // Any collection leads back from the local files.
    ui->widget_playlistContainer->hide();
    ui->widget_assetContainer->show();
    Mirelo* mirelo = MireloInstance();
    QString id = itemId(item);
    // Inside a share the "/" entry has no content of its own to request, so only the path line
    // follows.
    if (!mirelo->shareId.empty() && id.isEmpty()) {
        UpdateSearchAndPath();
        return;
    }
    QString title = item->text(0);
    // Thumbnails still waiting belong to the list being left and would only delay those of the new
    // one.
    TheThumbnailCache()->clearPendingTasks();
    if (!mirelo->shareId.empty()) {
        mirelo->setupCollectionShareContent(id, title);
    } else {
        // Outside a share two requests are needed, one for the child collections of the tree and
        // one for the first page of assets.
        mirelo->setupCollectionList(id, title, 0);
        mirelo->setupAssetList(id, 1);
    }
    ClearSearch();
}

void MireloBrowserWidget::itemDoubleClicked(QTreeWidgetItem* item, int) {
    openTreeItem(item);
}

void MireloBrowserWidget::itemExpanded(QTreeWidgetItem* item) {
    openTreeItem(item);
}

// Search and paging

void MireloBrowserWidget::ClearSearch() {
    {
        // Without the blocker, clearing the field would count as typing, and the search timer
        // would load the same collection again 750 ms later.
        QSignalBlocker blocker(ui->lineEdit_search);
        ui->lineEdit_search->clear();
    }
    // "Search Results" goes with the search.
    UpdateSearchAndPath();
}

// A search text wins over the local-files view, and that over the collection's path. The local
// files therefore show "Search Results" while a filter is typed and "/Local Files/" otherwise.
void MireloBrowserWidget::UpdateSearchAndPath() {
    QString path;
    if (!ui->lineEdit_search->text().isEmpty()) {
        path = tr("Search Results");
    } else if (ui->widget_playlistContainer->isVisibleTo(this)) {
        path = QStringLiteral("/%1/").arg(tr("Local Files"));
    } else {
        path = MireloInstance()->currentCollectionPath[0];
    }
    ui->label_path->setText(path);
    // Tooltips detect rich text by themselves, so the path is escaped first; a title such as
    // "<b>x</b>" then appears as typed.
    ui->label_path->setToolTip(Qt::convertFromPlainText(path));
}

void MireloBrowserWidget::UpdateView() {
    // Asks again for the page already shown, so a refresh does not throw the user back to the
    // first one.
    PerformSearch(MireloInstance()->assetListPage);
}

// Loads one page from the source that fits the state: the search if there is a text, else the
// current collection, else the root. The last two also request the child collections, so the tree
// is refreshed along with the assets.
void MireloBrowserWidget::PerformSearch(int page) {
    UpdateSearchAndPath();
    Mirelo* mirelo = MireloInstance();
    const QString text = ui->lineEdit_search->text();
    const QString collectionId = mirelo->currentCollectionId[0];
    if (!text.isEmpty()) {
        mirelo->searchAssets(text, GetApplicationState()->mireloSearchScope, page);
    } else if (!collectionId.isEmpty()) {
        const QString name = mirelo->getCollectionName(collectionId, 0);
        mirelo->setupCollectionList(collectionId, name, 0);
        mirelo->setupAssetList(collectionId, page);
    } else {
        mirelo->setupCollectionList(QString(), QString(), 0);
        mirelo->setupAssetList(QString(), page);
    }
    ui->pushButton_addCollection->setEnabled(EnableAddCollectionButton());
}

void MireloBrowserWidget::on_lineEdit_search_textChanged(const QString&) {
    // Each change restarts the wait: three letters typed 200 ms apart start one search, 750 ms
    // after the last of them.
    searchTextTimer->start(750);
    ui->pushButton_addCollection->setEnabled(EnableAddCollectionButton());
}

void MireloBrowserWidget::onSearchTextUpdateTimer() {
    // The same field filters the playlist in the local-files view, without a request. A search in
    // the asset view starts at page 1, because the old page number belongs to another result.
    if (ui->widget_playlistContainer->isVisible()) {
        UpdateSearchAndPath();
        UpdatePlaylistTable();
    } else {
        PerformSearch(1);
    }
}

// With a search text the search is repeated for the new page. Otherwise only the assets are
// requested, as the child collections do not depend on the page.
void MireloBrowserWidget::changePage(int page) {
    Mirelo* mirelo = MireloInstance();
    if (!ui->lineEdit_search->text().isEmpty()) {
        PerformSearch(page);
    } else {
        const QString collectionId = mirelo->currentCollectionId[0];
        mirelo->setupAssetList(collectionId, page);
    }
    TheThumbnailCache()->clearPendingTasks();
}

void MireloBrowserWidget::on_pushButton_NextPage_clicked() {
    Mirelo* mirelo = MireloInstance();
    // On page 3 of 3 nothing happens, and likewise while no pages are known and the count is 0.
    if (mirelo->assetListPage < mirelo->assetListPages) {
        changePage(mirelo->assetListPage + 1);
    }
}

void MireloBrowserWidget::on_pushButton_PrevPage_clicked() {
    Mirelo* mirelo = MireloInstance();
    if (1 != mirelo->assetListPage) {
        changePage(mirelo->assetListPage - 1);
    }
}

// A click flips the one sort flag, whichever column was clicked, and requests the current page
// again. A collection and the root are asked for through different calls.
void MireloBrowserWidget::assetHeaderClicked(int) {
    Mirelo* mirelo = MireloInstance();
    mirelo->assetSortAscending = !mirelo->assetSortAscending;
    if (!mirelo->currentCollectionId[0].isEmpty()) {
        mirelo->searchAssets(ui->lineEdit_search->text(), 1, mirelo->assetListPage);
    } else {
        mirelo->searchRootAssets(mirelo->assetListPage);
    }
}

// The asset view

void MireloBrowserWidget::UpdateUserInterface() {
    // A hidden panel is not kept up to date, so whoever shows it has to call this afterwards.
    if (!isVisible()) {
        return;
    }
    Mirelo* mirelo = MireloInstance();
    // The tree is hidden only for a signed-in session whose shared object is a playlist or a
    // single asset, where there are no collections to walk through.
    if (mirelo->shareAuthToken.empty() && mirelo->authToken.empty()) {
        ShowCollectionTree(true);
    } else {
        const bool single =
            "playlists" == mirelo->sharedObjectType || "assets" == mirelo->sharedObjectType;
        ShowCollectionTree(!single);
    }
    // Uploading needs the role and is not offered inside a share.
    ui->toolButton_Upload->setVisible(mirelo->shareId.empty() &&
                                      mirelo->hasUserRole("web_can_upload"));
    ui->pushButton_addCollection->hide();
    if (ui->widget_playlistContainer->isVisibleTo(this)) {
        UpdateSearchAndPath();
        UpdatePlaylistTable();
        // The asset table is not on screen in this view and is left as it was.
        return;
    }

    QTableWidget* table = ui->tableWidget_assets;
    // The selection is remembered by asset id, not by row, because a new list can put the same
    // asset in another row.
    QSet<QString> selected;
    for (const QModelIndex& index : table->selectionModel()->selectedRows(0)) {
        if (auto* cell = qobject_cast<MireloListCell*>(table->cellWidget(index.row(), 0))) {
            selected.insert(cell->asset.id);
        }
    }
    table->setUpdatesEnabled(false);
    table->clearSelection();
    const int rows = static_cast<int>(mirelo->assetList.size());
    table->setColumnCount(1);
    // Fewer rows than before delete the surplus cells; the remaining ones are reused below with
    // their new asset.
    table->setRowCount(rows);
    bool first = true;
    for (int row = 0; row < rows; ++row) {
        MireloAsset& asset = mirelo->assetList[static_cast<size_t>(row)];
        if (auto* cell = qobject_cast<MireloListCell*>(table->cellWidget(row, 0))) {
            cell->updateCellForNewAsset(asset);
        } else {
            table->setCellWidget(row, 0, new MireloListCell(this, asset));
        }
        if (selected.contains(asset.id)) {
            // The first match goes through selectRow, and the others are added to the selection,
            // as a further selectRow could replace what is already selected. With a and c selected
            // and the new list c, d, a, row 0 is selected first and row 2 is added.
            if (first) {
                table->selectRow(row);
                first = false;
            } else {
                table->selectionModel()->select(table->model()->index(row, 0),
                                                QItemSelectionModel::Select |
                                                    QItemSelectionModel::Rows);
            }
        }
    }
    table->setUpdatesEnabled(true);
    UpdateSearchAndPath();
    // A page count of 0 hides the paging controls altogether.
    const bool paged = 0 != mirelo->assetListPages;
    ui->pushButton_PrevPage->setVisible(paged);
    ui->label_Page->setVisible(paged);
    ui->pushButton_NextPage->setVisible(paged);
    ui->label_Page->setText(
        tr("Page %1/%2").arg(mirelo->assetListPage).arg(mirelo->assetListPages));
    ui->pushButton_addCollection->setEnabled(EnableAddCollectionButton());
}

void MireloBrowserWidget::ShowAndUpdate() {
    // Refreshes first, then clears the status line, so showing the panel starts without an old
    // message.
    UpdateUserInterface();
    ui->label_Status->clear();
    ui->label_Status->hide();
}

// Shows one message at a time, with one timer shared by all of them. An empty text clears the line
// at once and stops the timer.
void MireloBrowserWidget::ShowStatusMessage(QString& text, QColor colour, int seconds) {
    if (text.isEmpty()) {
        onStatusMessageTimerCallback();
        statusMessageTimer->stop();
        return;
    }
    // Negative seconds: the text stays until the next one.
    if (seconds >= 0) {
        // Starting a running timer restarts it, so an earlier message's time cannot cut this one
        // short. With 3 seconds the line is cleared after 3000 ms.
        statusMessageTimer->start(seconds * 1000);
    } else {
        // A timer left running from an earlier message would clear this lasting one.
        statusMessageTimer->stop();
    }
    QPalette palette = ui->label_Status->palette();
    palette.setColor(QPalette::All, QPalette::WindowText, colour);
    ui->label_Status->setPalette(palette);
    ui->label_Status->setText(text);
    ui->label_Status->show();
}

void MireloBrowserWidget::onStatusMessageTimerCallback() {
    ui->label_Status->clear();
    ui->label_Status->hide();
}

void MireloBrowserWidget::UpdateAssetThumbnailsInCells() {
    QTableWidget* table = ui->tableWidget_assets;
    const int rows = static_cast<int>(MireloInstance()->assetList.size());
    // Bounded by both counts, because the asset list can already have changed while the table
    // still has the rows of the previous refresh.
    for (int row = 0; row < rows && row < table->rowCount(); ++row) {
        if (auto* cell = qobject_cast<MireloListCell*>(table->cellWidget(row, 0))) {
            cell->updateThumbnail();
        }
    }
}

// False during a search and at the root, where there is no single collection to add, and false
// when the list holds nothing but collections, an empty list included.
bool MireloBrowserWidget::EnableAddCollectionButton() {
    Mirelo* mirelo = MireloInstance();
    if (!ui->lineEdit_search->text().isEmpty() || mirelo->currentCollectionId[0].isEmpty()) {
        return false;
    }
    return std::any_of(mirelo->assetList.begin(), mirelo->assetList.end(),
                       [](const MireloAsset& asset) { return "collections" != asset.objectType; });
}

void MireloBrowserWidget::on_pushButton_addCollection_clicked() {
    Mirelo* mirelo = MireloInstance();
    const QString collectionId = mirelo->currentCollectionId[0];
    if (!collectionId.isEmpty()) {
        mirelo->setupAndAddOrUpdateCollectionTokorvala(collectionId, true);
    }
    UpdateUserInterface();
    // Has to follow the refresh, which enables the button again whenever the collection has
    // assets.
    ui->pushButton_addCollection->setEnabled(false);
    QString text = tr("%1 added to %2").arg(mirelo->currentCollectionName[0], "DuruvaDezira");
    ShowStatusInBrowserInUse(text, Qt::white, 3);
    QTableWidget* table = ui->tableWidget_assets;
    // The assets on this page go in with the collection, so their own add buttons are switched
    // off, after the refresh has given the cells their assets.
    for (int row = 0; row < table->rowCount(); ++row) {
        if (auto* cell = qobject_cast<MireloListCell*>(table->cellWidget(row, 0))) {
            cell->setAddToSessionButtonEnabled(false);
        }
    }
}

void MireloBrowserWidget::on_toolButton_Upload_clicked() {
    QString filter;
    QList<QString> files = KVFileDialog::getOpenFileNames(
        this, tr("Upload Movies"), QString(), "*.*", &filter, MainWindow::GetFileDialogOptions());
    // Nothing was chosen or the dialog was cancelled.
    if (files.isEmpty()) {
        return;
    }
    MainWindow* window = getMainWindow();
    // Borrowed only: the main window keeps ownership of the uploader. Without a main window or an
    // uploader the chosen files are dropped.
    MireloBulkUploaderDialog* uploader = window ? window->mireloBulkUploaderDialog.get() : nullptr;
    if (!uploader) {
        return;
    }
    Mirelo* mirelo = MireloInstance();
    QString id = mirelo->currentCollectionId[0];
    QString path = mirelo->currentCollectionPath[0];
    // The uploader is opened on the current collection before it is given the files, so the target
    // is set when the paths arrive.
    uploader->show(id, path);
    uploader->addFilePaths(files);
    uploader->raise();
}
