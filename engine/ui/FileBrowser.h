/*
 * Declares a dialog that keeps its widget behind a private struct, so this header needs only
 * forward declarations of the widget and the recent-files model.
 */
#pragma once

#include "engine/ui/FileBrowserOptions.h"
#include "engine/ui/IDialog.h"

#include "engine/core/FileInfo.h"

namespace vl {
namespace ui {

class FileBrowserWidget;
class RecentFilesModel;

//! The file-browser dialog: a dialog holding one file-browser widget, whose cancel closes it.
class FileBrowser : public IDialog {
protected:
    void _init(const std::string& path, const std::shared_ptr<system::Context>&,
               const std::shared_ptr<IWidget>& parent);

    FileBrowser();

public:
    // Defined in the source file, where Private is complete, because unique_ptr cannot delete an
    // incomplete type.
    ~FileBrowser() override;

    static std::shared_ptr<FileBrowser> create(const std::string& path,
                                               const std::shared_ptr<system::Context>&,
                                               const std::shared_ptr<IWidget>& parent = nullptr);

    void setCallback(const std::function<void(const file::FileInfo&)>&);
    std::string getPath() const;
    FileBrowserOptions getOptions() const;
    void setOptions(const FileBrowserOptions&);
    void setRecentFilesModel(const std::shared_ptr<RecentFilesModel>&);

    // Refers to the dialog's own pointer; copy it to hold the widget for longer than the dialog
    // lives.
    const std::shared_ptr<FileBrowserWidget>& getWidget() const;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
