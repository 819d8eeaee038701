#include "app/transfer/uploadcontroller.h"

std::shared_ptr<UploadController> UploadController::instance;

UploadController* GetUploadController() {
    if (!UploadController::instance) {
        UploadController::instance = std::make_shared<UploadController>();
    }
    return UploadController::instance.get();
}
