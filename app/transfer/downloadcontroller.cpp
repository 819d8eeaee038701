#include "app/transfer/downloadcontroller.h"

std::shared_ptr<DownloadController> DownloadController::instance;

DownloadController* GetDownloadController() {
    if (!DownloadController::instance) {
        DownloadController::instance = std::make_shared<DownloadController>();
    }
    return DownloadController::instance.get();
}
