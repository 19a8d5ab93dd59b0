// The frame editor's state: loading a frame, its row widths and outlines,
// finding and stretching boxes, and frames larger than the state holds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PnTestModel.h"
#include "pnstore/PnDbFCS.h"
#include "pnstore/PnFcsEdit.h"
#include "pnstore/PnPickList.h"

namespace {

// Arguments narrow to the 16-bit cell fields. FitFonts runs last because it works from the text;
// whoever replaces the text later must call it again.
FCS_BOX Box(int col, int row, int colSpan, int rowSpan, std::string text = "A") {
    FCS_BOX b;
    b.col = static_cast<std::int16_t>(col);
    b.row = static_cast<std::int16_t>(row);
    b.colSpan = static_cast<std::int16_t>(colSpan);
    b.rowSpan = static_cast<std::int16_t>(rowSpan);
    b.text = std::move(text);
    b.FitFonts();
    return b;
}

// gvFcs and the pick list are globals, so both are reset before and after each test; otherwise
// boxes or picks from one test would show up in the next.
class FcsEdit : public ::testing::Test {
protected:
    void SetUp() override {
        gvFcs = PnFcsEditState();
        gpPickList->ClearPickList(0, -9);
    }
    void TearDown() override {
        gpPickList->ClearPickList(0, -9);
        gvFcs = PnFcsEditState();
    }
    // A frame of the boxes, owned by the model.
    PnDbFCS* Frame(std::vector<FCS_BOX> boxes) {
        auto* fcs = new PnDbFCS(3, nullptr, nullptr, 0.0, 1.0, t.Layer0());
        // The cell is 4 wide and 8 high, and the outline checks multiply by these numbers. The
        // loaded charWidth of 3 and charHeight of 6 are three quarters of them.
        fcs->SetFWidth(4.0);
        fcs->SetFHeight(8.0);
        PnFcsBoxList list;
        // The list points into the by-value vector, which is gone once Frame returns, so the tests
        // rely on the frame not reading through these pointers later.
        for (FCS_BOX& b : boxes)
            list.AddTail(&b);
        fcs->SetFCSBoxList(&list);
        t.model.AddEntity(fcs);
        return fcs;
    }
    pntest::TestModel t{false};
};

TEST_F(FcsEdit, LoadingAFrameOfOneAndTwoRows) {
    // A row's width is the sum of the column spans in it, and a box two rows tall counts in both.
    // For the two-row frame, row 0 is 1 + 3 = 4 and row 1 is 1 + 2 = 3.
    const struct {
        const char* what;
        std::vector<FCS_BOX> boxes;
        int kind;
        int widths[2];
        int bottoms[2];
    } cases[] = {
        {"one row", {Box(0, 0, 1, 1), Box(1, 0, 3, 1), Box(4, 0, 2, 1)}, 1, {6, 0}, {1, 1}},
        {"two rows", {Box(0, 0, 1, 2), Box(1, 0, 3, 1), Box(1, 1, 2, 1)}, 2, {4, 3}, {5, 2}},
    };
    for (const auto& c : cases) {
        gvFcs = PnFcsEditState();
        PnDbFCS* fcs = Frame(c.boxes);
        GfExtractGlobalFentData(fcs);
        EXPECT_EQ(gvFcs.kind, c.kind) << c.what;
        EXPECT_EQ(gvFcs.boxCount, static_cast<int>(c.boxes.size())) << c.what;
        EXPECT_EQ(gvFcs.rowWidth[0], c.widths[0]) << c.what;
        EXPECT_EQ(gvFcs.rowWidth[1], c.widths[1]) << c.what;
        EXPECT_EQ(gvFcs.rowBottom[0], c.bottoms[0]) << c.what;
        EXPECT_EQ(gvFcs.rowBottom[1], c.bottoms[1]) << c.what;
        EXPECT_DOUBLE_EQ(gvFcs.charWidth, 3.0);
        EXPECT_DOUBLE_EQ(gvFcs.charHeight, 6.0);
        // The outline: cells of the frame's character size.
        const double w = 4.0 * std::max(c.widths[0], c.widths[1]);
        // Corner 2 lies opposite the origin and uses the wider row: 4 * 4 = 16 by 8 * 2 = 16 for
        // two rows, 24 by 8 for one. The row 0 outline below uses that row's own width.
        EXPECT_NEAR(gvFcs.frame[2].x, w, 1e-12) << c.what;
        EXPECT_NEAR(gvFcs.frame[2].y, 8.0 * c.kind, 1e-12) << c.what;
        EXPECT_NEAR(gvFcs.row0Frame[1].x, 4.0 * c.widths[0], 1e-12) << c.what;
        // Loading also picks the frame, so the pick list is emptied before the next case.
        EXPECT_NE(gpPickList->IsPickedEnt(fcs, t.model.CurPart(), 0), nullptr) << c.what;
        gpPickList->ClearPickList(0, -9);
    }
}

TEST_F(FcsEdit, LargerFramesAreCutToTheStateAndSaySo) {
    std::vector<FCS_BOX> many;
    // Eleven boxes against a state that keeps eight: three are dropped, which is the number the
    // trace must report.
    for (int i = 0; i < 11; ++i)
        many.push_back(Box(i, 0, 1, 1, std::string(30, 'x')));
    // A double-byte character across the 19th byte is left out whole.
    many[1].text = std::string(18, 'y') + "\xB0\xA1" + "z";
    // The text is 18 single bytes, then a two-byte character in bytes 19 and 20. A plain cut at 19
    // would keep half of it, so 18 bytes are expected.
    many[1].FitFonts();
    PnDbFCS* fcs = Frame(many);
    std::string traced;
    // The trace hook is a plain function pointer, so its lambda cannot capture; it reaches the
    // local string through this static pointer.
    static std::string* sink = nullptr;
    sink = &traced;
    const PnTraceFuncType saved = gfTraceFunc;
    gfTraceFunc = [](const char* text) { *sink += text; };
    GfExtractGlobalFentData(fcs);
    // Put back before the checks, since the hook writes to a string that dies with this test.
    gfTraceFunc = saved;
    EXPECT_EQ(gvFcs.boxCount, 8);
    EXPECT_EQ(gvFcs.boxes[0].text.size(), 19u);
    EXPECT_EQ(gvFcs.boxes[0].engFonts.size(), 19u);
    EXPECT_EQ(gvFcs.boxes[1].text, std::string(18, 'y'));
    EXPECT_NE(traced.find("3 boxes"), std::string::npos) << traced;
    // Only the eight boxes kept count towards the width, not the eleven in the frame.
    EXPECT_EQ(gvFcs.rowWidth[0], 8);
}

TEST_F(FcsEdit, FindingAndStretchingBoxes) {
    gvFcs.kind = 2;
    gvFcs.boxCount = 2;
    // Box 0 covers columns 0 and 1 in both rows; box 1 covers columns 2 to 4 of row 1 only.
    gvFcs.boxes[0] = Box(0, 0, 2, 2);
    gvFcs.boxes[1] = Box(2, 1, 3, 1);
    gvFcs.curBox = 1;
    // The return value only says whether a box was found; its index goes to curBox, so finding box
    // 0 returns 1.
    EXPECT_EQ(GfFindCurBoxNo(1, 1), 1);
    EXPECT_EQ(gvFcs.curBox, 0);
    EXPECT_EQ(GfFindCurBoxNo(4, 1), 1);
    EXPECT_EQ(gvFcs.curBox, 1);
    // Outside every box (and on a record past the count): unchanged.
    gvFcs.boxes[2] = Box(5, 0, 1, 1);
    // Cell (5, 0) lies in record 2, but boxCount is 2 and that record is not searched. Cell (2, 0)
    // is right of box 0 and above box 1.
    EXPECT_EQ(GfFindCurBoxNo(5, 0), 0);
    EXPECT_EQ(GfFindCurBoxNo(2, 0), 0);
    EXPECT_EQ(gvFcs.curBox, 1);

    // A box stretched from (3, 1) to (1, 0), one row.
    gvFcs.kind = 1;
    FCS_BOX b = Box(3, 1, 1, 1);
    // The target is a grid corner, not a cell to include: columns 3 and 1 give a span of 2
    // starting at 1, and the row width becomes 1 + 2 = 3.
    GfAssignBoxMember(&b, 1, 0);
    EXPECT_EQ(b.col, 1);
    EXPECT_EQ(b.row, 0);
    EXPECT_EQ(b.colSpan, 2);
    EXPECT_EQ(b.rowSpan, 1);
    EXPECT_EQ(gvFcs.rowWidth[0], 3);
    EXPECT_EQ(gvFcs.rowBottom[0], 1);
    // Spanning both rows of a two-row frame.
    gvFcs.kind = 2;
    FCS_BOX tall = Box(0, 0, 1, 1);
    GfAssignBoxMember(&tall, 4, 2);
    EXPECT_EQ(tall.rowSpan, 2);
    EXPECT_EQ(gvFcs.rowWidth[0], 4);
    EXPECT_EQ(gvFcs.rowWidth[1], 4);
    EXPECT_EQ(gvFcs.rowBottom[1], 2);
    EXPECT_EQ(gvFcs.rowBottom[0], 1);
    // A cell row outside the frame's two leaves the rows alone.
    gvFcs.kind = 1;
    FCS_BOX far = Box(0, 7, 1, 1);
    GfAssignBoxMember(&far, 9, 8);
    // Still 4 from the stretch before; column 9 would have shown here had row 7 been taken for row
    // 0.
    EXPECT_EQ(gvFcs.rowWidth[0], 4);
}

TEST_F(FcsEdit, OutlinesTurnAboutTheOrigin) {
    // The wider row sets the length, 5 * 2.0 = 10, and two rows of 1.5 give the height of 3.
    const int widths[2] = {3, 5};
    GfFCSBoxPts(2, widths, nullptr, M_PI / 2, 2.0, 1.5);
    // 10 by 3, turned a quarter: (w, h) goes to (-h, w).
    EXPECT_NEAR(gvFcs.frame[2].x, -3.0, 1e-12);
    EXPECT_NEAR(gvFcs.frame[2].y, 10.0, 1e-12);
    EXPECT_NEAR(gvFcs.row1Frame[1].y, 10.0, 1e-12);
    // One row, only the outer rectangle, sized by row 0.
    gvFcs.singleFrame = 1;
    // A marker value: finding it unchanged afterwards shows that the row outlines were not
    // written.
    gvFcs.row0Frame[1] = PnGePoint(-7, -7, 0);
    GfFCSBoxPts(1, widths, nullptr, 0.0, 2.0, 1.5);
    EXPECT_NEAR(gvFcs.frame[2].x, 6.0, 1e-12);
    EXPECT_NEAR(gvFcs.frame[2].y, 1.5, 1e-12);
    EXPECT_NEAR(gvFcs.row0Frame[1].x, -7.0, 1e-12);
    // Another kind has no size.
    GfFCSBoxPts(3, widths, nullptr, 0.0, 2.0, 1.5);
    // The call before left 6 here, so zero shows that the corner was overwritten.
    EXPECT_EQ(gvFcs.frame[2].x, 0.0);
}

TEST_F(FcsEdit, ClearingAndWhiteStrings) {
    gvFcs.boxCount = 3;
    // Set to something other than 6 so that the check proves clearing writes it.
    gvFcs.sixValue = 0;
    // The last counted record is filled, to show that clearing empties the records and does not
    // just reset the count.
    gvFcs.boxes[2] = Box(1, 1, 2, 1, "text");
    GfInitializeFCS(0);
    EXPECT_EQ(gvFcs.sixValue, 6);
    EXPECT_EQ(gvFcs.boxCount, 0);
    EXPECT_TRUE(gvFcs.boxes[2].text.empty());
    EXPECT_EQ(gvFcs.boxes[2].colSpan, 0);
    for (const auto& [s, white] : {std::pair<const char*, short>{" \t ", 1}, {"", 1}, {" a", 0}})
        EXPECT_EQ(GfIsWhiteString(s), white) << '"' << s << '"';
}

} // namespace
