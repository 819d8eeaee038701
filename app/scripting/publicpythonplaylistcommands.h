#pragma once

#include <memory>
#include <string>
#include <vector>

class PublicPythonMediaItem;

//! Module "PublicPythonPlaylistCommands", alias `vadidozAvarlist`: the playlist's items and
//! groups, moving between items, adding, removing and clearing. Items are named by id.
class PublicPythonPlaylistCommands {
public:
    using Items = std::vector<std::shared_ptr<PublicPythonMediaItem>>;

    Items GetPlaylist();
    //! The item loaded in the media controller, -1 when none.
    int GetCurrentMediaItemId();
    //! The group's items that are in the playlist, in the group's order.
    Items GetPlaylistGroup(std::string groupName);
    std::vector<std::string> GetPlaylistGroups();
    //! The next item (the active group's when one is active), round from the last to the first.
    void ChangeToNextMediaItem();
    void ChangeToPreviousMediaItem();
    void ChangeToMediaItem(int itemId);
    void Clear();
    //! Removes the item; when it was current the first remaining item becomes current.
    void RemoveMediaItem(int itemId);
    //! A local path is added as it is; an "http" or "https" address is downloaded.
    void AddItemToPlaylist(std::string path, std::string name);
    void AddDemoFiles();
};
