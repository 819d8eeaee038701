#pragma once

//! A Flow sequence that a media item plays; id -1 means none.
struct ShotgunSequence {
    int id = -1;
    int projectId = -1;
};
