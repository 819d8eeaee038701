#pragma once

#include <memory>

//! The download controller. Until the transfer engine is built it runs no transfer; it only
//! remembers being told to stop for the end of the program.
class DownloadController {
public:
    //! Aborts every running download before the program ends.
    void abortAllDownloadTasksForShutdown() { abortedForShutdown = true; }

    bool abortedForShutdown = false;

    static std::shared_ptr<DownloadController> instance;
};

//! The download controller, created on first use on the GUI thread.
DownloadController* GetDownloadController();
