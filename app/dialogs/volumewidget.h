#pragma once

#include <QWidget>

class QSlider;

//! The volume slider (0 to 100) shown as the drop-down of the control strip's volume button,
//! with mute: muting remembers the volume and sets 0, unmuting gives the volume back.
class VolumeWidget : public QWidget {
    Q_OBJECT

public:
    explicit VolumeWidget(QWidget* parent = nullptr);

    int getVolume() const;
    //! Held between 0 and 100.
    void setVolume(int value);
    bool isMuted() const;
    void mute();
    void unmute();

private:
    QSlider* _slider = nullptr;
    bool _muted = false;
    int _volumeBeforeMute = 0;
};
