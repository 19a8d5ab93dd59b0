// Peers that do not keep to the protocol: the viewer drops them and goes on
// serving its user.
#include <QtCore/QFile>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QSslSocket>

#include "ConfTestSupport.h"
#include "NmWire.h"

namespace {

using ct::PumpUntil;
using ct::Viewer;

// A peer that talks TLS with a certificate of its own and sends what the
// test says.
struct Peer {
    // The disconnect handler stores this object's address, so a Peer must stay where it was built;
    // the socket member already rules out copying.
    QSslSocket socket;
    bool gone = false;
    Peer(const Viewer& to, const ct::Identity& id) {
        QFile c(QString::fromStdString(id.cert)), k(QString::fromStdString(id.key));
        c.open(QIODevice::ReadOnly);
        k.open(QIODevice::ReadOnly);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(c.readAll()));
        tls.setPrivateKey(QSslKey(k.readAll(), QSsl::Ec));
        // Without this, a viewer certificate that the system's authorities do not vouch for would
        // end the handshake on the peer's side, before the test could send anything.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        // The configuration must be in place before connecting, since the handshake takes the
        // certificate and key from it.
        socket.setSslConfiguration(tls);
        QObject::connect(&socket, &QSslSocket::disconnected, [this] { gone = true; });
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), to.conference->Port());
    }
    // Waiting for either outcome ends the wait early when the viewer hangs up; the second check
    // then tells success from a drop.
    bool Encrypted() {
        return PumpUntil([&] { return socket.isEncrypted() || gone; }) && socket.isEncrypted();
    }
    // The write only queues the bytes. They leave while the event loop runs, so a caller has to
    // pump afterwards.
    void Send(const std::vector<unsigned char>& bytes) {
        socket.write(reinterpret_cast<const char*>(bytes.data()),
                     static_cast<qint64>(bytes.size()));
    }
    void Hello() {
        nm::wire::Writer w(nm::wire::Kind::Hello);
        w.U16(nm::wire::kVersion).Str("mallory");
        Send(w.Frame());
    }
};

// Takes plain unsigned values so that tables need no casts; each is cut to its low 8 bits, so keep
// them at 0xFF or below.
std::vector<unsigned char> Raw(std::initializer_list<unsigned> bytes) {
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

struct HostileCase {
    const char* name;
    bool greet;                      // the peer says hello first
    // Empty means that the peer sends nothing at this step, as in SilentPeer.
    std::vector<unsigned char> sent; // then this
};

class Hostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(Hostile, PeerIsDroppedAndTheViewerServesItsUser) {
    Viewer bob("bob"), alice("alice");
    ct::Listen(bob);
    Peer mallory(bob, ct::MakeIdentity("mallory"));
    ASSERT_TRUE(mallory.Encrypted());
    if (GetParam().greet)
        mallory.Hello();
    mallory.Send(GetParam().sent);
    // Dropped at once, or when the greeting or the message is overdue.
    ASSERT_TRUE(PumpUntil([&] { return mallory.gone; }));
    // A valid greeting is enough to ring the user once, even if the next message is bad; without
    // one the user hears nothing.
    EXPECT_EQ(bob.user.rings, GetParam().greet ? 1 : 0);
    ASSERT_TRUE(PumpUntil([&] { return ct::Clean(bob); }));
    ct::Connect(alice, bob);
}

nm::wire::Writer Frame(nm::wire::Kind kind) {
    return nm::wire::Writer(kind);
}

// Raw frames start with a four-byte length, high byte first, and then the kind. StopsMidMessage
// announces 0x00010000 = 65536 bytes but sends 5, and StopsInsideTheGreeting announces 32 and
// sends 2, so both leave the viewer waiting. EmptyFrame has length 0 and so no room even for a
// kind.
INSTANTIATE_TEST_SUITE_P(
    Conference, Hostile,
    ::testing::Values(
        HostileCase{"HugeLengthBeforeTheGreeting", false, Raw({0xFF, 0xFF, 0xFF, 0xF0, 1})},
        HostileCase{"LongGreeting", false, Raw({0x00, 0x00, 0x10, 0x00, 1})},
        HostileCase{"SomethingElseFirst", false, Frame(nm::wire::Kind::Data).U32(0x10).Frame()},
        HostileCase{"SilentPeer", false, {}},
        HostileCase{"StopsInsideTheGreeting", false, Raw({0x00, 0x00, 0x00, 0x20, 1, 0})},
        HostileCase{"HugeLengthAfterTheGreeting", true, Raw({0x7F, 0xFF, 0xFF, 0xFF, 4})},
        HostileCase{"StopsMidMessage", true, Raw({0x00, 0x01, 0x00, 0x00, 4, 0, 0, 0, 0x10})},
        HostileCase{"AcceptOutOfTurn", true, Frame(nm::wire::Kind::Accept).Frame()},
        HostileCase{"SecondGreeting", true,
                    Frame(nm::wire::Kind::Hello).U16(1).Str("again").Frame()},
        HostileCase{"UnknownKind", true, Raw({0x00, 0x00, 0x00, 0x01, 99})},
        HostileCase{"EmptyFrame", true, Raw({0x00, 0x00, 0x00, 0x00})}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameterised cases run under the suite name Conference/Hostile, so this plain test can use
// Hostile without clashing with the fixture.
TEST(Hostile, JunkWithoutTlsAndManyConnectionsLeaveTheViewerServing) {
    Viewer bob("bob"), alice("alice");
    ct::Listen(bob);
    // A thousand connection attempts, fifty at a time: some write junk, all
    // go away again.
    for (int round = 0; round < 20; ++round) {
        std::vector<std::unique_ptr<QTcpSocket>> batch;
        for (int i = 0; i < 50; ++i) {
            auto s = std::make_unique<QTcpSocket>();
            s->connectToHost(QHostAddress::LocalHost, bob.conference->Port());
            batch.push_back(std::move(s));
        }
        for (auto& s : batch) {
            // An attempt leaves the connecting state on failure too, so a refused one does not
            // hold up the round; only those that got through write junk.
            ASSERT_TRUE(PumpUntil([&] { return s->state() != QAbstractSocket::ConnectingState; }));
            if (s->state() == QAbstractSocket::ConnectedState)
                s->write("GET / HTTP/1.0\r\n\r\n\x16\x03\x01\xFF\xFF", 23);
        }
        // Abort closes at once and discards unsent bytes, so some junk may never reach the viewer.
        for (auto& s : batch)
            s->abort();
    }
    // Connections that never greet are few: the rest are closed at once.
    std::vector<std::unique_ptr<QTcpSocket>> silent;
    int closed = 0;
    for (int i = 0; i < 40; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        QObject::connect(s.get(), &QTcpSocket::disconnected, [&closed] { ++closed; });
        s->connectToHost(QHostAddress::LocalHost, bob.conference->Port());
        silent.push_back(std::move(s));
    }
    // With 24 of the 40 closed, at most 16 are still held open. The count is judged before the
    // sockets are destroyed, because destroying a connected one also closes it and can raise the
    // count.
    ASSERT_TRUE(PumpUntil([&] { return closed >= 24; }));
    silent.clear();
    // Once they are gone, calls come through again.
    ASSERT_TRUE(PumpUntil([&] { return nm::PendingConnections(bob.C().Manager()) == 0; }));
    ct::Connect(alice, bob);
    EXPECT_EQ(bob.Remote(), 1u);
}

} // namespace
