#include "app/media/movie.h"
#include "app/core/localpath.h"

#include "app/media/mediacontroller.h"
#include "app/playlist/playlistcontroller.h"

#include <QFileInfo>

namespace {

const QImage& emptyThumbnail() {
    static const QImage empty;
    return empty;
}

//! The scaled copy in the format the views' pixmaps take an opaque picture in (a picture of a
//! frame has no transparent pixel): a pixmap made of it then shares its pixels instead of
//! holding a converted copy.
QImage scaledThumbnail(const QImage& thumbnail, int width, int height) {
    QImage scaled = thumbnail.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (QImage::Format_RGB888 == scaled.format()) {
        // The thumbnail kept in three bytes a pixel: its copies take the views' four.
        return scaled.convertToFormat(QImage::Format_RGB32);
    }
    if (QImage::Format_ARGB32_Premultiplied != scaled.format() &&
        QImage::Format_ARGB32 != scaled.format()) {
        return scaled;
    }
    for (int y = 0; y < scaled.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(scaled.constScanLine(y));
        for (int x = 0; x < scaled.width(); ++x) {
            if (qAlpha(line[x]) != 255) {
                return scaled;
            }
        }
    }
    scaled.reinterpretAsFormat(QImage::Format_RGB32);
    return scaled;
}

} // namespace

void Movie::GenerateThumbnail() {
    if (filePath.empty()) {
        return;
    }
    if (sequenceMembers.empty() && sequenceMembersHashes.empty()) {
        if (!localpath::exists(filePath)) {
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
    cachedThumbnails.push_back({width, height, scaledThumbnail(thumbnail, width, height)});
    return cachedThumbnails.back().image;
}
