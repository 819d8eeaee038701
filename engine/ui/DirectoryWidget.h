#pragma once

#include "engine/ui/FileBrowserOptions.h"
#include "engine/ui/IWidget.h"

#include "engine/core/FileInfo.h"

#include <functional>

namespace vl {
namespace ui {

class Button;

//! One directory listed as a column of file buttons, filtered and sorted by the options, the
//! text columns shared by every row. A click activates a row at once: the callback gets its
//! entry, and a directory is then listed in its place.
class DirectoryWidget : public IWidget {
protected:
    void _init(const std::shared_ptr<system::Context>&, const std::shared_ptr<IWidget>& parent);

    DirectoryWidget();

public:
    ~DirectoryWidget() override;

    static std::shared_ptr<DirectoryWidget>
    create(const std::shared_ptr<system::Context>&,
           const std::shared_ptr<IWidget>& parent = nullptr);

    void setCallback(const std::function<void(const file::FileInfo&)>&);

    const std::string& getPath() const;
    //! Lists the directory when the path changed.
    void setPath(const std::string&);
    void reload();

    const FileBrowserOptions& getOptions() const;
    //! Lists again when the options changed.
    void setOptions(const FileBrowserOptions&);

    //! The rows shown, top to bottom.
    const std::vector<std::shared_ptr<Button>>& getButtons() const;
    //! The shared column widths of the last size or geometry pass.
    const std::vector<int>& getColumns() const;

    void setGeometry(const math::Box2<int>&) override;
    void sizeHintEvent(const SizeHintEvent&) override;

private:
    void _directoryUpdate();
    void _columnsUpdate();

    struct Private;
    std::unique_ptr<Private> _p;
};

//! The shared columns of rows with these label widths: each the widest of its column, every
//! column but the last grown by the spacing.
std::vector<int> getColumns(const std::vector<std::vector<int>>& widths, int spacing);

} // namespace ui
} // namespace vl
