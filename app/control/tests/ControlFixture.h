#pragma once
// The control's library started as a host starts it, with the message
// boxes the tests saw kept instead of shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "corvane/VcFile.h"

#include "dravelin_control/DravelinX.h"
#include "dravelin_control/VcControlModule.h"
#include "dvui/DvApp.h"
#include "dvui/DvMessageBox.h"
#include "dravelin_view/VcView.h"
#include "VcControlFrame.h"
#include "ViewTestSupport.h"

namespace at {

// Real files of other programs, read in place (a test that may write
// beside a file works on a copy).
inline const std::filesystem::path kData = DV_DATA_DIR;
inline const std::filesystem::path kStep = kData / "step" / "screw.step";
inline const std::filesystem::path kDgn = kData / "dgn" / "gdal_lines_2d.dgn";

class ControlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Boxes::Seen().clear();
        dvui::DvSetMessageBoxHook(Boxes::Hook);
        ASSERT_TRUE(VcControlModule::Instance().InitInstance());
    }
    // The test's controls are gone by now.
    void TearDown() override {
        dvui::DvPumpMessages();
        VcControlModule::Instance().ExitInstance();
        dvui::DvSetMessageBoxHook(nullptr);
    }
    // The shown frame's view and its first document.
    static VcView* View(DravelinX& x) { return x.CurrentFrame()->view; }
    static VcFile* Doc(DravelinX& x) {
        return static_cast<VcFile*>(View(x)->model.files.GetHead());
    }
    // A control's window of that size; null when it could not be made.
    static std::unique_ptr<DravelinX> MakeControl(int width = 640, int height = 480) {
        auto x = std::make_unique<DravelinX>();
        if (!x->Create(nullptr, {0, 0, width, height}))
            return nullptr;
        return x;
    }
};

} // namespace at
