#pragma once

#include <QFrame>

namespace vl {
namespace qtwidget {

//! A thin line in the palette's Mid colour: horizontal, or vertical for a vertical separator.
class Separator : public QFrame {
    Q_OBJECT

public:
    Separator(Qt::Orientation = Qt::Horizontal, QWidget* parent = nullptr);
    ~Separator() override;

    Qt::Orientation orientation() const;
    void setOrientation(Qt::Orientation);

private:
    void _widgetUpdate();

    Qt::Orientation _orientation = Qt::Horizontal;
};

} // namespace qtwidget
} // namespace vl
