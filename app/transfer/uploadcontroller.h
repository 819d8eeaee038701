#pragma once

#include <memory>
#include <vector>

//! The upload controller. Until the transfer engine is built it runs no transfer; it only
//! remembers being told to stop for the end of the program.
class UploadController {
public:
    //! Aborts every running upload before the program ends.
    void abortAllUploadTasksForShutdown() { abortedForShutdown = true; }

    //! Starts the upload of the item's local file to its transfer account; for now the item
    //! ids asked for are recorded, in order.
    void addUploadTask(unsigned int itemId) { requested.push_back(itemId); }
    std::vector<unsigned int> requested;

    bool abortedForShutdown = false;

    static std::shared_ptr<UploadController> instance;
};

//! The upload controller, created on first use on the GUI thread.
UploadController* GetUploadController();
