#pragma once

#include <QDialog>

#include <optional>
#include <utility>

class QLabel;
class QLineEdit;

//! Go to a position of the current media, typed in the time display's style (frames, or
//! hours:minutes:seconds:frames for the timecode styles), then a seek there.
class GotoDialog : public QDialog {
    Q_OBJECT

public:
    explicit GotoDialog(QWidget* parent = nullptr);

    //! The frame the text names, read as the time display shows the media: a frame number
    //! counted from `firstFrame` (the number shown for the first frame), or hours, minutes,
    //! seconds and frames counted from `firstTimecodeFrame` (the frames of the timecode shown
    //! for the first frame). Nothing when the text is neither; the frame may lie outside the
    //! media.
    static std::optional<int> FrameFromText(const QString& text, double fps, int firstFrame,
                                            long firstTimecodeFrame = 0);
    //! Seeks to the typed position; false, saying why under the field, when it names none or
    //! one outside the media or outside its in/out range.
    bool go();

    QLineEdit* positionEdit() const { return edit; }

public slots:
    //! Refreshes the dialog from the current media; it also does so each time it is shown.
    void UpdateUI();

protected:
    void showEvent(QShowEvent* event) override;

private:
    //! The first and last frame of the in/out range, the whole media's when none is set.
    static std::pair<int, int> inOutRange(int count);

    QLabel* range = nullptr;
    QLineEdit* edit = nullptr;
};
