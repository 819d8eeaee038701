/*
 * Edits the ordered members of a sequence with their in and out handles and writes them to the
 * playlist. The vector `_members` leads while the dialog is open: buttons, drops and edited cells
 * change it, and fillRows draws the rows, the status line and the button states from it again.
 * What the rows show of a movie is copied into MemberFacts under the playlist's recursive mutex,
 * so drawing works on copies. `_edited` is the sequence being changed, or MovieIndex_Invalid for a
 * new one, and apply() branches on it. Handles belong to the movies, so applying them also writes
 * again the other sequences that share a changed movie.
 */
#include "app/playlist/sequencedialog.h"

#include "app/core/applicationstate.h"
#include "app/core/localpath.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/media/mediacontrollertimeline.h"
#include "app/playlist/playlistneighbours.h"
#include "app/playlist/playlisttable.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>

//! The members' table: a row dragged inside it is handed to the editor as a move, and rows
//! dragged from a playlist table as members to add at the drop place; the editor then fills
//! the rows again (the table never moves or copies rows itself).
class SequenceMemberTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

    //! Told the row dragged and the place it was dropped at (0 before the first row, the row
    //! count after the last).
    std::function<void(int from, int place)> rowDropped;
    //! Told the playlist items dropped and the place, as `rowDropped`.
    std::function<void(const std::vector<unsigned int>& items, int place)> itemsDropped;

    //! A cell's editor is open.
    bool editing() const { return EditingState == state(); }

protected:
    // Judged by the ids carried, not by the source widget. A row dragged inside this table carries
    // only the base's cell data, so it answers false here and takes the internal path.
    static bool fromPlaylist(const QDropEvent* event) {
        return !PlaylistTable::ItemIdsOf(event->mimeData()).empty();
    }
    // The playlist offers its rows as a move; the drop takes them as Ignore, so the playlist
    // table removes nothing after the drag.
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (fromPlaylist(event)) {
            event->acceptProposedAction();
            return;
        }
        QTableWidget::dragEnterEvent(event);
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        if (fromPlaylist(event)) {
            event->acceptProposedAction();
            return;
        }
        QTableWidget::dragMoveEvent(event);
    }
    //! Where rows dropped from outside go: before the row under the point, or after it when
    //! the point is in its lower half; after the last row below the rows.
    int placeAt(const QPoint& point) const {
        const int row = rowAt(point.y());
        if (row < 0) {
            return rowCount();
        }
        const QRect rect = visualRect(model()->index(row, 0));
        // With rows 40 pixels high and no scrolling, row 2 starts at 80 and has its centre at 99:
        // a point at 99 gives place 2, one at 100 gives place 3.
        return point.y() > rect.center().y() ? row + 1 : row;
    }
    void dropEvent(QDropEvent* event) override {
        const std::vector<unsigned int> items = PlaylistTable::ItemIdsOf(event->mimeData());
        // Playlist items are handled before the source check, which would turn them away because
        // they come from another table.
        if (!items.empty()) {
            event->setDropAction(Qt::IgnoreAction);
            event->accept();
            if (itemsDropped) {
                itemsDropped(items, placeAt(event->position().toPoint()));
            }
            return;
        }
        if (event->source() != this) {
            event->ignore();
            return;
        }
        // Whole rows are selected one at a time, so the current row is the dragged one.
        const int from = currentRow();
        int place = rowAt(event->position().toPoint().y());
        // The row under the pointer becomes a gap between rows: with four rows, a drop below row 1
        // gives place 2, one above it place 1, and one on the empty area place 4.
        switch (dropIndicatorPosition()) {
            case QAbstractItemView::BelowItem:
                ++place;
                break;
            case QAbstractItemView::OnViewport:
                place = rowCount();
                break;
            default:
                break;
        }
        if (place < 0) {
            place = rowCount();
        }
        // Accepted without a move, so the view removes nothing after the drag.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        if (from >= 0 && rowDropped) {
            rowDropped(from, place);
        }
    }
};

namespace {

//! "Add from playlist": its list is made again from the playlist each time it opens, so items
//! that arrived since the last refresh are offered.
class AddChoiceBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> aboutToOpen;

    void showPopup() override {
        // The refill comes before the base opens the list, so the popup is laid out for the new
        // entries.
        if (aboutToOpen) {
            aboutToOpen();
        }
        QComboBox::showPopup();
    }
};

// The order must match the header labels set in the constructor. `In` and `Out` are the editable
// handles, while the columns titled "In" and "Out" are FirstTimecode and LastTimecode.
enum Column {
    Thumbnail,
    Name,
    Frames,
    Rate,
    In,
    Out,
    Length,
    FirstTimecode,
    LastTimecode,
    Note,
    ColumnCount
};

//! What the rows show of a member, read under the playlist lock.
struct MemberFacts {
    // Stays false for an id the playlist does not know; the other fields then keep their defaults
    // and the member does not play.
    bool exists = false;
    QString name;
    // Below 1 means the length is not known: the rows show a dash and the handles are checked only
    // for their sign.
    int totalFrames = -1;
    QImage thumbnail;
    // The movie has a path. Whether that path still leads to a file is told by `fileMissing`, so
    // both are needed to judge it.
    bool hasFile = false;
    //! A path that names no file on disk any more.
    bool fileMissing = false;
    bool downloading = false;
    // Names of the sequences besides the edited one that hold this movie. When there are some,
    // insertMembers keeps the movie's handles instead of giving it the defaults.
    QStringList otherSequences;
    //! Its clip as the sequence's timeline makes it (handles as the movie has them).
    mediatimeline::ClipFacts clip;
};

// Takes the lock itself, and because the mutex is recursive, insertMembers and apply can call it
// while they hold it already. The result is a copy and outlives the lock. Each call checks the
// file and walks the whole playlist for other sequences, so filling the rows costs members times
// playlist items.
MemberFacts factsOf(unsigned int id, unsigned int edited) {
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    MemberFacts facts;
    Movie* movie = playlist->GetMoviePtr(id);
    if (!movie) {
        return facts;
    }
    facts.exists = true;
    facts.name = QString::fromStdString(movie->name);
    facts.totalFrames = movie->totalNumberFrames;
    facts.thumbnail = movie->thumbnail;
    facts.hasFile = !movie->filePath.empty();
    facts.fileMissing = facts.hasFile && !localpath::exists(movie->filePath);
    facts.downloading = movie->downloading;
    facts.clip = mediatimeline::factsOf(*movie);
    for (const unsigned int other : playlist->GetPlaylistOrder()) {
        Movie* sequence = playlist->GetMoviePtr(other);
        if (sequence && other != edited && sequence->MovieInSequence(id)) {
            facts.otherSequences << QString::fromStdString(sequence->name);
        }
    }
    return facts;
}

// Handles are not judged here. A member with bad handles can still answer true, so callers test
// SequenceHandleProblem as well.
bool playsInSequence(const MemberFacts& facts) {
    return facts.exists && facts.hasFile && !facts.fileMissing && !facts.downloading;
}

//! A rate to three decimals at most: 24000/1001 reads 23.976.
QString rateText(double rate) {
    // Rounding comes first, then the 'g' format drops trailing zeros, so 24.0 reads 24 and
    // 29.97003 reads 29.97. A rate of zero or less is unknown and reads as a dash.
    return rate > 0.0 ? QString::number(std::round(rate * 1000.0) / 1000.0, 'g', 8)
                      : QStringLiteral("-");
}

//! A frame of a member as HH:MM:SS:FF at its whole rate, counted from the media's own start.
QString timecodeOf(const mediatimeline::ClipFacts& clip, int frame) {
    // Fields are counted at the rounded rate: at 23.976 a second has 24 frames, so frame 100 of a
    // clip starting at 0 reads 00:00:04:04. A rate that rounds to 0 is turned away because the
    // divisions below need it.
    const long long rate = std::llround(clip.rate);
    if (rate <= 0) {
        return QStringLiteral("-");
    }
    // The start may be counted at another rate than the clip and is converted first: 48 at 24
    // becomes frame 60 of a clip at 30. Without a start rate the count begins at 0.
    const long long start =
        clip.startRate > 0.0 ? std::llround(clip.startValue * clip.rate / clip.startRate) : 0;
    // A start before zero is held at 0, since negative remainders would put minus signs into the
    // fields. Hours wrap after 23.
    const long long u = std::max(0LL, start + frame);
    return QString::asprintf("%02lld:%02lld:%02lld:%02lld", (u / (3600 * rate)) % 24,
                             (u / (60 * rate)) % 60, (u / rate) % 60, u % rate);
}

//! Writes the timelines of the other sequences that play one of these movies again: the
//! handles are the movies', so those sequences changed too.
void rebuildSequencesWith(const std::vector<unsigned int>& movies, unsigned int edited) {
    if (movies.empty()) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    // Copies of what UpdateSequence needs, so no Movie pointer is used after the lock has ended.
    struct Rebuild {
        unsigned int id;
        std::string name;
        std::vector<unsigned int> members;
    };
    std::vector<Rebuild> rebuilds;
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        for (const unsigned int id : playlist->GetPlaylistOrder()) {
            Movie* sequence = playlist->GetMoviePtr(id);
            if (!sequence || id == edited || !sequence->IsSequence()) {
                continue;
            }
            // One shared movie is enough, and a sequence that shares several is still listed once.
            const bool shares = std::any_of(movies.begin(), movies.end(), [sequence](unsigned m) {
                return sequence->MovieInSequence(m);
            });
            if (shares) {
                rebuilds.push_back({id, sequence->name, sequence->sequenceMembers});
            }
        }
    }
    // Name and members go back unchanged; what differs is the handles already stored in the
    // movies. That is why apply() stores them before it calls this.
    for (const Rebuild& rebuild : rebuilds) {
        playlist->UpdateSequence(rebuild.id, rebuild.name, rebuild.members);
    }
}

} // namespace

// Reads the movie by reference, so callers hold the playlist lock. It looks at the kind of item
// alone: a movie without a local file qualifies and is left out later, when the sequence is
// written.
bool SequenceMemberQualifies(const Movie& movie) {
    if (1 != movie.type || movie.IsSequence() || movie.audioOnly) {
        return false;
    }
    // A timeline is no clip: the sequence's timeline can not hold it.
    const std::string& path = movie.filePath.empty() ? movie.sourceFilePath : movie.filePath;
    // The suffix has no dot and is in lower case: "cut.OTIO" is looked up as "otio". The match is
    // exact, so an extension in the list has to be written the same way to be found.
    const std::string suffix =
        QFileInfo(QString::fromStdString(path)).suffix().toLower().toStdString();
    const std::vector<std::string> timelines = GetApplicationState()->GetSupportedTimelineExt();
    return std::find(timelines.begin(), timelines.end(), suffix) == timelines.end();
}

// An empty string means the handles are fine, and callers test for just that. Only the first
// problem found is returned.
QString SequenceHandleProblem(int totalFrames, int inHandle, int outHandle) {
    if (inHandle < 0 || outHandle < 0) {
        return SequenceDialog::tr("A handle can not be negative.");
    }
    // Without a known length the handles can not be measured against the movie, so such a member
    // does not block applying.
    if (totalFrames < 1) {
        return QString();
    }
    // Tested before the sum, so that a too long in handle gets its own message.
    if (inHandle > totalFrames) {
        return SequenceDialog::tr("The in handle is longer than the movie.");
    }
    // At least one frame has to remain: of 100 frames, handles 40 and 59 leave one and pass, 40
    // and 60 leave none.
    if (totalFrames - inHandle - outHandle < 1) {
        return SequenceDialog::tr("The handles leave no frame of the movie.");
    }
    return QString();
}

// Gives the lowest free number: with Sequence_1 and Sequence_3 in the playlist it returns
// Sequence_2. Names of all playlist items count, not only those of sequences. The name is a
// proposal and is not reserved.
QString NextFreeSequenceName() {
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    QSet<QString> taken;
    for (const unsigned int id : playlist->GetPlaylistOrder()) {
        if (Movie* movie = playlist->GetMoviePtr(id)) {
            taken.insert(QString::fromStdString(movie->name));
        }
    }
    for (int n = 1;; ++n) {
        const QString name = QString::asprintf("Sequence_%d", n);
        if (!taken.contains(name)) {
            return name;
        }
    }
}

SequenceDialog::SequenceDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("SequenceDialog");
    setWindowTitle(tr("Sequence"));
    resize(1000, 420);

    auto* layout = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("Name")));
    _name = new QLineEdit;
    _name->setObjectName("lineEditSequenceName");
    nameRow->addWidget(_name, 1);
    layout->addLayout(nameRow);

    _table = new SequenceMemberTable(0, ColumnCount);
    _table->setObjectName("tableSequenceMembers");
    _table->setHorizontalHeaderLabels({QString(), tr("Name"), tr("Frames"), tr("Rate"),
                                       tr("In Handle"), tr("Out Handle"), tr("Length"), tr("In"),
                                       tr("Out"), tr("Note")});
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->setSelectionMode(QAbstractItemView::SingleSelection);
    _table->setDragEnabled(true);
    _table->setAcceptDrops(true);
    // In this mode the view refuses drags from other widgets. Playlist rows still get in because
    // SequenceMemberTable accepts them before the base sees the event.
    _table->setDragDropMode(QAbstractItemView::InternalMove);
    _table->setDropIndicatorShown(true);
    _table->setDragDropOverwriteMode(false);
    _table->setIconSize(QSize(64, 36));
    _table->verticalHeader()->setDefaultSectionSize(40);
    _table->horizontalHeader()->setStretchLastSection(true);
    _table->setColumnWidth(Thumbnail, 72);
    _table->setColumnWidth(Name, 200);
    for (const int column : {Frames, Rate, Length}) {
        _table->setColumnWidth(column, 70);
    }
    for (const int column : {In, Out}) {
        _table->setColumnWidth(column, 80);
    }
    for (const int column : {FirstTimecode, LastTimecode}) {
        _table->setColumnWidth(column, 90);
    }
    // A column is at least as wide as its title in the interface language.
    QHeaderView* titles = _table->horizontalHeader();
    const int margins = 2 * titles->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titles);
    // Runs after the fixed widths and only widens: a column of 70 whose title needs 85 becomes 85,
    // one of 200 stays.
    for (int column = 0; column < _table->columnCount(); ++column) {
        const QTableWidgetItem* title = _table->horizontalHeaderItem(column);
        const int needed =
            title ? titles->fontMetrics().horizontalAdvance(title->text()) + margins : 0;
        _table->setColumnWidth(column, std::max(_table->columnWidth(column), needed));
    }
    _table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    layout->addWidget(_table, 1);

    auto* rowButtons = new QHBoxLayout;
    _up = new QPushButton(tr("Move Up"));
    _up->setObjectName("pushButtonMoveUp");
    _down = new QPushButton(tr("Move Down"));
    _down->setObjectName("pushButtonMoveDown");
    _remove = new QPushButton(tr("Remove"));
    _remove->setObjectName("pushButtonRemove");
    auto* addChoices = new AddChoiceBox;
    addChoices->aboutToOpen = [this] { fillAddChoices(); };
    _addChoices = addChoices;
    _addChoices->setObjectName("comboBoxAddMember");
    _addChoices->setMinimumWidth(200);
    _add = new QPushButton(tr("Add"));
    _add->setObjectName("pushButtonAdd");
    rowButtons->addWidget(_up);
    rowButtons->addWidget(_down);
    rowButtons->addWidget(_remove);
    rowButtons->addStretch(1);
    rowButtons->addWidget(new QLabel(tr("Add from playlist")));
    rowButtons->addWidget(_addChoices);
    rowButtons->addWidget(_add);
    layout->addLayout(rowButtons);

    _status = new QLabel;
    _status->setObjectName("labelSequenceStatus");
    _status->setWordWrap(true);
    layout->addWidget(_status);

    auto* buttons = new QHBoxLayout;
    _export = new QPushButton(tr("Export Sequence"));
    _export->setObjectName("pushButtonExport");
    _apply = new QPushButton(tr("Create Sequence"));
    _apply->setObjectName("pushButtonApply");
    _apply->setDefault(true);
    auto* close = new QPushButton(tr("Close"));
    close->setObjectName("pushButtonClose");
    buttons->addWidget(_export);
    buttons->addStretch(1);
    buttons->addWidget(close);
    buttons->addWidget(_apply);
    layout->addLayout(buttons);

    connect(this, &SequenceDialog::updateUINow, this, &SequenceDialog::refresh);
    // The place is a gap counted with the dragged row still present, while moveMember wants the
    // index after its removal. Row 1 dropped at place 3 therefore goes to 2; dropped at 1 or 2 it
    // stays at 1 and nothing is done.
    _table->rowDropped = [this](int from, int place) {
        moveMember(from, place > from ? place - 1 : place);
    };
    _table->itemsDropped = [this](const std::vector<unsigned int>& items, int place) {
        insertMembers(items, place);
    };
    // This also fires for cells written by fillRows, which `_filling` makes rowEdited ignore.
    connect(_table, &QTableWidget::itemChanged, this, &SequenceDialog::rowEdited);
    // The row is measured against `_members` and not against the table, whose row count lags
    // behind while fillRows is at work.
    connect(_table, &QTableWidget::itemSelectionChanged, this, [this] {
        const int row = _table->currentRow();
        const int count = static_cast<int>(_members.size());
        _up->setEnabled(row > 0 && row < count);
        _down->setEnabled(row >= 0 && row + 1 < count);
        _remove->setEnabled(row >= 0 && row < count);
    });
    connect(_up, &QPushButton::clicked, this, [this] {
        const int row = _table->currentRow();
        moveMember(row, row - 1);
    });
    connect(_down, &QPushButton::clicked, this, [this] {
        const int row = _table->currentRow();
        moveMember(row, row + 1);
    });
    connect(_remove, &QPushButton::clicked, this, [this] { removeMember(_table->currentRow()); });
    connect(_add, &QPushButton::clicked, this, [this] {
        if (_addChoices->currentIndex() >= 0) {
            addMember(_addChoices->currentData().toUInt());
        }
    });
    connect(_apply, &QPushButton::clicked, this, &SequenceDialog::apply);
    connect(_export, &QPushButton::clicked, this, &SequenceDialog::exportSequence);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // Comes last because it fills the widgets and sets the buttons created above.
    refresh();
}

void SequenceDialog::setDefaults() {
    const ApplicationState* state = GetApplicationState();
    // A negative setting is taken as 0, since a negative handle would count as a problem and block
    // applying.
    _defaultIn = std::max(0, state->defaultInHandle);
    _defaultOut = std::max(0, state->defaultOutHandle);
}

void SequenceDialog::updateWithForNewMovies(const std::vector<unsigned int>& itemIds) {
    setDefaults();
    // Cleared before the members are added, because insertMembers compares each id with it and
    // leaves out the other sequences' notes by it.
    _edited = MovieIndex_Invalid;
    _members.clear();
    for (const unsigned int id : itemIds) {
        // Goes through insertMembers, so unknown, unfit and repeated ids are dropped without a
        // message.
        addMember(id);
    }
    _proposedName = NextFreeSequenceName();
    _name->clear();
    // The proposal is shown as a placeholder and the field stays empty; apply() falls back to
    // `_proposedName` when nothing is typed.
    _name->setPlaceholderText(_proposedName);
    _apply->setText(tr("Create Sequence"));
    refresh();
}

// Replaces the dialog's contents with what the playlist holds, so edits not applied yet are
// discarded. apply() uses it after a successful update to show the stored state.
void SequenceDialog::updateWithExistingMovie(unsigned int itemId) {
    _edited = itemId;
    _members.clear();
    PlaylistController* playlist = GetPlaylistController();
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* item = playlist->GetMoviePtr(itemId);
        _proposedName = item ? QString::fromStdString(item->name) : QString();
        if (item) {
            // The sequence supplies the order and each movie its own handles. An id the playlist
            // no longer knows is skipped.
            for (const unsigned int id : item->sequenceMembers) {
                if (Movie* member = playlist->GetMoviePtr(id)) {
                    _members.push_back({id, member->inHandle, member->outHandle});
                }
            }
        }
    }
    _name->setText(_proposedName);
    _name->setPlaceholderText(_proposedName);
    _apply->setText(tr("Update Sequence"));
    refresh();
}

// `to` is the index the member has afterwards: moving 1 to 2 in A, B, C, D gives A, C, B, D.
// Indexes out of range are ignored, so the Move Up and Move Down handlers can pass row - 1 or row
// + 1 unchecked.
void SequenceDialog::moveMember(int from, int to) {
    const int count = static_cast<int>(_members.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to) {
        return;
    }
    const Member moved = _members[static_cast<size_t>(from)];
    _members.erase(_members.begin() + from);
    _members.insert(_members.begin() + to, moved);
    fillRows();
    // After fillRows, which selects the old row number again; this lets the selection follow the
    // moved member.
    _table->selectRow(to);
}

void SequenceDialog::removeMember(int row) {
    if (row < 0 || row >= static_cast<int>(_members.size())) {
        return;
    }
    _members.erase(_members.begin() + row);
    // fillRows keeps the row number: with row 1 of four selected and removed, the following member
    // is selected next.
    fillRows();
    // The removed movie can be chosen again.
    fillAddChoices();
}

void SequenceDialog::addMember(unsigned int itemId) {
    insertMembers({itemId}, static_cast<int>(_members.size()));
}

// Adds a run of movies at one place, keeping their order. Skipped ids take no place: C, A, D
// inserted at 1 into A, B give A, C, D, B.
void SequenceDialog::insertMembers(const std::vector<unsigned int>& itemIds, int place) {
    place = std::clamp(place, 0, static_cast<int>(_members.size()));
    PlaylistController* playlist = GetPlaylistController();
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        for (const unsigned int itemId : itemIds) {
            Movie* movie = playlist->GetMoviePtr(itemId);
            if (!movie || !SequenceMemberQualifies(*movie) || itemId == _edited) {
                continue;
            }
            // Looks at the members inserted in this same run too, so an id given twice is added
            // once.
            const bool present = std::any_of(_members.begin(), _members.end(),
                                             [itemId](const Member& m) { return m.id == itemId; });
            if (present) {
                continue;
            }
            // The handles are the movie's: one that plays in another sequence keeps them.
            const Member member = !factsOf(itemId, _edited).otherSequences.isEmpty()
                                      ? Member{itemId, movie->inHandle, movie->outHandle}
                                      : Member{itemId, _defaultIn, _defaultOut};
            _members.insert(_members.begin() + place, member);
            // Moves on past the new member; without it each further one would land in front and
            // the run would be reversed.
            ++place;
        }
    }
    fillRows();
    fillAddChoices();
}

// Values that do not fit are stored as well. The row then shows the problem and applying is
// blocked, so a typed value stays visible until it is corrected.
void SequenceDialog::setHandles(int row, int inHandle, int outHandle) {
    if (row < 0 || row >= static_cast<int>(_members.size())) {
        return;
    }
    _members[static_cast<size_t>(row)].inHandle = inHandle;
    _members[static_cast<size_t>(row)].outHandle = outHandle;
    fillRows();
}

void SequenceDialog::rowEdited(QTableWidgetItem* item) {
    if (_filling || !item || (In != item->column() && Out != item->column())) {
        return;
    }
    const int row = item->row();
    if (row < 0 || row >= static_cast<int>(_members.size())) {
        return;
    }
    // The cell gives one handle, and the other is taken from the member, as setHandles writes
    // both.
    const int value = item->data(Qt::EditRole).toInt();
    const Member& member = _members[static_cast<size_t>(row)];
    // Handled after the editor has closed: the rows are filled again.
    const int in = In == item->column() ? value : member.inHandle;
    const int out = Out == item->column() ? value : member.outHandle;
    // fillRows deletes the very item this signal is about, so the work is queued and only numbers
    // are captured. setHandles checks the row again because members may have been removed in the
    // meantime.
    QMetaObject::invokeMethod(
        this, [this, row, in, out] { setHandles(row, in, out); }, Qt::QueuedConnection);
}

// Reads each member's facts anew instead of relying on what the rows show, since a file can vanish
// or a download finish after the last fill. fillRows uses it for the button and apply() asks
// again.
bool SequenceDialog::rowsAllowApply() const {
    if (MovieIndex_Invalid != _edited && !GetPlaylistController()->MovieIndexIsValid(_edited)) {
        return false;
    }
    int playing = 0;
    for (const Member& member : _members) {
        const MemberFacts facts = factsOf(member.id, _edited);
        // A handle problem blocks even on a member that would not play, because apply() stores the
        // handles of such members too.
        if (!SequenceHandleProblem(facts.totalFrames, member.inHandle, member.outHandle)
                 .isEmpty()) {
            return false;
        }
        if (playsInSequence(facts)) {
            ++playing;
        }
    }
    // Members that can not play are tolerated as long as one other can.
    return playing > 0;
}

bool SequenceDialog::apply() {
    if (!rowsAllowApply()) {
        return false;
    }
    const QString typed = _name->text().trimmed();
    // A name of blanks alone counts as empty and gives way to the proposal.
    std::string name = (typed.isEmpty() ? _proposedName : typed).toUtf8().toStdString();
    PlaylistController* playlist = GetPlaylistController();
    // `ids` are the members that can play now and make up the sequence; `changed` are the movies
    // whose handles differ from the stored ones.
    std::vector<unsigned int> ids;
    std::vector<unsigned int> changed;
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        for (const Member& member : _members) {
            Movie* movie = playlist->GetMoviePtr(member.id);
            if (!movie) {
                continue;
            }
            // Has to come before the assignments below, after which nothing would differ.
            if (movie->inHandle != member.inHandle || movie->outHandle != member.outHandle) {
                changed.push_back(member.id);
            }
            movie->inHandle = member.inHandle;
            movie->outHandle = member.outHandle;
            // Members without a usable file have their handles stored but stay out of the
            // sequence.
            if (playsInSequence(factsOf(member.id, _edited))) {
                ids.push_back(member.id);
            }
        }
    }
    // The other sequences of a movie whose handles changed play the new range too.
    rebuildSequencesWith(changed, _edited);
    // A new sequence is added and the dialog closes; an existing one is updated in place and the
    // dialog stays open.
    if (MovieIndex_Invalid == _edited) {
        playlist->AddSeqeuenceFile(ids, name, true, nullptr);
        hide();
        return true;
    }
    // When this fails the members stay as they are in the dialog, so the user can try again.
    if (!playlist->UpdateSequence(_edited, name, ids)) {
        _status->setText(tr("The sequence could not be written."));
        return false;
    }
    updateWithExistingMovie(_edited);
    return true;
}

// The item is passed by its id, so the playlist's version is exported and not the edits still
// waiting in the dialog.
void SequenceDialog::exportSequence() {
    if (MovieIndex_Invalid != _edited && GetPlaylistController()->MovieIndexIsValid(_edited)) {
        playlistneighbours::exportSequenceToOtio(_edited);
    }
}

void SequenceDialog::refresh() {
    PlaylistController* playlist = GetPlaylistController();
    // Members gone from the playlist drop out.
    _members.erase(std::remove_if(_members.begin(), _members.end(),
                                  [playlist](const Member& member) {
                                      return !playlist->MovieIndexIsValid(member.id);
                                  }),
                   _members.end());
    // A handle being typed is not thrown away by a refresh: the rows follow when it is done.
    if (!_table->editing()) {
        fillRows();
    }
    // Done even while a handle is being typed, as it does not touch the table.
    fillAddChoices();
}

void SequenceDialog::fillRows() {
    // Writing a cell emits itemChanged. Without this flag the handle cells would come back through
    // rowEdited, which queues setHandles and so another fill, without end.
    _filling = true;
    // Kept as a number, since the items of the row are replaced; it is selected again below if
    // that row still exists.
    const int selected = _table->currentRow();
    _table->setRowCount(static_cast<int>(_members.size()));
    QString firstProblem;
    int playing = 0;
    std::vector<mediatimeline::ClipFacts> played;
    for (size_t i = 0; i < _members.size(); ++i) {
        const Member& member = _members[i];
        const MemberFacts facts = factsOf(member.id, _edited);
        const int row = static_cast<int>(i);
        // Makes a new item for each cell; setItem takes ownership and deletes the one before.
        auto cell = [this, row](int column, const QVariant& value, bool editable) {
            auto* item = new QTableWidgetItem;
            // Numbers are stored as numbers, so a handle cell opens a number editor and rowEdited
            // reads an integer back.
            item->setData(Qt::EditRole, value);
            // ItemIsDropEnabled is left out, so a drop reads as above or below a row and not as
            // onto it.
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
            if (editable) {
                flags |= Qt::ItemIsEditable;
            }
            item->setFlags(flags);
            _table->setItem(row, column, item);
            return item;
        };
        QTableWidgetItem* picture = cell(Thumbnail, QVariant(), false);
        if (!facts.thumbnail.isNull()) {
            picture->setIcon(QIcon(QPixmap::fromImage(facts.thumbnail.scaled(
                _table->iconSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation))));
        }
        cell(Name, facts.name, false);
        const bool known = facts.totalFrames > 0;
        cell(Frames, known ? QVariant(facts.totalFrames) : QVariant(QStringLiteral("-")), false);
        cell(Rate, rateText(facts.clip.rate), false);
        cell(In, member.inHandle, true);
        cell(Out, member.outHandle, true);
        const QString problem =
            SequenceHandleProblem(facts.totalFrames, member.inHandle, member.outHandle);
        const int length = facts.totalFrames - member.inHandle - member.outHandle;
        // Says only that the handles fit a known length. A movie whose file is missing still shows
        // its length and timecodes, though it is not counted as playing.
        const bool plays = known && problem.isEmpty();
        cell(Length, plays ? QVariant(length) : QVariant(QStringLiteral("-")), false);
        // The first and the last frame it plays, as timecode.
        cell(FirstTimecode, plays ? timecodeOf(facts.clip, member.inHandle) : QStringLiteral("-"),
             false);
        // The last frame is included: 100 frames with an out handle of 10 end at frame 89.
        cell(LastTimecode,
             plays ? timecodeOf(facts.clip, facts.totalFrames - member.outHandle - 1)
                   : QStringLiteral("-"),
             false);
        QStringList notes;
        if (!problem.isEmpty()) {
            notes << problem;
            // The status line has room for one problem, that of the topmost row; the others are
            // read in their notes.
            if (firstProblem.isEmpty()) {
                firstProblem = tr("%1: %2").arg(facts.name, problem);
            }
        }
        // One reason is given for each member. Downloading comes first because such a movie may
        // have no file yet, and the note would otherwise name the wrong cause.
        if (facts.downloading) {
            notes << tr("Downloading: left out of the sequence.");
        } else if (!facts.hasFile) {
            notes << tr("No local file: left out of the sequence.");
        } else if (facts.fileMissing) {
            notes << tr("The file is no longer on disk: left out of the sequence.");
        }
        if (!facts.otherSequences.isEmpty()) {
            notes << tr("Also in %1: its handles are the same there.")
                         .arg(facts.otherSequences.join(", "));
        }
        QTableWidgetItem* note = cell(Note, notes.join(" "), false);
        note->setToolTip(notes.join("\n"));
        // Red marks bad handles and a vanished file; a running download or a missing local copy
        // keeps the normal colour.
        if (!problem.isEmpty() || facts.fileMissing) {
            note->setForeground(QColor(230, 80, 80));
        }
        if (playsInSequence(facts) && problem.isEmpty()) {
            ++playing;
            // A member of unknown length or rate counts as playing but adds no frames to the
            // total.
            if (known && facts.clip.rate > 0.0) {
                // The dialog's handles replace the movie's stored ones in a copy, so the total
                // already shows what applying would give.
                mediatimeline::ClipFacts clip = facts.clip;
                clip.inHandle = member.inHandle;
                clip.outHandle = member.outHandle;
                played.push_back(clip);
            }
        }
    }
    if (selected >= 0 && selected < _table->rowCount()) {
        _table->selectRow(selected);
    }
    _filling = false;

    const bool itemGone =
        MovieIndex_Invalid != _edited && !GetPlaylistController()->MovieIndexIsValid(_edited);
    // The order sets what the user reads first: a sequence that is gone, then a handle problem,
    // then the lack of a playing member, and the total only when none of these holds.
    if (itemGone) {
        _status->setText(tr("The sequence is no longer in the playlist."));
    } else if (!firstProblem.isEmpty()) {
        _status->setText(firstProblem);
    } else if (0 == playing) {
        _status->setText(tr("The sequence has no member that can play."));
    } else {
        // What the item plays: the members laid end to end at the highest of their rates.
        const opentime::RationalTime total = mediatimeline::playedLength(played);
        const int frames = static_cast<int>(total.value());
        // `played` can be empty although a member plays, when no length or rate is known; the rate
        // then reads as a dash.
        const QString rate = rateText(played.empty() ? 0.0 : total.rate());
        _status->setText(
            1 == playing
                ? tr("1 member, %1 frames at %2 fps").arg(frames).arg(rate)
                : tr("%1 members, %2 frames at %3 fps").arg(playing).arg(frames).arg(rate));
    }
    _apply->setEnabled(rowsAllowApply());
    // A sequence not created yet has no playlist item to export.
    _export->setVisible(MovieIndex_Invalid != _edited);
    _export->setEnabled(!itemGone);
    // Read again because the refill may have moved the current row. The buttons are set here too,
    // as the selection signal stays silent when only the number of members changed.
    const int row = _table->currentRow();
    const int count = static_cast<int>(_members.size());
    _up->setEnabled(row > 0 && row < count);
    _down->setEnabled(row >= 0 && row + 1 < count);
    _remove->setEnabled(row >= 0 && row < count);
}

void SequenceDialog::fillAddChoices() {
    // The choice stays when the list is made again.
    const QVariant chosen = _addChoices->currentData();
    const QSignalBlocker blocker(_addChoices);
    _addChoices->clear();
    PlaylistController* playlist = GetPlaylistController();
    // Held for the whole loop, because the movies are read through pointers into the playlist.
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    for (const unsigned int id : playlist->GetPlaylistOrder()) {
        Movie* movie = playlist->GetMoviePtr(id);
        const bool member = std::any_of(_members.begin(), _members.end(),
                                        [id](const Member& m) { return m.id == id; });
        // Members already in the sequence are not offered, so a movie appears either in the rows
        // or in this list.
        if (movie && !member && SequenceMemberQualifies(*movie)) {
            _addChoices->addItem(QString::fromStdString(movie->name), id);
        }
    }
    if (chosen.isValid()) {
        // findData gives -1 when the chosen movie is no longer offered, for example just after it
        // was added; the first entry is taken then.
        _addChoices->setCurrentIndex(std::max(0, _addChoices->findData(chosen)));
    }
    _add->setEnabled(_addChoices->count() > 0);
}
