#pragma once

#include <QObject>

namespace vl {
namespace qt {

//! Swallows tool-tip events: installed as an event filter on a widget, it hides that widget's
//! tool tips and lets every other event through.
class ToolTipsFilter : public QObject {
    Q_OBJECT

public:
    //! Also reachable through the meta-object (QMetaObject::newInstance).
    Q_INVOKABLE ToolTipsFilter(QObject* parent = nullptr);

    bool eventFilter(QObject*, QEvent*) override;
};

} // namespace qt
} // namespace vl
