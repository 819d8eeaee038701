#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

//! The audio offset dialog: the current item's audio offset in seconds, or in frames of the
//! item's rate while "audioSyncType" is 1, and whether a change applies to every item of the
//! playlist ("audioSyncApplyToAll").
class AudioSyncDialog : public QDialog {
    Q_OBJECT

public:
    explicit AudioSyncDialog(QWidget* parent = nullptr);

    //! Stores the offset on the current item, or on every item while "all items" is checked;
    //! playback follows it and the sync session is told for each item changed.
    void setAudioOffsetInMovie(double seconds);

    bool appliesToAllItems() const;
    void setAppliesToAllItems(bool all);

    //! Whether the offset is shown in frames.
    bool inFrames() const;

public slots:
    //! Shows the current item's offset.
    void updateUINow();

private:
    void offsetEdited(double seconds);
    void framesEdited(int frames);
    void unitChosen(int type);

    QComboBox* _unit = nullptr;
    QDoubleSpinBox* _offset = nullptr;
    QSpinBox* _frames = nullptr;
    QCheckBox* _allItems = nullptr;
};
