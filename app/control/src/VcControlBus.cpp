/*
 * Puts a control on D-Bus so that other programs of the same user can call it and hear its events.
 * An incoming call has its arguments turned into DvVariant values, is passed to the control, and
 * is answered with the result, a code and the arguments. Events travel the other way, from the
 * control's Advise callback through Emit to a bus signal. Nothing flows until Start has succeeded,
 * and the destructor takes the steps back.
 */
#include "dravelin_control/VcControlBus.h"

#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>
#include <QtDBus/QDBusVirtualObject>

#include <unistd.h>

#include "dravelin_control/DravelinX.h"

namespace {

// Tells clients the call signatures. It is kept by hand, so method names, argument counts and
// order must agree with handleMessage and Emit.
const char* const kIntrospection = R"(  <interface name="org.dravelin.DravelinX">
    <method name="Invoke">
      <arg direction="in" type="s" name="name"/>
      <arg direction="in" type="u" name="kind"/>
      <arg direction="in" type="av" name="args"/>
      <arg direction="out" type="v" name="result"/>
      <arg direction="out" type="i" name="code"/>
      <arg direction="out" type="av" name="args"/>
    </method>
    <method name="InvokeById">
      <arg direction="in" type="i" name="dispid"/>
      <arg direction="in" type="u" name="kind"/>
      <arg direction="in" type="av" name="args"/>
      <arg direction="out" type="v" name="result"/>
      <arg direction="out" type="i" name="code"/>
      <arg direction="out" type="av" name="args"/>
    </method>
    <method name="GetIDOfName">
      <arg direction="in" type="s" name="name"/>
      <arg direction="out" type="i" name="code"/>
      <arg direction="out" type="i" name="dispid"/>
    </method>
    <signal name="Event">
      <arg type="i" name="dispid"/>
      <arg type="s" name="name"/>
      <arg type="av" name="args"/>
    </signal>
  </interface>
)";

// Types without a case become Empty. 64-bit integers become doubles, which are exact only up to
// 2^53.
DvVariant FromQt(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return DvVariant(v.toBool());
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return DvVariant(static_cast<std::int16_t>(v.toInt()));
    case QMetaType::Int:
    case QMetaType::UInt:
        return DvVariant(static_cast<std::int32_t>(v.toLongLong()));
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return DvVariant(v.toDouble());
    case QMetaType::Double:
        return DvVariant(v.toDouble());
    case QMetaType::QString:
        return DvVariant(v.toString().toStdString());
    default:
        return DvVariant();
    }
}

// The conversions' return values can be ignored because each case asks for the type the value
// already has.
QVariant ToQt(const DvVariant& v) {
    bool b = false;
    std::int16_t s = 0;
    std::int32_t l = 0;
    double d = 0.0;
    switch (v.GetType()) {
    case DvVariant::Type::Bool:
        v.ToBool(&b);
        return QVariant(b);
    case DvVariant::Type::Short:
        v.ToShort(&s);
        // fromValue keeps the value a short, so it travels as D-Bus type n and not as i.
        return QVariant::fromValue(static_cast<short>(s));
    case DvVariant::Type::Long:
        v.ToLong(&l);
        return QVariant(static_cast<int>(l));
    case DvVariant::Type::Double:
        v.ToDouble(&d);
        return QVariant(d);
    case DvVariant::Type::String:
        return QVariant(QString::fromStdString(v.ToString()));
    case DvVariant::Type::Empty:
        break;
    }
    // A D-Bus variant cannot be empty: nothing is an empty text.
    return QVariant(QString());
}

// The av argument: its values, unwrapped.
std::vector<DvVariant> Arguments(const QVariant& v) {
    std::vector<DvVariant> out;
    // An av normally arrives still marshalled and has to be read in sequence between beginArray
    // and endArray. The other branch takes a list that is already unpacked, whose items may or may
    // not be wrapped; a value that is no list yields no arguments.
    if (v.canConvert<QDBusArgument>()) {
        const QDBusArgument arg = v.value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            QDBusVariant item;
            arg >> item;
            out.push_back(FromQt(item.variant()));
        }
        arg.endArray();
    } else {
        for (const QVariant& item : v.toList())
            out.push_back(FromQt(
                item.canConvert<QDBusVariant>() ? item.value<QDBusVariant>().variant() : item));
    }
    return out;
}

QVariantList ToList(const std::vector<DvVariant>& args) {
    QVariantList out;
    for (const DvVariant& a : args)
        out << ToQt(a); // each item of a list goes as a variant of its own
    return out;
}

} // namespace

const char* VgControlBusInterface() {
    return kIntrospection;
}

// Receives the calls made to the registered path. It holds the control by reference, so the
// control must outlive it, and the bus connection refers to this object until it is unregistered.
struct VcControlBus::Impl : QDBusVirtualObject {
    explicit Impl(DravelinX& x) : control(x) {}

    QString introspect(const QString&) const override { return QString::fromUtf8(kIntrospection); }

    // Returning true means a reply has been sent. False leaves the message to QtDBus, which is
    // right for interfaces other than the control's.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QLatin1String(kControlBusInterface))
            return false;
        // Another user's program gets nothing of this one's control.
        const auto uid = connection.interface()->serviceUid(message.service());
        // The bus itself is asked for the sender's user id. If it cannot tell, the call is refused
        // just like one from another user.
        if (!uid.isValid() || uid.value() != getuid()) {
            connection.send(message.createErrorReply(QDBusError::AccessDenied,
                                                     QStringLiteral("not the control's user")));
            return true;
        }
        const QVariantList in = message.arguments();
        const QString member = message.member();
        // The argument count is part of the match: a known method with the wrong number of
        // arguments ends in the UnknownMethod reply below.
        if (member == QLatin1String("GetIDOfName") && in.size() == 1) {
            int dispid = 0;
            const std::int32_t code = control.GetIDOfName(in[0].toString().toStdString(), &dispid);
            connection.send(
                message.createReply({QVariant(static_cast<int>(code)), QVariant(dispid)}));
            return true;
        }
        if ((member == QLatin1String("Invoke") || member == QLatin1String("InvokeById")) &&
            in.size() == 3) {
            // The same vector goes to the control and then into the reply, so the caller receives
            // the arguments as the call left them.
            std::vector<DvVariant> args = Arguments(in[2]);
            DvVariant result;
            const unsigned kind = in[1].toUInt();
            const std::int32_t code =
                member == QLatin1String("Invoke")
                    ? control.Invoke(in[0].toString().toStdString(), kind, args, &result)
                    : control.Invoke(in[0].toInt(), kind, args, &result);
            // A failure code from the control still goes out as a normal reply, so callers must
            // look at the code. The result is wrapped because the signature promises a variant; an
            // Empty one arrives as empty text.
            connection.send(
                message.createReply({QVariant::fromValue(QDBusVariant(ToQt(result))),
                                     QVariant(static_cast<int>(code)), QVariant(ToList(args))}));
            return true;
        }
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, member));
        return true;
    }

    // Sends one event as a signal. An id not found in the event table still goes out, with an
    // empty name.
    void Emit(int dispid, const std::vector<DvVariant>& args) {
        if (!connection)
            return;
        const char* name = "";
        for (const VcDispatchMember& e : VgControlEvents())
            if (e.dispid == dispid)
                name = e.name;
        QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(kControlBusPath),
                                                         QLatin1String(kControlBusInterface),
                                                         QStringLiteral("Event"));
        signal << dispid << QString::fromUtf8(name) << QVariant(ToList(args));
        connection->send(signal);
    }

    DravelinX& control;
    // Set only once Start has registered both object and name, so it also tells whether the bus is
    // running.
    std::unique_ptr<QDBusConnection> connection;
    QString connectionName;
    QString service;
    std::string error;
    // Zero means no subscription to the control's events.
    int cookie = 0;
};

VcControlBus::VcControlBus(DravelinX& control) : impl_(std::make_unique<Impl>(control)) {}

// The order matters. Unsubscribing first keeps events from reaching Emit during the teardown, and
// the object leaves the bus before its memory goes. The held connection is released before
// disconnectFromBus closes it by name.
VcControlBus::~VcControlBus() {
    if (impl_->cookie)
        impl_->control.Unadvise(impl_->cookie);
    if (impl_->connection) {
        impl_->connection->unregisterObject(QLatin1String(kControlBusPath));
        if (!impl_->service.isEmpty())
            impl_->connection->unregisterService(impl_->service);
        impl_->connection.reset();
        if (!impl_->connectionName.isEmpty())
            QDBusConnection::disconnectFromBus(impl_->connectionName);
    }
}

// An empty address means the session bus and an empty name one built from the process id. Once
// started, further calls return true and ignore their arguments. A failed call stores no
// connection, so Start may be tried again.
bool VcControlBus::Start(const std::string& address, const std::string& name) {
    if (impl_->connection)
        return true;
    // connectToBus hands back an existing connection when the name is known, so each attempt takes
    // a new number to get one of its own.
    static int counter = 0;
    const QString connectionName = QStringLiteral("dravelin-control-%1").arg(++counter);
    QDBusConnection bus =
        address.empty()
            ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)
            : QDBusConnection::connectToBus(QString::fromStdString(address), connectionName);
    impl_->connectionName = connectionName;
    if (!bus.isConnected()) {
        impl_->error = "no bus: " + bus.lastError().message().toStdString();
        QDBusConnection::disconnectFromBus(connectionName);
        impl_->connectionName.clear();
        return false;
    }
    // Process 4321 gets a last element of p4321; the letter is needed because an element of a bus
    // name may not begin with a digit.
    const QString service = name.empty()
                                ? QStringLiteral("org.dravelin.DravelinX.p%1").arg(getpid())
                                : QString::fromStdString(name);
    // The object is registered before the name, so a client that sees the name appear finds the
    // object already there.
    if (!bus.registerVirtualObject(QLatin1String(kControlBusPath), impl_.get()) ||
        !bus.registerService(service)) {
        impl_->error = "the name or path is taken: " + bus.lastError().message().toStdString();
        bus.unregisterObject(QLatin1String(kControlBusPath));
        QDBusConnection::disconnectFromBus(connectionName);
        impl_->connectionName.clear();
        return false;
    }
    impl_->connection = std::make_unique<QDBusConnection>(bus);
    impl_->service = service;
    Impl* impl = impl_.get();
    // The callback holds a plain pointer to Impl, valid because the destructor unsubscribes before
    // Impl is freed.
    impl_->cookie = impl_->control.Advise(
        [impl](int dispid, const std::vector<DvVariant>& args) { impl->Emit(dispid, args); });
    return true;
}

// Empty until Start has succeeded.
std::string VcControlBus::ServiceName() const {
    return impl_->service.toStdString();
}

// False both before a successful Start and after the bus has dropped the connection.
bool VcControlBus::Connected() const {
    return impl_->connection && impl_->connection->isConnected();
}

// Holds the reason of the last failed Start; a later success does not clear it.
std::string VcControlBus::Error() const {
    return impl_->error;
}
