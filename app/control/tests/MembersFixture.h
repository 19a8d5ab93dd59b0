#pragma once
// A control with a folder of the test's own that its host allows, and the
// members asked for by name and by number at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "dravelin_control/DravelinX.h"
#include "VcControlFrame.h"
#include "ControlFixture.h"

namespace at {

class MembersFixture : public ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        dir_ = Folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        x_ = MakeControl();
        ASSERT_NE(x_, nullptr);
        ASSERT_TRUE(x_->filesAndPrint.ApproveFolder(dir_.string()));
    }
    void TearDown() override {
        x_.reset();
        ControlFixture::TearDown();
    }
    // The member by its number, once the name has given that number; what
    // it answered. Out parameters come back in args.
    DvVariant Ask(const char* name, int dispid, std::vector<DvVariant>& args) {
        int id = 0;
        EXPECT_EQ(x_->GetIDOfName(name, &id), DV_S_OK) << name;
        EXPECT_EQ(id, dispid) << name;
        DvVariant result;
        EXPECT_EQ(x_->Invoke(dispid, DV_DISPATCH_METHOD, args, &result), DV_S_OK) << name;
        return result;
    }
    DvVariant Ask(const char* name, int dispid, std::vector<DvVariant>&& args = {}) {
        std::vector<DvVariant> kept = std::move(args);
        return Ask(name, dispid, kept);
    }
    static DvVariant I2(int v) { return DvVariant(static_cast<std::int16_t>(v)); }
    VcView* View() const { return x_->CurrentFrame() ? x_->CurrentFrame()->view : nullptr; }
    std::vector<std::string> Paths() const { return x_->DocumentPaths(x_->CurrentFrame()); }
    // A copy of a file of the shared data in the test's folder.
    std::string Copy(const std::filesystem::path& from, const std::string& name) {
        const std::filesystem::path to = dir_ / name;
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
        return to.string();
    }

    std::filesystem::path dir_;
    std::unique_ptr<DravelinX> x_;
};

} // namespace at
