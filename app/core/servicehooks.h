#pragma once

#include <QString>

#include <functional>
#include <string>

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
};

ServiceHooks& GetServiceHooks();
