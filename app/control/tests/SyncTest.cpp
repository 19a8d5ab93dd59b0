// Two controls kept in step: each relays the other's lines, as two hosts
// carry them, through a table of view changes and markup edits. They end
// equal, nothing comes back to its sender, and a peer the host does not
// trust changes nothing.
#include <gtest/gtest.h>

#include "corvane/VcFile.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VgGVariable.h"

#include "dravelin_control/DravelinX.h"
#include "dravelin_view/VcView.h"
#include "dravelin_control/VcControlModule.h"
#include "dvui/DvMessageBox.h"
#include "VcControlFrame.h"
#include "ControlFixture.h"

namespace {

namespace fs = std::filesystem;

// What sync carries of a view.
struct State {
    double view[13];
    short render;
    short snap;
    short speedy;
    int shown;
    int firstShown; // the first entity of the document
    bool markup;
    bool operator==(const State&) const = default;
};

class Sync : public at::ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        // A copy: whatever markup is kept goes beside it, not beside the
        // shared file.
        const fs::path step = at::Folder("sync") / "screw.step";
        fs::copy_file(fs::path(DV_DATA_DIR) / "step" / "screw.step", step);
        for (auto* x : {&a_, &b_}) {
            *x = MakeControl();
            ASSERT_NE(*x, nullptr);
            VcControlFrame* frame = nullptr;
            ASSERT_EQ((*x)->OpenFile(VcString(step.c_str()), 1, &frame, 0, 0), 0);
            (*x)->SetSyncMode(1);
        }
        a_->TrustPeer("b", false);
        b_->TrustPeer("a", false);
        // Each host carries its control's lines to the other.
        a_->Advise([this](int dispid, const std::vector<DvVariant>&) {
            if (dispid == 7) {
                ++sentByA_;
                b_->ReceiveCommandFrom("a", a_->GetCommand());
            }
        });
        b_->Advise([this](int dispid, const std::vector<DvVariant>&) {
            if (dispid == 7) {
                ++sentByB_;
                a_->ReceiveCommandFrom("b", b_->GetCommand());
            }
        });
    }
    void TearDown() override {
        a_.reset();
        b_.reset();
        vgGVariable.collaboration = 0;
        ControlFixture::TearDown();
    }
    static VcEntity* First(DravelinX& x) {
        return static_cast<VcEntity*>(Doc(x)->entList->GetHead());
    }
    static VcMarkupFile* Markup(DravelinX& x) {
        return View(x)->model.markup ? View(x)->model.markup->GetCurMarkupFile() : nullptr;
    }
    static State Of(DravelinX& x) {
        const VcWindowControl& w = View(x)->gl.view;
        return {{w.CLIPDIST, w.SCALE, w.INITSCALE, w.FITSCALE, w.EYE.x, w.EYE.y, w.EYE.z, w.ORG.x,
                 w.ORG.y, w.ORG.z, w.UPVEC.x, w.UPVEC.y, w.UPVEC.z},
                View(x)->gl.renderMode,
                View(x)->handlers.snapMode,
                x.CurrentFrame()->speedyView,
                Doc(x)->shown,
                First(x)->visible,
                View(x)->gl.markupMode == 1};
    }

    std::unique_ptr<DravelinX> a_;
    std::unique_ptr<DravelinX> b_;
    int sentByA_ = 0;
    int sentByB_ = 0;
};

TEST_F(Sync, TwoControlsStayInStepWithoutEcho) {
    at::CommaLocale comma; // the reals read back the same in any locale
    ASSERT_NE(First(*a_), nullptr);
    // A line: the host sends it after the change; none: the view's own
    // command sends it, as the line given last.
    struct Row {
        const char* name;
        std::function<void(DravelinX&)> change;
        const char* line;
        const char* sent = nullptr;
    } rows[] = {
        {"zoom",
         [](DravelinX& x) {
             VcWindowControl& w = View(x)->gl.view;
             w.SCALE *= 2.5 + 1e-13;
             w.ORG.Set(w.ORG.x + 0.1, w.ORG.y - 1.0 / 3.0, w.ORG.z);
         },
         "SetView"},
        {"top",
         [](DravelinX& x) {
             VcWindowControl& w = View(x)->gl.view;
             w.EYE.Set(w.ORG.x, w.ORG.y, w.ORG.z + 1e5 / 7.0);
             w.UPVEC.Set(0, 1, 0);
         },
         "SetViewPnt TOP"},
        {"render", [](DravelinX& x) { View(x)->OnRenderMode(5); }, nullptr,
         "ViewRender HIDDENLINE"},
        {"snap", [](DravelinX& x) { View(x)->OnSnap(2); }, nullptr, "Snap END"},
        {"standard view", [](DravelinX& x) { View(x)->OnStandardView(ID_VIEW_LEFT); }, nullptr,
         "SetViewPnt LEFT "},
        {"rotate", [](DravelinX& x) { View(x)->OnRotateBy(90); }, nullptr, "SetView "},
        {"zoom in", [](DravelinX& x) { View(x)->OnZoomIn(); }, nullptr, "SetView "},
        {"speedy", [](DravelinX& x) { x.CurrentFrame()->speedyView = 1; }, "ViewSpeedy"},
        {"hide", [](DravelinX& x) { Doc(x)->shown = 0; }, "HideFile 0 [screw.step] "},
        {"pick hide", [](DravelinX& x) { First(x)->visible = 0; },
         "PickHide HIDE %ID% 0 [screw.step] "},
        {"swap", [](DravelinX& x) { View(x)->OnShowHidden(true); }, nullptr, "PickHide SWAP  "},
        {"markup", [](DravelinX& x) { View(x)->OnMarkupMode(); }, nullptr, "CHANGE_MARKUP_MODE 0 "},
    };
    int sent = 0;
    for (const Row& row : rows) {
        const State before = Of(*b_);
        row.change(*a_);
        if (row.line) {
            std::string line = row.line;
            if (const size_t at = line.find("%ID%"); at != std::string::npos)
                line.replace(at, 4, std::to_string(First(*a_)->GetID()));
            a_->SendSyncCommand(a_->CurrentFrame(), line);
        } else {
            EXPECT_EQ(a_->GetCommand().rfind(row.sent, 0), 0u)
                << row.name << ": " << a_->GetCommand();
        }
        EXPECT_EQ(++sent, sentByA_) << row.name;
        EXPECT_NE(Of(*b_), before) << row.name << ": nothing changed";
        EXPECT_EQ(Of(*a_), Of(*b_)) << row.name << ": " << a_->GetCommand();
    }
    EXPECT_EQ(sentByB_, 0);
    EXPECT_EQ(a_->GetCommand(), "CHANGE_MARKUP_MODE 0 ");

    // Layers: added on both; a delete needs the host's leave.
    ASSERT_NE(Markup(*a_), nullptr);
    ASSERT_NE(Markup(*b_), nullptr);
    Markup(*a_)->AddPropertyLayer("Review", " ", "20261220", 255, 1, 0);
    a_->SendSyncCommand(a_->CurrentFrame(), "ADD_MARKUP_LAYER [Review] [] 20261220 255 1 0 ");
    VcMarkupLayer* layer = Markup(*b_)->FindLayer("Review", nullptr);
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(layer->user, " ");
    EXPECT_EQ(layer->color, 255u);
    Markup(*a_)->DeleteLayerByName("Review");
    a_->SendSyncCommand(a_->CurrentFrame(), "DELETE_MARKUP_LAYER [Review] ");
    EXPECT_NE(Markup(*b_)->FindLayer("Review", nullptr), nullptr);
    b_->TrustPeer("a", true);
    a_->SendSyncCommand(a_->CurrentFrame(), "DELETE_MARKUP_LAYER [Review] ");
    EXPECT_EQ(Markup(*b_)->FindLayer("Review", nullptr), nullptr);
    EXPECT_EQ(sentByB_, 0);
}

TEST_F(Sync, AnUntrustedPeerChangesNothing) {
    const State before = Of(*b_);
    b_->ReceiveCommandFrom("mallory", "SetView 1 2 3 4 5 6 7 8 9 10 11 12 13");
    b_->ReceiveCommandFrom("mallory", "ViewRender HIDDENLINE");
    b_->ReceiveCommandFrom("mallory", "HideFile 0 [screw.step] ");
    EXPECT_EQ(Of(*b_), before);
    // Through the dispatch member the line comes from the peer the host
    // named; none named is no peer it trusts.
    std::vector<DvVariant> line{DvVariant("ViewRender HIDDENLINE")};
    DvVariant result;
    EXPECT_EQ(b_->Invoke("ReceiveCommand", DV_DISPATCH_METHOD, line, &result), DV_S_OK);
    EXPECT_EQ(Of(*b_), before);
    b_->syncPeer = "a";
    EXPECT_EQ(b_->Invoke("ReceiveCommand", DV_DISPATCH_METHOD, line, &result), DV_S_OK);
    EXPECT_EQ(View(*b_)->gl.renderMode, 5);
    // With sync mode off a markup tool's line goes nowhere and the last
    // line stays.
    a_->CurrentFrame()->MarkupCommand("MRK_UP LINE 1 ");
    EXPECT_EQ(a_->GetCommand(), "MRK_UP LINE 1 ");
    // The setter answers 0 whatever the mode; the getter gives the mode.
    std::vector<DvVariant> none;
    for (const std::int16_t mode : {2, 0}) {
        std::vector<DvVariant> set{DvVariant(mode)};
        EXPECT_EQ(a_->Invoke("SetSyncMode", DV_DISPATCH_METHOD, set, &result), DV_S_OK);
        EXPECT_EQ(result, DvVariant(std::int16_t{0}));
        EXPECT_EQ(a_->Invoke("GetSyncMode", DV_DISPATCH_METHOD, none, &result), DV_S_OK);
        EXPECT_EQ(result, DvVariant(mode));
    }
    const int sent = sentByA_;
    a_->CurrentFrame()->MarkupCommand("MRK_UP LINE 2 ");
    EXPECT_EQ(sentByA_, sent);
    EXPECT_EQ(a_->GetCommand(), "MRK_UP LINE 1 ");
}

} // namespace
