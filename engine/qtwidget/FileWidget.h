#pragma once

#include <QWidget>

#include <memory>

namespace vl {
namespace system {
class Context;
} // namespace system

namespace qtwidget {

//! A file name field with a button that opens the context's file-browser system and a button
//! that clears the field. The text is taken as it stands.
class FileWidget : public QWidget {
    Q_OBJECT

public:
    FileWidget(const std::shared_ptr<system::Context>&, QWidget* parent = nullptr);
    ~FileWidget() override;

    const QString& file() const;

public Q_SLOTS:
    void setFile(const QString&);
    void clear();

Q_SIGNALS:
    void fileChanged(const QString&);

private:
    void _browse();
    void _widgetUpdate();

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace qtwidget
} // namespace vl
