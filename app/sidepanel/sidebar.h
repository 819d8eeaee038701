#pragma once

#include "app/annotations/commentactions.h"
#include "app/dialogs/infomodel.h"

#include <QColor>
#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class DisplayStoreEntryBase;
class FileTransferAccount;
class FlowLayout;
class MireloBrowserWidget;
class MireloCollection;
class Movie;
class PlaylistTable;
class QAction;
class QMenu;
class QMouseEvent;
class QSortFilterProxyModel;
class QTimer;
class Sidebar;
class Ui_Sidebar;

//! The side panel's form, made on first access: every `ui->` builds the panel first (its form and
//! what the constructor sets up on it), so a hidden panel costs nothing until it is shown, used,
//! or built after the window's first frame (`Sidebar::build`).
class SidebarForm {
public:
    explicit SidebarForm(Sidebar* panel)
        : panel(panel) {}
    SidebarForm(const SidebarForm&) = delete;
    SidebarForm& operator=(const SidebarForm&) = delete;

    Ui_Sidebar* operator->() const;
    operator Ui_Sidebar*() const { return operator->(); }
    //! Whether the form exists, without making it.
    bool made() const { return form != nullptr; }

private:
    friend class Sidebar;
    Sidebar* panel;
    Ui_Sidebar* form = nullptr;
};

//! The tabbed side panel beside the viewer. Its view is the index of the current tab: 0 the
//! asset browser, 1 the playlist ("Local Files"), 2 the comments, 3 the user's shares, 4 the
//! inspector, 5 the annotation table (its tab stays hidden), 6 the audio channels. Every part
//! of the program refreshes it with `UpdateUserInterface` (nothing while it is hidden) and
//! switches it with `SetSidebarView`. The views live in sidebar*.cpp, one file each; the comments
//! view follows the steps it shares with the comments window (`CommentActions`).
class Sidebar : public QWidget, public CommentActions {
    Q_OBJECT

public:
    explicit Sidebar(QWidget* parent = nullptr);
    ~Sidebar() override;

    //! Builds the panel's contents when they are not built yet: its form, the tables, menus and
    //! models set up on it, then the state the panel would show (tabs, comments entry, and the
    //! current view's refresh when shown). Run by the first `ui->`, by showing the panel and by
    //! the main window once its first frame is shown.
    void build();
    bool isBuilt() const { return ui.made(); }
    void setVisible(bool visible) override;

    //! The side panel the playlist, media and annotation code call directly: the last one made
    //! (the main window's in the program); null while there is none.
    static Sidebar* current();

    // Views and tabs (sidebar.cpp).
    int GetSidebarView() const;
    void SetSidebarView(int view);
    //! The view of the user's shares ("My Shares").
    static constexpr int SharesViewIndex = 3;
    bool IsMireloBrowserVisible() const;
    bool IsFrameNotesVisible() const;
    bool IsNotesVisible() const { return IsFrameNotesVisible(); }
    bool IsInspectorVisible() const;
    //! Whether the panel is shown on its audio channels.
    bool IsAudioChannelsVisible() const;
    void SetMireloBrowserVisible(bool visible);
    void SetSidebarNotesVisible(bool visible);
    //! Switches to the local files: the asset browser's local-files view while its tab is
    //! shown (signed in, or a share open), else the playlist's own tab, "Local Files".
    void ShowLocalFiles();
    void UpdateVisibleTabs();
    void UpdateUserInterface();
    void UpdateUserInterfaceMirelo();

    // Passed on to the asset browser panel.
    void UpdateCollectionTree(MireloCollection* collection);
    void SelectCollectionInTree(QString& id);
    void ClearCollectionTree();
    void UpdateView();
    void ClearSearchMirelo();
    void ShowStatusMessageMirelo(QString& text, QColor colour, int time);
    //! The status lines over the share list and over the comments (their failures).
    void ShowSharesStatus(const QString& text, QColor colour, int seconds);
    void ShowCommentsStatus(const QString& text, QColor colour, int seconds);
    void OpenLocalFileBrowserMirelo();
    void UpdatePlaylistTableMirelo();
    void ShowMireloBrowserContextMenu(QMouseEvent* event);
    bool IsPlayListVisibleMirelo();
    PlaylistTable* GetPlaylistTableMirelo();
    void ShowCollectionTree(bool show);
    bool IsCollectionTreeVisible();
    void UpdateAssetThumbnailsInCells();
    void UpdateSearchAndPathMirelo();
    MireloBrowserWidget* GetMireloBrowserWidget();

    // The playlist's media operations, shared by the playlist view's menu and the asset
    // browser's local-files menu.
    //! Asks for local files and adds each to the playlist (and the active group).
    static void AddLocalFiles();
    //! Queues the local items with a file for upload; asks to leave a share, tells the user
    //! when signed out or when none qualifies.
    static void PublishItemsToMirelo(const std::vector<unsigned int>& ids);
    //! Asks for the item's new name; true when it was renamed (the combo box is rebuilt).
    static bool RenameItem(unsigned int id);
    static void OpenItemFolder(unsigned int id);
    //! Removes the items from the active group (then `groupChanged`), or from the playlist, the
    //! current and compare items last; items of the loaded sequence are kept and the user told.
    static void DeleteItems(const std::vector<unsigned int>& chosen,
                            const std::function<void()>& groupChanged);

    // Comments (sidebarcomments.cpp).
    //! At most one rebuild a second; a request within a second of the last is folded into one
    //! rebuild at the end of that second.
    void UpdateUserInterfaceNotes();
    void UpdateUserInterfaceNotesImpl();
    void SubmitNoteFromSidebarNoteTextEditor();

    bool notesRefreshPending = false;
    QElapsedTimer notesRefreshClock;
    //! Runs the folded refresh after that many milliseconds; unset, a single-shot timer (tests
    //! put their own).
    std::function<void(int ms, std::function<void()> refresh)> startDeferredNotesRefresh;
    //! Milliseconds since the last rebuild, -1 before the first; unset, `notesRefreshClock`.
    std::function<int64_t()> notesRefreshElapsed;
    //! Rebuilds run so far.
    int notesRebuilds = 0;

    // Inspector, audio, shares, versions and thumbnails (sidebarmediainfo.cpp).
    void UpdatePlaySpeedActual();
    void UpdateUserInterfaceAudioChannels();
    void UpdateUserInterfaceMireloShares();
    void UpdateMireloVersionsMenu();
    static void UpdateAssetThumbnailsMirelo();
    static void UpdateShareThumbnailsMirelo();
    void UpdateThumbnailsInShareCells();
    //! The throttles of this panel, which the two static refreshes run on the main window's.
    void throttleAssetThumbnails();
    void throttleShareThumbnails();

    InfoModel infoModel;
    QSortFilterProxyModel* infoProxy = nullptr;
    int targetFpsRow = -1;
    int playingFpsRow = -1;
    FlowLayout* audioChannelLayout = nullptr;
    int audioMeterTickId = 0;
    //! Whole seconds of the last thumbnail refresh of the asset and the share cells.
    int64_t lastAssetThumbnailRefresh = 0;
    bool assetThumbnailRefreshPending = false;
    int64_t lastShareThumbnailRefresh = 0;
    bool shareThumbnailRefreshPending = false;
    //! The whole-second clock of the thumbnail throttles; unset, the time of day.
    static std::function<int64_t()> thumbnailClock;

    // Annotation table (sidebarannotations.cpp).
    void UpdateUserInterfaceDisplayStoreInspector();
    void UpdateSidebarAnnotationTableColumnSizes();
    std::vector<DisplayStoreEntryBase*> GetAnnotationsForSidebarAnnotationTableFilter();
    void SortAnnotationTable();
    void ClearSidebarAnnotationTableEntries();
    void ShowDisplayStoreListTableContextMenu(QMouseEvent* event);

    std::vector<DisplayStoreEntryBase*> annotationTableEntries;
    int annotationTableSortColumn = 2;
    bool annotationTableSortAscending = false;
    int annotationTableFilter = 0;
    QMenu* annotationTableMenu = nullptr;

    // Playlist view (sidebarplaylist.cpp).
    PlaylistTable* GetPlaylistTable();
    QString PlaylistSearchString();
    bool IsPlayListVisible() const;
    void ClearSearch();
    void RebuildPlaylistGroupCombo();
    void ShowContextMenu(QMouseEvent* event);
    void SetupManageMediaMenu(QMenu* menu);
    void FreeMenuActions(QMenu* menu);
    void FreeSearchStyleMenu();
    void FreePopupMenu();
    bool CanCreateSequence();
    bool CanEditSequence();
    //! The item's transfer has ended (done, failed or cancelled).
    static bool TransferHasEnded(const Movie& movie);
    //! The items of the selected rows of the playlist table, in selection order.
    std::vector<unsigned int> selectedItems();
    //! The number of selected rows.
    int selectedRowCount();

    QMenu* searchStyleMenu = nullptr;
    QMenu* popupMenu = nullptr;
    QMenu* popupUploadMenu = nullptr;
    QMenu* popupAddFromServerMenu = nullptr;

    // Transfer menus (sidebartransfer.cpp).
    void SetupTransferMenu(QMenu* menu, QMenu** uploadMenu, QMenu** addFromServerMenu);
    //! With at least one stored account, the transfer menu as the submenu "File Transfers" of
    //! `menu` (the playlist table's right-click menu), its submenus kept as `popupUploadMenu`
    //! and `popupAddFromServerMenu`.
    void AddTransferMenuIfAccounts(QMenu* menu);
    bool EnableDownloadContextMenu();
    bool EnableUnlocateContextMenu();
    bool EnableClearTransferStatusMenu();
    void UploadSelectedFilesToAccount(std::shared_ptr<FileTransferAccount> account);
    void BrowseSelectedAccount(std::shared_ptr<FileTransferAccount> account);

    SidebarForm ui{this};

public slots:
    // Tabs.
    void on_tabWidgets_currentChanged(int index);

    // Comments.
    void on_pushbutton_addFrameComment_clicked();
    void on_pushbutton_cancelFrameComment_clicked();
    void on_textEdit_addFrameComment_textChanged();
    void noteColourChanged(const QColor& colour);
    void on_lineEdit_noteSearch_textChanged(const QString& text);
    void on_comboBox_noteSortOrder_currentIndexChanged(int index);
    void on_splitter_frameNotes_splitterMoved(int pos, int index);
    void verionsActionGroup_triggered(QAction* action);

    // Inspector, audio and shares.
    void onCopyInspectorNameAndValues();
    void onCopyInspectorValuesOnly();
    void on_checkBox_EnableChannels_stateChanged(int state);
    void on_pushButton_resetAll_clicked();
    void onAudioChannelTimeout();
    void on_lineEdit_shareSearch_textChanged(const QString& text);
    void on_comboBox_shareFilter_currentIndexChanged(int index);

    // Annotation table.
    void TableWidgetAnnotationsHeaderClicked(int column);
    void on_comboBox_annotationTableShowFilter_currentIndexChanged(int index);
    void DeleteSelectedAnnotationsAction();
    void ExportSelectedAnnotationsAction();

    // Playlist.
    void on_lineEdit_playlistSearch_textChanged(const QString& text);
    void on_lineEdit_playlistSearch_returnPressed();
    void on_comboBoxGroups_activated(int index);
    void AddMovie();
    void AddMovieAndAudio();
    void PublishFilesToMirelo();
    void ClearSelectedTransferStatus();
    void Rename();
    void OpenFolder();
    void DeleteMedia();
    void ChangeSearchModeAction();
    void SetSearchStyleAction();
    void AddGroup();
    void DeleteGroup(QAction* action);
    void SelectGroup(QAction* action);
    void AddMediaToGroup(QAction* action);
    void AddFromOrvane();
    void AddFromMirelo();
    void SetOriginalSortOrderAction();
    void CreateSequence();
    void EditSequence();
    void ExportSequence();

    // Transfers.
    void Download();
    void Upload(QAction* action);
    void Browse(QAction* action);
    void Unlocate();
    void ConfigureTransferAccounts();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    bool commentsShown() override;
    void refreshComments() override;
    void refreshCommentsNow() override;
    void refreshOtherView() override;
    bool hasForm() override { return ui.made(); }
    void makeForm() override { build(); }

private:
    bool updatingTabs = false;
    //! The view while the form is not built.
    int unbuiltView = 0;

    void copyInspectorRows(bool namesAndValues);
    void runAssetThumbnailRefresh();
    void runShareThumbnailRefresh();
};

// The annotation table's orders: true when the first entry goes before the second, in the
// side panel's direction (largest first unless ascending).
bool SortAnnotationTableById(DisplayStoreEntryBase* first, DisplayStoreEntryBase* second);
bool SortAnnotationTableByMovie(DisplayStoreEntryBase* first, DisplayStoreEntryBase* second);
bool SortAnnotationTableByFrame(DisplayStoreEntryBase* first, DisplayStoreEntryBase* second);
bool SortAnnotationTableByType(DisplayStoreEntryBase* first, DisplayStoreEntryBase* second);
bool SortAnnotationTableByTime(DisplayStoreEntryBase* first, DisplayStoreEntryBase* second);
bool SortAnnotationTableByOriginalOrder(DisplayStoreEntryBase* first,
                                        DisplayStoreEntryBase* second);
