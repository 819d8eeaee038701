// What a comment cell shows of its note: the text with its mentions, the author, the age, the
// version, the position on the media and the author's picture.

#include "app/annotations/framenotescell.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/noteswindow.h"
#include "app/core/applicationstate.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/media/thumbnailcache.h"
#include "app/playlist/playlistcontroller.h"

#include "ui_framenotescell.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

// Callers test it before the call, because calling an empty std::function throws.
std::function<QDateTime()> FrameNotesCell::clock;

namespace {

// Escapes first and adds the line breaks afterwards; the other way round the break tags would be
// escaped too and show as text.
QString escapedLines(const QString& text) {
    return text.toHtmlEscaped().replace('\n', "<br/>");
}

} // namespace

// Copies the text between matches and puts each mention in a grey span, dropping the user id. "Hi
// @Sample User[user_id:7] ok" becomes "Hi @Sample User ok", or "Hi @Sample ok" with firstWordOnly.
// Plain parts and names both go through escapedLines, since the label renders rich text and typed
// tags would otherwise take effect.
QString FrameNotesCell::mentionTextToHtml(const QString& text, bool firstWordOnly) {
    static const QRegularExpression mention(R"(@([^\[]+)\[user_id:([^\]]+)\])");
    QString html;
    qsizetype position = 0;
    QRegularExpressionMatchIterator matches = mention.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedStart() > position) {
            html += escapedLines(text.mid(position, match.capturedStart() - position));
        }
        QString name = match.captured(1);
        if (firstWordOnly) {
            for (qsizetype i = 0; i < name.size(); ++i) {
                if (name[i].isSpace()) {
                    name.truncate(i);
                    break;
                }
            }
        }
        html += "<span style=\"color:#868482;\">@" + escapedLines(name) + "</span>";
        position = match.capturedEnd();
    }
    if (position < text.size()) {
        html += escapedLines(text.mid(position));
    }
    return html;
}

void FrameNotesCell::updateNoteText() {
    DisplayStore* store = GetDisplayStore();
    store->Lock();
    if (DisplayStoreEntryNote* n = store->GetNote(noteId)) {
        ui->label_noteText->setTextFormat(Qt::RichText);
        ui->label_noteText->setText(
            n->text.isEmpty() || editInProgress() ? QString() : mentionTextToHtml(n->text, false));
    }
    store->UnLock();
}

// Counts whole units of the largest one that fits, rounding down: 90 seconds give "1 minute ago"
// and 13 days "1 week ago". An invalid creation time counts as 0 seconds.
QString FrameNotesCell::ageText(const QDateTime& created, const QDateTime& now) {
    const qint64 s = created.isValid() ? created.secsTo(now) : 0;
    struct Unit {
        qint64 seconds;
        const char* one;
        const char* many;
    };
    // Must stay sorted from largest to smallest, because the loop stops at the first unit that
    // fits. A month is 30 days and a year 365, so 360 days read as 12 months.
    static const Unit units[] = {
        {31536000, QT_TR_NOOP(" year ago"), QT_TR_NOOP(" years ago")},
        {2592000, QT_TR_NOOP(" month ago"), QT_TR_NOOP(" months ago")},
        {604800, QT_TR_NOOP(" week ago"), QT_TR_NOOP(" weeks ago")},
        {86400, QT_TR_NOOP(" day ago"), QT_TR_NOOP(" days ago")},
        {3600, QT_TR_NOOP(" hour ago"), QT_TR_NOOP(" hours ago")},
        {60, QT_TR_NOOP(" minute ago"), QT_TR_NOOP(" minutes ago")},
    };
    qint64 count = s;
    const char* one = QT_TR_NOOP(" second ago");
    const char* many = QT_TR_NOOP(" seconds ago");
    for (const Unit& unit : units) {
        if (s >= unit.seconds) {
            count = s / unit.seconds;
            one = unit.one;
            many = unit.many;
            break;
        }
    }
    return QString::number(count) + (1 == count ? tr(one) : tr(many));
}

void FrameNotesCell::updateAge() {
    DisplayStore* store = GetDisplayStore();
    store->Lock();
    DisplayStoreEntryNote* n = store->GetNote(noteId);
    // Copied under the lock; after the unlock n is just tested for null.
    const QDateTime created = n ? n->creationTime : QDateTime();
    store->UnLock();
    if (!n) {
        return;
    }
    const QString text = ageText(created, clock ? clock() : QDateTime::currentDateTimeUtc());
    if (ui->label_noteAge->text() != text) {
        ui->label_noteAge->setText(text);
    }
}

// Fills the author, age and version labels as well as the position. Without a current movie it
// returns before changing a label.
void FrameNotesCell::updateTimecodeStyle() {
    MediaController* media = GetMediaController();
    if (0xFFFFFFFFU == media->currentMovieId) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* movie = playlist->GetMovie(movieId);
    const int frames = movie->totalNumberFrames;
    const double fps = movie->fps;
    const int type = movie->type;
    const bool audioOnly = movie->audioOnly;
    const std::string assetId = movie->mireloAssetId;
    const bool currentIsSequence =
        !playlist->GetMovie(media->currentMovieId)->sequenceMembers.empty();
    playlist->UnLock();
    // Hidden up front, so a note without an author name doesn't keep the name of the cell's former
    // note.
    ui->label_username->hide();
    DisplayStoreEntryNote* n = GetDisplayStore()->GetNote(noteId);
    if (!n) {
        return;
    }
    const QDateTime now = clock ? clock() : QDateTime::currentDateTimeUtc();
    if (!avatarPixmap.isNull()) {
        ui->label_avatar->setPixmap(avatarPixmap);
    }
    if (!n->authorUserName.isEmpty()) {
        ui->label_username->setText(n->authorUserName);
        ui->label_username->show();
    }
    ui->label_noteAge->setText(ageText(n->creationTime, now));
    if (!IsLocalAssetId(assetId)) {
        playlist->Lock();
        const QString version = QString::fromStdString(
            playlist->GetMovie(movieId)->getVersionStringForVersionId(n->versionId.toStdString()));
        playlist->UnLock();
        ui->label_version->setText(version);
        ui->label_version->setVisible(!version.isEmpty());
    } else {
        ui->label_version->hide();
    }
    // A reply shows no position of its own, and an item with one frame has none worth showing.
    if (!n->parentId.isEmpty() || frames <= 1) {
        ui->frameNumber->hide();
        return;
    }
    ui->frameNumber->show();
    const int style = GetApplicationState()->timeCodeStyle;
    // A note at frame 12 with duration 5 shows the strings for 12 and 17 joined by a dash; with
    // duration 0 just the first.
    if (audioOnly) {
        QString start = media->GetFrameTimeStringFromFrame(noteFrame, movieId, 0.0, 0);
        if (noteDuration > 0) {
            start +=
                "-" + media->GetFrameTimeStringFromFrame(noteFrame + noteDuration, movieId, 0.0, 0);
        }
        ui->frameNumber->setText(tr("Time: %1s").arg(start));
        return;
    }
    if (2 == type) {
        ui->frameNumber->setText(
            tr("Page: %1").arg(media->GetFrameTimeStringFromFrame(noteFrame, movieId, fps, 0)));
        return;
    }
    int frame = noteFrame;
    // In a sequence the user sees sequence frames, so the note's source frame is converted before
    // it is formatted.
    if (currentIsSequence) {
        frame = media->SourceMovieAndFrameToSeqeunceFrame(movieId, noteFrame);
    }
    // Style 0 is formatted as 5, but the switch below still tests the original style and so picks
    // the "Frame" wording.
    const int shownStyle = 0 == style ? 5 : style;
    const QString first = media->GetFrameTimeStringFromFrame(frame, movieId, fps, shownStyle);
    const QString last = noteDuration > 0
                             ? "-" + media->GetFrameTimeStringFromFrame(frame + noteDuration,
                                                                        movieId, fps, shownStyle)
                             : QString();
    QString text;
    switch (style) {
        case 0:
            text = tr("Frame: %1%2");
            break;
        case 1:
            text = tr("Time: %1%2");
            break;
        case 3:
            text = tr("Feet: %1%2");
            break;
        default:
            text = tr("Timecode: %1%2");
            break;
    }
    // Passing both strings in one arg call fills the places in a single pass, so a percent sign in
    // the first can't be taken for a place marker.
    ui->frameNumber->setText(text.arg(first, last));
}

void FrameNotesCell::upateUserIcon() {
    const int w = ui->label_avatar->width();
    const int h = ui->label_avatar->height();
    ThumbnailCache* cache = TheThumbnailCache();
    // The photo wins when the cache has it. Otherwise avatarPixmap stays as it was, and the
    // initials are drawn only if it is null, so a picture already set is not replaced by initials.
    if (!avatarUrl.isEmpty()) {
        QString url = avatarUrl;
        const QImage photo = cache->getThumbnailFromCache(
            true, url, &NotesWindow::UpdateUserIconsCallback, 1, false);
        if (!photo.isNull()) {
            QImage round(w, h, QImage::Format_ARGB32);
            // The image is cleared to transparent because the clip below leaves the corners
            // outside the circle unpainted.
            round.fill(Qt::transparent);
            QPainter painter(&round);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            QPainterPath circle;
            circle.addEllipse(QRectF(0, 0, w, h));
            painter.setClipPath(circle);
            painter.drawImage(QPoint(0, 0),
                              photo.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation));
            painter.end();
            avatarPixmap = QPixmap::fromImage(round);
        }
    }
    if (avatarPixmap.isNull()) {
        // Made of the initials and the width, so cells with equal initials and size share one
        // cached picture, and another width gets its own.
        QString key = initials + "_avatarThumbnailFrameNotes_" + QString::number(w);
        const QImage cached = cache->getThumbnailFromCache(true, key);
        if (!cached.isNull()) {
            avatarPixmap = QPixmap::fromImage(cached);
        } else {
            const QImage picture =
                MainWindow::CreateCircularInitialsImage(initials, w, Qt::darkGray, Qt::white);
            avatarPixmap = QPixmap::fromImage(picture);
            cache->addToThumbnailToCache(true, key, picture);
        }
    }
    if (!avatarPixmap.isNull()) {
        ui->label_avatar->setPixmap(avatarPixmap);
    }
}

// "sample user name" gives "SU" and "sample" gives "S". Empty parts are skipped, so leading or
// double blanks don't yield a part without a first letter, which at(0) requires.
QString FrameNotesCell::initialsForName(const QString& name) {
    if (name.isEmpty()) {
        return "??";
    }
    static const QRegularExpression blanks("\\s+");
    const QStringList parts = name.toUpper().split(blanks, Qt::SkipEmptyParts);
    QString out;
    for (int i = 0; i < std::min<qsizetype>(2, parts.size()); ++i) {
        out += parts[i].at(0).toUpper();
    }
    return out;
}
