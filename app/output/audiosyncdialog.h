#pragma once

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;

//! The audio offset dialog: the current item's audio offset in seconds, and whether a change
//! applies to every item of the playlist.
class AudioSyncDialog : public QDialog {
    Q_OBJECT

public:
    explicit AudioSyncDialog(QWidget* parent = nullptr);

    //! Stores the offset on the current item, or on every item while "all items" is checked;
    //! playback follows it and the sync session is told for each item changed.
    void setAudioOffsetInMovie(double seconds);

    bool appliesToAllItems() const;
    void setAppliesToAllItems(bool all);

public slots:
    //! Shows the current item's offset.
    void updateUINow();

private:
    QDoubleSpinBox* _offset = nullptr;
    QCheckBox* _allItems = nullptr;
};
