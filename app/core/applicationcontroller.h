#pragma once

#include <QFileInfo>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QUrl>

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QEvent;
class QMenu;
class QNetworkAccessManager;
class QNetworkReply;

//! One colour-space entry of a menu being built: its position in the list it came from (the
//! action's data) and its name (the action's text).
struct OcioSubMenuData {
    int index = 0;
    std::string name;
};

//! Application-level actions that belong to no window: the handler of the program's URL scheme
//! "duruvadezira://", path mapping between operating systems, symbolic-link and home-folder
//! resolution and the run's temporary folder.
class ApplicationController : public QObject {
    Q_OBJECT

public:
    ApplicationController();
    ~ApplicationController() override;

    static std::shared_ptr<ApplicationController> instance;

    //! Acts on a URL of the program's scheme: share links of the asset service (only for the
    //! service's own host) and its custom actions "mirelo/addasset" and "mirelo/addcollection".
    void HandleUrl(QString& url);

    //! The asset identifiers of an "asset_ids" query text: split at ",", each checked against
    //! the identifier pattern and percent-encoded as one path segment. Empty when any
    //! identifier is missing or not of the pattern.
    static QStringList ParseAssetIds(const QString& text);

    //! Maps a path written on another system to this one by replacing its leading prefix; the
    //! caller's string gets its backslashes turned into slashes.
    QString ConvertPathViaEnvironmentVariables(QString& path);
    QString CheckAndResolveSymLinks(QString& path);
    QString CheckAndResolveSymLinks(QString& path, QFileInfo& info);
    //! Expands a leading "~/"; the caller's string is changed in place.
    QString CheckAndResolveHomeDirectory(QString& path);

    //! Fixes this run's temporary folder (made with mkdtemp, mode 0700) and makes it again when
    //! it went missing.
    void CheckAndMakeTempFolder();
    QString GetKorvalaTempPath();
    bool FilePathContainsKorvalaTempPath(const QString& file);
    //! Removes this run's temporary folder (at exit).
    void RemoveKorvalaTempFolder();
    //! Removes the temporary folders of earlier runs: entries of the system temporary folder
    //! whose names contain "rovevuvad" and that are real folders of this user (links and
    //! other users' folders are left alone), this run's own folder excepted. With
    //! `endedRunsOnly` (at start-up) only folders whose run has ended, however it ended: the
    //! run's lock in its folder is free (the process that held it is gone), or the folder has
    //! no lock and has not changed for an hour. Returns how many were removed.
    int PurgeKorvalaTempFolders(bool endedRunsOnly = false);
    //! The start-up's purge of the folders of ended runs, on a thread of its own: a crashed
    //! run's folder may hold gigabytes, whose removal would hold the window. Once a run; the
    //! end of the event loop and the controller's own stop it between two folders.
    void PurgeEndedRunsTempFoldersAside();
    //! Waits for the purge begun aside; how many folders it removed (0 when none was begun).
    int WaitForTempFolderPurge();

    //! Whether the local user may control playback now; a refused guest is warned on screen
    //! (onScreen or full screen) or in a box, until the warnings are turned off.
    bool CheckUserCanControl(bool onScreen);
    //! The same permission without any warning: outside a sync session, for its host, or while
    //! guests may control.
    bool UserMayControl() const;
    //! Sets the user's status text, or with an empty text derives it from the current item,
    //! and tells the participants when it changed.
    void UpdateStatus(std::string& text);
    void UpdateStatus();

    static QString FullPathForScript(const char* name);
    static QPoint EventGetPos(QEvent* event);

    // Update check (applicationcontrollerupdate.cpp).
    //! Asks the download server for the latest and the oldest accepted version; returns at once.
    void checkForUpdatesAndValidVersion();
    //! True when `candidate` is a newer version text than `current`.
    static bool IsNewerVersion(const std::string& current, const std::string& candidate);
    //! Nothing to check on this platform.
    void checkTranslatedBinary();
    //! "1.0.5", the version this program is.
    static QString RunningVersion();
    //! The heading and rich text of the box that tells the user this version is refused.
    void VersionTooOldMessage(QString& title, QString& text) const;

    //! The update-check document and the product page named in the new-version message; both
    //! are settings of the build (tests point the document at a local server).
    QUrl updateCheckUrl;
    QString productPageUrl;

    // Notes PDF (applicationcontrollernotespdf.cpp).
    //! Called with the PDF's path once it is written (at once on the printer route, when the
    //! web view has printed on the other), or with an empty path when writing failed.
    using PdfWritten = std::function<void(const std::string& path)>;
    //! The asset-service comments of the playlist's frames. Answers the PDF's absolute path
    //! when it is written by the time the call returns, else empty (`written` tells).
    std::string ExportNotesToPDF(PdfWritten written = {});
    //! Per annotated frame its saved images and its note.
    std::string ExportAnnotationsAndNotesToPDF(PdfWritten written = {});
    //! The size at which the image at `path` is placed in the PDF.
    void GetImageSizeForPDF(QString& path, int& width, int& height);
    //! The first free name of "notes.pdf", "notes(1).pdf", ... in the folder.
    static QString NextNotesPdfPath(const QString& folder);

    // Menus (applicationcontrollermenus.cpp). Menus are looked for among every menu below the
    // main window's menu bar, at any depth, in creation order; names and titles match exactly.
    QMenu* GetMenu(const QString& objectName);
    //! The title as set, mnemonic ampersands included.
    QMenu* GetMenuByTitle(const QString& title);
    QAction* GetAction(QMenu* menu, QString& objectName);
    //! The first action of that name in any menu below the menu bar.
    QAction* GetAction(QString& objectName);
    void EnableMenuItem(QMenu* menu, QString& objectName, bool enabled);
    void EnableCheckedMenuItem(QMenu* menu, QString& objectName, bool enabled, bool checked);
    //! View > Layers from the current media's layers.
    void BuildLayersMenu();
    //! The input (0) or output (non-zero) colour-space menu; 20 spaces or more are grouped in
    //! submenus by their first letter.
    void BuildColourMenu(int output);
    void BuildColourSubMenu(QMenu* menu, std::vector<OcioSubMenuData>& entries,
                            std::string& active);
    void BuildColourProfileMenu();
    void BuildColourMenus();
    void BuildAllMenus();
    void UpdateCheckerboardMenuItem();
    void UpdateOrvaneMenus();
    //! Adds an item that runs the script file to the menu with that title, which is made at the
    //! end of the menu bar when there is none.
    void AddMenuItem(const QString& title, const QString& text, const QString& scriptPath);
    void AddMenuSeparator(const QString& title);
    //! Connects the menu to `onRunScript` once.
    void ConnectMenu(QMenu* menu);
    //! The built-in tracking-service base script immediately followed by the file's text.
    QString LoadScriptWithBaseClass(QString& path);
    //! Developer aid: one debug line per named menu action.
    void DumpKeyboardShortcuts();

public slots:
    void checkForUpdatesAndValidVersionReply(QNetworkReply* data);
    void onChangeLayer(QAction* action);
    void onChangeOcioPreset(QAction* action);
    void onChangeInputColourSpace(QAction* action);
    void onChangeOutputColourSpace(QAction* action);
    //! Runs the script file named by the action's data; nothing for a file that cannot be read.
    void onRunScript(QAction* action);

private:
    void _openShareLink(const QString& url);
    std::string _exportPdf(bool annotations, PdfWritten written);
    QString _notesPdfHtml(bool annotations);

    bool _warnWhenControlRefused = true;
    QString _tempPath;
    //! The run's lock on a file in its temporary folder, held for the whole run (the system
    //! lets go of it however the run ends): a later start that can take it knows the run has
    //! ended. -1 while none is held.
    int _tempLock = -1;
    struct TempPurge;
    std::unique_ptr<TempPurge> _purge;
    QNetworkAccessManager* _network = nullptr;
    //! The menus connected to `onRunScript`.
    QList<QPointer<QMenu>> _scriptMenus;
};

ApplicationController* GetApplicationController();
//! Test-only: drops the controller so the next call makes a fresh one.
void ResetApplicationControllerForTests();
