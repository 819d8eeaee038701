#pragma once

#include "engine/core/Color.h"

#include <QWidget>

#include <memory>

namespace vl {
namespace qtwidget {

//! Edits the four components of a colour with a slider each, beside a large swatch. A slider
//! move signals the whole colour once.
class ColorWidget : public QWidget {
    Q_OBJECT

public:
    ColorWidget(QWidget* parent = nullptr);
    ~ColorWidget() override;

    const image::Color4f& color() const;

public Q_SLOTS:
    void setColor(const vl::image::Color4f&);

Q_SIGNALS:
    void colorChanged(const vl::image::Color4f&);

private:
    void _widgetUpdate();

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace qtwidget
} // namespace vl
