#pragma once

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
    // Playlist.
    std::function<void()> clearPlaylist;
    std::function<std::string(const std::string& path)> checkForFileSequenceInPath;
    std::function<void(const std::string& path, bool makeActive, int maxNumberFileNameDigits)>
        addMovie;
    std::function<void(const std::string& folder, std::string& groupName, bool& makeActive,
                       int depth)>
        addFolder;

    // Playlist items while media is located. lockPlaylist/unlockPlaylist take and release the
    // playlist's recursive lock around every access to an item.
    std::function<void()> lockPlaylist;
    std::function<void()> unlockPlaylist;
    //! The item's local file path and short hash; false when there is no such item.
    std::function<bool(unsigned int id, std::string& filePath, std::string& hash)> movieRecord;
    //! Under the lock: points the item at the path when something exists there, lets it
    //! decide its encryption state and resets its frame-number digits to 9.
    std::function<void(unsigned int id, const std::string& path)> setMovieLocalFile;
    //! Renders a 256 x 144 thumbnail of the item at its last frame (refreshing its media
    //! facts) and makes it the current media at that frame.
    std::function<void(unsigned int id)> refreshMovieMediaInfo;
    std::function<void(unsigned int id)> loadMovie;
    std::function<unsigned int()> currentMovieId;
    //! Offers a found file to the first unlocated item with this short hash (search thread).
    std::function<bool(std::string& shortHash, std::string& longHash, std::string& path,
                       bool skipTriedHashes)>
        locateMissingMoviesForHash;
    //! Refreshes the playlist and compare dialogs (GUI thread).
    std::function<void()> refreshPlaylistAndCompare;
    //! Refreshes the location-folders dialog when it is shown.
    std::function<void()> refreshLocationFolders;

    // Control permission and the user's status in a sync session.
    std::function<void(const QString& text, int messageId)> showOnScreenMessage; //!< viewer
    std::function<bool()> mainWindowFullScreen;
    //! One-button box with a check box; true when it closed with the box ticked.
    std::function<bool(const QString& heading, const QString& text, const QString& checkText,
                       bool richText)>
        messageBoxWithCheckBox;
    //! Whether the item exists; then whether it is downloading and has a local file (read
    //! under the playlist lock).
    std::function<bool(unsigned int id, bool& downloading, bool& hasLocalFile)> movieStatus;
    std::function<void()> refreshParticipants;
    std::function<void()> sendUserData; //!< the local user's data, status included

    // Sync session files.
    std::function<void(const std::string& path)> loadSession;

    // Script console.
    std::function<void(const QString& path)> runScriptFile;

    // Asset service.
    std::function<bool()> assetServiceSignedIn;
    std::function<void(const QString& assetIds)> addAssets;
    std::function<void(const QString& assetIds)> addAssetsAfterLogin;
    //! A share link; fromOutside is true for links that came from outside the program, which
    //! the client confirms with the user before it signs the current user out.
    std::function<void(const QString& url, const QString& password, bool fromOutside)>
        openShareLink;
    //! The asset-service client's automatic sign-in, once the running version is accepted.
    std::function<void()> tryAutoLogin;

    // A running version older than the server's minimum: the sync session's refusal (closes
    // the connection and shows "This Version of %1 Is Too Old"), then the main window closes
    // without asking.
    std::function<void()> sessionMinimumProtocolError;
    std::function<void()> shutDownWithoutConformation;

    // The notes PDF: the playlist in its order (read under lockPlaylist), the annotation
    // store's notes, the frame-saving service's saved images, the media controller's time
    // texts and the main window's web view that prints HTML to PDF (reports once the file is
    // written, or that writing failed).
    std::function<std::vector<NotesPdfItem>()> notesPdfItems;
    std::function<std::vector<int>(unsigned int id)> notatedFrames;
    //! Asset-service comments of a frame, each top-level comment followed by its replies.
    std::function<QStringList(unsigned int id, int frame)> mireloNotes;
    std::function<std::vector<int>(unsigned int id, bool frameNotes, bool assetComments)>
        annotatedFrames;
    std::function<std::optional<QString>(unsigned int id, int frame)> frameNote;
    std::function<SavedFrameImages(unsigned int id, int frame)> savedFrameImages;
    std::function<QString(int frame, unsigned int id, double fps, int style)> frameTimeString;
    std::function<QString()> setupSaveFrameFolder;
    std::function<void(const QString& pdfPath, const QString& htmlPath,
                       std::function<void(bool written)> done)>
        printHtmlToPdf;
};

ServiceHooks& GetServiceHooks();
