// The whole road of markup in a conference: edits made with the mouse in one
// viewer's view go out as the lines its tools send, over the call's data
// channel, into the other viewer's view; the two markup files saved at the
// end hold the same records.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VgGVariable.h"

#include "ConfTestSupport.h"
#include "MarkupDrive.h"
#include "ViewFixture.h"
#include "dravelin_view/VcView.h"

namespace {

using namespace at;

const char* const kModel = "type 9\n"
                           "curve 0 0 0 100 0 0\n"
                           "curve 0 20 0 100 20 0\n";

class ConferenceMarkup : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        viewSize_ = {500, 400};
        vgGVariable.markupColor = 0x0000FF;
        vgGVariable.markupWidth = 1;
        vgGVariable.eventRecursive = 0;
        vgGVariable.markupCommand = 1;
    }
    void TearDown() override {
        vgGVariable.markupCommand = 0;
        ViewFixture::TearDown();
    }
    VcView* MarkupView(const std::string& name) {
        VcView* v = OpenView(kModel, name);
        if (!v)
            return nullptr;
        v->SendCommand(ID_VIEW_FRONT);
        PumpUntil([v] { return !v->IsDrawing(); });
        v->SendCommand(ID_MARKUP_MODE);
        return v->gl.markupMode == 1 ? v : nullptr;
    }
};

TEST_F(ConferenceMarkup, TwentyEditsArriveInOrderAndTheSavedFilesAreEqual) {
    ct::Viewer alice("alice"), bob("bob");
    ct::Connect(alice, bob);
    VcView* a = MarkupView("a.igs");
    VcView* b = MarkupView("b.igs");
    ASSERT_TRUE(a && b);
    // As the program's frames do: lines go to the conference, and only
    // members of the call may change the markup.
    if (bob.C().TrustsPeer("alice"))
        HostOf(b)->trustedPeers = {"alice"};
    std::vector<std::string>& sent = HostOf(a)->markupLines;
    size_t forwarded = 0, applied = 0;
    auto at = [&](double x, double y) { return Dev(a, VcPoint3D(x, y, 0)); };
    for (int i = 0; i < 20; ++i) {
        const double x = 10 + 20 * (i % 5), y = -30 - 40 * (i / 5);
        static const unsigned kinds[] = {ID_MARKUP_LINE, ID_MARKUP_CIRCLE, ID_MARKUP_RECTANGLE};
        a->SendCommand(kinds[i % 3]);
        Click(a, at(x, y));
        Click(a, at(x + 8, y - 6));
        ASSERT_GT(sent.size(), forwarded) << "edit " << i << " was announced";
        for (; forwarded < sent.size(); ++forwarded)
            ASSERT_EQ(alice.C().SendMarkupLine(sent[forwarded]), nm::S_OK);
        ASSERT_TRUE(ct::PumpUntil([&] { return bob.user.lines.size() == forwarded; }));
        for (; applied < bob.user.lines.size(); ++applied) {
            EXPECT_EQ(bob.user.lines[applied], sent[applied]) << "in order";
            EXPECT_EQ(b->ReceiveMarkupCommand("alice", bob.user.lines[applied]), 1);
        }
    }
    EXPECT_EQ(Shown(b).size(), 20u);
    EXPECT_EQ(Describe(Kinds(b)), Describe(Kinds(a)));
    a->SendCommand(ID_MARKUP_SAVE);
    b->SendCommand(ID_MARKUP_SAVE);
    const std::string ra = Records(MarkupPath(a)), rb = Records(MarkupPath(b));
    EXPECT_NE(ra.find("ENTITY_BEGIN"), std::string::npos);
    EXPECT_EQ(ra, rb);
    // The receiving view sent nothing back.
    EXPECT_TRUE(HostOf(b)->markupLines.empty());
}

} // namespace
