// The DWG view commands through the tests' stand-in for the DWG plug-in:
// model and paper space with the placement the plug-in gives, extents
// regenerated, the list dialogs the host gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExportFixture.h"

namespace {

class DwgCommands : public et::ExportFixture {
protected:
    struct Calls {
        int modes = 0, lastMode = -1, regens = 0;
    };
    Calls CallsOf(VcFile* doc) {
        Calls c;
        if (auto* f = StandIn<void(VcFile*, int*, int*, int*)>("TestDwgCalls"))
            f(doc, &c.modes, &c.lastMode, &c.regens);
        return c;
    }
    at::TestHost::Button B(VcView* v, unsigned command) {
        return HostOf(v)->buttons[std::make_pair(command, short(0))];
    }
    // A DWG drawing of the stand-in with a model and `pages - 1` paper
    // spaces, placed at the origin given.
    std::string Drawing(const std::string& name, int pages, const std::string& origin,
                        bool refuse = false) {
        return Instructions(name, "type 8\npages " + std::to_string(pages) + "\ndwg " + origin +
                                      "\n" + (refuse ? "dwgrefuse\n" : "") +
                                      "line 0 0 0 100 50 0\n");
    }
};

TEST_F(DwgCommands, ModelAndPaperSpaceTakeThePlacementOfTheLastDocumentThatSwitched) {
    VcView* v = OpenTogether({Drawing("a.dwg", 3, "1 2 3"), Drawing("b.dwg", 3, "10 20 30"),
                              Drawing("c.dwg", 3, "7 7 7", true)});
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->model.fileType, VD_DOC_DWG);
    const std::vector<VcFile*> docs = Docs(v);
    ASSERT_EQ(docs.size(), 3u);
    EXPECT_TRUE(Enabled(v, ID_DWG_PAPER_SPACE));
    v->dwgBase[0] = 100;
    v->dwgBase[1] = 200;
    v->dwgBase[2] = 300;
    // Paper space: with no paper dialog to choose from, the switch is
    // direct.
    v->SendCommand(ID_DWG_PAPER_SPACE);
    EXPECT_EQ(v->model.curPage, 2u);
    EXPECT_EQ(CallsOf(docs[0]).lastMode, 0);
    EXPECT_EQ(CallsOf(docs[2]).lastMode, 0);
    EXPECT_EQ(v->dwgOffset[0], 90.0); // the last that switched was b
    EXPECT_EQ(v->dwgOffset[1], 180.0);
    EXPECT_EQ(v->dwgOffset[2], 270.0);
    EXPECT_EQ(v->dwgRecord[5], 5);
    EXPECT_EQ(v->handlers.GetActiveEHType(), VD_EH_ZOOMWINDOW);
    EXPECT_EQ(B(v, ID_DWG_PAPER_SPACE).pressed, 1);
    EXPECT_EQ(B(v, ID_DWG_MODEL_SPACE).pressed, 0);
    EXPECT_FALSE(B(v, ID_VIEW_FRONT).enabled);
    {
        dvui::DvCmdUI ui(ID_DWG_PAPER_SPACE);
        v->OnCmdMsg(ID_DWG_PAPER_SPACE, &ui);
        EXPECT_EQ(ui.check, 1);
    }
    v->SendCommand(ID_DWG_MODEL_SPACE);
    EXPECT_EQ(v->model.curPage, 1u);
    EXPECT_EQ(CallsOf(docs[1]).lastMode, 1);
    EXPECT_EQ(v->dwgRecord[0], 100);
    EXPECT_EQ(B(v, ID_DWG_MODEL_SPACE).pressed, 1);
    EXPECT_TRUE(B(v, ID_VIEW_FRONT).enabled);
    // Extents: every DWG document once.
    v->SendCommand(ID_DWG_REGEN);
    for (VcFile* d : docs)
        EXPECT_EQ(CallsOf(d).regens, 1);
}

TEST_F(DwgCommands, ADrawingWithoutPaperSpaceKeepsItsModelSpace) {
    VcView* v = OpenFile(Drawing("only.dwg", 1, "0 0 0"));
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(Enabled(v, ID_DWG_PAPER_SPACE));
    dvui::DvCmdUI ui(ID_DWG_PAPER_SPACE);
    v->OnCmdMsg(ID_DWG_PAPER_SPACE, &ui);
    EXPECT_EQ(ui.check, 0);
    v->SendCommand(ID_DWG_PAPER_SPACE);
    EXPECT_EQ(v->model.curPage, 1u);
    EXPECT_EQ(CallsOf(Docs(v)[0]).modes, 0);
    v->UpdateDocPageButtons();
    EXPECT_FALSE(B(v, ID_DWG_PAPER_SPACE).enabled);
    // The list dialogs wait for a host that gives them.
    EXPECT_FALSE(Enabled(v, ID_DWG_LAYERS));
    EXPECT_FALSE(Enabled(v, ID_DWG_BLOCKS));
}

// The host's block dialog has nothing to list: the user is told.
class EmptyList : public VcModalDialog {
public:
    explicit EmptyList(int* shown) : shown_(shown) {}
    int DoModal() override {
        ++*shown_;
        return 1;
    }
    bool Fill() override { return false; }

private:
    int* shown_;
};

TEST_F(DwgCommands, ListDialogsShowWhenTheyCanBeFilled) {
    VcView* v = OpenFile(Drawing("lists.dwg", 2, "0 0 0"));
    ASSERT_NE(v, nullptr);
    int shown = 0;
    std::vector<unsigned> asked;
    windows_.dialogs = [&](unsigned resource, VcView*) -> std::unique_ptr<VcModalDialog> {
        asked.push_back(resource);
        return std::make_unique<EmptyList>(&shown);
    };
    EXPECT_TRUE(Enabled(v, ID_DWG_BLOCKS));
    et::Answers::Seen().clear();
    v->SendCommand(ID_DWG_BLOCKS);
    v->SendCommand(ID_DWG_VIEWS);
    v->SendCommand(ID_DWG_LAYERS);
    EXPECT_EQ(asked,
              (std::vector<unsigned>{VD_DLG_DWG_BLOCKS, VD_DLG_DWG_VIEWS, VD_DLG_DWG_LAYERS}));
    EXPECT_EQ(shown, 1); // only the layer dialog, which always shows
    ASSERT_EQ(et::Answers::Seen().size(), 1u);
    windows_.dialogs = nullptr;
}

} // namespace
