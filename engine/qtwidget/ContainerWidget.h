#pragma once

#include "engine/core/Box.h"
#include "engine/core/Vector.h"

#include <QtOpenGL/QOpenGLFunctions_4_1_Core>
#include <QtOpenGLWidgets/QOpenGLWidget>

#include <memory>
#include <string>

namespace vl {
namespace system {
class Context;
} // namespace system
namespace ui {
class IWidget;
class Style;
} // namespace ui

namespace qtwidget {

//! A Qt OpenGL widget that hosts a widget tree of the engine's toolkit.
//!
//! A precise 5 ms timer runs the toolkit's tick pass, the size-hint, geometry and clip passes
//! when a widget asks for a new size, and schedules a repaint when one asks for a redraw. The
//! tree is drawn with the engine renderer into an offscreen buffer, which every paint shows as
//! one textured quad. Qt's mouse, wheel, key, enter and leave events are converted for the
//! toolkit window (device pixels, toolkit keys and modifiers), and the system clipboard is lent
//! to it. Everything runs on the GUI thread.
class ContainerWidget : public QOpenGLWidget, protected QOpenGLFunctions_4_1_Core {
    Q_OBJECT

public:
    ContainerWidget(const std::shared_ptr<ui::Style>&, const std::shared_ptr<system::Context>&,
                    QWidget* parent = nullptr);
    ~ContainerWidget() override;

    //! The hosted toolkit widget, or empty.
    const std::shared_ptr<ui::IWidget>& getWidget() const;
    //! Detaches the previous widget and hosts the new one (empty only detaches).
    void setWidget(const std::shared_ptr<ui::IWidget>&);

    bool isInputEnabled() const;
    //! Without input the widget takes no mouse tracking and no focus, clears any hover and
    //! passes no input to the toolkit; keys go on to the Qt parents.
    void setInputEnabled(bool);

    bool event(QEvent*) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

    int _toUI(int) const;
    math::Vector2<int> _toUI(const math::Vector2<int>&) const;
    //! A Qt event position in UI pixels.
    math::Vector2<int> _toUI(const QPointF&) const;
    int _fromUI(int) const;
    math::Vector2<int> _fromUI(const math::Vector2<int>&) const;

private:
    void _timerUpdate();
    //! The size pass, when a widget of the tree asked for one.
    void _sizeUpdate();
    void _tickEvent();
    void _sizeHintEvent();
    void _setGeometry();
    void _clipEvent();
    void _inputUpdate();
    void _styleUpdate();

    //! The device pixel ratio of the top-level window.
    float _ratio() const;
    //! The box of the widget in device pixels.
    math::Box2<int> _uiBox() const;
    void _log(const std::string&);

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace qtwidget
} // namespace vl
