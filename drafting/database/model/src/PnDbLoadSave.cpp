// Loading and saving drawings, external parts and symbol libraries through
// the system object. Host messages carry the path as plain text (the
// host's string is never a format); compressed files are unpacked by the
// readers into a private scratch file, never in place.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "PnModelFiles.h"
#include "pnstore/PnDbDocument.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnFileSniff.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"

namespace {

constexpr int kCompoundType = 99;
constexpr int kMdbType = 112;
constexpr int kOlderFormat = 110;

std::string Head(const char* path, std::size_t n) {
    std::string out(n, '\0');
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return std::string();
    out.resize(std::fread(out.data(), 1, n, f));
    std::fclose(f);
    return out;
}

// The file sniffer's code of a part: 112 a model database, 99 a compound
// file (packed files hold one and are unpacked by its reader), the
// sniffer's other codes as they are.
int PartFileType(const char* path) {
    if (pnmodel::IsPackedFile(Head(path, 16)))
        return kCompoundType;
    return GfCheckFile(path);
}

// A model kept apart from the model list goes while it is current.
void DeleteApart(PnDbSystem& system, PnDbModel* m) {
    PnDbModel* saved = system.CurModel();
    system.SetCurModel(m);
    delete m;
    system.SetCurModel(saved == m ? nullptr : saved);
}

// The document's model, which keeps the document as the holder of its
// embedded items; the document no longer deletes it.
PnDbModel* TakeModel(std::unique_ptr<PnDocument> doc) {
    PnDbModel* m = doc->Model();
    doc->m_bSymLib = 1;
    m->AdoptDocument(doc.release());
    return m;
}

bool HoldsNothing(PnDbModel* m) {
    return !m->TopPart() || (m->TopPart()->PartData()->EntityCount() == 0 && m->GetPartNum() <= 1);
}

} // namespace

PnDbModel* PnDbSystem::LoadFile(const char* path, int) {
    if (!path)
        return nullptr;
    PnDbModel* previous = CurModel();
    auto doc = std::make_unique<PnDocument>(0, 1);
    if (!doc->OnOpenDocument(path)) {
        doc.reset();
        SetCurModel(previous);
        return nullptr;
    }
    // The model stays open and current.
    return TakeModel(std::move(doc));
}

namespace {

// The host's word that a compound file is being written, put back however
// the write ends.
class SavingWord {
public:
    SavingWord() : m_saved(gp ? gp->m_bSaveIdle : 1) {
        if (gp)
            gp->m_bSaveIdle = 0;
    }
    ~SavingWord() {
        if (gp)
            gp->m_bSaveIdle = m_saved;
    }
    SavingWord(const SavingWord&) = delete;
    SavingWord& operator=(const SavingWord&) = delete;

private:
    std::int16_t m_saved;
};

} // namespace

int PnDbSystem::SaveFile(const char* path, PnDbModel* model, int) {
    if (!path || !model)
        return 0;
    PnDocument doc(1, 0);
    doc.SetModel(model);
    doc.m_bSymLib = 0;
    PnDbModel* previous = SetCurModel(model);
    int saved = 0;
    {
        SavingWord saving;
        saved = doc.OnSaveDocument(path);
    }
    doc.m_bSymLib = 1;
    SetCurModel(previous);
    return saved ? 1 : 0;
}

PnDbModel* PnDbSystem::LoadPart(const char* path, int reload) {
    if (!path)
        return nullptr;
    PnDbModel* current = CurModel();
    if (!reload && current) {
        if (current->FileName() == path)
            return nullptr;
        if (PnDbModel* held = current->ExternPartPtr(path))
            return held;
    }
    const int type = PartFileType(path);
    if (type != kCompoundType) {
        PnDbModel* part = LoadExternalPart(path, static_cast<short>(type));
        if (part)
            part->SetFileName(path);
        return part;
    }
    auto doc = std::make_unique<PnDocument>(1, 1);
    PnDbModel* previous = SetCurModel(doc->Model());
    // Reading never writes to the file, so it is read where it is.
    if (!doc->OnOpenDocument(path)) {
        PnDbModel* m = doc->Model();
        doc.reset();
        DeleteApart(*this, m);
        SetCurModel(previous);
        return nullptr;
    }
    PnDbModel* part = TakeModel(std::move(doc));
    SetCurModel(previous);
    part->SetFileName(path);
    return part;
}

PnDbModel* PnDbSystem::LoadExternalPart(const std::string& path, short fileType) {
    const PsFtypeCallBack* reader = nullptr;
    for (POSITION p = m_callbacks.GetHeadPosition(); p && !reader;)
        if (const PsFtypeCallBack* c = m_callbacks.GetNext(p); c && c->fileType == fileType)
            reader = c;
    if (!reader) {
        pnmodel::Tell(path + ": no reader of this kind of file is registered");
        return nullptr;
    }
    PnDbModel* previous = CurModel();
    PnDbModel* part = CreateExternalPart(path, 1);
    SetCurModel(part);
    bool read = false;
    if (fileType == kMdbType) {
        read = part->ReadMdbFile(path.c_str()) != 0;
    } else if (reader->load) {
        reader->load(path.c_str(), part);
        // A reader that made nothing has failed.
        read = !HoldsNothing(part);
        if (!read)
            pnmodel::Tell(path + ": the reader of this kind of file read nothing from it");
    }
    if (!read) {
        DeleteApart(*this, part);
        SetCurModel(previous);
        return nullptr;
    }
    SetCurModel(previous);
    return part;
}

PnDbModel* PnDbSystem::LoadSymLib(const char* path, int) {
    if (!path)
        return nullptr;
    if (PnDbModel* loaded = SymLibPtr(path))
        return loaded;
    // The sniffer warns of a file it cannot open.
    const int kind = GfIsProperSymLib(path);
    if (kind == 0)
        return nullptr;
    if (kind == 2 && !m_pfnBeginOldLib)
        return nullptr;
    GfShowHostMessage(57, path);
    PnDbModel* previous = CurModel();
    PnDbModel* lib = nullptr;
    if (kind == 2) {
        GfShowHostMessage(58, path);
        lib = CreateSymLib(path, 1);
        SetCurModel(lib);
        m_pfnBeginOldLib();
        if (!m_pfnReadOldLib || !m_pfnReadOldLib(path, 1)) {
            GfShowHostMessage(59, path);
            DeleteApart(*this, lib);
            lib = nullptr;
        } else {
            lib->SetIsSymLib(2);
        }
        if (m_pfnEndOldLib)
            m_pfnEndOldLib();
    } else if (kind == 3) {
        GfShowHostMessage(60, path);
        lib = CreateSymLib(path, 1);
        SetCurModel(lib);
        if (!lib->ReadMdbFile(path)) {
            GfShowHostMessage(61, path);
            DeleteApart(*this, lib);
            lib = nullptr;
        } else {
            lib->SetIsSymLib(3);
        }
    } else {
        auto doc = std::make_unique<PnDocument>(1, 1);
        doc->Model()->DummyUndoManager();
        SetCurModel(doc->Model());
        if (!doc->OnOpenDocument(path)) {
            GfShowHostMessage(62, path);
            PnDbModel* m = doc->Model();
            doc.reset();
            DeleteApart(*this, m);
            SetCurModel(previous);
            return nullptr;
        }
        lib = TakeModel(std::move(doc));
    }
    SetCurModel(previous);
    if (!lib)
        return nullptr;
    GfShowHostMessage(63, path);
    lib->SetFileName(path);
    if (lib->SymDefTable())
        lib->SymDefTable()->SetPath(path);
    return lib;
}

int PnDbSystem::SaveSymLib(const char* path, PnDbModel* lib) {
    if (!path || !lib)
        return 0;
    GfShowHostMessage(64, path);
    const bool mdb = gp && gp->m_nModelFileFormat == kMdbType;
    PnDbModel* previous = SetCurModel(lib);
    // The file does not name the place it was saved to.
    PnDbSymDefTable* table = lib->SymDefTable();
    const std::string kept = table ? table->Path() : std::string();
    if (table)
        table->SetPath(std::string());
    int saved = 0;
    if (mdb) {
        saved = lib->SaveMdbFile(path, 1) == 1;
    } else {
        PnDocument doc(1, 0);
        doc.SetModel(lib);
        SavingWord saving;
        saved = doc.OnSaveDocument(path) ? 1 : 0;
    }
    GfShowHostMessage(saved ? (mdb ? 65 : 68) : (mdb ? 66 : 67), path);
    if (table)
        table->SetPath(kept);
    SetCurModel(previous);
    return saved;
}

void PnDbSystem::SaveSymLib() {
    for (POSITION p = m_symLibs.GetHeadPosition(); p;) {
        PnDbModel* lib = m_symLibs.GetNext(p);
        if (!lib || !lib->IsModified())
            continue;
        if (gpFileIO) {
            if (gp && gp->m_nModelFileFormat == kOlderFormat) {
                gpFileIO->SaveUnixLib(lib);
            } else {
                std::string name = lib->FileName();
                gpFileIO->SaveSymLib(name.data(), lib);
            }
        }
        lib->SetModifiedFlag(0);
    }
}

void PnDbSystem::SetSaveMode(short mode) {
    if (gp)
        gp->m_nSaveMode = mode;
    PnDbModel* previous = CurModel();
    for (POSITION p = m_models.GetHeadPosition(); p;) {
        PnDbModel* m = m_models.GetNext(p);
        if (!m)
            continue;
        SetCurModel(m);
        if (m->Undo())
            m->Undo()->ResetUndo();
    }
    SetCurModel(previous);
}
