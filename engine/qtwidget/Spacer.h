#pragma once

#include <QFrame>

namespace vl {
namespace qtwidget {

//! A fixed gap: at least 10 pixels along its orientation and 1 across.
class Spacer : public QFrame {
    Q_OBJECT

public:
    Spacer(Qt::Orientation = Qt::Horizontal, QWidget* parent = nullptr);
    ~Spacer() override;

    Qt::Orientation orientation() const;
    void setOrientation(Qt::Orientation);

private:
    void _widgetUpdate();

    Qt::Orientation _orientation = Qt::Horizontal;
};

} // namespace qtwidget
} // namespace vl
