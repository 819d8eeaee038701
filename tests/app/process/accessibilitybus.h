#pragma once

#include "tests/app/process/playerprocess.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace mirelo::processtest {

//! One object of a program's accessibility tree, as a screen reader sees it.
struct AccessibleNode {
    QString role;
    QString name;
    bool visible = false;
    std::vector<AccessibleNode> children;
};

//! The names of every node of the role below the node (itself included), depth first.
void collectNodes(const AccessibleNode& node, const QString& role, QStringList* out,
                  bool visibleOnly = false);
//! The first node below the node (itself included), depth first, that matches.
const AccessibleNode* findNode(const AccessibleNode& node,
                               const std::function<bool(const AccessibleNode&)>& matches);
//! The tree as text, one node a line, for a failure's message.
QString dumpNodes(const AccessibleNode& node, int depth = 0);

//! A session bus for one program, with the accessibility bus (AT-SPI) that its launcher starts
//! on demand: what the program's windows show is read as a screen reader reads it. The program
//! is started with its address (`startOnAccessibilityBus`).
class AccessibilityBus {
public:
    AccessibilityBus();
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;
    QString sessionAddress() const { return _address; }

    //! Connects to the accessibility bus; false when its launcher gives no address.
    bool connect();
    //! The tree of the application named so, empty when it has not joined the bus.
    AccessibleNode application(const QString& name);

private:
    QDBusMessage call(const QString& service, const QString& path, const QString& method,
                      const QVariantList& arguments = {});
    QString property(const QString& service, const QString& path, const QString& name);
    std::vector<std::pair<QString, QString>> children(const QString& service, const QString& path);
    bool visible(const QString& service, const QString& path);
    AccessibleNode node(const QString& service, const QString& path, int depth);

    QProcess _daemon;
    QString _address;
    QDBusConnection _a11y{QString()};
};

//! Starts the program on the bus (with its accessibility on), so that its windows are read as
//! a screen reader reads them; `ownHome` as `PlayerProcess` takes it.
std::unique_ptr<PlayerProcess> startOnAccessibilityBus(AccessibilityBus& bus,
                                                       const QStringList& arguments,
                                                       const QString& ownHome = {});

} // namespace mirelo::processtest
