#pragma once

#include <string>

class Movie;

//! Module "PublicPythonMediaItem", class `MediaItem`, alias `korvalaMediaItem`: a snapshot of
//! one playlist item; read-only for scripts.
class PublicPythonMediaItem {
public:
    PublicPythonMediaItem() = default;
    PublicPythonMediaItem(const PublicPythonMediaItem& other) = default;
    //! The item's display name, local file path and id, copied now.
    explicit PublicPythonMediaItem(const Movie& movie);

    std::string name;
    std::string path;
    int id = -1;
};
