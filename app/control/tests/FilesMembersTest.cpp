// The members that open, switch, page, close and query the control's
// documents, on a drawing, a model and a paged document, and the folders a
// page may open files from.
#include <gtest/gtest.h>

#include <filesystem>

#include "corvane/VgGVariable.h"
#include "dravelin_control/VcControlModule.h"
#include "dvtestkit/PageFiles.h"
#include "corvane/VcEntity.h"
#include "dvui/DvControls.h"
#include "dravelin_docframe/VcPanes.h"
#include "MembersFixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = DV_DATA_DIR;
const fs::path kDgn = kData / "dgn" / "gdal_lines_2d.dgn";
const fs::path kStep = kData / "step" / "screw.step";

class FileMembers : public at::MembersFixture {
protected:
    std::string Pdf() {
        const std::string pdf = (dir_ / "three.pdf").string();
        EXPECT_TRUE(dvtest::WritePdf(pdf, dvtest::ThreePdfPages()));
        return pdf;
    }
    short Load(const std::string& path, bool newWindow = false) {
        std::int16_t code = -1;
        Ask("LoadFileEx", 106, {DvVariant(path), DvVariant(newWindow), I2(0)}).ToShort(&code);
        return code;
    }
};

TEST_F(FileMembers, QueriesAndPagesOnATableOfFiles) {
    struct Row {
        std::string path;
        int twoD, threeD, pages;
    };
    const Row rows[] = {{kDgn.string(), 1, 0, 1}, {kStep.string(), 0, 1, 1}, {Pdf(), 0, 0, 3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        ASSERT_EQ(Load(r.path), 0);
        EXPECT_EQ(Ask("GetOpenFileName", 105), DvVariant(r.path));
        EXPECT_EQ(Ask("Is2DFile", 133), I2(r.twoD));
        EXPECT_EQ(Ask("Is3DFile", 132), I2(r.threeD));
        EXPECT_EQ(Ask("IsPaperSpace", 99), I2(2)) << "no DWG drawing";
        EXPECT_EQ(Ask("IsChanged", 130), I2(0));
        EXPECT_EQ(Ask("IsExportOnClose", 131), I2(0));
        EXPECT_EQ(Ask("GetTotalPage", 43), I2(r.pages));
        EXPECT_EQ(Ask("GetCurrentPage", 44), I2(1));
        // Pages outside the document, the current one and a page of a
        // one-page document are refused.
        for (int page : {0, -3, 1, r.pages + 1})
            EXPECT_EQ(Ask("SetCurrentPage", 45, {I2(page)}), DvVariant(false)) << page;
        if (r.pages > 1) {
            EXPECT_EQ(Ask("SetCurrentPage", 45, {I2(3)}), DvVariant(true));
            EXPECT_EQ(Ask("GetCurrentPage", 44), I2(3));
            // Text searches a document first: found, nothing is opened.
            EXPECT_EQ(Ask("Text", 110, {I2(0), DvVariant("gamma")}), I2(1));
            EXPECT_EQ(Ask("Text", 110, {I2(2), DvVariant("Alphabet")}), I2(1));
            EXPECT_EQ(Ask("Text", 110, {I2(0), DvVariant("absent")}), I2(0));
            EXPECT_EQ(x_->Frames().size(), 1u);
        }
        // The paging keys do nothing to drawings and models.
        const VcWindowControl before = View()->gl.view;
        for (int id = 146; id <= 151; ++id) {
            std::vector<DvVariant> none;
            DvVariant ignored;
            EXPECT_EQ(x_->Invoke(id, DV_DISPATCH_METHOD, none, &ignored), DV_S_OK);
        }
        EXPECT_EQ(View()->gl.view.SCALE, before.SCALE);
        EXPECT_EQ(Ask("Unload", 55), I2(1));
        EXPECT_TRUE(Paths().empty());
        EXPECT_EQ(x_->Frames().size(), 1u) << "one frame stays, empty";
        EXPECT_EQ(Ask("GetOpenFileName", 105), DvVariant(""));
    }
}

TEST_F(FileMembers, WithoutAViewEachGivesItsNothingDoneValue) {
    // A control whose window was never made has a frame without a view.
    DravelinX bare;
    auto ask = [&](int dispid, std::vector<DvVariant> args = {}) {
        DvVariant result;
        EXPECT_EQ(bare.Invoke(dispid, DV_DISPATCH_METHOD, args, &result), DV_S_OK) << dispid;
        return result;
    };
    EXPECT_EQ(ask(43), I2(1));
    EXPECT_EQ(ask(44), I2(1));
    EXPECT_EQ(ask(45, {I2(1)}), DvVariant(false));
    EXPECT_EQ(ask(99), I2(2));
    EXPECT_EQ(ask(101, {I2(1)}), I2(0));
    EXPECT_EQ(ask(105), DvVariant(""));
    EXPECT_EQ(ask(130), I2(0));
    EXPECT_EQ(ask(132), I2(0));
    EXPECT_EQ(ask(66, {DvVariant((dir_ / "x").string())}), I2(0));
    EXPECT_EQ(ask(68), DvVariant(false)) << "no window yet";
    EXPECT_EQ(ask(109), I2(0));
    EXPECT_EQ(ask(108, {DvVariant("a")}), I2(0));
}

TEST_F(FileMembers, FramesAreSwitchedUnloadedAndClosed) {
    const std::string dgn = Copy(kDgn, "lines.dgn");
    const std::string step = Copy(kStep, "screw.step");
    const std::string pdf = Pdf();
    int tabChanges = 0;
    x_->Advise([&](int dispid, const std::vector<DvVariant>&) { tabChanges += dispid == 12; });
    // One frame: SetCurrentFile only says whether it shows the path.
    ASSERT_EQ(Load(dgn), 0);
    EXPECT_EQ(Ask("SetCurrentFile", 107, {DvVariant(dgn)}), I2(1));
    EXPECT_EQ(Ask("SetCurrentFile", 107, {DvVariant(step)}), I2(0));
    EXPECT_EQ(tabChanges, 0);
    ASSERT_EQ(Load(step, true), 0);
    ASSERT_EQ(Load(pdf, true), 0);
    ASSERT_EQ(x_->Tabs().GetItemCount(), 3);
    // Letter case does not count.
    std::string upper = dgn;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(Ask("SetCurrentFile", 107, {DvVariant(upper)}), I2(1));
    EXPECT_EQ(Paths(), std::vector<std::string>{dgn});
    EXPECT_EQ(x_->Tabs().GetCurSel(), 0);
    EXPECT_GE(tabChanges, 1);
    EXPECT_EQ(Ask("SetCurrentFile", 107, {DvVariant((dir_ / "none").string())}), I2(0));
    // Unload of the first frame: the first tab left shows.
    EXPECT_EQ(Ask("Unload", 55), I2(1));
    EXPECT_EQ(x_->Frames().size(), 2u);
    EXPECT_EQ(Paths(), std::vector<std::string>{step});
    // A second document in the frame, then each closed by path.
    EXPECT_EQ(Ask("FileAdd", 66, {DvVariant(dgn)}), I2(1));
    EXPECT_EQ(Paths(), (std::vector<std::string>{step, dgn}));
    EXPECT_EQ(Ask("CloseFile", 108, {DvVariant((dir_ / "other.dgn").string())}), I2(0));
    EXPECT_EQ(Ask("CloseFile", 108, {DvVariant(dgn)}), I2(1));
    EXPECT_EQ(Paths(), std::vector<std::string>{step});
    // CloseAllFile keeps one frame, empty, and says 0 in every case.
    EXPECT_EQ(Ask("CloseAllFile", 109), I2(0));
    EXPECT_EQ(x_->Frames().size(), 1u);
    EXPECT_TRUE(Paths().empty());
    EXPECT_EQ(Ask("CloseAllFile", 109), I2(0));
    // The last document closed by path empties its frame as Unload does.
    ASSERT_EQ(Load(step), 0);
    EXPECT_EQ(Ask("CloseFile", 108, {DvVariant(step)}), I2(1));
    EXPECT_TRUE(Paths().empty());
    EXPECT_EQ(x_->Frames().size(), 1u);
}

TEST_F(FileMembers, ScriptsOpenFilesOnlyFromTheFoldersTheHostAllows) {
    const std::string inside = Copy(kDgn, "lines.dgn");
    const fs::path elsewhere =
        at::Folder(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "-elsewhere");
    const std::string outside = (elsewhere / "lines.dgn").string();
    fs::copy_file(kDgn, outside);
    // A link inside that leads out, and a name that climbs out.
    fs::create_symlink(outside, dir_ / "link.dgn");
    const std::string climbing = (dir_ / ".." / elsewhere.filename() / "lines.dgn").string();
    ASSERT_EQ(Load(inside), 0);
    for (const std::string& path : {outside, (dir_ / "link.dgn").string(), climbing}) {
        SCOPED_TRACE(path);
        at::Boxes::Seen().clear();
        EXPECT_EQ(Ask("FileAdd", 66, {DvVariant(path)}), I2(0));
        EXPECT_EQ(Ask("Text", 110, {I2(2), DvVariant(path)}), I2(1));
        EXPECT_EQ(Ask("Text", 110, {I2(1), DvVariant(path)}), I2(1));
        EXPECT_EQ(at::Boxes::Seen().size(), 3u);
        EXPECT_EQ(Paths(), std::vector<std::string>{inside});
        EXPECT_EQ(x_->Frames().size(), 1u);
    }
    // Inside: mode 2 opens a frame of its own, mode 1 loads into the shown
    // one; any other mode only searches (nothing to search in a drawing).
    EXPECT_EQ(Ask("Text", 110, {I2(2), DvVariant(inside)}), I2(0));
    EXPECT_EQ(x_->Frames().size(), 2u);
    EXPECT_EQ(Ask("Text", 110, {I2(1), DvVariant(inside)}), I2(0));
    EXPECT_EQ(Paths(), (std::vector<std::string>{inside, inside}));
    EXPECT_EQ(Ask("Text", 110, {I2(7), DvVariant(inside)}), I2(0));
    EXPECT_EQ(x_->Frames().size(), 2u);
    // A file that cannot be read says so.
    at::Boxes::Seen().clear();
    EXPECT_EQ(Ask("FileAdd", 66, {DvVariant((dir_ / "missing.dgn").string())}), I2(0));
    EXPECT_EQ(Ask("ProtectFile", 28, {DvVariant((dir_ / "missing.dgn").string())}), I2(1));
    EXPECT_EQ(at::Boxes::Seen(), (std::vector<std::string>(2, "The file cannot be opened.")));
}

TEST_F(FileMembers, ProtectedFilesAndTheFlagMembers) {
    const std::string dgn = Copy(kDgn, "lines.dgn");
    ASSERT_EQ(Ask("ProtectFile", 28, {DvVariant(dgn)}), I2(0));
    EXPECT_EQ(x_->CurrentFrame()->protectionLevel, 1) << "print and copy refused";
    EXPECT_TRUE(x_->IsLocked(dgn.c_str()));
    // Members that store a flag and give a fixed answer.
    struct Row {
        const char* name;
        int dispid;
        std::vector<DvVariant> args;
        DvVariant answer;
    } rows[] = {{"SetPickMode", 30, {}, DvVariant(true)},
                {"LoadMVLPage", 31, {DvVariant("a"), DvVariant("b")}, DvVariant(true)},
                {"GotoPageinMVL", 32, {DvVariant("a")}, DvVariant(true)},
                {"LoadDXF", 33, {DvVariant("a")}, DvVariant(true)},
                {"DisplayCoord", 34, {DvVariant(true)}, DvVariant(false)},
                {"EnableContextMenu", 36, {DvVariant(false)}, DvVariant(true)},
                {"SetDWGReadOption", 46, {I2(3)}, I2(1)},
                {"GetStatus", 68, {}, DvVariant(true)},
                {"SetSilentMode", 70, {I2(1)}, I2(0)},
                {"ReDraw", 100, {}, I2(1)},
                {"SetLockEvent", 101, {I2(1)}, I2(1)},
                {"CloseAllDialog", 102, {}, I2(1)}};
    for (Row& r : rows)
        EXPECT_EQ(Ask(r.name, r.dispid, r.args), r.answer) << r.name;
    EXPECT_FALSE(x_->props.contextMenu);
    EXPECT_EQ(x_->filesAndPrint.silentMode, 1);
    EXPECT_TRUE(x_->filesAndPrint.viewFlags[View()].displayCoord);
    EXPECT_EQ(x_->filesAndPrint.viewFlags[View()].eventLock, 1);
    Ask("SetKID", 144, {DvVariant("key-7")});
    EXPECT_EQ(x_->props.kid, "key-7");
    // What was kept for a view goes with it.
    Ask("Unload", 55);
    Ask("CloseAllFile", 109);
    Ask("ReDraw", 100);
    EXPECT_TRUE(x_->filesAndPrint.keys.empty());
}

TEST_F(FileMembers, DeleteBoxTakesTheDrawingsEntitiesInsideTheWindowBox) {
    ASSERT_EQ(Load(Copy(kDgn, "lines.dgn")), 0);
    auto* doc = static_cast<VcFile*>(View()->model.files.GetHead());
    ASSERT_NE(doc, nullptr);
    auto flat = [doc] {
        int n = 0;
        unsigned int* pos = doc->entList->GetHeadPosition();
        while (pos)
            n += dynamic_cast<Vc2DEntity*>(static_cast<VcEntity*>(doc->entList->GetNext(pos))) !=
                 nullptr;
        return n;
    };
    const int before = flat();
    ASSERT_GT(before, 0);
    const dvui::DvRect r = View()->GetClientRect();
    // A box of one pixel in a corner the fitted drawing leaves free.
    EXPECT_EQ(Ask("DeleteBox", 122, {DvVariant(0), DvVariant(0), DvVariant(1), DvVariant(1)}),
              I2(1));
    EXPECT_EQ(flat(), before);
    // The whole window, given from its other corners.
    EXPECT_EQ(Ask("DeleteBox", 122,
                  {DvVariant(r.Width()), DvVariant(r.Height()), DvVariant(0), DvVariant(0)}),
              I2(1));
    EXPECT_EQ(flat(), 0);
    EXPECT_EQ(x_->CurrentFrame()->FileView()->Files().size(), 1u) << "the document is listed again";
}

TEST_F(FileMembers, DocumentReadOptionsComeBackOnlyWhereSet) {
    Ask("SetDocOption", 115, {I2(1), I2(1), I2(0), I2(1), I2(0)});
    // The host presets what it gets back; an option not reported leaves
    // the preset.
    std::vector<DvVariant> out(5, I2(7));
    Ask("ResetDocReadOption", 116, out);
    const auto installed = [](short viewer) { return GetInstallInform(viewer) != 0; };
    EXPECT_EQ(out[0], I2(1));
    EXPECT_EQ(out[1], I2(installed(0) ? 1 : 7));
    EXPECT_EQ(out[2], I2(7));
    EXPECT_EQ(out[3], I2(installed(2) ? 1 : 7));
    EXPECT_EQ(out[4], I2(7));
    // Reported options are cleared.
    std::vector<DvVariant> again(5, I2(7));
    Ask("ResetDocReadOption", 116, again);
    EXPECT_EQ(again[0], I2(7));
}

TEST_F(FileMembers, CompareAndExitLeaveTheControlWorking) {
    const std::string a = Copy(kDgn, "a.dgn");
    const std::string b = Copy(kDgn, "b.dgn");
    ASSERT_EQ(Load(a), 0);
    EXPECT_EQ(Ask("FileCompare", 67, {DvVariant(a), DvVariant(b)}), I2(1));
    EXPECT_EQ(x_->Frames().size(), 2u);
    EXPECT_EQ(View()->model.files.GetSize(), 2);
    // Two kinds cannot be compared, nor a file that does not load: no
    // frame is left for either.
    EXPECT_EQ(Ask("FileCompare", 67, {DvVariant(a), DvVariant(kStep.string())}), I2(0));
    EXPECT_EQ(Ask("FileCompare", 67, {DvVariant(a), DvVariant((dir_ / "no.dgn").string())}), I2(0));
    EXPECT_EQ(x_->Frames().size(), 2u);
    // Exit does not end the module under a control that lives on.
    Ask("Exit", 152);
    EXPECT_EQ(Ask("GetStatus", 68), DvVariant(true));
    EXPECT_EQ(Load(a, true), 0);
    EXPECT_EQ(x_->Frames().size(), 3u);
}

} // namespace
