#include "app/media/mediacontroller.h"

#include "app/core/applicationstate.h"
#include "app/core/encrypter.h"
#include "app/media/ffmpegstats.h"
#include "app/media/mediacontrollertimeline.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"

#include <engine/core/Path.h>
#include <engine/otio/Clip.h>
#include <engine/otio/Gap.h>
#include <engine/timeline/MemoryReference.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace otio = opentimelineio;
using opentime::RationalTime;
using opentime::TimeRange;

namespace {

using Bytes = std::shared_ptr<std::vector<uint8_t>>;

//! Learns the rate, length, audio and picture facts of a movie in memory when the item does
//! not know them yet.
void learnFacts(Movie& movie, const Bytes& bytes) {
    if (movie.fps != 0.0F && movie.totalNumberFrames != -1) {
        return;
    }
    const std::string suffix =
        QFileInfo(QString::fromStdString(movie.filePath)).suffix().toStdString();
    const auto images = GetApplicationState()->GetSupportedImageExt();
    if (std::find(images.begin(), images.end(), suffix) != images.end()) {
        movie.totalNumberFrames = 1;
        movie.fps = static_cast<float>(GetApplicationState()->framePlaybackSequenceSpeed);
        return;
    }
    FFmpegStats stats;
    if (!stats.readStats(reinterpret_cast<char*>(bytes->data()),
                         static_cast<long long>(bytes->size()))) {
        return;
    }
    movie.fps = static_cast<float>(stats.frameRate);
    movie.totalNumberFrames = static_cast<int>(stats.frameCount);
    movie.nativeRateKnown = stats.hasAudio;
    movie.nativeRate = stats.audioSampleRate;
    movie.mediaStartTime = stats.startTimeValue;
    movie.mediaStartRate = stats.startTimeRate;
    movie.width = stats.width;
    movie.height = stats.height;
    movie.pixelAspect = stats.pixelAspectRatio;
    movie.audioOnly = stats.hasAudio && !stats.hasVideo;
}

} // namespace

MediaController::ClipPair MediaController::GetOTIOClipForMemoryMovie(unsigned int item, int index,
                                                                     int inHandle, int outHandle) {
    using namespace mediatimeline;
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    Movie* movie = playlist->GetMovie(item);
    ClipPair out;
    if (movie->filePath.empty()) {
        return out;
    }
    if (isImageSequence(movie->filePath)) {
        const vl::file::Path path = sequencePath(movie->filePath);
        std::vector<std::string> files;
        const QString folder = QString::fromStdString(path.getDirectory());
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QFileInfo& entry : entries) {
            const vl::file::Path candidate = sequencePath(entry.absoluteFilePath().toStdString());
            if (!candidate.getNumber().empty() && PlaylistController::pathsEqual(candidate, path)) {
                files.push_back(entry.absoluteFilePath().toStdString());
            }
        }
        std::sort(files.begin(), files.end());
        std::vector<Bytes> frames;
        for (const auto& file : files) {
            auto bytes = std::make_shared<std::vector<uint8_t>>();
            Encrypter encrypter;
            if (encrypter.DecryptFileToMemory(file, bytes)) {
                frames.push_back(bytes);
            }
        }
        double rate = movie->fps;
        int count = movie->totalNumberFrames;
        if (0.0 == rate || -1 == count) {
            rate = MovieValueIsUnset(movie->sequenceFrameRate)
                       ? GetApplicationState()->framePlaybackSequenceSpeed
                       : movie->sequenceFrameRate;
            count = static_cast<int>(frames.size());
        }
        auto* reference = new vl::timeline::SharedMemorySequenceReference(movie->filePath, frames);
        const TimeRange range(RationalTime(inHandle + path.getFrame(), rate),
                              RationalTime(count - inHandle - outHandle, rate));
        out.first = otio::SerializableObject::Retainer<otio::Item>(
            new otio::Clip(movie->name, reference, range));
        return out;
    }

    auto bytes = std::make_shared<std::vector<uint8_t>>();
    Encrypter encrypter;
    const bool read = movie->ContainsEncryptedMedia()
                          ? encrypter.DecryptFileToMemory(movie->filePath, bytes)
                          : encrypter.ReadFileToMemory(movie->filePath, bytes);
    if (!read) {
        return out;
    }
    learnFacts(*movie, bytes);
    ClipFacts facts = factsOf(*movie);
    facts.inHandle = inHandle;
    facts.outHandle = outHandle;
    const TimeRange range = videoRange(facts);
    const std::string number = std::to_string(index);
    if (movie->audioOnly) {
        out.first = otio::SerializableObject::Retainer<otio::Item>(
            new otio::Gap(range, "video_gap" + number));
    } else {
        out.first = otio::SerializableObject::Retainer<otio::Item>(new otio::Clip(
            movie->name, new vl::timeline::SharedMemoryReference(movie->filePath, bytes), range));
    }
    if (facts.hasAudio && facts.rate > 0.0) {
        out.second = otio::SerializableObject::Retainer<otio::Item>(new otio::Clip(
            "audio_clip" + number, new vl::timeline::SharedMemoryReference(movie->filePath, bytes),
            audioRange(facts)));
    } else {
        out.second = otio::SerializableObject::Retainer<otio::Item>(
            new otio::Gap(range, "audio_gap" + number));
    }
    return out;
}

otio::Timeline* MediaController::CreateOTIOSubclipMemory(unsigned int item) {
    using namespace mediatimeline;
    Tracks tracks;
    otio::Timeline* timeline = newTimeline(tracks);
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    Movie* movie = playlist->GetMovie(item);
    const ClipPair pair =
        1 == movie->encryptionStatus
            ? GetOTIOClipForMemoryMovie(item, 0, movie->inHandle, movie->outHandle)
            : GetOTIOClipForDiskMovie(item, 0);
    appendPair(tracks, pair);
    finishTimeline(timeline, tracks);
    timeline->set_global_start_time(videoRange(factsOf(*movie)).start_time());
    return timeline;
}

otio::Timeline* MediaController::CreateOTIOMemory(unsigned int item,
                                                  std::vector<unsigned int>& usedItems) {
    using namespace mediatimeline;
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    Movie* movie = playlist->GetMovie(item);
    if (movie->sequenceMembers.empty() && movie->sequenceMembersHashes.empty()) {
        Tracks tracks;
        otio::Timeline* timeline = newTimeline(tracks);
        appendPair(tracks, GetOTIOClipForMemoryMovie(item, 0, 0, 0));
        finishTimeline(timeline, tracks);
        return timeline;
    }
    const std::vector<unsigned int> members = movie->sequenceMembers;
    if (members.empty()) {
        return nullptr;
    }
    Tracks tracks;
    otio::Timeline* timeline = newTimeline(tracks);
    for (size_t i = 0; i < members.size(); ++i) {
        Movie* member = playlist->GetMovie(members[i]);
        const ClipPair pair = 1 == member->encryptionStatus
                                  ? GetOTIOClipForMemoryMovie(members[i], static_cast<int>(i),
                                                              member->inHandle, member->outHandle)
                                  : GetOTIOClipForDiskMovie(members[i], static_cast<int>(i));
        if (appendPair(tracks, pair)) {
            usedItems.push_back(members[i]);
        }
    }
    finishTimeline(timeline, tracks);
    return timeline;
}
