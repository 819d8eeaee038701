#pragma once

#include <QDialog>

#include <string>
#include <vector>

class Ui_GhostingDialog;

//! The ghosting dialog: ghosting on or off, the frames before and after the current frame whose
//! annotations are drawn faded, and whether saved frames carry the ghosts. The settings are the
//! application state's; every change redraws the viewer and, in a sync session, is sent.
class GhostingDialog : public QDialog {
    Q_OBJECT

public:
    explicit GhostingDialog(QWidget* parent = nullptr);
    ~GhostingDialog() override;

    //! Blocks or unblocks the signals of the dialog and its four controls.
    void blkSignals(bool block);

public slots:
    void updateUI();

signals:
    //! Asks the dialog to refresh itself.
    void updateUINow();

private slots:
    void on_enableGhosting_stateChanged(int state);
    void on_spinBoxGhostingBefore_valueChanged(int value);
    void on_spinBoxGhostingAfter_valueChanged(int value);
    void on_saveGhostingFrames_stateChanged(int state);

private:
    void redrawAndSend();

    Ui_GhostingDialog* ui = nullptr;
};

//! Applies a received "SvrGhostMode" (the flag, then the frames before and after as decimal
//! integers), the counts clamped to 0..99; redraws the viewer and refreshes the dialog. A
//! message without three arguments or with counts that are not integers is dropped (false).
bool ApplyReceivedGhostMode(const std::vector<std::string>& args);
