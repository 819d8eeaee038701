/*
 * A colour widget whose state sits behind a private struct, taking colours through a slot and
 * reporting them through a signal.
 */
#pragma once

#include "engine/core/Color.h"

#include <QWidget>

#include <memory>

namespace vl {
namespace qtwidget {

//! Paints one colour; when editable, a click opens the colour dialog.
class ColorSwatch : public QWidget {
    Q_OBJECT

public:
    ColorSwatch(QWidget* parent = nullptr);
    ~ColorSwatch() override;

    const image::Color4f& color() const;
    void setSwatchSize(int);
    void setEditable(bool);

    QSize minimumSizeHint() const override;

public Q_SLOTS:
    // The parameter type is spelled with its full namespace because Qt's string-based connections
    // compare signatures as written.
    void setColor(const vl::image::Color4f&);

Q_SIGNALS:
    void colorChanged(const vl::image::Color4f&);

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace qtwidget
} // namespace vl
