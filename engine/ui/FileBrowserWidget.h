#pragma once

#include "engine/ui/FileBrowserOptions.h"
#include "engine/ui/IWidget.h"

#include "engine/core/FileInfo.h"

#include <functional>

namespace vl {
namespace ui {

class CheckBox;
class ComboBox;
class DirectoryWidget;
class LineEdit;
class PathsWidget;
class PushButton;
class RecentFilesModel;
class ScrollWidget;
class SearchBox;
class ToolButton;

//! The whole toolkit file browser: a path row, the places beside the listing of the current
//! directory, and a row of filters with "Ok" and "Cancel". A chosen file goes to the recent
//! files and to the callback; "Ok" hands over the directory shown; a directory in the listing
//! is entered.
class FileBrowserWidget : public IWidget {
protected:
    void _init(const std::string& path, const std::shared_ptr<system::Context>&,
               const std::shared_ptr<IWidget>& parent);

    FileBrowserWidget();

public:
    ~FileBrowserWidget() override;

    static std::shared_ptr<FileBrowserWidget>
    create(const std::string& path, const std::shared_ptr<system::Context>&,
           const std::shared_ptr<IWidget>& parent = nullptr);

    void setCallback(const std::function<void(const file::FileInfo&)>&);
    void setCancelCallback(const std::function<void()>&);

    const std::string& getPath() const;

    const FileBrowserOptions& getOptions() const;
    //! Refreshes the controls without calling the options callback.
    void setOptions(const FileBrowserOptions&);
    void setOptionsCallback(const std::function<void(const FileBrowserOptions&)>&);

    void setRecentFilesModel(const std::shared_ptr<RecentFilesModel>&);

    //! The extension filter's values, "" last for "*.*".
    const std::vector<std::string>& getExtensions() const;

    //! The controls, for hosts and tests.
    struct Controls {
        std::shared_ptr<ToolButton> upButton;
        std::shared_ptr<ToolButton> reloadButton;
        std::shared_ptr<LineEdit> pathEdit;
        std::shared_ptr<PathsWidget> pathsWidget;
        std::shared_ptr<ScrollWidget> pathsScrollWidget;
        std::shared_ptr<DirectoryWidget> directoryWidget;
        std::shared_ptr<ScrollWidget> directoryScrollWidget;
        std::shared_ptr<SearchBox> searchBox;
        std::shared_ptr<ComboBox> extensionsComboBox;
        std::shared_ptr<ComboBox> sortComboBox;
        std::shared_ptr<CheckBox> reverseSortCheckBox;
        std::shared_ptr<CheckBox> sequenceCheckBox;
        std::shared_ptr<PushButton> okButton;
        std::shared_ptr<PushButton> cancelButton;
    };
    const Controls& getControls() const;

    void setGeometry(const math::Box2<int>&) override;
    void sizeHintEvent(const SizeHintEvent&) override;

private:
    void _pathUpdate();
    void _optionsUpdate();
    void _optionsChanged();

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
