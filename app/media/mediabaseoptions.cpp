/*
 * Turns an item's stored picture settings and the application's preferences into the engine's
 * image and display options. Media_SetupOptions finds the movie under the playlist lock, picks the
 * colour settings that apply and writes them into the two structs the caller passes in. Order
 * matters near the end: the enabled flags of colour and levels are worked out from the values
 * written before them.
 */
#include "app/media/mediabase.h"

#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/mediavlr.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"

#include <engine/timeline/DisplayOptions.h>
#include <engine/timeline/ImageOptions.h>

namespace {

vl::timeline::InputVideoLevels levelsOf(int colourRange) {
    switch (colourRange) {
        case 1:
            return vl::timeline::InputVideoLevels::FullRange;
        case 2:
            return vl::timeline::InputVideoLevels::LegalRange;
        default:
            return vl::timeline::InputVideoLevels::FromFile;
    }
}

} // namespace

// Mirroring, alphaBlend and the enabled flags are only switched on here, never off, so pass
// freshly constructed options; reused ones would keep the previous movie's settings.
void MediaBase::Media_SetupOptions(unsigned int id, vl::timeline::ImageOptions& imageOptions,
                                   vl::timeline::DisplayOptions& displayOptions) {
    ApplicationState* state = GetApplicationState();
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    Movie* movie = playlist->GetMovie(id);
    // A sequence takes its settings from the source movie under the current frame, so the pointer
    // is replaced before any setting is read. Without a current media, frame 0 decides.
    if (!movie->sequenceMembers.empty() || !movie->sequenceMembersHashes.empty()) {
        MediaController* controller = GetMediaController();
        const int frame =
            controller->currentMedia ? controller->currentMedia->Media_GetCurrentFrameIndex() : 0;
        movie = controller->SequenceFrameToSourceMovie(frame);
    }
    if (movie->premultiplied) {
        imageOptions.alphaBlend = vl::timeline::AlphaBlend::Premultiplied;
    }
    const vl::timeline::ImageFilter filter = mediavlroptions::imageFilterOf(state->imageFilter);
    imageOptions.imageFilters.minify = filter;
    imageOptions.imageFilters.magnify = filter;
    if (movie->flipped) {
        displayOptions.mirror.y = true;
    }
    if (movie->flopped) {
        displayOptions.mirror.x = true;
    }

    // With apply off, w keeps its default values apart from the application's colour range.
    ColourSettings w;
    if (movie->colour.apply) {
        w = movie->colour;
    } else {
        w.colourRange = state->colourRange;
    }
    imageOptions.videoLevels = levelsOf(w.colourRange);

    vl::timeline::Color& color = displayOptions.color;
    color.add = vl::math::Vector3<float>(w.redAddValue + w.allChannelsAddValue,
                                         w.greenAddValue + w.allChannelsAddValue,
                                         w.blueAddValue + w.allChannelsAddValue);
    // Stored values are offsets from neutral, so 0 becomes a factor of 1. A brightness of 0.5 with
    // a redMultValue of 0.2 gives red 1.2 * 1.5 = 1.8.
    const float brightness = w.brightness + 1.0F;
    color.brightness = vl::math::Vector3<float>((w.redMultValue + 1.0F) * brightness,
                                                (w.greenMultValue + 1.0F) * brightness,
                                                (w.blueMultValue + 1.0F) * brightness);
    color.contrast =
        vl::math::Vector3<float>(w.contrast + 1.0F, w.contrast + 1.0F, w.contrast + 1.0F);
    color.saturation =
        vl::math::Vector3<float>(w.saturation + 1.0F, w.saturation + 1.0F, w.saturation + 1.0F);
    color.tint = w.tint * 0.5F;
    color.invert = w.invert;
    switch (w.activeChannels) {
        case 1:
            displayOptions.channels = vl::timeline::Channels::Red;
            break;
        case 2:
            displayOptions.channels = vl::timeline::Channels::Green;
            break;
        case 3:
            displayOptions.channels = vl::timeline::Channels::Blue;
            break;
        case 4:
            displayOptions.channels = vl::timeline::Channels::Alpha;
            break;
        case 5:
            // Overrides the saturation set above with zero, which also makes the test below enable
            // colour processing.
            color.saturation = vl::math::Vector3<float>(0.0F, 0.0F, 0.0F);
            break;
        default:
            break;
    }
    const vl::math::Vector3<float> one(1.0F, 1.0F, 1.0F);
    color.enabled = color.enabled || color.add != vl::math::Vector3<float>(0.0F, 0.0F, 0.0F) ||
                    color.brightness != one || color.contrast != one || color.saturation != one ||
                    color.tint != 0.0F || color.invert;

    // Only gamma is written here; the in and out limits are tested as the caller left them.
    vl::timeline::Levels& levels = displayOptions.levels;
    levels.gamma = w.gamma + 1.0F;
    levels.enabled = levels.enabled || levels.inLow != 0.0F || levels.inHigh != 1.0F ||
                     levels.gamma != 1.0F || levels.outLow != 0.0F || levels.outHigh != 1.0F;
    displayOptions.imageFilters.minify = filter;
    displayOptions.imageFilters.magnify = filter;
}
