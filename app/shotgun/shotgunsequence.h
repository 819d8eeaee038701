#pragma once

// The Flow records of sequences and shots, which media items of the session carry copies of.

#include "app/shotgun/shotguntask.h"

#include <QString>

#include <utility>
#include <vector>

//! A Flow shot; every id -1 and every text empty by default.
struct ShotgunShot {
    int cutIn = -1;
    int cutOut = -1;
    //! Position in the cut; the shot sort's key.
    int cutOrder = -1;
    int id = -1;
    //! The version that stands for the shot in the session; -1 while none.
    int currentVersionId = -1;
    int sequenceId = -1;
    //! The shot's versions: id and code.
    std::vector<std::pair<int, QString>> versions;
    QString name;
    QString imageUrl;
};

//! One member of a Flow sequence: the Flow version it plays (-1 when none).
struct ShotgunSequenceMember {
    int versionId = -1;
};

//! A Flow sequence; id -1 means none.
struct ShotgunSequence {
    int id = -1;
    int projectId = -1;
    //! Frame at which the sequence starts in the session.
    int firstFrame = -1;
    std::vector<ShotgunShot> shots;
    QString name;
    QString imageUrl;
    QString description;
    //! Own reference: "Sequence", the id, an empty name.
    ShotgunEntity entity;
    //! The versions the sequence plays, in its order (filled by the sequence flow).
    std::vector<ShotgunSequenceMember> members;

    //! True when every shot has a current version (and when there are no shots).
    bool HaveAllCurrentVersions() const {
        for (const ShotgunShot& shot : shots) {
            if (-1 == shot.currentVersionId) {
                return false;
            }
        }
        return true;
    }
};
