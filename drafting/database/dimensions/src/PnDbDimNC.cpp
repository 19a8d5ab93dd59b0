// The NC entry: a labelled point of a coordinate table, its records, its
// copies (which join the table copied last) and its label moves.
#include <algorithm>
#include <string>

#include "PnDimKindForms.h"
#include "pnstore/PnEntityForms.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimOrdinate.h"
#include "pnstore/PnDimTextEdit.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbNcDim, PnDbDimension, 0)

namespace {

// Both pointers are cleared after the delete, so the same record can be refilled or freed again
// without a second delete.
void FreeStrings(_D_NC& r) {
    delete[] r.xText;
    delete[] r.yText;
    r.xText = r.yText = nullptr;
}

void WriteString(PnArchive& ar, const char* s) {
    // A null pointer is written as length 0, just as an empty text is, and ReadString gives back
    // an empty string for both.
    const std::string text = s ? s : "";
    // The record's length field holds no more; longer texts are not made.
    const auto n = static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), 0xFFFF));
    ar << n;
    if (n)
        ar.Write(text.data(), n);
}

std::string ReadString(PnArchive& ar, const char* what) {
    std::uint16_t n = 0;
    ar >> n;
    // The count goes through the archive's check before a buffer of that size is made; being 16
    // bits wide it never exceeds 65535.
    ar.CheckCount(n, 1, what);
    std::string s(n, '\0');
    if (n)
        ar.ReadExact(s.data(), n);
    return s;
}

// The pointer is set when a table is copied (PnDbXYTableDim::_Copy) and cleared when that table is
// destroyed. Null therefore means that no copied table is there to take an entry.
PnDbXYTableDim* LastCopiedTable() {
    return gp ? dynamic_cast<PnDbXYTableDim*>(gp->m_pLastXYTable) : nullptr;
}

} // namespace

PnDbNcDim::PnDbNcDim() = default;

PnDbNcDim::PnDbNcDim(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
                     double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
                     const PsDimStyleRecordData* data, const PnDbDimStyleTableRecord* record,
                     short /*commas*/, short /*showUnit*/, short horizontal, short rightSide,
                     short innerSide, _D_NC* nc, PnDbXYTableDim* table)
    : PnDbDimension(owner, colour, ltype, width, scale, layer, text, data, record, 0, 0, horizontal,
                    rightSide, innerSide),
      m_pNc(nc), m_pTable(table) {}

PnDbNcDim::PnDbNcDim(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
                     double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
                     PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data, short /*commas*/,
                     short /*showUnit*/, short horizontal, short rightSide, short innerSide,
                     _D_NC* nc, PnDbXYTableDim* table)
    : PnDbDimension(owner, colour, ltype, width, scale, layer, text, record, data, 0, 0, horizontal,
                    rightSide, innerSide),
      m_pNc(nc), m_pTable(table) {}

// The entry leaves its table before its record is freed, because SubtractNCDent still reads the
// label, renumbers the entries behind it and writes to the record.
PnDbNcDim::~PnDbNcDim() {
    if (m_pTable)
        m_pTable->SubtractNCDent(this);
    if (m_pNc) {
        FreeStrings(*m_pNc);
        delete m_pNc;
    }
}

std::string PnDbNcDim::Label() const {
    const PsDimText* t = Text();
    return t && t->value ? t->value : "";
}

void PnDbNcDim::SetLabel(const std::string& label) {
    if (PsDimText* t = Text())
        GfReplaceDimString(t->value, label);
}

// The strings are duplicated before the old ones are freed, so the call also works when nc is the
// entry's own record.
void PnDbNcDim::SetNc(const _D_NC& nc) {
    _D_NC copy = nc;
    copy.xText = GfPutString(nc.xText);
    copy.yText = GfPutString(nc.yText);
    if (m_pNc)
        FreeStrings(*m_pNc);
    else
        m_pNc = new _D_NC;
    *m_pNc = copy;
}

// The offset is kept relative to the labelled point. Point (10, 5) with offset (3, 4) puts the
// text anchor at (13, 9).
PnGePoint PnDbNcDim::DimCursorPoint() {
    return m_pNc ? m_pNc->point + m_pNc->offset : PnGePoint();
}

// An entry without a record writes a default one, so the layout is the same in both cases. ReadOwn
// must take the fields in this same order, and it gives the entry a record in any case.
void PnDbNcDim::WriteOwn(PnArchive& ar, bool withZ) const {
    const _D_NC none;
    const _D_NC& r = m_pNc ? *m_pNc : none;
    pnent::WritePoint(ar, r.point, withZ);
    pnent::WritePoint(ar, PnGePoint(r.offset), withZ);
    WriteString(ar, r.xText);
    WriteString(ar, r.yText);
    ar << r.xWidth << r.yWidth << r.v1 << r.v2 << r.inTable;
}

void PnDbNcDim::ReadOwn(PnArchive& ar, bool withZ) {
    _D_NC r;
    pnent::ReadPoint(ar, r.point, withZ, "NC point");
    // The offset is stored in point form and therefore follows withZ, so it has to be read through
    // a point and not as a bare vector.
    PnGePoint offset;
    pnent::ReadPoint(ar, offset, withZ, "NC offset");
    r.offset = PnGeVector(offset);
    const std::string x = ReadString(ar, "NC X text");
    const std::string y = ReadString(ar, "NC Y text");
    r.xWidth = pnent::ReadFinite(ar, "NC X width");
    r.yWidth = pnent::ReadFinite(ar, "NC Y width");
    r.v1 = pnent::ReadFinite(ar, "NC value");
    r.v2 = pnent::ReadFinite(ar, "NC value");
    ar >> r.inTable;
    // The texts last: a refused record leaves nothing behind.
    r.xText = GfPutString(x.c_str());
    r.yText = GfPutString(y.c_str());
    // The old record is replaced only now that the whole new one has been read. An exception
    // thrown by an earlier read leaves the entry with its previous record.
    if (m_pNc)
        FreeStrings(*m_pNc);
    else
        m_pNc = new _D_NC;
    *m_pNc = r;
}

void PnDbNcDim::Serialize(PnArchive& ar) {
    PnDbDimension::Serialize(ar);
    const bool withZ = pnent::WithZ();
    if (ar.IsStoring()) {
        WriteOwn(ar, withZ);
        // The table is referred to by handle, with -1 for an entry that has none.
        ar << static_cast<std::int32_t>(m_pTable ? m_pTable->Handle() : -1);
        return;
    }
    ReadOwn(ar, withZ);
    std::int32_t handle = -1;
    ar >> handle;
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    JoinTable(model ? model->StubManager() : nullptr, handle);
    pndim::AfterLoad(*this);
}

// This serves the load order in which the table comes first. When the entry comes first the lookup
// yields no table here, and the table's ReadHandles makes the link later.
void PnDbNcDim::JoinTable(PnDbStubManager* stubs, std::int32_t handle) {
    // A table loaded later picks the entry up itself; a handle of anything
    // else is passed over.
    auto* table = dynamic_cast<PnDbXYTableDim*>(stubs ? stubs->At(handle) : nullptr);
    if (!table || m_pTable == table)
        return;
    // PutNCDent does not look at an earlier table, so the entry has to leave that one first or it
    // would stand in two lists.
    if (m_pTable)
        m_pTable->SubtractNCDent(this);
    table->PutNCDent(this);
}

Pelor::ErrorStatus PnDbNcDim::MdbSerialize(PnMdbFiler* filer) {
    const Pelor::ErrorStatus status = PnDbDimension::MdbSerialize(filer);
    PnArchive& ar = *filer;
    if (ar.IsStoring()) {
        WriteOwn(ar, true);
        ar << static_cast<std::int32_t>(m_pTable ? m_pTable->Handle() : -1);
        return status;
    }
    ReadOwn(ar, true);
    std::int32_t handle = -1;
    ar >> handle;
    // Handles are resolved through the filer's own stub manager, whereas Serialize uses that of
    // the current model.
    JoinTable(filer->StubManager(), handle);
    pndim::AfterLoad(*this);
    return status;
}

void PnDbNcDim::UndoDataIO(char op, PnArchive& ar, void*) {
    pndim::UndoRecord(*this, op, ar);
}

// Fills a fresh copy and binds it to the table copied last. Null means there was no such table,
// and by then the base data has already been taken over. On success only the pointer is set: the
// entry is not yet in the table's list, which _Copy takes care of.
PnDbNcDim* PnDbNcDim::SetDataFrom(const PnDbNcDim* other) {
    PnDbDimension::SetDataFrom(other);
    PnDbXYTableDim* table = LastCopiedTable();
    if (!table || !other)
        return nullptr;
    if (other->Nc())
        SetNc(*other->Nc());
    m_pTable = table;
    SetMBox();
    return this;
}

PnDbObject& PnDbNcDim::SetDataFrom(const PnDbObject* other) {
    PnDbDimension::SetDataFrom(other);
    const auto* src = dynamic_cast<const PnDbNcDim*>(other);
    // The entry keeps the table whose list holds it: a table pointer
    // outside that list would outlive the table.
    if (src && src != this && src->Nc())
        SetNc(*src->Nc());
    SetMBox();
    return *this;
}

PnDbObject* PnDbNcDim::_Copy() const {
    auto* copy = new PnDbNcDim;
    // Passing this as a PnDbNcDim picks the overload that binds to the last copied table, not the
    // general one taking a PnDbObject.
    PnDbXYTableDim* table = copy->SetDataFrom(this) ? copy->Origin() : nullptr;
    if (!table) {
        // On this path the copy has no table pointer yet, so its destructor touches no list.
        delete copy;
        return nullptr;
    }
    // Entering the list sets the table again and makes the copy known to it.
    copy->m_pTable = nullptr;
    // If the table already holds the same label, the copy takes it over and the entries from there
    // on are renumbered.
    table->PutNCDent(copy);
    return copy;
}

// Without a record nothing is added to the lines, yet the result is still 1. A non-zero mode also
// appends the edges of the text box.
short PnDbNcDim::Enquire(int* lineCount, PnGeLine* lines, short mode) const {
    if (!m_pNc)
        return 1;
    const PsDimText* t = Text();
    PnGePoint none[4];
    const PnGePoint anchor = m_pNc->point + m_pNc->offset;
    GfEnqNCLineBoxDim(m_pNc->point, anchor, t ? t->box : none, lineCount, lines);
    if (mode && t)
        pndim::AppendBoxEdges(t->box, lineCount, lines);
    return 1;
}

short PnDbNcDim::EnqDim(int* lineCount, int*, PnGeLine* lines, PnGeArc*, PnPtrList&, short& ext1,
                        short& ext2, short mode) const {
    ext1 = -1;
    ext2 = -1;
    return Enquire(lineCount, lines, mode);
}

short PnDbNcDim::EnqDim1(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs,
                         PnPtrList& others, short& ext1, short& ext2, short mode) {
    return EnqDim(lineCount, arcCount, lines, arcs, others, ext1, ext2, mode);
}

void PnDbNcDim::SetMBox() {
    SetKindMBox();
}

short PnDbNcDim::Draw(PnGL* gl) {
    // An entry that never got its record has nothing to show.
    if (!m_pNc)
        return 0;
    return DrawKind(gl, false);
}

void PnDbNcDim::MoveTextLine(PnGePoint point, int, short&) {
    if (!m_pNc)
        return;
    // The shift is measured from the old anchor, so it must be taken before the offset is
    // overwritten. With point (10, 10) and offset (5, 0) the anchor is (15, 10); moving it to (20,
    // 12) shifts text and box by (5, 2) and leaves the offset at (10, 2).
    const PnGePoint anchor = m_pNc->point + m_pNc->offset;
    const double dx = point.x - anchor.x, dy = point.y - anchor.y;
    if (PsDimText* t = Text()) {
        GfTransPoints(dx, dy, 4, t->box);
        t->position.x += dx;
        t->position.y += dy;
    }
    m_pNc->offset = point - m_pNc->point;
    SetMBox();
}

void PnDbNcDim::MoveTextLineMotion(PnGePoint point, short) {
    const PsDimText* t = Text();
    if (!m_pNc || !t)
        return;
    const PnGePoint anchor = m_pNc->point + m_pNc->offset;
    // A copy of the box is moved while dragging. The entry itself stays unchanged until
    // MoveTextLine is called.
    PnGePoint box[4];
    for (int i = 0; i < 4; ++i)
        box[i] = t->box[i];
    GfTransPoints(point.x - anchor.x, point.y - anchor.y, 4, box);
    PnGeLine lines[20];
    int n = 0;
    GfEnqNCLineBoxDim(m_pNc->point, point, box, &n, lines);
    PnPtrList none;
    pndim::HandOverToRubberband(n, lines, 0, nullptr, none);
}

short PnDbNcDim::_Stretch(short mask, const PnGeVector& v, unsigned short* marks) {
    PnDbDimension::_Stretch(mask, v, marks);
    if (!(mask & 2) || !m_pNc)
        return 0;
    // Only the point is moved. The offset is relative to it, so the text anchor goes along by the
    // same vector.
    m_pNc->point = m_pNc->point + v;
    GfUpdateOfXYTable(this);
    SetMBox();
    return 1;
}

PnDbEntity* PnDbNcDim::_Xform(const PnGeMatrix& m) {
    PnDbDimension::_Xform(m);
    if (!m_pNc) {
        SetMBox();
        return nullptr;
    }
    // The anchor is transformed as a point and the offset derived again from the two results.
    // Transforming the offset itself as a point would add the translation to it: a shift by (100,
    // 0) takes point (10, 10) and anchor (15, 10) to (110, 10) and (115, 10), and the offset
    // rightly stays (5, 0).
    PnGePoint a = m_pNc->point + m_pNc->offset;
    m_pNc->point.Xform(m);
    a.Xform(m);
    m_pNc->offset = a - m_pNc->point;
    GfUpdateOfXYTable(this);
    SetMBox();
    return nullptr;
}

short PnDbNcDim::Explode(PnObList& out, const PnDbObject* owner) {
    PnDbDimension::Explode(out, owner);
    return 1;
}

void PnDbNcDim::UpdateWithDrawScale(double scale) {
    PnDbDimension::UpdateWithDrawScale(scale);
    GfUpdateOfXYTable(this);
}
