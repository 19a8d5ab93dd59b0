// The dispatch interface as a host drives it: members by name and by
// number with variant arguments, the bars through members and properties,
// the loading members, and what the layer refuses.
#include <gtest/gtest.h>

#include "dravelin_control/DravelinX.h"
#include "dravelin_control/VcControlModule.h"
#include "dvui/DvControls.h"
#include "dvui/DvMessageBox.h"
#include "VcControlFrame.h"
#include "ControlFixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = DV_DATA_DIR;
const std::string kDgn = (kData / "dgn" / "gdal_lines_2d.dgn").string();
const std::string kDgn3D = (kData / "dgn" / "gdal_lines_3d.dgn").string();

class Dispatch : public at::ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        x_ = MakeControl();
        ASSERT_NE(x_, nullptr);
    }
    void TearDown() override {
        x_.reset();
        ControlFixture::TearDown();
    }
    // The member called by name and, on a second control state, by number
    // must agree; the name's answer.
    DvVariant Call(const std::string& name, std::vector<DvVariant> args = {}) {
        DvVariant result;
        EXPECT_EQ(x_->Invoke(name, DV_DISPATCH_METHOD, args, &result), DV_S_OK) << name;
        return result;
    }
    DvVariant CallId(int dispid, std::vector<DvVariant> args = {}) {
        DvVariant result;
        EXPECT_EQ(x_->Invoke(dispid, DV_DISPATCH_METHOD, args, &result), DV_S_OK) << dispid;
        return result;
    }
    DvVariant Get(int dispid) {
        std::vector<DvVariant> none;
        DvVariant result;
        EXPECT_EQ(x_->Invoke(dispid, DV_DISPATCH_PROPERTYGET, none, &result), DV_S_OK);
        return result;
    }
    void Put(int dispid, DvVariant value) {
        std::vector<DvVariant> one{std::move(value)};
        EXPECT_EQ(x_->Invoke(dispid, DV_DISPATCH_PROPERTYPUT, one, nullptr), DV_S_OK);
    }
    int FrameTop() const { return x_->CurrentFrame()->GetWindowRect().top; }

    std::unique_ptr<DravelinX> x_;
};

TEST_F(Dispatch, TheMembersKeepTheirNumbers) {
    const auto& members = VgControlMembers();
    ASSERT_EQ(members.size(), 154u);
    for (size_t i = 0; i + 1 < members.size(); ++i)
        EXPECT_EQ(members[i].dispid, static_cast<int>(i) + 1) << members[i].name;
    EXPECT_EQ(members.back().dispid, -552);
    // Early-bound hosts reach members by number; names map back to them.
    struct Row {
        const char* name;
        int dispid;
    } rows[] = {{"ToolBar", 1},      {"loadfile", 16},       {"OpenURLEx", 27}, {"SaveAsDVM", 76},
                {"LoadFileEx", 106}, {"SetWorkingDir", 153}, {"AboutBox", -552}};
    for (const Row& r : rows) {
        int id = 0;
        EXPECT_EQ(x_->GetIDOfName(r.name, &id), DV_S_OK) << r.name;
        EXPECT_EQ(id, r.dispid) << r.name;
    }
    EXPECT_EQ(VgControlEvents().size(), 12u);
    EXPECT_STREQ(VgControlEvents().back().name, "tabChange");
}

TEST_F(Dispatch, BarsByMemberAndByProperty) {
    const int top = FrameTop();
    EXPECT_EQ(top, kControlToolBarHeight);
    // By name, then by number: the same member.
    EXPECT_EQ(Call("EnableToolBar", {DvVariant(false)}), DvVariant(false));
    EXPECT_EQ(Get(1), DvVariant(false));
    EXPECT_EQ(FrameTop(), 0);
    EXPECT_EQ(CallId(17, {DvVariant(std::int32_t{1})}), DvVariant(true));
    EXPECT_EQ(FrameTop(), kControlToolBarHeight);
    // Writing the property does what the member does.
    Put(1, DvVariant(false));
    EXPECT_EQ(FrameTop(), 0);
    Put(1, DvVariant("true"));
    EXPECT_EQ(FrameTop(), kControlToolBarHeight);
    const int height = x_->CurrentFrame()->GetWindowRect().Height();
    Put(3, DvVariant(false));
    EXPECT_EQ(x_->CurrentFrame()->GetWindowRect().Height(), height + kControlStatusBarHeight);
    EXPECT_EQ(Call("EnableStatusBar", {DvVariant(true)}), DvVariant(true));
    // Stored properties read back what was written, in their own types.
    Put(7, DvVariant("255"));
    EXPECT_EQ(Get(7), DvVariant(std::int32_t{255}));
    Put(11, DvVariant(std::int16_t{42}));
    EXPECT_EQ(Get(11), DvVariant("42"));
}

TEST_F(Dispatch, LoadingMembers) {
    // A missing file: LoadFile says so and makes no frame.
    EXPECT_EQ(Call("LoadFile", {DvVariant("/no/such/file.dgn")}), DvVariant(std::int16_t{1}));
    ASSERT_FALSE(at::Boxes::Seen().empty());
    EXPECT_EQ(at::Boxes::Seen().back(), "The file cannot be opened.");
    EXPECT_EQ(x_->Frames().size(), 1u);
    // Two files by LoadFile share the current frame's view.
    EXPECT_EQ(Call("LoadFile", {DvVariant(kDgn)}), DvVariant(std::int16_t{0}));
    EXPECT_EQ(CallId(16, {DvVariant(kDgn3D)}), DvVariant(std::int16_t{0}));
    EXPECT_EQ(x_->DocumentPaths(x_->CurrentFrame()), (std::vector<std::string>{kDgn, kDgn3D}));
    EXPECT_EQ(x_->Frames().size(), 1u);
    // LoadFileEx with a new window: a second frame and tab.
    int tabChanges = 0;
    x_->Advise([&](int dispid, const std::vector<DvVariant>&) { tabChanges += dispid == 12; });
    EXPECT_EQ(Call("LoadFileEx", {DvVariant(kDgn), DvVariant(true), DvVariant(std::int16_t{0})}),
              DvVariant(std::int16_t{0}));
    EXPECT_EQ(x_->Frames().size(), 2u);
    EXPECT_EQ(x_->Tabs().GetItemCount(), 2);
    // A missing file by LoadFileEx goes to the load and gives its error.
    const DvVariant failed =
        CallId(106, {DvVariant("/no/such.dgn"), DvVariant(false), DvVariant(0)});
    std::int16_t code = 0;
    ASSERT_TRUE(failed.ToShort(&code));
    EXPECT_NE(code, 0);
    // Choosing a tab tells the host, with the file it shows.
    x_->SelectTab(0);
    EXPECT_EQ(tabChanges, 1);
    EXPECT_EQ(Get(13), DvVariant("gdal_lines_2d.dgn"));
    EXPECT_EQ(Call("GetStatusWait"), DvVariant(true));
}

TEST_F(Dispatch, WhatTheLayerRefuses) {
    std::vector<DvVariant> none;
    std::vector<DvVariant> word{DvVariant("yes")};
    std::vector<DvVariant> two{DvVariant(true), DvVariant(true)};
    DvVariant result;
    EXPECT_EQ(x_->Invoke("NoSuchMember", DV_DISPATCH_METHOD, none, &result), DV_DISP_E_UNKNOWNNAME);
    EXPECT_EQ(x_->Invoke(500, DV_DISPATCH_METHOD, none, &result), DV_DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(x_->Invoke(17, DV_DISPATCH_METHOD, word, &result), DV_DISP_E_TYPEMISMATCH);
    EXPECT_EQ(x_->Invoke(17, DV_DISPATCH_METHOD, two, &result), DV_DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(x_->Invoke(17, DV_DISPATCH_PROPERTYGET, none, &result), DV_DISP_E_MEMBERNOTFOUND);
    // A member whose body the control does not hold says so, not success.
    std::vector<DvVariant> three{DvVariant(std::int32_t{1}), DvVariant(std::int32_t{2}),
                                 DvVariant(std::int32_t{3})};
    EXPECT_EQ(x_->Invoke("SetMatrixMode", DV_DISPATCH_METHOD, three, &result), DV_E_NOTIMPL);
    // Without documents the search members find nothing to search.
    EXPECT_EQ(Call("Search", {DvVariant("word")}), DvVariant(false));
    EXPECT_EQ(Call("First"), DvVariant(true));
    EXPECT_EQ(Call("NextText"), DvVariant(false));
}

TEST(Variant, NumbersAreTheSameInEveryLocale) {
    at::CommaLocale comma;
    double d = 0.0;
    EXPECT_TRUE(DvVariant("2.5").ToDouble(&d));
    EXPECT_EQ(d, 2.5);
    EXPECT_FALSE(DvVariant("2,5").ToDouble(&d));
    EXPECT_EQ(DvVariant(0.125).ToString(), "0.125");
    std::int16_t s = 0;
    EXPECT_FALSE(DvVariant(std::int32_t{70000}).ToShort(&s));
    EXPECT_TRUE(DvVariant(" 12 ").ToShort(&s));
    EXPECT_EQ(s, 12);
}

} // namespace
