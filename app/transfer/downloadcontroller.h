#pragma once

#include <memory>
#include <vector>

//! The download controller. Until the transfer engine is built it runs no transfer; it only
//! remembers being told to stop for the end of the program.
class DownloadController {
public:
    //! Aborts every running download before the program ends.
    void abortAllDownloadTasksForShutdown() { abortedForShutdown = true; }

    //! Starts the download of the item's file from its transfer account; for now the item
    //! ids asked for are recorded, in order.
    void addDownloadTask(unsigned int itemId) { requested.push_back(itemId); }

    bool abortedForShutdown = false;
    std::vector<unsigned int> requested;

    static std::shared_ptr<DownloadController> instance;
};

//! The download controller, created on first use on the GUI thread.
DownloadController* GetDownloadController();
