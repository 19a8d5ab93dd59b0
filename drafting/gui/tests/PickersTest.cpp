// The attribute pickers driven as a user drives them, in a host window over
// a drawing model: each lists the model's entries, a click in its open list
// makes one current, and the host hears of it through the tool-bar message.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PnTestHost.h"
#include "PnTestModel.h"
#include "dvpaint/DvPaint.h"
#include "dvplatform/DvModule.h"
#include "dvplatform/DvPaths.h"
#include "dvui/DvDraw.h"
#include "pnframes/PnFrames.h"
#include "pnframes/PnModelPickers.h"
#include "pnframes/PnPickers.h"
#include "pnstore/PnDbColorTable.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLinetypeTable.h"

// Checks the attribute pickers from the resource library they draw with up to the model they
// change. The global environment starts Qt and loads the library before any test runs. PickerHost
// then builds a fresh model, host window and set of pickers for each test. A click in an open list
// reaches the host window as the tool-bar message; the window records it and hands it to
// PnModelPickers, which updates the model's tables. The Resources tests unload and swap that
// shared library state, so they have to put it back for the tests that follow.
[[maybe_unused]] auto* gEnv = ::testing::AddGlobalTestEnvironment(new pft::Environment);

namespace {

using dvui::DvRect;

// Takes ownership of the loaded image, so a test can use the result inline without freeing it. A
// number that is not found gives an empty pointer, which the tests read as false.
std::unique_ptr<dvp::DvImage> Bitmap(unsigned id) {
    return std::unique_ptr<dvp::DvImage>(PnLoadBitmap(id));
}

TEST(Resources, TheLibraryIsLoadedByFullPathAndEveryNumberIsThere) {
    EXPECT_TRUE(PnFramesLoaded());
    // The strips the controls cut: widths by image count × 16.
    const std::pair<unsigned, int> strips[] = {{261, 96}, {284, 64}, {288, 160}};
    for (auto [id, width] : strips) {
        auto image = Bitmap(id);
        ASSERT_TRUE(image) << id;
        EXPECT_EQ(image->Width(), width) << id;
        EXPECT_EQ(image->Height(), 16) << id;
    }
    EXPECT_TRUE(Bitmap(287));
    EXPECT_FALSE(PnLoadString(16893).empty());
    // A number nobody has gives null, not an error or a substitute picture.
    EXPECT_FALSE(Bitmap(9999));
    dvui::DvImageList flags;
    EXPECT_TRUE(PnCreateImageList(flags, 261, 16, 0xFFFFFF));
    // The strip is 96 pixels wide and is cut every 16, which gives 96 / 16 = 6 images.
    EXPECT_EQ(flags.GetImageCount(), 6);
}

TEST(Resources, AFolderWithoutTheLibraryFailsNamingTheFileAndTheHostModuleFollowsInTheChain) {
    // The library has to be unloaded first; otherwise the pictures of the earlier load could hide
    // the failed one below.
    PnFramesExit();
    ASSERT_FALSE(PnFramesLoaded());
    const std::string empty = ut::TestFolder("no-resources").string();
    EXPECT_FALSE(PnFramesInit(empty));
    // The message has to hold the full path that was tried, folder and file name, so that a wrong
    // folder can be told from a missing file.
    EXPECT_NE(PnFramesError().find(empty + "/" + kPnResourceLibrary), std::string::npos)
        << PnFramesError();
    EXPECT_FALSE(Bitmap(261));
    // Loads the library again from its default place. The rest of this test and the PickerHost
    // tests depend on it.
    ASSERT_TRUE(PnFramesInit()) << PnFramesError();

    // A number the resource library lacks comes from the host's module.
    dvp::DvModule host = dvp::LoadModule((dvp::AppDirectory() + "/libtextpack.so").c_str());
    ASSERT_TRUE(host) << dvp::ModuleLoadError();
    // The resource module is shared by the whole process, so the old one is kept here and set back
    // before the host module is freed. In the other order the lookup would be left pointing at an
    // unloaded module.
    const dvp::DvModule saved = dvui::DvGetResourceModule();
    dvui::DvSetResourceModule(host);
    EXPECT_TRUE(Bitmap(310));
    // With the host module set, a number the library does have still gives the library's strip, 96
    // wide.
    EXPECT_EQ(Bitmap(261)->Width(), 96);
    dvui::DvSetResourceModule(saved);
    dvp::FreeModule(host);
}

// A drawing model with two layers besides "0", its default line types and
// hatch patterns, and a host window holding one picker of each kind.
class PickerHost : public ::testing::Test {
protected:
    // The layers go into the model before FillLayers, and the picker windows are created before
    // they are filled. "Doors" starts switched off, which gives the flag test a column that begins
    // at 0.
    void SetUp() override {
        auto* walls = new PnDbLayerTableRecord(nullptr, "Walls", 1);
        auto* doors = new PnDbLayerTableRecord(nullptr, "Doors", 5);
        doors->SetOff(1);
        ASSERT_TRUE(model.model.LayerTable()->AddLayer(walls));
        ASSERT_TRUE(model.model.LayerTable()->AddLayer(doors));
        ASSERT_TRUE(host.Make());
        // Without this link the host would only record the notifications, and a click would never
        // reach the model.
        host.pickers = &pickers;
        ASSERT_TRUE(colors.CreateWnd(&host, 0, {10, 10, 200, 34}, 101));
        ASSERT_TRUE(layers.CreateWnd(&host, 0, {10, 40, 200, 64}, 102));
        ASSERT_TRUE(lineTypes.CreateWnd(&host, 0, {10, 70, 250, 94}, 103));
        ASSERT_TRUE(widths.CreateWnd(&host, 0, {10, 100, 200, 124}, 104));
        ASSERT_TRUE(hatches.CreateWnd(&host, 0, {10, 130, 200, 154}, 105));
        // Starts at colour 0 and takes 16, so row n holds colour n; the tests rely on this when
        // they pick row 5.
        pickers.FillColors(colors, 0, 16);
        pickers.FillLayers(layers);
        pickers.FillLineTypes(lineTypes);
        pickers.FillHatchPatterns(hatches);
        // The widths are only watched, not filled: this picker brings its own 25 rows when its
        // window is created.
        pickers.WatchLineWidths(widths);
    }
    // Destroys the windows while the members are still alive. A picker being destroyed still
    // notifies the host, which passes the notice on to `pickers`.
    void TearDown() override { host.DestroyWindow(); }

    static int Row(const dvui::DvDrawnComboBox& box, const char* text) {
        return box.FindStringExact(-1, text);
    }

    pntest::TestModel model;
    pft::HostWindow host;
    // Declared after the model it points to, so it is built later and destroyed earlier.
    PnModelPickers pickers{&model.model};
    PnColorPickerComboBox colors;
    PnLayerPickerComboBox layers;
    PnLineTypePickerComboBox lineTypes;
    PnLineWidthPickerComboBox widths;
    PnHatchPatternPickerComboBox hatches;
};

TEST_F(PickerHost, EachPickerListsTheModelsEntriesAndAClickMakesOneCurrent) {
    // Layers, line types and patterns as the tables hold them.
    const PnDbLayerTable* layerTable = model.model.LayerTable();
    EXPECT_EQ(layers.GetCount(), layerTable->RecordList()->GetCount());
    EXPECT_EQ(lineTypes.GetCount(), model.model.LineTypeTable()->RecordList()->GetCount());
    EXPECT_EQ(hatches.GetCount(), model.model.HatchPatternTable()->RecordList()->GetCount());
    EXPECT_GE(hatches.GetCount(), 6);
    // One preview image per row: a pattern without its image would shift the previews against the
    // names.
    EXPECT_EQ(hatches.GetPatternImages().GetImageCount(), hatches.GetCount());
    EXPECT_EQ(colors.GetCount(), 16);
    EXPECT_EQ(widths.GetCount(), 25);
    EXPECT_EQ(layers.GetCurSel(), Row(layers, "0"));
    // Column 3 holds the colour value, not the layer's colour number: "Walls" was made with number
    // 1, which the colour table translates.
    EXPECT_EQ(layers.GetRowData(Row(layers, "Walls"))->GetColumnValue(3),
              static_cast<int>(gpDbSystem->ColorTable()->NdxToColor(1)));
    // Column 0 means shown, the reverse of the record's off flag: SetOff(1) reads as 0 here.
    EXPECT_EQ(layers.GetRowData(Row(layers, "Doors"))->GetColumnValue(0), 0);

    ASSERT_TRUE(pft::PickRow(&layers, Row(layers, "Walls")));
    // The picker does not write the model itself; the current record changes because the host
    // forwarded the notification.
    EXPECT_EQ(layerTable->CurRecord()->Name(), "Walls");
    EXPECT_TRUE(host.HeardCode(0x403));

    const int dash = Row(lineTypes, "_DASH");
    ASSERT_GE(dash, 0);
    ASSERT_TRUE(pft::PickRow(&lineTypes, dash));
    EXPECT_EQ(model.model.LineTypeTable()->CurRecord()->Name(), "_DASH");
    EXPECT_EQ(lineTypes.GetSelectedLineTypeName(), "_DASH");

    const int last = hatches.GetCount() - 1;
    // The name is read before the click, so the check compares the model with what the row showed
    // beforehand.
    const std::string lastName = hatches.GetLBText(last);
    ASSERT_TRUE(pft::PickRow(&hatches, last));
    EXPECT_EQ(model.model.HatchPatternTable()->CurRecord()->Name(), lastName);

    ASSERT_TRUE(pft::PickRow(&colors, 5));
    EXPECT_EQ(pickers.CurrentColor(), 5);
    EXPECT_EQ(colors.GetSelectedColorValue(), gpDbSystem->ColorTable()->NdxToColor(5));
    EXPECT_TRUE(host.HeardCode(0x303));

    ASSERT_TRUE(pft::PickRow(&widths, Row(widths, "0.50 mm")));
    EXPECT_DOUBLE_EQ(pickers.CurrentWidth(), 0.50);
    EXPECT_TRUE(host.HeardCode(0x603));

    // Each picker's picture, open and closed.
    for (auto [box, name] :
         {std::pair<dvui::DvDrawnComboBox*, const char*>{&colors, "colour-picker"},
          {&layers, "layer-picker"},
          {&lineTypes, "line-type-picker"},
          {&widths, "line-width-picker"},
          {&hatches, "hatch-pattern-picker"}}) {
        // Saved once closed and once open; the second call also writes a "-list" picture because
        // the list is then visible.
        pft::KeepPicture(box, name);
        ASSERT_TRUE(pft::OpenList(box)) << name;
        pft::KeepPicture(box, name);
        box->ShowDropDown(false);
    }
}

TEST_F(PickerHost, LayerFlagsToggleInTheOpenListWithoutChoosingTheRow) {
    const int doors = Row(layers, "Doors");
    // Kept to show that clicks on flags leave the selection alone.
    const int before = layers.GetCurSel();
    ASSERT_TRUE(pft::OpenList(&layers));
    // Column 0 (shown) of "Doors": turned on, the list stays open.
    pft::ClickRow(&layers, doors, 10);
    EXPECT_TRUE(layers.GetDroppedState());
    EXPECT_EQ(layers.GetCurSel(), before);
    EXPECT_EQ(layers.GetRowData(doors)->GetColumnValue(0), 1);
    EXPECT_EQ(layers.GetRowData(doors)->GetToggled(), 1);
    // Column 2 (unlocked): off.
    pft::ClickRow(&layers, doors, 50);
    EXPECT_EQ(layers.GetRowData(doors)->GetColumnValue(2), 0);
    // The colour swatch neither toggles nor chooses.
    const int colour = layers.GetRowData(doors)->GetColumnValue(3);
    pft::ClickRow(&layers, doors, 70);
    EXPECT_TRUE(layers.GetDroppedState());
    EXPECT_EQ(layers.GetCurSel(), before);
    EXPECT_EQ(layers.GetRowData(doors)->GetColumnValue(3), colour);
    pft::KeepPicture(&layers, "layer-picker-toggled");
    // The name chooses; the toggled flags reach the layer.
    pft::ClickRow(&layers, doors, 120);
    // The list closes through the event loop, so the test pumps messages until it has gone before
    // it reads the result.
    ASSERT_TRUE(ut::PumpUntil([this] { return !layers.GetDroppedState(); }));
    EXPECT_EQ(layers.GetCurSel(), doors);
    auto* layer = static_cast<PnDbLayerTableRecord*>(model.model.LayerTable()->GetAt("Doors"));
    EXPECT_EQ(model.model.LayerTable()->CurRecord(), layer);
    EXPECT_EQ(layer->IsOff(), 0);
    // Column 2 means unlocked, so the 0 clicked above arrives in the record as locked = 1.
    EXPECT_EQ(layer->IsLocked(), 1);
}

TEST_F(PickerHost, LayerPickerColumnsSearchAndTheHostsOwnValues) {
    EXPECT_EQ(layers.GetColumnCount(), 5);
    EXPECT_EQ(layers.GetTotalWidth(), 160);
    EXPECT_EQ(layers.GetMasterColumn(), 4);
    EXPECT_TRUE(layers.SetMasterColumn(4));
    // Four columns would be numbered 0 to 3 and leave out master column 4, so the count is
    // refused; five keeps it.
    EXPECT_FALSE(layers.SetColumnCount(4));
    EXPECT_TRUE(layers.SetColumnCount(5));
    EXPECT_FALSE(layers.SetColumnWidth(5, 10));
    EXPECT_EQ(layers.GetColumnWidth(7), -1);

    // Prefix search from the top, ignoring case unless asked, no wrap.
    const int walls = Row(layers, "Walls");
    EXPECT_EQ(layers.FindString(-1, "wal"), walls);
    EXPECT_EQ(layers.FindString(-1, 4, "wal", true), -1);
    // An empty text matches nothing, although it is formally a prefix of every name.
    EXPECT_EQ(layers.FindString(-1, ""), -1);
    // The search begins after the given row and stops at the end, so "Walls" is not found from its
    // own row. The exact search on the next line does return it.
    EXPECT_EQ(layers.FindString(walls, "wal"), -1);
    EXPECT_EQ(layers.FindStringExact(walls, "WALLS"), walls);
    EXPECT_EQ(layers.FindString(-1, 9, "wal", false), -1);

    // The host's value, not the record.
    const int row = layers.AddString("Notes");
    ASSERT_GE(row, 0);
    EXPECT_TRUE(layers.SetItemData(row, 4711));
    EXPECT_EQ(layers.GetItemData(row), 4711u);
    EXPECT_NE(layers.GetRowData(row), nullptr);
    EXPECT_EQ(layers.AddString("Wide", 6), -1);
    std::string text;
    // Returns the length of the text. Column 2 is a flag column, yet the row's name comes back;
    // only a column outside 0 to 4 gives -1.
    EXPECT_EQ(layers.GetLBText(row, 2, text), 5);
    EXPECT_EQ(text, "Notes");
    EXPECT_EQ(layers.GetLBText(row, 5, text), -1);
    EXPECT_EQ(layers.GetLBText(99, text), -1);
    PnLayerData copy;
    EXPECT_EQ(layers.GetLBLayerData(row, &copy), 1);
    EXPECT_EQ(copy.GetItemData(), 4711u);
    // Lives on the stack, so a refused SetRowData must leave it with the caller and not free it.
    PnLayerData stray;
    EXPECT_FALSE(layers.SetRowData(99, &stray));
}

TEST_F(PickerHost, ColourPickerMatchesByValueAndCaseAndNothingSelectedIsNoColour) {
    colors.ResetContent();
    EXPECT_EQ(colors.GetSelectedColorValue(), PN_COLOR_NONE);
    EXPECT_EQ(colors.GetSelectedColorName(), "");
    colors.AddColor("Black", 0x000000);
    colors.AddColor("Red", 0x0000FF);
    colors.AddColor("Crimson", 0x0000FF);
    colors.AddColor("Blue", 0xFF0000);
    // "Red" and "Crimson" share this value; the later row wins.
    colors.SetSelectedColorValue(0x0000FF);
    EXPECT_EQ(colors.GetSelectedColorName(), "Crimson");
    colors.SetSelectedColorName("black");
    EXPECT_EQ(colors.GetSelectedColorValue(), 0u);
    // An unknown name leaves the selection as it was, on "Black".
    colors.SetSelectedColorName("nothing like it");
    EXPECT_EQ(colors.GetSelectedColorName(), "Black");
    // Removing by value takes one row, the first match: "Red" goes and "Crimson" moves up from row
    // 2 to row 1.
    EXPECT_TRUE(colors.RemoveColor(dvp::DvColorRef{0x0000FF}));
    EXPECT_EQ(colors.GetLBText(1), "Crimson");
    EXPECT_TRUE(colors.RemoveColor("BLUE"));
    EXPECT_FALSE(colors.RemoveColor("Blue"));
    EXPECT_EQ(colors.GetCount(), 2);
    EXPECT_EQ(colors.InsertColor(0, "White", 0xFFFFFF), 0);
    EXPECT_EQ(colors.GetItemData(0), 0xFFFFFFu);
}

// Draws row `row` of the picker as the box does, on a picture.
std::unique_ptr<dvp::DvImage> DrawRow(PnPickerComboBox& box, int row, unsigned state,
                                      int width = 160) {
    auto image = std::make_unique<dvp::DvImage>(width, 16);
    // White first, so a pixel the picker does not paint reads as 0xFFFFFF.
    image->Fill(0xFFFFFF);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(image.get()));
    dvui::DvDrawItemStruct item;
    item.dc = dc.get();
    item.rcItem = {0, 0, width, 16};
    item.itemState = state;
    item.itemId = row;
    box.DrawItem(item);
    return image;
}

TEST_F(PickerHost, RowsDrawTheirPreviewsAndADisabledPickerDrawsGreyOnTheButtonFace) {
    colors.ResetContent();
    colors.AddColor("Red", 0x0000FF);
    auto row = DrawRow(colors, 0, 0);
    // Swatch from x 2 to w / 4, framed in black; text from w / 4 + 2.
    EXPECT_EQ(row->Pixel(20, 8) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(row->Pixel(2, 8) & 0xFFFFFF, 0u);
    EXPECT_EQ(row->Pixel(150, 1) & 0xFFFFFF, dvui::DvGetSysColor(dvui::COLOR_WINDOW) & 0xFFFFFF);
    auto selected = DrawRow(colors, 0, dvui::ODS_SELECTED);
    EXPECT_EQ(selected->Pixel(150, 1) & 0xFFFFFF,
              dvui::DvGetSysColor(dvui::COLOR_HIGHLIGHT) & 0xFFFFFF);

    colors.EnableWindow(false);
    auto disabled = DrawRow(colors, 0, 0);
    EXPECT_EQ(disabled->Pixel(150, 1) & 0xFFFFFF,
              dvui::DvGetSysColor(dvui::COLOR_BTNFACE) & 0xFFFFFF);
    // One pixel in exactly the grey text colour is enough; the scan starts at 42 to skip the
    // swatch.
    bool grey = false;
    for (int y = 0; y < 16; ++y)
        for (int x = 42; x < 160; ++x)
            grey = grey || (disabled->Pixel(x, y) & 0xFFFFFF) ==
                               (dvui::DvGetSysColor(dvui::COLOR_GRAYTEXT) & 0xFFFFFF);
    EXPECT_TRUE(grey);
    colors.EnableWindow(true);

    // The hatch picture keeps its colours; a row without a picture only its
    // name.
    auto hatch = DrawRow(hatches, 0, 0);
    // Counts black pixels in the 64 columns from x 2 to 65, where the pattern picture lies.
    int inked = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 2; x < 66; ++x)
            inked += (hatch->Pixel(x, y) & 0xFFFFFF) == 0 ? 1 : 0;
    EXPECT_GT(inked, 16);
    const int extra = hatches.AddString("NO PICTURE");
    auto bare = DrawRow(hatches, extra, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ(bare->Pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
}

TEST_F(PickerHost, LineTypeRowsKeepTheirRecordsThroughRemoveAndReplace) {
    lineTypes.RemoveAllLineType();
    lineTypes.AddLineType("A", new PnLineTypeData("A", {1.0}, nullptr, 'A', 1.0));
    lineTypes.AddLineType("B", new PnLineTypeData("B", {0.5, -0.5}, nullptr, 'A', 1.0));
    auto* third = new PnLineTypeData("C", {0.2, -0.1}, nullptr, 'A', 0.3);
    lineTypes.AddLineType("C", third);
    EXPECT_TRUE(lineTypes.RemoveLineType("b"));
    // The same pointer, now at row 1: removing "B" moves the record along with its row.
    EXPECT_EQ(lineTypes.GetLineType(1), third);
    EXPECT_FALSE(lineTypes.RemoveLineType("B"));
    // The new record is kept; a name not there refuses it (and frees it).
    auto* replacement = new PnLineTypeData("A2", {0.3}, nullptr, 'A', 0.3);
    EXPECT_EQ(lineTypes.ReplaceLineType("a", replacement), 0);
    EXPECT_EQ(lineTypes.GetLineType(0), replacement);
    EXPECT_EQ(lineTypes.ReplaceLineType("Z", new PnLineTypeData), -1);
    lineTypes.SetSelectedLineTypeValue(third);
    EXPECT_EQ(lineTypes.GetSelectedLineTypeName(), "C");
    // The replaced row still answers to "a", although its new record is named "A2": the lookup
    // goes by the row's text, not the record's name.
    lineTypes.SetSelectedLineTypeName("a");
    EXPECT_EQ(lineTypes.GetSelectedLineTypeValue(), replacement);
}

TEST_F(PickerHost, LineWidthPickerStartsWithTheTableAndItsValueAccessorsWork) {
    PnLineWidthPickerComboBox fresh;
    ASSERT_TRUE(fresh.CreateWnd(&host, 0, {220, 10, 400, 34}, 110));
    // Filled by creation alone, with no call to PnModelPickers.
    EXPECT_EQ(fresh.GetCount(), 25);
    EXPECT_EQ(fresh.GetSelectedLineWidthName(), "Default");
    fresh.SetSelectedLineWidthName("0.50 MM");
    EXPECT_EQ(fresh.GetSelectedLineWidthName(), "0.50 mm");
    EXPECT_DOUBLE_EQ(fresh.GetSelectedLineWidthValue()->Width(), 0.5);
    fresh.SetSelectedLineWidthValue(&PnLineWidthTable()[18]);
    EXPECT_EQ(fresh.GetSelectedLineWidthName(), "1.00 mm");
    EXPECT_TRUE(fresh.RemoveLineWidth("Default"));
    EXPECT_EQ(fresh.GetLBText(0), "0.00 mm");
    // Removing a row changes only this picker; the shared table keeps its "Default" entry.
    EXPECT_EQ(PnLineWidthTable()[0].Name(), "Default");
    EXPECT_TRUE(fresh.RemoveLineWidth(&PnLineWidthTable()[24]));
    // The entry still exists in the table but no longer has a row, so the second removal fails.
    // Two rows are gone in total: 25 - 2 = 23.
    EXPECT_FALSE(fresh.RemoveLineWidth(&PnLineWidthTable()[24]));
    EXPECT_EQ(fresh.GetCount(), 23);
    fresh.DestroyWindow();
    // The host has the notice as soon as DestroyWindow returns; no messages are pumped in between.
    EXPECT_TRUE(host.HeardCode(PN_PICKER_DESTROYED));
}

} // namespace
