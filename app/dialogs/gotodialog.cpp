/*
 * Turns typed text into a frame counted from 0, checks it against the media and its in/out range,
 * and seeks there. The Go button and the return key both lead to go(), which parses with
 * FrameFromText and writes any refusal into the `range` label. That label otherwise shows the
 * permitted frames, which UpdateUI restores after a seek and on each show. Frames are handled from
 * 0 throughout; the number shown for the first frame is added only for display.
 */
#include "app/dialogs/gotodialog.h"

#include "app/media/mediacontroller.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

GotoDialog::GotoDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("GotoDialog");
    setWindowTitle(tr("Go To"));
    range = new QLabel(this);
    edit = new QLineEdit(this);
    edit->setPlaceholderText(tr("Frame or hh:mm:ss:ff"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The action role neither accepts nor rejects the dialog, so it stays open for further seeks.
    QPushButton* goButton = buttons->addButton(tr("Go"), QDialogButtonBox::ActionRole);
    goButton->setDefault(true);
    connect(goButton, &QPushButton::clicked, this, [this] { go(); });
    connect(edit, &QLineEdit::returnPressed, this, [this] { go(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Go to position"), this));
    layout->addWidget(edit);
    layout->addWidget(range);
    layout->addWidget(buttons);
    setMinimumWidth(300);
}

std::optional<int> GotoDialog::FrameFromText(const QString& text, double fps, int firstFrame,
                                             long firstTimecodeFrame) {
    const QStringList parts = text.trimmed().split(':');
    bool ok = true;
    if (parts.size() == 1) {
        const long long number = parts[0].toLongLong(&ok);
        // With `firstFrame` 1, "10" gives frame 9 and "0" gives -1, which go() refuses. The range
        // is checked in 64 bits before the cast to int.
        const long long frame = number - firstFrame;
        if (!ok || frame < std::numeric_limits<int>::min() ||
            frame > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return static_cast<int>(frame);
    }
    if (parts.size() != 4 || fps <= 0.0) {
        return std::nullopt;
    }
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        // Fields have no upper limit: 90 in the seconds field counts as a minute and a half. Signs
        // below zero are refused here.
        values[i] = parts[i].toInt(&ok);
        if (!ok || values[i] < 0) {
            return std::nullopt;
        }
    }
    // Timecode counts whole frames per second, so the rate is rounded: 23.976 becomes 24.
    // "00:01:02:03" is then 62 * 24 + 3 = 1491, less `firstTimecodeFrame`. The LL factors keep the
    // product in 64 bits.
    const long long perSecond = std::llround(fps);
    const long long frame = ((values[0] * 60LL + values[1]) * 60LL + values[2]) * perSecond +
                            values[3] - firstTimecodeFrame;
    if (frame < std::numeric_limits<int>::min() || frame > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(frame);
}

bool GotoDialog::go() {
    MediaController* media = GetMediaController();
    const double fps = media->GetTargetFramesPerSecond();
    const int first = media->FirstShownFrameNumber();
    const std::optional<int> frame = FrameFromText(
        edit->text(), fps, first, media->FirstShownTimecodeFrame(media->currentMovieId, fps));
    const int count = media->GetNumberOfFrames();
    if (!frame) {
        range->setText(tr("Type a frame number or hh:mm:ss:ff"));
        edit->selectAll();
        return false;
    }
    // This has to come before inOutRange, whose clamps need at least one frame.
    if (count <= 0) {
        range->setText(tr("No media loaded"));
        return false;
    }
    // With `first` 1 and 100 frames, typing 101 gives frame 100, which is refused with "frames 1
    // to 100".
    if (*frame < 0 || *frame >= count) {
        range->setText(tr("%1 is not in this media: frames %2 to %3")
                           .arg(edit->text().trimmed())
                           .arg(first)
                           .arg(first + count - 1));
        edit->selectAll();
        return false;
    }
    // Paused, the player holds the frame inside the in/out range: a frame outside it is
    // refused here, with the range, rather than moved to the range's end.
    const auto [in, out] = inOutRange(count);
    if (*frame < in || *frame > out) {
        range->setText(tr("%1 is outside the in/out range: frames %2 to %3")
                           .arg(edit->text().trimmed())
                           .arg(first + in)
                           .arg(first + out));
        edit->selectAll();
        return false;
    }
    media->SendSetPlayState(0.0, *frame, true);
    // Puts the permitted range back in place of an earlier refusal.
    UpdateUI();
    return true;
}

// `count` must be at least 1: with 0 the upper bound of std::clamp would fall below the lower one,
// which is undefined.
std::pair<int, int> GotoDialog::inOutRange(int count) {
    MediaController* media = GetMediaController();
    const int in = std::clamp(media->GetInPoint(), 0, count - 1);
    // An out point of -1 means none is set. Clamping from `in` keeps the pair ordered: with 100
    // frames, in 20 and out 10 give {20, 20}.
    const int out =
        -1 == media->GetOutPoint() ? count - 1 : std::clamp(media->GetOutPoint(), in, count - 1);
    return {in, out};
}

void GotoDialog::UpdateUI() {
    MediaController* media = GetMediaController();
    const int first = media->FirstShownFrameNumber();
    const int count = media->GetNumberOfFrames();
    if (count <= 0) {
        range->setText(tr("No media loaded"));
        return;
    }
    const auto [in, out] = inOutRange(count);
    // With `first` 1, in 10 and out 19 of a longer media read "frames 11 to 20".
    range->setText(0 == in && count - 1 == out
                       ? tr("Frames %1 to %2").arg(first).arg(first + count - 1)
                       : tr("In/out range: frames %1 to %2").arg(first + in).arg(first + out));
}

void GotoDialog::showEvent(QShowEvent* event) {
    // The media may have changed since the last refresh (the one at start-up had none).
    UpdateUI();
    QDialog::showEvent(event);
}
