#pragma once

#include <engine/timeline/LUTOptions.h>
#include <engine/timeline/OCIOOptions.h>

#include <memory>

//! The colour management controller. For now the least the viewer calls: the renderer's OCIO
//! and LUT options, both disabled.
class OcioController {
public:
    vl::timeline::OCIOOptions GetOCIOOptions() const { return vl::timeline::OCIOOptions(); }
    vl::timeline::LUTOptions GetLUTOptions() const { return vl::timeline::LUTOptions(); }

    static std::shared_ptr<OcioController> instance;
};

//! The colour controller, created on first use on the GUI thread.
OcioController* GetOcioController();

//! Test only: drops the controller.
void ResetOcioControllerForTests();
