// The KID property follows the shown document: the key the host gave it
// with SetKID, after a tab change and with a FailLog report.
#include <gtest/gtest.h>

#include <string>

#include "MembersFixture.h"

namespace {

class KeyText : public at::MembersFixture {
protected:
    std::string Kid() {
        std::vector<DvVariant> none;
        DvVariant value;
        EXPECT_EQ(x_->Invoke(11, DV_DISPATCH_PROPERTYGET, none, &value), DV_S_OK);
        return value.ToString();
    }
};

TEST_F(KeyText, FollowsTheShownDocument) {
    const std::string dgn = std::string(DV_DATA_DIR) + "/dgn/gdal_lines_2d.dgn";
    const std::string step = std::string(DV_DATA_DIR) + "/step/screw.step";
    ASSERT_EQ(x_->OpenFile(VcString(dgn.c_str()), 1, nullptr, 0, 0), 0);
    Ask("SetKID", 144, {DvVariant("key-of-lines")});
    ASSERT_EQ(x_->OpenFile(VcString(step.c_str()), 1, nullptr, 0, 0), 0);
    x_->SelectTab(1);
    EXPECT_EQ(Kid(), "") << "the screw has no key";
    Ask("SetKID", 144, {DvVariant("key-of-screw")});
    x_->SelectTab(0);
    EXPECT_EQ(Kid(), "key-of-lines");
    x_->SelectTab(1);
    EXPECT_EQ(Kid(), "key-of-screw");

    // A report about the shown document carries its key.
    x_->SelectTab(0);
    Ask("SetKID", 144, {DvVariant("changed")});
    x_->SelectTab(1);
    std::vector<DvVariant> stale{DvVariant("stale")};
    DvVariant none;
    ASSERT_EQ(x_->Invoke(11, DV_DISPATCH_PROPERTYPUT, stale, &none), DV_S_OK);
    ASSERT_EQ(Kid(), "stale");
    x_->CurrentFrame()->FailLog("S");
    EXPECT_EQ(Kid(), "key-of-screw");
    x_->SelectTab(0);
    EXPECT_EQ(Kid(), "changed");
}

} // namespace
