#pragma once

#include <engine/core/Path.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Movie;

//! The owner of the playlist's media item records, by id, and of the recursive lock around
//! every access to them. Look-ups never answer null: a missing item answers the shared empty
//! record (Movie::EmptyMovie()).
class PlaylistController {
public:
    PlaylistController();
    ~PlaylistController();

    //! Creates a record for the path under the next free id and keeps it.
    Movie* NewMovie(const std::string& path, const std::string& name = std::string());

    //! The item with that id, or the shared empty record.
    Movie* GetMovie(unsigned int id);
    //! The item whose file path equals the text exactly, or the shared empty record.
    Movie* GetMovie(std::string& path);
    //! The item with this short hash (and this long hash when both are set), or the shared empty
    //! record.
    Movie* GetMovieForHash(std::string& shortHash, std::string& longHash);
    bool MovieIndexIsValid(unsigned int id);
    //! The item at a 0-based playlist position, or the shared empty record.
    Movie* GetMoviePlaylistPosition(int position);
    //! Makes the item current: loads it at its last displayed frame.
    void ChangeToMovie(unsigned int id);

    //! Queues a thumbnail for the item.
    void AddThumbnailTask(unsigned int id);
    //! The items queued for a thumbnail, in order.
    const std::vector<unsigned int>& GetThumbnailTasks() const { return _thumbnailTasks; }

    void Lock();
    void UnLock();
    std::recursive_mutex& GetMutex() { return _mutex; }

    //! True when both paths have a frame number and their directories, base names and
    //! extensions are equal ignoring letter case.
    static bool pathsEqual(const vl::file::Path& a, const vl::file::Path& b);

    static std::unique_ptr<PlaylistController> instance;

private:
    std::recursive_mutex _mutex;
    unsigned int _nextId = 0;
    std::map<unsigned int, std::unique_ptr<Movie>> _movies;
    std::vector<unsigned int> _order;
    std::vector<unsigned int> _thumbnailTasks;
};

//! The playlist controller, created on first use on the GUI thread.
PlaylistController* GetPlaylistController();

//! Test only: drops the playlist controller and its records.
void ResetPlaylistControllerForTests();
