#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

//! Go to a position of the current media, typed in the time display's style (frames, or
//! hours:minutes:seconds:frames for the timecode styles), then a seek there.
class GotoDialog : public QDialog {
    Q_OBJECT

public:
    explicit GotoDialog(QWidget* parent = nullptr);

    //! The frame the text names in the current style, -1 when it names none.
    static int FrameFromText(const QString& text, double fps, int firstFrame);
    //! Seeks to the typed position; false when it names none.
    bool go();

    QLineEdit* positionEdit() const { return edit; }

public slots:
    //! Refreshes the dialog from the current media; it also does so each time it is shown.
    void UpdateUI();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* range = nullptr;
    QLineEdit* edit = nullptr;
};
