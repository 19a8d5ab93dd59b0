// The MDB model file: header, handle table size, the model's record, class
// names, font names, library references, the tables, dictionaries, the part
// tree, the part offsets and, for a drawing shown in a view, its preview.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <new>
#include <set>

#include "dvplatform/DvSafeFile.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbClassManager.h"
#include "pnstore/PnDbDictionary.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbMlineStyleTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbRegAppTable.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSym2GrpManager.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDbViewTables.h"
#include "pnstore/PnDbXtdp.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnTNBitmap.h"
#include "pnstore/PnUndo.h"

#include "PnModelFiles.h"

namespace pnmodel {

// Returns an empty string when the part tree may be saved, otherwise the text for the user. A
// depth equal to kPnMaxFilePartDepth still passes. SaveMdbFile asks before it opens a file, so a
// refused save writes nothing.
std::string TooDeepToSave(const PnDbModel& model) {
    const int depth = GfPartTreeDepth(model.TopPart());
    if (depth <= kPnMaxFilePartDepth)
        return std::string();
    return "not saved: parts nested too deeply for the stack (" + std::to_string(depth) +
           " levels; a drawing file holds " + std::to_string(kPnMaxFilePartDepth) + ")";
}

std::string SaveTime() {
    // localtime_r fills the caller's own struct, not a shared static one. tm_year counts from 1900
    // and tm_mon from 0, so a tm_year of 100 is written as 2000 and a tm_mon of 0 as 01.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
    return text;
}

// An empty text or a null gpMessage makes this a no-op. LoadExternPart relies on the second: it
// nulls gpMessage so that an inner read stays silent.
void Tell(const std::string& text) {
    if (!text.empty() && gpMessage)
        gpMessage->Message(text.c_str(), 0);
}

void Progress(int at) {
    if (gpGUIManager)
        gpGUIManager->RunProgressing(at);
}

} // namespace pnmodel

// Takes the model down to a state with no parts, tables or stub manager. It is not usable by
// itself afterwards: MdbSerialize follows with a new stub manager and NewTable, FinishFile with
// InitModel.
void PnDbModel::ResetContent() {
    PnDbCurrentModel scope(this);
    // The part tree goes first, while the dictionaries, tables, class manager and stub manager
    // still exist for whatever its destructors reach.
    DeleteTopPart();
    for (PnDbDictionary* d : m_dictionaries)
        delete d;
    m_dictionaries.clear();
    delete m_pXtdpGlobal;
    m_pXtdpGlobal = nullptr;
    delete m_pSymDefTable;
    m_pSymDefTable = nullptr;
    PnDbSymbolTable** tables[] = {
        reinterpret_cast<PnDbSymbolTable**>(&m_pVPortTable),
        reinterpret_cast<PnDbSymbolTable**>(&m_pViewTable),
        reinterpret_cast<PnDbSymbolTable**>(&m_pUCSTable),
        reinterpret_cast<PnDbSymbolTable**>(&m_pRegAppTable),
        reinterpret_cast<PnDbSymbolTable**>(&m_pMlineStyleTable),
        reinterpret_cast<PnDbSymbolTable**>(&m_pDimStyleTable),
        reinterpret_cast<PnDbSymbolTable**>(&m_pTextStyleTable),
        reinterpret_cast<PnDbSymbolTable**>(&m_pLayerTable),
        reinterpret_cast<PnDbSymbolTable**>(&m_pHatchTable),
        reinterpret_cast<PnDbSymbolTable**>(&m_pLinetypeTable),
    };
    // Setting each pointer to null matters as much as the delete: NewTable creates a table just
    // where it finds a null pointer.
    for (PnDbSymbolTable** t : tables) {
        delete *t;
        *t = nullptr;
    }
    // External part models are owned here and deleted, each with itself as the current model. The
    // symbol libraries below are merely dropped from the list, because LoadLibrary registers them
    // with gpDbSystem, where other models can find them too.
    for (PnDbModel* m : m_externParts) {
        PnDbCurrentModel inner(m);
        delete m;
    }
    m_externParts.clear();
    m_symLibs.clear();
    m_fontTable.clear();
    delete m_pUndo;
    m_pUndo = nullptr;
    delete m_pClassManager;
    // The class manager is replaced at once, so m_pClassManager is not left null. Any pointer to
    // the old one is dead from here, which is why MdbSerialize hands it to the filer after this
    // call.
    m_pClassManager = new PnDbClassManager;
    if (StubTable())
        StubTable()->Remove(this);
    SetStubManager(nullptr);
    m_curMatrix = PnGeMatrix();
    m_nVisitCount = 1;
}

// Fills in the missing tables and leaves existing ones untouched, so it can be called repeatedly.
// SaveMdbFile calls it on a model that may lack some tables, MdbSerialize on one that ResetContent
// has emptied; TablesIO then uses the pointers without testing them.
void PnDbModel::NewTable() {
    PnDbCurrentModel scope(this);
    if (!m_pLinetypeTable)
        m_pLinetypeTable = new PnDbLinetypeTable(this);
    if (!m_pLayerTable)
        m_pLayerTable = new PnDbLayerTable(this);
    if (!m_pHatchTable)
        m_pHatchTable = new PnDbHatchPatternTable(this);
    if (!m_pTextStyleTable)
        m_pTextStyleTable = new PnDbTextStyleTable(this);
    if (!m_pDimStyleTable)
        m_pDimStyleTable = new PnDbDimStyleTable(this);
    if (!m_pMlineStyleTable)
        m_pMlineStyleTable = new PnDbMlineStyleTable(this);
    if (!m_pRegAppTable)
        m_pRegAppTable = new PnDbRegAppTable(this);
    if (!m_pUCSTable)
        m_pUCSTable = new PnDbUCSTable(this);
    if (!m_pViewTable)
        m_pViewTable = new PnDbViewTable(this);
    if (!m_pVPortTable)
        m_pVPortTable = new PnDbVPortTable(this);
    if (!m_pSymDefTable)
        m_pSymDefTable = new PnDbSymDefTable(this);
}

namespace {

// Rejects infinities as well as NaN. The exception ends the whole read, and ReadMdbFile reports it
// as damage.
void Finite(double v, const char* what) {
    if (!std::isfinite(v))
        throw PnArchiveException(PnArchiveException::badData,
                                 std::string("model: ") + what + " is not a number");
}

} // namespace

// The fields carry no tags or lengths of their own, so the storing and loading halves must name
// the same fields in the same order and with the same types. A field added to one half must be
// added at the same place in the other.
void PnDbModel::HeaderIO(PnMdbFiler* f) {
    if (f->IsStoring()) {
        f->Write(kMdbSignature, sizeof kMdbSignature);
        m_date = pnmodel::SaveTime();
        *f << m_dDrawScale << m_nUnit;
        f->SaveString(m_date);
        f->SaveString(m_version);
        // While SaveMdbFile runs, m_savingTo holds the target path, so the header names the file
        // being written even when m_fileName still names another one.
        f->SaveString(m_savingTo.empty() ? m_fileName : m_savingTo);
        f->SavePoint(m_origin);
        f->SaveString(m_owner);
        f->SaveString(m_project);
        f->SaveString(m_description);
        *f << m_nColor << m_dWidth << m_dScale << m_nBkColor << m_dLtScale;
        f->SavePoint(m_boxMin);
        f->SavePoint(m_boxMax);
        f->SavePoint(m_limMin);
        f->SavePoint(m_limMax);
        *f << m_nHostWord << m_dHostValue << m_nNextOleId;
        return;
    }
    char signature[sizeof kMdbSignature];
    f->ReadExact(signature, sizeof signature);
    *f >> m_dDrawScale >> m_nUnit;
    f->LoadStringA(m_date);
    f->LoadStringA(m_version);
    // The layout after the version is known here for versions up to 3.0, so reading stops at this
    // point for a later one. MdbSerialize repeats the test and gives up before it clears the
    // model; the scale, unit, date and version read so far have already replaced the old values.
    if (VersionNumber() > 3.0)
        return;
    std::string storedName;
    f->LoadStringA(storedName);
    f->LoadPoint(m_origin);
    f->LoadStringA(m_owner);
    f->LoadStringA(m_project);
    f->LoadStringA(m_description);
    *f >> m_nColor >> m_dWidth >> m_dScale >> m_nBkColor >> m_dLtScale;
    f->LoadPoint(m_boxMin);
    f->LoadPoint(m_boxMax);
    f->LoadPoint(m_limMin);
    f->LoadPoint(m_limMax);
    *f >> m_nHostWord >> m_dHostValue >> m_nNextOleId;
    Finite(m_dDrawScale, "draw scale");
    Finite(m_dWidth, "width");
    Finite(m_dScale, "scale");
    Finite(m_dLtScale, "line type scale");
    // The name the file had when written is not where it is now: a model
    // read keeps the name it is read under (set by the caller).
    if (m_fileName.empty())
        m_fileName = storedName;
}

// No count is written: the file holds exactly kFontSlots names, unused slots included. Changing
// kFontSlots would shift everything that follows the font names.
void PnDbModel::FontTableIO(PnMdbFiler* f) {
    if (f->IsStoring()) {
        for (int i = 0; i < kFontSlots; ++i)
            f->SaveString(FontName(static_cast<std::int16_t>(i)));
        return;
    }
    m_fontTable.assign(kFontSlots, std::string());
    for (std::string& name : m_fontTable)
        f->LoadStringA(name);
}

void PnDbModel::SymLibIO(PnMdbFiler* f) {
    if (f->IsStoring()) {
        // With m_bSaveNoContent set a count of 0 is written, and no names, so the reader's loop
        // has nothing to do.
        const bool none = gp && gp->m_bSaveNoContent;
        *f << static_cast<std::uint16_t>(none ? 0 : m_symLibs.size());
        if (!none)
            for (PnDbModel* lib : m_symLibs)
                f->SaveString(lib->FileName());
        return;
    }
    std::uint16_t n = 0;
    *f >> n;
    f->CheckCount(n, 2, "symbol library references");
    // All names are taken from the file before the first library is loaded. A library that fails
    // to load therefore leaves the filer at the start of the tables, and the read goes on with a
    // noted problem.
    std::vector<std::string> names(n);
    for (std::string& name : names)
        f->LoadStringA(name);
    for (const std::string& name : names) {
        std::string why;
        if (PnDbModel* lib = LoadLibrary(name, &why))
            AddSymLibrary(lib);
        else
            f->NoteProblem("symbol libraries not loaded (" + name + ": " + why + ")");
    }
}

// Returns the library already registered under this name or loads and registers it; on failure it
// returns null with the cause in why, which must not be null. The library belongs to gpDbSystem,
// not to the caller.
PnDbModel* PnDbModel::LoadLibrary(const std::string& name, std::string* why) {
    if (!gpDbSystem) {
        *why = "no database system";
        return nullptr;
    }
    if (PnDbModel* lib = gpDbSystem->SymLibPtr(name))
        return lib;
    const std::string found = StoredFilePath(name);
    if (found.empty()) {
        *why = "not in the drawing's folder or a configured folder";
        return nullptr;
    }
    if (!gpFileIO) {
        *why = "no file interface";
        return nullptr;
    }
    // Loading a library can change the current model, so the previous one is put back before
    // anything else runs, also when the load failed.
    PnDbModel* previous = gpDbSystem->CurModel();
    std::vector<char> path(found.begin(), found.end());
    // LoadSymLib is given a writable, zero-terminated buffer, hence the copy with its own
    // terminator.
    path.push_back('\0');
    auto* lib = static_cast<PnDbModel*>(gpFileIO->LoadSymLib(path.data(), 0));
    gpDbSystem->SetCurModel(previous);
    if (!lib) {
        *why = "it does not read";
        return nullptr;
    }
    // The library keeps the name stored in the drawing, not the path it was found under. SymLibIO
    // writes FileName(), so the next save repeats the same reference.
    lib->SetFileName(name);
    gpDbSystem->AddSymLib(lib);
    return lib;
}

// The order of the calls is the order in the file and serves both directions. Moving a table here
// makes existing files unreadable.
void PnDbModel::TablesIO(PnMdbFiler* f) {
    m_pUCSTable->MdbSerialize(f);
    m_pViewTable->MdbSerialize(f);
    m_pVPortTable->MdbSerialize(f);
    m_pLinetypeTable->MdbSerialize(f);
    m_pLayerTable->MdbSerialize(f);
    // Counts start from nothing here: the symbol definitions and entities
    // read after the tables count themselves in.
    if (!f->IsStoring())
        ClearLayerCounts();
    m_pHatchTable->MdbSerialize(f);
    m_pTextStyleTable->MdbSerialize(f);
    if (!f->IsStoring())
        ClearTextStyleCounts();
    m_pDimStyleTable->MdbSerialize(f);
    m_pMlineStyleTable->MdbSerialize(f);
    m_pSymDefTable->MdbSerialize(f);
    m_pRegAppTable->MdbSerialize(f);
}

void PnDbModel::DictionaryIO(PnMdbFiler* f) {
    if (f->IsStoring()) {
        std::vector<PnDbDictionary*> all;
        // The global Xtdp dictionary shares the list and the count with the ordinary ones. The
        // reader recognises it by its class, so its place in the list does not matter.
        if (m_pXtdpGlobal)
            all.push_back(m_pXtdpGlobal);
        all.insert(all.end(), m_dictionaries.begin(), m_dictionaries.end());
        *f << static_cast<std::uint32_t>(all.size());
        for (PnDbDictionary* d : all)
            f->WriteObjectRecord(d);
        return;
    }
    std::uint32_t n = 0;
    *f >> n;
    f->CheckCount(n, 6, "dictionaries");
    for (std::uint32_t i = 0; i < n; ++i) {
        PnDbObject* obj = f->ReadObjectRecord(PN_RUNTIME_CLASS(PnDbDictionary));
        if (!obj) {
            f->NoteProblem("dictionaries of a class this program does not have passed over");
            continue;
        }
        if (auto* xtdp = dynamic_cast<PnDbXtdpGlobal*>(obj)) {
            // Should a file hold more than one such dictionary, the last one read wins and the
            // earlier one is deleted, so none is leaked.
            delete m_pXtdpGlobal;
            m_pXtdpGlobal = xtdp;
            xtdp->SetOwner(this);
            continue;
        }
        AddDictionary(static_cast<PnDbDictionary*>(obj));
    }
}

void PnDbModel::PartIO(PnMdbFiler* f) {
    if (f->IsStoring()) {
        PnDbPart* top = m_pTopPart;
        // With m_bSaveNoContent set, this local part is written in place of the real tree, so the
        // file keeps its full structure and the model's own parts are not touched.
        PnDbPart empty;
        if (gp && gp->m_bSaveNoContent)
            top = &empty;
        top->PartData()->ClearId();
        top->MdbSerialize(f);
        // The buffered part data is flushed before the offsets are written behind it. The ids are
        // cleared around both passes, so each starts without ids from the pass before and none
        // stay on the model.
        f->Flush();
        top->PartData()->ClearId();
        f->SavePartOffset(top);
        top->PartData()->ClearId();
        return;
    }
    DeleteTopPart();
    m_pTopPart = new PnDbPart();
    // m_pCurPart must follow the new top part, since the tree it pointed into has just been
    // deleted.
    m_pCurPart = m_pTopPart;
    m_nVisitCount = 1;
    m_pTopPart->MdbSerialize(f);
    m_pTopPart->PartData()->ClearId();
    m_curMatrix = m_pTopPart->Matrix();
}

// Keeps one line per kind of problem, in the form "what: count", and adds to the count when the
// line exists. With the report "fonts: 2\n", a call with "fonts" and 3 finds the head at 0 and the
// digits at 7, reads 2 and leaves "fonts: 5\n".
void PnDbModel::NoteFileProblem(const std::string& what, int count) {
    const std::string head = what + ": ";
    for (std::size_t at = 0; at < m_fileReport.size();) {
        const std::size_t end = m_fileReport.find('\n', at);
        const std::size_t stop = end == std::string::npos ? m_fileReport.size() : end;
        // The comparison is made at line starts and includes the colon and space, so a text that
        // merely begins like another one, or contains it, gets its own line.
        if (m_fileReport.compare(at, head.size(), head) == 0) {
            const std::size_t digits = at + head.size();
            const long before = std::strtol(m_fileReport.c_str() + digits, nullptr, 10);
            m_fileReport.replace(digits, stop - digits, std::to_string(before + count));
            return;
        }
        at = stop + 1;
    }
    m_fileReport += head + std::to_string(count) + "\n";
}

std::string PnDbModel::MdbPreviewMarker() {
    // The host's text when it has one, always 15 bytes.
    std::string marker = gp ? gp->GetString(88) : std::string();
    if (marker.empty())
        marker = "Tarnel-Preview";
    // Pads or cuts to the fixed size. "Tarnel-Preview" has 14 characters and gains one zero byte;
    // a longer host text loses its end. Writer and reader both use this method, so a preview is
    // found again just when the host text gives the same marker.
    marker.resize(kMdbPreviewMarkerSize, '\0');
    return marker;
}

// Writes the picture, then its size, then the marker. Size and marker come last so that
// ReadMdbPreview can work backwards from the end of the file without reading the model. With no
// preview nothing is written, not even the marker.
void PnDbModel::ThumbNailIO(PnMdbFiler* f) {
    const std::unique_ptr<PnTNBitmap> preview = PnTNBitmap::CreateModelPreview(*this, 300, 300);
    if (!preview)
        return;
    const std::string bytes = preview->Write();
    f->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    *f << static_cast<std::uint32_t>(bytes.size());
    const std::string marker = MdbPreviewMarker();
    f->Write(marker.data(), static_cast<std::uint32_t>(marker.size()));
}

// Returns the picture bytes, or an empty string when the file has no preview. With a 15-byte
// marker the tail is 19 bytes; in a file of 1000 bytes, size bytes 58 02 00 00 (hex) mean 600, so
// the picture starts at 1000 - 19 - 600 = 381.
std::string PnDbModel::ReadMdbPreview(const std::string& fileBytes) {
    const std::string marker = MdbPreviewMarker();
    const std::size_t tail = marker.size() + 4;
    if (fileBytes.size() < tail ||
        fileBytes.compare(fileBytes.size() - marker.size(), marker.size(), marker) != 0)
        return std::string();
    const auto* sizeAt =
        reinterpret_cast<const unsigned char*>(fileBytes.data() + fileBytes.size() - tail);
    const std::uint32_t size = sizeAt[0] | (sizeAt[1] << 8) | (sizeAt[2] << 16) |
                               (static_cast<std::uint32_t>(sizeAt[3]) << 24);
    // Without this test a size larger than the rest of the file would make the unsigned start
    // position below wrap round.
    if (size > fileBytes.size() - tail)
        return std::string();
    return fileBytes.substr(fileBytes.size() - tail - size, size);
}

// Runs the same sequence for saving and loading, so each step's place here is its place in the
// file. Format errors come out as exceptions, a later version as eFailed; callers such as
// SaveMdbFile and ReadMdbFile turn both into messages.
Pelor::ErrorStatus PnDbModel::MdbSerialize(PnMdbFiler* filer, short mode) {
    PnDbRegistrationOff off;
    PnDbCurrentModel scope(this);
    const bool storing = filer->IsStoring();
    // The borrowed definitions become the drawing's own, and stay so after
    // the save.
    std::unique_ptr<PnDbSym2GrpManager> selfContained;
    // This applies to a save with a non-zero mode of a model that is not itself a symbol library
    // but uses some. It must come before SymLibIO and TablesIO, which write the library list and
    // the definitions it affects. The manager lives until the method returns.
    if (storing && mode && !m_nSymLib && !m_symLibs.empty()) {
        selfContained = std::make_unique<PnDbSym2GrpManager>(this, 0);
        for (const std::string& why : selfContained->Failures())
            filer->NoteProblem(why);
    }
    HeaderIO(filer);
    if (!storing && VersionNumber() > 3.0)
        return Pelor::eFailed;
    if (storing) {
        *filer << m_pStubs->Size();
    } else {
        std::uint32_t size = 0;
        *filer >> size;
        // The size is checked before ResetContent, so a damaged one neither causes a huge
        // allocation nor costs the model its present content.
        if (size > PnDbStubManager::kMaxHandles)
            throw PnArchiveException(PnArchiveException::badData,
                                     "model: handle table size " + std::to_string(size));
        ResetContent();
        SetStubManager(PnDbStubManager::OfStoredSize(size));
    }
    // The filer gets its managers after the reset, because ResetContent deletes the class manager
    // and drops the stub manager that the model had before.
    filer->SetModel(this);
    filer->SetClassManager(m_pClassManager);
    filer->SetStubManager(m_pStubs);
    PnDbObject::MdbSerialize(filer);
    if (storing)
        m_pClassManager->Init();
    m_pClassManager->MdbSerialize(filer);
    FontTableIO(filer);
    if (!storing)
        NewTable();
    SymLibIO(filer);
    TablesIO(filer);
    DictionaryIO(filer);
    pnmodel::Progress(5);
    PartIO(filer);
    // The preview has to be the last thing in the file, as it is looked up from the end. Loading
    // does not read it; it simply stops after the parts.
    if (storing && !m_nSymLib && m_pDocument && m_pDocument->ViewCount() > 0)
        ThumbNailIO(filer);
    if (!storing)
        if (const int n = EndRead())
            filer->NoteProblem(kDashlessLinetypes, n);
    return Pelor::eOk;
}

// Runs once everything has been read, as it needs the finished part tree and the filled stub
// manager. The result is the number that Purge reports, which MdbSerialize notes as a problem when
// it is not 0.
int PnDbModel::EndRead() {
    m_pStubs->Compress();
    m_pTopPart->SetMBoxAll();
    ConvertAllPrxEntToUdEnt();
    return m_pLinetypeTable ? m_pLinetypeTable->Purge() : 0;
}

namespace {

// The message a read or save hands the user: what went wrong, then what
// was left out.
std::string Report(const std::string& path, const std::string& failure,
                   const std::string& problems) {
    std::string text;
    if (!failure.empty())
        text = path + ": " + failure + "\n";
    if (!problems.empty())
        text += path + ": left out:\n" + problems;
    return text;
}

} // namespace

// Returns 1 on success and 0 on failure, with the text in m_fileReport. The model is written to a
// temporary path and takes its final place through Commit; any exception on the way skips Commit.
short PnDbModel::SaveMdbFile(const char* path, short mode) {
    m_fileReport.clear();
    if (!path || !m_pStubs || !m_pTopPart || !m_pLayerTable) {
        m_fileReport = "nothing to save";
        return 0;
    }
    // The tree is measured before serialising because running out of stack in the recursion could
    // not be caught like an exception.
    if (const std::string deep = pnmodel::TooDeepToSave(*this); !deep.empty())
        return FinishFile(path, deep, std::string(), false);
    NewTable();
    dvp::SafeFile save(path);
    std::string failure;
    std::string problems;
    if (save.TempPath().empty()) {
        failure = save.Reason();
    } else {
        try {
            PnStdFile file;
            if (!file.Open(save.TempPath(), PnStdFile::modeCreate))
                throw PnFileException(file.Error());
            {
                // The inner block ends the filer's life before the file is closed, so the filer
                // never outlives the file it writes to. The problem list is copied out before
                // that.
                PnMdbFiler filer(&file, PnArchive::store);
                const pnmodel::SavingTo named(m_savingTo, path);
                MdbSerialize(&filer, mode);
                problems = filer.ProblemReport();
                filer.Flush();
            }
            file.Close();
            if (!save.Commit())
                failure = save.Reason();
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    return FinishFile(path, failure, problems, false);
}

short PnDbModel::ReadMdbFile(const char* path) {
    m_fileReport.clear();
    if (!path)
        return 0;
    PnDbCurrentModel scope(this);
    // The name is set before reading, for two reasons: HeaderIO keeps a name that is already
    // there, and StoredFilePath needs its folder to find the libraries and external parts named in
    // the file.
    m_fileName = path;
    std::string failure;
    std::string problems;
    short result = 0;
    PnStdFile file;
    if (!file.Open(path, PnStdFile::modeRead)) {
        failure = file.Error();
    } else {
        try {
            PnMdbFiler filer(&file, PnArchive::load);
            result = MdbSerialize(&filer, 0);
            problems = filer.ProblemReport();
            if (!result)
                failure = "written by a newer version (" + m_version + ")";
        } catch (const std::bad_alloc&) {
            // std::bad_alloc is also a std::exception, so this handler has to stand before the
            // general one, or the file would be reported as damaged.
            failure = "too large to read";
        } catch (const std::exception& e) {
            failure = std::string("damaged: ") + e.what();
        }
    }
    // A read that failed before the version was known leaves the string empty, so it gets the
    // current format's number. A later version's own string is kept.
    if (!failure.empty() && result == 0 && m_version.empty())
        m_version = "3.00";
    return FinishFile(path, failure, problems, true);
}

// Both directions end here. Problems alone do not count as failure: a file read with parts left
// out still returns 1, and the user is told what is absent. When both texts are empty the report
// is empty and no message appears.
short PnDbModel::FinishFile(const char* path, const std::string& failure,
                            const std::string& problems, bool read) {
    if (read) {
        // A refused file leaves a usable empty drawing.
        if (!failure.empty() && (!m_pStubs || !m_pTopPart || !m_pLayerTable)) {
            ResetContent();
            InitModel(0, 1);
        }
        // ResetContent deletes the undo manager, so every finished read needs a new one, whether
        // it succeeded or not.
        InitUndoManager();
    }
    m_fileReport = Report(path, failure, problems);
    pnmodel::Tell(m_fileReport);
    return failure.empty() ? 1 : 0;
}

// ---- files a drawing names ----------------------------------------------------

std::string PnDbModel::StoredFilePath(const std::string& storedPath) const {
    namespace fs = std::filesystem;
    if (storedPath.empty())
        return std::string();
    std::vector<fs::path> folders;
    // The drawing's own folder comes first and the configured ones follow in their order, so a
    // file present in several is taken from beside the drawing.
    if (!m_fileName.empty())
        folders.push_back(fs::path(m_fileName).parent_path());
    if (gp)
        for (const std::string& f : gp->m_partFolders)
            folders.emplace_back(f);
    std::error_code ec;
    // A stored path is used as it stands only inside an allowed folder.
    const fs::path stored = fs::weakly_canonical(fs::path(storedPath), ec);
    for (const fs::path& folder : folders) {
        if (folder.empty())
            continue;
        const fs::path base = fs::weakly_canonical(folder, ec);
        if (ec)
            continue;
        // Both paths are canonical, so links and ".." are resolved before they are compared. For
        // the folder /a/b, /a/b/c/x gives "c/x" and is accepted, while /a/z/x gives "../z/x" and
        // is not. An empty result means that the two have no common root.
        const fs::path rel = stored.lexically_relative(base);
        if (!rel.empty() && *rel.begin() != ".." && fs::is_regular_file(stored, ec))
            return stored.string();
    }
    // Otherwise its file name (either separator ends a folder), in each.
    std::string file = storedPath;
    // The backslash is searched for explicitly because std::filesystem does not treat it as a
    // separator on POSIX systems: "C:\lib\bolt.mdb" becomes "bolt.mdb" here.
    if (const std::size_t cut = file.find_last_of("/\\"); cut != std::string::npos)
        file = file.substr(cut + 1);
    if (file.empty() || file == "." || file == "..")
        return std::string();
    for (const fs::path& folder : folders) {
        if (folder.empty())
            continue;
        const fs::path p = folder / file;
        if (fs::is_regular_file(p, ec))
            return fs::weakly_canonical(p, ec).string();
    }
    return std::string();
}

namespace {

// The drawings being loaded for external parts, outermost first: a drawing
// that names one of them again is a cycle.
std::set<std::string>& LoadingParts() {
    // One set serves the whole process, so a nested load in another model sees the files its outer
    // loads have entered. It holds canonical paths, the form StoredFilePath returns.
    static std::set<std::string> loading;
    return loading;
}

} // namespace

PnDbPartData* PnDbModel::LoadExternPart(const std::string& storedPath, std::string* why) {
    std::string none;
    std::string& reason = why ? *why : none;
    // A part already loaded is shared rather than read again. If that model has no top part the
    // result is null and why stays unset.
    if (PnDbModel* loaded = ExternPartPtr(storedPath))
        return loaded->TopPart() ? loaded->TopPart()->PartData() : nullptr;
    const std::string found = StoredFilePath(storedPath);
    if (found.empty()) {
        reason = storedPath + " is not in the drawing's folder or a configured folder";
        return nullptr;
    }
    std::error_code ec;
    const std::string self = m_fileName.empty()
                                 ? std::string()
                                 : std::filesystem::weakly_canonical(m_fileName, ec).string();
    // If A holds B and B names A, loading B from A enters both paths; the read of B then asks for
    // A, finds it in the set and is refused. The comparison with self catches a drawing that names
    // itself.
    if (found == self || LoadingParts().count(found)) {
        reason = storedPath + " refers back to a drawing that holds it (a cycle)";
        return nullptr;
    }
    if (!gpDbSystem) {
        reason = "no database system";
        return nullptr;
    }
    PnDbModel* previous = gpDbSystem->CurModel();
    PnDbModel* part = nullptr;
    {
        PnDbRegistrationOff off;
        part = new PnDbModel(nullptr, "3.00");
    }
    part->SetFileName(found);
    LoadingParts().insert(found);
    // True when this call entered self. In a nested load self is already in the set through the
    // outer call, which must also be the one to remove it.
    const bool outermost = !self.empty() && LoadingParts().insert(self).second;
    short read = 0;
    {
        // The messages of the inner read come back in this model's report.
        PnMessage* saved = gpMessage;
        gpMessage = nullptr;
        read = pnmodel::IsMdbFile(found) ? part->ReadMdbFile(found.c_str())
                                         : part->ReadMdwFile(found.c_str());
        gpMessage = saved;
    }
    // Taken out once the read is over, so the same file may be used again elsewhere in the
    // drawing: being named twice is not a cycle, being named while still loading is.
    LoadingParts().erase(found);
    if (outermost)
        LoadingParts().erase(self);
    gpDbSystem->SetCurModel(previous);
    if (!read || !part->TopPart()) {
        reason =
            part->LastFileReport().empty() ? storedPath + " does not read" : part->LastFileReport();
        // The inner report ends in a newline; without it the reason can be placed inside another
        // message.
        while (!reason.empty() && reason.back() == '\n')
            reason.pop_back();
        PnDbCurrentModel scope(part);
        delete part;
        return nullptr;
    }
    // The path found was needed for reading; from here on the part carries the path as the drawing
    // stores it.
    part->SetFileName(storedPath);
    AddExternPart(part);
    PnDbPartData* data = part->TopPart()->PartData();
    // The loaded drawing's top part data is the external part data.
    data->SetPath(storedPath);
    // The result is the loaded model's own data, not a copy, so it is marked as shared and owned
    // by that model. It must not be used after ResetContent has deleted the external models.
    data->DeclareShare();
    data->SetModelOwned(true);
    return data;
}
