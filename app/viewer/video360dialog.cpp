/*
 * Lets the user switch the 360-degree view on and off, set its field of view and step between
 * annotated frames. The settings live in ApplicationState, not in the widgets: a slot changes the
 * state first, updateUI copies it back to the widgets, and after that the viewer, the annotation
 * store and a running session are told. Signals are blocked during updateUI, and the enable and
 * slider slots return at once while they are, which keeps a refresh from counting as another
 * change.
 */
#include "app/viewer/video360dialog.h"

#include "ui_video360dialog.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/vexa.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewer/viewerlinks.h"

namespace {

void markStoreChanged() {
    DisplayStore* store = GetDisplayStore();
    store->changed = true;
    store->ClearAllActiveEntries();
}

} // namespace

Video360Dialog::Video360Dialog(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui_Video360Dialog>()) {
    ui->setupUi(this);
    setFixedSize(size());
    ui->horizontalSlider_FOV->setRange(40, 120);
    setStyleSheet(viewerlinks::StyleSheet());
}

Video360Dialog::~Video360Dialog() = default;

void Video360Dialog::updateUI() {
    // The slots test the dialog's own blocked flag, since blocking the dialog does not stop its
    // child widgets from emitting. The old flag is put back at the end, so a caller that had
    // blocked signals itself still has them blocked.
    const bool blocked = blockSignals(true);
    ApplicationState* state = GetApplicationState();
    const bool on = state->video360Enabled;
    ui->checkBox_enable360->setChecked(on);
    const QString colour = on ? "color: white;" : "color: gray;";
    for (QWidget* widget : {static_cast<QWidget*>(ui->label_FOV_Title),
                            static_cast<QWidget*>(ui->horizontalSlider_FOV),
                            static_cast<QWidget*>(ui->label_FOV_Value)}) {
        widget->setEnabled(on);
    }
    ui->label_FOV_Title->setStyleSheet(colour);
    ui->label_FOV_Value->setStyleSheet(colour);
    const unsigned int item = GetMediaController()->currentMovieId;
    // Stepping is offered when the view is on, an item is current and that item has at least one
    // 360 annotation.
    const bool annotations =
        on && MovieIndex_Invalid != item && !GetDisplayStore()->Annotations360OnMovie(item).empty();
    const QString annotationColour = annotations ? "color: white;" : "color: gray;";
    for (QWidget* widget : {static_cast<QWidget*>(ui->label_DrawingText),
                            static_cast<QWidget*>(ui->pushButton_PreviousAnnotation),
                            static_cast<QWidget*>(ui->pushButton_NextAnnotation),
                            static_cast<QWidget*>(ui->label_AltInstructions)}) {
        widget->setEnabled(annotations);
        widget->setStyleSheet(annotationColour);
    }
    ui->horizontalSlider_FOV->setValue(state->video360FOV);
    ui->checkBox_enable360->setChecked(on);
    ui->label_FOV_Value->setText(QString::asprintf("%d", state->video360FOV));
    blockSignals(blocked);
}

void Video360Dialog::on_checkBox_enable360_clicked() {
    if (signalsBlocked()) {
        return;
    }
    ApplicationState* state = GetApplicationState();
    // Toggles the state rather than reading the check box; updateUI then sets the box from it.
    state->video360Enabled = !state->video360Enabled;
    updateUI();
    CompareController* compare = GetCompareController();
    if (state->video360Enabled && compare->InCompareMode()) {
        // Turning the 360 view on ends a running comparison, while the colour and compare options
        // are passed back with their current values.
        compare->SetCompareOptions(false, compare->applyAColourToB->get(),
                                   compare->compareOptions->get());
        viewerlinks::UpdateCompareDialog();
        Reviziz* review = GetReviziz();
        if (review->inSync) {
            review->SendCompareActive(false);
        }
    }
    GetViewController()->ViewUpdated(false);
    markStoreChanged();
    if (GetVexa()->inSession) {
        GetVexa()->Send360(state->video360Enabled, state->video360FOV);
    }
}

void Video360Dialog::on_horizontalSlider_FOV_valueChanged(int value) {
    if (signalsBlocked()) {
        return;
    }
    ApplicationState* state = GetApplicationState();
    state->video360FOV = value;
    updateUI();
    GetViewController()->ViewUpdated(false);
    markStoreChanged();
    if (GetVexa()->inSession) {
        GetVexa()->Send360(state->video360Enabled, value);
    }
}

void Video360Dialog::on_pushButton_PreviousAnnotation_clicked() {
    viewerlinks::StepAnnotatedFrame(-1);
}

void Video360Dialog::on_pushButton_NextAnnotation_clicked() {
    viewerlinks::StepAnnotatedFrame(1);
}
