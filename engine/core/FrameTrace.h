#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace vl {
namespace frametrace {

//! The stages a video frame passes on its way to the screen, in order.
enum class Stage {
    Requested, //!< a reader was asked for it
    Decoded,   //!< the decoder gave it out (its copy into the image may still run)
    Copied,    //!< its image was filled
    Answered,  //!< the reader answered the request
    Cached,    //!< the player's cache took it
    Count
};

//! One stage of one frame: the file, the frame's time in seconds and when.
struct Stamp {
    std::string path;
    double seconds = 0.0;
    Stage stage = Stage::Requested;
    std::chrono::steady_clock::time_point when;
};

//! Stamps are kept only while on (off at first): benchmarks turn it on to see where frames
//! wait. The readers and the player stamp through `stamp`, which costs one load when off.
void setEnabled(bool);
bool isEnabled();
void stamp(const std::string& path, double seconds, Stage);

//! The stamps kept so far, handed over and forgotten.
std::vector<Stamp> take();

} // namespace frametrace
} // namespace vl
