#pragma once
// The program's windows as assistive technology sees them: the
// accessibility bus of the session (AT-SPI over D-Bus), on which a Qt
// program lists its widgets with their roles, names and places on the
// screen. The tests find what the user sees by role and name, press buttons
// and menu entries through their actions, type into fields, and click and
// double-click with the mouse of the X display through the registry.
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusReply>
#include <QtDBus/QDBusVariant>

#include <functional>
#include <string>
#include <vector>

namespace xs {

// One accessible object: the connection that owns it and its path.
struct Node {
    QString bus;
    QString path;
    bool Valid() const { return !bus.isEmpty(); }
};

class Atspi {
public:
    // The accessibility bus the session bus names.
    explicit Atspi(const std::string& sessionBus) {
        QDBusConnection session =
            QDBusConnection::connectToBus(QString::fromStdString(sessionBus), "xs-session");
        QDBusMessage ask = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus",
                                                          "org.a11y.Bus", "GetAddress");
        QDBusReply<QString> address = session.call(ask, QDBus::Block, 30000);
        QDBusConnection::disconnectFromBus("xs-session");
        if (!address.isValid())
            return;
        bus_ = QDBusConnection::connectToBus(address.value(), "xs-a11y");
    }
    ~Atspi() { QDBusConnection::disconnectFromBus("xs-a11y"); }
    Atspi(const Atspi&) = delete;
    Atspi& operator=(const Atspi&) = delete;

    bool Connected() const { return bus_.isConnected(); }

    // The application of that name on the bus (invalid when it has none).
    Node Application(const QString& name) {
        for (const Node& app : Children({"org.a11y.atspi.Registry", kRoot}))
            if (Name(app) == name)
                return app;
        return {};
    }

    std::vector<Node> Children(const Node& n) {
        std::vector<Node> out;
        if (!n.Valid())
            return out;
        QDBusMessage reply = Call(n, "org.a11y.atspi.Accessible", "GetChildren", {});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return out;
        const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString bus;
            QDBusObjectPath path;
            list.beginStructure();
            list >> bus >> path;
            list.endStructure();
            out.push_back({bus, path.path()});
        }
        list.endArray();
        return out;
    }
    QString Role(const Node& n) {
        return First(Call(n, "org.a11y.atspi.Accessible", "GetRoleName", {})).toString();
    }
    QString Name(const Node& n) {
        return Property(n, "org.a11y.atspi.Accessible", "Name").toString();
    }
    // The place on the screen.
    QRect Extents(const Node& n) {
        QDBusMessage reply =
            Call(n, "org.a11y.atspi.Component", "GetExtents", {QVariant::fromValue(uint(0))});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        const QDBusArgument box = reply.arguments().at(0).value<QDBusArgument>();
        int x = 0, y = 0, w = 0, h = 0;
        box.beginStructure();
        box >> x >> y >> w >> h;
        box.endStructure();
        return {x, y, w, h};
    }

    // Every node under n, depth first, for which match holds.
    void Walk(const Node& n, const std::function<bool(const Node&)>& match,
              std::vector<Node>& found, int depth = 0) {
        if (depth > 40)
            return;
        for (const Node& c : Children(n)) {
            if (match(c))
                found.push_back(c);
            Walk(c, match, found, depth + 1);
        }
    }
    // The first node under n of that role whose name holds the text.
    Node Find(const Node& n, const QString& role, const QString& name) {
        std::vector<Node> found;
        Walk(
            n, [&](const Node& c) { return Role(c) == role && Name(c).contains(name); }, found);
        return found.empty() ? Node{} : found.front();
    }
    // The names of every node under n of that role.
    std::vector<std::string> Names(const Node& n, const QString& role) {
        std::vector<Node> found;
        Walk(
            n, [&](const Node& c) { return Role(c) == role; }, found);
        std::vector<std::string> out;
        for (const Node& f : found)
            out.push_back(Name(f).toStdString());
        return out;
    }

    // The node's action of that name (its first one when the name is
    // empty), done.
    bool Act(const Node& n, const QString& action = {}) {
        QDBusMessage count = Call(n, "org.a11y.atspi.Action", "GetNActions", {});
        const int actions = First(count).toInt();
        for (int i = 0; i < actions; ++i) {
            QDBusMessage name =
                Call(n, "org.a11y.atspi.Action", "GetName", {QVariant::fromValue(i)});
            if (!action.isEmpty() &&
                First(name).toString().compare(action, Qt::CaseInsensitive) != 0)
                continue;
            QDBusMessage done =
                Call(n, "org.a11y.atspi.Action", "DoAction", {QVariant::fromValue(i)});
            return done.type() == QDBusMessage::ReplyMessage;
        }
        return false;
    }
    // The field's text replaced, as typing it would.
    bool Type(const Node& n, const QString& text) {
        QDBusMessage done =
            Call(n, "org.a11y.atspi.EditableText", "SetTextContents", {QVariant::fromValue(text)});
        return First(done).toBool();
    }
    // The mouse at the middle of the node: "b1c" a click, "b1d" a double
    // click, "b3c" a right click.
    bool Mouse(const Node& n, const char* what) {
        const QRect r = Extents(n);
        if (r.width() <= 0 || r.height() <= 0)
            return false;
        QDBusMessage m = QDBusMessage::createMethodCall(
            "org.a11y.atspi.Registry", "/org/a11y/atspi/registry/deviceeventcontroller",
            "org.a11y.atspi.DeviceEventController", "GenerateMouseEvent");
        m << r.center().x() << r.center().y() << QString::fromLatin1(what);
        return bus_.call(m, QDBus::Block, 30000).type() == QDBusMessage::ReplyMessage;
    }
    // A key pressed and let go, by its X key symbol (0xff0d Return).
    bool Key(int keysym) {
        QDBusMessage m = QDBusMessage::createMethodCall(
            "org.a11y.atspi.Registry", "/org/a11y/atspi/registry/deviceeventcontroller",
            "org.a11y.atspi.DeviceEventController", "GenerateKeyboardEvent");
        constexpr uint kBySymbol = 3;
        m << keysym << QString() << kBySymbol;
        return bus_.call(m, QDBus::Block, 30000).type() == QDBusMessage::ReplyMessage;
    }
    // The tree under n, one line a node ("role "name" x,y wxh"), for a
    // failure's report.
    std::string Dump(const Node& n, int depth = 0) {
        std::string out;
        if (depth > 40)
            return out;
        for (const Node& c : Children(n)) {
            const QRect r = Extents(c);
            out += std::string(size_t(depth) * 2, ' ') + Role(c).toStdString() + " \"" +
                   Name(c).toStdString() + "\" " + std::to_string(r.x()) + "," +
                   std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
                   std::to_string(r.height()) + "\n";
            out += Dump(c, depth + 1);
        }
        return out;
    }

private:
    static constexpr const char* kRoot = "/org/a11y/atspi/accessible/root";

    QDBusMessage Call(const Node& n, const char* interface, const char* method,
                      const QList<QVariant>& args) {
        if (!n.Valid())
            return {};
        QDBusMessage m = QDBusMessage::createMethodCall(n.bus, n.path, interface, method);
        m.setArguments(args);
        return bus_.call(m, QDBus::Block, 30000);
    }
    // A reply's first value (some come as variants).
    static QVariant First(const QDBusMessage& reply) {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        const QVariant v = reply.arguments().at(0);
        return v.canConvert<QDBusVariant>() ? v.value<QDBusVariant>().variant() : v;
    }
    QVariant Property(const Node& n, const char* interface, const char* name) {
        QDBusMessage reply = Call(n, "org.freedesktop.DBus.Properties", "Get",
                                  {QString::fromLatin1(interface), QString::fromLatin1(name)});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().at(0).value<QDBusVariant>().variant();
    }

    QDBusConnection bus_{QString()};
};

} // namespace xs
