/*
 * Edits the ghosting values in the application state, which the dialog and the sync session share.
 * A user's change is written to the state, the annotations are redrawn and the values are sent to
 * an active session. Values received from a session take the separate path of
 * ApplyReceivedGhostMode, which checks them, stores them and refreshes the dialog without sending
 * them on.
 */
#include "app/viewing/ghostingdialog.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationstate.h"
#include "app/mainwindow/mainwindow.h"
#include "app/session/vexa.h"
#include "app/viewer/viewcontroller.h"

#include "ui_ghostingdialog.h"

#include <QString>

#include <algorithm>

namespace {

//! The annotation layer is drawn anew at the next paint, which the viewer is asked for.
void redrawAnnotations() {
    DisplayStore* store = GetDisplayStore();
    store->changed = true;
    store->ClearAllActiveEntries();
    // The viewer may not exist yet; the store is marked all the same.
    if (ViewController::instance) {
        ViewController::instance->ViewUpdated(false);
    }
}

} // namespace

GhostingDialog::GhostingDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_GhostingDialog) {
    connect(this, &GhostingDialog::updateUINow, this, &GhostingDialog::updateUI);
    ui->setupUi(this);
    setObjectName("GhostingDialog");
    setFixedSize(size());
    updateUI();
}

GhostingDialog::~GhostingDialog() {
    delete ui;
}

// Does not nest: a call with false unblocks everything, whatever was blocked before. An
// updateUINow emitted while blocked is lost.
void GhostingDialog::blkSignals(bool block) {
    blockSignals(block);
    ui->enableGhosting->blockSignals(block);
    ui->saveGhostingFrames->blockSignals(block);
    ui->spinBoxGhostingAfter->blockSignals(block);
    ui->spinBoxGhostingBefore->blockSignals(block);
}

void GhostingDialog::updateUI() {
    const ApplicationState* state = GetApplicationState();
    // Setting the boxes would otherwise run their handlers, which write the state and send it to
    // the session again.
    blkSignals(true);
    const bool on = state->ghostFrameActivated;
    ui->enableGhosting->setChecked(on);
    ui->saveGhostingFrames->setEnabled(on);
    ui->spinBoxGhostingAfter->setEnabled(on);
    ui->spinBoxGhostingBefore->setEnabled(on);
    ui->saveGhostingFrames->setChecked(state->exportGhostFrames);
    ui->spinBoxGhostingAfter->setValue(state->postNumGhostFrames);
    ui->spinBoxGhostingBefore->setValue(state->preNumGhostFrames);
    blkSignals(false);
}

void GhostingDialog::redrawAndSend() {
    redrawAnnotations();
    Vexa* vexa = GetVexa();
    if (vexa->inSession) {
        const ApplicationState* state = GetApplicationState();
        vexa->SendGhostMode(state->ghostFrameActivated, state->preNumGhostFrames,
                            state->postNumGhostFrames);
    }
}

void GhostingDialog::on_enableGhosting_stateChanged(int state) {
    GetApplicationState()->ghostFrameActivated = Qt::Checked == state;
    // Enables or disables the other controls to match the new switch.
    updateUI();
    redrawAndSend();
}

void GhostingDialog::on_spinBoxGhostingBefore_valueChanged(int value) {
    GetApplicationState()->preNumGhostFrames = value;
    redrawAndSend();
}

void GhostingDialog::on_spinBoxGhostingAfter_valueChanged(int value) {
    GetApplicationState()->postNumGhostFrames = value;
    redrawAndSend();
}

void GhostingDialog::on_saveGhostingFrames_stateChanged(int state) {
    // Stored only; this option is neither redrawn nor sent.
    GetApplicationState()->exportGhostFrames = Qt::Checked == state;
}

bool ApplyReceivedGhostMode(const std::vector<std::string>& args) {
    if (args.size() < 3) {
        return false;
    }
    bool beforeOk = false;
    bool afterOk = false;
    const qlonglong before = QString::fromStdString(args[1]).toLongLong(&beforeOk);
    const qlonglong after = QString::fromStdString(args[2]).toLongLong(&afterOk);
    // Both numbers are checked before the state is touched, so a malformed message changes
    // nothing.
    if (!beforeOk || !afterOk) {
        return false;
    }
    ApplicationState* state = GetApplicationState();
    const qlonglong most = ApplicationState::MaxGhostFrames;
    state->ghostFrameActivated = "true" == args[0];
    // Clamped as 64-bit values before the cast, so a huge number cannot wrap: "-4" becomes 0, and
    // anything above the limit becomes the limit.
    state->preNumGhostFrames = static_cast<int>(std::clamp<qlonglong>(before, 0, most));
    state->postNumGhostFrames = static_cast<int>(std::clamp<qlonglong>(after, 0, most));
    MainWindow* window = getMainWindow();
    // A dialog not made yet is not created for this; its constructor reads the state anyway.
    if (GhostingDialog* ghosting = window ? window->ghostingDialog.made() : nullptr) {
        emit ghosting->updateUINow();
    }
    // Redraws without redrawAndSend, so a received change is not echoed to the session.
    redrawAnnotations();
    return true;
}
