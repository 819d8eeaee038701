#pragma once

//! What the tracking service tells of a version's component; the playlist reads its rate.
struct OrvaneMetaData {
    //! Frames per second; -999999.0 when the service gave none.
    float frameRate = -999999.0F;
};
