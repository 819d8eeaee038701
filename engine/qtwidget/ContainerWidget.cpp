#include "engine/qtwidget/ContainerWidget.h"

#include "engine/ui/IClipboard.h"
#include "engine/ui/IWindow.h"
#include "engine/ui/IconLibrary.h"
#include "engine/ui/Style.h"
#include "engine/ui/WidgetPasses.h"

#include "engine/timeline_gl/Render.h"

#include "engine/gl/Init.h"
#include "engine/gl/Mesh.h"
#include "engine/gl/OffscreenBuffer.h"
#include "engine/gl/Shader.h"
#include "engine/gl/Texture.h"

#include "engine/core/Context.h"
#include "engine/core/FontSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Matrix.h"

#include <QtGui/QClipboard>
#include <QtGui/QOpenGLContext>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtCore/QTimer>

#include <cmath>

namespace vl {
namespace qtwidget {

namespace {

//! The toolkit window of a container: it gives every child its own box.
class ContainerWindow : public ui::IWindow {
protected:
    ContainerWindow() = default;

public:
    ~ContainerWindow() override = default;

    static std::shared_ptr<ContainerWindow>
    create(const std::shared_ptr<system::Context>& context) {
        auto out = std::shared_ptr<ContainerWindow>(new ContainerWindow);
        out->_init("vl::qtwidget::ContainerWindow", context, nullptr);
        return out;
    }

    void setGeometry(const math::Box2<int>& value) override {
        IWindow::setGeometry(value);
        for (const auto& child : getChildren()) {
            child->setGeometry(value);
        }
    }

    // The container drives the window's input and its clip pass.
    using IWindow::_clipEventRecursive;
    using IWindow::_cursorEnter;
    using IWindow::_cursorPos;
    using IWindow::_key;
    using IWindow::_mouseButton;
    using IWindow::_scroll;
    using IWindow::_text;
};

//! The system clipboard (not the selection) for the toolkit.
class Clipboard : public ui::IClipboard {
protected:
    Clipboard() = default;

public:
    static std::shared_ptr<Clipboard> create(const std::shared_ptr<system::Context>& context) {
        auto out = std::shared_ptr<Clipboard>(new Clipboard);
        out->_init(context);
        return out;
    }

    std::string getText() const override {
        return QGuiApplication::clipboard()->text(QClipboard::Clipboard).toUtf8().toStdString();
    }

    void setText(const std::string& value) override {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(value.c_str()),
                                              QClipboard::Clipboard);
    }
};

ui::Key fromQtKey(int key) {
    switch (key) {
        case Qt::Key_Space:
            return ui::Key::Space;
        case Qt::Key_Apostrophe:
            return ui::Key::Apostrophe;
        case Qt::Key_Comma:
            return ui::Key::Comma;
        case Qt::Key_Minus:
            return ui::Key::Minus;
        case Qt::Key_Period:
            return ui::Key::Period;
        case Qt::Key_Slash:
            return ui::Key::Slash;
        case Qt::Key_0:
            return ui::Key::_0;
        case Qt::Key_1:
            return ui::Key::_1;
        case Qt::Key_2:
            return ui::Key::_2;
        case Qt::Key_3:
            return ui::Key::_3;
        case Qt::Key_4:
            return ui::Key::_4;
        case Qt::Key_5:
            return ui::Key::_5;
        case Qt::Key_6:
            return ui::Key::_6;
        case Qt::Key_7:
            return ui::Key::_7;
        case Qt::Key_8:
            return ui::Key::_8;
        case Qt::Key_9:
            return ui::Key::_9;
        case Qt::Key_Semicolon:
            return ui::Key::Semicolon;
        case Qt::Key_Equal:
            return ui::Key::Equal;
        case Qt::Key_BracketLeft:
            return ui::Key::LeftBracket;
        case Qt::Key_Backslash:
            return ui::Key::Backslash;
        case Qt::Key_BracketRight:
            return ui::Key::RightBracket;
        case 0xC0:
            return ui::Key::GraveAccent;
        case Qt::Key_Escape:
            return ui::Key::Escape;
        // The main keyboard's Return and the keypad's Enter are one key to the toolkit.
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return ui::Key::Enter;
        case Qt::Key_Tab:
            return ui::Key::Tab;
        case Qt::Key_Backspace:
            return ui::Key::Backspace;
        case Qt::Key_Insert:
            return ui::Key::Insert;
        case Qt::Key_Delete:
            return ui::Key::Delete;
        case Qt::Key_Right:
            return ui::Key::Right;
        case Qt::Key_Left:
            return ui::Key::Left;
        case Qt::Key_Down:
            return ui::Key::Down;
        case Qt::Key_Up:
            return ui::Key::Up;
        case Qt::Key_PageUp:
            return ui::Key::PageUp;
        case Qt::Key_PageDown:
            return ui::Key::PageDown;
        case Qt::Key_Home:
            return ui::Key::Home;
        case Qt::Key_End:
            return ui::Key::End;
        case Qt::Key_CapsLock:
            return ui::Key::CapsLock;
        case Qt::Key_ScrollLock:
            return ui::Key::ScrollLock;
        case Qt::Key_NumLock:
            return ui::Key::NumLock;
        case Qt::Key_Print:
            return ui::Key::PrintScreen;
        case Qt::Key_Pause:
            return ui::Key::Pause;
        case Qt::Key_Shift:
            return ui::Key::LeftShift;
        case Qt::Key_Control:
            return ui::Key::LeftControl;
        case Qt::Key_Alt:
            return ui::Key::LeftAlt;
        case Qt::Key_Super_L:
            return ui::Key::LeftSuper;
        case Qt::Key_Super_R:
            return ui::Key::RightSuper;
        default:
            break;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return static_cast<ui::Key>(static_cast<int>(ui::Key::A) + (key - Qt::Key_A));
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        return static_cast<ui::Key>(static_cast<int>(ui::Key::F1) + (key - Qt::Key_F1));
    }
    return ui::Key::Unknown;
}

int fromQtModifiers(Qt::KeyboardModifiers value) {
    int out = 0;
    if (value & Qt::ShiftModifier) {
        out |= static_cast<int>(ui::KeyModifier::Shift);
    }
    if (value & Qt::ControlModifier) {
        out |= static_cast<int>(ui::KeyModifier::Control);
    }
    if (value & Qt::AltModifier) {
        out |= static_cast<int>(ui::KeyModifier::Alt);
    }
    return out;
}

const char* vertexSource = R"(#version 410

in vec3 vPos;
in vec2 vTexture;
out vec2 fTexture;

uniform struct Transform {
    mat4 mvp;
} transform;

void main() {
    gl_Position = transform.mvp * vec4(vPos, 1.0);
    fTexture = vTexture;
}
)";

const char* fragmentSource = R"(#version 410

in vec2 fTexture;
out vec4 fColor;

uniform sampler2D textureSampler;
uniform int opaque;

void main() {
    fColor = texture(textureSampler, fTexture);
    if (1 == opaque) {
        fColor.a = 1.0;
    }
}
)";

} // namespace

struct ContainerWidget::Private {
    std::weak_ptr<system::Context> context;
    std::shared_ptr<ui::Style> style;
    std::shared_ptr<ui::IconLibrary> iconLibrary;
    std::shared_ptr<image::FontSystem> fontSystem;

    //! The icon library, made with the first tick, size hint or draw: its loader thread wakes
    //! every few milliseconds, and a container kept hidden needs no icons.
    const std::shared_ptr<ui::IconLibrary>& icons() {
        if (!iconLibrary) {
            if (auto c = context.lock()) {
                iconLibrary = ui::IconLibrary::create(c);
            }
        }
        return iconLibrary;
    }
    std::shared_ptr<Clipboard> clipboard;
    std::shared_ptr<timeline_gl::Render> render;
    std::shared_ptr<ui::IWidget> widget;
    std::shared_ptr<ContainerWindow> window;
    std::shared_ptr<gl::Shader> shader;
    std::shared_ptr<gl::OffscreenBuffer> buffer;
    //! Whether the buffer was cleared with an opaque colour, so that the toolkit owns every
    //! pixel of it.
    bool opaque = false;
    std::shared_ptr<gl::VBO> vbo;
    std::shared_ptr<gl::VAO> vao;
    bool inputEnabled = true;
    //! The GL objects were made again (a new context): the whole window is drawn anew.
    bool drawAll = false;
    std::unique_ptr<QTimer> timer;

    //! Releases every GL object; the context they were made in must be current.
    void releaseGL() {
        vao.reset();
        vbo.reset();
        buffer.reset();
        shader.reset();
        render.reset();
        drawAll = true;
    }
};

ContainerWidget::ContainerWidget(const std::shared_ptr<ui::Style>& style,
                                 const std::shared_ptr<system::Context>& context, QWidget* parent)
    : QOpenGLWidget(parent)
    , _p(new Private) {
    auto& p = *_p;
    p.context = context;
    p.style = style;
    p.fontSystem = context->getSystem<image::FontSystem>();
    p.clipboard = Clipboard::create(context);
    p.window = ContainerWindow::create(context);
    p.window->setClipboard(p.clipboard);
    _inputUpdate();
    _styleUpdate();
    p.timer.reset(new QTimer);
    p.timer->setTimerType(Qt::PreciseTimer);
    connect(p.timer.get(), &QTimer::timeout, this, &ContainerWidget::_timerUpdate);
    p.timer->start(5);
}

ContainerWidget::~ContainerWidget() {
    // The base class's destructor ends the context once this part is gone.
    if (QOpenGLContext* own = context()) {
        disconnect(own, &QOpenGLContext::aboutToBeDestroyed, this, nullptr);
    }
    makeCurrent();
    _p.reset();
}

const std::shared_ptr<ui::IWidget>& ContainerWidget::getWidget() const {
    return _p->widget;
}

void ContainerWidget::setWidget(const std::shared_ptr<ui::IWidget>& widget) {
    auto& p = *_p;
    if (p.widget) {
        p.widget->setParent(nullptr);
    }
    p.widget = widget;
    if (p.widget) {
        p.widget->setParent(p.window);
    }
}

bool ContainerWidget::isInputEnabled() const {
    return _p->inputEnabled;
}

void ContainerWidget::setInputEnabled(bool value) {
    if (value == _p->inputEnabled) {
        return;
    }
    _p->inputEnabled = value;
    _inputUpdate();
}

bool ContainerWidget::event(QEvent* event) {
    const bool out = QOpenGLWidget::event(event);
    if (QEvent::StyleChange == event->type()) {
        _styleUpdate();
    }
    // A container hidden by its owner rests (see _timerUpdate) until it is shown again.
    if (QEvent::Show == event->type() && _p && _p->timer && !_p->timer->isActive()) {
        _p->timer->start(5);
    }
    return out;
}

QSize ContainerWidget::minimumSizeHint() const {
    QSize out(1, 1);
    if (_p->widget) {
        const auto& hint = _p->widget->getSizeHint();
        const math::Vector2<int> size = _fromUI(math::Vector2<int>(hint.w, hint.h));
        if (size.x > 0 && size.y > 0) {
            out = QSize(size.x, size.y);
        }
    }
    return out;
}

QSize ContainerWidget::sizeHint() const {
    return minimumSizeHint();
}

void ContainerWidget::mousePressEvent(QMouseEvent* event) {
    if (!_p->inputEnabled) {
        return;
    }
    event->accept();
    // The button goes where Qt says it went, also when a move before it was not delivered.
    _p->window->_cursorPos(_toUI(event->position()));
    _p->window->_mouseButton(Qt::LeftButton == event->button() ? 0 : -1, true,
                             fromQtModifiers(event->modifiers()));
}

void ContainerWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!_p->inputEnabled) {
        return;
    }
    event->accept();
    _p->window->_cursorPos(_toUI(event->position()));
    _p->window->_mouseButton(Qt::LeftButton == event->button() ? 0 : -1, false,
                             fromQtModifiers(event->modifiers()));
}

void ContainerWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!_p->inputEnabled) {
        return;
    }
    event->accept();
    _p->window->_cursorPos(_toUI(event->position()));
}

void ContainerWidget::wheelEvent(QWheelEvent* event) {
    if (!_p->inputEnabled) {
        return;
    }
    const QPoint delta = event->angleDelta();
    _p->window->_scroll(math::Vector2<float>(delta.x() * .125F / 15.F, delta.y() * .125F / 15.F),
                        fromQtModifiers(event->modifiers()));
}

void ContainerWidget::keyPressEvent(QKeyEvent* event) {
    if (!_p->inputEnabled) {
        QOpenGLWidget::keyPressEvent(event);
        return;
    }
    const bool accepted =
        _p->window->_key(fromQtKey(event->key()), true, fromQtModifiers(event->modifiers()));
    // The typed characters follow their key, so that the toolkit's text fields get them; the
    // control characters of shortcuts and editing keys are not text.
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        _p->window->_text(text.toUtf8().toStdString());
    }
    if (accepted) {
        event->accept();
    } else {
        QOpenGLWidget::keyPressEvent(event);
    }
}

void ContainerWidget::keyReleaseEvent(QKeyEvent* event) {
    if (_p->inputEnabled &&
        _p->window->_key(fromQtKey(event->key()), false, fromQtModifiers(event->modifiers()))) {
        event->accept();
    } else {
        QOpenGLWidget::keyReleaseEvent(event);
    }
}

void ContainerWidget::enterEvent(QEnterEvent* event) {
    if (!_p->inputEnabled) {
        return;
    }
    event->accept();
    _p->window->_cursorEnter(true);
}

void ContainerWidget::leaveEvent(QEvent* event) {
    if (!_p->inputEnabled) {
        return;
    }
    event->accept();
    _p->window->_cursorEnter(false);
}

void ContainerWidget::initializeGL() {
    auto& p = *_p;
    initializeOpenGLFunctions();
    gl::initGLAD();
    // Moved to another window (full screen and back), the widget is given a new context and
    // its old one goes: what was made in the old one is released while that one can still be
    // made current, and this makes everything again in the new one. Names of the old context
    // mean other objects or none in the new one (frame buffers and vertex arrays are never
    // shared between contexts).
    connect(
        context(), &QOpenGLContext::aboutToBeDestroyed, this,
        [this] {
            makeCurrent();
            _p->releaseGL();
            doneCurrent();
        },
        Qt::DirectConnection);
    if (auto context = p.context.lock()) {
        try {
            p.render = timeline_gl::Render::create(context);
            p.shader = gl::Shader::create(vertexSource, fragmentSource);
        } catch (const std::exception& e) {
            context->log("vl::qtwidget::TimelineWidget", e.what(), log::Type::Error);
        }
    }
    _sizeHintEvent();
}

void ContainerWidget::resizeGL(int, int) {
    _setGeometry();
    _p->vao.reset();
    _p->vbo.reset();
}

void ContainerWidget::paintGL() {
    auto& p = *_p;
    const math::Size2<int> size(_toUI(width()), _toUI(height()));
    // A change made since the last timer pass (a click's callback that set a new text) is
    // measured before it is drawn: drawn first, the widget would show its old text and lose
    // its draw request, and the size pass after it would have nothing left to draw.
    _sizeUpdate();
    if (p.drawAll || ui::hasDrawUpdate(p.window)) {
        p.drawAll = false;
        bool draw = true;
        if (size.w < 1 || size.h < 1) {
            p.buffer.reset();
        } else {
            try {
                gl::OffscreenBufferOptions options;
                options.colorPixelType = image::PixelType::RGBA_U8;
                options.colorFiltering.minify = timeline::ImageFilter::Linear;
                options.colorFiltering.magnify = timeline::ImageFilter::Linear;
                if (gl::doCreate(p.buffer, size, options)) {
                    p.buffer = gl::OffscreenBuffer::create(size, options);
                }
            } catch (const std::exception& e) {
                draw = false;
                _log(e.what());
            }
        }
        if (draw && p.render && p.buffer) {
            try {
                gl::OffscreenBufferBinding binding(p.buffer);
                timeline::RenderOptions renderOptions;
                renderOptions.clear = true;
                renderOptions.clearColor = p.style ? p.style->getColorRole(ui::ColorRole::Window)
                                                   : image::Color4f(0.F, 0.F, 0.F, 0.F);
                renderOptions.colorBuffer = image::PixelType::RGBA_U8;
                renderOptions.textureCacheByteCount = 268435456;
                p.opaque = renderOptions.clearColor.a >= 1.F;
                p.render->begin(size, renderOptions);
                const ui::DrawEvent event(p.style, p.icons(), p.render, p.fontSystem);
                p.render->setClipRectEnabled(true);
                ui::drawEventRecursive(p.window, _uiBox(), event);
                p.render->setClipRectEnabled(false);
                p.render->end();
            } catch (const std::exception& e) {
                _log(e.what());
            }
        }
    }

    glViewport(0, 0, size.w, size.h);
    glClearColor(0.F, 0.F, 0.F, 0.F);
    glClear(GL_COLOR_BUFFER_BIT);
    if (p.buffer && p.shader) {
        // The buffer is copied, not blended: the renderer leaves its own blend state behind,
        // and blending would weight the colours by the buffer's alpha once more. The renderer
        // blends alpha like colour, so glyph and shape edges keep a partial alpha even over an
        // opaque fill; Qt takes this widget's pixels as premultiplied by their alpha, and a
        // colour above its alpha comes out dark or garbled. So an opaque buffer is presented
        // as opaque.
        const gl::SetAndRestore blend(GL_BLEND, false);
        p.shader->bind();
        p.shader->setUniform("opaque", p.opaque ? 1 : 0);
        p.shader->setUniform("transform.mvp",
                             math::orthographic(0.F, static_cast<float>(size.w), 0.F,
                                                static_cast<float>(size.h), -1.F, 1.F));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, p.buffer->getColorID());
        const geom::TriangleMesh2 mesh = geom::box(_uiBox());
        if (!p.vbo) {
            p.vbo = gl::VBO::create(mesh.triangles.size() * 3, gl::VBOType::Pos2_F32_UV_U16);
        }
        p.vbo->copy(gl::convert(mesh, gl::VBOType::Pos2_F32_UV_U16));
        if (!p.vao) {
            p.vao = gl::VAO::create(gl::VBOType::Pos2_F32_UV_U16, p.vbo->getID());
        }
        p.vao->bind();
        p.vao->draw(GL_TRIANGLES, 0, p.vbo->getSize());
    }
}

int ContainerWidget::_toUI(int value) const {
    return static_cast<int>(_ratio() * static_cast<float>(value));
}

math::Vector2<int> ContainerWidget::_toUI(const math::Vector2<int>& value) const {
    return math::Vector2<int>(_toUI(value.x), _toUI(value.y));
}

math::Vector2<int> ContainerWidget::_toUI(const QPointF& value) const {
    // Each coordinate rounded to the nearest pixel, halves away from zero.
    return _toUI(math::Vector2<int>(static_cast<int>(std::round(value.x())),
                                    static_cast<int>(std::round(value.y()))));
}

int ContainerWidget::_fromUI(int value) const {
    const float ratio = _ratio();
    return ratio > 0.F ? static_cast<int>(static_cast<float>(value) / ratio) : 0;
}

math::Vector2<int> ContainerWidget::_fromUI(const math::Vector2<int>& value) const {
    return _ratio() > 0.F ? math::Vector2<int>(_fromUI(value.x), _fromUI(value.y))
                          : math::Vector2<int>();
}

float ContainerWidget::_ratio() const {
    return static_cast<float>(window()->devicePixelRatioF());
}

math::Box2<int> ContainerWidget::_uiBox() const {
    return math::Box2<int>(0, 0, _toUI(width()), _toUI(height()));
}

void ContainerWidget::_timerUpdate() {
    if (!_p) {
        return;
    }
    // A container its owner hid has nothing to tick or draw: its timer stops until the next
    // show (a window merely minimised or not shown yet keeps it).
    if (isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide)) {
        _p->timer->stop();
        return;
    }
    _tickEvent();
    _sizeUpdate();
    if (ui::hasDrawUpdate(_p->window)) {
        update();
    }
}

void ContainerWidget::_sizeUpdate() {
    if (ui::hasSizeUpdate(_p->window)) {
        _sizeHintEvent();
        _setGeometry();
        _clipEvent();
        updateGeometry();
    }
}

void ContainerWidget::_tickEvent() {
    auto& p = *_p;
    ui::tickEventRecursive(p.window, true, true, ui::TickEvent(p.style, p.icons(), p.fontSystem));
}

void ContainerWidget::_sizeHintEvent() {
    auto& p = *_p;
    ui::sizeHintEventRecursive(p.window,
                               ui::SizeHintEvent(p.style, p.icons(), p.fontSystem, _ratio()));
}

void ContainerWidget::_setGeometry() {
    _p->window->setGeometry(_uiBox());
}

void ContainerWidget::_clipEvent() {
    _p->window->_clipEventRecursive(_p->window, _uiBox(), false);
}

void ContainerWidget::_inputUpdate() {
    auto& p = *_p;
    setMouseTracking(p.inputEnabled);
    setFocusPolicy(p.inputEnabled ? Qt::StrongFocus : Qt::NoFocus);
    if (!p.inputEnabled) {
        p.window->_cursorEnter(false);
    }
}

void ContainerWidget::_styleUpdate() {}

void ContainerWidget::_log(const std::string& text) {
    if (auto context = _p->context.lock()) {
        context->log("vl::qtwidget::ContainerWidget", text, log::Type::Error);
    }
}

} // namespace qtwidget
} // namespace vl
