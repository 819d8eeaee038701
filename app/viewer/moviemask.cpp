/*
 * Holds the geometry of a clear rectangle over an image, lets the mouse move and scale it, paints
 * the dark bands around it, and passes it to other movies, a session or JSON. Changes to ratio,
 * scale or the enabled flag run through SetScale into SetPosition, which pushes the centre back
 * until the rectangle fits the image. A mouse gesture goes from MouseDown, which picks a mode,
 * through MouseDrag to MouseUp, which shares the result. Public methods lock and then call one
 * another, so the lock has to be recursive. The image size should be set before limits matter,
 * because SetPosition skips them while it is 0 by 0.
 */
#include "app/viewer/moviemask.h"

#include "app/media/mediabase.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"
#include "app/viewer/viewcontroller.h"

#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <functional>

namespace {

using Locker = QMutexLocker<QRecursiveMutex>;

// The finite test comes first because std::clamp hands a NaN straight back; infinity also becomes
// 0, not 1. Clamping happens while the value is still a double, so a huge number is cut to 1
// before it is narrowed to float.
float clampUnit(double value) {
    if (!std::isfinite(value)) {
        return 0.0F;
    }
    return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

// Serves as the test for ratio parts and for image sizes, both of which end up as divisors: zero,
// negative, infinite and NaN values fail.
bool usablePart(float value) {
    return std::isfinite(value) && value > 0.0F;
}

} // namespace

void printRect(MaskBoundaries const&) {}

MovieMask::MovieMask() {
    Reset();
}

MovieMask::MovieMask(const MovieMask& other) {
    // Locking the source is enough here, since no other thread can reach an object that is still
    // being constructed.
    Locker locker(&other.lock);
    copyFields(other);
}

MovieMask& MovieMask::operator=(const MovieMask& other) {
    if (this == &other) {
        return *this;
    }
    // A fixed order by address keeps two threads that run a = b and b = a at the same moment from
    // each holding one lock and waiting for the other. std::less is used because it gives a total
    // order even for pointers to unrelated objects, which a plain < does not promise.
    const bool thisFirst = std::less<const MovieMask*>()(this, &other);
    QRecursiveMutex& first = thisFirst ? lock : other.lock;
    QRecursiveMutex& second = thisFirst ? other.lock : lock;
    Locker a(&first);
    Locker b(&second);
    copyFields(other);
    return *this;
}

// Expects the caller to hold the locks it needs. A field added to the class must be added here
// too, or copies will silently keep its default or old value. The lock itself stays out, as a
// mutex cannot be copied.
void MovieMask::copyFields(const MovieMask& other) {
    boundaries = other.boundaries;
    cornerHalfWidth = other.cornerHalfWidth;
    cornerHalfHeight = other.cornerHalfHeight;
    applyToAllMovies = other.applyToAllMovies;
    enabled = other.enabled;
    movingMode = other.movingMode;
    movieWidth = other.movieWidth;
    movieHeight = other.movieHeight;
    alpha = other.alpha;
    widthRatio = other.widthRatio;
    heightRatio = other.heightRatio;
    scale = other.scale;
    xPosition = other.xPosition;
    yPosition = other.yPosition;
    maskString = other.maskString;
    dragMode = other.dragMode;
    dragCorner = other.dragCorner;
    lastX = other.lastX;
    lastY = other.lastY;
}

// Takes no lock; the constructor runs it before the object can be shared. The centre starts at
// 0,0, not the middle. Once an image size is known, the next SetPosition moves it inward: a 4:3
// mask at scale 1 on a 16:9 image goes to 0.375, 0.5.
void MovieMask::Reset() {
    boundaries = MaskBoundaries();
    cornerHalfWidth = 0.0F;
    cornerHalfHeight = 0.0F;
    applyToAllMovies = false;
    enabled = false;
    movingMode = false;
    movieWidth = 0.0F;
    movieHeight = 0.0F;
    alpha = 1.0F;
    widthRatio = 1.0F;
    heightRatio = 1.0F;
    scale = 1.0F;
    xPosition = 0.0F;
    yPosition = 0.0F;
    maskString = "No Mask";
    dragMode = 0;
    dragCorner = 0;
    lastX = 0.0F;
    lastY = 0.0F;
}

void MovieMask::Enable(bool value) {
    Locker locker(&lock);
    enabled = value;
    // Setting the scale to its own value changes nothing in it but reruns the position limits,
    // which may not have been applied since the image size was last set.
    SetScale(scale);
}

bool MovieMask::IsEnabled() {
    Locker locker(&lock);
    return enabled;
}

void MovieMask::SetRatio(float width, float height) {
    Locker locker(&lock);
    // A ratio part of 0 or less would give an infinite or NaN rectangle.
    if (usablePart(width) && usablePart(height)) {
        widthRatio = width;
        heightRatio = height;
    }
    // A new ratio changes the half width or half height, so a centre that fitted before may now
    // put an edge outside the image.
    SetScale(scale);
}

float MovieMask::GetWidthRatio() {
    Locker locker(&lock);
    return widthRatio;
}

float MovieMask::GetHeightRatio() {
    Locker locker(&lock);
    return heightRatio;
}

void MovieMask::SetScale(float value) {
    Locker locker(&lock);
    // Limits the upper end alone; the lower limit is left to callers, such as the 0.1 floor in
    // MouseDrag. At scale 1 the rectangle spans the full image in at least one direction.
    scale = std::min(value, 1.0F);
    SetPosition(xPosition, yPosition);
}

float MovieMask::GetScale() {
    Locker locker(&lock);
    return scale;
}

void MovieMask::FitBest() {
    SetScale(1.0F);
}

void MovieMask::SetPosition(float x, float y) {
    Locker locker(&lock);
    xPosition = x;
    yPosition = y;
    // With no image size yet, the centre is stored exactly as given. The limits take effect on a
    // later call, at the latest when Render reruns SetScale.
    if (0.0F == movieWidth && 0.0F == movieHeight) {
        return;
    }
    const MaskBoundaries b = CalculateCorners(widthRatio, heightRatio, scale, x, y);
    auto inside = [](float v) { return v >= 0.0F && v <= 1.0F; };
    if (inside(b.left) && inside(b.right) && inside(b.top) && inside(b.bottom)) {
        return;
    }
    // The overshoot is subtracted from the centre. With a half width of 0.25 and x at 0.9, the
    // right edge is 1.15, so x becomes 0.75 and the edge lands on 1. For scales from 0 to 1
    // neither half extent exceeds 0.5, so opposite edges do not both stick out beyond rounding.
    if (b.right > 1.0F) {
        xPosition = x - (b.right - 1.0F);
    }
    if (b.left < 0.0F) {
        xPosition = x - b.left;
    }
    if (b.top > 1.0F) {
        yPosition = y - (b.top - 1.0F);
    }
    if (b.bottom < 0.0F) {
        yPosition = y - b.bottom;
    }
}

float MovieMask::GetXPosition() {
    Locker locker(&lock);
    return xPosition;
}

float MovieMask::GetYPosition() {
    Locker locker(&lock);
    return yPosition;
}

void MovieMask::AlignCenter() {
    Locker locker(&lock);
    // No limits need to be rerun: half extents of at most 0.5 around the middle fit inside 0..1.
    xPosition = 0.5F;
    yPosition = 0.5F;
}

void MovieMask::SetAlpha(float value) {
    Locker locker(&lock);
    alpha = value;
}

float MovieMask::GetAlpha() {
    Locker locker(&lock);
    return alpha;
}

void MovieMask::SetApplyToAllMovies(bool value) {
    Locker locker(&lock);
    applyToAllMovies = value;
}

bool MovieMask::GetApplyToAllMovies() {
    Locker locker(&lock);
    return applyToAllMovies;
}

void MovieMask::SetMovingMode(bool value) {
    Locker locker(&lock);
    movingMode = value;
}

bool MovieMask::GetMovingMode() {
    Locker locker(&lock);
    return movingMode;
}

void MovieMask::SetMovieWidthAndHeight(float width, float height) {
    Locker locker(&lock);
    // A size that is not finite is stored as 0, which the geometry code treats as unknown. The
    // centre is not adjusted here; that waits for the next SetPosition.
    movieWidth = std::isfinite(width) ? width : 0.0F;
    movieHeight = std::isfinite(height) ? height : 0.0F;
}

float MovieMask::GetMovieWidth() {
    Locker locker(&lock);
    return movieWidth;
}

float MovieMask::GetMovieHeight() {
    Locker locker(&lock);
    return movieHeight;
}

void MovieMask::SetMaskString(std::string& value) {
    Locker locker(&lock);
    maskString = value;
}

std::string MovieMask::GetMaskString() {
    Locker locker(&lock);
    return maskString;
}

// True for the state Reset leaves behind, so the expected centre is 0,0; a mask centred by
// AlignCenter does not count. Opacity, name, image size and moving mode are not compared.
bool MovieMask::IsIdentityMask() {
    return 0.0F == xPosition && 0.0F == yPosition && 1.0F == scale && 1.0F == widthRatio &&
           1.0F == heightRatio && !enabled && !applyToAllMovies;
}

MaskBoundaries MovieMask::CalculateCorners(float wRatio, float hRatio, float s, float x, float y) {
    const float half = 0.5F * s;
    const float maskAspect = wRatio / hRatio;
    // Without a usable image size the image is taken to have the mask's own shape.
    const float imageAspect =
        usablePart(movieWidth) && usablePart(movieHeight) ? movieWidth / movieHeight : maskAspect;
    // Coordinates run 0..1 on both axes, so a pixel aspect has to be divided by the image's
    // aspect. A 4:3 mask on a 16:9 image gives r = 0.75: at scale 1 the half width shrinks to
    // 0.375 and, centred, the edges are 0.125 and 0.875. A 2:1 mask gives r = 1.125 and a half
    // height of about 0.444 instead.
    const float r = maskAspect / imageAspect;
    float halfWidth = half;
    float halfHeight = half;
    if (imageAspect > maskAspect) {
        halfWidth = half * r;
    } else {
        halfHeight = half / r;
    }
    MaskBoundaries out;
    out.left = x - halfWidth;
    out.right = x + halfWidth;
    out.top = y + halfHeight;
    out.bottom = y - halfHeight;
    return out;
}

// Refreshes the cached rectangle and corner tolerances as well as returning the rectangle. The hit
// tests and DrawMaskRects read those fields, so this must run first; it takes no lock and relies
// on its callers for that.
MaskBoundaries MovieMask::CalculateCorners() {
    cornerHalfHeight = 0.075F;
    // Scaling by height over width makes the corner zone square in pixels: on 1920 by 1080 the
    // tolerances are 0.0422 and 0.075, both 81 pixels.
    cornerHalfWidth = usablePart(movieWidth) && usablePart(movieHeight)
                          ? 0.075F * movieHeight / movieWidth
                          : 0.075F;
    boundaries = CalculateCorners(widthRatio, heightRatio, scale, xPosition, yPosition);
    return boundaries;
}

// Mirrors the centre about the middle, 0.3 becoming 0.7, so a second call restores it up to
// rounding. Render depends on that.
float MovieMask::Flip() {
    yPosition = 1.0F - yPosition;
    return yPosition;
}

float MovieMask::Flop() {
    xPosition = 1.0F - xPosition;
    return xPosition;
}

bool MovieMask::IsInside(float x, float y) {
    Locker locker(&lock);
    const MaskBoundaries b = CalculateCorners();
    // Strict comparisons leave the edges themselves outside. The enabled flag is not looked at
    // here; GetMode does that.
    return b.left < x && x < b.right && b.bottom < y && y < b.top;
}

bool MovieMask::IsInBottomLeftCorner(float x, float y) {
    Locker locker(&lock);
    const MaskBoundaries b = CalculateCorners();
    // The zone reaches the tolerance to both sides of the corner, so a point slightly outside the
    // rectangle still grabs it.
    return std::fabs(x - b.left) <= cornerHalfWidth && std::fabs(y - b.bottom) <= cornerHalfHeight;
}

bool MovieMask::IsInTopLeftCorner(float x, float y) {
    Locker locker(&lock);
    const MaskBoundaries b = CalculateCorners();
    return std::fabs(x - b.left) <= cornerHalfWidth && std::fabs(y - b.top) <= cornerHalfHeight;
}

bool MovieMask::IsInTopRightCorner(float x, float y) {
    Locker locker(&lock);
    const MaskBoundaries b = CalculateCorners();
    return std::fabs(x - b.right) <= cornerHalfWidth && std::fabs(y - b.top) <= cornerHalfHeight;
}

bool MovieMask::IsInBottomRightCorner(float x, float y) {
    Locker locker(&lock);
    const MaskBoundaries b = CalculateCorners();
    return std::fabs(x - b.right) <= cornerHalfWidth && std::fabs(y - b.bottom) <= cornerHalfHeight;
}

bool MovieMask::IsInCorner(float x, float y) {
    return IsInBottomLeftCorner(x, y) || IsInBottomRightCorner(x, y) || IsInTopLeftCorner(x, y) ||
           IsInTopRightCorner(x, y);
}

int MovieMask::GetMode(float x, float y) {
    Locker locker(&lock);
    if (!enabled) {
        return 0;
    }
    // Corners go first because their zones overlap the interior; the other way round, a press just
    // inside a corner would move the mask instead of scaling it.
    if (IsInCorner(x, y)) {
        return 2;
    }
    return IsInside(x, y) ? 1 : 0;
}

void MovieMask::MouseDown(float x, float y) {
    Locker locker(&lock);
    dragMode = GetMode(x, y);
    lastX = x;
    lastY = y;
    if (2 == dragMode && enabled) {
        dragCorner = 0;
        // Order matters when the mask is small: at scale 0.1 a half extent is at most 0.05 while
        // the vertical tolerance is 0.075, so zones overlap and the first match wins. The numbers
        // 1 to 4 run bottom left, top left, top right, bottom right, and MouseDrag switches on
        // them.
        if (IsInBottomLeftCorner(x, y)) {
            dragCorner = 1;
        } else if (IsInBottomRightCorner(x, y)) {
            dragCorner = 4;
        } else if (IsInTopRightCorner(x, y)) {
            dragCorner = 3;
        } else if (IsInTopLeftCorner(x, y)) {
            dragCorner = 2;
        }
    }
}

void MovieMask::MouseDrag(float x, float y) {
    Locker locker(&lock);
    // The enabled flag is tested again since the mask may have been switched off after the press.
    if (!enabled || 0 == dragMode) {
        return;
    }
    const float dx = x - lastX;
    const float dy = y - lastY;
    if (1 == dragMode) {
        SetPosition(xPosition + dx, yPosition + dy);
    } else if (2 == dragMode) {
        float value = scale;
        // The signs make a pull away from the centre enlarge the mask. From scale 0.5, moving the
        // top right corner by 0.05, 0.02 gives 0.57, and so does moving the bottom left one by
        // -0.05, -0.02. The centre stays put unless SetPosition has to push it inward.
        switch (dragCorner) {
            case 1:
                value = scale - dx - dy;
                break;
            case 2:
                value = scale - dx + dy;
                break;
            case 3:
                value = scale + dx + dy;
                break;
            case 4:
                value = scale + dx - dy;
                break;
            default:
                break;
        }
        if (value <= 0.1F) {
            value = 0.1F;
        }
        SetScale(value);
    }
    // Each event measures from the previous one, so deltas are applied once and do not accumulate
    // from the press point.
    lastX = x;
    lastY = y;
}

void MovieMask::MouseUp(float, float) {
    {
        // The mask's lock is released before the playlist's is taken. ApplyMaskToAllMoves takes
        // them in the order playlist, then masks, and holding this one here would reverse that
        // order and allow a deadlock.
        Locker locker(&lock);
        dragMode = 0;
    }
    PlaylistController* playlist = GetPlaylistController();
    MediaController* media = GetMediaController();
    // SendToServer and ApplyMaskToAllMoves lock the playlist again inside this section, so its
    // lock has to accept nested locking by one thread.
    playlist->Lock();
    unsigned int item = media->currentMovieId;
    // For a sequence the mask belongs to the member movie under the current frame, so its id
    // replaces the sequence's. If no member is found the id is invalid, and SendToServer then does
    // nothing.
    if (!playlist->GetMovie(item)->sequenceMembers.empty() && media->currentMedia) {
        Movie* member =
            media->SequenceFrameToSourceMovie(media->currentMedia->Media_GetCurrentFrameIndex());
        item = member ? member->id : MovieIndex_Invalid;
    }
    if (GetVexa()->inSession) {
        SendToServer(item);
    }
    if (GetApplyToAllMovies()) {
        ApplyMaskToAllMoves(item);
    }
    playlist->UnLock();
}

void MovieMask::Render(QPainter* painter, bool showHandles, bool flip, bool flop) {
    Locker locker(&lock);
    if (!enabled) {
        return;
    }
    // The centre is mirrored for the drawing and mirrored back at the end. The lock is held
    // throughout, so callers that take it do not see the mirrored position; an early return
    // between the two would leave the mask flipped.
    if (flip) {
        Flip();
    }
    if (flop) {
        Flop();
    }
    SetScale(scale);
    // Must precede DrawMaskRects, which paints from the cached rectangle, and the handles, which
    // use the cached tolerances.
    const MaskBoundaries b = CalculateCorners();
    DrawMaskRects(painter);
    if (movingMode && showHandles) {
        const float cw = cornerHalfWidth;
        const float ch = cornerHalfHeight;
        // Four points per handle: along one arm, back to the corner, then along the other, giving
        // an L that points inward without lifting the pen.
        float bottomLeft[8] = {b.left, b.bottom, b.left + cw, b.bottom,
                               b.left, b.bottom, b.left,      b.bottom + ch};
        float topLeft[8] = {b.left, b.top, b.left + cw, b.top, b.left, b.top, b.left, b.top - ch};
        float topRight[8] = {b.right, b.top, b.right - cw, b.top,
                             b.right, b.top, b.right,      b.top - ch};
        float bottomRight[8] = {b.right, b.bottom, b.right - cw, b.bottom,
                                b.right, b.bottom, b.right,      b.bottom + ch};
        DrawLine(painter, bottomLeft, 8);
        DrawLine(painter, topLeft, 8);
        DrawLine(painter, topRight, 8);
        DrawLine(painter, bottomRight, 8);
        const float x = xPosition;
        const float y = yPosition;
        float vertical[4] = {x, y - 0.5F * ch, x, y + 0.5F * ch};
        float horizontal[4] = {x - 0.5F * cw, y, x + 0.5F * cw, y};
        DrawLine(painter, vertical, 4);
        DrawLine(painter, horizontal, 4);
    }
    if (flip) {
        Flip();
    }
    if (flop) {
        Flop();
    }
}

void MovieMask::DrawMaskRects(QPainter* painter) {
    ViewController* view = GetViewController();
    const MaskBoundaries& b = boundaries;
    struct Band {
        float x1, y1, x2, y2;
        bool side;
    };
    // The outer limits of -1 and 2 carry the bands a full image width and height past each side.
    // The top and bottom bands take the full width, and the side bands fill the gap between them.
    const Band bands[4] = {{-1.0F, b.top, 2.0F, 2.0F, false},
                           {-1.0F, -1.0F, 2.0F, b.bottom, false},
                           {-1.0F, b.bottom, b.left, b.top, true},
                           {b.right, b.bottom, 2.0F, b.top, true}};
    QPainterPath path;
    for (const Band& band : bands) {
        float x1 = band.x1;
        float y1 = band.y1;
        float x2 = band.x2;
        float y2 = band.y2;
        view->UnNormaliseOnMovie(x1, y1);
        view->UnNormaliseOnMovie(x2, y2);
        // Rectangles include their last pixel, so side bands give up a row at each end. If the
        // bottom edge maps to row 100 and the top to 500, the sides cover 101 to 499. Overlap
        // would show: a QPainterPath fills by the odd-even rule by default, so rows covered twice
        // would stay unpainted.
        if (band.side) {
            y1 += 1.0F;
            y2 -= 1.0F;
        }
        const int ix1 = static_cast<int>(x1);
        const int iy1 = static_cast<int>(y1);
        const int ix2 = static_cast<int>(x2);
        const int iy2 = static_cast<int>(y2);
        path.addRect(ix1, iy1, ix2 - ix1 + 1, iy2 - iy1 + 1);
    }
    painter->setPen(QPen());
    // Opacity is truncated, so 0.5 gives 127. The value is expected to lie in 0..1, the range the
    // session readers enforce.
    painter->fillPath(path, QColor(0, 0, 0, static_cast<int>(255.0F * alpha)));
}

// The count is of floats, two per point, not of points. Coordinates are copied before mapping
// because UnNormaliseOnMovie writes its results into its arguments, and the caller's array must
// stay normalised.
void MovieMask::DrawLine(QPainter* painter, float* points, int count) {
    ViewController* view = GetViewController();
    QPainterPath path;
    for (int i = 0; i + 1 < count; i += 2) {
        float x = points[i];
        float y = points[i + 1];
        view->UnNormaliseOnMovie(x, y);
        if (0 == i) {
            path.moveTo(x, y);
        } else {
            path.lineTo(x, y);
        }
    }
    painter->setPen(
        QPen(QColor(255, 255, 255, 255), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
}

void MovieMask::ApplyMaskToAllMoves(unsigned int movieId) {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const int count = static_cast<int>(playlist->GetPlaylistOrder().size());
    for (int position = 0; position < count; ++position) {
        Movie* movie = playlist->GetMoviePlaylistPosition(position);
        // Sequences are passed over while their member movies are not skipped for that reason. The
        // movie named by the argument is left out because MouseUp has already sent its mask.
        if (!movie || !movie->sequenceMembers.empty() || movie->id == movieId) {
            continue;
        }
        if (&movie->GetMovieMask() != this) {
            movie->GetMovieMask() = *this;
        }
        if (GetVexa()->inSession) {
            GetVexa()->SendMaskCommand(movie->id, movie->GetMovieMask());
        }
    }
    playlist->UnLock();
}

void MovieMask::SendToServer(unsigned int movieId) {
    Vexa* vexa = GetVexa();
    if (!vexa->inSession || MovieIndex_Invalid == movieId) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    if (playlist->MovieIndexIsValid(movieId)) {
        // Sends the mask stored with the movie in the playlist, which need not be the object this
        // was called on.
        vexa->SendMaskCommand(movieId, playlist->GetMovie(movieId)->GetMovieMask());
    }
    playlist->UnLock();
}

QString MovieMask::MaskText(bool enabled, float width, float height) {
    if (!enabled) {
        return QStringLiteral("No Mask");
    }
    const auto ratio = [](float v) {
        // Whole numbers in the range of an int are written without decimals.
        return v < 2.0e9F && v > -2.0e9F && v == std::trunc(v)
                   ? QString::number(static_cast<int>(v))
                   : QString::asprintf("%1.2f", static_cast<double>(v));
    };
    // Tested before the general form, so 2 to 1 reads "2.00" and not "2:1".
    if (1.0F == height) {
        return QString::asprintf("%1.2f", static_cast<double>(width));
    }
    return ratio(width) + ":" + ratio(height);
}

bool MovieMask::FromSyncArguments(const std::vector<std::string>& args, MovieMask& out) {
    if (args.size() < 8) {
        return false;
    }
    float values[6];
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        values[i] = QString::fromStdString(args[2 + i]).toFloat(&ok);
        // Parsing accepts texts such as "nan" and "inf" as numbers, so a successful conversion
        // alone does not prove the value usable.
        if (!ok || !std::isfinite(values[i])) {
            return false;
        }
    }
    const float alpha = values[0];
    const float width = values[1];
    const float height = values[2];
    const float scale = values[3];
    if (alpha < 0.0F || alpha > 1.0F || width <= 0.0F || height <= 0.0F || scale <= 0.0F ||
        scale > 1.0F) {
        return false;
    }
    // Working on a local mask keeps the output untouched on failure. Its image size is 0 by 0, so
    // SetPosition keeps the received centre unchanged, and the assignment carries that size along;
    // limits apply once a size is set.
    MovieMask mask;
    mask.SetApplyToAllMovies("true" == args[0]);
    mask.Enable("true" == args[1]);
    mask.SetAlpha(alpha);
    mask.SetRatio(width, height);
    mask.SetScale(scale);
    mask.SetPosition(values[4], values[5]);
    // A named string is needed because SetMaskString takes a non-const reference, which cannot
    // bind to a temporary.
    std::string text = MaskText(mask.IsEnabled(), width, height).toStdString();
    mask.SetMaskString(text);
    out = mask;
    return true;
}

// The enabled flag is not written, and reading turns the mask on, so a caller has to record a
// disabled mask in some other way. Image size and moving mode are left out too.
void MovieMask::saveSessionWrite(QJsonObject& object) {
    Locker locker(&lock);
    object["alpha"] = static_cast<double>(alpha);
    object["applyToAllMovies"] = applyToAllMovies;
    object["x"] = static_cast<double>(xPosition);
    object["y"] = static_cast<double>(yPosition);
    object["width"] = static_cast<double>(widthRatio);
    object["height"] = static_cast<double>(heightRatio);
    object["scale"] = static_cast<double>(scale);
    object["mask_string"] = QString::fromStdString(maskString);
}

void MovieMask::saveSessionRead(QJsonObject const& object) {
    Locker locker(&lock);
    // Session files and peers are outside input: a key that is missing or not a number keeps
    // the mask's value, alpha and scale stay within 0..1, and unusable ratios are refused.
    auto number = [&object](const char* key, float fallback) {
        const QJsonValue value = object.value(key);
        return value.isDouble() ? value.toDouble() : static_cast<double>(fallback);
    };
    SetAlpha(clampUnit(number("alpha", alpha)));
    const QJsonValue all = object.value("applyToAllMovies");
    if (all.isBool()) {
        SetApplyToAllMovies(all.toBool());
    }
    const double x = number("x", xPosition);
    const double y = number("y", yPosition);
    SetPosition(std::isfinite(x) ? static_cast<float>(x) : xPosition,
                std::isfinite(y) ? static_cast<float>(y) : yPosition);
    // SetRatio accepts or refuses the pair as a whole: a width of 2.39 beside a height of 0
    // changes neither, while a missing height simply keeps the current one.
    SetRatio(static_cast<float>(number("width", widthRatio)),
             static_cast<float>(number("height", heightRatio)));
    SetScale(clampUnit(number("scale", scale)));
    // A missing key or one that is not a string yields an empty string, which leaves the current
    // name in place.
    const QString name = object.value("mask_string").toString();
    if (!name.isEmpty()) {
        maskString = name.toStdString();
    }
    Enable(true);
}
