#pragma once

#include "engine/ui/FileBrowserOptions.h"
#include "engine/ui/IButton.h"

#include "engine/core/FileInfo.h"

namespace vl {
namespace ui {

//! A row of the file browser's listing: an icon, or the file's thumbnail once it has arrived,
//! the name, and right-aligned in the columns the listing shares the sequence range, the
//! extension, the size and the modification time. The thumbnail is asked for while the row is
//! on screen.
class Button : public IButton {
protected:
    void _init(const file::FileInfo&, const FileBrowserOptions&,
               const std::shared_ptr<system::Context>&, const std::shared_ptr<IWidget>& parent);

    Button();

public:
    ~Button() override;

    static std::shared_ptr<Button> create(const file::FileInfo&, const FileBrowserOptions&,
                                          const std::shared_ptr<system::Context>&,
                                          const std::shared_ptr<IWidget>& parent = nullptr);

    const file::FileInfo& getFileInfo() const;
    //! The texts of the row, the name first.
    const std::vector<std::string>& getLabels() const;
    //! The width of each label, measured in the size pass.
    const std::vector<int>& getTextWidths() const;
    void setColumns(const std::vector<int>&);
    //! Whether a thumbnail is asked for and not yet arrived.
    bool hasThumbnailRequest() const;
    bool hasThumbnail() const;

    void tickEvent(bool, bool, const TickEvent&) override;
    void sizeHintEvent(const SizeHintEvent&) override;
    void clipEvent(const math::Box2<int>&, bool) override;
    void drawEvent(const math::Box2<int>&, const DrawEvent&) override;
    void keyPressEvent(KeyEvent&) override;
    void keyReleaseEvent(KeyEvent&) override;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

//! The size of a file as the listing writes it: "1.50KB", "1.00MB", "1.00GB".
std::string getSizeLabel(uint64_t bytes);

//! A modification time in local time as the listing writes it, empty when it does not fit.
std::string getTimeLabel(int64_t seconds, const std::string& format = "%a %d/%m/%Y %H:%M:%S");

} // namespace ui
} // namespace vl
