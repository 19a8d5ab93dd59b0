// The bodies of the default interfaces that the database itself needs:
// the vector fonts, and symbol libraries and external parts read from their
// files.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "dvplatform/DvPaths.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSymbolTable.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnFileSniff.h"
#include "pnstore/PnHostFiles.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnVectorFont.h"

namespace {

constexpr const char* kBuiltInFonts[] = {
    "KORdansun.vf", "KORgothic.vf", "KORmyungjo.vf", "JAPdansun.vf", "fastV.vf",
    "blockC.vf",    "blockV.vf",    "fastC.vf",      "stickC.vf",    "stickV.vf",
    "tromanV.vf",   "userC.vf",     "fcsV.vf"};

// Double-byte fonts (Korean and Japanese) go to the second row.
short IsDoubleByte(const std::string& name) {
    const std::string head = name.substr(0, 3);
    return GfSameRecordName(head, "KOR") || GfSameRecordName(head, "JAP") ? 1 : 0;
}

bool IsFile(const std::filesystem::path& p) {
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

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

int PnProxyGUIManager::InitFont() {
    int entered = 0;
    for (const char* name : kBuiltInFonts)
        if (GfEnterVectorFont(name, IsDoubleByte(name)) >= 0)
            ++entered;
    // The folder is listed by its path: the current folder stays as it is.
    const std::string folder = gpGUIManager ? gpGUIManager->GetFntPath() : std::string();
    std::vector<std::string> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        std::string ext = p.extension().string();
        if (GfSameRecordName(ext, ".vf") && IsFile(p))
            found.push_back(p.filename().string());
    }
    std::sort(found.begin(), found.end());
    for (const std::string& name : found) {
        if (GfEnterVectorFont(name, IsDoubleByte(name)) >= 0)
            ++entered;
        else
            GfTrace("the vector font " + name + " is not loaded: the font table is full");
    }
    if (gp)
        gp->m_nMaxEngFont = gvMaxENGFont - 1;
    return entered;
}

std::string GfGetExistFileName(const std::string& path) {
    if (path.empty())
        return std::string();
    // Looked for as a file the current model refers to.
    const PnDbModel* m = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    std::string found = path;
    GfGetExistFileName(m ? m->FileName() : std::string(), found);
    return found != path || IsFile(path) ? found : std::string();
}

short GfReadCompoundDrawing(const std::string& path, PnDbModel* model) {
    if (!gpDbSystem || !model)
        return 0;
    const PnListTemplate<PsFtypeCallBack*>& readers = gpDbSystem->FtypeCallBacks();
    for (POSITION p = readers.GetHeadPosition(); p;) {
        const PsFtypeCallBack* r = readers.GetNext(p);
        if (r && r->fileType == kPnCompoundFileType && r->load) {
            r->load(path.c_str(), model);
            return 1;
        }
    }
    GfTrace(path + " is not read: no reader of compound drawings is registered");
    return 0;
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
