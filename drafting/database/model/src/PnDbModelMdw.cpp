// The MDW compound file: one stream "Contents" holding the preview flag and
// preview, the library flag, the embedded item block and the model's
// archive body. Compressed files are unpacked into a private scratch file;
// the user's file is only ever read.
#include <gsf/gsf.h>

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "PnModelFiles.h"
#include "PnScratchFile.h"
#include "dvplatform/DvModule.h"
#include "dvplatform/DvSafeFile.h"
#include "pnstore/PnDbClassManager.h"
#include "pnstore/PnDbDictionary.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbMlineStyleTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbOleItem.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbRegAppTable.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDbViewTables.h"
#include "pnstore/PnDbXtdp.h"
#include "pnstore/PnSystem.h"

namespace {

// While a drawing's stream is read the host shows progress and knows a
// load is running; both end however the read ends.
class DrawingRead {
public:
    // The load is marked as running before the bar is set up. Either global may be null, and then
    // its part is skipped.
    DrawingRead() {
        if (gp)
            gp->m_bLoadIdle = 0;
        if (gpGUIManager) {
            gpGUIManager->SetRunProgressing(gp ? gp->GetString(82).c_str() : "", 0, 10, 1);
            gpGUIManager->RunProgressing(2);
        }
    }
    // Runs when an exception leaves the read too, so a damaged stream cannot leave the bar up or
    // m_bLoadIdle at 0.
    ~DrawingRead() {
        if (gpGUIManager)
            gpGUIManager->RunProgressing(2);
        if (gp)
            gp->m_bLoadIdle = 1;
        if (gpGUIManager)
            gpGUIManager->DeleteRunProgressing();
    }
    // A copy would end the same progress run a second time from its own destructor.
    DrawingRead(const DrawingRead&) = delete;
    DrawingRead& operator=(const DrawingRead&) = delete;
};

// The product's class id on the root storage.
constexpr unsigned char kClassId[16] = {0x5b, 0x1e, 0x3a, 0x47, 0x90, 0x21, 0x4d, 0x11,
                                        0x8c, 0x6e, 0x00, 0x44, 0x72, 0x61, 0x76, 0x31};
// The signature of files packed by the family's compression library.
constexpr char kPackSignature[10] = {0x07, 0x05, 0x00, 0x01, 0x01, 0x00, 0x02, 0x01, 0x05, 0x00};
// Streams and unpacked files larger than this are refused (damage).
constexpr std::uint64_t kMaxStream = std::uint64_t(1) << 30;

// Drops one reference, so an object that another gsf object still refers to lives on until that
// one lets go too.
struct GsfUnref {
    void operator()(void* p) const {
        if (p)
            g_object_unref(p);
    }
};
template <class T> using GsfPtr = std::unique_ptr<T, GsfUnref>;

// Takes over err: the message is copied out before g_error_free, so the caller must not use err
// afterwards. A null err, or one without a message, gives the fallback.
std::string ErrorText(GError* err, const std::string& fallback) {
    std::string text = err && err->message ? err->message : fallback;
    if (err)
        g_error_free(err);
    return text;
}

// The string is cut to what fread delivered, so a 4-byte file asked for 10 bytes gives 4. A file
// that cannot be opened gives an empty string, which matches no signature.
std::string FirstBytes(const std::string& path, std::size_t n) {
    std::string out(n, '\0');
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return std::string();
    out.resize(std::fread(out.data(), 1, n, f));
    std::fclose(f);
    return out;
}

// Unpacks a gzip file into the scratch file; false with the reason.
bool Gunzip(const std::string& from, const std::string& to, std::string* why) {
    gzFile in = gzopen(from.c_str(), "rb");
    if (!in) {
        *why = "the compressed file cannot be opened";
        return false;
    }
    std::FILE* out = std::fopen(to.c_str(), "wb");
    if (!out) {
        gzclose(in);
        *why = "no scratch file for unpacking";
        return false;
    }
    // Copied in pieces of 64 KiB, so memory use does not grow with the unpacked size.
    std::vector<char> buf(1 << 16);
    std::uint64_t total = 0;
    bool ok = true;
    for (;;) {
        const int n = gzread(in, buf.data(), static_cast<unsigned>(buf.size()));
        // A negative count is an error. Its text belongs to the gz state, so it is copied into why
        // before gzclose frees that state.
        if (n < 0) {
            int code = 0;
            *why = std::string("the compressed data is damaged: ") + gzerror(in, &code);
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // Counted before the piece is written, so the scratch file stays within kMaxStream however
        // far a small input expands.
        total += static_cast<std::uint64_t>(n);
        if (total > kMaxStream) {
            *why = "it unpacks to more than 1 GiB";
            ok = false;
            break;
        }
        if (std::fwrite(buf.data(), 1, static_cast<std::size_t>(n), out) != std::size_t(n)) {
            *why = "the scratch file cannot be written";
            ok = false;
            break;
        }
    }
    gzclose(in);
    // fclose writes out what is still buffered, so a full disk may show only here. It runs in
    // every case, but an earlier reason in why is kept.
    if (std::fclose(out) != 0 && ok) {
        *why = "the scratch file cannot be written";
        ok = false;
    }
    return ok;
}

// Unpacks a file of the family's packer through its library, into the
// scratch file.
bool Unpack(const std::string& from, const std::string& to, std::string* why) {
    // Only from this library's own folder, never from the search path.
    static std::string folder;
    // Filled in once, on the first call, together with folder; a library that failed to load is
    // not tried again.
    static dvp::DvModule pack = [] {
        const std::string self = dvp::ModuleFileNameOf(reinterpret_cast<const void*>(&Unpack));
        // Keeps the slash: "/opt/app/libx.so" gives "/opt/app/". Without a slash, npos + 1 wraps
        // to 0 and the folder is empty; nothing is loaded then, because a bare name would go to
        // the loader's search path.
        folder = self.substr(0, self.rfind('/') + 1);
        return folder.empty() ? nullptr : dvp::LoadModule((folder + "libpnpack.so").c_str());
    }();
    if (!pack) {
        *why = "the compression library pnpack cannot be loaded from " +
               (folder.empty() ? std::string("this library's folder") : folder) + " (" +
               dvp::ModuleLoadError() + ")";
        return false;
    }
    using Entry = int (*)(const char*, const char*);
    auto entry = reinterpret_cast<Entry>(dvp::ModuleSymbol(pack, "GfUnCompressFileTo"));
    if (!entry) {
        *why = "the compression library pnpack has no GfUnCompressFileTo";
        return false;
    }
    if (!entry(from.c_str(), to.c_str())) {
        *why = "pnpack could not unpack it";
        return false;
    }
    return true;
}

} // namespace

// A file shorter than the signature compares unequal. The explicit length makes the comparison
// cover the whole array, zero bytes included.
bool pnmodel::IsMdbFile(const std::string& path) {
    return FirstBytes(path, sizeof PnDbModel::kMdbSignature) ==
           std::string(PnDbModel::kMdbSignature, sizeof PnDbModel::kMdbSignature);
}

// Takes the file's leading bytes, not a path. The compare call looks at no more than the
// signature's length, so a longer head matches by its beginning and one that is too short fails.
bool pnmodel::IsPackedFile(const std::string& head) {
    return (head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0x1f &&
            static_cast<unsigned char>(head[1]) == 0x8b) ||
           head.compare(0, sizeof kPackSignature, kPackSignature, sizeof kPackSignature) == 0;
}

// Writes the stream in the order ReadMdwFile reads it: preview flag, preview, library flag, the
// item block for drawings only, then the body from Serialize. Past the first checks a failure
// becomes text in failure, the remaining writing steps are passed over and FinishFile gets the
// outcome.
short PnDbModel::SaveMdwFile(const char* path, short mode, const std::string* preview) {
    m_fileReport.clear();
    if (!path || !m_pStubs || !m_pTopPart || !m_pLayerTable) {
        m_fileReport = "nothing to save";
        return 0;
    }
    // Asked before the stream is built or a temporary file is made.
    if (const std::string deep = pnmodel::TooDeepToSave(*this); !deep.empty())
        return FinishFile(path, deep, std::string(), false);
    NewTable();
    std::string failure;
    // The stream is made whole in memory first, then written in one go.
    PnMemFile stream(1 << 16);
    // Put back after the try block, so the mode set for this save does not outlast it, even when
    // Serialize throws.
    const std::int16_t savedMode = gp ? gp->m_nSaveMode : 0;
    try {
        PnArchive ar(&stream, PnArchive::store);
        // The preview goes in with no length of its own. The reader finds its end from the size
        // field in the BMP header, so the string must be a whole BMP file whose header size equals
        // preview->size().
        ar << static_cast<std::uint16_t>(preview ? 1 : 0);
        if (preview)
            ar.Write(preview->data(), static_cast<std::uint32_t>(preview->size()));
        ar << static_cast<std::uint16_t>(m_nSymLib);
        if (!m_nSymLib)
            GfSerializeOleItems(ar, m_pDocument);
        if (gp)
            gp->m_nSaveMode = mode;
        if (gpGUIManager)
            gpGUIManager->SetRunProgressing("Saving File...", 0, 10, 1);
        pnmodel::Progress(0);
        // Serialize stores m_savingTo in place of m_fileName when it is not empty, so the body can
        // carry the name being saved to.
        const pnmodel::SavingTo named(m_savingTo, path);
        Serialize(ar);
        pnmodel::Progress(10);
        // Flushed inside the try block, so a failure here is caught like the others and the stream
        // is complete before Data() and GetLength() are used.
        ar.Flush();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (gpGUIManager)
        gpGUIManager->DeleteRunProgressing();
    if (gp)
        gp->m_nSaveMode = savedMode;
    // All writing below goes to the temporary path; Commit comes last, once each write and close
    // has succeeded.
    dvp::SafeFile save(path);
    if (failure.empty() && save.TempPath().empty())
        failure = save.Reason();
    if (failure.empty()) {
        GError* err = nullptr;
        GsfPtr<GsfOutput> out(gsf_output_stdio_new(save.TempPath().c_str(), &err));
        if (!out) {
            failure = ErrorText(err, "cannot write " + save.TempPath());
        } else {
            GsfPtr<GsfOutfile> ole(gsf_outfile_msole_new(out.get()));
            gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(ole.get()), kClassId);
            GsfPtr<GsfOutput> contents(gsf_outfile_new_child(ole.get(), "Contents", FALSE));
            const bool wrote =
                contents && gsf_output_write(contents.get(), stream.GetLength(), stream.Data());
            // The order matters: the child closes before the compound file, and that before its
            // sink, because closing still writes. The results are therefore tested together with
            // that of the write itself.
            const bool closed = contents && gsf_output_close(contents.get());
            const bool oleClosed = gsf_output_close(GSF_OUTPUT(ole.get()));
            // The compound file closes its sink itself.
            const bool outClosed = gsf_output_is_closed(out.get()) || gsf_output_close(out.get());
            if (!wrote || !closed || !oleClosed || !outClosed)
                failure = "the compound file cannot be written";
        }
    }
    if (failure.empty() && !save.Commit())
        failure = save.Reason();
    return FinishFile(path, failure, std::string(), false);
}

// Works in stages, each run only while failure is empty: unpack if needed, copy "Contents" into
// memory, parse it. Only a null path returns without going through FinishFile.
short PnDbModel::ReadMdwFile(const char* path) {
    m_fileReport.clear();
    if (!path)
        return 0;
    PnDbCurrentModel scope(this);
    m_fileName = path;
    std::string failure;
    std::string problems;
    std::string source = path;
    // Declared at function level because source may name this file, which the gsf input further
    // down still has to read.
    PnScratchFile scratch;
    const std::string head = FirstBytes(path, sizeof kPackSignature);
    if (head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0x1f &&
        static_cast<unsigned char>(head[1]) == 0x8b) {
        if (scratch.Path().empty() || !Gunzip(path, scratch.Path(), &failure))
            failure = failure.empty() ? "no scratch file for unpacking" : failure;
        source = scratch.Path();
    } else if (head == std::string(kPackSignature, sizeof kPackSignature)) {
        if (scratch.Path().empty() || !Unpack(path, scratch.Path(), &failure))
            failure = failure.empty() ? "no scratch file for unpacking" : failure;
        source = scratch.Path();
    }
    std::string bytes;
    PnOleDocument spare;
    if (failure.empty()) {
        GError* err = nullptr;
        GsfPtr<GsfInput> in(gsf_input_stdio_new(source.c_str(), &err));
        GsfPtr<GsfInfile> ole;
        if (!in)
            failure = ErrorText(err, "cannot be opened");
        else if (ole.reset(gsf_infile_msole_new(in.get(), &err)); !ole)
            failure = "not a compound file (" + ErrorText(err, "no storage") + ")";
        GsfPtr<GsfInput> contents;
        if (failure.empty()) {
            contents.reset(gsf_infile_child_by_name(ole.get(), "Contents"));
            if (!contents)
                failure = "no \"Contents\" stream";
        }
        if (failure.empty()) {
            const gsf_off_t size = gsf_input_size(contents.get());
            // The size comes from the file, so it is tested before bytes is resized to it.
            if (size < 0 || static_cast<std::uint64_t>(size) > kMaxStream) {
                failure = "the \"Contents\" stream is too large";
            } else {
                bytes.resize(static_cast<std::size_t>(size));
                if (size > 0 && !gsf_input_read(contents.get(), static_cast<std::size_t>(size),
                                                reinterpret_cast<guint8*>(bytes.data())))
                    failure = "the \"Contents\" stream cannot be read";
            }
        }
    }
    if (failure.empty()) {
        try {
            PnMemFile stream(bytes.data(), bytes.size());
            PnArchive ar(&stream, PnArchive::load);
            std::uint16_t hasPreview = 0;
            ar >> hasPreview;
            if (hasPreview) {
                // A BMP file: its header gives its size; passed over.
                std::uint16_t type = 0;
                std::uint32_t n = 0;
                ar >> type >> n;
                // The type and size just read are 6 bytes of the picture, so a header size of 1078
                // leaves 1072 to pass over. n < 6 is tested first, because n - 6 is unsigned and
                // would wrap to a huge number.
                if (type != 0x4D42 || n < 6 || n - 6 > ar.Remaining())
                    throw PnArchiveException(PnArchiveException::badData,
                                             "the preview is not a BMP picture");
                stream.Seek(n - 6, PnFile::current);
            }
            std::uint16_t lib = 0;
            ar >> lib;
            // Zero marks a drawing. Any other value marks a symbol library, which has no item
            // block and shows no progress.
            m_nSymLib = static_cast<std::int16_t>(lib);
            if (!lib) {
                // Items go to the drawing's document; without one they are
                // held while the drawing reads and then left out.
                GfSerializeOleItems(ar, m_pDocument, &spare);
                if (!spare.Items().empty())
                    problems += "embedded objects left out (no document holds them): " +
                                std::to_string(spare.Items().size()) + "\n";
            }
            {
                // Gives DrawingRead the life of this block: it starts for a drawing only, and ends
                // before the version is looked at or as an exception leaves.
                std::optional<DrawingRead> reading;
                if (!lib)
                    reading.emplace();
                Serialize(ar);
            }
            problems += m_fileReport;
            // For such a version Serialize returns early without an exception, so the refusal has
            // to be made here.
            if (VersionNumber() > 3.0)
                failure = "written by a newer version (" + m_version + ")";
        } catch (const std::bad_alloc&) {
            // bad_alloc derives from std::exception, so it must be caught first to get a message
            // of its own.
            failure = "too large to read";
        } catch (const std::exception& e) {
            failure = std::string("damaged: ") + e.what();
        }
    }
    return FinishFile(path, failure, problems, true);
}

namespace {

// Handles both directions, so saving and loading keep the same layout. Without z only x and y are
// stored, and a load sets the height to 0.0 so that no old value stays behind.
void PointForm(PnArchive& ar, PnGePoint& p, bool z) {
    if (ar.IsStoring()) {
        ar << p.x << p.y;
        if (z)
            ar << p.z;
        return;
    }
    ar >> p.x >> p.y;
    p.z = 0.0;
    if (z)
        ar >> p.z;
}

// On loading, the new table replaces the old one only after the checks, so a null entry or an
// exception leaves the present table in place.
template <class T> void TableForm(PnArchive& ar, T*& table, PnDbModel* model) {
    if (ar.IsStoring()) {
        ar.WriteObject(table);
        return;
    }
    // The count grows when the archive reads a new object and stays the same for a reference to an
    // earlier one; that is how a repeat is told below.
    const std::uint32_t before = ar.MapCount();
    T* read = ar.ReadObjectOf<T>();
    if (!read)
        return;
    // Each table is an object of its own: a reference to one read before
    // would give one table two owners.
    if (ar.MapCount() == before)
        throw PnArchiveException(PnArchiveException::badData, "model: a table read twice");
    delete table;
    table = read;
    table->SetOwner(model);
}

} // namespace

// The order of fields is the file format, and both directions go through the same version tests.
// Saving writes m_version and then tests that number, so a drawing is written in the layout of its
// own version. At 2.1, for example, the 3D flag, line type scale and font names are present, but
// the limits (2.3) and host values (2.6) are not.
void PnDbModel::Serialize(PnArchive& ar) {
    const bool storing = ar.IsStoring();
    if (storing) {
        ar << m_pStubs->Size();
    } else {
        std::uint32_t size = 0;
        ar >> size;
        // Tested before ResetContent, so an impossible size is refused while the model still has
        // its old content.
        if (size > PnDbStubManager::kMaxHandles)
            throw PnArchiveException(PnArchiveException::badData,
                                     "model: handle table size " + std::to_string(size));
        ResetContent();
        SetStubManager(PnDbStubManager::OfStoredSize(size));
    }
    PnDbCurrentModel scope(this);
    PnDbObject::Serialize(ar);
    if (storing) {
        m_date = pnmodel::SaveTime();
        ar << m_dDrawScale << m_nUnit << m_date << m_version;
    } else {
        ar >> m_dDrawScale >> m_nUnit >> m_date >> m_version;
        if (VersionNumber() > 3.0) {
            // A usable empty drawing; the caller refuses the file.
            InitModel(0, 1);
            return;
        }
    }
    const double v = VersionNumber();
    // A load reads the stored name only to keep the archive in step and then drops it; m_fileName
    // stays as it was.
    std::string storedName = m_fileName;
    if (storing)
        ar << (m_savingTo.empty() ? m_fileName : m_savingTo);
    else
        ar >> storedName;
    if (v >= 2.0) {
        if (storing)
            ar << m_n3DFlag;
        else
            ar >> m_n3DFlag;
    } else if (!storing) {
        m_n3DFlag = 0;
    }
    // Taken after the flag is settled. Files before 2.0 have no flag and get 0, so their points
    // are read with two coordinates.
    const bool z = m_n3DFlag != 0;
    PointForm(ar, m_origin, z);
    if (storing)
        ar << m_owner << m_project << m_description;
    else
        ar >> m_owner >> m_project >> m_description;
    if (v >= 1.61) {
        if (storing)
            ar << m_nColor << m_dWidth << m_dScale << m_nBkColor;
        else
            ar >> m_nColor >> m_dWidth >> m_dScale >> m_nBkColor;
        // The field exists from 1.71 up to but not including 1.99, and again from 2.02. So 1.8 and
        // 2.1 have it, while 2.0 does not and leaves m_dLtScale as it was.
        if ((v >= 1.71 && v < 1.99) || v >= 2.02) {
            if (storing)
                ar << m_dLtScale;
            else
                ar >> m_dLtScale;
        }
    }
    // The box is worked out afresh before it is written; a load takes the stored one as it comes.
    if (storing)
        SetMBox();
    PointForm(ar, m_boxMin, z);
    PointForm(ar, m_boxMax, z);
    if (v >= 2.3) {
        PointForm(ar, m_limMin, z);
        PointForm(ar, m_limMax, z);
    }
    if (v >= 2.6) {
        if (storing)
            ar << m_nHostWord << m_dHostValue;
        else
            ar >> m_nHostWord >> m_dHostValue;
    }
    if (v >= 1.62) {
        // Sized before the loop, which reads into the slots by index.
        if (!storing)
            m_fontTable.assign(kFontSlots, std::string());
        for (int i = 0; i < kFontSlots; ++i) {
            if (storing)
                ar << FontName(static_cast<std::int16_t>(i));
            else
                ar >> m_fontTable[static_cast<std::size_t>(i)];
        }
    }
    if (v >= 2.0) {
        if (storing)
            ar << m_nNextOleId;
        else
            ar >> m_nNextOleId;
    }
    // Checked in both directions: a NaN or infinity stops a load, and stops a save before
    // SaveMdwFile has made its temporary file.
    for (double d : {m_dDrawScale, m_dWidth, m_dScale, m_dLtScale, m_origin.x, m_origin.y})
        if (!std::isfinite(d))
            throw PnArchiveException(PnArchiveException::badData, "model: a number is not one");
    SymLibForm(ar);
    if (!storing)
        NewTable();
    // Other streams do not hold these three tables; reading them there would take the line type
    // table for the UCS table.
    if (v >= 2.02 && z) {
        TableForm(ar, m_pUCSTable, this);
        TableForm(ar, m_pViewTable, this);
        TableForm(ar, m_pVPortTable, this);
    }
    pnmodel::Progress(2);
    TableForm(ar, m_pLinetypeTable, this);
    TableForm(ar, m_pLayerTable, this);
    // Looked up as soon as the table is in, before the top part with its entities is read.
    if (!storing && m_pLayerTable && !m_pLayerTable->GetAt("0"))
        m_pLayerTable->Init(std::string());
    if (!storing)
        ClearLayerCounts();
    TableForm(ar, m_pHatchTable, this);
    TableForm(ar, m_pTextStyleTable, this);
    if (!storing)
        ClearTextStyleCounts();
    TableForm(ar, m_pDimStyleTable, this);
    TableForm(ar, m_pMlineStyleTable, this);
    TableForm(ar, m_pSymDefTable, this);
    TableForm(ar, m_pRegAppTable, this);
    DictionaryForm(ar);
    if (storing) {
        PnDbPart empty;
        // An empty part takes the place of the top part, so the stream keeps the shape a reader
        // expects. SymLibForm writes a count of 0 in the same mode.
        PnDbPart* top = gp && gp->m_bSaveNoContent ? &empty : m_pTopPart;
        // The ids serve as marks for walks over the parts, so they are cleared before writing and
        // again after it.
        top->PartData()->ClearId();
        pnmodel::Progress(5);
        ar.WriteObject(top);
        top->PartData()->ClearId();
        ar << static_cast<std::uint32_t>(0);
        pnmodel::Progress(7);
        return;
    }
    NewTable();
    DeleteTopPart();
    const std::uint32_t before = ar.MapCount();
    auto* top = ar.ReadObjectOf<PnDbPart>();
    if (top && ar.MapCount() == before)
        throw PnArchiveException(PnArchiveException::badData, "model: the top part read twice");
    // A null entry still gives a drawing with a part to work in; the current part then starts out
    // as the top part.
    m_pTopPart = top ? top : new PnDbPart(nullptr, "root");
    m_pCurPart = m_pTopPart;
    m_nVisitCount = 1;
    m_pTopPart->PartData()->ClearId();
    if (v >= 1.0) {
        std::uint32_t tail = 0;
        ar >> tail;
    }
    m_curMatrix = m_pTopPart->Matrix();
    if (const int n = EndRead())
        NoteFileProblem(kDashlessLinetypes, n);
}

// Libraries are stored by file name only and found again through LoadLibrary. One that cannot be
// loaded costs a note with its name and the reason, and the drawing is read on without it.
void PnDbModel::SymLibForm(PnArchive& ar) {
    if (ar.IsStoring()) {
        const bool none = gp && gp->m_bSaveNoContent;
        ar << static_cast<std::uint16_t>(none ? 0 : m_symLibs.size());
        if (!none)
            for (PnDbModel* lib : m_symLibs)
                ar << lib->FileName();
        return;
    }
    std::uint16_t n = 0;
    ar >> n;
    ar.CheckCount(n, 1, "symbol library references");
    std::vector<std::string> names(n);
    // The whole list is taken off the archive before the first library is loaded.
    for (std::string& name : names)
        ar >> name;
    for (const std::string& name : names) {
        std::string why;
        if (PnDbModel* lib = LoadLibrary(name, &why))
            AddSymLibrary(lib);
        else
            NoteFileProblem("symbol libraries not loaded (" + name + ": " + why + ")");
    }
}

// The dictionary list of the body: a count and the dictionaries, each a new
// object; it frees what it holds unless released.
class PnDbDictionaryList : public PnObList {
    PN_DECLARE_SERIAL(PnDbDictionaryList)
public:
    ~PnDbDictionaryList() override {
        if (m_bOwns)
            for (POSITION p = GetHeadPosition(); p;)
                delete GetNext(p);
        RemoveAll();
    }
    void Serialize(PnArchive& ar) override {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<std::uint32_t>(GetCount()));
            for (POSITION p = GetHeadPosition(); p;)
                ar.WriteObject(GetNext(p));
            return;
        }
        // Set before the first object is read, so an exception halfway still frees the
        // dictionaries already added.
        m_bOwns = true;
        const std::uint32_t n = ar.ReadCount();
        ar.CheckCount(n, 2, "dictionary list");
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t before = ar.MapCount();
            PnObject* obj = ar.ReadObject(PN_RUNTIME_CLASS(PnDbDictionary));
            if (!obj)
                continue;
            // Refused before AddTail, because a dictionary listed twice would be deleted twice by
            // the destructor.
            if (ar.MapCount() == before)
                throw PnArchiveException(PnArchiveException::badData,
                                         "dictionary list: a dictionary read twice");
            AddTail(obj);
        }
    }
    // The members are the caller's now.
    void Release() {
        m_bOwns = false;
        RemoveAll();
    }

private:
    // False for a list built to save, whose members belong to the model; true from the start of a
    // load until Release.
    bool m_bOwns = false;
};

PN_IMPLEMENT_SERIAL(PnDbDictionaryList, PnObList, 0)

void PnDbModel::DictionaryForm(PnArchive& ar) {
    if (ar.IsStoring()) {
        // Only borrows the model's dictionaries: m_bOwns stays false, so the destructor leaves
        // them alone.
        PnDbDictionaryList list;
        if (m_pXtdpGlobal)
            list.AddTail(m_pXtdpGlobal);
        for (PnDbDictionary* d : m_dictionaries)
            list.AddTail(d);
        ar.WriteObject(&list);
        return;
    }
    const std::uint32_t before = ar.MapCount();
    std::unique_ptr<PnDbDictionaryList> list(ar.ReadObjectOf<PnDbDictionaryList>());
    if (!list)
        return;
    if (ar.MapCount() == before) {
        // The pointer refers to an object read earlier, not to a new list, so it is given up here
        // instead of being deleted.
        list.release();
        throw PnArchiveException(PnArchiveException::badData, "model: dictionaries read twice");
    }
    std::vector<PnObject*> read;
    for (POSITION p = list->GetHeadPosition(); p;)
        read.push_back(list->GetNext(p));
    // Comes after the copying, so that if read could not grow, the list would still free its
    // members.
    list->Release();
    for (PnObject* obj : read) {
        // The global dictionary is told by its class, not by its place in the list. The
        // static_cast below holds because each member was read as a PnDbDictionary.
        if (auto* xtdp = dynamic_cast<PnDbXtdpGlobal*>(obj)) {
            delete m_pXtdpGlobal;
            m_pXtdpGlobal = xtdp;
            xtdp->SetOwner(this);
        } else {
            AddDictionary(static_cast<PnDbDictionary*>(obj));
        }
    }
}
