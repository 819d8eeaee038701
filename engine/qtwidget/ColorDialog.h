#pragma once

#include "engine/core/Color.h"

#include <QDialog>

#include <memory>

namespace vl {
namespace qtwidget {

//! A modal OK/Cancel dialog around a colour widget; the caller reads the colour afterwards.
class ColorDialog : public QDialog {
    Q_OBJECT

public:
    ColorDialog(const image::Color4f&, QWidget* parent = nullptr);
    ~ColorDialog() override;

    const image::Color4f& color() const;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace qtwidget
} // namespace vl
