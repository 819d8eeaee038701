#pragma once

#include <cstddef>
#include <cstdint>

//! When the main window's polling repaints are due: the viewer rendered when nothing has for
//! half a second, and the timeline strip repainted every quarter second while paused. They run
//! only while something the refresh watches changed within the last six seconds, so a paused
//! player with nothing changing rests; the first change wakes them again.
class RestingRefresh {
public:
    static constexpr int64_t restAfterMs = 6000;

    //! What the refresh watches; any difference from the last look counts as a change.
    struct Watched {
        int frame = -1;
        int frames = -1;
        unsigned int item = 0;
        bool playing = false;
        bool hasMedia = false; //!< the item's media open (a download ending opens it)
        bool compareB = false; //!< a compare item open
        int in = -1;
        int out = -1;
        int64_t viewerChange = 0;    //!< when the viewer last started its redraw period
        std::size_t annotations = 0; //!< drawings and notes held (one arriving from a service)
        bool operator==(const Watched&) const = default;
    };

    //! Looks at the watched state at `nowMs` (milliseconds on the caller's clock).
    void observe(const Watched& watched, int64_t nowMs) {
        if (!looked || !(watched == last)) {
            last = watched;
            looked = true;
            lastChangeMs = nowMs;
        }
    }

    bool resting(int64_t nowMs) const { return !looked || nowMs - lastChangeMs >= restAfterMs; }

    //! A polling repaint last done at `lastMs` is due again after `periodMs`, unless resting.
    bool due(int64_t nowMs, int64_t lastMs, int64_t periodMs) const {
        return !resting(nowMs) && nowMs - lastMs > periodMs;
    }

private:
    Watched last;
    bool looked = false;
    int64_t lastChangeMs = 0;
};
