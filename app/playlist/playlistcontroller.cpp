#include "app/playlist/playlistcontroller.h"

#include "app/media/mediacontroller.h"
#include "app/media/movie.h"

#include <engine/core/String.h>

std::unique_ptr<PlaylistController> PlaylistController::instance;

PlaylistController::PlaylistController() = default;

PlaylistController::~PlaylistController() = default;

Movie* PlaylistController::NewMovie(const std::string& path, const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    const unsigned int id = _nextId++;
    auto movie = std::make_unique<Movie>(id, path, name);
    Movie* out = movie.get();
    _movies[id] = std::move(movie);
    _order.push_back(id);
    return out;
}

Movie* PlaylistController::GetMovie(unsigned int id) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    const auto i = _movies.find(id);
    return i != _movies.end() ? i->second.get() : Movie::EmptyMovie();
}

Movie* PlaylistController::GetMovie(std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    for (const unsigned int id : _order) {
        Movie* movie = _movies[id].get();
        if (movie->filePath == path) {
            return movie;
        }
    }
    return Movie::EmptyMovie();
}

Movie* PlaylistController::GetMovieForHash(std::string& shortHash, std::string& longHash) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    if (!shortHash.empty()) {
        for (const unsigned int id : _order) {
            Movie* movie = _movies[id].get();
            if (movie->hash == shortHash &&
                (longHash.empty() || movie->longHash.empty() || movie->longHash == longHash)) {
                return movie;
            }
        }
    }
    return Movie::EmptyMovie();
}

bool PlaylistController::MovieIndexIsValid(unsigned int id) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    return _movies.count(id) != 0;
}

Movie* PlaylistController::GetMoviePlaylistPosition(int position) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    if (position < 0 || position >= static_cast<int>(_order.size())) {
        return Movie::EmptyMovie();
    }
    return _movies[_order[static_cast<size_t>(position)]].get();
}

void PlaylistController::ChangeToMovie(unsigned int id) {
    int frame = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(_mutex);
        if (!_movies.count(id)) {
            return;
        }
        frame = _movies[id]->GetLastDisplayedFrame();
    }
    GetMediaController()->LoadMedia(id, frame);
}

void PlaylistController::AddThumbnailTask(unsigned int id) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    _thumbnailTasks.push_back(id);
}

void PlaylistController::Lock() {
    _mutex.lock();
}

void PlaylistController::UnLock() {
    _mutex.unlock();
}

bool PlaylistController::pathsEqual(const vl::file::Path& a, const vl::file::Path& b) {
    using vl::string::Compare;
    return !a.getNumber().empty() && !b.getNumber().empty() &&
           vl::string::compare(a.getDirectory(), b.getDirectory(), Compare::CaseInsensitive) &&
           vl::string::compare(a.getBaseName(), b.getBaseName(), Compare::CaseInsensitive) &&
           vl::string::compare(a.getExtension(), b.getExtension(), Compare::CaseInsensitive);
}

PlaylistController* GetPlaylistController() {
    if (!PlaylistController::instance) {
        PlaylistController::instance = std::make_unique<PlaylistController>();
    }
    return PlaylistController::instance.get();
}

void ResetPlaylistControllerForTests() {
    PlaylistController::instance.reset();
}
