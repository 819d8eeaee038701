#pragma once

#include <QString>

//! One version of an asset-service asset.
struct MireloVersion {
    QString id;
    //! The label of a later version that took over this id (filled by Movie::addMireloVersion).
    QString promotedLabel;
    //! The display label, for example "v3".
    QString label;
    //! "ACTIVE", "PROMOTED" or "DELETED".
    QString status;
};
