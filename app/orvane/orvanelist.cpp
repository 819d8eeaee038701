/*
 * Draws one table page for whichever view number the browser window holds, and turns clicks and
 * typed searches into changes of that browser's state. Data runs one way: a control's slot stores
 * the new choice (page, sort, filter, search kind) and calls the browser's fullUpdate, while
 * updateUserInterface reads view, page and choices back, together with the records of the shared
 * client, and builds the rows and bars from them. View numbers decide everything here: 0 shows
 * projects, 2 three fixed playlist rows, 3 reviews, 5 lists, and 1, 4 and 6 versions. Controls set
 * by code during a rebuild have their signals blocked, because their slots would otherwise start
 * another update.
 */
#include "app/orvane/orvanelist.h"

#include "app/core/applicationstate.h"
#include "app/mainwindow/mainwindow.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanebrowserdialog.h"
#include "app/orvane/orvanedialog.h"
#include "app/orvane/orvanelistcells.h"
#include "app/orvane/orvanelistcellversion.h"

#include "ui_orvanelist.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>

namespace {

// The colour is set for all three palette groups, so the text stays the same when the window loses
// focus or the label is disabled.
void refreshLabelColour(QLabel* label, bool isError) {
    QPalette palette;
    const QColor colour = isError ? QColor(Qt::red) : QColor(Qt::white);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, colour);
    }
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    label->show();
}

//! Fills the combo with its signals blocked, so that a rebuild starts no query.
void fillCombo(QComboBox* combo, const QStringList& items, int index) {
    // Clearing a filled combo reports index -1 and adding items then reports 0. Unblocked,
    // on_comboBox_sort_currentIndexChanged would store those as the user's choice and call
    // fullUpdate for each. The earlier blocking state is put back rather than simply switched off.
    const bool blocked = combo->blockSignals(true);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(index);
    combo->blockSignals(blocked);
}

} // namespace

// Does nothing while there is no main window or it has no settings dialog yet. The signal comes
// last, so the dialog refreshes its fields even if it was already open.
void showOrvaneSettings() {
    MainWindow* window = getMainWindow();
    if (!window || !window->orvaneDialog) {
        return;
    }
    window->orvaneDialog->show();
    window->orvaneDialog->raise();
    emit window->orvaneDialog->updateUINow();
}

OrvaneList::OrvaneList(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui_OrvaneList) {
    ui->setupUi(this);
    // Inside a dialog, push buttons are auto-default, and Return in the search field would press
    // one of them as well as start the search.
    for (QPushButton* button :
         {ui->backButton, ui->pushButtonDecPage, ui->pushButtonIncPage, ui->optionsbutton}) {
        button->setDefault(false);
        button->setAutoDefault(false);
    }
    // Both widgets are hidden on some views. Keeping their space stops the rest of the header from
    // moving. The casts give the braced list a single element type, as the two widgets have
    // different classes.
    for (QWidget* keep :
         {static_cast<QWidget*>(ui->backButton), static_cast<QWidget*>(ui->comboBox_sort)}) {
        QSizePolicy policy = keep->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        keep->setSizePolicy(policy);
    }
    ui->lineEditSearch->addAction(QIcon(MainWindow::GetGraphicForMode(":/Resources/search.svg")),
                                  QLineEdit::LeadingPosition);
    showMessage("", false);
}

// The menus go first because the status menu is created without a parent, so no widget would
// delete it. Deleting the form object frees only that object; the controls in it are children of
// this widget.
OrvaneList::~OrvaneList() {
    FreePopupMenu();
    delete ui;
}

QTableWidget* OrvaneList::table() const {
    return ui->tableWidget;
}

QString OrvaneList::getSearch() const {
    return ui->lineEditSearch->text();
}

// Changes the field only. Setting text from code does not emit returnPressed, so no query starts
// until the caller asks for one.
void OrvaneList::setSearch(QString& text) {
    ui->lineEditSearch->setText(text);
}

void OrvaneList::clearSearch() {
    ui->lineEditSearch->clear();
}

void OrvaneList::showMessage(QString text, bool isError) {
    ui->statusLabel->setText(text);
    refreshLabelColour(ui->statusLabel, isError);
}

// Runs in a fixed order: old cells out, header controls, rows for the view, footer, then the
// scroll position. It starts no query itself and shows what the client holds at this moment, so it
// has to be called again after the client's records change.
void OrvaneList::updateUserInterface() {
    QTableWidget* table = ui->tableWidget;
    table->setUpdatesEnabled(false);
    table->clearContents();
    // clearContents keeps the row count, so this is still the old scroll position. It is restored
    // at the end, where the scroll bar limits it to the new range if the page became shorter.
    const int scroll = table->verticalScrollBar()->value();
    table->verticalHeader()->setDefaultSectionSize(106);
    OrvaneBrowserDialog& browser = TheOrvaneBrowserWindow();
    const int view = browser.currentView;
    Orvane* client = OrvaneInstance();

    {
        // setChecked would otherwise call on_checkBox_ShowAllVersions_stateChanged, which resets
        // the pages and updates again. The box mirrors the application state, which the settings
        // dialog can show too.
        const bool blocked = ui->checkBox_ShowAllVersions->blockSignals(true);
        ui->checkBox_ShowAllVersions->setVisible(1 == view || 6 == view);
        ui->checkBox_ShowAllVersions->setChecked(GetApplicationState()->orvaneShowAllVersions);
        ui->checkBox_ShowAllVersions->blockSignals(blocked);
    }
    ui->backButton->setVisible(0 != view);
    ui->comboBox_sort->setVisible(false);

    auto rows = [table](int count) { table->setRowCount(count); };
    switch (view) {
        case 0: {
            ui->comboBox_sort->setVisible(true);
            fillCombo(ui->comboBox_sort, {tr("Active Projects"), tr("All Projects")},
                      browser.projectsShowAll);
            std::vector<OrvaneProject> projects = client->projects;
            rows(static_cast<int>(projects.size()));
            for (size_t i = 0; i < projects.size(); ++i) {
                table->setCellWidget(static_cast<int>(i), 0,
                                     new OrvaneListCellProject(this, projects[i]));
            }
            break;
        }
        case 1:
        case 4:
        case 6: {
            // View 4 lists a review's versions and offers no sorting. The combo is still filled
            // there, but stays hidden.
            ui->comboBox_sort->setVisible(4 != view);
            fillCombo(ui->comboBox_sort,
                      {tr("Sort by status"), tr("Sort by name"), tr("Sort by date")},
                      browser.versionSortOrder);
            table->verticalHeader()->setDefaultSectionSize(130);
            std::vector<OrvaneMovie> movies = client->movies;
            rows(static_cast<int>(movies.size()));
            for (size_t i = 0; i < movies.size(); ++i) {
                table->setCellWidget(static_cast<int>(i), 0,
                                     new OrvaneListCellVersion(this, movies[i]));
            }
            break;
        }
        case 2:
            rows(3);
            for (int kind = 0; kind < 3; ++kind) {
                table->setCellWidget(kind, 0, new OrvaneListCellVersionPlayList(this, kind));
            }
            break;
        case 3: {
            ui->comboBox_sort->setVisible(true);
            fillCombo(ui->comboBox_sort, {tr("Show Active"), tr("Show All")},
                      browser.reviewsShowAll);
            std::vector<OrvaneReviewItem> reviews = client->reviewItems;
            rows(static_cast<int>(reviews.size()));
            for (size_t i = 0; i < reviews.size(); ++i) {
                table->setCellWidget(static_cast<int>(i), 0,
                                     new OrvaneListCellReview(this, reviews[i]));
            }
            break;
        }
        case 5: {
            ui->comboBox_sort->setVisible(true);
            fillCombo(ui->comboBox_sort, {tr("Show Open"), tr("Show All")}, browser.listsShowAll);
            std::vector<OrvaneListItem> lists = client->listItems;
            rows(static_cast<int>(lists.size()));
            for (size_t i = 0; i < lists.size(); ++i) {
                table->setCellWidget(static_cast<int>(i), 0,
                                     new OrvaneListCellList(this, lists[i]));
            }
            break;
        }
        default:
            rows(0);
            break;
    }

    // Projects and the three playlist rows always fit one page, so views 0 and 2 have no page
    // controls; both page slots test the same two views. currentPage counts from 0, so its value 2
    // is shown as "Page 3".
    const bool paged = 0 != view && 2 != view;
    ui->pushButtonDecPage->setVisible(paged);
    ui->labelPageNumber->setVisible(paged);
    ui->pushButtonIncPage->setVisible(paged);
    if (paged) {
        ui->labelPageNumber->setText(tr("Page %1").arg(browser.currentPage + 1));
    }
    // The field shows on every paged view except 4, and on view 0. For view 2 paged is false and 0
    // == view is false, so it is hidden there.
    ui->lineEditSearch->setVisible(paged ? 4 != view : 0 == view);
    ui->pushButtonSearchType->setVisible(1 == view || 6 == view);

    table->verticalScrollBar()->setValue(scroll);
    table->setUpdatesEnabled(true);
}

// Refreshes the existing row widgets in place instead of rebuilding the table, which keeps rows
// and scroll position. Rows of another class, or rows without a widget, fail both casts and are
// skipped.
void OrvaneList::updateThumbnails() {
    const int view = TheOrvaneBrowserWindow().currentView;
    if (0 != view && 1 != view && 4 != view && 6 != view) {
        return;
    }
    QTableWidget* table = ui->tableWidget;
    for (int row = 0; row < table->rowCount(); ++row) {
        QWidget* cell = table->cellWidget(row, 0);
        if (auto* project = qobject_cast<OrvaneListCellProject*>(cell)) {
            project->updateUI();
        } else if (auto* version = qobject_cast<OrvaneListCellVersion*>(cell)) {
            version->updateUI();
        }
    }
}

// The pages are reset before the update, so a new search starts from the beginning and not from
// the page reached with the previous text.
void OrvaneList::on_lineEditSearch_returnPressed() {
    OrvaneBrowserDialog& browser = TheOrvaneBrowserWindow();
    browser.ResetPages();
    browser.fullUpdate();
    ui->lineEditSearch->setFocus(Qt::OtherFocusReason);
}

void OrvaneList::on_pushButtonDecPage_clicked() {
    OrvaneBrowserDialog& browser = TheOrvaneBrowserWindow();
    if (0 == browser.currentView || 2 == browser.currentView || browser.currentPage <= 0) {
        return;
    }
    --browser.currentPage;
    browser.fullUpdate();
}

void OrvaneList::on_pushButtonIncPage_clicked() {
    OrvaneBrowserDialog& browser = TheOrvaneBrowserWindow();
    // The next page opens only if pageOffsets already has an entry for it. On page 0 with entries
    // for 0 and 1 the click goes to page 1; a second click does nothing until an entry for 2
    // exists.
    if (0 == browser.currentView || 2 == browser.currentView ||
        0 == browser.pageOffsets.count(browser.currentPage + 1)) {
        return;
    }
    ++browser.currentPage;
    browser.fullUpdate();
}

// One combo serves several views, so the index is stored in the field that belongs to the current
// one. The default branch covers the version views, where 0, 1 and 2 mean status, name and date.
void OrvaneList::on_comboBox_sort_currentIndexChanged(int index) {
    OrvaneBrowserDialog& browser = TheOrvaneBrowserWindow();
    switch (browser.currentView) {
        case 0:
            browser.projectsShowAll = index;
            break;
        case 3:
            browser.reviewsShowAll = index;
            break;
        case 5:
            browser.listsShowAll = index;
            break;
        default:
            browser.versionSortOrder = index;
            break;
    }
    browser.fullUpdate();
}

void OrvaneList::on_checkBox_ShowAllVersions_stateChanged(int state) {
    // Stored before the update, since updateUserInterface sets the box from this value. An open
    // settings dialog is told at the end so that it shows the same choice.
    GetApplicationState()->orvaneShowAllVersions = Qt::Checked == state;
    OrvaneBrowserDialog& browser = TheOrvaneBrowserWindow();
    browser.ResetPages();
    browser.fullUpdate();
    MainWindow* window = getMainWindow();
    if (window && window->orvaneDialog && window->orvaneDialog->isVisible()) {
        emit window->orvaneDialog->updateUINow();
    }
}

void OrvaneList::on_optionsbutton_clicked() {
    showOrvaneSettings();
}

void OrvaneList::on_backButton_clicked() {
    TheOrvaneBrowserWindow().OnBack();
}

// Removes the menu's actions and deletes those it owns, leaving the menu itself to the caller. The
// list of actions is copied first because the loop changes the menu. Null is accepted.
void OrvaneList::FreeMenuActions(QMenu* menu) {
    if (!menu) {
        return;
    }
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        menu->removeAction(action);
        // A submenu's own action belongs to the submenu.
        if (!action->menu()) {
            delete action;
        }
    }
}

// The status menu is emptied and deleted before the popup that holds its action. Both pointers are
// then nulled, so a repeated call, or one before any menu was opened, does nothing.
void OrvaneList::FreePopupMenu() {
    FreeMenuActions(statusMenu);
    FreeMenuActions(popupMenu);
    delete statusMenu;
    statusMenu = nullptr;
    delete popupMenu;
    popupMenu = nullptr;
}

void OrvaneList::on_pushButtonSearchType_clicked() {
    // popup() returns at once, so the menus must outlive this method. They are kept in members and
    // freed here at the next opening, or in the destructor.
    FreePopupMenu();
    popupMenu = new QMenu(this);
    QAction* byName = new QAction(tr("Search by name"), popupMenu);
    byName->setCheckable(true);
    byName->setChecked(0 == searchType);
    // The action's data tells onSearchTypeChanged what was chosen: -1 is by name, -2 a custom
    // status, and 0 or more an index into the active project's statuses.
    byName->setData(-1);
    popupMenu->addAction(byName);

    statusMenu = new QMenu(tr("Search by status"));
    const std::vector<OrvaneStatus>& statuses = TheOrvaneBrowserWindow().activeProject.statuses;
    const QString search = ui->lineEditSearch->text();
    bool matched = false;
    for (size_t i = 0; i < statuses.size(); ++i) {
        QAction* status = new QAction(statuses[i].name, statusMenu);
        status->setCheckable(true);
        status->setData(static_cast<int>(i));
        // Only the first status equal to the search text is ticked, even if two share a name. With
        // a status search for a text that matches none, "Custom Status" is ticked instead.
        if (!matched && statuses[i].name == search) {
            status->setChecked(true);
            matched = true;
        }
        statusMenu->addAction(status);
    }
    QAction* custom = new QAction(tr("Custom Status"), statusMenu);
    custom->setCheckable(true);
    custom->setChecked(1 == searchType && !matched);
    custom->setData(-2);
    statusMenu->addAction(custom);
    popupMenu->addMenu(statusMenu);
    // Each choice is taken once: a submenu's choice also reaches its top menu's signal.
    for (QMenu* menu : {popupMenu, statusMenu}) {
        for (QAction* action : menu->actions()) {
            if (!action->menu()) {
                connect(action, &QAction::triggered, this,
                        [this, action] { onSearchTypeChanged(action); });
            }
        }
    }
    popupMenu->popup(mapToGlobal(ui->pushButtonSearchType->pos()));
}

void OrvaneList::onSearchTypeChanged(QAction* action) {
    if (!action) {
        return;
    }
    const int data = action->data().toInt();
    if (-1 == data) {
        searchType = 0;
        ui->lineEditSearch->setPlaceholderText(tr("Search Name..."));
        ui->lineEditSearch->clear();
    } else {
        searchType = 1;
        ui->lineEditSearch->setPlaceholderText(tr("Search Status..."));
        const std::vector<OrvaneStatus>& statuses = TheOrvaneBrowserWindow().activeProject.statuses;
        // The custom choice (-2) fails this test, and so does an index beyond the statuses of a
        // project that has become active meanwhile. Both leave an empty field for typing. With 3
        // statuses, 0 to 2 are accepted.
        if (data >= 0 && data < static_cast<int>(statuses.size())) {
            ui->lineEditSearch->setText(statuses[static_cast<size_t>(data)].name);
        } else {
            ui->lineEditSearch->clear();
        }
    }
    OrvaneBrowserDialog& browser = TheOrvaneBrowserWindow();
    browser.ResetPages();
    browser.fullUpdate();
}
