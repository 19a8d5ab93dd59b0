// The control's own windows beside its frames: the output window and what
// reaches the host from it.
#include <gtest/gtest.h>

#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QWidget>

#include "dravelin_control/DravelinX.h"
#include "dvui/DvQt.h"
#include "VcControlOutputDlg.h"
#include "ControlFixture.h"

namespace {

class Panes : public at::ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        x_ = MakeControl();
        ASSERT_NE(x_, nullptr);
        x_->Advise([this](int dispid, const std::vector<DvVariant>& args) {
            events_.push_back({dispid, args});
        });
    }
    void TearDown() override {
        x_.reset();
        ControlFixture::TearDown();
    }
    short Call(const std::string& name, std::vector<DvVariant> args) {
        DvVariant result;
        EXPECT_EQ(x_->Invoke(name, DV_DISPATCH_METHOD, args, &result), DV_S_OK) << name;
        std::int16_t value = -1;
        result.ToShort(&value);
        return value;
    }
    static bool Shown(const dvui::DvWnd* w) { return dvui::DvFrameWidget(w)->isVisible(); }

    std::unique_ptr<DravelinX> x_;
    std::vector<std::pair<int, std::vector<DvVariant>>> events_;
};

TEST_F(Panes, TheOutputWindowShowsHidesAndKeepsItsLastLinesInView) {
    // Made hidden on first use; 1 shows, 0 hides, anything else changes
    // nothing.
    EXPECT_EQ(Call("EnableOutputBar", {DvVariant(std::int16_t(0))}), 1);
    VcControlOutputDlg* out = x_->OutputWindow();
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(Shown(out));
    struct Step {
        std::int16_t show;
        bool shown;
    } steps[] = {{1, true}, {7, true}, {0, false}, {-1, false}};
    for (const Step& s : steps) {
        DvVariant result;
        std::vector<DvVariant> args{DvVariant(s.show)};
        ASSERT_EQ(x_->Invoke(80, DV_DISPATCH_METHOD, args, &result), DV_S_OK);
        EXPECT_EQ(Shown(out), s.shown) << s.show;
    }

    // Hidden, the text starts again; shown, it grows.
    out->AddText("old\r\n", 0, 0, 0, "", "");
    Call("EnableOutputBar", {DvVariant(std::int16_t(0))});
    out->AddText("one\ntwo", 0, 0, 0, "", "");
    EXPECT_TRUE(Shown(out));
    EXPECT_EQ(out->Text(), "one\ntwo");
    EXPECT_EQ(out->FirstVisibleLine(), 0);
    out->AddText("\n3\n4\n5\n6\n7\n8\n9\n10", 0, 0, 0, "", "");
    EXPECT_EQ(out->FirstVisibleLine(), 7);
    EXPECT_TRUE(events_.empty());

    // A line marked for the host reaches it with its four values.
    out->AddText("\npicked", 1, 12, -3, "LINE", "layer 2");
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].first, 2);
    EXPECT_EQ(events_[0].second,
              (std::vector<DvVariant>{DvVariant(std::int32_t(12)), DvVariant(std::int32_t(-3)),
                                      DvVariant("LINE"), DvVariant("layer 2")}));
    // Without an owner nothing fires; switched off nothing changes.
    out->owner = nullptr;
    out->AddText("\nagain", 1, 1, 1, "a", "b");
    EXPECT_EQ(events_.size(), 1u);
    out->enabled = 0;
    const std::string before = out->Text();
    out->AddText("\nignored", 1, 1, 1, "a", "b");
    EXPECT_EQ(out->Text(), before);
    out->owner = x_.get();
    out->enabled = 1;

    // The box fills the window but for a margin of 10.
    out->MoveWindow(0, 0, 300, 150);
    dvui::DvPumpMessages();
    auto* box = dvui::DvFrameWidget(out)->findChild<QPlainTextEdit*>("1263");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->geometry(), QRect(10, 10, 280, 130));

    // What a view reports goes there too, and stays in the control's list.
    x_->AddOutputText("\nfrom the view", 0, 0, 0, "", "");
    EXPECT_NE(out->Text().find("from the view"), std::string::npos);
    EXPECT_EQ(x_->output.back(), "\nfrom the view");
}

} // namespace
