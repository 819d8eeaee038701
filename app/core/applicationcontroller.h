#pragma once

#include <QFileInfo>
#include <QObject>
#include <QPoint>
#include <QString>

#include <memory>

class QEvent;
class QNetworkAccessManager;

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
    //! other users' folders are left alone), this run's own folder excepted. Returns how many
    //! were removed.
    int PurgeKorvalaTempFolders();

    //! Whether the local user may control playback now; a refused guest is warned on screen
    //! (onScreen or full screen) or in a box, until the warnings are turned off.
    bool CheckUserCanControl(bool onScreen);
    //! Sets the user's status text, or with an empty text derives it from the current item,
    //! and tells the participants when it changed.
    void UpdateStatus(std::string& text);
    void UpdateStatus();

    static QString FullPathForScript(const char* name);
    static QPoint EventGetPos(QEvent* event);

private:
    void _openShareLink(const QString& url);

    bool _warnWhenControlRefused = true;
    QString _tempPath;
    QNetworkAccessManager* _network = nullptr;
};

ApplicationController* GetApplicationController();
//! Test-only: drops the controller so the next call makes a fresh one.
void ResetApplicationControllerForTests();
