#include "dvtestkit/ReaderHarness.h"

#include <vector>

#include "dvpaint/DvPaint.h"
#include "dvplatform/DvModule.h"

#include "corvane/VcFile.h"
#include "corvane/VcListWalk.h"
#include "corvane/VgFileType.h"
#include "corvane/VgGVariable.h"

namespace dvtest {

VcFile* Loaded::First() const {
    return model && !model->files.IsEmpty() ? static_cast<VcFile*>(model->files.GetHead())
                                            : nullptr;
}

Loaded LoadFile(const std::string& path, short pluginId, int width, int height) {
    Loaded l;
    VcString p(path.c_str());
    l.type = VgGetFileType(p, &l.pluginId, 0);
    if (pluginId >= 0)
        l.pluginId = pluginId;
    l.gl = std::make_unique<VcGL>();
    l.model = std::make_unique<VcModel>();
    l.model->gl = l.gl.get();
    if (width > 0 && height > 0)
        l.gl->ReSize(width, height);
    VcFile* doc = nullptr;
    unsigned char added = 0;
    VcString given(path.c_str());
    l.result = l.model->LoadFile(given, l.type, l.pluginId, &doc, &added, 0);
    return l;
}

namespace {

void DrawModel(VcModel& model, VcGL& gl, int width, int height) {
    dvp::DvImage image(width, height);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&image));
    gl.ReSize(width, height);
    gl.displayType = 2;
    gl.outputKind = 3; // an image: the pass runs in line
    gl.showAxes = 0;
    gl.SetHDC(dc.get());
    model.SetMBox();
    // Fitted first: the meshes are made at the fitted view's tolerance.
    gl.ZoomFit(0);
    VgForEach<VcFile>(model.files, [&](VcFile* doc) { doc->MakeMesh(&gl); });
    gl.renderMode = 3;
    model.Draw(0);
    gl.SetHDC(nullptr);
}

} // namespace

void MeshAndDraw(std::unique_ptr<VcFile> doc, int width, int height) {
    if (!doc)
        return;
    VcGL gl;
    VcModel model;
    model.gl = &gl;
    gl.model = &model;
    VcFile* d = doc.release();
    // What the view would leave out is not meshed or drawn here either.
    VgLeaveOutOfView(d);
    model.files.AddTail(d);
    model.fileType = d->fileType;
    model.dimKind = VgGetDimByFileType(d);
    DrawModel(model, gl, width, height);
    model.RemoveAllFile();
}

void MeshAndDraw(Loaded& loaded, int width, int height) {
    if (!loaded.model || !loaded.gl || loaded.model->files.IsEmpty())
        return;
    loaded.gl->model = loaded.model.get();
    DrawModel(*loaded.model, *loaded.gl, width, height);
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
