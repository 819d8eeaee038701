/*
 * Supplies the timeline widget's time labels by handing each time, made relative to the current
 * item's start, to the media controller's formatter.
 */
#include "app/media/vlrtimeunitsmodel.h"

#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"

VlrTimeUnitsModel::VlrTimeUnitsModel() = default;

VlrTimeUnitsModel::~VlrTimeUnitsModel() = default;

std::shared_ptr<VlrTimeUnitsModel>
VlrTimeUnitsModel::create(std::shared_ptr<vl::system::Context> const& context) {
    auto out = std::shared_ptr<VlrTimeUnitsModel>(new VlrTimeUnitsModel);
    out->_init(context);
    return out;
}

std::string VlrTimeUnitsModel::getLabel(opentime::RationalTime const& time) const {
    MediaController* controller = GetMediaController();
    // With a start frame of 1000, time value 1010 is formatted as frame 10; without media nothing
    // is subtracted.
    const int start = controller->HasMedia() ? controller->GetGlobalStartFrame(false) : 0;
    int style = GetApplicationState()->timeCodeStyle;
    if (0 == style) {
        style = 5;
    }
    return controller
        ->GetFrameTimeStringFromFrame(static_cast<int>(time.value() - start),
                                      controller->currentMovieId, time.rate(), style)
        .toStdString();
}

void VlrTimeUnitsModel::updateTimeUnits() {
    // The value stored is the same on every call, so a set that reported only changes would go
    // silent.
    _timeUnitsChanged->setAlways(true);
}
