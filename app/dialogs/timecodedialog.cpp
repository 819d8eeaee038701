/*
 * Edits the current movie's timecode offset and the application-wide number of the first frame.
 * Values flow in through updateUINow(), which fills the controls from the movie and the
 * application state, and out through offsetChanged() and firstFrameChanged(), which store a
 * change, send it if a session is on and refresh the main window. The updating flag keeps the two
 * directions apart, and the playlist's mutex is held whenever a Movie is touched.
 */
#include "app/dialogs/timecodedialog.h"

#include "app/core/applicationstate.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <mutex>

namespace {

// The dialog constructed last, or null once that one is destroyed; instance() hands it out.
TimeCodeDialog* shownTimeCodeDialog = nullptr;

QSpinBox* spin(QWidget* parent, int maximum) {
    auto* box = new QSpinBox(parent);
    box->setRange(0, maximum);
    return box;
}

} // namespace

TimeCodeDialog::TimeCodeDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("TimeCodeDialog");
    setWindowTitle(tr("Timecode"));
    hours = spin(this, 23);
    minutes = spin(this, 59);
    seconds = spin(this, 59);
    frames = spin(this, 999);
    applyToAll = new QCheckBox(tr("Apply to all media"), this);
    firstFrame = new QComboBox(this);
    // Each item carries its number as data, which firstFrameChanged() reads. The items go in
    // before the signal is connected: the first one added changes the current index, which would
    // otherwise write 0 to the application state during construction.
    firstFrame->addItem("0", 0);
    firstFrame->addItem("1", 1);

    auto* offsetRow = new QHBoxLayout();
    const std::pair<QString, QSpinBox*> fields[] = {
        {tr("Hours"), hours}, {tr("Mins"), minutes}, {tr("Secs"), seconds}, {tr("Frames"), frames}};
    for (const auto& [label, box] : fields) {
        auto* column = new QVBoxLayout();
        column->addWidget(new QLabel(label, this));
        column->addWidget(box);
        offsetRow->addLayout(column);
        // Spin boxes report while the user types, so entering 12 stores and sends 1 and then 12.
        connect(box, &QSpinBox::valueChanged, this, &TimeCodeDialog::offsetChanged);
    }
    connect(applyToAll, &QCheckBox::toggled, this, &TimeCodeDialog::offsetChanged);
    connect(firstFrame, &QComboBox::currentIndexChanged, this, &TimeCodeDialog::firstFrameChanged);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Timecode Offset"), this));
    layout->addLayout(offsetRow);
    layout->addWidget(applyToAll);
    auto* form = new QFormLayout();
    form->addRow(tr("Frame count starts at"), firstFrame);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);

    shownTimeCodeDialog = this;
    // Runs last, since it needs the controls to exist. The signals are connected by now, and the
    // updating flag keeps them quiet.
    updateUINow();
}

TimeCodeDialog::~TimeCodeDialog() {
    // The check matters when a second dialog was made before this one goes: the pointer then
    // belongs to the newer dialog and must stay.
    if (shownTimeCodeDialog == this) {
        shownTimeCodeDialog = nullptr;
    }
}

TimeCodeDialog* TimeCodeDialog::instance() {
    return shownTimeCodeDialog;
}

void TimeCodeDialog::updateUINow() {
    // Setting a control fires its change signal. Unguarded, going from 01:02:03 to 05:06:07 would
    // call offsetChanged() after the hours alone and store 05:02:03 in the movie.
    updating = true;
    TimeCodeOffset offset;
    PlaylistController* playlist = GetPlaylistController();
    {
        // The movie is used only under the lock, and the offset is copied out so that the widgets
        // are updated after its release. With no current movie the controls show a default
        // TimeCodeOffset.
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        if (Movie* movie = playlist->GetMovie(GetMediaController()->currentMovieId)) {
            offset = movie->timecodeOffset;
        }
    }
    hours->setValue(offset.hours);
    minutes->setValue(offset.mins);
    seconds->setValue(offset.seconds);
    frames->setValue(offset.frames);
    applyToAll->setChecked(offset.applyToAll);
    // Any stored number other than 0 selects the entry "1".
    firstFrame->setCurrentIndex(GetApplicationState()->frameCountFirstFrame == 0 ? 0 : 1);
    updating = false;
}

void TimeCodeDialog::offsetChanged() {
    if (updating) {
        return;
    }
    // The whole offset is rebuilt from the controls at each change, whichever of them fired.
    TimeCodeOffset offset;
    offset.hours = hours->value();
    offset.mins = minutes->value();
    offset.seconds = seconds->value();
    offset.frames = frames->value();
    offset.applyToAll = applyToAll->isChecked();
    // Read once, so the movie that is changed and the id sent to the session are the same item.
    const unsigned int id = GetMediaController()->currentMovieId;
    PlaylistController* playlist = GetPlaylistController();
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMovie(id);
        if (!movie) {
            // Without a movie nothing is stored, sent or redrawn; the controls keep what was
            // entered until the next updateUINow().
            return;
        }
        movie->timecodeOffset = offset;
    }
    // The lock is already released here, so sending and redrawing don't hold up other users of the
    // playlist.
    if (GetVexa()->inSession) {
        GetVexa()->SendTimeCodeOffset(id, offset);
    }
    if (MainWindow* window = getMainWindow()) {
        window->updateForNewFrame();
    }
}

void TimeCodeDialog::firstFrameChanged() {
    if (updating) {
        return;
    }
    const int first = firstFrame->currentData().toInt();
    // This setting belongs to the application and not to a movie, so it is stored even when no
    // item is current.
    GetApplicationState()->frameCountFirstFrame = first;
    if (GetVexa()->inSession) {
        GetVexa()->SendFrameCountStartFrame(first);
    }
    if (MainWindow* window = getMainWindow()) {
        window->updateForNewFrame();
    }
}
