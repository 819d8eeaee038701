#include "app/media/movie.h"

#include "app/media/mediacontroller.h"
#include "app/playlist/playlistcontroller.h"

#include <QFileInfo>

namespace {

const QImage& emptyThumbnail() {
    static const QImage empty;
    return empty;
}

} // namespace

void Movie::GenerateThumbnail() {
    if (filePath.empty()) {
        return;
    }
    if (sequenceMembers.empty() && sequenceMembersHashes.empty()) {
        if (!QFileInfo::exists(QString::fromStdString(filePath))) {
            return;
        }
        const QImage image = MediaController::GenerateThumbnail(id, -1, 256, 144);
        if (!image.isNull()) {
            thumbnail = image;
            cachedThumbnails.clear();
        }
        return;
    }
    if (sequenceMembers.empty()) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    const QImage& first = playlist->GetMovie(sequenceMembers.front())->thumbnail;
    if (!first.isNull()) {
        thumbnail = first;
        cachedThumbnails.clear();
    }
}

const QImage& Movie::GetThumbnail(int width, int height) {
    if (thumbnail.isNull()) {
        return emptyThumbnail();
    }
    if (thumbnail.width() == width && thumbnail.height() == height) {
        return thumbnail;
    }
    for (const CachedThumbnail& cached : cachedThumbnails) {
        if (cached.width == width && cached.height == height) {
            return cached.image;
        }
    }
    cachedThumbnails.push_back(
        {width, height,
         thumbnail.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation)});
    return cachedThumbnails.back().image;
}
