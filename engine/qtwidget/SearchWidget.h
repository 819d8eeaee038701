#pragma once

#include <QWidget>

#include <memory>

namespace vl {
namespace qtwidget {

//! A search field with a button that clears it; every change of the text is signalled.
class SearchWidget : public QWidget {
    Q_OBJECT

public:
    SearchWidget(QWidget* parent = nullptr);
    ~SearchWidget() override;

public Q_SLOTS:
    void clear();

Q_SIGNALS:
    void searchChanged(const QString&);

private:
    void _widgetUpdate();

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace qtwidget
} // namespace vl
