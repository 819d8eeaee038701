#pragma once

#include "engine/ui/IWidget.h"

#include <functional>

namespace vl {
namespace ui {

class ListButton;
class RecentFilesModel;

//! The file browser's places: the sections "Drives", "Shortcuts" (the working directory and the
//! user's home, desktop, documents and downloads) and "Recent" (the folders of the recent
//! files). A click reports the place's directory.
class PathsWidget : public IWidget {
protected:
    void _init(const std::shared_ptr<system::Context>&, const std::shared_ptr<IWidget>& parent);

    PathsWidget();

public:
    ~PathsWidget() override;

    static std::shared_ptr<PathsWidget> create(const std::shared_ptr<system::Context>&,
                                               const std::shared_ptr<IWidget>& parent = nullptr);

    void setCallback(const std::function<void(const std::string&)>&);
    //! Follows the model's list; empty stops following.
    void setRecentFilesModel(const std::shared_ptr<RecentFilesModel>&);

    //! The place buttons, section by section, and the path each reports.
    const std::vector<std::shared_ptr<ListButton>>& getButtons() const;
    const std::vector<std::string>& getPaths() const;
    //! The buttons of one section.
    std::vector<std::shared_ptr<ListButton>> getButtons(const std::string& section) const;

    void setGeometry(const math::Box2<int>&) override;
    void sizeHintEvent(const SizeHintEvent&) override;

private:
    void _pathsUpdate();

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
