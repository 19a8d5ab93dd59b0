// Feeds any bytes to the readers of the drafting B-spline records. The first
// byte picks the record (bit 0: curve or trimmed surface), the layout (bit
// 1: archive or MDB filer) and the model's 3D flag (bit 2); the rest is the
// record. A record either reads or throws PnArchiveException with the object
// left empty; one that reads gets its polygons and box, and its copy writes
// the same bytes as it and reads back to them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pncurves/PsNurbC.h"
#include "pncurves/PsTrimSurf.h"
#include "pnshape/PnGePoint.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnFile.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"

namespace {

template <class Record> std::string Store(Record& r, bool mdb) {
    PnMemFile file;
    if (mdb) {
        PnMdbFiler filer(&file, PnArchive::store);
        r.MdbSerialize(&filer);
    } else {
        PnArchive ar(&file, PnArchive::store);
        r.Serialize(ar);
    }
    return file.Bytes();
}

template <class Record> bool Load(Record& r, const std::string& bytes, bool mdb) {
    PnMemFile file(bytes.data(), bytes.size());
    try {
        if (mdb) {
            PnMdbFiler filer(&file, PnArchive::load);
            r.MdbSerialize(&filer);
        } else {
            PnArchive ar(&file, PnArchive::load);
            r.Serialize(ar);
        }
    } catch (const PnArchiveException&) {
        return false;
    }
    return true;
}

template <class Record, class Empty>
void Exercise(const std::string& bytes, bool mdb, Empty empty) {
    Record r;
    if (!Load(r, bytes, mdb)) {
        if (!empty(r))
            __builtin_trap();
        return;
    }
    if (empty(r))
        return;
    r.MakePoly(0.0);
    PnGePoint lo, hi;
    r.GetMBox(lo, hi);
    PsSurf* copy = r.Copy();
    const std::string once = Store(r, mdb);
    const std::string twice = Store(*static_cast<Record*>(copy), mdb);
    delete copy;
    Record again;
    if (once != twice || !Load(again, once, mdb) || Store(again, mdb) != once)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    static bool ready = [] {
        GfInitGlobalPointers();
        return true;
    }();
    (void)ready;
    PnDbModel model;
    PnDbModel* saved = gpDbSystem->CurModel();
    gpDbSystem->SetCurModel(&model);
    model.Set3DFlag((data[0] & 4) ? 1 : 0);
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool mdb = (data[0] & 2) != 0;
    if (data[0] & 1)
        Exercise<PsTrimSurf>(bytes, mdb, [](const PsTrimSurf& s) { return !s.Record(); });
    else
        Exercise<PsNurbC>(bytes, mdb, [](const PsNurbC& c) { return !c.Curve(); });
    gpDbSystem->SetCurModel(saved);
    return 0;
}
