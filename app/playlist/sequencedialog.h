#pragma once

#include <QDialog>

#include <vector>

//! The sequence dialog. Until its subsystem is built: a stand-in dialog (its one line and a Close
//! button) titled "Sequence" with the members the main window calls.
class SequenceDialog : public QDialog {
    Q_OBJECT

public:
    explicit SequenceDialog(QWidget* parent = nullptr);

    //! Takes the default in and out handles from the settings.
    void setDefaults() {}

    // The side panel's two ways in; until the editor is built they record what they were
    // given.
    //! Starts a new sequence of these items.
    void updateWithForNewMovies(const std::vector<unsigned int>& itemIds) {
        newSequenceItems = itemIds;
    }
    //! Opens the sequence item for editing.
    void updateWithExistingMovie(unsigned int itemId) { editedSequence = itemId; }
    void updateUINow() {}

    std::vector<unsigned int> newSequenceItems;
    unsigned int editedSequence = 0xFFFFFFFFU;
};
