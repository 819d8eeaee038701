#pragma once

#include <string>
#include <vector>

//! A Flow shot; every id -1 and every text empty by default.
struct ShotgunShot {
    int id = -1;
    std::string name;
};

//! One member of a Flow sequence: the Flow version it plays (-1 when none).
struct ShotgunSequenceMember {
    int versionId = -1;
};

//! A Flow sequence that a media item plays; id -1 means none.
struct ShotgunSequence {
    int id = -1;
    int projectId = -1;
    std::vector<ShotgunShot> shots;
    //! The versions the sequence plays, in its order (filled by the Flow client).
    std::vector<ShotgunSequenceMember> members;
};
