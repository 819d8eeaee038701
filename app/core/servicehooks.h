#pragma once

#include "app/core/hook.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

//! A playlist item as the notes PDF sees it.
struct NotesPdfItem {
    unsigned int id = 0;
    QString name;
    int type = 0; //!< 2: a PDF document
    bool audioOnly = false;
    float fps = 0.0F;
    bool isSequence = false; //!< a sequence of other items (skipped)
};

//! The images saved earlier for an item's frame, with their drawings: one per distinct 360°
//! camera setting of the frame's annotations, one per annotated layer, and the plain frame;
//! an empty path where none was saved.
struct SavedFrameImages {
    std::vector<QString> camera;
    std::vector<QString> layer;
    QString plain;
};

// Calls of the application core into the layers above it (playlist, sessions, scripting, the
// asset service, dialogs). The layer that owns each call installs it at start-up; a call that
// is not installed does nothing.
struct ServiceHooks {
    MIRELO_HOOK_TABLE(ServiceHooks);

    // Playlist.
    MIRELO_HOOK(clearPlaylist, void());
    MIRELO_HOOK(checkForFileSequenceInPath, std::string(const std::string& path));
    MIRELO_HOOK(addMovie,
                void(const std::string& path, bool makeActive, int maxNumberFileNameDigits));
    //! Once the command line's files are added and the first is open: drops the reader that
    //! was opening that file ahead of the window, unless the open took it.
    MIRELO_HOOK(releaseReadAhead, void());
    MIRELO_HOOK(addFolder, void(const std::string& folder, std::string& groupName, bool& makeActive,
                                int depth));
    //! The same adds in turns of the event loop; `done` runs after the last one.
    MIRELO_HOOK(addFolderInTurns, void(const std::string& folder, std::string& groupName,
                                       bool& makeActive, std::function<void()> done));

    // Playlist items while media is located. lockPlaylist/unlockPlaylist take and release the
    // playlist's recursive lock around every access to an item.
    MIRELO_HOOK(lockPlaylist, void());
    MIRELO_HOOK(unlockPlaylist, void());
    //! The item's local file path and short hash; false when there is no such item.
    MIRELO_HOOK(movieRecord, bool(unsigned int id, std::string& filePath, std::string& hash));
    //! Under the lock: points the item at the path when something exists there, lets it
    //! decide its encryption state and resets its frame-number digits to 9.
    MIRELO_HOOK(setMovieLocalFile, void(unsigned int id, const std::string& path));
    //! Renders a 256 x 144 thumbnail of the item at its last frame (refreshing its media
    //! facts) and makes it the current media at that frame.
    MIRELO_HOOK(refreshMovieMediaInfo, void(unsigned int id));
    MIRELO_HOOK(loadMovie, void(unsigned int id));
    MIRELO_HOOK(currentMovieId, unsigned int());
    //! Offers a found file to the first unlocated item with this short hash (search thread).
    MIRELO_HOOK(locateMissingMoviesForHash, bool(std::string& shortHash, std::string& longHash,
                                                 std::string& path, bool skipTriedHashes));
    //! Refreshes the playlist and compare dialogs (GUI thread).
    MIRELO_HOOK(refreshPlaylistAndCompare, void());
    //! Refreshes the location-folders dialog when it is shown.
    MIRELO_HOOK(refreshLocationFolders, void());
    //! The update check's answer: whether the server answered, its newest and its oldest
    //! accepted version (empty when not given).
    MIRELO_HOOK(updateCheckAnswered,
                void(bool answered, const QString& newest, const QString& minimum));

    // Control permission and the user's status in a sync session.
    //! A message in the viewer, in place of those of the same id (other than 0); an empty text
    //! only takes those away.
    MIRELO_HOOK(showOnScreenMessage, void(const QString& text, int messageId));
    MIRELO_HOOK(mainWindowFullScreen, bool());
    //! One-button box with a check box; true when it closed with the box ticked.
    MIRELO_HOOK(messageBoxWithCheckBox, bool(const QString& heading, const QString& text,
                                             const QString& checkText, bool richText));
    //! Whether the item exists; then whether it is downloading and has a local file (read
    //! under the playlist lock).
    MIRELO_HOOK(movieStatus, bool(unsigned int id, bool& downloading, bool& hasLocalFile));
    MIRELO_HOOK(refreshParticipants, void());
    MIRELO_HOOK(sendUserData, void()); //!< the local user's data, status included

    // Sync session files.
    //! Opens a session file the user named; only one that loaded becomes the last used one.
    //! False, with the reason in `why`, when it did not load.
    MIRELO_HOOK(loadSession, bool(const std::string& path, QString& why));
    //! The same read a slice at a time from the event loop, its progress shown and cancellable;
    //! `done` (maybe within the call) gets false with the reason when it did not load.
    MIRELO_HOOK(loadSessionInTurns,
                void(const std::string& path, std::function<void(bool, const QString&)> done));

    // Script console.
    MIRELO_HOOK(runScriptFile, void(const QString& path));
    //! Runs `work` in a turn of the event loop of its own once the start-up's own work (the
    //! dialogs made after the window is shown, the script interpreter's start, the side panel)
    //! is done, or from the next turn when it is; never within the call.
    MIRELO_HOOK(afterStartUp, void(std::function<void()> work));

    // Asset service.
    MIRELO_HOOK(assetServiceSignedIn, bool());
    //! The user's token or a share's is held: signed URLs can be renewed.
    MIRELO_HOOK(assetServiceHoldsToken, bool());
    MIRELO_HOOK(addAssets, void(const QString& assetIds));
    MIRELO_HOOK(addAssetsAfterLogin, void(const QString& assetIds));
    //! A share link; fromOutside is true for links that came from outside the program, which
    //! the client confirms with the user before it signs the current user out.
    MIRELO_HOOK(openShareLink, void(const QString& url, const QString& password, bool fromOutside));
    //! The asset-service client's automatic sign-in, once the running version is accepted.
    MIRELO_HOOK(tryAutoLogin, void());

    // A running version older than the server's minimum: the sync session's refusal (closes
    // the connection and shows "This Version of %1 Is Too Old"), then the main window closes
    // without asking.
    MIRELO_HOOK(sessionMinimumProtocolError, void());
    MIRELO_HOOK(shutDownWithoutConformation, void());

    // The notes PDF: the playlist in its order (read under lockPlaylist), the annotation
    // store's notes, the frame-saving service's saved images, the media controller's time
    // texts and the main window's web view that prints HTML to PDF (reports once the file is
    // written, or that writing failed).
    //! The annotation store's lock, taken before the playlist's.
    MIRELO_HOOK(lockAnnotationStore, void());
    MIRELO_HOOK(unlockAnnotationStore, void());
    MIRELO_HOOK(notesPdfItems, std::vector<NotesPdfItem>());
    MIRELO_HOOK(notatedFrames, std::vector<int>(unsigned int id));
    //! Asset-service comments of a frame, each top-level comment followed by its replies.
    MIRELO_HOOK(mireloNotes, QStringList(unsigned int id, int frame));
    MIRELO_HOOK(annotatedFrames,
                std::vector<int>(unsigned int id, bool frameNotes, bool assetComments));
    MIRELO_HOOK(frameNote, std::optional<QString>(unsigned int id, int frame));
    MIRELO_HOOK(savedFrameImages, SavedFrameImages(unsigned int id, int frame));
    MIRELO_HOOK(frameTimeString, QString(int frame, unsigned int id, double fps, int style));
    MIRELO_HOOK(setupSaveFrameFolder, QString());
    MIRELO_HOOK(printHtmlToPdf, void(const QString& pdfPath, const QString& htmlPath,
                                     std::function<void(bool written)> done));
};

ServiceHooks& GetServiceHooks();
