#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;

//! The timecode settings: hours, minutes, seconds and frames added to the current item's
//! timecode, whether the offset applies to every item, and the number of the first frame (0 or
//! 1). A change is stored, sent to the sync session and shown at once.
class TimeCodeDialog : public QDialog {
    Q_OBJECT

public:
    explicit TimeCodeDialog(QWidget* parent = nullptr);
    ~TimeCodeDialog() override;

    //! The dialog the main window made; null while there is none.
    static TimeCodeDialog* instance();

    QSpinBox* hoursBox() const { return hours; }
    QSpinBox* minutesBox() const { return minutes; }
    QSpinBox* secondsBox() const { return seconds; }
    QSpinBox* framesBox() const { return frames; }
    QCheckBox* applyToAllBox() const { return applyToAll; }
    QComboBox* firstFrameBox() const { return firstFrame; }

public slots:
    //! Reads the controls from the current item and the settings.
    void updateUINow();

private:
    void offsetChanged();
    void firstFrameChanged();

    QSpinBox* hours = nullptr;
    QSpinBox* minutes = nullptr;
    QSpinBox* seconds = nullptr;
    QSpinBox* frames = nullptr;
    QCheckBox* applyToAll = nullptr;
    QComboBox* firstFrame = nullptr;
    bool updating = false;
};
