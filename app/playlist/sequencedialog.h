#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class Movie;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class SequenceMemberTable;

//! Whether a playlist movie can be a member of a sequence: a movie (media type 1) that is no
//! sequence itself, no timeline file and not audio only.
bool SequenceMemberQualifies(const Movie& movie);

//! What stops a member from playing with these handles in a sequence, empty when nothing
//! does: a negative handle, an in handle past the end, or fewer than one frame left. A member
//! whose frame count is not known yet (below 1) is not judged.
QString SequenceHandleProblem(int totalFrames, int inHandle, int outHandle);

//! "Sequence_N" with the smallest N from 1 that no playlist item is named.
QString NextFreeSequenceName();

//! The sequence editor: the members of a new sequence item or of an existing one, in playing
//! order, each with its thumbnail, name, frame count, rate, in and out handles, resulting
//! length and its first and last frame played as timecode; the status line gives the frames
//! the item will play at the highest member rate. Rows are reordered by dragging or the up and
//! down buttons, removed, and added from the playlist (its list or rows dragged from a
//! playlist table). The handles are the member movies' own ("inHandle", "outHandle"), so a row
//! says when its movie is in another sequence too; they are written to the movies when the
//! sequence is created or updated, and the other sequences of a movie whose handles changed
//! are written again. One instance, held by the main window.
class SequenceDialog : public QDialog {
    Q_OBJECT

public:
    explicit SequenceDialog(QWidget* parent = nullptr);

    //! Takes the default in and out handles from the settings ("defaultInHandle",
    //! "defaultOutHandle"), given to members the editor adds.
    void setDefaults();

    //! Starts a new sequence of these items, in this order ("Create Sequence"), named by the
    //! next free "Sequence_N".
    void updateWithForNewMovies(const std::vector<unsigned int>& itemIds);
    //! Opens the sequence item for editing ("Update Sequence").
    void updateWithExistingMovie(unsigned int itemId);

    //! The edited sequence item, or -1 while a new sequence is made.
    unsigned int editedItem() const { return _edited; }
    //! The members in playing order, with the handles the rows hold.
    struct Member {
        unsigned int id = 0;
        int inHandle = 0;
        int outHandle = 0;
    };
    const std::vector<Member>& members() const { return _members; }

    // What the rows' buttons do, also for the tests.
    void moveMember(int from, int to);
    void removeMember(int row);
    //! Adds a playlist item at the end, with the default handles when it is in no sequence
    //! (else with its own).
    void addMember(unsigned int itemId);
    //! Adds playlist items as `addMember` does, from row `place` on (what a drop from the
    //! playlist adds); items that do not qualify or are members already are passed over.
    void insertMembers(const std::vector<unsigned int>& itemIds, int place);
    void setHandles(int row, int inHandle, int outHandle);
    //! Creates or updates the sequence item; false when the rows do not allow it.
    bool apply();

signals:
    //! Refreshes the rows from the playlist (names, frame counts, downloads, members gone).
    void updateUINow();

private:
    void refresh();
    void fillRows();
    void fillAddChoices();
    void rowEdited(QTableWidgetItem* item);
    void exportSequence();
    //! Whether the rows make a sequence: at least one member that plays and no row refused.
    bool rowsAllowApply() const;

    std::vector<Member> _members;
    unsigned int _edited = 0xFFFFFFFFU;
    QString _proposedName;
    int _defaultIn = 0;
    int _defaultOut = 0;
    bool _filling = false;

    QLineEdit* _name = nullptr;
    SequenceMemberTable* _table = nullptr;
    QLabel* _status = nullptr;
    QComboBox* _addChoices = nullptr;
    QPushButton* _add = nullptr;
    QPushButton* _up = nullptr;
    QPushButton* _down = nullptr;
    QPushButton* _remove = nullptr;
    QPushButton* _export = nullptr;
    QPushButton* _apply = nullptr;
};
