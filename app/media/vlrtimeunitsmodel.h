#pragma once

#include <engine/timeline/TimeUnits.h>

#include <memory>

//! Turns engine times into labels in the application's current time style, for the engine's
//! timeline widget.
class VlrTimeUnitsModel : public vl::timeline::ITimeUnitsModel {
protected:
    VlrTimeUnitsModel();

public:
    ~VlrTimeUnitsModel() override;

    static std::shared_ptr<VlrTimeUnitsModel>
    create(std::shared_ptr<vl::system::Context> const& context);

    //! The label of a time: its frame plus the first-frame offset, in the time style (the frame
    //! count style shows the plain frame number).
    std::string getLabel(opentime::RationalTime const& time) const override;

    //! Tells every observer that labels changed, even when nothing else did.
    void updateTimeUnits();
};
