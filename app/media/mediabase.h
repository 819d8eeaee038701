#pragma once

#include <engine/core/AudioSystem.h>
#include <engine/otio/RationalTime.h>
#include <engine/otio/TimeRange.h>
#include <engine/core/Size.h>
#include <engine/timeline/CompareOptions.h>
#include <engine/timeline/DisplayOptions.h>
#include <engine/timeline/ImageOptions.h>
#include <engine/timeline/LUTOptions.h>
#include <engine/timeline/OCIOOptions.h>
#include <engine/timeline/Video.h>

#include <QImage>
#include <QString>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QOffscreenSurface;
class QOpenGLContext;

namespace vl {
namespace image {
class Image;
}
namespace geom {
struct TriangleMesh3;
}
namespace timeline_gl {
class Render;
}
namespace gl {
class VBO;
class VAO;
class Shader;
class OffscreenBuffer;
} // namespace gl
} // namespace vl

//! Facts about a media file returned with a thumbnail. The caller sets the initial values.
struct MediaMetaData {
    float fps = 0.0F;
    int frameCount = -1;
    bool hasAudio = false;
    bool hasVideo = false;
    double audioSampleRate = 0.0;
    double startValue = 0.0;
    double startRate = 1.0;
    int width = 0;
    int height = 0;
    float pixelAspectRatio = 1.0F;
};

//! The media back-end interface: everything the application does with the media of the current
//! playlist item goes through it. Back ends are made with new, used through this class and
//! destroyed through the virtual destructor, all on the GUI thread.
class MediaBase {
public:
    //! The arguments of Media_Open and Make_Thumbnail, filled from the item.
    struct Media_Open_Args {
        std::string path;
        std::string audioPath;
        unsigned int movieId = 0;
        int startFrame = 0;
        float defaultSpeed = 24.0F;
    };

    MediaBase();
    virtual ~MediaBase();

    MediaBase(const MediaBase&) = delete;
    MediaBase& operator=(const MediaBase&) = delete;

    virtual std::string Media_GetType();
    //! Why the last `Media_Open` refused the file (the engine's reason), empty when it did not
    //! say.
    virtual std::string Media_OpenError() const { return std::string(); }
    //! Opens the item's media; every kind opens its own. The other calls give neutral answers
    //! (nothing to play, no size, no range) unless the kind has something to say.
    virtual bool Media_Open(const Media_Open_Args& args) = 0;
    virtual QImage Make_Thumbnail(const Media_Open_Args& args, int width, int height,
                                  MediaMetaData& metaData);
    virtual void Media_Close();
    virtual int Media_GetNumberOfFrames();
    virtual int Media_GetGlobalStartFrame();
    virtual double Media_GetTimeScale();
    virtual const std::vector<int> Media_GetInterestingTimes() const;
    virtual double Media_GetTargetFramesPerSecond();
    virtual void Media_SetPlayState(double speed, int frame);
    virtual int Media_GetCurrentFrameIndex();
    virtual void Media_SetCurrentFrameIndex(int frame);
    virtual double Media_GetPlaySpeed();
    virtual void Media_SetPlaySpeed(double speed);
    virtual bool Media_IsPingPonging();
    virtual bool Media_SetPingPong(bool value);
    virtual bool Media_IsLooping();
    virtual bool Media_SetLooping(bool value);
    virtual std::vector<opentime::TimeRange> GetCuts();
    virtual void Media_SetAudioDevice(vl::audio::DeviceID device);
    virtual void Media_SetVolume(int volume);
    virtual double Media_GetAudioOffset() const;
    virtual void Media_SetAudioOffset(double seconds);
    virtual bool Media_HasAudioTrack();
    virtual bool Media_HasVideoTrack();
    virtual int Media_GetMovieTrack();
    virtual float Media_GetPixelAspectRatio();
    virtual int Media_GetHeight();
    virtual int Media_GetWidth();
    virtual int Media_GetPitch();
    //! 0, 0, height, width.
    virtual std::array<int, 4> Media_GetRect();
    virtual std::vector<vl::timeline::VideoData> Media_GetVideo(bool value);
    //! The frame at the play head was read and gave no picture: the file ends early or its data
    //! cannot be decoded. False while the frame is still on its way.
    virtual bool Media_CurrentFrameUnreadable() { return false; }
    //! The media file of the current frame's clip when that file is not there (a timeline's
    //! clip whose file is missing); empty otherwise.
    virtual std::string Media_MissingFileAtCurrentFrame() { return std::string(); }
    virtual void Media_SetInPoint();
    virtual void Media_SetOutPoint();
    virtual void Media_SetInOutPoint(int in, int out);
    virtual int Media_GetInPoint();
    virtual int Media_GetOutPoint();
    virtual void Media_ClearInOutPoints();
    virtual void Media_SetCacheSize(size_t bytes, int readBehindFrames);
    virtual std::vector<opentime::TimeRange> Media_GetCachedFrames();
    virtual std::vector<std::string> Media_GetLayerNames();
    virtual int Media_GetActiveLayer();
    virtual void Media_SetLayer(int layer);
    virtual void Media_SetCompare(MediaBase* other);
    virtual opentime::RationalTime Media_GetPreviewTimelineTime() const;
    virtual void Media_SetPreviewTimelineTime(const opentime::RationalTime& time);
    virtual vl::timeline::VideoData Media_GetPreviewTimeline() const;
    virtual opentime::RationalTime Media_GetPreviewSeekTime() const;
    virtual void Media_ClearFrameCache();
    virtual void Media_SetPreviewSeekTime(const opentime::RationalTime& time);
    virtual vl::timeline::VideoData Media_GetPreviewSeek() const;
    virtual void Media_ClearPreviewSeek();
    virtual int Media_GetAudioChannelCount();
    virtual void Media_SetVolumeAudioChannels(const std::vector<float>& volumes);
    virtual void Media_SetPanAudioChannels(const std::vector<float>& pans);
    virtual std::vector<float> Media_GetAudioPeaks();

    //! The picture shown for an audio-only item: its waveform picture of the chosen style
    //! ("audioOnlyImageType"), bottom row first, with a playhead when asked; black while the
    //! waveform is missing for items under 180 seconds, else the placeholder picture.
    std::shared_ptr<vl::image::Image> Media_ConvertAudioWaveFormImage(bool playhead);
    //! Loads the placeholder picture into audioOnlyBackground when it is still empty.
    static const QImage& AudioOnlyBackground();

    //! Renders every frame of the current engine media through the engine renderer and writes
    //! them to a movie file; true when the export ran to its end. The context is made current
    //! on the surface for the whole export and left current.
    bool Media_ExportToMovie(const QString& fileName, const QString& profile, float scale,
                             QOpenGLContext* context, QOffscreenSurface* surface);

    //! The smallest power of two that is at least n, counting up from 1 by doubling.
    static int GetPowerOfTwoForValue(int n);

    //! Fills the engine image and display options of an item (for a sequence item, of the
    //! member shown at the current frame): alpha blend, filters, mirrors, the colour grading
    //! when it applies (else the "colourRange" preference) and the channel view. Only those
    //! fields change, so callers pass engine defaults.
    void Media_SetupOptions(unsigned int movieId, vl::timeline::ImageOptions& imageOptions,
                            vl::timeline::DisplayOptions& displayOptions);

    // Frame grabs for saving.
    //! Draws the videos into the bound framebuffer at `size`, each box scaled, over the
    //! background of the checkerboard preference. False, with the engine's message logged,
    //! when the renderer failed: the framebuffer then holds no valid frame.
    static bool renderNormalForSaveFrame(
        const std::shared_ptr<vl::timeline_gl::Render>& render, const vl::math::Size2<int>& size,
        const vl::timeline::OCIOOptions& ocioOptions, const vl::timeline::LUTOptions& lutOptions,
        const std::vector<vl::timeline::VideoData>& videoData,
        const std::vector<vl::timeline::ImageOptions>& imageOptions,
        const std::vector<vl::timeline::DisplayOptions>& displayOptions,
        const vl::timeline::CompareOptions& compareOptions, double scale);

    //! The current frame of the current item rendered as the viewer colours it, in an OpenGL
    //! context of its own, as an RGBA8888 image (top row first) at the save-frame scale and
    //! size rules; with `withCompare` the B side too. Null when the render failed: a failed
    //! grab never gives a blank picture.
    QImage Media_GetImageForSaveFrame(bool withCompare);
    //! The 360-degree view of the flat frame through the item's camera, drawn into the bound
    //! framebuffer at `size`; false, with the engine's message logged, when the flat render
    //! failed (the sphere is not drawn then).
    bool render360ForSaveFrame(const std::shared_ptr<vl::timeline_gl::Render>& render,
                               const vl::math::Size2<int>& size,
                               const vl::timeline::OCIOOptions& ocioOptions,
                               const vl::timeline::LUTOptions& lutOptions,
                               const std::vector<vl::timeline::VideoData>& videoData,
                               const std::vector<vl::timeline::ImageOptions>& imageOptions,
                               const std::vector<vl::timeline::DisplayOptions>& displayOptions,
                               double scale);
    //! Makes the sphere's mesh, vertex buffer, vertex array and shader in the current context.
    void setupSphere();
    //! Releases the sphere's vertex buffer, vertex array, shader and the 360 frame buffer; the
    //! mesh stays.
    void tearDownShere();

    //! The invalid engine time: value -1 at rate -1.
    static opentime::RationalTime InvalidTime();
    //! The empty frame: size 0 x 0, pixel aspect 1, the invalid time, no layers.
    static vl::timeline::VideoData EmptyVideo();
    //! One frame around a still picture: the given size at pixel aspect 1, the invalid time,
    //! one layer holding the picture.
    static vl::timeline::VideoData StillVideo(const std::shared_ptr<vl::image::Image>& image,
                                              int width, int height);

    bool isOpen = false;
    unsigned int movieId = 0;
    //! Media tags for the media inspector, in the order they were found.
    std::vector<std::pair<QString, QString>> metaData;

    // Resources of the 360-degree frame grab.
    std::shared_ptr<vl::geom::TriangleMesh3> sphereMesh;
    std::shared_ptr<vl::gl::VBO> sphereVBO;
    std::shared_ptr<vl::gl::VAO> sphereVAO;
    std::shared_ptr<vl::gl::Shader> sphereShader;
    std::shared_ptr<vl::gl::OffscreenBuffer> sphereBuffer;
    //! The OpenGL maximum texture size, asked at the first frame grab; -1 until then.
    int maxTextureSize = -1;

    //! The picture behind audio-only media, shared by every back end.
    static QImage audioOnlyBackground;

private:
    //! What the last audio-only picture was made of: item, style, source picture, playhead
    //! column (-1 without one) and size.
    struct WaveformPictureKey {
        unsigned int movieId = 0;
        int style = 0;
        qint64 source = 0;
        int cursor = 0;
        int width = 0;
        int height = 0;
        bool operator==(const WaveformPictureKey&) const = default;
    };
    WaveformPictureKey waveformPictureKey;
    std::shared_ptr<vl::image::Image> waveformPicture;
};
