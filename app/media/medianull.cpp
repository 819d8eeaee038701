/*
 * Stands in as a media back end with nothing to play: Media_Open keeps the item's id and reports
 * failure.
 */
#include "app/media/medianull.h"

MediaNULL::MediaNULL() = default;

MediaNULL::~MediaNULL() = default;

std::string MediaNULL::Media_GetType() {
    return "NULL";
}

bool MediaNULL::Media_Open(const Media_Open_Args& args) {
    movieId = args.movieId;
    return false;
}

QImage MediaNULL::Media_GetImageForSaveFrame(bool) {
    return QImage();
}
