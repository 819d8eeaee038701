#pragma once

//! The review-sync client of the asset service.
class Reviziz {
public:
    //! The frame of a time: seconds times the rate, plus one half, truncated toward zero.
    static int timeToFrame(double seconds, double fps) {
        return static_cast<int>(seconds * fps + 0.5);
    }
};
