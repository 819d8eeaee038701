#pragma once

#include <QDialog>

#include <vector>

class AudioChannelItem;
class QCheckBox;
class QHBoxLayout;
class QTimer;

//! The audio channel mixer: the switch that hands the channel settings to the media, a strip
//! for each channel of the current media (at most 16) and a button that resets them all. It
//! refreshes only while it is shown; its meters follow the media's peaks every 40 ms.
class AudioChannelsDialog : public QDialog {
    Q_OBJECT

public:
    explicit AudioChannelsDialog(QWidget* parent = nullptr);

    const std::vector<AudioChannelItem*>& items() const { return strips; }

public slots:
    void updateUINow();
    void resetAll();

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    int channelCount() const;

    QCheckBox* enable = nullptr;
    QHBoxLayout* stripLayout = nullptr;
    std::vector<AudioChannelItem*> strips;
    QTimer* meterTimer = nullptr;
};
