#pragma once
// Dimensions for the record tests and the dimension fuzz target: a kind of
// a chosen code with no geometry of its own, a full text record, one
// dimension of each style binding, and the four record forms (archive of a
// 2D and of a 3D model, the model database, the journal) written and read
// the same way everywhere.
#include <memory>
#include <string>
#include <vector>

#include "pnstore/PnArchive.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbDimension.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnFile.h"
#include "pnstore/PnMdbFiler.h"

namespace pntest {

// Dimension texts measured in character cells while it lives (the layout
// tests compute their boxes so); the text entity's measure again after.
struct CellMeasured {
    CellMeasured() : installed(GfSetDimTextMeasure(nullptr)) {}
    ~CellMeasured() { GfSetDimTextMeasure(installed); }
    CellMeasured(const CellMeasured&) = delete;
    CellMeasured& operator=(const CellMeasured&) = delete;
    PnDimTextMeasure installed;
};

class SampleDim : public PnDbDimension {
public:
    SampleDim() = default;
    using PnDbDimension::PnDbDimension;
    int DimEntType() const override { return kind; }
    int kind = 201;
};

enum class DimForm { Archive2D = 0, Archive3D = 1, Mdb = 2, Undo = 3 };

inline PsDimText* SampleDimText() {
    auto* t = new PsDimText;
    t->position.Set(1.5, -2.25, 0.75);
    t->height = 3.5;
    t->width = 17.25;
    t->angle = 30.0;
    t->flags = 1 | 2 | 8;
    t->modify = 1;
    t->value = GfPutString("12.50");
    t->prefix = GfPutString("R");
    t->suffix = GfPutString("mm");
    t->upper = GfPutString("+0.1");
    t->lower = GfPutString("-0.2");
    t->upperValue = 0.1;
    t->lowerValue = -0.2;
    t->prefixWidth = 2.1;
    t->suffixWidth = 4.2;
    t->toleranceWidth = 3.0;
    t->valueWidth = 10.5;
    t->ratios = {0.6, 0.3, 0.5, 0.2, 0.05, 0.1, 0.3};
    for (int i = 0; i < 4; ++i)
        t->box[i].Set(i, 2.0 * i, 0.5 * i);
    return t;
}

// The record of one form (the model's 3D flag set for the archive forms).
inline std::string WriteDim(PnDbDimension& d, DimForm f, PnDbModel& m) {
    PnMemFile file;
    if (f == DimForm::Mdb) {
        PnMdbFiler filer(&file, PnArchive::store);
        filer.SetModel(&m);
        d.MdbSerialize(&filer);
    } else {
        m.Set3DFlag(f == DimForm::Archive3D ? 1 : 0);
        PnArchive ar(&file, PnArchive::store);
        if (f == DimForm::Undo) {
            PnDbEntity::m_bUndoRecord = 1;
            d.UndoDataIO(2, ar);
            PnDbEntity::m_bUndoRecord = 0;
        } else {
            d.Serialize(ar);
        }
    }
    return file.Bytes();
}

// Reads a record of one form; PnArchiveException for a refused one.
inline void ReadDim(PnDbDimension& d, const std::string& bytes, DimForm f, PnDbModel& m) {
    PnMemFile in(bytes.data(), bytes.size());
    PnDbRegistrationOff off;
    if (f == DimForm::Mdb) {
        PnMdbFiler filer(&in, PnArchive::load);
        filer.SetModel(&m);
        PnDbStubManager handles(1024);
        filer.SetStubManager(&handles);
        d.MdbSerialize(&filer);
        return;
    }
    m.Set3DFlag(f == DimForm::Archive3D ? 1 : 0);
    PnArchive ar(&in, PnArchive::load);
    if (f != DimForm::Undo) {
        d.Serialize(ar);
        return;
    }
    struct Undo {
        Undo() { PnDbEntity::m_bUndoRecord = 1; }
        ~Undo() { PnDbEntity::m_bUndoRecord = 0; }
    } undo;
    d.UndoDataIO(2, ar);
}

// The same for a kind of its own: its journal record is the entity's
// form (the base part, then the kind's fields).
inline std::string WriteKind(PnDbDimension& d, DimForm f, PnDbModel& m) {
    if (f != DimForm::Undo)
        return WriteDim(d, f, m);
    PnMemFile file;
    {
        PnArchive ar(&file, PnArchive::store);
        PnDbEntity::m_bUndoRecord = 1;
        static_cast<PnDbEntity&>(d).UndoDataIO(2, ar, nullptr);
        PnDbEntity::m_bUndoRecord = 0;
    }
    return file.Bytes();
}

inline void ReadKind(PnDbDimension& d, const std::string& bytes, DimForm f, PnDbModel& m) {
    if (f != DimForm::Undo)
        return ReadDim(d, bytes, f, m);
    PnMemFile in(bytes.data(), bytes.size());
    PnArchive ar(&in, PnArchive::load);
    struct Undo {
        Undo() { PnDbEntity::m_bUndoRecord = 1; }
        ~Undo() { PnDbEntity::m_bUndoRecord = 0; }
    } undo;
    static_cast<PnDbEntity&>(d).UndoDataIO(2, ar, nullptr);
}

// One dimension of each binding in the model (current, version 3.00): a
// shared record, an own block with local overrides, an own block without a
// record, an own block at a draw scale; each with the full text but the
// last.
inline std::vector<std::unique_ptr<SampleDim>> MakeSampleDims(PnDbModel& m) {
    m.SetVersion("3.00");
    PnDbDimStyleTable& t = *m.DimStyleTable();
    PnDbDimStyleTableRecord* standard = t.Style("STANDARD");
    PnDbDimStyleTableRecord* iso = t.Style("ISO");
    if (!iso) {
        iso = new PnDbDimStyleTableRecord(nullptr, "ISO");
        t.Add(iso);
        iso->SetTextHeight(1, 4.5);
        GfSetTextStyle(
            iso, 1, static_cast<PnDbTextStyleTableRecord*>(m.TextStyleTable()->GetAt("STANDARD")));
    }
    std::vector<std::unique_ptr<SampleDim>> dims;
    auto add = [&dims](bool text) {
        dims.push_back(std::make_unique<SampleDim>());
        if (text) {
            PsDimText* record = SampleDimText();
            dims.back()->SetText(record);
        }
        return dims.back().get();
    };
    SampleDim* shared = add(true);
    shared->SetStyle(iso->GetData(1));
    shared->SetTableRecordOnly(iso);

    SampleDim* local = add(true);
    auto* b = new PsDimStyleRecordData(*iso->GetData(1));
    b->data.ExOffset = 0.77;
    b->data.Arrow.type2 = 4;
    b->data.Arrow.size = 1.75;
    local->SetStyle(b);
    local->SetTableRecordOnly(iso);
    local->SetOwnStyle(1);
    local->SetLocalFlag(DIM_EX_OFFSET, 1);
    local->SetLocalFlag(DIM_ARROW, 1);

    SampleDim* free = add(true);
    auto* c = new PsDimStyleRecordData(*iso->GetData(1));
    c->data.TextColor = 6;
    free->SetStyle(c);
    free->SetAllLocalFlag(1);

    SampleDim* scaled = add(false);
    scaled->SetStyle(new PsDimStyleRecordData(*standard->GetData(1)));
    scaled->SetTableRecordOnly(standard);
    scaled->SetOwnStyle(1);
    GfUpdateDataWithDrawScale(scaled, 2.5);
    for (auto& d : dims)
        d->SetDimTextRightSide(1);
    return dims;
}

} // namespace pntest
