#pragma once
// A control with the tests' stand-ins for the writer, DWG and picture
// plug-ins, the folder exports may write into, the message boxes answered
// as the test says, and the members called by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "corvane/VcLibrary.h"
#include "corvane/VgGVariable.h"

#include "dravelin_control/DravelinX.h"
#include "dravelin_view/VcView.h"
#include "dvplatform/DvMessageBox.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvui/DvMessageBox.h"
#include "ControlFixture.h"
#include "VcControlFrame.h"

namespace mt {

namespace fs = std::filesystem;

inline const fs::path kData = DV_DATA_DIR;

inline std::string Text(unsigned id) {
    VcString s;
    s.LoadStringA(id);
    return s.GetString() ? s.GetString() : "";
}

// Message boxes: kept, questions answered as the test says.
struct Asked {
    static int& Answer() {
        static int answer = dvp::IDYES;
        return answer;
    }
    static int Hook(const char* text, unsigned type) {
        at::Boxes::Seen().push_back(text ? text : "");
        return (type & 0xF) == dvp::MB_YESNO ? Answer() : dvui::DvDefaultAnswer(type);
    }
};

inline bool Saw(const std::string& text) {
    for (const std::string& s : at::Boxes::Seen())
        if (s == text || (!text.empty() && s.find(text) != std::string::npos))
            return true;
    return false;
}

class Members : public at::ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        dvui::DvSetMessageBoxHook(Asked::Hook);
        Asked::Answer() = dvp::IDYES;
        dir_ = at::Folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        out_ = dir_ / "out";
        fs::create_directories(out_);
        // The stand-ins read and write the formats; plug-in 11 reads the
        // test drawings, 31 answers the DWG queries, 50 writes pictures.
        for (short id : {10, 11, 13, 32, 54, 55})
            Serve(id, "dravelin_test_exports.dll");
        Serve(31, "dravelin_control_test_plugins.dll");
        Serve(50, "dravelin_control_test_plugins.dll");
        x_ = MakeControl(640, 480);
        ASSERT_NE(x_, nullptr);
        x_->ShowWindow(dvui::SW_SHOW);
        // Exports write only where the host approved.
        ASSERT_TRUE(x_->filesAndPrint.ApproveFolder(out_.string()));
    }
    void TearDown() override {
        x_.reset();
        served_.clear();
        ControlFixture::TearDown();
    }
    // A module of the tests' folder, or (with own false) of the program's.
    void Serve(short id, const std::string& library, bool own = true) {
        if (VcDLL* dll = vgGVariable.library.FindDLL(id); dll && dll->module) {
            dvp::FreeModule(dll->module);
            dll->module = nullptr;
        }
        served_.push_back(std::make_unique<dvtest::ServedBy>(
            id, own ? (std::string(DV_TEST_MODULE_DIR) + "/" + library).c_str() : library.c_str()));
    }
    VcView* Open(const fs::path& path, short level = 0) {
        VcControlFrame* frame = nullptr;
        if (x_->OpenFile(VcString(path.c_str()), 1, &frame, 0, level) != 0 || !frame)
            return nullptr;
        VcView* v = frame->view;
        at::PumpUntil([v] { return !v->IsDrawing() && v->PicturesShown() > 0; }, 60000);
        return v;
    }
    // A drawing of the tests' reader (instructions, one a line).
    VcView* OpenDrawing(const std::string& name, const std::string& lines, short level = 0) {
        return Open(at::Write(dir_ / name, lines), level);
    }
    DvVariant Call(const std::string& name, std::vector<DvVariant> args = {}) {
        DvVariant result;
        EXPECT_EQ(x_->Invoke(name, DV_DISPATCH_METHOD, args, &result), DV_S_OK) << name;
        last_ = std::move(args);
        return result;
    }
    short Short(const std::string& name, std::vector<DvVariant> args = {}) {
        std::int16_t v = -999;
        Call(name, std::move(args)).ToShort(&v);
        return v;
    }
    std::string Str(const std::string& name, std::vector<DvVariant> args = {}) {
        return Call(name, std::move(args)).ToString();
    }
    static DvVariant S(const std::string& s) { return DvVariant(s); }
    static DvVariant I(int v) { return DvVariant(static_cast<std::int16_t>(v)); }
    static DvVariant L(int v) { return DvVariant(static_cast<std::int32_t>(v)); }
    static DvVariant D(double v) { return DvVariant(v); }
    static std::string StandInCalls() {
        dvp::DvModule m = vgGVariable.library.GetInstance(VD_PLUGIN_ACADPORT, 0);
        auto* calls = reinterpret_cast<void (*)(char*, int)>(
            m ? dvp::ModuleSymbol(m, "TestControlCalls") : nullptr);
        char text[4096] = {};
        if (calls)
            calls(text, sizeof text);
        return text;
    }

    std::unique_ptr<DravelinX> x_;
    fs::path dir_, out_;
    std::vector<DvVariant> last_;
    std::vector<std::unique_ptr<dvtest::ServedBy>> served_;
};

} // namespace mt
