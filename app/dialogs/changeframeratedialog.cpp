/*
 * Sends a typed playing rate to the media controller, for the current item or for all files as the
 * check box says. In the other direction updateUINow loads the controller's target rate into the
 * spin box. Typing alone sends nothing; the speed changes when apply runs.
 */
#include "app/dialogs/changeframeratedialog.h"

#include "app/media/mediacontroller.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

ChangeFrameRateDialog* made = nullptr;

} // namespace

ChangeFrameRateDialog::ChangeFrameRateDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ChangeFrameRateDialog");
    setWindowTitle(tr("Modify Frame Rate"));
    rate = new QDoubleSpinBox(this);
    rate->setRange(0.1, 1000.0);
    // Three decimals keep rates such as 23.976 exact; the spin box's default of two would round it
    // to 23.98.
    rate->setDecimals(3);
    rate->setSuffix(tr(" fps"));
    rate->setValue(24.0);
    applyToAll = new QCheckBox(tr("Apply to all media"), this);
    auto* form = new QFormLayout();
    form->addRow(tr("Frame rate"), rate);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Apply | QDialogButtonBox::Close, this);
    // Apply has a role that does not raise the box's accepted signal, so the button's own click is
    // connected.
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &ChangeFrameRateDialog::apply);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(applyToAll);
    layout->addWidget(buttons);

    made = this;
}

ChangeFrameRateDialog::~ChangeFrameRateDialog() {
    // If a second dialog was made meanwhile, the pointer is already that one's and must stay.
    if (made == this) {
        made = nullptr;
    }
}

ChangeFrameRateDialog* ChangeFrameRateDialog::instance() {
    return made;
}

bool ChangeFrameRateDialog::applyToAllChecked() const {
    return applyToAll->isChecked();
}

void ChangeFrameRateDialog::updateUINow() {
    const double fps = GetMediaController()->GetTargetFramesPerSecond();
    // Without a positive rate the box keeps its last value, at first 24.
    if (fps > 0.0) {
        rate->setValue(fps);
    }
}

// The speed change shows "Playspeed changed to %1 fps" on the viewer itself.
void ChangeFrameRateDialog::apply() {
    const auto value = static_cast<float>(rate->value());
    if (applyToAllChecked()) {
        GetMediaController()->SendSetArbitrarySpeedToAllFiles(value);
    } else {
        GetMediaController()->SendSetArbitrarySpeed(value);
    }
}
