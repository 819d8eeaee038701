#pragma once

#include <QWidget>

#include <memory>

namespace vl {
namespace qtwidget {

//! A collapsible section: a header button over one content widget, shown while it is open.
//! The section owns its content.
class BellowsWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(bool open READ isOpen WRITE setOpen NOTIFY openChanged)

public:
    BellowsWidget(QWidget* parent = nullptr);
    ~BellowsWidget() override;

    QString title() const;
    bool isOpen() const;

    //! Deletes the previous content.
    void setWidget(QWidget*);

public Q_SLOTS:
    void setTitle(const QString&);
    void setOpen(bool);

Q_SIGNALS:
    void openChanged(bool);

private Q_SLOTS:
    void _openCallback();

private:
    void _widgetUpdate();

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace qtwidget
} // namespace vl
