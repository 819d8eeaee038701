#pragma once

#include <engine/core/ObserverValue.h>
#include <engine/timeline/CompareOptions.h>

#include <memory>

class MediaBase;

//! The A/B compare controller. For now the least the viewer reads: the B item and its back
//! end (none), and the three compare settings, compare switched off.
class CompareController {
public:
    CompareController();

    //! Compare switched on and a mode other than A.
    bool InCompareMode() const;

    int compareMovieId = -1;
    MediaBase* compareMedia = nullptr;
    std::shared_ptr<vl::observer::Value<bool>> applyAColourToB;
    std::shared_ptr<vl::observer::Value<bool>> compareEnabled;
    std::shared_ptr<vl::observer::Value<vl::timeline::CompareOptions>> compareOptions;
    bool showWipeHandle = false;

    static std::shared_ptr<CompareController> instance;
};

//! The compare controller, created on first use on the GUI thread.
CompareController* GetCompareController();

//! Test only: drops the controller.
void ResetCompareControllerForTests();
