// Data-channel blocks as the viewer reads them: headers, colours, and blocks
// whose offsets or terminator do not fit.
#include "ConfTestSupport.h"
#include "VcConferenceSinks.h"

namespace {

using ct::Viewer;

// Builds a block as a four-byte offset, optional padding, UTF-16 text with the low byte first, and
// a two-byte zero. The offset is written as given and not worked out from the padding, so a case
// can make it wrong. Block(4, u"ab", false) gives 04 00 00 00 61 00 62 00.
std::vector<unsigned char> Block(std::uint32_t offset, const std::u16string& text,
                                 bool terminated = true, size_t pad = 0) {
    // Header and padding start as zeros, so the text begins at byte 4 + pad, whatever the offset
    // says.
    std::vector<unsigned char> b(4 + pad, 0);
    // Low byte first: 4000 is 0x0FA0 and becomes A0 0F 00 00.
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<unsigned char>(offset >> (8 * i));
    for (char16_t c : text) {
        b.push_back(static_cast<unsigned char>(c & 0xFF));
        b.push_back(static_cast<unsigned char>(c >> 8));
    }
    if (terminated)
        b.push_back(0), b.push_back(0);
    return b;
}

// One call of DataReceived and the trace it must give. In the table below, flag 0x20 turns
// "Message" into "Whisper", and a block without 0x80 counts as partial.
struct BlockCase {
    const char* name;
    std::vector<unsigned char> block;
    std::uint32_t flags;
    bool knownSender;
    // The lines traced after the size line.
    std::vector<std::pair<std::uint32_t, std::string>> lines;
};

class ReceivedBlock : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ReceivedBlock, GivesItsLines) {
    // The first case to run connects the pair and the later ones reuse it, so a case must leave
    // the call standing.
    static Viewer* alice = nullptr;
    static Viewer* bob = nullptr;
    if (!bob) {
        alice = new Viewer("alice");
        bob = new Viewer("bob");
        ct::Connect(*alice, *bob);
    }
    nm::INmMember* from = nullptr;
    for (const auto& m : bob->C().Members())
        if (!m->local)
            from = m->member;
    ASSERT_NE(from, nullptr);
    // Lines left by connecting or by an earlier case would shift the positions checked below, so
    // both lists are emptied just before the call.
    bob->traces.clear();
    bob->user.texts.clear();
    const auto& c = GetParam();
    // The block is handed straight to the viewer without crossing the network, so the results can
    // be checked at once, with no pumping.
    bob->C().DataReceived(c.knownSender ? from : nullptr,
                          static_cast<std::uint32_t>(c.block.size()), c.block.data(), c.flags);
    // This has to stop the test on failure, because the first element and begin() + 1 below need
    // at least one line.
    ASSERT_FALSE(bob->traces.empty());
    EXPECT_EQ(bob->traces[0].second.rfind("VcDataNotify::DataReceived uSize=", 0), 0u);
    using Lines = std::vector<std::pair<std::uint32_t, std::string>>;
    EXPECT_EQ(Lines(bob->traces.begin() + 1, bob->traces.end()), c.lines);
    // Only a whole, readable block from a member reaches the user.
    const bool read = c.lines.size() == 2 && c.knownSender;
    EXPECT_EQ(bob->user.texts.size(), read ? 1u : 0u);
}

// Seven UTF-16 units, so 14 bytes of text and a 20-byte block with header and terminator. The Ü is
// a single unit, DC 00, but two bytes in UTF-8, which shows whether the text is really converted.
const std::u16string kHi = u"Hi Ümit";

// The bad offsets each test a different bound of the 20-byte block: 4000 lies past the end, and 2
// points into the offset field itself. 0xFFFFFFF0 catches a check that adds in 32 bits, since
// 0xFFFFFFF0 + 20 wraps round to 4 and would look small. TextFurtherOn is the valid counterpart,
// with 12 = 4 + 8 bytes of padding.
INSTANTIATE_TEST_SUITE_P(
    Conference, ReceivedBlock,
    ::testing::Values(
        BlockCase{"ToEveryone",
                  Block(4, kHi),
                  0x90,
                  true,
                  {{0, "Message from alice"}, {vc::kTraceMagenta, "Hi Ümit"}}},
        BlockCase{"Whisper",
                  Block(4, kHi),
                  0xA0,
                  true,
                  {{0, "Whisper from alice"}, {vc::kTraceMagenta, "Hi Ümit"}}},
        BlockCase{"NeitherFlag",
                  Block(4, kHi),
                  0x80,
                  true,
                  {{0, "Message from alice"}, {vc::kTraceMagenta, "Hi Ümit"}}},
        BlockCase{"FromNobodyKnown",
                  Block(4, kHi),
                  0x90,
                  false,
                  {{0, "Message from ????"}, {vc::kTraceMagenta, "Hi Ümit"}}},
        BlockCase{"TextFurtherOn",
                  Block(12, kHi, true, 8),
                  0x90,
                  true,
                  {{0, "Message from alice"}, {vc::kTraceMagenta, "Hi Ümit"}}},
        BlockCase{
            "Partial", Block(4, kHi), 0x10, true, {{vc::kTraceBlue, "Partial data received"}}},
        BlockCase{"OffsetPastTheEnd",
                  Block(4000, kHi),
                  0x90,
                  true,
                  {{vc::kTraceBlue, "Malformed data block"}}},
        BlockCase{"HugeOffset",
                  Block(0xFFFFFFF0u, kHi),
                  0x90,
                  true,
                  {{vc::kTraceBlue, "Malformed data block"}}},
        BlockCase{"OffsetInsideItself",
                  Block(2, kHi),
                  0x90,
                  true,
                  {{vc::kTraceBlue, "Malformed data block"}}},
        BlockCase{"NoTerminator",
                  Block(4, kHi, false),
                  0x90,
                  true,
                  {{vc::kTraceBlue, "Malformed data block"}}},
        BlockCase{"OddLastByte",
                  [] {
                      // The block ends 62 00 00, so its last two bytes are zero but belong to
                      // different units: one is the high half of "b", the other a lone extra byte.
                      // Looking only at the last two bytes would take them for a terminator.
                      auto b = Block(4, u"ab", false);
                      b.push_back(0);
                      return b;
                  }(),
                  0x90,
                  true,
                  {{vc::kTraceBlue, "Malformed data block"}}},
        BlockCase{"ShorterThanItsOffset",
                  {4, 0},
                  0x90,
                  true,
                  {{vc::kTraceBlue, "Malformed data block"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// No call is needed, as DataSent is invoked directly; a null receiver stands for everyone. Three
// lines in all also means that a new viewer has traced nothing before.
TEST(Message, ASentMessageToEveryoneIsPurple) {
    Viewer alice("alice");
    const auto b = Block(4, u"to all");
    alice.C().DataSent(nullptr, static_cast<std::uint32_t>(b.size()), b.data());
    ASSERT_EQ(alice.traces.size(), 3u);
    EXPECT_EQ(alice.traces[1], (std::pair<std::uint32_t, std::string>{0, "Msg to Everyone"}));
    EXPECT_EQ(alice.traces[2], (std::pair<std::uint32_t, std::string>{vc::kTracePurple, "to all"}));
}

// Each table has its own fallback for an unlisted code: plain hex, "(unknown)", or the prefix with
// a zero-padded number. The pair 0x8100012F and 0x81000130 checks a listed code and its unlisted
// neighbour.
TEST(Names, TablesAndUnlistedCodes) {
    EXPECT_EQ(vc::GetHrName(static_cast<nm::HRESULT>(0x80004005)), "E_FAIL");
    EXPECT_EQ(vc::GetHrName(0x1234), "0x1234");
    EXPECT_EQ(vc::GetHrName(static_cast<nm::HRESULT>(0x81000203)), "NM_E_NOT_ACTIVE");
    EXPECT_EQ(vc::GetIlsName(static_cast<nm::HRESULT>(0x8100010D)),
              "ILS_E_LDAP_UNAVAILABLE_CRIT_EXTENSION");
    EXPECT_EQ(vc::GetIlsName(static_cast<nm::HRESULT>(0x81000100)), "(unknown)");
    EXPECT_EQ(vc::GetIlsName(static_cast<nm::HRESULT>(0x81000016)), "ILS_E_ALREADY_REGISTERED");
    EXPECT_EQ(vc::GetIlsName(static_cast<nm::HRESULT>(0x8100012F)), "ILS_E_LDAP_NO_MEMORY");
    EXPECT_EQ(vc::GetIlsName(static_cast<nm::HRESULT>(0x81000130)), "(unknown)");
    EXPECT_EQ(vc::GetNmchName(8), "0008");
    EXPECT_EQ(vc::GetNmchName(32), "Ft");
    EXPECT_EQ(vc::GetConfnName(533), "CONFN_FT_COMPLETE");
    EXPECT_EQ(vc::GetConfnName(7), "CONFN_00000007");
    EXPECT_EQ(vc::GetCallStateName(5), "NM_CALL_ACCEPTED");
    EXPECT_EQ(vc::GetCallStateName(9), "NM_CALL_0009");
    EXPECT_EQ(vc::GetConfStateName(3), "NM_CONFERENCE_ACTIVE");
    EXPECT_EQ(vc::GetConfStateName(4), "NM_CONFERENCE_0004");
    // Two unlisted codes keep their own names (no shared buffer).
    const std::string a = vc::GetHrName(0x11), b = vc::GetHrName(0x22);
    EXPECT_EQ(a, "0x11");
    EXPECT_EQ(b, "0x22");
    EXPECT_EQ(vc::IlsErrorText("IIls::EnumUsers fails.", static_cast<nm::HRESULT>(0x80070057)),
              "\r\nIIls::EnumUsers fails.: returns ILS_E_PARAMETER (80070057)\r\n");
    // Facility 8: the low 16 bits.
    EXPECT_EQ(vc::IlsErrorText("x", static_cast<nm::HRESULT>(0x80080005)),
              "\r\nx: returns (unknown) (5)\r\n");
}

TEST(Sinks, AnswerTheirOwnInterfacesOnlyAndDisconnectOnlyWhenConnected) {
    Viewer alice("alice");
    // The sink counts its own references and destroys itself at zero, so it is held by a plain
    // pointer. It starts with one reference, which this test has to release.
    auto* sink = new vc::VcDataNotify(alice.conference.get());
    alice.traces.clear();
    void* p = nullptr;
    // A refused query must also clear the output pointer, so that a caller who ignores the result
    // does not use a stale one.
    EXPECT_EQ(sink->QueryInterface(nm::IID_INmCallNotify, &p), nm::E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(alice.traces.back().second,
              "VcDataNotify::QueryInterface(): Called on unknown interface.");
    ASSERT_EQ(sink->QueryInterface(nm::IID_INmChannelDataNotify, &p), nm::S_OK);
    EXPECT_EQ(alice.traces.back().second,
              "VcDataNotify::QueryInterface(): Returning INmChannelDataNotify.");
    EXPECT_EQ(sink->m_cRef, 2);
    // A void pointer has to be cast back to the exact interface it was made from before going on
    // to a base. This gives back the reference taken by the query, bringing the count from 2 to 1.
    static_cast<nm::IUnknown*>(static_cast<nm::INmChannelDataNotify*>(p))->Release();
    alice.traces.clear();
    // The sink was never connected, so Disconnect succeeds and traces nothing.
    EXPECT_EQ(sink->Disconnect(), nm::S_OK);
    EXPECT_TRUE(alice.traces.empty());
    // The file-transfer sink answers for its own interface under its other name.
    auto* ft = new vc::VcFileTransferNotify(alice.conference.get());
    ASSERT_EQ(ft->QueryInterface(nm::IID_INmChannelFtNotify, &p), nm::S_OK);
    EXPECT_EQ(alice.traces.back().second,
              "VcChannelFtNotify::QueryInterface(): Returning INmChannelFtNotify.");
    // Two releases, one for the query and one for the creation.
    ft->Release();
    ft->Release();
    sink->Release();
    EXPECT_EQ(alice.traces.back().second, "VcRefCount: [" + vc::Format("%08llX", vc::Addr(sink)) +
                                              "] Destroying object with m_cRef=0");
}

} // namespace
