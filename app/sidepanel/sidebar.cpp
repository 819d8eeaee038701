/*
 * Runs the frame of the tabbed side panel: it builds the form on demand, decides which tabs can be
 * seen, refreshes the current view and passes calls on to the asset browser widget. A view change
 * goes through `SetSidebarView` to the tab widget, whose change signal leads to
 * `UpdateUserInterface`; that settles the tabs with `UpdateVisibleTabs` and then refreshes just
 * the view now current. Any `ui->` builds the panel, so code that must leave an unbuilt panel
 * alone asks `ui.made()`, `isBuilt()` or `isVisible()` first. `updatingTabs` keeps tab changes
 * made by the visibility rules from starting another refresh.
 */
#include "app/sidepanel/sidebar.h"

#include "app/annotations/displaystoreentry.h"
#include "app/annotations/framenotescell.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/flowlayout.h"
#include "app/dialogs/mediainformationdialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/thumbnailcache.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelobrowserinuse.h"
#include "app/mirelo/mirelobrowserwidget.h"
#include "app/playlist/playlistdialog.h"
#include "app/playlist/playlisttable.h"

#include "ui_sidebar.h"

#include <engine/qt/Tick.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

namespace {

// These values are used directly as indices into `tabWidgets`, so they must keep the order of the
// tabs in the form.
enum View {
    AssetsView = 0,
    PlaylistView,
    CommentsView,
    SharesView,
    InspectorView,
    AnnotationsView,
    AudioView
};
static_assert(Sidebar::SharesViewIndex == SharesView);

// The panel its neighbours call: the last one made (the main window's in the program).
Sidebar* currentPanel = nullptr;

bool shareOpen() {
    return MireloInstance()->InShareSession();
}

// The inspector's rows carry the media file's metadata, which may look like markup: their tool
// tips are always given as escaped rich text, so they show the characters as they are.
class InspectorProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        QVariant value = QSortFilterProxyModel::data(index, role);
        // A cell without a tool tip gives an invalid value, which is passed on untouched; wrapped
        // in the paragraph it would become a non-empty string and bring up a blank tip.
        if (Qt::ToolTipRole == role && value.isValid()) {
            // The paragraph style keeps the text's own spaces and line breaks. The text goes in
            // through a single `arg` call, so a %1 inside the metadata stays as it is.
            return QString("<p style=\"white-space:pre-wrap\">%1</p>")
                .arg(value.toString().toHtmlEscaped());
        }
        return value;
    }
};

} // namespace

Sidebar::Sidebar(QWidget* parent)
    : QWidget(parent) {
    notesRefreshClock.invalidate();
    // The panel's contents are built later (`build`); the panel itself takes its form's sizes
    // now, as its parent lays it out from the start.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(100, 0);
    resize(771, 730);
    commentForm.view = this;
    ResetActiveAndPendingFrameNotes();
    // A later panel takes this place over. When that one is destroyed the pointer becomes null and
    // does not go back to the earlier panel.
    currentPanel = this;
}

Ui_Sidebar* SidebarForm::operator->() const {
    // After the first time this is just a check, as `build` returns at once when the form exists.
    // Code inside `build` uses this operator too.
    panel->build();
    return form;
}

void Sidebar::setVisible(bool visible) {
    // Built before it is shown, so its children are shown with it.
    if (visible) {
        build();
    }
    QWidget::setVisible(visible);
}

void Sidebar::showEvent(QShowEvent* event) {
    // Shown with its parent, without being shown itself.
    if (!ui.made()) {
        // By the time Qt sends the show event it has already shown the widget's existing children,
        // so those made here have missed it and are shown by the loop below.
        build();
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Menus are child widgets too, but they are windows and must not pop up here. Children
            // that were shown or hidden explicitly, such as the group combo box hidden in `build`,
            // keep that state. Direct children are enough, as showing one shows its own children.
            if (!child->isWindow() && !child->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
                child->show();
            }
        }
    }
    QWidget::showEvent(event);
}

void Sidebar::build() {
    if (ui.made()) {
        return;
    }
    // The form sets the panel's own sizes too: those its parent has set since are kept.
    const QRect place = geometry();
    const QSizePolicy policy = sizePolicy();
    const QSize smallest = minimumSize();
    const QSize largest = maximumSize();
    // The pointer is set before anything below runs. From here on `made()` is true, so each `ui->`
    // in this function finds the form and does not start a second build.
    ui.form = new Ui_Sidebar;
    // The panel's own style sheet is in its form, set before its children exist: set here, it
    // restyled the whole panel again (a fifth of the panel's construction).
    ui.form->setupUi(this);
    setSizePolicy(policy);
    setMinimumSize(smallest);
    setMaximumSize(largest);
    setGeometry(place);
    {
        // The panel opens on the asset browser, or the view chosen while it was not built (the
        // switch refreshed nothing then, as the panel was hidden).
        QSignalBlocker blocker(ui->tabWidgets);
        // Unblocked, the slot for the tab change would also take the keyboard focus and, for the
        // shares, request their list.
        ui->tabWidgets->setCurrentIndex(unbuiltView);
    }

    PlaylistTable* playlist = ui->tableWidgetPlaylist;
    playlist->sidebarTable = true;
    playlist->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    playlist->setAutoScrollMargin(40);
    playlist->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    playlist->horizontalHeader()->setStretchLastSection(true);

    QTableWidget* annotations = ui->tableWidgetAnnotations;
    annotations->setSelectionBehavior(QAbstractItemView::SelectRows);
    annotations->setSelectionMode(QAbstractItemView::ExtendedSelection);
    annotations->setDragDropOverwriteMode(false);
    annotations->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    annotations->horizontalHeader()->show();
    annotations->horizontalHeader()->setStretchLastSection(true);
    // The user cannot drag these columns; `resizeEvent` has their widths worked out again when the
    // panel changes size.
    annotations->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(annotations->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &Sidebar::TableWidgetAnnotationsHeaderClicked);

    auto* channels = new QWidget(this);
    channels->setStyleSheet(QString("background-color:") + "#2a2a2a" + ";");
    audioChannelLayout = new FlowLayout(channels, 5, 10, 10);
    channels->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // `QScrollArea` needs the layout in place before it is given the widget. From this call on it
    // owns the widget, so nothing here deletes it.
    ui->channelWidgetsScrollArea->setWidget(channels);
    ui->channelWidgetsScrollArea->setWidgetResizable(true);
    ui->channelWidgetsScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ui->channelWidgetsScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every 40 ms on the GUI thread's tick: no wake-up of its own.
    audioMeterTickId = vl::qt::addTick([this] { onAudioChannelTimeout(); }, 40);

    QTableWidget* shares = ui->mireloSharesTableWidget;
    shares->setShowGrid(true);
    shares->setSelectionMode(QAbstractItemView::NoSelection);
    shares->setSelectionBehavior(QAbstractItemView::SelectRows);
    shares->verticalHeader()->hide();
    shares->verticalHeader()->setDefaultSectionSize(72);
    shares->horizontalHeader()->hide();
    shares->horizontalHeader()->setStretchLastSection(true);
    shares->setColumnCount(1);

    ui->treeViewInspector->header()->setStretchLastSection(true);
    ui->treeViewInspector->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui->treeViewInspector->setSelectionMode(QAbstractItemView::ExtendedSelection);

    const QIcon search(MainWindow::GetGraphicForMode(":/Resources/search.svg"));
    for (QLineEdit* edit : {ui->lineEdit_inspectorSearch, ui->lineEdit_noteSearch,
                            ui->lineEdit_shareSearch, ui->lineEdit_playlistSearch}) {
        edit->addAction(search, QLineEdit::LeadingPosition);
    }

    infoProxy = new InspectorProxy(this);
    infoProxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Column -1 makes the filter look in every column, so a search finds a row by its name or by
    // its value.
    infoProxy->setFilterKeyColumn(-1);
    infoProxy->setSourceModel(&infoModel);
    ui->treeViewInspector->setModel(infoProxy);
    // The text is matched literally: a typed dot finds a dot, not any character.
    connect(ui->lineEdit_inspectorSearch, &QLineEdit::textChanged, infoProxy,
            &QSortFilterProxyModel::setFilterFixedString);

    ui->frameNoteTableFrame->setStyleSheet("QFrame { background-color: #2a2a2a; }");
    ui->sidebarScrollAreaWidgetContents->setStyleSheet("QWidget { background-color: #2a2a2a; }");
    ui->splitter_frameNotes->setStyleSheet("QSplitter { background-color: #2a2a2a; }");
    ui->toolButton_versions->setStyleSheet("QToolButton::menu-indicator { image:none; } ");

    ui->textEdit_addFrameComment->checkInlineEdits = true;
    ui->textEdit_addFrameComment->inSidebar = true;

    // This assignment replaces the whole `commentForm`, including the `view` set in the
    // constructor. The options below must come after it or they would be lost.
    commentForm = commentFormOf(this, ui.form, ui->sidebarScrollArea,
                                ui->sidebarScrollAreaWidgetContents, ui->lineEdit_noteSearch);
    commentForm.paneHeight = &ApplicationState::sidebarFrameNoteEditHeight;
    commentForm.newCommentKeepsHighlights = true;
    commentForm.internalInSharesWhenSignedIn = true;
    resetEntry();

    annotationTableMenu = new QMenu(tr("DisplayStore Context Menu"), this);
    auto* deleteAction = new QAction(tr("Delete Selected Annotations"), this);
    connect(deleteAction, &QAction::triggered, this, &Sidebar::DeleteSelectedAnnotationsAction);
    annotationTableMenu->addAction(deleteAction);
    connect(ui->noteColourSelector, &NoteColourWidget::colourChanged, this,
            &Sidebar::noteColourChanged);
    auto* exportAction = new QAction(tr("Export Selected Annotations"), this);
    connect(exportAction, &QAction::triggered, this, &Sidebar::ExportSelectedAnnotationsAction);
    annotationTableMenu->addAction(exportAction);

    ui->pushbutton_addFrameComment->setStyleSheet(
        "QPushButton {    border-width:1px;   border-radius:8px;    "
        "background-color:rgb(171,199,255); }QPushButton:disabled {   "
        "background-color:rgb(111,139,195); }");
    ui->pushbutton_cancelFrameComment->setStyleSheet(
        QString("QPushButton {    border-width:1px;   border-radius:8px;    padding-right:4px; "
                "padding-left:4px;    color:#dbdbdb;    background-color:rgb(%1); }")
            .arg("71,71,71"));
    ui->checkBox_Internal->setStyleSheet("QCheckBox:disabled { color: gray }");

    auto* copyMenu = new QMenu(this);
    connect(copyMenu->addAction(tr("Copy values only")), &QAction::triggered, this,
            &Sidebar::onCopyInspectorValuesOnly);
    connect(copyMenu->addAction(tr("Copy name and values")), &QAction::triggered, this,
            &Sidebar::onCopyInspectorNameAndValues);
    ui->pushButton_inspectorCopyValues->setMenu(copyMenu);

    ui->tabWidgets->setTabVisible(AnnotationsView, false);
    ui->comboBoxGroups->hide();
    // The playlist panel sets up a table of a panel built before it; this one's now.
    if (PlayListDialog* panel = PlayListDialog::Instance()) {
        panel->configureSidebarTable(ui->tableWidgetPlaylist);
    }

    // Built while shown (with its parent), it shows its current view as the refreshes it
    // missed while hidden would have left it; hidden, it is refreshed when shown.
    UpdateUserInterface();
}

Sidebar::~Sidebar() {
    // Destroying an older panel must not clear the pointer to a newer one.
    if (currentPanel == this) {
        currentPanel = nullptr;
    }
    FreePopupMenu();
    FreeSearchStyleMenu();
    delete annotationTableMenu;
    annotationTableMenu = nullptr;
    // Stops the meter callback before the members and widgets it works on go away.
    vl::qt::removeTick(audioMeterTickId);
    ClearSidebarAnnotationTableEntries();
    // The proxy is a child of the panel, which would delete it only after the members are gone.
    // Deleting it here lets it detach from `infoModel` while that still exists. In a panel never
    // built the pointer is null and the delete does nothing.
    delete infoProxy;
    infoProxy = nullptr;
    // This frees only the structure of pointers; the widgets themselves are children of the panel
    // and go with it.
    delete ui.form;
}

Sidebar* Sidebar::current() {
    return currentPanel;
}

// Views and tabs

int Sidebar::GetSidebarView() const {
    // Answers for an unbuilt panel too, so asking for the view never builds it.
    return ui.made() ? ui->tabWidgets->currentIndex() : unbuiltView;
}

void Sidebar::SetSidebarView(int view) {
    // A hidden panel not built yet opens on the view when built; the shares ask the service
    // for their list as the tab opens, so they build it.
    if (!ui.made() && !isVisible() && SharesView != view) {
        // Calling this with 4 on a hidden, unbuilt panel only stores the number; `build` later
        // opens on the inspector.
        unbuiltView = view;
        return;
    }
    ui->tabWidgets->setCurrentIndex(view);
    // The tab widget sends no signal when the view is already current, so this call is what
    // refreshes it in that case.
    UpdateUserInterface();
}

bool Sidebar::IsMireloBrowserVisible() const {
    // `isVisible` takes the parents into account: a panel inside a hidden window counts as not
    // visible, whatever its tab. The three queries below work the same way.
    return isVisible() && AssetsView == GetSidebarView();
}

bool Sidebar::IsFrameNotesVisible() const {
    return isVisible() && CommentsView == GetSidebarView();
}

bool Sidebar::IsInspectorVisible() const {
    return isVisible() && InspectorView == GetSidebarView();
}

bool Sidebar::IsAudioChannelsVisible() const {
    return isVisible() && AudioView == GetSidebarView();
}

void Sidebar::SetMireloBrowserVisible(bool visible) {
    const int view = GetSidebarView();
    // Only false has an effect, and only on the asset or share view, which gives way to the
    // inspector. True leaves the view as it is.
    if (!visible && (AssetsView == view || SharesView == view)) {
        SetSidebarView(InspectorView);
    }
}

void Sidebar::SetSidebarNotesVisible(bool visible) {
    if (!visible && CommentsView == GetSidebarView()) {
        SetSidebarView(InspectorView);
    }
}

void Sidebar::ShowLocalFiles() {
    // The tab rules are applied first, because the test below relies on them and
    // `UpdateUserInterface` skips them while the panel is hidden.
    UpdateVisibleTabs();
    if (ui->tabWidgets->isTabVisible(AssetsView)) {
        SetSidebarView(AssetsView);
        OpenLocalFileBrowserMirelo();
    } else {
        SetSidebarView(PlaylistView);
    }
}

void Sidebar::UpdateVisibleTabs() {
    // Hiding the current tab makes the tab widget pick another. The view these rules move to
    // is refreshed by the caller (`UpdateUserInterface`), once.
    QScopedValueRollback<bool> guard(updatingTabs, true);
    QTabWidget* tabs = ui->tabWidgets;
    // Read before any tab is hidden. Afterwards the tab widget may already have moved on by
    // itself, and the rules below would judge its choice and not the view the user was on.
    const int view = GetSidebarView();
    const bool commentsHere = 0 == GetApplicationState()->preferredNoteUI;
    tabs->setTabVisible(CommentsView, commentsHere);
    Mirelo* mirelo = MireloInstance();
    if (shareOpen()) {
        tabs->setTabVisible(SharesView, false);
        tabs->setTabVisible(PlaylistView, false);
        // In a share the user's own shares and the playlist are hidden. The asset browser stays
        // unless the shared object is of type "assets"; a user on one of the two hidden tabs is
        // then moved to it, so view 1 becomes view 0.
        if ("assets" != mirelo->sharedObjectType) {
            tabs->setTabVisible(AssetsView, true);
            if (SharesView == view || PlaylistView == view) {
                tabs->setCurrentIndex(AssetsView);
            }
        } else {
            tabs->setTabVisible(AssetsView, false);
            if (SharesView == view || AssetsView == view || PlaylistView == view) {
                // The comments are the first choice, but only if they are kept in this panel. From
                // the playlist, a `preferredNoteUI` of 0 leads to view 2 and any other value to
                // view 4.
                tabs->setCurrentIndex(commentsHere ? CommentsView : InspectorView);
            }
        }
    } else {
        tabs->setTabVisible(PlaylistView, true);
        // Signed out, the shares and the asset browser are both hidden, while the playlist,
        // inspector and audio tabs remain.
        tabs->setTabVisible(SharesView, mirelo->LoggedIn());
        tabs->setTabVisible(AssetsView, mirelo->LoggedIn());
    }
    tabs->setTabVisible(InspectorView, true);
    tabs->setTabVisible(AudioView, true);
    tabs->setTabVisible(AnnotationsView, false);
}

void Sidebar::UpdateUserInterface() {
    // Returning before the first `ui->` keeps a refresh of a hidden panel from building it.
    if (!isVisible()) {
        return;
    }
    UpdateVisibleTabs();
    // The view is read after the tab rules have run, since they may have switched it.
    switch (GetSidebarView()) {
        case AssetsView:
            UpdateUserInterfaceMirelo();
            break;
        case PlaylistView:
            if (PlayListDialog* panel = PlayListDialog::Instance()) {
                panel->updateUINow();
            }
            break;
        case CommentsView:
            UpdateUserInterfaceNotes();
            break;
        case SharesView:
            UpdateUserInterfaceMireloShares();
            break;
        case InspectorView:
            MovieInspectorDialog::UpdateTree(ui->treeViewInspector, infoProxy, infoModel,
                                             targetFpsRow, playingFpsRow);
            break;
        case AnnotationsView:
            UpdateUserInterfaceDisplayStoreInspector();
            break;
        case AudioView:
            UpdateUserInterfaceAudioChannels();
            break;
        default:
            break;
    }
    // The share button is brought up to date after each refresh, whichever view is current; there
    // may be no main window yet.
    if (MainWindow* window = getMainWindow()) {
        window->UpdateShareButton();
    }
}

void Sidebar::UpdateUserInterfaceMirelo() {
    Mirelo* mirelo = MireloInstance();
    if (mirelo->LoggedIn() || !mirelo->shareAuthToken.empty()) {
        SetMireloBrowserVisible(true);
    }
    ui->mireloBrowserWidget->UpdateUserInterface();
}

void Sidebar::on_tabWidgets_currentChanged(int index) {
    // Takes the focus to the panel itself, away from a field on the tab just left.
    setFocus(Qt::OtherFocusReason);
    if (SharesView == index) {
        // Queued thumbnail work is dropped before the share list is requested. The cache may not
        // exist.
        if (ThumbnailCache::instance) {
            ThumbnailCache::instance->clearPendingTasks();
        }
        MireloInstance()->setUpShares(1);
    }
    // `UpdateVisibleTabs` runs inside `UpdateUserInterface`, so refreshing on its own tab changes
    // would enter that function again through this signal.
    if (!updatingTabs) {
        UpdateUserInterface();
    }
}

bool Sidebar::event(QEvent* event) {
    // Qt sends this event before it looks for a matching shortcut, so the panel can act on a key
    // before a shortcut takes it.
    if (QEvent::ShortcutOverride == event->type()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (Qt::Key_Backspace == key->key() || Qt::Key_Delete == key->key()) {
            // The two delete keys act on the playlist view alone, and only for a user who may
            // control playback. They are never offered to the main window here.
            if (PlaylistView == GetSidebarView() &&
                GetApplicationController()->CheckUserCanControl(false)) {
                DeleteMedia();
            }
        } else {
            QWidget* focus = QApplication::focusWidget();
            // Focus on the panel itself counts as typing, like a line or text edit. With no focus
            // widget the casts give null, so the key goes on to the main window's playback keys.
            const bool typing = qobject_cast<Sidebar*>(focus) || qobject_cast<QLineEdit*>(focus) ||
                                qobject_cast<QTextEdit*>(focus);
            MainWindow* window = getMainWindow();
            if (!typing && window && window->keyPressPlayControlEvent(key)) {
                return true;
            }
        }
    }
    return QWidget::event(event);
}

void Sidebar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The annotation table is the only content sized by hand here, and it is left alone unless it
    // is on screen.
    if (isVisible() && AnnotationsView == GetSidebarView()) {
        UpdateSidebarAnnotationTableColumnSizes();
    }
}

// The asset browser panel

void Sidebar::UpdateCollectionTree(MireloCollection* collection) {
    // Like most of the calls below, this reaches the browser through `ui->`, so calling it on an
    // unbuilt panel builds the whole panel first.
    ui->mireloBrowserWidget->UpdateCollectionTree(collection);
}

void Sidebar::SelectCollectionInTree(QString& id) {
    ui->mireloBrowserWidget->SelectCollectionInTree(id);
}

void Sidebar::ClearCollectionTree() {
    ui->mireloBrowserWidget->ClearCollectionTree();
}

void Sidebar::UpdateView() {
    ui->mireloBrowserWidget->UpdateView();
}

void Sidebar::ClearSearchMirelo() {
    ui->mireloBrowserWidget->ClearSearch();
}

void Sidebar::ShowStatusMessageMirelo(QString& text, QColor colour, int time) {
    ui->mireloBrowserWidget->ShowStatusMessage(text, colour, time);
}

void Sidebar::ShowSharesStatus(const QString& text, QColor colour, int seconds) {
    ShowTimedStatus(ui->label_sharesStatus, text, colour, seconds);
}

void Sidebar::ShowCommentsStatus(const QString& text, QColor colour, int seconds) {
    ShowTimedStatus(ui->label_commentsStatus, text, colour, seconds);
}

void Sidebar::OpenLocalFileBrowserMirelo() {
    ui->mireloBrowserWidget->OpenLocalFileBrowser();
}

void Sidebar::UpdatePlaylistTableMirelo() {
    ui->mireloBrowserWidget->UpdatePlaylistTable();
}

void Sidebar::ShowMireloBrowserContextMenu(QMouseEvent* event) {
    ui->mireloBrowserWidget->ShowMireloBrowserContextMenu(event);
}

bool Sidebar::IsPlayListVisibleMirelo() {
    // A panel not built yet shows nothing; asking its form would build it.
    return isBuilt() && ui->mireloBrowserWidget->IsPlayListVisible();
}

PlaylistTable* Sidebar::GetPlaylistTableMirelo() {
    return ui->mireloBrowserWidget->GetPlaylistTable();
}

void Sidebar::ShowCollectionTree(bool show) {
    ui->mireloBrowserWidget->ShowCollectionTree(show);
}

bool Sidebar::IsCollectionTreeVisible() {
    return ui->mireloBrowserWidget->IsCollectionTreeVisible();
}

void Sidebar::UpdateAssetThumbnailsInCells() {
    // A panel not built has no cells yet.
    if (isBuilt() && AssetsView == GetSidebarView()) {
        // Unlike `UpdateSearchAndPathMirelo`, this also runs while a built panel is hidden, as
        // long as the asset browser is its current tab.
        ui->mireloBrowserWidget->UpdateAssetThumbnailsInCells();
    }
}

void Sidebar::UpdateSearchAndPathMirelo() {
    // An unbuilt or hidden panel is skipped before its form is touched.
    if (isVisible() && AssetsView == GetSidebarView()) {
        ui->mireloBrowserWidget->UpdateSearchAndPath();
    }
}

MireloBrowserWidget* Sidebar::GetMireloBrowserWidget() {
    // The widget belongs to the panel's form: callers must not delete it or use it after the panel
    // is gone.
    return ui->mireloBrowserWidget;
}
