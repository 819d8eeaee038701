/*
 * Shows the Flow client's current records as a one-column table of cell widgets, and turns
 * searching, paging and sorting into calls on that client. The browser window holds the view
 * number, the page and the active project, sequence, shot and playlist, while the client holds the
 * records and the page count; both are read afresh at each use. Searching and paging store the
 * page in the browser and then start a query through readPage, whereas sorting changes the
 * client's order and redraws directly. The view number selects the cell type, the query and the
 * visible controls, so the switches have to agree on its meaning.
 */
#include "app/shotgun/shotgunlist.h"

#include "app/mainwindow/mainwindow.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/shotgun/shotgunlistcellplaylist.h"
#include "app/shotgun/shotgunlistcellproject.h"
#include "app/shotgun/shotgunlistcellsequence.h"
#include "app/shotgun/shotgunlistcellshot.h"
#include "app/shotgun/shotgunlistcellversion.h"

#include "app/shotgun/shotguncell.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The button starts without a parent; it gets one when its row layout joins the widget's main
// layout. An icon size of 0 keeps the style's default size.
QPushButton* flatButton(const char* name, const char* icon, int iconSize) {
    auto* button = new QPushButton();
    button->setObjectName(name);
    button->setFlat(true);
    button->setIcon(QIcon(icon));
    if (iconSize > 0) {
        button->setIconSize(QSize(iconSize, iconSize));
    }
    return button;
}

//! Fills the table with one cell per record of a copy of the client's list.
template <typename Cell, typename Record>
void fill(QTableWidget* table, QWidget* parent, std::vector<Record> records) {
    // Rows must exist before a cell widget can be put in them. When the new list is shorter, the
    // table deletes the surplus rows together with their cells.
    table->setRowCount(static_cast<int>(records.size()));
    for (int row = 0; row < static_cast<int>(records.size()); ++row) {
        // The table takes ownership of the cell and deletes the one it replaces. The cell gets a
        // reference into this function's own vector, which is gone on return, so a cell has to
        // copy whatever it needs later.
        table->setCellWidget(row, 0, new Cell(parent, records[static_cast<size_t>(row)]));
    }
}

// The cast gives null for an empty row or a cell of another type, so rows still left from a
// different view are passed over.
template <typename Cell>
void refreshCells(QTableWidget* table) {
    for (int row = 0; row < table->rowCount(); ++row) {
        if (auto* cell = qobject_cast<Cell*>(table->cellWidget(row, 0))) {
            cell->updateUI();
        }
    }
}

} // namespace

ShotgunList::ShotgunList(QWidget* parent)
    : QWidget(parent) {
    flowcell::useResources();
    setObjectName("ShotgunList");
    setWindowTitle(tr("Form"));
    resize(844, 651);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout();
    top->setObjectName("horizontalLayout");
    backButton = flatButton("backButton", ":/Resources/sg/vov_accessory_arrow.png", 24);
    top->addWidget(backButton);
    top->addStretch();
    pushButton_sort = flatButton("pushButton_sort", ":/Resources/sg/sort.svg", 20);
    pushButton_sort->setFixedSize(20, 20);
    top->addWidget(pushButton_sort);
    lineEditSearch = new QLineEdit();
    lineEditSearch->setObjectName("lineEditSearch");
    top->addWidget(lineEditSearch);
    top->addStretch();
    optionsbutton = flatButton("optionsbutton", ":/Resources/sg/vov_icon_settings.png", 24);
    top->addWidget(optionsbutton);
    verticalLayout->addLayout(top);

    tableWidget = new QTableWidget();
    tableWidget->setObjectName("tableWidget");
    tableWidget->setColumnCount(1);
    tableWidget->horizontalHeader()->setVisible(false);
    tableWidget->verticalHeader()->setVisible(false);
    tableWidget->horizontalHeader()->setHighlightSections(false);
    tableWidget->verticalHeader()->setHighlightSections(false);
    tableWidget->horizontalHeader()->setStretchLastSection(true);
    verticalLayout->addWidget(tableWidget);

    auto* bottom = new QHBoxLayout();
    bottom->setObjectName("horizontalLayout_2");
    pushButtonDecPage = flatButton("pushButtonDecPage", ":/Resources/sg/vov_decpage.png", 0);
    bottom->addWidget(pushButtonDecPage);
    labelPageNumber = new QLabel(tr("Page 1/1"));
    labelPageNumber->setObjectName("labelPageNumber");
    bottom->addWidget(labelPageNumber);
    pushButtonIncPage = flatButton("pushButtonIncPage", ":/Resources/sg/vov_incpage.png", 0);
    bottom->addWidget(pushButtonIncPage);
    bottom->addStretch();
    statusLabel = new QLabel(tr("TextLabel"));
    statusLabel->setObjectName("statusLabel");
    statusLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bottom->addWidget(statusLabel);
    bottom->addSpacing(15);
    verticalLayout->addLayout(bottom);
    // Looks up the on_..._... slots by the object names of child widgets. The controls become
    // children when their layouts are added above, so this call has to come after that, and
    // renaming a control means renaming its slot.
    QMetaObject::connectSlotsByName(this);

    tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The cells' thumbnails are 80 pixels high, so a row of 106 leaves 26 for margins.
    tableWidget->verticalHeader()->setDefaultSectionSize(106);
    tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A click on the table itself does not take the keyboard focus away from the search line.
    tableWidget->setFocusPolicy(Qt::NoFocus);
    lineEditSearch->addAction(QIcon(MainWindow::GetGraphicForMode(":/Resources/search.svg")),
                              QLineEdit::LeadingPosition);
    lineEditSearch->setPlaceholderText(tr("Search..."));
    pushButton_sort->hide();
    // Clears the placeholder text the status label was created with.
    showMessage(QString(), false);
}

// Draws what the client holds at this moment and starts no query itself. Without a browser window
// there is no view to draw, and the table stays as it is.
void ShotgunList::updateUserInterface() {
    ShotgunBrowserWindow* browser = TheShotgunBrowserWindow();
    if (!browser) {
        return;
    }
    const int view = browser->view;
    // Painting is held back while the rows are replaced, so half-built lists are not shown. It is
    // switched on again at the end; a return added in between would leave the table frozen.
    tableWidget->setUpdatesEnabled(false);
    // Taken before the rows change and put back after the rebuild, so a refresh does not throw the
    // user to the top. In a shorter list the scroll bar limits the value to its own range.
    const int scroll = tableWidget->verticalScrollBar()->value();
    pushButton_sort->setVisible(1 == view || 5 == view);
    Shotgun* client = ShotgunInstance();
    switch (view) {
        case 0:
            fill<ShotgunListCellProject>(tableWidget, this, client->projects);
            break;
        case 1:
            fill<ShotgunListCellVersion>(tableWidget, this, client->versions);
            break;
        case 2:
            // This view has no records in the client: its rows are three fixed choices, passed as
            // the numbers 0 to 2.
            fill<ShotgunListCellVersionPlayList>(tableWidget, this, std::vector<int>{0, 1, 2});
            break;
        case 3:
            fill<ShotgunListCellSequence>(tableWidget, this, client->sequences);
            break;
        case 4:
            fill<ShotgunListCellShot>(tableWidget, this, client->shots);
            break;
        case 5:
            fill<shotgunlistcellplaylist>(tableWidget, this, client->playlists);
            break;
        default:
            break;
    }
    // The page controls need a valid page, more than one page and a view backed by a query. Page 2
    // with a page count of 3 shows "Page 2/3"; a page count of 1 hides all three controls.
    const bool paged = browser->page >= 1 && client->pageCount > 1 && 2 != view;
    pushButtonDecPage->setVisible(paged);
    labelPageNumber->setVisible(paged);
    pushButtonIncPage->setVisible(paged);
    if (paged) {
        labelPageNumber->setText(tr("Page %1/%2").arg(browser->page).arg(client->pageCount));
    }
    lineEditSearch->setVisible(2 != view);
    tableWidget->verticalScrollBar()->setValue(scroll);
    tableWidget->setUpdatesEnabled(true);
}

// Updates the existing cells in place, without rebuilding rows. A missing browser becomes view -1
// and falls to the default; views 2 and 5 have no case either, and playlist rows show a fixed
// default picture.
void ShotgunList::updateThumbnails() {
    ShotgunBrowserWindow* browser = TheShotgunBrowserWindow();
    switch (browser ? browser->view : -1) {
        case 0:
            refreshCells<ShotgunListCellProject>(tableWidget);
            break;
        case 1:
            refreshCells<ShotgunListCellVersion>(tableWidget);
            break;
        case 3:
            refreshCells<ShotgunListCellSequence>(tableWidget);
            break;
        case 4:
            refreshCells<ShotgunListCellShot>(tableWidget);
            break;
        default:
            break;
    }
}

void ShotgunList::showMessage(const QString& text, bool isError) {
    statusLabel->setText(text);
    QPalette palette;
    // Only the text role is set here; the label keeps inheriting its other colours.
    palette.setColor(QPalette::WindowText, isError ? Qt::red : Qt::white);
    statusLabel->setPalette(palette);
    statusLabel->setAutoFillBackground(true);
    statusLabel->show();
}

// Setting the text from code does not emit returnPressed, so no query starts.
void ShotgunList::clearSearch() {
    lineEditSearch->setText(QString());
}

void ShotgunList::on_backButton_clicked() {
    if (ShotgunBrowserWindow* browser = TheShotgunBrowserWindow()) {
        browser->OnBack();
    }
}

void ShotgunList::on_optionsbutton_clicked() {
    if (MainWindow* window = getMainWindow()) {
        window->on_actionShotgridPreferences_triggered();
    }
}

// Starts the query for the browser's view with the text now in the search line. It does not store
// the page: callers set browser->page first, so that the label and the request agree. View 2 has
// no case because its rows are fixed.
void ShotgunList::readPage(int page) {
    ShotgunBrowserWindow* browser = TheShotgunBrowserWindow();
    if (!browser) {
        return;
    }
    Shotgun* client = ShotgunInstance();
    const QString search = lineEditSearch->text();
    const int project = static_cast<int>(browser->activeProject.id);
    ShotgunEntity noOwner;
    switch (browser->view) {
        case 0:
            client->SetupProjectList(search, page);
            break;
        case 1:
            // Takes the playlist and the shot from the browser, where a double click on a playlist
            // or shot row has stored them.
            client->SetupVersionList(project, static_cast<int>(browser->activePlaylist.id),
                                     browser->activeShot.id, search, noOwner, -1, page);
            break;
        case 3:
            client->SetUpSequences(project, search, page);
            break;
        case 4:
            client->SetupShotList(project, browser->activeSequence.id, search, page);
            break;
        case 5:
            client->SetupPlayLists(project, search, page);
            break;
        default:
            break;
    }
}

void ShotgunList::on_lineEditSearch_returnPressed() {
    if (ShotgunBrowserWindow* browser = TheShotgunBrowserWindow()) {
        // A new search text can give fewer pages, so the old page number may not exist in its
        // results; reading starts over at page 1.
        browser->page = 1;
        readPage(1);
    }
}

void ShotgunList::on_pushButtonIncPage_clicked() {
    ShotgunBrowserWindow* browser = TheShotgunBrowserWindow();
    if (!browser) {
        return;
    }
    // From page 1 of 3 this reads page 2; on page 3 the next would be 4, above the count, and the
    // click does nothing. A stored page below 0 is raised to 1.
    int next = browser->page + 1;
    if (next <= 0) {
        next = 1;
    }
    if (next > ShotgunInstance()->pageCount) {
        return;
    }
    browser->page = next;
    readPage(next);
}

void ShotgunList::on_pushButtonDecPage_clicked() {
    ShotgunBrowserWindow* browser = TheShotgunBrowserWindow();
    if (!browser) {
        return;
    }
    // From page 3 of 3 this reads page 2; on page 1 the result is 0 and the click does nothing.
    int previous = browser->page - 1;
    if (previous <= 0) {
        return;
    }
    const int count = ShotgunInstance()->pageCount;
    if (previous >= count) {
        previous = count - 1;
    }
    browser->page = previous;
    readPage(previous);
}

// The menu lives on the stack, which works because exec blocks until it closes, and the chosen
// action's slot runs before that. Sorting by status is offered for versions but not for playlists.
void ShotgunList::on_pushButton_sort_clicked() {
    ShotgunBrowserWindow* browser = TheShotgunBrowserWindow();
    QMenu menu(tr("Sort"), this);
    menu.addAction(tr("Sort By Name"), this, &ShotgunList::sortListByName);
    menu.addAction(tr("Sort By Date"), this, &ShotgunList::sortListByDate);
    if (browser && 1 == browser->view) {
        menu.addAction(tr("Sort By Status"), this, &ShotgunList::sortListByStatus);
    }
    menu.exec(pushButton_sort->mapToGlobal(QPoint(0, 0)));
}

namespace {

// Versions and playlists number their orders separately, so each caller passes both. A playlist
// order of -1 means there is none: in view 5 the client's order then stays unchanged and the list
// is merely redrawn.
void sortBy(ShotgunList* list, int versionOrder, int playlistOrder) {
    ShotgunBrowserWindow* browser = TheShotgunBrowserWindow();
    if (!browser) {
        return;
    }
    if (5 == browser->view && playlistOrder >= 0) {
        ShotgunInstance()->SetPlaylistSortOrder(playlistOrder);
    } else if (1 == browser->view) {
        ShotgunInstance()->SetVersionlistSortOrder(versionOrder);
    }
    list->updateUserInterface();
}

} // namespace

void ShotgunList::sortListByName() {
    sortBy(this, 0, 0);
}

void ShotgunList::sortListByDate() {
    sortBy(this, 1, 1);
}

void ShotgunList::sortListByStatus() {
    sortBy(this, 2, -1);
}
