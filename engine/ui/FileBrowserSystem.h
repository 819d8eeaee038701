#pragma once

#include "engine/ui/FileBrowserOptions.h"

#include "engine/core/FileInfo.h"
#include "engine/core/ISystem.h"

#include <functional>

namespace vl {
namespace ui {

class FileBrowser;
class IWindow;
class RecentFilesModel;

//! Opens the toolkit's file browser on a window, one dialog made at the first opening and
//! reused, and remembers the directory (the working directory at first) and the options the
//! user left it with. Holds the recent files it shares with the dialog.
class FileBrowserSystem : public system::ISystem {
protected:
    void _init(const std::shared_ptr<system::Context>&);

    FileBrowserSystem();

public:
    ~FileBrowserSystem() override;

    static std::shared_ptr<FileBrowserSystem> create(const std::shared_ptr<system::Context>&);

    //! The callback gets the chosen entry, then the dialog closes; an empty one is not called.
    //! Every way of closing saves the dialog's directory and options.
    void open(const std::shared_ptr<IWindow>&,
              const std::function<void(const file::FileInfo&)>& callback);

    //! A preference kept for the host; the system does not read it.
    bool isNativeFileDialog() const;
    void setNativeFileDialog(bool);

    const std::string& getPath() const;
    void setPath(const std::string&);

    const FileBrowserOptions& getOptions() const;
    void setOptions(const FileBrowserOptions&);

    const std::shared_ptr<RecentFilesModel>& getRecentFilesModel() const;

    //! The dialog, empty before the first opening.
    const std::shared_ptr<FileBrowser>& getFileBrowser() const;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
