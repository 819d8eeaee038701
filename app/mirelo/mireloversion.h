#pragma once

#include <QString>

//! One version of an asset-service asset.
struct MireloVersion {
    QString id;
    //! The name of a later version that took over this id (filled by Movie::addMireloVersion).
    QString promotedTo;
    //! The display name, "v" and the version's place in the asset's list, for example "v3".
    QString name;
    //! "ACTIVE", "PROMOTED" or "DELETED".
    QString status;
};
