// The add-files command in the control: chosen files join the shown view
// through the frame's load, one of another kind is refused with its
// message, and with windows of their own they open in tabs of the control.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dravelin_control/DravelinX.h"
#include "dravelin_view/VcView.h"
#include "ControlFixture.h"
#include "VcControlFrame.h"

namespace {

namespace fs = std::filesystem;

class AddFiles : public at::ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        dir_ = at::Folder("add-files");
        x_ = MakeControl();
        ASSERT_NE(x_, nullptr);
        ASSERT_EQ(x_->OpenFile(VcString(at::kDgn.c_str()), 1, nullptr, 0, 0), 0);
    }
    void TearDown() override {
        x_.reset();
        ControlFixture::TearDown();
    }
    // The files the user picked in the command's dialog (whose hook is the
    // control's own copy), with or without windows of their own.
    void Add(const std::vector<std::string>& chosen, bool separate) {
        at::Boxes::Seen().clear();
        View(*x_)->AddFiles(chosen, separate);
    }
    fs::path dir_;
    std::unique_ptr<DravelinX> x_;
};

TEST_F(AddFiles, FilesJoinTheShownViewOrOpenInTabsOfTheirOwn) {
    const fs::path second = dir_ / "second.dgn";
    fs::copy_file(at::kDgn, second, fs::copy_options::overwrite_existing);
    VcControlFrame* frame = x_->CurrentFrame();
    Add({second.string(), at::kStep.string()}, false);
    EXPECT_EQ(x_->DocumentPaths(frame),
              (std::vector<std::string>{at::kDgn.string(), second.string()}));
    EXPECT_EQ(at::Boxes::Seen().size(), 1u) << "the model of another kind is refused";
    EXPECT_EQ(x_->Frames().size(), 1u);

    Add({at::kStep.string()}, true);
    ASSERT_EQ(x_->Frames().size(), 2u);
    EXPECT_EQ(x_->DocumentPaths(x_->Frames().back()), std::vector<std::string>{at::kStep.string()});
    EXPECT_EQ(x_->Tabs().GetItemCount(), 2);
    EXPECT_EQ(x_->DocumentPaths(frame).size(), 2u);
}

} // namespace
