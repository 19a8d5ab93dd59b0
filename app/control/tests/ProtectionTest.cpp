// Protection levels on the members that print: each refused or allowed as
// the level says, and the host told which.
#include <gtest/gtest.h>

#include "dravelin_control/DravelinX.h"
#include "dravelin_control/VcControlModule.h"
#include "dravelin_view/VcView.h"
#include "dvui/DvDialog.h"
#include "dvui/DvMessageBox.h"
#include "VcControlFrame.h"
#include "ControlFixture.h"

namespace {

namespace fs = std::filesystem;

struct LevelRow {
    short level; // as OpenURLEx and the open road take it
    const char* print;
    const char* save; // the view's picture
};

class Protection : public at::ControlFixture, public ::testing::WithParamInterface<LevelRow> {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        // Dialogs are cancelled: what matters is whether printing began.
        dvui::DvSetModalHook([](dvui::DvDialog*) { return false; });
    }
    void TearDown() override {
        ControlFixture::TearDown();
        dvui::DvSetModalHook(nullptr);
    }
};

TEST_P(Protection, PrintingObeysTheLevel) {
    const LevelRow& row = GetParam();
    {
        std::unique_ptr<DravelinX> control = MakeControl();
        ASSERT_NE(control, nullptr);
        DravelinX& x = *control;
        const fs::path copy = at::Folder(std::to_string(row.level)) / "screw.step";
        fs::copy_file(fs::path(DV_DATA_DIR) / "step" / "screw.step", copy);
        ASSERT_EQ(x.OpenFile(VcString(copy.c_str()), 1, nullptr, 0, row.level), 0);
        std::vector<std::string> logged;
        x.Advise([&](int dispid, const std::vector<DvVariant>&) {
            if (dispid == 10)
                logged.push_back(x.props.failLogName);
        });
        std::vector<DvVariant> none;
        DvVariant result;
        ASSERT_EQ(x.Invoke("Print", DV_DISPATCH_METHOD, none, &result), DV_S_OK);
        EXPECT_EQ(logged, std::vector<std::string>{row.print});
        EXPECT_EQ(x.props.fileName, "screw.step");
        const bool refused = std::string(row.print) == "PF";
        const bool told = !at::Boxes::Seen().empty() &&
                          at::Boxes::Seen().front().find("protected") != std::string::npos;
        EXPECT_EQ(told, refused);

        // Saving the picture: any level refuses it before the dialog.
        logged.clear();
        at::Boxes::Seen().clear();
        const std::string save = row.save;
        x.CurrentFrame()->view->OnSaveAsImage();
        const short changes = x.CurrentFrame()->view->SaveImageChanges();
        EXPECT_EQ(logged, (std::vector<std::string>{save, save}));
        if (save == "SF") {
            EXPECT_EQ(changes, 0);
            EXPECT_EQ(at::Boxes::Seen().size(), 2u);
            for (const std::string& box : at::Boxes::Seen())
                EXPECT_NE(box.find("protected"), std::string::npos) << box;
        }
    }
}

// The caller's levels 1 and 2 are the view's 2 and 1: view levels 1 and 3
// forbid printing.
INSTANTIATE_TEST_SUITE_P(, Protection,
                         ::testing::Values(LevelRow{0, "P", "S"}, LevelRow{1, "P", "SF"},
                                           LevelRow{2, "PF", "SF"}, LevelRow{3, "PF", "SF"}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

} // namespace
