#include "dvtestkit/ReaderHarness.h"

#include <vector>

#include "dvplatform/DvModule.h"

#include "corvane/VcFile.h"
#include "corvane/VgFileType.h"
#include "corvane/VgGVariable.h"

namespace dvtest {

VcFile* Loaded::First() const {
    return model && !model->files.IsEmpty() ? static_cast<VcFile*>(model->files.GetHead())
                                            : nullptr;
}

Loaded LoadFile(const std::string& path, short pluginId) {
    Loaded l;
    VcString p(path.c_str());
    l.type = VgGetFileType(p, &l.pluginId, 0);
    if (pluginId >= 0)
        l.pluginId = pluginId;
    l.gl = std::make_unique<VcGL>();
    l.model = std::make_unique<VcModel>();
    l.model->gl = l.gl.get();
    VcFile* doc = nullptr;
    unsigned char added = 0;
    VcString given(path.c_str());
    l.result = l.model->LoadFile(given, l.type, l.pluginId, &doc, &added, 0);
    return l;
}

ServedBy::ServedBy(short pluginId, const char* library) : id_(pluginId) {
    VcString name = vgGVariable.library.GetInstanceName(pluginId);
    previous_ = name.GetString() ? name.GetString() : "";
    vgGVariable.library.AddDLL(pluginId, const_cast<char*>(library));
}

ServedBy::~ServedBy() {
    if (VcDLL* dll = vgGVariable.library.FindDLL(id_)) {
        if (dll->module)
            dvp::FreeModule(dll->module);
        dll->module = nullptr;
    }
    vgGVariable.library.AddDLL(id_, previous_.empty() ? nullptr : previous_.data());
}

namespace {

template <typename Entry, typename... Rest>
Opened Call(Entry* entry, const std::string& path, Rest... rest) {
    std::vector<char> buffer(path.begin(), path.end());
    buffer.push_back('\0');
    VcFile* out = nullptr;
    Opened o;
    o.result = static_cast<short>(entry(buffer.data(), &out, rest...));
    o.doc.reset(out);
    return o;
}

} // namespace

Opened Open(VdLoadFn* entry, const std::string& path, VcGL* gl) {
    return Call(entry, path, gl);
}
Opened Open(VdLoadConstFn* entry, const std::string& path, VcGL* gl) {
    return Call(entry, path, gl);
}
Opened Open(VdLoadNoViewFn* entry, const std::string& path) {
    return Call(entry, path);
}
Opened Open(VdLoadConstNoViewFn* entry, const std::string& path) {
    return Call(entry, path);
}
Opened Open(VdLoadIntFn* entry, const std::string& path, VcGL* gl) {
    return Call(entry, path, gl);
}
Opened Open(VdLoadWindowFn* entry, const std::string& path, VcGL* gl) {
    return Call(entry, path, gl, static_cast<void*>(nullptr), 0);
}
Opened Open(VdLoadTypedFn* entry, const std::string& path, int fileType, VcGL* gl) {
    return Call(entry, path, gl, fileType);
}
Opened Open(VdLoadTypedIntFn* entry, const std::string& path, int fileType, VcGL* gl) {
    return Call(entry, path, gl, fileType);
}

} // namespace dvtest
