#pragma once

#include "engine/ui/IWidget.h"

#include <functional>
#include <vector>

namespace vl {
namespace ui {

//! One choice of a combo box: a text and an icon name (empty for none).
struct ComboBoxItem {
    ComboBoxItem() = default;
    explicit ComboBoxItem(const std::string& text, const std::string& icon = std::string());

    std::string text;
    std::string icon;

    bool operator==(const ComboBoxItem&) const;
    bool operator!=(const ComboBoxItem&) const;
};

//! A framed face showing the current item with a menu arrow; a click or Enter opens a menu of
//! all items, Up and Down step through them. A change by the user is reported by index, then
//! by item; the setters report nothing. The text area fits the widest item text.
class ComboBox : public IWidget {
protected:
    void _init(const std::shared_ptr<system::Context>&, const std::shared_ptr<IWidget>& parent);

    ComboBox();

public:
    ~ComboBox() override;

    static std::shared_ptr<ComboBox> create(const std::shared_ptr<system::Context>&,
                                            const std::shared_ptr<IWidget>& parent = nullptr);
    static std::shared_ptr<ComboBox> create(const std::vector<std::string>&,
                                            const std::shared_ptr<system::Context>&,
                                            const std::shared_ptr<IWidget>& parent = nullptr);

    const std::vector<ComboBoxItem>& getItems() const;
    void setItems(const std::vector<ComboBoxItem>&);
    void setItems(const std::vector<std::string>&);

    int getCurrentIndex() const;
    void setCurrentIndex(int);

    void setIndexCallback(const std::function<void(int)>&);
    void setItemCallback(const std::function<void(const ComboBoxItem&)>&);

    void setFontRole(FontRole);

    //! Whether the item menu is open.
    bool isMenuOpen() const;

    void tickEvent(bool, bool, const TickEvent&) override;
    void sizeHintEvent(const SizeHintEvent&) override;
    void drawEvent(const math::Box2<int>&, const DrawEvent&) override;
    void mouseEnterEvent() override;
    void mouseLeaveEvent() override;
    void mousePressEvent(MouseClickEvent&) override;
    void mouseReleaseEvent(MouseClickEvent&) override;
    void keyPressEvent(KeyEvent&) override;
    void keyReleaseEvent(KeyEvent&) override;

protected:
    ComboBoxItem _getItem(int) const;
    void _click();
    void _commitIndex(int);

private:
    void _currentUpdate();

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
