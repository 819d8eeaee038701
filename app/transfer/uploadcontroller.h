#pragma once

#include <memory>

//! The upload controller. Until the transfer engine is built it runs no transfer; it only
//! remembers being told to stop for the end of the program.
class UploadController {
public:
    //! Aborts every running upload before the program ends.
    void abortAllUploadTasksForShutdown() { abortedForShutdown = true; }

    bool abortedForShutdown = false;

    static std::shared_ptr<UploadController> instance;
};

//! The upload controller, created on first use on the GUI thread.
UploadController* GetUploadController();
