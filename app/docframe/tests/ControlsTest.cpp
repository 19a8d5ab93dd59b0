// The small controls of the frames: tool items and bitmap buttons, the
// drop-down palette buttons, the colour and width palettes, the owner-drawn
// lists, the folder picker and the preview bitmap's stream.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dvplatform/DvMessageBox.h"

#include "dvpaint/DvPaint.h"

#include "corvane/VcMarkupLayer.h"

#include "dvui/DvDialog.h"
#include "handlerkit/VcEH.h"
#include "FrameFixture.h"
#include "dravelin_docframe/VcDropDownButton.h"
#include "VcFolderDlg.h"
#include "dravelin_docframe/VcListCtrls.h"
#include "dravelin_docframe/VcPickers.h"
#include "dravelin_docframe/VcToolItem.h"

namespace {

using Controls = at::FrameFixture;

// A window that keeps the commands sent to it.
struct Receiver : dvui::DvWnd {
    // A call without a ui is a command to carry out and is recorded; one that brings a ui merely
    // asks about a command's state and leaves no entry. Both answer true, and the ui itself is not
    // touched, so this window says nothing about whether a command is enabled.
    bool OnCmdMsg(unsigned id, dvui::DvCmdUI* ui) override {
        if (!ui)
            commands.push_back(id);
        return true;
    }
    // In order of arrival and not emptied between clicks, so a later comparison has to list the
    // earlier commands as well.
    std::vector<unsigned> commands;
};

// The palette's answer: a press and release on the item, as the mouse
// gives them.
bool PickItem(dvui::DvDialog* d, unsigned id) {
    // The cast lets a modal hook pass on whatever dialog it is given: one that is no palette, or a
    // palette without this item, answers false before any mouse message is sent.
    auto* palette = dynamic_cast<VcPalette*>(d);
    dvui::DvRect r;
    if (!palette || !palette->GetItemRect(id, &r))
        return false;
    // The middle of the item, well away from its border: an item from 100 to 120 is pressed at
    // 110. Press and release share the point, so the release falls on the item that was pressed.
    dvui::DvPoint p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    palette->OnLButtonDown(0, p);
    palette->OnLButtonUp(0, p);
    return true;
}

using Image = std::unique_ptr<dvp::DvImage>;

// Colours have red in the low byte: 0x0000FF is red, 0x00FF00 green and 0xFF0000 blue. The caller
// owns the image.
Image Solid(int w, int h, dvp::DvColorRef c) {
    auto image = std::make_unique<dvp::DvImage>(w, h);
    image->Fill(c);
    return image;
}

// The sizes are compared first because the loops run over a's bounds and read b at the same
// places. The mask leaves the top byte out, so two images that differ there alone count as equal.
bool SamePixels(const dvp::DvImage& a, const dvp::DvImage& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if ((a.Pixel(x, y) & 0xFFFFFF) != (b.Pixel(x, y) & 0xFFFFFF))
                return false;
    return true;
}

// Drops the top byte, so that the result can be compared with a plain 24-bit literal.
dvp::DvColorRef At(const Image& image, int x, int y) {
    return image->Pixel(x, y) & 0xFFFFFF;
}

// Draws an owner-drawn control's item into a fresh white image.
template <class C>
Image Drawn(C& control, int w, int h, unsigned state = 0, int row = -1, dvui::DvRect rect = {}) {
    // A pixel the control leaves alone stays white, so 0xFFFFFF in the result can mean either
    // "drawn white" or "not drawn". Tests that need to tell the two apart look at a pixel that
    // would otherwise have another colour.
    Image image = Solid(w, h, 0xFFFFFF);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(image.get()));
    dvui::DvDrawItemStruct item;
    item.dc = dc.get();
    // The default rectangle has no width and stands for the whole image. List rows pass their own
    // rectangle instead and are drawn at their place in the list, so their pixels are looked up
    // relative to the row's top.
    item.rcItem = rect.Width() > 0 ? rect : dvui::DvRect{0, 0, w, h};
    item.itemState = state;
    item.itemId = row;
    control.DrawItem(item);
    // The context works on the image through a bare pointer, so it is ended before the image is
    // handed out and its pixels are read.
    dc.reset();
    return image;
}

TEST_F(Controls, ToolItemsMakeTheControlOfTheirKind) {
    ASSERT_TRUE(Start());
    Receiver parent;
    ASSERT_TRUE(parent.CreateChild(nullptr, {0, 0, 200, 100}, 0, false));
    // Kinds 0 to 6 make a control and answer 0 for success; 7 makes none. Kind 2 is the one with a
    // page edit, and kinds 1 and 2 refuse a bitmap with 1 although their control exists.
    for (int kind = 0; kind <= 7; ++kind) {
        VcToolItem item(&parent, kind, 16, 16);
        const unsigned style = dvui::WS_CHILD | dvui::WS_VISIBLE | dvui::BS_OWNERDRAW;
        const short made = item.Create("", style, {0, 0, 16, 16}, &parent);
        if (kind == 7) {
            // No control: every operation answers 1.
            EXPECT_EQ(item.control, nullptr);
            EXPECT_EQ(made, 1);
            EXPECT_EQ(item.CreateToolTip(61616), 1);
            EXPECT_EQ(item.SetCommand(32810), 1);
            EXPECT_EQ(item.LoadBitmaps(169), 1);
            continue;
        }
        EXPECT_EQ(made, 0) << kind;
        EXPECT_EQ(item.SetCommand(32810), 0) << kind;
        EXPECT_EQ(item.CommandId(), 32810u) << kind;
        EXPECT_EQ(item.PageEdit() != nullptr, kind == 2) << kind;
        // Kind 7 has already left the loop body through the continue, so this comparison stands
        // for kinds 3 to 6.
        EXPECT_EQ(dynamic_cast<VcDropDownButton*>(item.control) != nullptr, kind >= 3) << kind;
        // Captions and the page box have no face bitmap.
        EXPECT_EQ(item.LoadBitmaps(169), kind == 1 || kind == 2 ? 1 : 0) << kind;
        EXPECT_EQ(item.CreateToolTip(61616), 0);
        EXPECT_EQ(item.GetToolTip(), dvui::DvLoadString(61616)) << kind;
    }
    // A missing string gives the fixed warning as the tip.
    VcToolItem item(&parent, 0, 16, 16);
    ASSERT_EQ(item.Create("", dvui::WS_CHILD, {0, 0, 16, 16}, &parent), 0);
    EXPECT_EQ(item.CreateToolTip(4), 0);
    EXPECT_EQ(item.GetToolTip(), VD_MISSING_TOOLTIP);
    // The button sends its command to the window it serves.
    item.SetCommand(32835);
    // The items in the loop were given command ids but not clicked, so the list is still empty
    // here and its single entry must come from this click. The id is the second one set, 32835.
    item.Button()->Click();
    EXPECT_EQ(parent.commands, (std::vector<unsigned>{32835}));
}

TEST_F(Controls, ABitmapButtonFramesItsFaceWithoutStretchingIt) {
    VcToolBitmapButton button;
    // A 20 × 20 face, red with a blue pixel at (14, 14) and one at (16, 16).
    dvp::DvImage* face = Solid(20, 20, 0x0000FF).release();
    // The two blue pixels tell the possible mistakes apart. With the face placed at (1, 1), its
    // pixel (14, 14) lands on (15, 15), the last one inside the frame, and (16, 16) would fall on
    // (17, 17), outside the image. A face drawn from (0, 0) would show blue at (16, 16), and a
    // stretched one would move the first pixel away from (15, 15).
    face->SetPixel(14, 14, 0xFF0000);
    face->SetPixel(16, 16, 0xFF0000);
    // release() has ended the test's ownership, so from here the face is left to the button and
    // nothing in the test deletes it.
    button.SetNormalBitmap(face);
    Image up = Drawn(button, 17, 17);
    // Raised: white top and left, black bottom and right.
    EXPECT_EQ(At(up, 0, 5), 0xFFFFFFu);
    EXPECT_EQ(At(up, 5, 0), 0xFFFFFFu);
    EXPECT_EQ(At(up, 16, 5), 0x000000u);
    EXPECT_EQ(At(up, 5, 16), 0x000000u);
    // The face at (1, 1), pixel for pixel, cut to 15 × 15.
    EXPECT_EQ(At(up, 1, 1), 0x0000FFu);
    EXPECT_EQ(At(up, 15, 15), 0xFF0000u);
    EXPECT_EQ(At(up, 16, 16), 0x000000u) << "the frame, not the face";
    // Latched: sunken.
    button.latched = 1;
    // Drawn passes an item state of 0, so the sunken frame comes from the latched field alone and
    // not from a pressed button.
    Image down = Drawn(button, 17, 17);
    EXPECT_EQ(At(down, 0, 5), 0x000000u);
    EXPECT_EQ(At(down, 16, 5), 0xFFFFFFu);
    // Without a face nothing is drawn.
    VcToolBitmapButton bare;
    // With the frame drawn, (16, 16) would be black as in the raised button above; white there
    // shows that the frame is left out together with the face.
    Image none = Drawn(bare, 17, 17);
    EXPECT_EQ(At(none, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(At(none, 16, 16), 0xFFFFFFu);
}

TEST_F(Controls, TheDisabledLookEmbossesTheShapeAndDropsTheBackground) {
    Image face = Solid(8, 8, 0xC0C0C0);
    face->SetPixel(2, 2, 0x0000FF);
    face->SetPixel(5, 5, 0xFFFFFF); // the second background colour
    // A colour that is neither the shadow grey nor the highlight white, so a pixel that was left
    // alone can be told from a drawn one.
    Image target = Solid(10, 10, 0x123456);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(target.get()));
    // The face goes to (1, 1), which shifts each of its pixels by one: the red one at (2, 2)
    // becomes the shadow at (3, 3) with its highlight at (4, 4), and the white one at (5, 5)
    // belongs to (6, 6). Grey 0xC0C0C0 and white both count as background, so neither leaves a
    // mark.
    VgDrawDisabledBitmap(dc.get(), 1, 1, 8, 8, *face, VcDisabledColours::Fixed);
    dc.reset();
    EXPECT_EQ(At(target, 3, 3), 0x808080u) << "the shape in the shadow colour";
    EXPECT_EQ(At(target, 4, 4), 0xFFFFFFu) << "its highlight one pixel right and down";
    EXPECT_EQ(At(target, 6, 6), 0x123456u) << "background left alone";
    EXPECT_EQ(At(target, 1, 1), 0x123456u);
}

TEST_F(Controls, TheDropDownButtonSendsTheChoiceAndShowsItsFace) {
    ASSERT_TRUE(Start());
    Receiver parent;
    ASSERT_TRUE(parent.CreateChild(nullptr, {0, 0, 200, 100}, 0, false));
    VcDropDownButton button(&parent, 4);
    ASSERT_TRUE(button.Create(&parent, "", {0, 0, 20, 20}, 1));
    std::vector<unsigned> offered;
    unsigned pick = 32810;
    // The hook plays the user while the modal palette runs inside Click(). It holds pick by
    // reference, so assigning pick further down steers the second click without a new hook. A
    // dialog that is not this palette is answered with false.
    dvui::DvSetModalHook([&](dvui::DvDialog* d) {
        auto* palette = dynamic_cast<VcPaletteDlg*>(d);
        if (!palette)
            return false;
        offered = palette->ItemIds();
        return PickItem(d, pick);
    });
    button.Click();
    // The palette's own order, which is not ascending: 32816 stands before 32815. The vector
    // comparison fixes the order as well as the content.
    EXPECT_EQ(offered, (std::vector<unsigned>{32810, 32811, 32812, 32813, 32816, 32815, 32817}));
    EXPECT_EQ(parent.commands, (std::vector<unsigned>{32810}));
    std::unique_ptr<dvp::DvImage> face331(dvui::DvLoadBitmap(331));
    ASSERT_TRUE(face331 && button.NormalBitmap());
    EXPECT_TRUE(SamePixels(*button.NormalBitmap(), *face331));
    pick = 32816;
    button.Click();
    // The face is no fixed distance from the command: 32810 goes with bitmap 331, while 32816, six
    // higher, goes with 336, five higher. Hence the lookup through VgPaletteFace, not arithmetic
    // on the id.
    std::unique_ptr<dvp::DvImage> face336(dvui::DvLoadBitmap(336));
    EXPECT_TRUE(SamePixels(*button.NormalBitmap(), *face336));
    // A click outside the palette cancels and changes nothing.
    dvui::DvSetModalHook([](dvui::DvDialog* d) {
        auto* palette = dynamic_cast<VcPalette*>(d);
        if (!palette)
            return false;
        // The point is in the palette's own coordinates, so negative values lie left of and above
        // it. The press is enough to cancel; no release follows.
        palette->OnLButtonDown(0, {-5, -5});
        return true;
    });
    button.Click();
    dvui::DvSetModalHook(nullptr);
    EXPECT_EQ(parent.commands, (std::vector<unsigned>{32810, 32816}));
    EXPECT_TRUE(SamePixels(*button.NormalBitmap(), *face336));

    // The faces of the four groups, every other command the group's first.
    EXPECT_EQ(VgPaletteFace(5, 32821), 341u);
    EXPECT_EQ(VgPaletteFace(5, 32818), 338u);
    EXPECT_EQ(VgPaletteFace(3, 32799), 250u);
    EXPECT_EQ(VgPaletteFace(3, 32793), 242u);
    EXPECT_EQ(VgPaletteFace(6, 32787), 308u);
    // Command 1 has no face of its own in this group, so the answer is the fallback 309, the face
    // of the group's first command, and not 0.
    EXPECT_EQ(VgPaletteFace(6, 1), 309u);
}

TEST_F(Controls, TheMeasurePaletteOffersWhatTheDocumentAllows) {
    struct Row {
        const char* model;
        bool distanceOnly; // 32816, 32813, 32817 and 32815 all disabled
    } rows[] = {{"type 5\nline 0 0 0 1 1 0\n", true}, {"type 1\nline 0 0 0 1 1 1\n", false}};
    for (const Row& r : rows) {
        ASSERT_TRUE(Start({Model("part.igs", r.model)}));
        VcChildFrame* child = Children().at(0);
        // The button serves the real view this time. Receiver would leave the state query
        // unanswered, and here the state the document gives each item is what counts.
        VcDropDownButton button(child->view, 4);
        ASSERT_TRUE(button.Create(child->view, "", {0, 0, 20, 20}, 1));
        std::vector<unsigned> enabled;
        dvui::DvSetModalHook([&](dvui::DvDialog* d) {
            auto* palette = dynamic_cast<VcPaletteDlg*>(d);
            if (!palette)
                return false;
            // ItemIds() keeps disabled items in the list, so they have to be filtered out. The
            // filter preserves the order, which is why the expected lists are the palette's order
            // with the disabled ids left out.
            for (unsigned id : palette->ItemIds())
                if (palette->IsItemEnabled(id))
                    enabled.push_back(id);
            d->EndDialog(dvp::IDCANCEL);
            return true;
        });
        button.Click();
        // The hook refers to enabled, a local of this pass through the loop, so it has to go
        // before the pass ends.
        dvui::DvSetModalHook(nullptr);
        if (r.distanceOnly)
            EXPECT_EQ(enabled, (std::vector<unsigned>{32810, 32811, 32812}));
        else
            EXPECT_EQ(enabled, (std::vector<unsigned>{32810, 32811, 32812, 32813, 32816, 32815}))
                << "no facet file: 32817 stays off";
        // Each row opens its own document from a fresh start, so the second pass cannot find the
        // first one's drawing among the children.
        Stop();
    }
}

TEST_F(Controls, TheSnapButtonWaitsForAMeasurementInProgress) {
    ASSERT_TRUE(Start({Model("part.igs")}));
    VcView* view = Children().at(0)->view;
    VcDropDownButton button(view, 5);
    ASSERT_TRUE(button.Create(view, "", {0, 0, 20, 20}, 1));
    int opened = 0;
    dvui::DvSetModalHook([&](dvui::DvDialog* d) {
        ++opened;
        d->EndDialog(dvp::IDCANCEL);
        return true;
    });
    // A measure tool of type 16 is active.
    VcEH* before = view->handlers.activeEH;
    // The view's own handler is kept in before and put back after the click. The temporary one is
    // deleted by the test, so the field must not go on pointing to it when the palette is opened
    // the second time.
    view->handlers.activeEH = new VcEH(&view->handlers, 16, 0);
    // Drops the messages of the start-up, so that the exact comparison below sees what the click
    // alone brought up.
    at::Boxes::Seen().clear();
    button.Click();
    delete view->handlers.activeEH;
    view->handlers.activeEH = before;
    // Zero dialogs and one message: the text comes instead of the palette, not in addition to it.
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(at::Boxes::Seen(), (std::vector<std::string>{dvui::DvLoadString(62947)}));
    // Without it the palette opens.
    button.Click();
    dvui::DvSetModalHook(nullptr);
    EXPECT_EQ(opened, 1);
}

TEST_F(Controls, APaletteOpensUnderItsButtonOrAboveItAtTheScreensEdge) {
    const dvui::DvSize screen{1024, 768};
    const dvui::DvSize size{150, 60};
    dvui::DvPoint below = VcPalette::Place({100, 200, 120, 220}, size, screen);
    EXPECT_EQ(below.x, 100);
    EXPECT_EQ(below.y, 220);
    // Below the button the palette would reach 760 + 60 = 820, past the screen's 768, so its
    // bottom edge goes to the button's top instead: 740 - 60 = 680.
    dvui::DvPoint above = VcPalette::Place({100, 740, 120, 760}, size, screen);
    EXPECT_EQ(above.y, 740 - 60);
    // Starting at the button's left edge the palette would end at 1000 + 150 = 1150, past 1024, so
    // it is moved left until its right edge meets the screen's: 874.
    dvui::DvPoint left = VcPalette::Place({1000, 200, 1020, 220}, size, screen);
    EXPECT_EQ(left.x, 1024 - 150);
    // Item tips: the text after the last line break, at most 79 characters.
    ASSERT_TRUE(Start());
    EXPECT_EQ(VgPaletteTip(32810), "Distance");
    // An id without a string gives an empty tip here, unlike the tool items, which show a fixed
    // warning for the same id.
    EXPECT_EQ(VgPaletteTip(4), "");
}

TEST_F(Controls, TheColourPaletteRemembersWhatWasUsedLast) {
    ASSERT_TRUE(Start());
    Receiver parent;
    ASSERT_TRUE(parent.CreateChild(nullptr, {0, 0, 200, 100}, 0, false));
    VcColorPicker picker;
    ASSERT_TRUE(picker.Create(&parent, "", {0, 0, 40, 20}, 5));
    picker.SetOwnerDraw(true);
    unsigned cell = 1004;
    // cell is held by reference, so later assignments choose the next item. Item ids are 1000 plus
    // the index of the cell: 1004 presses cell 4.
    dvui::DvSetModalHook([&](dvui::DvDialog* d) { return PickItem(d, cell); });
    picker.Click();
    EXPECT_EQ(picker.colour, 0x800000u);
    // The ranks run from 1, used last, to 20, used longest ago. A choice gives its cell rank 1 and
    // moves back by one just the cells that were ahead of it; those behind keep their rank. That
    // way no rank occurs twice and one cell always holds 20.
    EXPECT_EQ(vgColorRecency[4], 1);
    EXPECT_EQ(vgColorRecency[0], 2) << "used more recently than cell 4: one back";
    EXPECT_EQ(vgColorRecency[10], 20) << "used longer ago: unchanged";
    EXPECT_EQ(picker.toolBarMode, 0);
    EXPECT_TRUE(parent.commands.empty()) << "only the tool bar's picker sends its command";

    // More colours: one in the table takes its cell to recency 1, a new
    // one replaces the cell used longest ago.
    cell = ID_MORE_COLOURS;
    dvp::DvColorRef custom = 0x00FF00;
    dvui::DvSetChooseColorHook([&](dvp::DvColorRef, dvp::DvColorRef* chosen) {
        *chosen = custom;
        return true;
    });
    picker.Click();
    EXPECT_EQ(picker.colour, 0x00FF00u);
    EXPECT_EQ(vgColorRecency[14], 1);
    // Cell 10 holds rank 20 and would be the one to go, but green was found in cell 14, so the
    // table keeps its colours and only the ranks move.
    EXPECT_EQ(vgPaletteColors[10], 0xF0FBFFu) << "nothing replaced";
    custom = 0x123456;
    picker.Click();
    EXPECT_EQ(picker.colour, 0x123456u);
    // Neither of the two earlier choices touched cell 10, so it still had rank 20 when a colour
    // unknown to the table arrived. It takes the new colour and goes straight to rank 1.
    EXPECT_EQ(vgPaletteColors[10], 0x123456u) << "the cell of recency 20";
    EXPECT_EQ(vgColorRecency[10], 1);
    // Cancelled in the system dialog: the palette stays open for another
    // choice.
    dvui::DvSetChooseColorHook([](dvp::DvColorRef, dvp::DvColorRef*) { return false; });
    dvui::DvSetModalHook([&](dvui::DvDialog* d) {
        // The answer is ignored on purpose: the item is pressed, but the system dialog is
        // cancelled, so chosen stays at -1 and the same palette can take a second press. That one
        // is cell 19, white.
        PickItem(d, ID_MORE_COLOURS);
        auto* palette = dynamic_cast<VcColorPaletteDlg*>(d);
        EXPECT_EQ(palette->chosen, -1);
        return PickItem(d, 1019);
    });
    picker.Click();
    dvui::DvSetModalHook(nullptr);
    dvui::DvSetChooseColorHook(nullptr);
    EXPECT_EQ(picker.colour, 0xFFFFFFu);

    // The swatch shows the colour; the width picker draws its line.
    picker.SetColor(0x0000FF);
    Image swatch = Drawn(picker, 40, 20);
    EXPECT_EQ(At(swatch, 10, 10), 0x0000FFu);
    VcLineStylePicker widths;
    widths.width = 5;
    Image line = Drawn(widths, 40, 20);
    EXPECT_EQ(At(line, 10, 10), 0x000000u);
    EXPECT_NE(At(line, 10, 5), 0x000000u);
}

// The rows of a list in a parent window, with check images 0 to 3.
template <class L> struct ListFixture {
    ListFixture(const std::vector<const char*>& columns) {
        parent.CreateChild(nullptr, {0, 0, 400, 200}, 0, false);
        list.Create(&parent, {0, 0, 400, 200}, 10);
        // 64 pixels in steps of 16 give the four images. The whole strip has the mask colour, so
        // the images show nothing; the tests read the image index of a row, not its pixels.
        checks.Create(*Solid(64, 16, 0xFF00FF), 16, 0xFF00FF);
        list.SetImageList(&checks, dvui::LVSIL_STATE);
        for (size_t i = 0; i < columns.size(); ++i)
            list.InsertColumn(static_cast<int>(i), columns[i], dvui::LVCFMT_LEFT, 80);
    }
    // Adds up the widths of the columns before this one, then dx from the column's left edge; with
    // 80-pixel columns Cell(1, 1) has x = 80 + 10 = 90. This holds as long as the list is not
    // scrolled sideways. The row must exist, since its height range comes from the list.
    dvui::DvPoint Cell(int row, int column, int dx = 10) const {
        dvui::DvRect r;
        list.GetItemRect(row, &r);
        int x = 0;
        for (int c = 0; c < column; ++c)
            x += list.GetColumnWidth(c);
        return {x + dx, (r.top + r.bottom) / 2};
    }
    // Declared before the list, so it is destroyed after it: the list is a child of this window.
    Receiver parent;
    L list;
    dvui::DvImageList checks;
};

TEST_F(Controls, TheCheckListTogglesEverySelectedRowTogether) {
    ListFixture<VcCheckListCtrl> f({"View", "Model", "File"});
    for (int i = 0; i < 4; ++i) {
        f.list.InsertItem(i, ("view " + std::to_string(i)).c_str());
        f.list.SetStateImage(i, 0);
    }
    for (int i : {0, 1, 2})
        f.list.SetSelected(i, true);
    // Two pixels into the first column, on the check image. Row 1 is one of the three selected
    // rows, so the click carries rows 0 and 2 along.
    f.list.OnLButtonDown(0, f.Cell(1, 0, 2));
    EXPECT_EQ(f.list.GetStateImage(0), 1);
    EXPECT_EQ(f.list.GetStateImage(1), 1);
    EXPECT_EQ(f.list.GetStateImage(2), 1);
    EXPECT_EQ(f.list.GetStateImage(3), 0);
    // An unselected row changes alone.
    f.list.OnLButtonDown(0, f.Cell(3, 0, 2));
    EXPECT_EQ(f.list.GetStateImage(3), 1);
    EXPECT_EQ(f.list.GetStateImage(0), 1);
    // All four rows are at 1 by now, so inverting takes each to 0 and gives CheckAll something to
    // change.
    f.list.InvertChecks();
    EXPECT_EQ(f.list.GetStateImage(0), 0);
    f.list.CheckAll();
    EXPECT_EQ(f.list.GetStateImage(2), 1);
    f.list.UncheckAll();
    EXPECT_EQ(f.list.GetStateImage(3), 0);
}

// A chain of DWG layer records: name, visibility at 512, next at 580.
struct LayerChain {
    explicit LayerChain(const std::vector<const char*>& names) {
        records.resize(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            // Zero bytes make each layer start out hidden and without a successor. 600 bytes hold
            // the pointer at 580 in full, and a name has to end before 512, where the visibility
            // starts.
            records[i].assign(600, 0);
            std::strcpy(reinterpret_cast<char*>(records[i].data()), names[i]);
        }
        // A loop of its own, because a record has no buffer to point to until its assign has run.
        // The last record is skipped and keeps its zero bytes, a null pointer that ends the chain.
        for (size_t i = 0; i + 1 < names.size(); ++i) {
            unsigned char* next = records[i + 1].data();
            // Copied byte by byte, since 580 is not a multiple of 8 and a 64-bit pointer stored
            // there directly would be misaligned.
            std::memcpy(records[i].data() + VD_LAYER_NEXT_OFFSET, &next, sizeof next);
        }
    }
    std::int32_t Visible(size_t i) const {
        std::int32_t v = 0;
        std::memcpy(&v, records[i].data() + VD_LAYER_VISIBLE_OFFSET, sizeof v);
        return v;
    }
    std::vector<std::vector<unsigned char>> records;
};

TEST_F(Controls, TheLayerListWritesVisibilityIntoTheLayerRecords) {
    LayerChain chain({"0", "WALLS", "DOORS"});
    ListFixture<VcLayerListCtrl> f({"Layer", "On", "Colour"});
    // The list works on the records themselves through this pointer, so the chain must outlive it;
    // being declared first, it does.
    f.list.SetLayerList(chain.records[0].data());
    for (const char* name : {"0", "WALLS", "DOORS", "NOTES"}) {
        int row = f.list.InsertItem(f.list.GetItemCount(), name);
        f.list.SetItemImage(row, 1, 0);
        f.list.SetItemText(row, 2, "255");
    }
    f.list.OnLButtonDown(0, f.Cell(1, 1));
    EXPECT_EQ(f.list.GetItemImage(1, 1), 1);
    EXPECT_EQ(chain.Visible(1), 1);
    EXPECT_EQ(chain.Visible(0), 0);
    // A row of no layer changes only its image.
    f.list.OnLButtonDown(0, f.Cell(3, 1));
    EXPECT_EQ(f.list.GetItemImage(3, 1), 1);
    // The images stand at 0, 1, 0, 1 before this, the last being the row without a layer.
    // Inverting gives 1, 0, 1 for the three records, so both directions are covered.
    f.list.InvertColumn();
    EXPECT_EQ(chain.Visible(0), 1);
    EXPECT_EQ(chain.Visible(1), 0);
    EXPECT_EQ(chain.Visible(2), 1);
    f.list.CheckColumn();
    EXPECT_EQ(chain.Visible(1), 1);

    // The colour cell: 255 shows a red swatch, a text that is no number
    // black.
    f.list.SetItemText(1, 2, "x");
    dvui::DvRect r0, r1;
    f.list.GetItemRect(0, &r0);
    f.list.GetItemRect(1, &r1);
    Image red = Drawn(f.list, 400, 200, 0, 0, r0);
    Image black = Drawn(f.list, 400, 200, 0, 1, r1);
    // The third column begins at 2 × 80 = 160, and its middle lies 40 further.
    const int centre = 160 + 40;
    EXPECT_EQ(At(red, centre, r0.top + 4), 0x0000FFu);
    EXPECT_EQ(At(red, 165, r0.top + 4), 0xFFFFFFu) << "the cell is white around it";
    EXPECT_EQ(At(black, centre, r1.top + 4), 0x000000u);
}

TEST_F(Controls, TheMarkupLayerListGivesItsRowsBack) {
    ListFixture<VcMarkupLayerListCtrl> f({"Layer", "Shown", "User", "Colour", "Date"});
    for (const char* name : {"review", "notes"}) {
        int row = f.list.InsertItem(f.list.GetItemCount(), name);
        // In this column image 3 means shown and 2 hidden, unlike the 1 and 0 of the other lists.
        f.list.SetItemImage(row, 1, 3);
        f.list.SetItemText(row, 2, "kim");
        f.list.SetItemText(row, 3, "65280");
        f.list.SetItemImage(row, 3, 0);
        f.list.SetItemText(row, 4, "2026-12-19");
    }
    f.list.OnLButtonDown(0, f.Cell(1, 1));
    // In the colour cell's group (25 pixels centred in the 80-pixel cell):
    // the right part toggles the flag, the left part opens the colours.
    const int group = (80 - 25) / 2;
    // The group begins (80 - 25) / 2 = 27 pixels into the cell, rounded down, so this click is 45
    // pixels in and the one for the colours below is 30.
    f.list.OnLButtonDown(0, f.Cell(1, 3, group + 18));
    dvui::DvSetChooseColorHook([](dvp::DvColorRef, dvp::DvColorRef* c) {
        *c = 0x0000FF;
        return true;
    });
    f.list.OnLButtonDown(0, f.Cell(0, 3, group + 3));
    dvui::DvSetChooseColorHook(nullptr);
    char user[VD_MARKUP_TEXT_SIZE] = {}, date[VD_MARKUP_TEXT_SIZE] = {};
    dvp::DvColorRef colour = 0;
    // Starting values that are no valid answer, so a call that failed to write them would show up.
    short visible = -1, flag = -1;
    f.list.GetLayerRow("notes", user, date, &colour, &visible, &flag);
    EXPECT_STREQ(user, "kim");
    EXPECT_STREQ(date, "2026-12-19");
    EXPECT_EQ(colour, 65280u);
    EXPECT_EQ(visible, 0) << "toggled to hidden";
    EXPECT_EQ(flag, 1);
    f.list.GetLayerRow("review", user, date, &colour, &visible, &flag);
    EXPECT_EQ(colour, 255u) << "the colour chosen, as decimal text";
    EXPECT_EQ(f.list.GetItemText(0, 3), "255");
    EXPECT_EQ(visible, 1);
    // Nobody clicked this row's flag, which started at 0: choosing a colour turned it on as well.
    EXPECT_EQ(flag, 1);
    f.list.HideAll();
    EXPECT_EQ(f.list.GetItemImage(0, 1), 2);
    f.list.ShowAll();
    EXPECT_EQ(f.list.GetItemImage(1, 1), 3);
    f.list.AddExtendedStyle(dvui::LVS_EX_SUBITEMIMAGES);
    // The second call must add to the first style, not replace it.
    f.list.AddExtendedStyle(dvui::LVS_EX_FULLROWSELECT);
    EXPECT_EQ(f.list.GetExtendedStyle(), dvui::LVS_EX_SUBITEMIMAGES | dvui::LVS_EX_FULLROWSELECT);
}

TEST_F(Controls, LabelsTooWideForTheirColumnEndInDots) {
    Image image = Solid(10, 10, 0xFFFFFF);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(image.get()));
    const std::string label = "A rather long layer name";
    const int width = dvui::DvTextWidth(dc.get(), label);
    // FitText keeps 12 pixels free, so a column of exactly width + 12 is the narrowest that still
    // shows the whole label.
    EXPECT_EQ(VcOwnerDrawList::FitText(dc.get(), label, width + 12), label);
    std::string cut = VcOwnerDrawList::FitText(dc.get(), label, width / 2);
    ASSERT_GT(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    // rfind with start 0 can match at the beginning alone, so this asks whether the text before
    // the dots is a prefix of the label.
    EXPECT_EQ(label.rfind(cut.substr(0, cut.size() - 3), 0), 0u);
    EXPECT_LE(dvui::DvTextWidth(dc.get(), cut) + 12, width / 2);
    // Two pixels have no room even for the dots. The cut stops at one character all the same, so
    // the result can be wider than the column.
    EXPECT_EQ(VcOwnerDrawList::FitText(dc.get(), "W", 2), "W...") << "one character stays";
}

TEST_F(Controls, TheFolderPickerAnswersTheFolderPartOfItsBuffer) {
    VcFolderDlg dialog("Folder", nullptr, "/tmp");
    EXPECT_EQ(dialog.ofn.flags & OFN_EXPLORER, 0u);
    EXPECT_EQ(dialog.ofn.flags,
              OFN_ENABLETEMPLATE | OFN_SHOWHELP | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    EXPECT_EQ(dialog.ofn.maxFile, 260u);
    EXPECT_EQ(dialog.mode, 1);
    EXPECT_EQ(dialog.DoModal(), dvp::IDCANCEL) << "nobody answers in a test";
    // Written by hand, as DoModal was cancelled and left no answer to look at.
    std::snprintf(dialog.result, sizeof dialog.result, "/data/drawings/NOFILES.$$$");
    std::string folder;
    dialog.GetFolderPath(folder);
    EXPECT_EQ(folder, "/data/drawings/NOFILES.$$$") << "no offset: the whole buffer";
    // The offset counts the characters before the file name: "/data/drawings/" has 15, so the
    // folder keeps its closing slash.
    dialog.ofn.fileOffset = 15;
    dialog.GetFolderPath(folder);
    EXPECT_EQ(folder, "/data/drawings/");
}

} // namespace
