#pragma once
// Views with the tests' stand-in for the writer, image, CATIA and markup
// plug-ins in the plug-in table, and what the export commands' tests share:
// the save dialog and the message boxes answered in the user's place, the
// commands sent to the view, the stand-in's controls.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "dvplatform/DvMessageBox.h"
#include "dvplatform/DvModule.h"

#include "corvane/VcFile.h"
#include "corvane/VcLibrary.h"
#include "corvane/VgGVariable.h"

#include "dvui/DvDialog.h"
#include "dvui/DvMessageBox.h"
#include "dvui/DvWnd.h"
#include "dvtestkit/OcctPeer.h"
#include "dvtestkit/PeerNumbers.h"
#include "dvtestkit/PeerProgram.h"
#include "VcSaveDialog.h"
#include "ViewFixture.h"
#include "dravelin_view/VcView.h"

namespace et {

namespace fs = std::filesystem;

// The plug-in ids the stand-in serves.
inline constexpr short kStandInIds[] = {3, 10, 11, 13, 14, 15, 21, 31, 32, 50, 54, 55};

inline std::string DataFile(const std::string& relative) {
    return std::string(DV_DATA_DIR) + "/" + relative;
}

// The resource string of a message number.
inline std::string Text(unsigned id) {
    VcString s;
    s.LoadStringA(id);
    return s.GetString() ? s.GetString() : "";
}

// Message boxes: their texts are kept, questions get the queued answers
// (then the default one).
struct Answers {
    static std::vector<std::string>& Seen() {
        static std::vector<std::string> seen;
        return seen;
    }
    static std::deque<int>& Queue() {
        static std::deque<int> queue;
        return queue;
    }
    static int Hook(const char* text, unsigned type) {
        Seen().push_back(text ? text : "");
        if (!Queue().empty()) {
            const int a = Queue().front();
            Queue().pop_front();
            return a;
        }
        return dvui::DvDefaultAnswer(type);
    }
    static bool Saw(unsigned id) { return Saw(Text(id)); }
    static bool Saw(const std::string& text) {
        for (const std::string& s : Seen())
            if (s == text)
                return true;
        return false;
    }
    static bool SawPart(const std::string& part) {
        for (const std::string& s : Seen())
            if (s.find(part) != std::string::npos)
                return true;
        return false;
    }
};

class ExportFixture : public at::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        Answers::Seen().clear();
        Answers::Queue().clear();
        dvui::DvSetMessageBoxHook(Answers::Hook);
        VgSetSaveFileHook([this](const std::string& filter, VcSaveChoice* choice) {
            ++asked;
            lastFilter = filter;
            if (savePath.empty())
                return false;
            choice->path = savePath;
            choice->filterIndex = filterIndex;
            return true;
        });
    }
    void TearDown() override {
        VgSetSaveFileHook(nullptr);
        dvui::DvSetModalHook(nullptr);
        ViewFixture::TearDown();
        DropModules();
    }

    // The table keeps a library it loaded for an id whatever the id is
    // given later: each test loads its own, and leaves none to the next.
    static void DropModules() {
        for (short id : kStandInIds)
            if (VcDLL* dll = vgGVariable.library.FindDLL(id); dll && dll->module) {
                dvp::FreeModule(dll->module);
                dll->module = nullptr;
            }
    }

    // The stand-in serves its ids, then each (id, library) of `more`.
    bool StartWithStandIns(const std::vector<std::pair<short, std::string>>& more = {}) {
        DropModules();
        for (short id : kStandInIds)
            Serve(id, "dravelin_test_exports.dll");
        for (const auto& [id, library] : more)
            Serve(id, library);
        started_ = true;
        return true;
    }
    // The tests' own modules are taken from their folder, other names from
    // the application directory.
    static void Serve(short id, std::string library) {
        const std::string there = std::string(DV_TEST_MODULE_DIR) + "/" + library;
        if (!dvp::ResolveModuleName(there.c_str()).empty())
            library = there;
        vgGVariable.library.AddDLL(id, library.data());
    }

    // The file opened in a view of its own, drawn once.
    VcView* OpenFile(const std::string& path) {
        if (!started_ && !StartWithStandIns())
            return nullptr;
        auto host = std::make_unique<at::TestHost>(&windows_);
        if (!host->Create() || host->Load(path) != 0)
            return nullptr;
        VcView* v = host->view;
        hosts_.push_back(std::move(host));
        at::PumpUntil([v] { return !v->IsDrawing() && v->PicturesShown() > 0; });
        return v;
    }
    // The view of the first file with the others loaded into it.
    VcView* OpenTogether(const std::vector<std::string>& paths) {
        VcView* v = OpenFile(paths.at(0));
        if (!v)
            return nullptr;
        for (size_t i = 1; i < paths.size(); ++i)
            if (HostOf(v)->Load(paths[i]) != 0)
                return nullptr;
        at::PumpUntil([v] { return !v->IsDrawing(); });
        return v;
    }
    static std::vector<VcFile*> Docs(VcView* v) {
        std::vector<VcFile*> out;
        unsigned int* pos = v->model.files.GetHeadPosition();
        while (pos)
            out.push_back(static_cast<VcFile*>(v->model.files.GetNext(pos)));
        return out;
    }
    // An instruction file of the stand-in under the test's folder.
    std::string Instructions(const std::string& name, const std::string& text) {
        return at::Write(dir_ / name, text);
    }

    // The command as the menu sends it, the save dialog answering path
    // (empty: cancelled) with the filter entry.
    void Run(VcView* v, unsigned command, const std::string& path = "", int filter = 1) {
        savePath = path;
        filterIndex = filter;
        v->SendCommand(command);
        at::PumpUntil([v] { return !v->IsDrawing(); });
    }
    static bool Enabled(VcView* v, unsigned command) {
        dvui::DvCmdUI ui(command);
        return v->OnCmdMsg(command, &ui) && ui.enabled;
    }

    // The stand-in's functions for the tests.
    template <typename F> F* StandIn(const char* name) {
        dvp::DvModule m = vgGVariable.library.GetInstance(13, 0);
        return m ? reinterpret_cast<F*>(dvp::ModuleSymbol(m, name)) : nullptr;
    }
    std::string LastCall() {
        char text[256] = {};
        if (auto* f = StandIn<void(char*, int)>("TestExportsLastCall"))
            f(text, sizeof text);
        return text;
    }
    void FailNextSave(int result, int partialBytes) {
        if (auto* f = StandIn<void(int, int)>("TestExportsFail"))
            f(result, partialBytes);
    }
    // The files of the folder (names), hidden ones too.
    static std::vector<std::string> Listing(const fs::path& dir) {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    bool started_ = false;
    std::string savePath;
    int filterIndex = 1;
    int asked = 0;
    std::string lastFilter;
};

} // namespace et
