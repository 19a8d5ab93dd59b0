// The default file interface: symbol libraries and external parts read
// from their files into models.
#include <string>

#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnHostFiles.h"
#include "pnstore/PnSystem.h"

// Made at library load, after the host's globals; it installs itself as the
// host's file interface.
namespace {

PnProxyFileIO gvProxyFile;

// An empty model made current; the model itself takes no handle.
PnDbModel* NewModel() {
    PnDbModel* m = nullptr;
    {
        PnDbRegistrationOff off;
        m = new PnDbModel(nullptr, "3.00");
    }
    gpDbSystem->SetCurModel(m);
    m->InitModel(0, 1);
    return m;
}

void DeleteModel(PnDbModel* m, PnDbModel* previous) {
    gpDbSystem->SetCurModel(m);
    delete m;
    gpDbSystem->SetCurModel(previous);
}

} // namespace

PnProxyFileIO* GfProxyFileIO() {
    return &gvProxyFile;
}

PnProxyFileIO::PnProxyFileIO() {
    gpFileIO = this;
}

PnProxyFileIO::PnProxyFileIO(const PnProxyFileIO&) : PnFileIO() {}

PnProxyFileIO::~PnProxyFileIO() {
    if (gpFileIO == this)
        gpFileIO = this == &gvProxyFile ? nullptr : &gvProxyFile;
}

void* PnProxyFileIO::LoadSymLib(char* path, int) {
    if (!path || !gpDbSystem)
        return nullptr;
    if (PnDbModel* lib = gpDbSystem->SymLibPtr(path))
        return lib;
    // Looked for beside the drawing that asks for it.
    const std::string found = GfGetExistFileName(path);
    PnDbModel* previous = gpDbSystem->CurModel();
    PnDbModel* lib = NewModel();
    if (found.empty() || !GfReadCompoundDrawing(found, lib)) {
        GfShowHostMessage(62, path);
        DeleteModel(lib, previous);
        return nullptr;
    }
    // The library stays current; its definitions are known as borrowed by
    // the table's path.
    GfShowHostMessage(63, path);
    lib->SetFileName(path);
    if (!lib->SymDefTable())
        lib->NewTable();
    if (lib->SymDefTable())
        lib->SymDefTable()->SetPath(path);
    return lib;
}

void* PnProxyFileIO::LoadPart(const std::string& path, int reload) {
    if (!gpDbSystem)
        return nullptr;
    PnDbModel* previous = gpDbSystem->CurModel();
    if (!reload && previous) {
        if (previous->FileName() == path)
            return nullptr;
        if (PnDbModel* held = previous->ExternPartPtr(path))
            return held;
    }
    const std::string found = GfGetExistFileName(path);
    PnDbModel* part = NewModel();
    if (found.empty() || !GfReadCompoundDrawing(found, part)) {
        DeleteModel(part, previous);
        return nullptr;
    }
    gpDbSystem->SetCurModel(previous);
    part->SetFileName(path);
    return part;
}
