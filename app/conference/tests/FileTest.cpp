// Files sent to a member: taken only where the user says, whole and
// checked, and nothing left behind by a transfer that did not end.
#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>

#include <fstream>
#include <random>

#include "ConfTestSupport.h"

namespace {

using ct::Connect;
using ct::PumpUntil;
using ct::Viewer;

// Picks the first member not marked local, which in a two-party call is the peer. The result is
// null while only the local member is listed, so call it once the two viewers are connected.
nm::INmMember* Other(Viewer& v) {
    for (const auto& m : v.C().Members())
        if (!m->local)
            return m->member;
    return nullptr;
}

// The fixed seed gives the same bytes on each run, and the noise makes a lost, repeated or swapped
// piece change the hash. Each generated number keeps only its low 8 bits.
std::string MakeFile(const std::string& name, size_t bytes) {
    const std::string path = (ct::Folder("files") / name).string();
    std::mt19937 gen(7);
    std::vector<char> data(bytes);
    for (auto& c : data)
        c = static_cast<char>(gen());
    // The stream is a temporary that dies at the end of this statement, which flushes and closes
    // the file before the path goes to SendFile.
    std::ofstream(path, std::ios::binary)
        .write(data.data(), static_cast<std::streamsize>(data.size()));
    return path;
}

// The device is read through to its end piece by piece, so a large file is not held in memory
// whole. A file that cannot be opened gives an empty array instead of a 32-byte digest.
QByteArray Sha256(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

// Searching backwards from position 0 can match only at the very start, so this is a prefix test.
// It looks through the whole history, so later statuses do not hide the one sought.
bool Says(const Viewer& v, const std::string& start) {
    for (const auto& s : v.user.statuses)
        if (s.rfind(start, 0) == 0)
            return true;
    return false;
}

TEST(File, TwentyMegabytesArriveWholeWhereTheUserSaid) {
    Viewer alice("alice"), bob("bob");
    Connect(alice, bob);
    const std::string sent = MakeFile("drawing.dwg", 20u << 20);
    const ct::fs::path inbox = ct::Folder("inbox-whole");
    // The save path has to be set before the offer goes out: the refusal test below leaves it
    // unset, and that is what makes bob refuse.
    bob.user.saveTo = (inbox / "received.dwg").string();
    ASSERT_EQ(alice.C().SendFile(Other(alice), sent), nm::S_OK);
    ASSERT_TRUE(
        PumpUntil([&] { return Says(bob, "The file drawing.dwg from alice arrived whole."); }));
    EXPECT_EQ(bob.user.fileQuestions, 1);
    EXPECT_EQ(Sha256(bob.user.saveTo), Sha256(sent));
    ASSERT_TRUE(PumpUntil([&] { return Says(alice, "The file drawing.dwg was sent to bob."); }));
    // Only the file itself is in the folder.
    EXPECT_EQ(std::distance(ct::fs::directory_iterator(inbox), ct::fs::directory_iterator()), 1);
}

TEST(File, ARefusedFileWritesNothingAndTheSenderHearsIt) {
    Viewer alice("alice"), bob("bob");
    Connect(alice, bob);
    const std::string sent = MakeFile("small.txt", 1000);
    ASSERT_EQ(alice.C().SendFile(Other(alice), sent), nm::S_OK);
    ASSERT_TRUE(PumpUntil([&] { return Says(alice, "The file small.txt did not reach bob."); }));
    EXPECT_EQ(bob.user.fileQuestions, 1);
    // The call goes on.
    ASSERT_EQ(alice.C().SendText("still there?"), nm::S_OK);
    ASSERT_TRUE(PumpUntil([&] { return bob.user.texts.size() == 1; }));
}

// A hang-up in the middle of a transfer, from either side, leaves no half
// file at the receiver.
class FileHangUp : public ::testing::TestWithParam<bool> {};

TEST_P(FileHangUp, LeavesNoHalfFile) {
    Viewer alice("alice"), bob("bob");
    Connect(alice, bob);
    const std::string sent = MakeFile("big.bin", 20u << 20);
    const ct::fs::path inbox = ct::Folder(GetParam() ? "inbox-cut-sender" : "inbox-cut-receiver");
    bob.user.saveTo = (inbox / "big.bin").string();
    bool cut = false;
    // The first piece that arrives ends the call.
    bob.conference->trace.sink = [&](std::uint32_t, const std::string& t) {
        if (!cut && t.find("CONFN_FT_PROGRESS") != std::string::npos) {
            // The flag is set before Leave, so that a progress line traced during the hang-up does
            // not call Leave a second time.
            cut = true;
            (GetParam() ? alice : bob).C().Leave();
        }
    };
    ASSERT_EQ(alice.C().SendFile(Other(alice), sent), nm::S_OK);
    ASSERT_TRUE(PumpUntil([&] { return cut; }));
    ASSERT_TRUE(PumpUntil([&] { return ct::Clean(alice) && ct::Clean(bob); }));
    // The text sought has no closing full stop, so whatever follows "whole" in the status is
    // accepted.
    ASSERT_TRUE(PumpUntil([&] {
        return Says(bob, "The file big.bin from alice did not arrive whole");
    })) << ::testing::PrintToString(bob.user.statuses);
    EXPECT_TRUE(ct::fs::is_empty(inbox));
}

INSTANTIATE_TEST_SUITE_P(File, FileHangUp, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "BySender" : "ByReceiver"; });

} // namespace
