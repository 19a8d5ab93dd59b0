// A plug-in defining every load entry of the contract (one per signature
// and more): each records what it was handed and loads nothing, so the
// kernel's load entry tests can check every id's entry and arguments.
#include <vector>

#include "corvane/VcPluginContract.h"
#include "dvtest_contract/dvtest_contract_export.h"
#include "ContractRecord.h"

namespace {

std::vector<kt::EntryCall>& Calls() {
    static std::vector<kt::EntryCall> calls;
    return calls;
}

struct Call : kt::EntryCall {
    explicit Call(const char* name) { entry = name; }
    Call& Path(const char* p) {
        path = p ? p : "";
        return *this;
    }
    Call& Out(VcFile** o) {
        out = o;
        return *this;
    }
    Call& Gl(VcGL* g) {
        gl = g;
        hasGl = true;
        return *this;
    }
    Call& Window(void* w) {
        window = w;
        hasWindow = true;
        return *this;
    }
    Call& Model(VcModel* m) {
        model = m;
        return *this;
    }
    Call& Module(dvp::DvModule m) {
        module = m;
        return *this;
    }
    Call& Number(int n) {
        number = n;
        hasNumber = true;
        return *this;
    }
    Call& Data(void* d, unsigned int s, const char* name) {
        data = d;
        size = s;
        return Path(name);
    }
    short Done() {
        Calls().push_back(*this);
        return 0;
    }
};

} // namespace

extern "C" DVTEST_CONTRACT_EXPORT int DvTestCallCount() {
    return static_cast<int>(Calls().size());
}

extern "C" DVTEST_CONTRACT_EXPORT const kt::EntryCall* DvTestCall(int index) {
    return index >= 0 && index < DvTestCallCount() ? &Calls()[static_cast<size_t>(index)] : nullptr;
}

extern "C" DVTEST_CONTRACT_EXPORT void DvTestResetCalls() {
    Calls().clear();
}

#define PATH_ENTRY(name)                                                                           \
    DV_PLUGIN_ENTRY(name)(char* path, VcFile** out, VcGL* gl) {                                    \
        return Call(#name).Path(path).Out(out).Gl(gl).Done();                                      \
    }
PATH_ENTRY(LoadIGES)
PATH_ENTRY(LoadISO)
PATH_ENTRY(LoadSTL)
PATH_ENTRY(LoadUG)
PATH_ENTRY(LoadHPGL)
PATH_ENTRY(LoadDWG)
PATH_ENTRY(LoadDWF)
PATH_ENTRY(LoadMI)
PATH_ENTRY(LoadHWP)
PATH_ENTRY(LoadIMAGE)
PATH_ENTRY(LoadRAW)
PATH_ENTRY(LoadVDAFS)
PATH_ENTRY(LoadCGM)
#undef PATH_ENTRY

DV_PLUGIN_ENTRY(LoadACIS)(const char* path, VcFile** out, VcGL* gl) {
    return Call("LoadACIS").Path(path).Out(out).Gl(gl).Done();
}
DV_PLUGIN_ENTRY(LoadSTEP)(const char* path, VcFile** out, VcGL* gl) {
    return Call("LoadSTEP").Path(path).Out(out).Gl(gl).Done();
}
DV_PLUGIN_ENTRY(LoadDGN)(const char* path, VcFile** out, VcGL* gl) {
    return Call("LoadDGN").Path(path).Out(out).Gl(gl).Done();
}
DV_PLUGIN_ENTRY(LoadVRML)(const char* path, VcFile** out, VcGL* gl) {
    return Call("LoadVRML").Path(path).Out(out).Gl(gl).Done();
}
DV_PLUGIN_ENTRY(LoadInventor)(char* path, VcFile** out, VcGL* gl) {
    return Call("LoadInventor").Path(path).Out(out).Gl(gl).Done();
}
DV_PLUGIN_ENTRY(LoadGBR)(char* path, VcFile** out) {
    return Call("LoadGBR").Path(path).Out(out).Done();
}
DV_PLUGIN_ENTRY(LoadMDL)(char* path, VcFile** out) {
    return Call("LoadMDL").Path(path).Out(out).Done();
}
DV_PLUGIN_ENTRY(LoadSdWork)(const char* path, VcFile** out) {
    return Call("LoadSdWork").Path(path).Out(out).Done();
}
DV_PLUGIN_ENTRY(LoadMDW)(char* path, VcFile** out, VcGL* gl, int flag) {
    return Call("LoadMDW").Path(path).Out(out).Gl(gl).Number(flag).Done();
}
DV_PLUGIN_ENTRY(LoadIDEAS)(const char* path, VcFile** out, VcGL* gl, int fileType) {
    return Call("LoadIDEAS").Path(path).Out(out).Gl(gl).Number(fileType).Done();
}
DV_PLUGIN_ENTRY(LoadIDEAS3D)(const char* path, VcFile** out, VcGL* gl, int fileType) {
    return Call("LoadIDEAS3D").Path(path).Out(out).Gl(gl).Number(fileType).Done();
}
DV_PLUGIN_ENTRY(LoadCATIA)(char* path, VcModel* model, VcFile** out, VcGL* gl) {
    return Call("LoadCATIA").Path(path).Model(model).Out(out).Gl(gl).Done();
}
DV_PLUGIN_ENTRY(LoadPROE)(const char* path, VcModel* model, VcFile** out, VcGL* gl) {
    return Call("LoadPROE").Path(path).Model(model).Out(out).Gl(gl).Done();
}
DV_PLUGIN_ENTRY(LoadPROEAssem)(const char* path, VcModel* model, VcFile** out, VcGL* gl) {
    return Call("LoadPROEAssem").Path(path).Model(model).Out(out).Gl(gl).Done();
}
DV_PLUGIN_ENTRY(LoadDVMFile)(char* path, VcModel* model, VcGL* gl) {
    return Call("LoadDVMFile").Path(path).Model(model).Gl(gl).Done();
}
DV_PLUGIN_ENTRY(LoadWMK)(char* path, VcFile** out, VcGL* gl, void* window, int restricted) {
    return Call("LoadWMK").Path(path).Out(out).Gl(gl).Window(window).Number(restricted).Done();
}
DV_PLUGIN_ENTRY(LoadDOC)(char* path, VcFile** out, VcGL* gl, void* window, int restricted) {
    return Call("LoadDOC").Path(path).Out(out).Gl(gl).Window(window).Number(restricted).Done();
}
DV_PLUGIN_ENTRY(LoadPS)(char* path, VcFile** out, VcGL* gl, void* window, int restricted) {
    return Call("LoadPS").Path(path).Out(out).Gl(gl).Window(window).Number(restricted).Done();
}
DV_PLUGIN_ENTRY(LoadQwl)(char* path, VcFile** out, VcGL* gl, void* window, dvp::DvModule module) {
    return Call("LoadQwl").Path(path).Out(out).Gl(gl).Window(window).Module(module).Done();
}
DV_PLUGIN_ENTRY(LoadAVI)(void* window, VcFile** out, char* path, dvp::DvModule module, VcGL* gl) {
    return Call("LoadAVI").Window(window).Out(out).Path(path).Module(module).Gl(gl).Done();
}
DV_PLUGIN_ENTRY(LoadHTML)(void* window, VcFile** out, const char* path, dvp::DvModule module) {
    return Call("LoadHTML").Window(window).Out(out).Path(path).Module(module).Done();
}
DV_PLUGIN_ENTRY(HWPML2HWP)(const char* source, const char* target, int flag) {
    Call c("HWPML2HWP");
    c.target = target ? target : "";
    return c.Path(source).Number(flag).Done();
}

DV_PLUGIN_ENTRY(LoadHWPMem)(void* data, unsigned int size, char* name, VcFile** out, VcGL* gl) {
    return Call("LoadHWPMem").Data(data, size, name).Out(out).Gl(gl).Done();
}
DV_PLUGIN_ENTRY(LoadIMAGEMem)(void* data, unsigned int size, char* name, VcFile** out, VcGL* gl) {
    return Call("LoadIMAGEMem").Data(data, size, name).Out(out).Gl(gl).Done();
}
DV_PLUGIN_ENTRY(LoadWMKMem)
(void* data, unsigned int size, char* name, VcFile** out, VcGL* gl, void* window, int restricted) {
    return Call("LoadWMKMem")
        .Data(data, size, name)
        .Out(out)
        .Gl(gl)
        .Window(window)
        .Number(restricted)
        .Done();
}
DV_PLUGIN_ENTRY(LoadDOCMem)
(void* data, unsigned int size, char* name, VcFile** out, VcGL* gl, void* window, int restricted) {
    return Call("LoadDOCMem")
        .Data(data, size, name)
        .Out(out)
        .Gl(gl)
        .Window(window)
        .Number(restricted)
        .Done();
}
