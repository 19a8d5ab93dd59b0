// The model's load entries, one row per plug-in id (and per choice among an
// id's entries): every id is served by the contract recorder, and each row
// shows which entry the model calls and what it hands over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/VcGL.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "KernelTestSupport.h"
#include "plugins/ContractRecord.h"

namespace {

namespace fs = std::filesystem;

// What an entry must be handed besides the path and the out pointer.
enum Hands : unsigned {
    kGl = 1,      // the model's context
    kNullGl = 2,  // a null context in the context's place
    kWindow = 4,  // the model's window
    kModel = 8,   // the model itself
    kModule = 16, // the plug-in's own module
    kNumber = 32, // the row's number as the last int
    kNoOut = 64,  // no out pointer (the entry fills the model itself)
};

struct EntryRow {
    const char* label;
    short pluginId;
    const char* file; // the file loaded (its first line after a '|')
    short usePS;
    const char* entry; // the entry the model must call
    unsigned hands;
    int number;
};

constexpr int kRestricted = 1;
constexpr short kFileType = 96;

const EntryRow kRows[] = {
    {"acis", VD_PLUGIN_BREPSCAN, "a.sat", 0, "LoadACIS", kGl, 0},
    {"iges", VD_PLUGIN_NEUTRALIS, "a.igs", 0, "LoadIGES", kGl, 0},
    {"iso", VD_PLUGIN_NORMPORT, "a.nc", 0, "LoadISO", kGl, 0},
    {"stl", VD_PLUGIN_STEREOPORT, "a.stl", 0, "LoadSTL", kGl, 0},
    {"catia", VD_PLUGIN_AEROFOLD, "a.model", 0, "LoadCATIA", kModel | kGl, 0},
    {"step", VD_PLUGIN_PARTCOURIER, "a.stp", 0, "LoadSTEP", kGl, 0},
    {"solidworks", VD_PLUGIN_SWIFTPART, "a.sldprt", 0, "LoadSdWork", 0, 0},
    {"ug", VD_PLUGIN_KERNPORT_UG, "a.prt", 0, "LoadUG", kGl, 0},
    {"parasolid", VD_PLUGIN_KERNPORT_PARASOLID, "a.x_t", 0, "LoadUG", kGl, 0},
    {"dvm", VD_PLUGIN_DVMPORT, "a.dvm", 0, "LoadDVMFile", kNoOut | kModel | kGl, 0},
    {"hpgl", VD_PLUGIN_PENPLOT, "a.plt", 0, "LoadHPGL", kGl, 0},
    {"dwg", VD_PLUGIN_ACADPORT, "a.dwg", 0, "LoadDWG", kGl, 0},
    {"dwf", VD_PLUGIN_NETSHEET, "a.dwf", 0, "LoadDWF", kGl, 0},
    {"mdr_by_modelport", VD_PLUGIN_MODELPORT, "a.mdr", 0, "LoadMDL", 0, 0},
    {"mdw_by_modelport", VD_PLUGIN_MODELPORT, "a.mdw", 0, "LoadMDW", kGl | kNumber, 1},
    {"mdr_by_tarnelport", VD_PLUGIN_TARNELPORT, "a.mdr", 0, "LoadMDL", 0, 0},
    {"mdw_by_tarnelport", VD_PLUGIN_TARNELPORT, "a.mdw", 0, "LoadMDW", kGl | kNumber, 1},
    {"dgn", VD_PLUGIN_CELLPLAN, "a.dgn", 0, "LoadDGN", kGl, 0},
    {"gerber", VD_PLUGIN_PHOTOPLOT, "a.gbx", 0, "LoadGBR", 0, 0},
    {"mi", VD_PLUGIN_DRAFTPORT, "a.mi", 0, "LoadMI", kGl, 0},
    {"watermark", VD_PLUGIN_STAMPPORT, "a.gul", 0, "LoadWMK", kGl | kWindow | kNumber, kRestricted},
    {"hwp", VD_PLUGIN_HANGULPORT, "a.hwp", 0, "LoadHWP", kGl, 0},
    {"quill", VD_PLUGIN_QUILLPORT, "a.hwd", 0, "LoadQwl", kGl | kWindow | kModule, 0},
    {"document", VD_PLUGIN_PAGEFILTER, "a.txt", 0, "LoadDOC", kGl | kWindow | kNumber, kRestricted},
    {"image", VD_PLUGIN_PICTPORT, "a.png", 0, "LoadIMAGE", kNullGl, 0},
    {"movie", VD_PLUGIN_MOVIEPORT, "a.avi", 0, "LoadAVI", kWindow | kModule | kGl, 0},
    {"vrml", VD_PLUGIN_WORLDSCAN, "a.wrl", 0, "LoadVRML", kGl, 0},
    {"raw", VD_PLUGIN_TRISPORT, "a.raw", 0, "LoadRAW", kGl, 0},
    {"3ds", VD_PLUGIN_TRISPORT, "a.3DS", 0, "LoadRAW", kGl, 0},
    {"vda", VD_PLUGIN_AUTOSURFPORT, "a.vda", 0, "LoadVDAFS", kGl, 0},
    {"proe_assembly", VD_PLUGIN_PARAMPORT, "a.asm|ASSEMBLY x", 0, "LoadPROEAssem", kModel | kGl, 0},
    {"proe_part", VD_PLUGIN_PARAMPORT, "a.prt|part x", 0, "LoadPROE", kModel | kGl, 0},
    {"html", VD_PLUGIN_WEBLET, "a.htm", 0, "LoadHTML", kWindow | kModule, 0},
    {"postscript", VD_PLUGIN_SCRIPTPORT, "a.ps", 1, "LoadPS", kGl | kWindow | kNumber, 0},
    {"pages_without_postscript", VD_PLUGIN_SCRIPTPORT, "a.ps", 0, "LoadDOC",
     kGl | kWindow | kNumber, kRestricted},
    {"inventor", VD_PLUGIN_ASSEMBLO, "a.ipt", 0, "LoadInventor", kGl, 0},
    {"ideas", VD_PLUGIN_RAVELPORT, "a.asc", 0, "LoadIDEAS", kGl | kNumber, kFileType},
    {"cgm", VD_PLUGIN_METAPORT, "a.cgm", 0, "LoadCGM", kGl, 0},
    {"ideas3d", VD_PLUGIN_RAVELPORT_3D, "a.idi", 0, "LoadIDEAS3D", kGl | kNumber, kFileType},
    {"no_plugin_id", VD_PLUGIN_NONE, "a.xyz", 0, "LoadDOC", kGl | kWindow | kNumber, kRestricted},
    {"markup_file", VD_PLUGIN_MRK, "a.mrk", 0, "LoadDOC", kGl | kWindow | kNumber, kRestricted},
    {"id_of_no_entry", 200, "a.xyz", 0, "LoadDOC", kGl | kWindow | kNumber, kRestricted},
};

// Every id of the rows and the converter's, served by the recorder.
std::vector<short> ServedIds() {
    std::vector<short> ids{VD_PLUGIN_HWPCONV};
    for (const EntryRow& r : kRows)
        ids.push_back(r.pluginId == VD_PLUGIN_NONE || r.pluginId == VD_PLUGIN_MRK
                          ? short{VD_PLUGIN_PAGEFILTER}
                          : r.pluginId);
    return ids;
}

class LoadEntry : public kt::LoggedTest {
protected:
    void SetUp() override {
        kt::LoggedTest::SetUp();
        for (short id : ServedIds()) {
            VcString name = vgGVariable.library.GetInstanceName(id);
            saved_.push_back({id, name.GetString() ? name.GetString() : ""});
            // A plug-in an earlier test in this process loaded would answer instead.
            if (VcDLL* dll = vgGVariable.library.FindDLL(id)) {
                dvp::FreeModule(dll->module);
                dll->module = nullptr;
            }
            vgGVariable.library.AddDLL(
                id, const_cast<char*>(DV_TEST_MODULE_DIR "/dvtest_contract.dll"));
        }
        module_ = vgGVariable.library.GetInstance(VD_PLUGIN_PAGEFILTER, 0);
        ASSERT_NE(module_, nullptr);
        count_ = reinterpret_cast<kt::CallCountFunc>(dvp::ModuleSymbol(module_, "DvTestCallCount"));
        call_ = reinterpret_cast<kt::CallFunc>(dvp::ModuleSymbol(module_, "DvTestCall"));
        reset_ = reinterpret_cast<kt::ResetFunc>(dvp::ModuleSymbol(module_, "DvTestResetCalls"));
        ASSERT_TRUE(count_ && call_ && reset_);
        reset_();
        model_.gl = &gl_;
        model_.hWnd = &window_;
        model_.restricted = kRestricted;
    }
    // The table goes back to the libraries it had, none of them loaded.
    void TearDown() override {
        for (const auto& [id, name] : saved_) {
            if (VcDLL* dll = vgGVariable.library.FindDLL(id)) {
                dvp::FreeModule(dll->module);
                dll->module = nullptr;
            }
            vgGVariable.library.AddDLL(id,
                                       name.empty() ? nullptr : const_cast<char*>(name.c_str()));
        }
        kt::LoggedTest::TearDown();
    }
    // The file of a row: its name, and its first line after a '|'.
    std::string Fixture(const std::string& text) {
        size_t bar = text.find('|');
        fs::path p = dir_ / text.substr(0, bar);
        kt::WriteFile(p, bar == std::string::npos ? "x\n" : text.substr(bar + 1) + "\n");
        return p.string();
    }
    std::vector<kt::EntryCall> Calls() const {
        std::vector<kt::EntryCall> calls;
        for (int i = 0; i < count_(); ++i)
            calls.push_back(*call_(i));
        return calls;
    }

    VcGL gl_;
    int window_ = 0;
    VcModel model_;
    dvp::DvModule module_ = nullptr;
    std::vector<std::pair<short, std::string>> saved_;
    kt::CallCountFunc count_ = nullptr;
    kt::CallFunc call_ = nullptr;
    kt::ResetFunc reset_ = nullptr;
};

TEST_F(LoadEntry, EveryIdCallsItsEntryWithItsArguments) {
    for (const EntryRow& row : kRows) {
        SCOPED_TRACE(row.label);
        reset_();
        const std::string path = Fixture(row.file);
        VcString p(path.c_str());
        VcFile* doc = nullptr;
        unsigned char added = 0;
        EXPECT_EQ(model_.LoadFile(p, kFileType, row.pluginId, &doc, &added, row.usePS), 0);
        EXPECT_EQ(doc, nullptr);
        const std::vector<kt::EntryCall> calls = Calls();
        ASSERT_EQ(calls.size(), 1u);
        const kt::EntryCall& c = calls[0];
        EXPECT_EQ(c.entry, row.entry);
        EXPECT_EQ(c.path, path);
        EXPECT_EQ(c.out, row.hands & kNoOut ? nullptr : &doc);
        EXPECT_EQ(c.hasGl, (row.hands & (kGl | kNullGl)) != 0);
        EXPECT_EQ(c.gl, row.hands & kGl ? &gl_ : nullptr);
        EXPECT_EQ(c.hasWindow, (row.hands & kWindow) != 0);
        EXPECT_EQ(c.window, row.hands & kWindow ? &window_ : nullptr);
        EXPECT_EQ(c.model, row.hands & kModel ? &model_ : nullptr);
        EXPECT_EQ(c.module, row.hands & kModule ? module_ : nullptr);
        EXPECT_EQ(c.hasNumber, (row.hands & kNumber) != 0);
        if (row.hands & kNumber) {
            EXPECT_EQ(c.number, row.number);
        }
        // Only the entries that fill the model themselves report it.
        EXPECT_EQ(added, row.hands & kNoOut || std::string(row.entry) == "LoadPROEAssem" ? 1 : 0);
    }
}

// HWPML is converted into the temporary folder first, and the HWP plug-in
// loads the converted file.
TEST_F(LoadEntry, HwpmlIsConvertedThenLoadedByTheHwpPlugin) {
    vgGVariable.library.AddDLL(VD_PLUGIN_HANGULPORT,
                               const_cast<char*>(DV_TEST_MODULE_DIR "/dvtest_contract.dll"));
    const std::string path = Fixture("letter.hml");
    VcString p(path.c_str());
    VcFile* doc = nullptr;
    EXPECT_EQ(model_.LoadFile(p, 33, VD_PLUGIN_HWPCONV, &doc, nullptr, 0), 0);
    const std::vector<kt::EntryCall> calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].entry, "HWPML2HWP");
    EXPECT_EQ(calls[0].path, path);
    EXPECT_EQ(calls[0].target, std::string(vgGVariable.tempDirectory) + "letter.hwp");
    EXPECT_EQ(calls[0].number, 1);
    EXPECT_EQ(calls[1].entry, "LoadHWP");
    EXPECT_EQ(calls[1].path, calls[0].target);
    EXPECT_EQ(calls[1].out, &doc);
    EXPECT_EQ(calls[1].gl, &gl_);
}

// The rows that load nothing call no entry at all.
TEST_F(LoadEntry, RowsThatRefuseCallNoEntry) {
    struct Case {
        short pluginId;
        const char* file;
        short result;
    };
    const Case cases[] = {
        {VD_PLUGIN_MODELPORT, "a.igs", 0},         // detected again as another format
        {VD_PLUGIN_TRISPORT, "a.RAW", 6},          // not a mesh extension as written
        {VD_PLUGIN_PARAMPORT, "a.prt|neither", 6}, // neither part nor assembly
    };
    for (const Case& c : cases) {
        const std::string path = Fixture(c.file);
        VcString p(path.c_str());
        VcFile* doc = nullptr;
        EXPECT_EQ(model_.LoadFile(p, 0, c.pluginId, &doc, nullptr, 0), c.result) << c.file;
        EXPECT_EQ(count_(), 0) << c.file;
    }
}

TEST_F(LoadEntry, MemoryLoadsCallTheirEntries) {
    struct Case {
        short pluginId;
        const char* entry;
        bool window;
        int number;
    };
    const Case cases[] = {
        {VD_PLUGIN_STAMPPORT, "LoadWMKMem", true, 0},
        {VD_PLUGIN_HANGULPORT, "LoadHWPMem", false, 0},
        {VD_PLUGIN_PICTPORT, "LoadIMAGEMem", false, 0},
        {VD_PLUGIN_PAGEFILTER, "LoadDOCMem", true, kRestricted},
        {200, "LoadDOCMem", true, kRestricted},
    };
    vgGVariable.library.AddDLL(VD_PLUGIN_HANGULPORT,
                               const_cast<char*>(DV_TEST_MODULE_DIR "/dvtest_contract.dll"));
    char bytes[] = "held in memory";
    char name[] = "memo.doc";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        reset_();
        VcFile* doc = nullptr;
        EXPECT_EQ(model_.LoadFile(bytes, sizeof bytes, name, 0, c.pluginId, &doc, 0), 0);
        ASSERT_EQ(count_(), 1);
        const kt::EntryCall& call = *call_(0);
        EXPECT_EQ(call.entry, c.entry);
        EXPECT_EQ(call.data, bytes);
        EXPECT_EQ(call.size, sizeof bytes);
        EXPECT_EQ(call.path, name);
        EXPECT_EQ(call.out, &doc);
        // The image plug-in gets no context.
        EXPECT_EQ(call.gl, c.pluginId == VD_PLUGIN_PICTPORT ? nullptr : &gl_);
        EXPECT_EQ(call.window, c.window ? &window_ : nullptr);
        EXPECT_EQ(call.hasNumber, c.window);
        if (c.window) {
            EXPECT_EQ(call.number, c.number);
        }
    }
}

} // namespace
