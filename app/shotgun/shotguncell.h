#pragma once

// What the Flow list cells and the version view share: the thumbnail of a record, fetched
// through the thumbnail cache (which calls the browser window back when it has arrived), and
// whether this member may add media to the session.

#include <QString>

class QLabel;

namespace flowcell {

constexpr const char* defaultProjectImage = ":/Resources/sg/vov_win_default_Project_thumb.png";
constexpr const char* defaultVersionImage = ":/Resources/sg/vov_win_default_Version_thumb.png";

//! Makes the Flow windows' pictures (":/Resources/sg/") available; once is enough.
void useResources();
//! Shows the record's image fitted into the label (over black), or the default image (over
//! transparency) while it is not there; a label with neither keeps its picture. TLS errors are
//! never ignored for these downloads.
void showThumbnail(QLabel* label, const QString& imageUrl, const char* defaultImage,
                   void (*arrived)());
//! Outside a sync session, as its host, or as a guest allowed to control it.
bool mayControlSession();
//! A grey label text.
constexpr const char* greyLabel = "QLabel { color : grey; }";

} // namespace flowcell
