/*
 * Stores the named coordinate systems, views and viewports of a drawing, with a record type and a
 * table type for each. Records write their base part first and then their own fields, through the
 * same calls for reading and writing, so the order of calls is the file layout. Tables hand the
 * records to the shared base class code and add what their kind needs: coordinate systems get
 * their axes straightened before saving and a global entry after loading, and viewports start with
 * an active one.
 */
#include "pnstore/PnDbViewTables.h"

#include <cmath>

#include "PnTableForms.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnMdbFiler.h"

PN_IMPLEMENT_SERIAL(PnDbUCSTableRecord, PnDbSymbolTableRecord, 0)
PN_IMPLEMENT_SERIAL(PnDbUCSTable, PnDbSymbolTable, 0)
PN_IMPLEMENT_SERIAL(PnDbViewTableRecord, PnDbSymbolTableRecord, 0)
PN_IMPLEMENT_SERIAL(PnDbViewTable, PnDbSymbolTable, 0)
PN_IMPLEMENT_SERIAL(PnDbVPortTableRecord, PnDbSymbolTableRecord, 0)
PN_IMPLEMENT_SERIAL(PnDbVPortTable, PnDbSymbolTable, 0)

using pnstore::detail::SerializeField;
using pnstore::detail::SerializeReal;
using pnstore::detail::SerializeXyz;

// ---- UCS ---------------------------------------------------------------------

PnDbUCSTableRecord::PnDbUCSTableRecord(const PnDbObject* owner, const std::string& name,
                                       const PnGePoint& origin, const PnGeVector& xDir,
                                       const PnGeVector& yDir)
    : PnDbSymbolTableRecord(owner, name), m_origin(origin), m_xDir(xDir), m_yDir(yDir) {}

// Turns the y axis square to x within their plane and returns 1 if anything changed. With x
// (2,0,0) and y (1,1,0) the dot product is 2; x becomes (1,0,0), and taking y's share along it
// away leaves (0,1,0). Axes that are already perpendicular return 0 and keep their lengths, so
// they aren't normalised.
short PnDbUCSTableRecord::MakeAxesPerpendicular() {
    if (std::abs(m_xDir.DotProduct(m_yDir)) < gvGeoTol)
        return 0;
    const double lx = m_xDir.Length();
    PnGeVector y = m_yDir;
    if (lx >= gvGeoTol) {
        const PnGeVector x = m_xDir * (1.0 / lx);
        // Subtracts the part of y that runs along x. This needs x at unit length, hence the
        // division before it.
        y = y - x * y.DotProduct(x);
        const double ly = y.Length();
        if (ly >= gvGeoTol) {
            m_xDir = x;
            m_yDir = y * (1.0 / ly);
            return 1;
        }
    }
    // Reached when x is too short or y is parallel to x, as with (1,0,0) and (2,0,0), where
    // nothing of y remains to give a direction. Both axes are then replaced by the standard ones.
    m_xDir = PnGeVector::kXAxis;
    m_yDir = PnGeVector::kYAxis;
    return 1;
}

PnDbObject& PnDbUCSTableRecord::SetDataFrom(const PnDbObject* other) {
    PnDbSymbolTableRecord::SetDataFrom(other);
    // With a source of another kind the origin and axes stay as they are.
    if (const auto* r = dynamic_cast<const PnDbUCSTableRecord*>(other)) {
        m_origin = r->m_origin;
        m_xDir = r->m_xDir;
        m_yDir = r->m_yDir;
    }
    return *this;
}

PnDbObject* PnDbUCSTableRecord::_Copy() const {
    auto* copy = new PnDbUCSTableRecord(Owner(), Name());
    copy->SetDataFrom(this);
    return copy;
}

// The flag passed to SerializeXyz tells the two formats apart: false for the archive, true for the
// database filer.
void PnDbUCSTableRecord::Serialize(PnArchive& ar) {
    PnDbSymbolTableRecord::Serialize(ar);
    SerializeXyz(ar, false, m_origin);
    SerializeXyz(ar, false, m_xDir);
    SerializeXyz(ar, false, m_yDir);
}

Pelor::ErrorStatus PnDbUCSTableRecord::MdbSerialize(PnMdbFiler* filer) {
    PnDbSymbolTableRecord::MdbSerialize(filer);
    SerializeXyz(*filer, true, m_origin);
    SerializeXyz(*filer, true, m_xDir);
    SerializeXyz(*filer, true, m_yDir);
    return Pelor::eOk;
}

PnDbUCSTable::PnDbUCSTable(const PnDbObject* owner) : PnDbSymbolTable(owner) {}

// Looks before adding, so it can run after Init and after each load without making a second entry.
void PnDbUCSTable::AddGlobal() {
    if (!GetAt("__GL"))
        Add(new PnDbUCSTableRecord(this, "__GL"));
}

void PnDbUCSTable::Init(const std::string&) {
    AddGlobal();
}

// Straightens each record in place and returns how many were changed. The report is cleared first,
// so it describes the latest pass and not a sum over several saves.
int PnDbUCSTable::MakeAxesPerpendicular() {
    m_report.Clear();
    int n = 0;
    for (POSITION p = RecordList()->GetHeadPosition(); p;)
        n += static_cast<PnDbUCSTableRecord*>(RecordList()->GetNext(p))->MakeAxesPerpendicular();
    if (n > 0)
        m_report.NoteProblem("coordinate systems whose axes were not perpendicular, made so", n);
    return n;
}

void PnDbUCSTable::Serialize(PnArchive& ar) {
    // Saving changes the records in memory as well, not just what is written. It must come before
    // SerializeTable, or the old axes would go out.
    if (ar.IsStoring())
        MakeAxesPerpendicular();
    SerializeTable(ar, PN_RUNTIME_CLASS(PnDbUCSTableRecord));
    if (ar.IsLoading())
        AddGlobal();
}

Pelor::ErrorStatus PnDbUCSTable::MdbSerialize(PnMdbFiler* filer) {
    // The count also goes to the filer, so the one who saves learns of the correction; the archive
    // path leaves it in the table's report.
    if (filer->IsStoring())
        if (const int n = MakeAxesPerpendicular())
            filer->NoteProblem("coordinate systems whose axes were not perpendicular, made so", n);
    PnDbObject::MdbSerialize(filer);
    MdbSerializeBodies(filer, []() -> PnDbSymbolTableRecord* { return new PnDbUCSTableRecord; });
    MdbSerializeCurRecord(filer);
    if (filer->IsLoading()) {
        AssignUniqueName();
        // Comes after the records are read, so a global entry from the file is found and not
        // doubled.
        AddGlobal();
    }
    return Pelor::eOk;
}

// ---- views ---------------------------------------------------------------------

PnDbViewTableRecord::PnDbViewTableRecord(const PnDbObject* owner, const std::string& name,
                                         const PnGePoint& center, const PnGePoint& target,
                                         const PnGeVector& dir, double twist, double lensLength,
                                         double frontClip, double backClip, double height,
                                         double width, char flag, char flag2, std::int16_t viewMode)
    : PnDbSymbolTableRecord(owner, name), m_center(center), m_target(target), m_dir(dir),
      m_dTwist(twist), m_dLensLength(lensLength), m_dFrontClip(frontClip), m_dBackClip(backClip),
      m_dHeight(height), m_dWidth(width), m_nFlag(flag), m_nFlag2(flag2), m_nViewMode(viewMode) {}

// _Copy relies on this list, so a new field has to be added here as well as in SerializeBody.
PnDbObject& PnDbViewTableRecord::SetDataFrom(const PnDbObject* other) {
    PnDbSymbolTableRecord::SetDataFrom(other);
    if (const auto* r = dynamic_cast<const PnDbViewTableRecord*>(other)) {
        m_center = r->m_center;
        m_target = r->m_target;
        m_dir = r->m_dir;
        m_dTwist = r->m_dTwist;
        m_dLensLength = r->m_dLensLength;
        m_dFrontClip = r->m_dFrontClip;
        m_dBackClip = r->m_dBackClip;
        m_dHeight = r->m_dHeight;
        m_dWidth = r->m_dWidth;
        m_nFlag = r->m_nFlag;
        m_nFlag2 = r->m_nFlag2;
        m_nViewMode = r->m_nViewMode;
    }
    return *this;
}

PnDbObject* PnDbViewTableRecord::_Copy() const {
    auto* copy = new PnDbViewTableRecord(Owner(), Name());
    copy->SetDataFrom(this);
    return copy;
}

// Shared by both formats, with mdb choosing the form in which points and vectors are written. The
// reals follow in the order of the list, which is part of the layout.
void PnDbViewTableRecord::SerializeBody(PnArchive& ar, bool mdb) {
    SerializeXyz(ar, mdb, m_center);
    SerializeXyz(ar, mdb, m_target);
    SerializeXyz(ar, mdb, m_dir);
    for (double* v :
         {&m_dTwist, &m_dLensLength, &m_dFrontClip, &m_dBackClip, &m_dHeight, &m_dWidth})
        SerializeReal(ar, *v);
    SerializeField(ar, m_nFlag);
    SerializeField(ar, m_nFlag2);
    SerializeField(ar, m_nViewMode);
}

void PnDbViewTableRecord::Serialize(PnArchive& ar) {
    PnDbSymbolTableRecord::Serialize(ar);
    SerializeBody(ar, false);
}

Pelor::ErrorStatus PnDbViewTableRecord::MdbSerialize(PnMdbFiler* filer) {
    PnDbSymbolTableRecord::MdbSerialize(filer);
    SerializeBody(*filer, true);
    return Pelor::eOk;
}

PnDbViewTable::PnDbViewTable(const PnDbObject* owner) : PnDbSymbolTable(owner) {}

void PnDbViewTable::Serialize(PnArchive& ar) {
    SerializeTable(ar, PN_RUNTIME_CLASS(PnDbViewTableRecord));
}

// No current record is written or read for views, unlike in the coordinate system and viewport
// tables; adding one would shift what follows in stored data.
Pelor::ErrorStatus PnDbViewTable::MdbSerialize(PnMdbFiler* filer) {
    PnDbObject::MdbSerialize(filer);
    MdbSerializeBodies(filer, []() -> PnDbSymbolTableRecord* { return new PnDbViewTableRecord; });
    if (filer->IsLoading())
        AssignUniqueName();
    return Pelor::eOk;
}

// ---- viewports -------------------------------------------------------------------

PnDbVPortTableRecord::PnDbVPortTableRecord(const PnDbObject* owner, const std::string& name,
                                           const PsVPortData& data)
    : PnDbSymbolTableRecord(owner, name), m_data(data) {}

// The caller supplies room for two doubles, x first and then y; the same holds for the grid
// distance and both setters.
void PnDbVPortTableRecord::GetSnapDist(double* xy) const {
    xy[0] = m_data.snapDist[0];
    xy[1] = m_data.snapDist[1];
}

void PnDbVPortTableRecord::GetGridDist(double* xy) const {
    xy[0] = m_data.gridDist[0];
    xy[1] = m_data.gridDist[1];
}

void PnDbVPortTableRecord::SetSnapDist(const double* xy) {
    m_data.snapDist[0] = xy[0];
    m_data.snapDist[1] = xy[1];
}

void PnDbVPortTableRecord::SetGridDist(const double* xy) {
    m_data.gridDist[0] = xy[0];
    m_data.gridDist[1] = xy[1];
}

PnDbObject& PnDbVPortTableRecord::SetDataFrom(const PnDbObject* other) {
    PnDbSymbolTableRecord::SetDataFrom(other);
    if (const auto* r = dynamic_cast<const PnDbVPortTableRecord*>(other))
        m_data = r->m_data;
    return *this;
}

PnDbObject* PnDbVPortTableRecord::_Copy() const {
    auto* copy = new PnDbVPortTableRecord(Owner(), Name());
    copy->SetDataFrom(this);
    return copy;
}

// The whole viewport goes through this one sequence in both directions, so moving or inserting a
// field makes data already stored unreadable.
void PnDbVPortTableRecord::SerializeBody(PnArchive& ar, bool mdb) {
    PsVPortData& d = m_data;
    SerializeField(ar, d.flag);
    SerializeXyz(ar, mdb, d.ll);
    SerializeXyz(ar, mdb, d.ur);
    SerializeXyz(ar, mdb, d.snapBase);
    // Snap and grid alternate by axis: snap x, grid x, snap y, grid y. The order differs from that
    // of the getters, which return each pair together.
    for (double* v : {&d.snapDist[0], &d.gridDist[0], &d.snapDist[1], &d.gridDist[1]})
        SerializeReal(ar, *v);
    SerializeXyz(ar, mdb, d.center);
    SerializeXyz(ar, mdb, d.viewDir);
    SerializeXyz(ar, mdb, d.target);
    SerializeReal(ar, d.viewTwist);
    SerializeReal(ar, d.viewHeight);
    for (std::int16_t* v : {&d.viewMode, &d.zoomPerc, &d.fastZoom, &d.ucsIcon})
        SerializeField(ar, *v);
    SerializeReal(ar, d.aspect);
    SerializeReal(ar, d.backClip);
    SerializeReal(ar, d.frontClip);
    SerializeField(ar, d.gridMode);
    SerializeReal(ar, d.lensLength);
    SerializeField(ar, d.snapIsoPair);
    SerializeField(ar, d.snapMode);
    SerializeReal(ar, d.snapRot);
    SerializeField(ar, d.snapStyle);
}

void PnDbVPortTableRecord::Serialize(PnArchive& ar) {
    PnDbSymbolTableRecord::Serialize(ar);
    SerializeBody(ar, false);
}

Pelor::ErrorStatus PnDbVPortTableRecord::MdbSerialize(PnMdbFiler* filer) {
    PnDbSymbolTableRecord::MdbSerialize(filer);
    SerializeBody(*filer, true);
    return Pelor::eOk;
}

PnDbVPortTable::PnDbVPortTable(const PnDbObject* owner) : PnDbSymbolTable(owner) {}

// Builds the starting viewport and makes it current. Fields not set here keep the defaults of
// PsVPortData.
void PnDbVPortTable::Init(const std::string&) {
    PsVPortData d;
    d.flag = 64;
    d.ur = PnGePoint(1.0, 1.0, 0.0);
    d.snapDist[0] = d.snapDist[1] = 10.0;
    d.gridDist[0] = d.gridDist[1] = 10.0;
    // The centre follows from height and aspect: half of 297 is 148.5, and 148.5 times
    // 1.9075757575758 is 283.275. The view's lower left corner thus falls on 0,0, so a change to
    // one of the three values calls for the others to follow.
    d.center = PnGePoint(283.275, 148.5, 0.0);
    d.viewHeight = 297.0;
    d.zoomPerc = 100;
    d.fastZoom = 1;
    d.ucsIcon = 1;
    d.aspect = 1.9075757575758;
    d.backClip = 0.0;
    d.frontClip = 0.0;
    d.lensLength = 50.0;
    auto* active = new PnDbVPortTableRecord(this, "*ACTIVE", d);
    // A refused record isn't held by the table, so it is deleted here and the current record stays
    // as it was.
    if (!Add(active)) {
        delete active;
        return;
    }
    SetCurRecord(active);
}

void PnDbVPortTable::Serialize(PnArchive& ar) {
    SerializeTable(ar, PN_RUNTIME_CLASS(PnDbVPortTableRecord));
}

Pelor::ErrorStatus PnDbVPortTable::MdbSerialize(PnMdbFiler* filer) {
    PnDbObject::MdbSerialize(filer);
    MdbSerializeBodies(filer, []() -> PnDbSymbolTableRecord* { return new PnDbVPortTableRecord; });
    // Follows the record bodies, so on loading the records exist by the time the current one is
    // read.
    MdbSerializeCurRecord(filer);
    if (filer->IsLoading())
        AssignUniqueName();
    return Pelor::eOk;
}
