#include "app/media/mediacontroller.h"

#include "app/core/applicationcontroller.h"
#include "app/core/stringutilities.h"
#include "app/media/mediacontrollertimeline.h"
#include "app/media/movie.h"
#include "app/media/vlrcontroller.h"
#include "app/playlist/playlistcontroller.h"

#include <engine/otio/OTIOErrorStatus.h>

#include <QDateTime>
#include <QDebug>

namespace otio = opentimelineio;

QString MediaController::CreateOTIOFile(std::vector<unsigned int> items,
                                        std::vector<unsigned int>& usedItems) {
    using namespace mediatimeline;
    PlaylistController* playlist = GetPlaylistController();
    if (items.size() > kMaxSequenceMembers) {
        if (auto context = GetVlrController()->GetContext()) {
            context->log("Mirelo Player",
                         "A sequence of " + std::to_string(items.size()) +
                             " members is not written: a sequence holds at most " +
                             std::to_string(kMaxSequenceMembers),
                         vl::log::Type::Error);
        }
        return QString();
    }
    // A member's rate comes with its thumbnail; one not made yet (a movie a session has just
    // added, or one never shown) is made now, or its clip would have no rate.
    for (const unsigned int item : items) {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* member = playlist->GetMoviePtr(item);
        if (member && !member->IsSequence() && !member->downloading && !member->filePath.empty() &&
            member->fps <= 0.0F) {
            member->GenerateThumbnail();
        }
    }
    Tracks tracks;
    otio::SerializableObject::Retainer<otio::Timeline> timeline(newTimeline(tracks));
    timeline->metadata()["Id"] = StringUtilities::GetRandomString(16);
    timeline->metadata()["CreationDate"] =
        QDateTime::currentDateTime().toString("dd_MM_yyyy_hh_mm_ss").toStdString();
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        if (items.empty()) {
            // The tracks were never given to the timeline.
            otio::SerializableObject::Retainer<otio::Track> video(tracks.video);
            otio::SerializableObject::Retainer<otio::Track> audio(tracks.audio);
            return QString();
        }
        for (size_t i = 0; i < items.size(); ++i) {
            if (appendPair(tracks, GetOTIOClipForDiskMovie(items[i], static_cast<int>(i)))) {
                usedItems.push_back(items[i]);
            }
        }
        finishTimeline(timeline.value, tracks);
    }
    const QString path = GetApplicationController()->GetKorvalaTempPath() + "/mirelo-media-" +
                         QString::fromStdString(StringUtilities::GetRandomString(16)) + ".otio";
    otio::ErrorStatus error;
    // Compact: the program reads it back, and indentation alone was most of a long
    // sequence's file.
    if (!timeline->to_json_file(path.toStdString(), &error, nullptr, -1)) {
        qDebug() << QString::fromStdString(error.full_description);
        return QString();
    }
    return path;
}
