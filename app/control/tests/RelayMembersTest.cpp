// Files sent and calls placed from the control: only the shown drawing's
// markup file, only to a member of a call the user placed or took, through
// the conference's encrypted connection.
#include <filesystem>
#include <string>
#include <vector>

#include "ConfTestSupport.h"
#include "ExportsFixture.h"

namespace {

using namespace mt;

// Adds nothing to Members; it gives these tests a suite name of their own.
class Relay : public Members {};

// Walks through SendFile's answers in the order its conditions are met: 1 without a server, 2
// without a call to the named member, 5 without a markup file or for another file.
TEST_F(Relay, OnlyTheMarkupFileGoesOnlyToAMemberOfTheCall) {
    EXPECT_EQ(Short("SendFile", {S(""), S(""), I(0)}), 1) << "no server named";
    ct::Viewer alice("alice"), bob("bob");
    x_->exports.conference = &alice.C();
    Call("SetServerIPNPORT", {S("bob"), S("1503")});
    EXPECT_EQ(Short("SendFile", {S(""), S(""), I(0)}), 2) << "no conference";

    ct::Connect(alice, bob);
    VcView* v = OpenDrawing("plan.igs", "line 0 0 0 100 100 0\n");
    ASSERT_TRUE(v);
    EXPECT_EQ(Short("SendFile", {S(""), S(""), I(0)}), 5) << "no markup file yet";
    ASSERT_EQ(Short("NewMarkupLayer", {S("Notes"), S("ann")}), 1);
    Call("SaveMarkup");
    const fs::path markup = dir_ / "plan.mrk";
    ASSERT_TRUE(fs::exists(markup));

    Call("SetServerIPNPORT", {S("mallory"), S("1503")});
    EXPECT_EQ(Short("SendFile", {S(""), S(""), I(0)}), 2) << "not a member";
    Call("SetServerIPNPORT", {S("bob"), S("1503")});
    // The file exists, so the refusal comes from its not being the markup file.
    const std::string secret = at::Write(dir_ / "secret.txt", "not for bob\n");
    at::Boxes::Seen().clear();
    EXPECT_EQ(Short("SendFile", {S(secret), S("/drop/"), I(4)}), 5);
    EXPECT_TRUE(Saw("Only the markup file"));
    EXPECT_EQ(Short("SendFile", {S(markup.string()), S(""), I(4)}), 4);
    EXPECT_EQ(Short("SendFile", {S(markup.string()), S("/drop/"), I(7)}), 0);
    // The call just before answered 0 though nothing was offered, so the answer alone does not
    // show that a file went out.
    EXPECT_EQ(bob.user.fileQuestions, 0) << "nothing offered so far";

    const fs::path inbox = ct::Folder("control-inbox");
    bob.user.saveTo = (inbox / "plan.mrk").string();
    // With no file named, the shown drawing's markup file is sent.
    EXPECT_EQ(Short("SendFile", {S(""), S(""), I(0)}), 0);
    // The answer comes before the file has arrived. The contents are compared too, since a file
    // may exist before it is fully written.
    ASSERT_TRUE(ct::PumpUntil([&] {
        return fs::exists(bob.user.saveTo) && at::Read(bob.user.saveTo) == at::Read(markup);
    }));
    EXPECT_EQ(bob.user.fileQuestions, 1);
}

TEST_F(Relay, NewCallPlacesACallThroughTheConference) {
    ct::Viewer alice("alice"), carol("carol");
    x_->exports.conference = &alice.C();
    ASSERT_EQ(alice.C().Start(), 0);
    ct::Listen(carol);
    ASSERT_TRUE(OpenDrawing("plan.igs", "line 0 0 0 1 1 0\n"));
    // The answer says only that the call was placed; the connection is waited for on both sides,
    // so carol must be listening first.
    EXPECT_EQ(Short("NewCall", {S(carol.Address()), I(0), I(0)}), vc::kCallPlaced);
    ASSERT_TRUE(ct::PumpUntil([&] { return alice.Remote() == 1 && carol.Remote() == 1; }));
    EXPECT_EQ(carol.user.rings, 1);
}

} // namespace
