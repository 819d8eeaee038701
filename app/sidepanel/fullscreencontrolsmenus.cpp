// The pop-up menus of the on-viewer controls: the fixed speed, tool, line-size and time-format
// menus, the approval, versions and subtitles menus built from the current media, and how a
// menu is painted, hit-tested and chosen from.
#include "app/sidepanel/fullscreencontrols.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "app/sidepanel/fullscreencontrolelements.h"
#include "app/sidepanel/transcribelanguages.h"

#include <QPainter>
#include <QSinglePointEvent>

namespace {

//! An entry without an icon.
FullScreenControlButton* textEntry(const QString& text, const QVariant& value, int width = 24) {
    // The empty string is the icon path. The caller's vector owns the new entry, which is freed
    // through deleteEntries, and data carries the value that is read back when the row is chosen.
    auto* entry = new FullScreenControlButton(0, 0, width, 24, "", text);
    entry->data = value;
    return entry;
}

// Takes rectangles of either orientation, since RenderMenu returns a negative height that would
// leave top below bottom. All four edges count as inside.
bool rectHolds(const QRectF& rect, QPoint point) {
    const QRectF r = rect.normalized();
    return r.left() <= point.x() && point.x() <= r.right() && r.top() <= point.y() &&
           point.y() <= r.bottom();
}

} // namespace

// Fills the four menus whose rows don't depend on the media. It appends without clearing, so a
// second call would double the rows.
void FullScreenControls::buildFixedMenus() {
    // Each list holds its rows from the bottom up.
    for (const double speed : {2.0, 1.75, 1.5, 1.25, 1.0, 0.75, 0.5, 0.25}) {
        auto* entry = new FullScreenControlButton(0, 0, 24, 24, ":/Resources/check.svg",
                                                  QString::number(speed, 'g', 6) + "x");
        // Kept as float to match the type paintOpenMenus compares with. Each of these speeds is a
        // multiple of 0.25 and so exact in binary, which makes an equality test against the
        // playback rate dependable.
        entry->data = static_cast<float>(speed);
        speedMenu.entries.push_back(entry);
    }
    // The number is the tool code stored in the entry and is independent of the row's place: Brush
    // has code 0 but comes last, so it is drawn at the top. QT_TR_NOOP only marks the text for
    // translation; tr() in the loop looks it up.
    const std::tuple<const char*, int, const char*> tools[] = {
        {QT_TR_NOOP("Eye Dropper"), 5, ":/Resources/colourpicker.svg"},
        {QT_TR_NOOP("Select"), 9, ":/Resources/annotation_move.svg"},
        {QT_TR_NOOP("Zoom"), 4, ":/Resources/zoom.svg"},
        {QT_TR_NOOP("Laser"), 7, ":/Resources/annotation_laser.svg"},
        {QT_TR_NOOP("Text"), 3, ":/Resources/annotation_text.svg"},
        {QT_TR_NOOP("Cross"), 10, ":/Resources/annotation_cross.svg"},
        {QT_TR_NOOP("Line"), 6, ":/Resources/annotation_line.svg"},
        {QT_TR_NOOP("Rectangle"), 2, ":/Resources/annotation_rectangle.svg"},
        {QT_TR_NOOP("Circle"), 8, ":/Resources/annotation_circle.svg"},
        {QT_TR_NOOP("Arrow"), 1, ":/Resources/annotation_arrow.svg"},
        {QT_TR_NOOP("Brush"), 0, ":/Resources/annotation_brush.svg"},
    };
    for (const auto& [text, code, path] : tools) {
        auto* entry = new FullScreenControlButton(0, 0, 24, 24, path, tr(text));
        entry->data = code;
        toolsMenu.entries.push_back(entry);
    }
    // The index picks the icon while the entry stores the width in pixels, a power of two: index 3
    // gives line_size3.svg, the label 8px and the value 8, and index 6 gives 64.
    for (int size = 0; size <= 6; ++size) {
        const int width = 1 << size;
        auto* entry = new FullScreenControlButton(
            0, 0, 24, 24, QString(":/Resources/line_size%1.svg").arg(size), tr("%1px").arg(width));
        entry->data = width;
        lineSizeMenu.entries.push_back(entry);
    }
    const std::pair<const char*, int> styles[] = {
        {QT_TR_NOOP("Feet"), 3},
        {QT_TR_NOOP("Timecode"), 2},
        {QT_TR_NOOP("Time"), 1},
        {QT_TR_NOOP("Frames"), 0},
    };
    for (const auto& [text, style] : styles) {
        // Width 0 rather than the default 24, so these rows reserve no room for an icon.
        timeFormatMenu.entries.push_back(textEntry(tr(text), style, 0));
    }
}

// Frees the entries and empties the list, so no dangling pointer is left to paint or hit-test. Any
// entry pointer taken from the list earlier is invalid afterwards.
void FullScreenControls::deleteEntries(std::vector<FullScreenControlButton*>& entries) {
    for (FullScreenControlButton* entry : entries) {
        delete entry;
    }
    entries.clear();
}

// Only clears the open flags. Entries and their last painted rectangles stay, which is why every
// hit test checks open first.
void FullScreenControls::CloseMenus() {
    for (Menu* menu : {&speedMenu, &toolsMenu, &lineSizeMenu, &timeFormatMenu, &approvalMenu,
                       &versionsMenu, &subtitlesMenu}) {
        menu->open = false;
    }
}

// Lays out and paints one menu upward from its bottom left corner (x, y), and returns the area it
// covers. Positions and hit rectangles of the entries are set here on every paint, so they are
// only as fresh as the last one.
QRectF FullScreenControls::RenderMenu(QPainter& painter, int x, int y,
                                      std::vector<FullScreenControlButton*>& entries) {
    const int c = menuCell->width;
    const int r = menuCell->height;
    const int n = static_cast<int>(entries.size());
    int widest = -1;
    for (const FullScreenControlButton* entry : entries) {
        widest = std::max(widest, entry->RenderWidth());
    }
    // One cell of padding is added to the widest row, so all rows share the same width.
    const int w = widest + c;
    // The height is negative because the menu grows upward: with y 500, rows of 30 and 3 entries
    // it runs from 500 up to 410. Drawing and hit tests normalise it.
    const QRectF rect(x, y, w, -r * n);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(41, 41, 41, 196));
    painter.drawRoundedRect(rect.normalized(), 16, 16, Qt::AbsoluteSize);
    QColor hover(47, 53, 59);
    for (int i = 0; i < n; ++i) {
        FullScreenControlButton* entry = entries[static_cast<size_t>(i)];
        // Entry 0 is the bottom row: with y 500 and r 30 its top is 470, and entry 2 has its top
        // at 410.
        const int top = y - r * (i + 1);
        // Centres the entry in its row: a height of 24 in a row of 30 leaves 3 above and below.
        entry->SetXY(x + 7, top + (r - entry->height) / 2);
        // QRect built from two points includes both corners, so 1 is taken off to keep
        // neighbouring rows from sharing a pixel line.
        entry->hitRect = QRect(QPoint(x, top), QPoint(x + w - 1, top + r - 1));
        if (entry->hitRect.contains(lastPointerPos)) {
            // The two flags tell whether this is the topmost row, which is the last entry, and
            // whether it is the bottom row, which is the first. A single row is both.
            entry->RenderHitBox(painter, hover, n - 1 == i, 0 == i);
        }
        entry->Paint(painter);
    }
    painter.restore();
    painter.save();
    // The outline is stroked after the rows so that a highlighted row can't paint over the border.
    QPen outline(QColor(55, 55, 55), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.normalized(), 16, 16, Qt::AbsoluteSize);
    painter.restore();
    return rect;
}

// Gives the bottom left corner for RenderMenu. Menus are told apart by address, so the argument
// must be the member itself, not a copy; whatever matches none of the tests is placed at the
// subtitles button.
QPoint FullScreenControls::menuAnchor(const Menu& menu) const {
    const int c = menuCell->width;
    if (&menu == &speedMenu) {
        return {speedButton->x - c, speedButton->y};
    }
    if (&menu == &toolsMenu) {
        // The tools, line-size and time-format menus all take their height from the time-format
        // button, so their bottoms line up whichever button opens them.
        return {toolButton->x - c, timeFormatButton->y};
    }
    if (&menu == &lineSizeMenu) {
        return {lineSizeButton->x - c / 2, timeFormatButton->y};
    }
    if (&menu == &timeFormatMenu) {
        return {timeText->x - c, timeFormatButton->y};
    }
    if (&menu == &approvalMenu) {
        return {approvalLabel->x - c, approvalLabel->y};
    }
    if (&menu == &versionsMenu) {
        return {versionsButton->x - c, versionsButton->y};
    }
    return {subtitlesButton->x - c, subtitlesButton->y};
}

// Paints the open menus in the order given, later ones on top, and stores each area for
// MouseEventInMenu.
void FullScreenControls::paintOpenMenus(QPainter& painter, std::initializer_list<Menu*> menus) {
    for (Menu* menu : menus) {
        if (!menu->open) {
            continue;
        }
        if (menu == &speedMenu) {
            const float rate = GetMediaController()->playbackRate;
            for (FullScreenControlButton* entry : speedMenu.entries) {
                // The tick is worked out at paint time, so it follows rate changes made elsewhere.
                // A rate not in the list, such as 1.1, leaves every row unticked.
                entry->iconVisible = entry->data.toFloat() == rate;
            }
        }
        const QPoint anchor = menuAnchor(*menu);
        menu->rect = RenderMenu(painter, anchor.x(), anchor.y(), menu->entries);
    }
}

// Tells whether the pointer is over an open menu, using the area saved by the last paint.
bool FullScreenControls::MouseEventInMenu(QSinglePointEvent* event) {
    const QPoint point = ApplicationController::EventGetPos(event);
    for (const Menu* menu : {&toolsMenu, &speedMenu, &subtitlesMenu, &versionsMenu, &timeFormatMenu,
                             &approvalMenu, &lineSizeMenu}) {
        if (menu->open && rectHolds(menu->rect, point)) {
            return true;
        }
    }
    return false;
}

// Returns the first entry under the press, or null when the menu is closed or no row is hit.
FullScreenControlButton* FullScreenControls::entryHit(Menu& menu, QSinglePointEvent* event) {
    if (!menu.open) {
        return nullptr;
    }
    for (FullScreenControlButton* entry : menu.entries) {
        if (entry->ButtonPressed(event)) {
            return entry;
        }
    }
    return nullptr;
}

// Acts on a press on a row of the speed, approval, subtitles or versions menu; consumed ends up
// equal to the return value. Presses on the other three menus give false and are left to the
// caller. It has to run before toggleMenus, which closes open menus and would leave no row to hit.
bool FullScreenControls::chooseFromMenus(QSinglePointEvent* event, bool& consumed) {
    consumed = true;
    if (FullScreenControlButton* entry = entryHit(speedMenu, event)) {
        if (calls.playbackSpeedChange) {
            calls.playbackSpeedChange(entry->data.toFloat());
        }
        CloseMenus();
        return true;
    }
    if (FullScreenControlButton* entry = entryHit(approvalMenu, event)) {
        CloseMenus();
        if (calls.updateApproval) {
            // The value is read before the callback starts, so the callback may rebuild the
            // approval menu and delete this entry.
            calls.updateApproval(entry->data.toInt());
        }
        return true;
    }
    if (FullScreenControlButton* chosen = entryHit(subtitlesMenu, event)) {
        const QString id = chosen->data.toString();
        for (FullScreenControlButton* entry : subtitlesMenu.entries) {
            // Ticks the chosen track and unticks the rest. The Subtitles Off row has an empty id,
            // so choosing it leaves no track ticked.
            entry->iconVisible = entry == chosen && !id.isEmpty();
        }
        if (calls.setupSubtitles) {
            calls.setupSubtitles(id);
        }
        CloseMenus();
        return true;
    }
    if (FullScreenControlButton* entry = entryHit(versionsMenu, event)) {
        MediaController* media = GetMediaController();
        QString version = entry->data.toString();
        // Deleted and promoted versions carry an empty value, so choosing one merely closes the
        // menu.
        if (media->currentMovieId != MovieIndex_Invalid && !version.isEmpty()) {
            PlaylistController* playlist = GetPlaylistController();
            playlist->Lock();
            // The asset id is copied while the playlist is locked, so the movie isn't touched
            // after UnLock and the call below runs without the lock.
            QString asset =
                QString::fromStdString(playlist->GetMovie(media->currentMovieId)->mireloAssetId);
            playlist->UnLock();
            MireloInstance()->addAssetTokorvala(asset, version, -1, false, -1);
        }
        CloseMenus();
        return true;
    }
    consumed = false;
    return false;
}

// Opens the menu whose button was pressed and closes every menu that was open. With the speed menu
// open, a press on the tool button closes speed and opens tools; a press on the speed button just
// closes speed.
bool FullScreenControls::toggleMenus(QSinglePointEvent* event) {
    // Without a showApproval callback the approval menu can't be opened.
    const bool approval = calls.showApproval && calls.showApproval();
    // All buttons are tested here, before any flag changes, so the loop below works from one
    // consistent set of hits.
    const std::pair<Menu*, bool> menus[] = {
        {&speedMenu, speedButton->ButtonPressed(event)},
        {&versionsMenu,
         MireloInstance()->canViewVersions() && versionsButton->ButtonPressed(event)},
        {&approvalMenu,
         (approvalButton->ButtonPressed(event) || approvalLabel->ButtonPressed(event)) && approval},
        {&subtitlesMenu, subtitlesButton->ButtonPressed(event)},
        {&lineSizeMenu, lineSizeButton->ButtonPressed(event)},
        {&toolsMenu, toolButton->ButtonPressed(event)},
        {&timeFormatMenu, timeFormatButton->ButtonPressed(event) || timeText->ButtonPressed(event)},
    };
    for (const auto& [menu, hit] : menus) {
        if (menu->open) {
            menu->open = false;
        } else if (hit) {
            menu->open = true;
            if (menu == &subtitlesMenu) {
                // The rows are brought up to date at the moment of opening, so they match the
                // current movie and its tracks.
                BuildMireloSubtitlesMenu();
            }
        }
    }
    // Recomputed after the flags change, so the returned test uses the area for the new menu
    // state.
    recomputeControlArea();
    return controlArea.contains(ApplicationController::EventGetPos(event));
}

// Sets the approval button's icon, text and plate colour from the status, then replaces the menu's
// rows with the given choices.
void FullScreenControls::UpdateApprovalMenu(QString status,
                                            std::vector<std::tuple<int, std::string>> choices) {
    struct Look {
        const char* status;
        const char* icon;
        QString label;
        QColor plate;
    };
    const Look looks[] = {
        {"", ":/Resources/ra_approved.svg", tr("Set Approval"), QColor(55, 55, 55)},
        {"MIXED", ":/Resources/ra.svg", tr("  Mixed"), QColor(55, 55, 55)},
        {"REQUESTED", ":/Resources/ra.svg", tr("Set Approval"), QColor(219, 132, 0)},
        {"APPROVED", ":/Resources/ra_approved.svg", tr("Approved"), QColor(104, 172, 104)},
        {"NOT_APPROVED", ":/Resources/ra_rejected.svg", tr("Rejected"), QColor(172, 104, 104)},
    };
    QString icon;
    QString label;
    for (const Look& look : looks) {
        // The match is exact and case-sensitive.
        if (status == QLatin1String(look.status)) {
            icon = look.icon;
            label = look.label;
            approvalColour = look.plate;
        }
    }
    // An unknown status leaves the button blank and the plate as it was.
    approvalButton->pixmap = SVGToPixmap(icon, 24, 24);
    approvalLabel->SetText(label);
    deleteEntries(approvalMenu.entries);
    // Walked backwards because row 0 is at the bottom: choices A, B are stored as B, A, which puts
    // A at the top.
    for (auto choice = choices.rbegin(); choice != choices.rend(); ++choice) {
        approvalMenu.entries.push_back(
            textEntry(QString::fromStdString(std::get<1>(*choice)), std::get<0>(*choice)));
    }
}

// Rebuilds the version rows from the current movie and sets versionLabel to the name of the
// version in use.
void FullScreenControls::BuildMireloVersionsMenu() {
    deleteEntries(versionsMenu.entries);
    versionLabel.clear();
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const Movie* movie = playlist->GetMovie(GetMediaController()->currentMovieId);
    // Versions and current id are copied under the lock, so the rows can be built after it is
    // released.
    const std::vector<MireloVersion> versions = movie->mireloVersions;
    const QString current = QString::fromStdString(movie->mireloVersionId);
    playlist->UnLock();
    for (auto version = versions.rbegin(); version != versions.rend(); ++version) {
        QString text;
        QString value;
        // The value stays empty in this case and the next, which makes the row informative only;
        // chooseFromMenus ignores it.
        if ("DELETED" == version->status) {
            text = tr("%1 Deleted").arg(version->name);
        } else if ("PROMOTED" == version->status) {
            text = tr("%1 Promoted to %2").arg(version->name, version->promotedTo);
        } else {
            // Pads short names with spaces to 20 characters; longer names are kept whole.
            text = version->name.leftJustified(20, ' ');
            value = version->id;
        }
        // The reverse walk and the insertion at the front cancel out, so entries keep the list's
        // order: v1, v2, v3 puts v1 at the bottom and v3 at the top.
        versionsMenu.entries.insert(versionsMenu.entries.begin(), textEntry(text, value));
        // The walk starts at the end, so if an id occurs twice the later one in the list gives the
        // label.
        if (version->id == current && versionLabel.isEmpty()) {
            versionLabel = version->name;
        }
    }
    // Reached when the movie has no versions or none matches its current id.
    if (versionLabel.isEmpty()) {
        versionLabel = tr("v1");
    }
}

// Rebuilds the subtitle rows only when the movie, the current track or the list of languages has
// changed since the last build; otherwise the existing entries stay.
void FullScreenControls::BuildMireloSubtitlesMenu() {
    MediaController* media = GetMediaController();
    const std::vector<SubtitleTranscription>& tracks = MireloInstance()->subtitles;
    if (media->currentMovieId == MovieIndex_Invalid || tracks.empty()) {
        deleteEntries(subtitlesMenu.entries);
        // Forgetting the key forces a rebuild when tracks return. Kept, it could match again and
        // leave the menu empty.
        subtitlesMenuKey.clear();
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const QString current = playlist->GetMovie(media->currentMovieId)->subtitleTrackId;
    playlist->UnLock();
    // A control character that keeps the parts of the key apart: without it, movie 1 with track 23
    // and movie 12 with track 3 would both begin 123.
    const QChar separator(31);
    QString key = QString::number(media->currentMovieId) + separator + current;
    for (const SubtitleTranscription& track : tracks) {
        key += separator + track.language;
    }
    if (key == subtitlesMenuKey) {
        return;
    }
    subtitlesMenuKey = key;
    deleteEntries(subtitlesMenu.entries);
    for (const SubtitleTranscription& track : tracks) {
        const QString name = TranscribeLanguageName(track.language);
        const QString text = SubtitleTranscription::Transcription == track.subtitleType
                                 ? tr("Transcription - %1").arg(name)
                                 : name;
        FullScreenControlButton* entry = textEntry(text, track.subtitleId);
        // textEntry makes entries without an icon, so the tick is attached here and shown only for
        // the current track.
        entry->pixmap = checkIcon;
        entry->iconVisible = track.subtitleId == current;
        // Inserting at the front reverses the tracks, so the first one ends up as the top row.
        subtitlesMenu.entries.insert(subtitlesMenu.entries.begin(), entry);
    }
    // The empty id stands for no subtitles and is what setupSubtitles receives. Added last at the
    // front, this row is always the bottom one: tracks A, B give off, B, A.
    FullScreenControlButton* off = textEntry(tr("Subtitles Off"), QString());
    off->pixmap = closeIcon;
    off->iconVisible = true;
    subtitlesMenu.entries.insert(subtitlesMenu.entries.begin(), off);
}
