#pragma once

#include "tests/app/media/mediatestsupport.h"

#include "app/core/filelog.h"
#include "app/media/movie.h"
#include "app/media/vlrcontroller.h"

#include "tests/app/support/apptestsupport.h"
#include "tests/support/TestSupport.h"

#include <engine/core/Context.h>
#include <engine/core/Image.h>
#include <engine/core/Log.h>
#include <engine/timeline/System.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace enginemedia {

//! Media made once per test program by the ffmpeg command line, in a folder of its own.
struct Fixtures {
    std::filesystem::path folder;
    std::string movie;     //!< H.264, testsrc2 160x90, 24 fps, 48 frames, no audio
    std::string colours;   //!< H.264, 64x36, 24 fps, 48 frames: 0-11 red, 12-47 blue
    std::string truncated; //!< the first third of `movie`
    std::string damaged;   //!< `colours` with its index first, cut off after half its frames
    std::string sequence;  //!< the first frame of a DPX sequence of 10 frames, 160x90
    std::string audio;     //!< one second of 48 kHz sine, no video
    std::string timeline;  //!< ".otio" with two clips of `movie`: frames 0-11 and 24-35
    bool made = false;
};

inline std::string shellQuoted(const std::string& path) {
    return "'" + path + "'";
}

inline const Fixtures& fixtures() {
    static Fixtures out = [] {
        Fixtures f;
        if (!mirelo::test::haveProgram("ffmpeg")) {
            return f;
        }
        f.folder = std::filesystem::temp_directory_path() / "engine-media-fixtures";
        std::filesystem::create_directories(f.folder);
        f.movie = (f.folder / "movie.mp4").string();
        f.colours = (f.folder / "colours.mp4").string();
        f.truncated = (f.folder / "truncated.mp4").string();
        f.damaged = (f.folder / "damaged.mp4").string();
        f.sequence = (f.folder / "seq.0001.dpx").string();
        f.audio = (f.folder / "tone.wav").string();
        f.timeline = (f.folder / "cut.otio").string();
        const std::string ffmpeg = "ffmpeg -v error -y ";
        bool ok = mirelo::test::makeFiles(
            f.folder,
            {ffmpeg + "-f lavfi -i testsrc2=size=160x90:rate=24 "
                      "-frames:v 48 -c:v libx264 -pix_fmt yuv420p '{dir}/movie.mp4'",
             ffmpeg + "-f lavfi -i \"color=c=black:s=64x36:r=24,geq=r='if(lt(N,12),255,0)':"
                      "g=0:b='if(lt(N,12),0,255)'\" -frames:v 48 -c:v libx264 -pix_fmt yuv444p "
                      "'{dir}/colours.mp4'",
             ffmpeg + "-i '{dir}/colours.mp4' -c copy -movflags +faststart '{dir}/damaged.mp4'",
             ffmpeg + "-f lavfi -i testsrc2=size=160x90:rate=24 "
                      "-frames:v 10 -pix_fmt rgb24 -start_number 1 '{dir}/seq.%04d.dpx'",
             ffmpeg + "-f lavfi -i sine=sample_rate=48000:duration=1 '{dir}/tone.wav'"});
        if (ok) {
            const auto size = std::filesystem::file_size(f.movie);
            std::filesystem::copy_file(f.movie, f.truncated,
                                       std::filesystem::copy_options::overwrite_existing);
            std::filesystem::resize_file(f.truncated, size / 3);
            std::filesystem::resize_file(f.damaged, std::filesystem::file_size(f.damaged) / 2);
        }
        // Two cuts of the movie: its frames 0-11, then 24-35.
        const std::string clip = R"({"OTIO_SCHEMA": "Clip.2", "name": "%s",
            "source_range": {"OTIO_SCHEMA": "TimeRange.1",
                "start_time": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24.0, "value": %d},
                "duration": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24.0, "value": 12}},
            "media_references": {"DEFAULT_MEDIA": {"OTIO_SCHEMA": "ExternalReference.1",
                "target_url": "movie.mp4",
                "available_range": {"OTIO_SCHEMA": "TimeRange.1",
                    "start_time": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24.0, "value": 0},
                    "duration": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24.0,
                                 "value": 48}}}},
            "active_media_reference_key": "DEFAULT_MEDIA"})";
        std::array<char, 2048> a{};
        std::array<char, 2048> b{};
        std::snprintf(a.data(), a.size(), clip.c_str(), "first", 0);
        std::snprintf(b.data(), b.size(), clip.c_str(), "second", 24);
        const std::string json = std::string(R"({"OTIO_SCHEMA": "Timeline.1", "name": "cut",
            "tracks": {"OTIO_SCHEMA": "Stack.1", "name": "tracks", "children": [
                {"OTIO_SCHEMA": "Track.1", "name": "v", "kind": "Video", "children": [)") +
                                 a.data() + "," + b.data() + "]}]}}";
        if (FILE* file = std::fopen(f.timeline.c_str(), "w")) {
            std::fputs(json.c_str(), file);
            std::fclose(file);
        }
        f.made = ok;
        return f;
    }();
    return out;
}

//! Decodes one frame of a file with the ffmpeg command line as 8-bit RGB, through more filters
//! when given (",scale=...").
inline std::vector<uint8_t> ffmpegRGB(const std::string& path, int frame,
                                      const std::string& filter = std::string()) {
    std::vector<uint8_t> out;
    const std::string command = "ffmpeg -v error -i " + shellQuoted(path) +
                                " -vf \"select=eq(n\\," + std::to_string(frame) + ")" + filter +
                                "\" -frames:v 1 -f rawvideo -pix_fmt rgb24 -";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<uint8_t, 65536> buffer{};
        size_t n = 0;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
            out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<long>(n));
        }
        pclose(pipe);
    }
    return out;
}

//! How far an engine image of 8-bit RGB or RGBA pixels is from packed RGB bytes of the same
//! size: the mean and the largest difference of any channel; both 256 when the two cannot be
//! compared.
struct Difference {
    double mean = 256.0;
    int largest = 256;
};

inline Difference difference(const vl::image::Image& image, const std::vector<uint8_t>& rgb) {
    const int w = image.getWidth();
    const int h = image.getHeight();
    int step = 0;
    if (vl::image::PixelType::RGB_U8 == image.getPixelType()) {
        step = 3;
    } else if (vl::image::PixelType::RGBA_U8 == image.getPixelType()) {
        step = 4;
    }
    Difference out;
    if (0 == step || rgb.size() != static_cast<size_t>(w * h * 3)) {
        return out;
    }
    out.largest = 0;
    double sum = 0.0;
    const uint8_t* data = image.getData();
    for (int i = 0; i < w * h; ++i) {
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(int(data[i * step + c]) - int(rgb[i * 3 + c]));
            out.largest = std::max(out.largest, d);
            sum += d;
        }
    }
    out.mean = sum / (w * h * 3);
    return out;
}

//! Runs the event loop until the test holds or the time is up.
inline bool waitFor(const std::function<bool()>& done, int milliseconds = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

//! The engine log file of this run.
inline QString engineLogPath() {
    return FileLog::GetLogFolder() + "/Mirelo Player/log.txt";
}

//! A media test with an engine context held by the engine context holder, writing its log.
class EngineMediaTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        if (!fixtures().made) {
            MIRELO_SKIP_MISSING() << "ffmpeg is not installed";
        }
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        context = vl::system::Context::create();
        vl::timeline::init(context);
        GetVlrController()->SetContext(context);
    }
    void TearDown() override {
        MediaTest::TearDown();
        context.reset();
    }

    //! A playlist item of a local file.
    Movie* item(const std::string& path, bool movieFile = true) {
        Movie* movie = GetPlaylistController()->NewMovie(path);
        movie->filePath = path;
        movie->isMovieFile = movieFile;
        return movie;
    }

    //! The engine log so far, once the context has published its items.
    QString engineLog() {
        context->getSystem<vl::log::System>()->tick();
        return mirelo::apptest::readTextFile(engineLogPath());
    }

    std::shared_ptr<vl::system::Context> context;
};

} // namespace enginemedia
