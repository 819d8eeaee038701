#include "app/viewer/comparecontroller.h"

std::shared_ptr<CompareController> CompareController::instance;

CompareController::CompareController()
    : applyAColourToB(vl::observer::Value<bool>::create(false))
    , compareEnabled(vl::observer::Value<bool>::create(false))
    , compareOptions(vl::observer::Value<vl::timeline::CompareOptions>::create()) {}

bool CompareController::InCompareMode() const {
    return compareEnabled->get() && compareOptions->get().mode != vl::timeline::CompareMode::A;
}

CompareController* GetCompareController() {
    if (!CompareController::instance) {
        CompareController::instance = std::make_shared<CompareController>();
    }
    return CompareController::instance.get();
}

void ResetCompareControllerForTests() {
    CompareController::instance.reset();
}
