/*
 * Creates the one OcioController on first request, hands out raw pointers to it, and drops it for
 * tests.
 */
#include "app/viewer/ociocontroller.h"

std::shared_ptr<OcioController> OcioController::instance;

OcioController* GetOcioController() {
    if (!OcioController::instance) {
        OcioController::instance = std::make_shared<OcioController>();
    }
    return OcioController::instance.get();
}

void ResetOcioControllerForTests() {
    OcioController::instance.reset();
}
