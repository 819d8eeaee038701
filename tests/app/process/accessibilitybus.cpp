#include "tests/app/process/accessibilitybus.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace mirelo::processtest {

void collectNodes(const AccessibleNode& node, const QString& role, QStringList* out,
                  bool visibleOnly) {
    if (node.role == role && (!visibleOnly || node.visible)) {
        *out << node.name;
    }
    for (const AccessibleNode& child : node.children) {
        collectNodes(child, role, out, visibleOnly);
    }
}

const AccessibleNode* findNode(const AccessibleNode& node,
                               const std::function<bool(const AccessibleNode&)>& matches) {
    if (matches(node)) {
        return &node;
    }
    for (const AccessibleNode& child : node.children) {
        if (const AccessibleNode* found = findNode(child, matches)) {
            return found;
        }
    }
    return nullptr;
}

QString dumpNodes(const AccessibleNode& node, int depth) {
    QString out = QString(depth * 2, ' ') + node.role + " \"" + node.name + "\"" +
                  (node.visible ? "" : " (hidden)") + "\n";
    for (const AccessibleNode& child : node.children) {
        out += dumpNodes(child, depth + 1);
    }
    return out;
}

AccessibilityBus::AccessibilityBus() {
    _daemon.setProgram("dbus-daemon");
    _daemon.setArguments({"--session", "--nofork", "--print-address=1"});
    _daemon.start();
    if (!_daemon.waitForStarted(10000)) {
        return;
    }
    waitFor([&] { return _daemon.canReadLine(); }, 10000);
    _address = QString::fromUtf8(_daemon.readLine()).trimmed();
}

AccessibilityBus::~AccessibilityBus() {
    QDBusConnection::disconnectFromBus("a11y");
    QDBusConnection::disconnectFromBus("session");
    _daemon.kill();
    _daemon.waitForFinished(10000);
}

bool AccessibilityBus::connect() {
    QDBusConnection session = QDBusConnection::connectToBus(_address, "session");
    if (!session.isConnected()) {
        return false;
    }
    const QDBusMessage reply =
        session.call(QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                                    "GetAddress"),
                     QDBus::Block, 20000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return false;
    }
    _a11y = QDBusConnection::connectToBus(reply.arguments().front().toString(), "a11y");
    return _a11y.isConnected();
}

AccessibleNode AccessibilityBus::application(const QString& name) {
    for (const auto& [service, path] :
         children("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")) {
        if (property(service, path, "Name") == name) {
            return node(service, path, 0);
        }
    }
    return {};
}

QDBusMessage AccessibilityBus::call(const QString& service, const QString& path,
                                    const QString& method, const QVariantList& arguments) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(service, path, "org.a11y.atspi.Accessible", method);
    message.setArguments(arguments);
    return _a11y.call(message, QDBus::Block, 10000);
}

QString AccessibilityBus::property(const QString& service, const QString& path,
                                   const QString& name) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(service, path, "org.freedesktop.DBus.Properties", "Get");
    message.setArguments({"org.a11y.atspi.Accessible", name});
    const QDBusMessage reply = _a11y.call(message, QDBus::Block, 10000);
    if (reply.arguments().isEmpty()) {
        return {};
    }
    return reply.arguments().front().value<QDBusVariant>().variant().toString();
}

std::vector<std::pair<QString, QString>> AccessibilityBus::children(const QString& service,
                                                                    const QString& path) {
    std::vector<std::pair<QString, QString>> out;
    const QDBusMessage reply = call(service, path, "GetChildren");
    if (reply.arguments().isEmpty()) {
        return out;
    }
    const QDBusArgument list = reply.arguments().front().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString childService;
        QDBusObjectPath childPath;
        list.beginStructure();
        list >> childService >> childPath;
        list.endStructure();
        out.emplace_back(childService, childPath.path());
    }
    list.endArray();
    return out;
}

bool AccessibilityBus::visible(const QString& service, const QString& path) {
    const QDBusMessage reply = call(service, path, "GetState");
    if (reply.arguments().isEmpty()) {
        return false;
    }
    const QDBusArgument words = reply.arguments().front().value<QDBusArgument>();
    QList<uint> bits;
    words >> bits;
    // AT-SPI's state bits: 25 showing, 30 visible.
    return !bits.isEmpty() && (bits.front() & (1u << 30)) && (bits.front() & (1u << 25));
}

AccessibleNode AccessibilityBus::node(const QString& service, const QString& path, int depth) {
    AccessibleNode out;
    const QDBusMessage role = call(service, path, "GetRoleName");
    out.role = role.arguments().isEmpty() ? QString() : role.arguments().front().toString();
    out.name = property(service, path, "Name");
    out.visible = visible(service, path);
    // Of the menus only the menu bar's entries are read, not the entries of their menus.
    if (depth < 14 && out.role != "popup menu") {
        for (const auto& [childService, childPath] : children(service, path)) {
            out.children.push_back(node(childService, childPath, depth + 1));
        }
    }
    return out;
}

std::unique_ptr<PlayerProcess> startOnAccessibilityBus(AccessibilityBus& bus,
                                                       const QStringList& arguments,
                                                       const QString& ownHome) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.sessionAddress().toUtf8());
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    auto player = std::make_unique<PlayerProcess>(arguments, ownHome);
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    return player;
}

} // namespace mirelo::processtest
