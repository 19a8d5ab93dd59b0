// The header and footer text of a direct print: a height the host set with
// SetFooterHeight is the text's height in the printer's units, one set with
// SetFooterHeightByMM is millimetres, and 1 falls back to the point size.
#include <gtest/gtest.h>

#include <filesystem>

#include "dvtestkit/PeerProgram.h"
#include "MembersFixture.h"
#include "PrintTestSupport.h"

namespace {

namespace fs = std::filesystem;

class FooterHeight : public at::MembersFixture {
protected:
    void SetUp() override {
        MembersFixture::SetUp();
        const std::string dgn = std::string(DV_DATA_DIR) + "/dgn/gdal_lines_2d.dgn";
        ASSERT_EQ(Ask("LoadFile", 16, {DvVariant(dgn)}), I2(0));
        Ask("SetFooter", 37, {DvVariant("FOOTERLINE")});
    }
    // The footer word's height in millimetres on an A4 print.
    double Printed(const char* member, int dispid, short height) {
        Ask(member, dispid, {I2(height)});
        const fs::path pdf = dir_ / (std::string(member) + std::to_string(height) + ".pdf");
        EXPECT_EQ(Ask("SetDPrintAsFile", 48, {DvVariant(pdf.string())}), DvVariant(true));
        Ask("SetDPrintPaper", 49, {DvVariant("a4")});
        EXPECT_EQ(Ask("DirectPrint", 47), DvVariant(true));
        const std::vector<pt::Word> words = pt::Words(pdf, 1);
        const pt::Word* footer = pt::Find(words, "FOOTERLINE");
        return footer ? (footer->y1 - footer->y0) * pt::kPt : -1;
    }
};

TEST_F(FooterHeight, MillimetresOnlyWhenTheHostSaysSo) {
    DV_NEED_PEER(dvtest::HavePeer("pdftotext"), "pdftotext");
    const double mm = Printed("SetFooterHeightByMM", 60, 12);
    const double units = Printed("SetFooterHeight", 39, 12);
    const double fallback = Printed("SetFooterHeight", 39, 1);
    ASSERT_GT(mm, 0);
    ASSERT_GT(units, 0);
    ASSERT_GT(fallback, 0);
    // A line of 12 mm type stands about 12 mm high.
    EXPECT_NEAR(mm, 12.0, 4.0);
    // 12 dots of a printer of at least 150 dots an inch: 2 mm at most.
    EXPECT_LT(units, 2.5);
    // 10 points: about 3.5 mm.
    EXPECT_NEAR(fallback, 10 * pt::kPt, 1.5);
}

} // namespace
