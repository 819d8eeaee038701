#pragma once

#include <QWidget>

#include <memory>

namespace vl {
namespace qtwidget {

//! The header of a collapsible section: an open or closed arrow and a title. A press anywhere
//! on it toggles it.
class BellowsButton : public QWidget {
    Q_OBJECT

public:
    BellowsButton(QWidget* parent = nullptr);
    ~BellowsButton() override;

    QString text() const;
    bool isOpen() const;

public Q_SLOTS:
    void setText(const QString&);
    void setOpen(bool);

Q_SIGNALS:
    void openChanged(bool);

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    void _widgetUpdate();

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace qtwidget
} // namespace vl
