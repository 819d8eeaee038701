#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QSlider;
class QToolButton;

//! The most audio channels the mixer shows and stores settings for.
inline constexpr int AudioMaxChannels = 16;

//! One strip of the audio channel mixer: volume, pan, solo, mute, reset and a level meter for
//! one channel of the stored channel settings, applied to the current media as they change.
//! A strip of the side panel refreshes the mixer dialog when its pan changes; any other strip
//! refreshes the side panel; volume, solo and mute changes refresh both.
class AudioChannelItem : public QWidget {
    Q_OBJECT

public:
    AudioChannelItem(QWidget* parent, int channel, bool inSidePanel, int channelCount);

    int channel() const { return channelIndex; }

    //! Shows the stored settings of the channel; disabled past the channel count.
    void updateUI(int channelCount);
    //! Volume 1, pan centre, no solo or mute, applied to the media.
    void reset();
    //! Shows the media's peak level for the channel while it plays.
    void updateAudioMeter();

    //! Hands the stored channel settings to the current media: muted channels, and every
    //! channel but the soloed ones while any is soloed, get no volume.
    static void applyToMedia();

private:
    void volumeChanged(int value);
    void panChanged(int value);
    void soloToggled(bool value);
    void muteToggled(bool value);
    void refreshOthers(bool pan);

    int channelIndex = 0;
    bool sidePanel = false;
    QLabel* label = nullptr;
    QSlider* volume = nullptr;
    QSlider* pan = nullptr;
    QToolButton* solo = nullptr;
    QToolButton* mute = nullptr;
    QToolButton* resetButton = nullptr;
    QProgressBar* meter = nullptr;
};
