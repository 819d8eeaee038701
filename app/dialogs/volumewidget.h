#pragma once

#include <QWidget>

class QSlider;

//! The volume slider (0 to 128, the player's scale) shown as the drop-down of the control
//! strip's volume button, with mute: muting remembers the volume and sets 0, unmuting gives the
//! volume back. A change made on the slider sets the player's volume and the button's icon.
class VolumeWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumVolume = 128;

    explicit VolumeWidget(QWidget* parent = nullptr);

    int getVolume() const;
    //! Held between 0 and 128; tells nobody.
    void setVolume(int value);
    bool isMuted() const;
    void mute();
    void unmute();

    QSlider* slider() const { return _slider; }

private:
    void userChanged(int value);

    QSlider* _slider = nullptr;
    bool _muted = false;
    bool _setting = false;
    int _volumeBeforeMute = 0;
};
