// Calls between two viewers on the loopback: placed, taken, refused, hung up,
// certificates nobody vouches for, members, messages and markup lines.
#include <sys/stat.h>

#include "ConfTestSupport.h"

namespace {

using ct::Connect;
using ct::PumpUntil;
using ct::Viewer;

[[maybe_unused]] auto* gEnv = ::testing::AddGlobalTestEnvironment(new ct::Environment);

TEST(Call, PlacedByAddressAndTakenListsTheMembersOnBothSides) {
    Viewer alice("alice"), bob("bob");
    Connect(alice, bob);
    EXPECT_EQ(bob.user.rings, 1);
    EXPECT_EQ(alice.user.rings, 0);
    for (Viewer* v : {&alice, &bob}) {
        ASSERT_EQ(v->C().Members().size(), 2u);
        EXPECT_TRUE(v->C().InConference());
        // The data, sharing and file-transfer channels.
        EXPECT_EQ(v->C().ChannelCount(), 3u);
    }
    auto names = [](Viewer& v) {
        std::vector<std::string> n;
        for (const auto& m : v.C().Members())
            n.push_back(m->name + (m->local ? "*" : ""));
        return n;
    };
    EXPECT_EQ(names(alice), (std::vector<std::string>{"alice*", "bob"}));
    EXPECT_EQ(names(bob), (std::vector<std::string>{"bob*", "alice"}));
    // The caller's viewer is the conference's top provider on both sides.
    for (Viewer* v : {&alice, &bob})
        for (const auto& m : v->C().Members())
            EXPECT_EQ(m->topProvider, m->name == "alice") << m->name;
    EXPECT_TRUE(alice.Traced("CreateCall succeeded"));
    EXPECT_TRUE(bob.TracedStart("VcCallNotify::StateChanged3 uState=NM_CALL_ACCEPTED"));
    // Markup lines from the other side's members are trusted; others not.
    EXPECT_TRUE(bob.C().TrustsPeer("alice"));
    EXPECT_FALSE(bob.C().TrustsPeer("bob"));
    EXPECT_FALSE(bob.C().TrustsPeer("mallory"));
}

TEST(Call, MessagesAndMarkupLinesArriveInOrderWithTheirHeaders) {
    Viewer alice("alice"), bob("bob");
    Connect(alice, bob);
    ASSERT_EQ(alice.C().SendText("Größe prüfen"), nm::S_OK);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(alice.C().SendMarkupLine("LINE " + std::to_string(i) + " 1.5 2.5"), nm::S_OK);
    ASSERT_TRUE(PumpUntil([&] { return bob.user.lines.size() == 20; }));
    ASSERT_EQ(bob.user.texts, std::vector<std::string>{"Größe prüfen"});
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(bob.user.lines[i], "LINE " + std::to_string(i) + " 1.5 2.5");
    // Sender and receiver trace the message with its header.
    EXPECT_TRUE(alice.Traced("Msg to Everyone"));
    EXPECT_TRUE(bob.Traced("Message from alice"));
    // A whisper goes to one member.
    nm::INmMember* toAlice = nullptr;
    for (const auto& m : bob.C().Members())
        if (!m->local)
            toAlice = m->member;
    ASSERT_EQ(bob.C().SendText("only you", toAlice), nm::S_OK);
    ASSERT_TRUE(PumpUntil([&] { return alice.user.texts.size() == 1; }));
    EXPECT_EQ(alice.user.texts[0], "only you");
    EXPECT_TRUE(alice.Traced("Whisper from bob"));
    EXPECT_TRUE(bob.Traced("Whisper to alice"));
    // Our own lines never come back to us.
    EXPECT_TRUE(alice.user.lines.empty());
}

// Hanging up from either side leaves both clean, and the next call works.
class HangUp : public ::testing::TestWithParam<bool> {};

TEST_P(HangUp, LeavesBothSidesClean) {
    Viewer alice("alice"), bob("bob");
    Connect(alice, bob);
    Viewer& leaving = GetParam() ? alice : bob;
    EXPECT_EQ(leaving.C().Leave(), 1);
    ASSERT_TRUE(PumpUntil([&] { return ct::Clean(alice) && ct::Clean(bob); }));
    EXPECT_EQ(alice.C().SendText("anyone?"), nm::NM_E_NOT_ACTIVE);
    // The conference stays listed and carries the next call.
    ASSERT_EQ(alice.C().PlaceCall(nullptr, bob.Address(), 0, 0), vc::kCallPlaced);
    ASSERT_TRUE(PumpUntil([&] { return alice.Remote() == 1 && bob.Remote() == 1; }));
    EXPECT_EQ(alice.C().ConferenceCount(), 1u);
    EXPECT_EQ(bob.user.rings, 2);
}

INSTANTIATE_TEST_SUITE_P(Call, HangUp, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ByCaller" : "ByCallee"; });

TEST(Call, ARefusedCallChangesNothing) {
    Viewer alice("alice"), bob("bob");
    bob.user.takeCalls = false;
    ct::Listen(bob);
    ASSERT_EQ(alice.C().PlaceCall(nullptr, bob.Address(), 0, 0), vc::kCallPlaced);
    ASSERT_TRUE(PumpUntil(
        [&] { return alice.TracedStart("VcCallNotify::StateChanged4 uState=NM_CALL_REJECTED"); }));
    EXPECT_EQ(bob.user.rings, 1);
    EXPECT_TRUE(ct::Clean(alice));
    EXPECT_TRUE(ct::Clean(bob));
    EXPECT_EQ(alice.C().ConferenceCount(), 0u);
    EXPECT_EQ(bob.C().ConferenceCount(), 0u);
}

// A certificate that nobody vouches for is taken only when the user says
// so; refused on either side, the call ends before it rings.
struct CertCase {
    const char* name;
    bool callerTakes;
    bool calleeTakes;
};

class UnknownCertificate : public ::testing::TestWithParam<CertCase> {};

TEST_P(UnknownCertificate, RefusedEndsTheCallBeforeItRings) {
    Viewer alice("alice"), bob("bob");
    alice.user.takeCertificates = GetParam().callerTakes;
    bob.user.takeCertificates = GetParam().calleeTakes;
    ct::Listen(bob);
    ASSERT_EQ(alice.C().PlaceCall(nullptr, bob.Address(), 0, 0), vc::kCallPlaced);
    ASSERT_TRUE(PumpUntil(
        [&] { return alice.TracedStart("VcCallNotify::StateChanged4 uState=NM_CALL_CANCELED"); }));
    EXPECT_EQ(bob.user.rings, 0);
    EXPECT_TRUE(ct::Clean(alice));
    EXPECT_TRUE(ct::Clean(bob));
    EXPECT_EQ(bob.C().CallCount(), 0u);
    // Nothing refused is remembered.
    EXPECT_FALSE(alice.user.certificateQuestions == 0 && bob.user.certificateQuestions == 0);
}

INSTANTIATE_TEST_SUITE_P(Call, UnknownCertificate,
                         ::testing::Values(CertCase{"CallerRefusesTheCallee", false, true},
                                           CertCase{"CalleeRefusesTheCaller", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Call, AnAcceptedCertificateIsRememberedAndAnAuthorityVouches) {
    Viewer alice("alice"), bob("bob");
    Connect(alice, bob);
    EXPECT_EQ(alice.user.certificateQuestions, 1);
    EXPECT_EQ(bob.user.certificateQuestions, 1);
    alice.C().Leave();
    ASSERT_TRUE(PumpUntil([&] { return ct::Clean(alice) && ct::Clean(bob); }));
    ASSERT_EQ(alice.C().PlaceCall(nullptr, bob.Address(), 0, 0), vc::kCallPlaced);
    ASSERT_TRUE(PumpUntil([&] { return alice.Remote() == 1 && bob.Remote() == 1; }));
    EXPECT_EQ(alice.user.certificateQuestions, 1);
    EXPECT_EQ(bob.user.certificateQuestions, 1);

    // Certificates of an authority both trust need no question.
    Viewer carol("carol", true, true), dave("dave", true, true);
    carol.user.takeCertificates = dave.user.takeCertificates = false;
    Connect(carol, dave);
    EXPECT_EQ(carol.user.certificateQuestions, 0);
    EXPECT_EQ(dave.user.certificateQuestions, 0);
}

TEST(Call, WithoutACertificateTheServiceDoesNotStartAndSaysWhy) {
    nm::NmOptions o;
    o.folder = ct::Folder("nocert").string();
    o.port = 0;
    ct::TestUser user;
    vc::VcConference c(o, &user);
    std::vector<std::string> traces;
    c.trace.sink = [&](std::uint32_t, const std::string& t) { traces.push_back(t); };
    EXPECT_EQ(c.PlaceCall(nullptr, "127.0.0.1", 0, 0), vc::kCallNoManager);
    EXPECT_NE(c.StartFailure().find("no certificate"), std::string::npos) << c.StartFailure();
    EXPECT_NE(std::find(traces.begin(), traces.end(), "Failed to monitor incoming calls"),
              traces.end());
    // The start is not tried again.
    traces.clear();
    EXPECT_EQ(c.PlaceCall(nullptr, "127.0.0.1", 0, 0), vc::kCallNoManager);
    EXPECT_EQ(traces, std::vector<std::string>{"No conference manager object"});
    EXPECT_EQ(c.Leave(), 0);
    EXPECT_EQ(traces.back(), "No conference object");
}

TEST(Call, AnAddressNobodyAnswersAtEndsTheCall) {
    Viewer alice("alice");
    ct::Listen(alice);
    // A port that was just free: nobody listens there.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const auto port = probe.serverPort();
    probe.close();
    ASSERT_EQ(alice.C().PlaceCall(nullptr, "127.0.0.1:" + std::to_string(port), 0, 0),
              vc::kCallPlaced);
    ASSERT_TRUE(PumpUntil(
        [&] { return alice.TracedStart("VcCallNotify::StateChanged4 uState=NM_CALL_CANCELED"); }));
    EXPECT_TRUE(ct::Clean(alice));
    // An address that does not read is refused at once.
    EXPECT_EQ(alice.C().PlaceCall(nullptr, "", 0, 0), vc::kCallRefused);
}

} // namespace
