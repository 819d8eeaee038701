/*
 * Makes the picture shown for an item with sound only: its waveform with an optional playhead, a
 * stock background, or plain black. The result is kept together with a key of all it depends on,
 * and is rebuilt when the key differs. There is a single cache slot, so a call without playhead
 * replaces a picture that has one.
 */
#include "app/media/mediabase.h"

#include "app/core/applicationstate.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"

#include <engine/core/Image.h>

#include <QImageReader>

#include <cstring>

// Q_INIT_RESOURCE must not be used inside a namespace, hence a static function at file level.
static void initMireloMediaResources() {
    Q_INIT_RESOURCE(mirelo_media);
}

// Loaded on first use. A failed read leaves the image null, so the next call tries again.
const QImage& MediaBase::AudioOnlyBackground() {
    if (audioOnlyBackground.isNull()) {
        initMireloMediaResources();
        QImageReader reader(":/Resources/music_note.png");
        reader.setDecideFormatFromContent(true);
        audioOnlyBackground = reader.read();
    }
    return audioOnlyBackground;
}

std::shared_ptr<vl::image::Image> MediaBase::Media_ConvertAudioWaveFormImage(bool playhead) {
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    Movie* movie = playlist->GetMovie(movieId);
    const int style = GetApplicationState()->audioOnlyImageType != 0 ? 1 : 0;
    QImage source = movie->waveformImages[style];

    const int width = Media_GetWidth();
    const int height = Media_GetHeight();
    bool black = false;
    if (source.isNull()) {
        // Without a waveform, the length decides. At 24 fps, 2400 frames last 100 seconds and give
        // black, 7200 frames last 300 and give the background. An fps of zero counts as no length,
        // so black.
        const double seconds = movie->fps > 0.0F ? movie->totalNumberFrames / movie->fps : 0.0;
        black = seconds < 180.0;
        if (!black) {
            source = AudioOnlyBackground();
        }
        playhead = false;
    }
    const int frames = Media_GetNumberOfFrames();
    const int current = Media_GetCurrentFrameIndex();
    // An item of one frame has its playhead at the first column.
    const int cursor = !playhead    ? -1
                       : frames > 1 ? static_cast<int>(static_cast<float>(source.width()) /
                                                       static_cast<float>(frames - 1) *
                                                       static_cast<float>(current))
                                    : 0;

    // The viewer asks at every repaint: the same picture is handed back while nothing it is
    // made of changed, so a paused item shows one frame, not a new one each repaint.
    const WaveformPictureKey key{movieId, style, black ? 0 : source.cacheKey(),
                                 cursor,  width, height};
    if (waveformPicture && key == waveformPictureKey) {
        return waveformPicture;
    }

    vl::image::Info info(width, height, vl::image::PixelType::RGB_U8);
    info.name = "Default";
    auto image = vl::image::Image::create(info);
    uint8_t* out = image->getData();
    // Black is also what remains wherever the source is smaller than the output, as nothing is
    // scaled.
    std::memset(out, 0, image->getDataByteCount());
    if (!black) {
        // Bytes blue, green, red, alpha a pixel, whatever the picture's own format.
        source = source.convertToFormat(QImage::Format_ARGB32);
        const int rows = std::min(height, source.height());
        const int columns = std::min(width, source.width());
        for (int row = 0; row < rows; ++row) {
            // Rows are flipped: with 100 source rows, output row 0 reads row 99.
            const uchar* in = source.constScanLine(source.height() - 1 - row);
            uint8_t* line = out + static_cast<size_t>(row) * width * 3;
            for (int x = 0; x < columns; ++x) {
                const uchar* b = in + x * 4;
                uint8_t* p = line + x * 3;
                if (playhead && (x == cursor || x == cursor + 1)) {
                    p[0] = 255;
                    p[1] = 0;
                    p[2] = 0;
                } else if (playhead && x < cursor) {
                    // The part already played is tinted blue; white becomes 148, 183, 235.
                    p[0] = static_cast<uint8_t>(b[2] * 0.5803922);
                    p[1] = static_cast<uint8_t>(b[1] * 0.7176471);
                    p[2] = static_cast<uint8_t>(b[0] * 0.92156863);
                } else {
                    p[0] = b[2];
                    p[1] = b[1];
                    p[2] = b[0];
                }
            }
        }
    }
    waveformPictureKey = key;
    waveformPicture = image;
    return image;
}
