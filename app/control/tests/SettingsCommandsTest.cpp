// The settings commands of the control's view (options, pen colours, SHX
// fonts): each dialog is shown over the view, from the frame's command or
// a script line, and the options reach the control's view.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "corvane/VgGVariable.h"

#include "dvui/DvDialog.h"
#include "dvplatform/DvMessageBox.h"
#include "dvui/DvMsg.h"
#include "MembersFixture.h"
#include "dravelin_docframe/VcOptionDlg.h"
#include "dravelin_docframe/VcSettingsDlgs.h"

namespace {

namespace fs = std::filesystem;

class SettingsCommands : public at::MembersFixture {
protected:
    void SetUp() override {
        MembersFixture::SetUp();
        // The options' OK writes the settings file: the test's own.
        const char* config = std::getenv("XDG_CONFIG_HOME");
        config_ = config ? config : "";
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        back_ = vgGVariable.backColor;
    }
    void TearDown() override {
        dvui::DvSetModalHook(nullptr);
        vgGVariable.backColor = back_;
        if (config_.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
        MembersFixture::TearDown();
    }
    std::string config_;
    dvp::DvColorRef back_ = 0;
};

TEST_F(SettingsCommands, DialogsOverTheViewAndOptionsReachIt) {
    const std::string dgn = std::string(DV_DATA_DIR) + "/dgn/gdal_lines_2d.dgn";
    ASSERT_EQ(Ask("LoadFile", 16, {DvVariant(dgn)}), I2(0));
    VcView* v = View();
    ASSERT_NE(v, nullptr);
    VcControlFrame* frame = x_->CurrentFrame();
    std::vector<std::string> shown;
    const dvp::DvColorRef back = dvp::DvRGB(10, 20, 30);
    dvui::DvSetModalHook([&](dvui::DvDialog* d) {
        EXPECT_EQ(d->GetParent(), v) << "the view is the dialog's parent";
        if (auto* options = dynamic_cast<VcOptionDlg*>(d)) {
            shown.push_back("options");
            options->general.backPicker.SetColor(back);
            options->OnOK();
        } else if (dynamic_cast<VcColorSettingDlg*>(d)) {
            shown.push_back("colours");
            d->EndDialog(dvp::IDCANCEL);
        } else if (dynamic_cast<VcShxFontDlg*>(d)) {
            shown.push_back("shx");
            d->EndDialog(dvp::IDCANCEL);
        } else {
            ADD_FAILURE() << "another dialog";
            d->EndDialog(dvp::IDCANCEL);
        }
        return true;
    });
    frame->SendCommand(ID_OPTIONS);
    EXPECT_EQ(v->gl.backColor, back) << "the options reach the control's view";
    EXPECT_TRUE(fs::exists(dir_ / "config" / "dravelin" / "dravelin.ini"));
    frame->SendCommand(ID_PEN_COLORS);
    frame->SendCommand(ID_SHX_FONTS);
    // The same through script lines.
    for (const char* line : {"SET ENVIRONMENT", "SET HPGL", "SET AUTOCAD"})
        EXPECT_EQ(Ask("SendMessage", 35, {DvVariant(line)}), DvVariant(true)) << line;
    EXPECT_EQ(shown,
              (std::vector<std::string>{"options", "colours", "shx", "options", "colours", "shx"}));

    // Each command is there to choose; the options command is never checked.
    for (unsigned id : {ID_OPTIONS, ID_PEN_COLORS, ID_SHX_FONTS}) {
        dvui::DvCmdUI ui(id);
        ui.Enable(false);
        ui.SetCheck(1);
        ASSERT_TRUE(frame->OnCmdMsg(id, &ui)) << id;
        EXPECT_TRUE(ui.enabled) << id;
        if (id == ID_OPTIONS)
            EXPECT_EQ(ui.check, 0);
    }
}

} // namespace
