// The main frame's bars: menus and tool bars reaching their commands by id,
// the bars docking, floating and coming back where they were after a
// restart, a side bar's height among the others, why a load failed in the
// output bar, and the colour tool bar with its pickers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dvpaint/DvPaint.h"
#include "dvplatform/DvModule.h"

#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"

#include "dvui/DvDialog.h"
#include "AppFixture.h"
#include "dravelin_docframe/VcControlBars.h"
#include "dravelin_docframe/VcPanes.h"
#include "dravelin_docframe/VcPickers.h"

namespace {

using Bars = at::AppFixture;

// The application object, seeing the commands that reach it.
struct CommandSpy : VcApp {
    bool OnCmdMsg(unsigned id, dvui::DvCmdUI* ui) override {
        if (!ui)
            seen.push_back(id);
        return VcApp::OnCmdMsg(id, ui);
    }
    std::vector<unsigned> seen;
};

void Walk(const std::vector<dvui::DvMenuEntry>& entries,
          const std::function<void(const dvui::DvMenuEntry&)>& visit) {
    for (const dvui::DvMenuEntry& e : entries) {
        if (e.command)
            visit(e);
        Walk(e.items, visit);
    }
}

const dvui::DvMenuEntry* Entry(const std::vector<dvui::DvMenuEntry>& entries, unsigned command) {
    for (const dvui::DvMenuEntry& e : entries) {
        if (e.command == command)
            return &e;
        if (const dvui::DvMenuEntry* inner = Entry(e.items, command))
            return inner;
    }
    return nullptr;
}

// The check the menu shows for a command now.
int MenuCheck(VcMainFrame* frame, unsigned command) {
    std::vector<dvui::DvMenuEntry> menu = frame->GetMenuEntries();
    const dvui::DvMenuEntry* e = Entry(menu, command);
    return e ? e->check : -1;
}

TEST_F(Bars, MenusAndToolBarsReachTheFramesCommandsById) {
    ASSERT_TRUE(Start({Model("part.igs")}));
    VcMainFrame* f = Frame();
    ASSERT_EQ(f->GetMenuId(), 129u) << "the menu of a frame with a document";
    std::vector<dvui::DvMenuEntry> menu = f->GetMenuEntries();
    std::vector<unsigned> commands;
    Walk(menu, [&](const dvui::DvMenuEntry& e) { commands.push_back(e.command); });
    // Every button of the main tool bar stands in the menu too.
    VcMainToolBar& tools = f->mainToolBar;
    ASSERT_GT(tools.GetCount(), 0);
    for (int i = 0; i < tools.GetCount(); ++i) {
        if (tools.IsSeparator(i))
            continue;
        EXPECT_NE(std::find(commands.begin(), commands.end(), tools.GetItemID(i)), commands.end())
            << tools.GetItemID(i);
    }
    // Each bar's command shows and hides it, and the menu checks it while
    // it shows: through the menu's id and through the tool bar's button.
    struct Row {
        unsigned command;
        dvui::DvControlBar* bar;
    } rows[] = {{ID_VIEW_EXPLORER, &f->explorerBar},
                {ID_VIEW_OUTPUT, &f->outputBar},
                {dvui::ID_VIEW_TOOLBAR, &f->mainToolBar},
                {dvui::ID_VIEW_STATUS_BAR, &f->statusBar}};
    for (const Row& r : rows) {
        const bool shown = r.bar->IsVisible();
        EXPECT_EQ(MenuCheck(f, r.command), shown ? 1 : 0) << r.command;
        f->SendCommand(r.command);
        dvui::DvPumpMessages();
        EXPECT_EQ(r.bar->IsVisible(), !shown) << r.command;
        EXPECT_EQ(MenuCheck(f, r.command), shown ? 0 : 1) << r.command;
        const int button = tools.CommandToIndex(r.command);
        if (button >= 0 && tools.IsVisible()) {
            ASSERT_TRUE(tools.PressButton(button));
            tools.OnUpdateCmdUI(f, true);
            EXPECT_EQ(tools.GetButtonCheck(button), shown ? 1 : 0) << r.command;
        } else {
            f->SendCommand(r.command);
        }
        dvui::DvPumpMessages();
        EXPECT_EQ(r.bar->IsVisible(), shown) << r.command;
    }
    // The buttons carry the last part of their command's string as text.
    EXPECT_EQ(tools.GetButtonText(tools.CommandToIndex(57601)), "Open");
    EXPECT_EQ(tools.GetButtonText(tools.CommandToIndex(ID_VIEW_EXPLORER)), "Explorer");
    // The drop-down notification of the tool bar is taken and ignored.
    dvui::DvNmHdr dropDown{};
    dropDown.code = static_cast<unsigned>(-710);
    EXPECT_EQ(f->SendMessage(dvui::WM_NOTIFY, 0, reinterpret_cast<dvui::LPARAM>(&dropDown)), 0);
}

TEST_F(Bars, RadioMenuEntriesShowTheProgramsDot) {
    ASSERT_TRUE(Start());
    dvp::DvImage* mark = dvui::DvMenuRadioBitmap();
    ASSERT_NE(mark, nullptr);
    const int w = mark->Width(), h = mark->Height();
    ASSERT_GT(w, 4);
    EXPECT_EQ(mark->Pixel(w / 2, h / 2) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(mark->Pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(mark->Pixel(w - 1, h - 1) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(Bars, BarsDockFloatAndComeBackWhereTheyWereAfterARestart) {
    ASSERT_TRUE(Start());
    VcMainFrame* f = Frame();
    // As the frame builds them.
    EXPECT_EQ(f->mainToolBar.GetDockBarID(), dvui::AFX_IDW_DOCKBAR_TOP);
    EXPECT_EQ(f->explorerBar.GetDockBarID(), dvui::AFX_IDW_DOCKBAR_LEFT);
    EXPECT_TRUE(f->explorerBar.IsVisible());
    // The sizing edge adds the border bits.
    EXPECT_EQ(f->explorerBar.GetBarStyle() & 0xFFFF & ~dvui::CBRS_BORDER_ANY, 0x1014u);
    EXPECT_TRUE(f->outputBar.IsFloating());
    EXPECT_FALSE(f->outputBar.IsVisible());
    EXPECT_EQ(f->outputBar.GetBarStyle() & 0xFFFF & ~dvui::CBRS_BORDER_ANY, 0x74u);
    EXPECT_EQ(f->colorToolBar.GetDockBarID(), dvui::AFX_IDW_DOCKBAR_LEFT);
    EXPECT_FALSE(f->colorToolBar.IsVisible());
    ASSERT_EQ(f->explorerBar.TabCount(), 2);
    EXPECT_EQ(f->explorerBar.TabLabel(0), "FILE");
    EXPECT_EQ(f->explorerBar.TabLabel(1), "FTP");
    EXPECT_NE(f->explorerBar.GetView<VcFtpView>(), nullptr);

    // The user moves them: the output bar docks at the bottom and grows,
    // the explorer floats, the tool bar goes.
    f->DockControlBar(&f->outputBar, dvui::AFX_IDW_DOCKBAR_BOTTOM);
    f->ShowControlBar(&f->outputBar, true, false);
    f->outputBar.horzSize.cy = 150;
    f->FloatControlBar(&f->explorerBar, {300, 200}, dvui::CBRS_ALIGN_LEFT);
    f->SendCommand(dvui::ID_VIEW_TOOLBAR);
    f->ShowColorToolBar(1);
    dvui::DvPumpMessages();
    EXPECT_EQ(f->outputBar.GetDockBarID(), dvui::AFX_IDW_DOCKBAR_BOTTOM);
    EXPECT_TRUE(f->explorerBar.IsFloating());
    EXPECT_EQ(f->explorerBar.floatStyleFixed, 1) << "floating without a close button";
    f->SendMessage(dvui::WM_CLOSE);
    dvui::DvPumpMessages();
    app_->ExitInstance();
    app_.reset();

    ASSERT_TRUE(Start());
    f = Frame();
    dvui::DvPumpMessages();
    EXPECT_EQ(f->outputBar.GetDockBarID(), dvui::AFX_IDW_DOCKBAR_BOTTOM);
    EXPECT_TRUE(f->outputBar.IsVisible());
    EXPECT_EQ(f->outputBar.horzSize.cy, 150);
    EXPECT_TRUE(f->explorerBar.IsFloating());
    EXPECT_TRUE(f->explorerBar.IsVisible());
    EXPECT_FALSE(f->mainToolBar.IsVisible());
    EXPECT_FALSE(f->colorToolBar.IsVisible()) << "shown only in markup mode";
    // Docked again by a double click, and so kept.
    f->explorerBar.SendMessage(dvui::WM_LBUTTONDBLCLK, 0, 0);
    dvui::DvPumpMessages();
    EXPECT_EQ(f->explorerBar.GetDockBarID(), dvui::AFX_IDW_DOCKBAR_LEFT);
    EXPECT_EQ(f->explorerBar.floatStyleFixed, 0);
    f->SendMessage(dvui::WM_CLOSE);
    dvui::DvPumpMessages();
    app_->ExitInstance();
    app_.reset();
    ASSERT_TRUE(Start());
    EXPECT_EQ(Frame()->explorerBar.GetDockBarID(), dvui::AFX_IDW_DOCKBAR_LEFT);

    // Stored bars that are not the frame's bars change nothing.
    app_->WriteProfileInt("BarState-Summary", "Bars", 99);
    EXPECT_FALSE(Frame()->LoadBarState(VD_BAR_STATE));
}

TEST_F(Bars, ASideBarSpansTheClientHeightLessTheOtherBars) {
    ASSERT_TRUE(Start());
    VcMainFrame* f = Frame();
    VcWorkspaceBar& bar = f->explorerBar;
    dvui::DvPumpMessages();
    const int full = bar.CalcFixedLayout(false, true).cx;
    EXPECT_EQ(bar.CalcFixedLayout(false, true).cy, bar.horzSize.cy);
    // With the tool bar floating and no status bar, only the docked output
    // bar counts.
    f->FloatControlBar(&f->mainToolBar, {100, 100});
    f->ShowControlBar(&f->statusBar, false, false);
    dvui::DvPumpMessages();
    const int alone = bar.CalcFixedLayout(false, false).cy;
    f->DockControlBar(&f->outputBar, dvui::AFX_IDW_DOCKBAR_BOTTOM);
    f->ShowControlBar(&f->outputBar, true, false);
    dvui::DvPumpMessages();
    const int output = f->outputBar.GetWindowRect().Height();
    EXPECT_GT(output, 0);
    EXPECT_EQ(bar.CalcFixedLayout(false, false).cy, alone - output);
    EXPECT_EQ(bar.CalcFixedLayout(false, false).cx, bar.vertSize.cx);
    EXPECT_GT(full, 0);
    // Floating sizes follow the layout modes.
    bar.floatSize = {150, 120};
    EXPECT_EQ(bar.CalcDynamicLayout(0, dvui::LM_MRUWIDTH).cx, 150);
    EXPECT_EQ(bar.CalcDynamicLayout(5, dvui::LM_LENGTHY).cy, 32);
    EXPECT_EQ(bar.CalcDynamicLayout(3, 0).cx, 12);
    EXPECT_EQ(bar.CalcDynamicLayout(260, dvui::LM_COMMIT).cx, 260);
}

// A load's messages are the user's: the real STEP reader refuses a file of
// another schema, and why it did shows in the output bar.
TEST_F(Bars, WhyALoadFailedReachesTheOutputBar) {
    const std::string file =
        Model("other schema.stp",
              "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
              "FILE_NAME('t','',(''),(''),'','','');\nFILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
              "#1=CARTESIAN_POINT('',(0.,0.,0.));\nENDSEC;\nEND-ISO-10303-21;\n");
    app_ = std::make_unique<VcApp>(); // no stand-in readers: partcourier reads it
    ASSERT_TRUE(app_->InitInstance());
    // In place of an earlier test's stand-in, which may be loaded already;
    // it is put back at the end.
    char reader[] = "partcourier.dll";
    vgGVariable.library.AddDLL(VD_PLUGIN_PARTCOURIER, reader);
    VcDLL* entry = vgGVariable.library.FindDLL(VD_PLUGIN_PARTCOURIER);
    ASSERT_NE(entry, nullptr);
    struct Swap {
        VcDLL* entry;
        dvp::DvModule kept;
        ~Swap() {
            if (entry->module)
                dvp::FreeModule(entry->module);
            entry->module = kept;
        }
    } swap{entry, entry->module};
    entry->module = nullptr;
    ASSERT_FALSE(Frame()->outputBar.IsVisible());
    EXPECT_EQ(app_->OpenDocumentFile(file.c_str()), nullptr);
    ASSERT_TRUE(at::PumpUntil([&] { return Frame()->outputBar.IsVisible(); }));
    const std::string shown = Frame()->outputBar.edit.GetText();
    EXPECT_NE(shown.find("partcourier: " + file + ": the file is written in the schema \"IFC4\""),
              std::string::npos)
        << shown;
}

TEST_F(Bars, TheColourToolBarsPickersSetTheMarkupColourAndWidth) {
    auto* spy = new CommandSpy;
    app_.reset(spy);
    app_->m_args = at::WithReader({});
    ASSERT_TRUE(app_->InitInstance());
    VcMainFrame* f = Frame();
    vgGVariable.markupColor = 0x00FF00;
    vgGVariable.markupWidth = 3;
    EXPECT_EQ(f->ShowColorToolBar(1), 0);
    dvui::DvPumpMessages();
    EXPECT_TRUE(f->colorToolBar.IsVisible());
    ASSERT_TRUE(f->colorPicker.IsCreated());
    ASSERT_TRUE(f->lineStylePicker.IsCreated());
    EXPECT_EQ(f->colorPicker.GetDlgCtrlID(), ID_MARKUP_COLOR);
    EXPECT_EQ(f->lineStylePicker.GetDlgCtrlID(), ID_MARKUP_WIDTH);
    EXPECT_EQ(f->colorPicker.toolBarMode, 1);
    EXPECT_EQ(f->colorPicker.colour, 0x00FF00u);
    EXPECT_EQ(f->lineStylePicker.width, 3);

    // Picking width 7 and the blue cell: the settings block takes them and
    // the frame gets the pickers' commands.
    dvui::DvSetModalHook([](dvui::DvDialog* d) {
        unsigned cell = dynamic_cast<VcWidthPaletteDlg*>(d) ? 1208 : 1013;
        auto* palette = dynamic_cast<VcPalette*>(d);
        dvui::DvRect r;
        if (!palette || !palette->GetItemRect(cell, &r))
            return false;
        dvui::DvPoint p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        palette->OnLButtonDown(0, p);
        palette->OnLButtonUp(0, p);
        return true;
    });
    f->lineStylePicker.Click();
    f->colorPicker.Click();
    dvui::DvSetModalHook(nullptr);
    EXPECT_EQ(f->lineStylePicker.width, 7);
    EXPECT_EQ(vgGVariable.markupWidth, 7);
    EXPECT_EQ(f->colorPicker.colour, 0x0000FFu);
    EXPECT_EQ(vgGVariable.markupColor, 0x0000FFu);
    EXPECT_EQ(spy->seen, (std::vector<unsigned>{ID_MARKUP_WIDTH, ID_MARKUP_COLOR}));

    // Hidden, then shown again with the same pickers.
    f->ShowColorToolBar(0);
    dvui::DvPumpMessages();
    EXPECT_FALSE(f->colorToolBar.IsVisible());
    f->ShowColorToolBar(1);
    dvui::DvPumpMessages();
    EXPECT_TRUE(f->colorPicker.IsWindowVisible());
    EXPECT_EQ(f->colorPicker.colour, 0x0000FFu) << "made once";
}

} // namespace
