// The control's Search member on the documents that can be searched (a
// PDF of three pages here) and on one that cannot: what it finds, the page
// it moves to, the view's search-hit mark, and the match-case property.
#include <gtest/gtest.h>

#include <filesystem>

#include "dvtestkit/PageFiles.h"
#include "MembersFixture.h"

namespace {

namespace fs = std::filesystem;

class SearchMember : public at::MembersFixture {
protected:
    bool Search(const char* text) {
        bool found = false;
        Ask("Search", 20, {DvVariant(text)}).ToBool(&found);
        return found;
    }
    void MatchCase(bool on) {
        std::vector<DvVariant> value{DvVariant(on)};
        DvVariant none;
        EXPECT_EQ(x_->Invoke(14, DV_DISPATCH_PROPERTYPUT, value, &none), DV_S_OK);
    }
};

TEST_F(SearchMember, FindsInPagesAndSetsTheMark) {
    const fs::path pdf = dir_ / "three.pdf";
    ASSERT_TRUE(dvtest::WritePdf(pdf, dvtest::ThreePdfPages()));
    ASSERT_EQ(Ask("LoadFile", 16, {DvVariant(pdf.string())}), I2(0));
    VcView* v = View();
    ASSERT_NE(v, nullptr);
    MatchCase(true);
    EXPECT_FALSE(Search("ALPHABET")) << "case counts";
    EXPECT_EQ(v->searchFound, 0);
    MatchCase(false);
    ASSERT_TRUE(Search("gamma"));
    EXPECT_EQ(v->searchFound, 1);
    EXPECT_EQ(v->model.curPage, 2u) << "the page of the hit is shown";
    EXPECT_FALSE(Search("nowhere"));
    EXPECT_EQ(v->searchFound, 0);

    // A drawing cannot be searched: nothing found, the mark cleared.
    ASSERT_TRUE(Search("soup"));
    const std::string dgn = std::string(DV_DATA_DIR) + "/dgn/gdal_lines_2d.dgn";
    ASSERT_EQ(x_->OpenFile(VcString(dgn.c_str()), 1, nullptr, 0, 0), 0);
    ASSERT_NE(View(), v);
    EXPECT_FALSE(Search("soup"));
    EXPECT_EQ(View()->searchFound, 0);
}

} // namespace
