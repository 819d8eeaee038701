/*
 * Shows a tree of collections that fills level by level and remembers which one was chosen.
 * Opening or double-clicking an item asks the Mirelo instance for that collection's children as
 * browser 1; the listing comes back later through UpdateCollectionTree, which merges it into the
 * item that has the same title and id. Each item carries its collection id in Qt::UserRole and its
 * path in pathRole, and the selection handler copies both into the public fields the caller reads.
 * The root item has an empty id and no path, which the code reads as "/". Signals are blocked
 * during a merge, since expanding an item would otherwise ask for the same listing again.
 */
#include "app/mirelo/mirelocollectionbrowser.h"

#include "app/mirelo/mirelo.h"

#include "ui_mirelocollectionbrowser.h"

#include <QSet>
#include <QTreeWidgetItem>

namespace {

// The indicator is forced on because a new item has no children yet. Without it there would be no
// arrow to open, and itemExpanded, which fetches the children, could not be reached that way.
QTreeWidgetItem* folderItem(const QString& title, const QString& id) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, title);
    item->setData(0, Qt::UserRole, id);
    item->setIcon(0, QIcon(":/Resources/mirelofolder.svg"));
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

QString collectionItemId(const QTreeWidgetItem* item) {
    return item->data(0, Qt::UserRole).toString();
}

} // namespace

MireloCollectionBrowser::MireloCollectionBrowser(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_MireloCollectionBrowser) {
    ui->setupUi(this);
    // Titles and paths come from the service: never read as markup.
    ui->label_path->setTextFormat(Qt::PlainText);
    ClearCollectionTree();
    selectedCollectionId.clear();
    selectedCollectionPath = "/";
    QTreeWidget* tree = ui->collectionTreeWidget;
    // A double click already requests the listing through itemDoubleClicked. If the tree also
    // expanded the item by itself, itemExpanded would send the same request a second time.
    tree->setExpandsOnDoubleClick(false);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setIconSize(QSize(24, 24));
    connect(tree, &QTreeWidget::itemExpanded, this, &MireloCollectionBrowser::itemExpanded);
    connect(tree, &QTreeWidget::itemDoubleClicked, this,
            &MireloCollectionBrowser::itemDoubleClicked);
    connect(tree, &QTreeWidget::itemSelectionChanged, this,
            &MireloCollectionBrowser::itemSelectionChanged);
    connect(ui->pushButton_select, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->pushButton_cancel, &QPushButton::clicked, this, &QDialog::reject);
    ui->label_path->setText(selectedCollectionPath);
}

MireloCollectionBrowser::~MireloCollectionBrowser() {
    delete ui;
}

// Clearing deletes every item, so item pointers held from before are invalid afterwards. The
// stored choice is left alone here; Reset clears that as well.
void MireloCollectionBrowser::ClearCollectionTree() {
    QTreeWidget* tree = ui->collectionTreeWidget;
    tree->clear();
    tree->addTopLevelItem(folderItem("/", QString()));
}

void MireloCollectionBrowser::Reset() {
    ClearCollectionTree();
    selectedCollectionId.clear();
    selectedCollectionPath = "/";
    ui->label_path->setText(selectedCollectionPath);
}

void MireloCollectionBrowser::itemDoubleClicked(QTreeWidgetItem* item, int) {
    itemExpanded(item);
}

void MireloCollectionBrowser::itemExpanded(QTreeWidgetItem* item) {
    if (!item) {
        return;
    }
    // The root item passes an empty id, which setupCollectionList takes as a request for the root
    // collections. The request is sent at each opening, so a level that was listed before is
    // brought up to date.
    MireloInstance()->setupCollectionList(collectionItemId(item), item->text(0), 1);
}

// Looks at the direct children only; a collection deeper down is not found.
bool MireloCollectionBrowser::CollectionExistsInTreeItem(QTreeWidgetItem* item,
                                                         QString collectionId) {
    for (int i = 0; i < item->childCount(); ++i) {
        if (collectionItemId(item->child(i)) == collectionId) {
            return true;
        }
    }
    return false;
}

void MireloCollectionBrowser::UpdateCollectionTree(MireloCollection* collection) {
    if (!collection) {
        return;
    }
    // The root node has an empty title while its item reads "/", so the title is translated before
    // the search. Titles may repeat in different branches, so the id decides among the matches.
    const QString key = collection->title.isEmpty() ? QString("/") : collection->title;
    QTreeWidget* tree = ui->collectionTreeWidget;
    QTreeWidgetItem* target = nullptr;
    for (QTreeWidgetItem* found : tree->findItems(key, Qt::MatchExactly | Qt::MatchRecursive, 0)) {
        if (collectionItemId(found) == collection->id) {
            target = found;
            break;
        }
    }
    if (!target) {
        return;
    }
    // setExpanded below would emit itemExpanded, whose handler requests this very listing again,
    // and its reply would end up here once more. Blocking also keeps the removal of a selected
    // item from reaching itemSelectionChanged.
    QSignalBlocker blocker(tree);
    QSet<QString> shown;
    for (int i = 0; i < target->childCount(); ++i) {
        shown.insert(collectionItemId(target->child(i)));
    }
    QSet<QString> listed;
    // Items already shown are left in place, so their subtrees and expanded state survive a new
    // listing. Adding each new id to `shown` keeps a repeated entry from making two items.
    for (const MireloCollection& child : collection->children) {
        listed.insert(child.id);
        if (!shown.contains(child.id)) {
            shown.insert(child.id);
            QTreeWidgetItem* item = folderItem(child.title, child.id);
            item->setData(0, pathRole, child.path);
            target->addChild(item);
        }
    }
    // Runs from the end because takeChild shifts the later indexes down. takeChild only detaches
    // the item, so the delete is needed; it frees the item's subtree too.
    for (int i = target->childCount() - 1; i >= 0; --i) {
        if (!listed.contains(collectionItemId(target->child(i)))) {
            delete target->takeChild(i);
        }
    }
    if (!collection->children.empty()) {
        target->setExpanded(true);
    }
}

void MireloCollectionBrowser::itemSelectionChanged() {
    const QList<QTreeWidgetItem*> selected = ui->collectionTreeWidget->selectedItems();
    // A selection that has become empty, for example when the tree is cleared, keeps the last
    // choice instead of erasing it.
    if (selected.isEmpty()) {
        return;
    }
    const QTreeWidgetItem* item = selected.first();
    selectedCollectionId = collectionItemId(item);
    const QString path = item->data(0, pathRole).toString();
    selectedCollectionPath = path.isEmpty() ? QString("/") : path;
    ui->label_path->setText(selectedCollectionPath);
}

void MireloCollectionBrowser::SelectCollectionInTree(QString& collectionId) {
    QTreeWidget* tree = ui->collectionTreeWidget;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        UpdateSelectStatusInTree(tree->topLevelItem(i), collectionId);
    }
}

void MireloCollectionBrowser::UpdateSelectStatusInTree(QTreeWidgetItem* item,
                                                       QString& collectionId) {
    if (collectionItemId(item) == collectionId) {
        // Making the item current also selects it, so itemSelectionChanged runs and updates the
        // stored id, path and label. An id that is nowhere in the tree changes nothing.
        ui->collectionTreeWidget->setCurrentItem(item);
        return;
    }
    for (int i = 0; i < item->childCount(); ++i) {
        UpdateSelectStatusInTree(item->child(i), collectionId);
    }
}

void MireloCollectionBrowser::on_pushButton_select_clicked() {
    accept();
}

void MireloCollectionBrowser::on_pushButton_cancel_clicked() {
    reject();
}
