// Real-time playback through the player with its default cache: a 10 s 1080p24 H.264 movie, a
// 10 s 1080p ProRes 422 HQ movie and a 2048x1080 half-float ZIP OpenEXR sequence, each played
// forwards from start to end, then the two movies backwards from end to start. The bench
// thread ticks the context and the player every 5 ms, as the application's timer does. Each
// run is made cold (playback starts as soon as the player exists) and warm (playback starts
// once the player's cache holds its window).
//
//     bench_player [EXR frame count]
//
// For each run it prints the frames shown (the current video matched the current time while
// that frame was current), the frames dropped (the time moved past a frame whose picture never
// became current, or jumped over it) and the time from setPlayback to the first frame shown.
// The media are made once with the ffmpeg command line and OpenEXR into a folder under the
// system's temporary folder and kept for later runs.

#include "PlayerBenchSupport.h"

using namespace playerbench;

int main(int argc, char** argv) {
    // The player opens an audio device; without sound hardware SDL's dummy driver stands in.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const int exrFrames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 240;

    Media media;
    if (!makeMedia(exrFrames, media)) {
        return 1;
    }
    const std::string& h264 = media.h264;
    const std::string& prores = media.prores;
    const std::string& exr = media.exr;

    std::printf("Reference: the ffmpeg command line decodes the H.264 movie at %.0f fps and the "
                "ProRes movie at %.0f fps\n",
                referenceFPS(h264, 240), referenceFPS(prores, 240));
    for (const bool warm : {false, true}) {
        const std::string start = warm ? ", warm" : ", cold";
        print("H.264 1080p24 forward" + start, play(h264, timeline::Playback::Forward, warm));
        print("ProRes 422 HQ forward" + start, play(prores, timeline::Playback::Forward, warm));
        print("EXR 2048x1080 ZIP forward" + start, play(exr, timeline::Playback::Forward, warm));
        print("H.264 1080p24 reverse" + start, play(h264, timeline::Playback::Reverse, warm));
        print("ProRes 422 HQ reverse" + start, play(prores, timeline::Playback::Reverse, warm));
    }
    return 0;
}
