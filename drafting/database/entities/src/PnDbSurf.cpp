/*
 * Wraps a surface record, PsSurf, as a drawing entity and passes drawing, picking, snapping and
 * storage on to it. The entity owns the record, and a kind number written ahead of it lets
 * ReadRecord create the matching class through MallocSurf. Traces and solids need extra care,
 * because their four corners are kept in the coordinates of the extrusion and must be mapped for
 * the box and for drawing. The undo journal works differently from the file: it refills the record
 * already held and stores no kind.
 */
#include "pnstore/PnDbSurf.h"

#include <GL/gl.h>

#include <cmath>
#include <string>

#include "pnstore/PnEntityForms.h"
#include "PnSurfGL.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnBspInterface.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnEntityModelLink.h"
#include "pnstore/PnTableLinks.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"
#include "pnstore/PsFace.h"
#include "pnstore/PsPolyMesh.h"

PN_IMPLEMENT_SERIAL(PnDbSurf, PnDbEntity, 0)

PsSurf::~PsSurf() = default;

PnDbSurf::PnDbSurf() = default;

// Takes ownership of record, which the destructor deletes.
PnDbSurf::PnDbSurf(const PnDbObject* owner, std::int16_t colour,
                   const PnDbLinetypeTableRecord* ltype, double width, double scale,
                   const PnDbLayerTableRecord* layer, PsSurf* record)
    : PnDbEntity(owner, colour, ltype, width, scale, layer), m_pSurf(record) {
    SetMBox();
}

PnDbSurf::~PnDbSurf() {
    delete m_pSurf;
}

// Four kinds are built in; trimmed surfaces and NURBS come from the B-spline library. Returns null
// for an unknown kind or if the library is not available, and ReadRecord turns that into an error.
PsSurf* PnDbSurf::MallocSurf(short kind) {
    switch (kind) {
    case kPsTrace:
        return new PsTrace;
    case kPsSolid:
        return new PsSolid;
    case kPsFace3D:
        return new PsFace3D;
    case kPsPolyMesh:
        return new PsPolyMesh;
    case kPsTrimSurf:
    case kPsNurbC:
        break;
    default:
        return nullptr;
    }
    // The library is loaded on first need: LoadBspInf runs only while the interface pointer is
    // null, and the pointer is tested again afterwards.
    if (!gp || (!gp->m_pBspInf && !gp->LoadBspInf()) || !gp->m_pBspInf)
        return nullptr;
    return kind == kPsTrimSurf ? gp->m_pBspInf->NewTrimSurf() : gp->m_pBspInf->NewNurbC();
}

void PnDbSurf::SetSurf(PsSurf* record) {
    m_pSurf = record;
    SetMBox();
}

// The casts to PsQuad in this class rest on this test, so a kind may be added here only if its
// record derives from PsQuad.
bool PnDbSurf::IsQuad() const {
    const short kind = SurfType();
    return kind == kPsTrace || kind == kPsSolid;
}

void PnDbSurf::SetMBox() {
    if (!m_pSurf)
        return;
    PnGePoint lo;
    PnGePoint hi;
    const bool plain = (EntFlags() & kNoThickness) && (EntFlags() & kNotExtruded);
    // Without both thickness and extrusion, or for other kinds, the record's own box is taken as
    // it is. The rest handles the four corners of a trace or solid.
    if (plain || !IsQuad()) {
        m_pSurf->GetMBox(lo, hi);
        SetBox(lo, hi);
        return;
    }
    const auto* quad = static_cast<const PsQuad*>(m_pSurf);
    const PnGeVector h = Extrusion() * Thickness();
    double r[3][3];
    Extrusion().GetUcsMat(r);
    // The box starts at the first mapped corner. Starting from default points could pull the
    // origin into it.
    GfXform3DPt(r, quad->m_pt[0], lo);
    hi = lo;
    for (const PnGePoint& c : quad->m_pt) {
        PnGePoint w;
        GfXform3DPt(r, c, w);
        GfWidenBox(lo, hi, w);
        // Each corner counts twice, as it is and raised by the thickness, so the box encloses both
        // faces.
        GfXform3DPt(r, c + h, w);
        GfWidenBox(lo, hi, w);
    }
    SetBox(lo, hi);
}

// Replaces the record with one of the given kind read from ar. The member is overwritten before
// the null test, so after a throw it is null and not a dangling pointer. With mdb set, ar must
// really be a PnMdbFiler, as the casts below do not check it.
void PnDbSurf::ReadRecord(PnArchive& ar, short kind, bool mdb) {
    delete m_pSurf;
    m_pSurf = MallocSurf(kind);
    if (!m_pSurf) {
        // Reading on would take the record's bytes for the next object: the
        // record fails (the MDB reader goes on at the next entity mark).
        std::string why = "surface records of kind " + std::to_string(kind);
        if (kind == kPsTrimSurf || kind == kPsNurbC)
            why += " that need the B-spline library libpncurves.so, which cannot be loaded";
        else
            why += ", a kind that is not known";
        if (mdb)
            static_cast<PnMdbFiler&>(ar).NoteProblem(why);
        throw PnArchiveException(PnArchiveException::badData, why.c_str());
    }
    if (mdb)
        m_pSurf->MdbSerialize(static_cast<PnMdbFiler*>(&ar));
    else
        m_pSurf->Serialize(ar);
    SetMBox();
}

void PnDbSurf::Serialize(PnArchive& ar) {
    PnDbEntity::Serialize(ar);
    // Files before version 2.3 number the kinds from 1.
    const bool shifted = !m_bUndoRecord && GfModelVersion() < 2.3;
    if (ar.IsStoring()) {
        const short kind = SurfType();
        // Old files hold the kind less 16, so 17 is written as 1 and the reading branch adds 16 to
        // get 17 back. Undo records use the full number in both directions, whatever the model
        // version.
        ar << static_cast<std::int16_t>(shifted ? kind - 16 : kind);
        if (m_pSurf)
            m_pSurf->Serialize(ar);
        return;
    }
    std::int16_t kind = 0;
    ar >> kind;
    ReadRecord(ar, static_cast<short>(shifted ? kind + 16 : kind), false);
}

Pelor::ErrorStatus PnDbSurf::MdbSerialize(PnMdbFiler* filer) {
    PnDbEntity::MdbSerialize(filer);
    if (filer->IsStoring()) {
        *filer << static_cast<std::int16_t>(SurfType());
        if (m_pSurf)
            m_pSurf->MdbSerialize(filer);
        return Pelor::eOk;
    }
    std::int16_t kind = 0;
    *filer >> kind;
    // The MDB record carries the kind without any shift.
    ReadRecord(*filer, kind, true);
    return Pelor::eOk;
}

PnDbObject& PnDbSurf::SetDataFrom(const PnDbObject* other) {
    PnDbEntity::SetDataFrom(other);
    const auto* s = dynamic_cast<const PnDbSurf*>(other);
    // Copying from itself has to stop here, before the delete frees the record to be copied.
    if (!s || s == this)
        return *this;
    delete m_pSurf;
    m_pSurf = s->m_pSurf ? s->m_pSurf->Copy() : nullptr;
    return *this;
}

short PnDbSurf::Draw3D(PnGL* gl) {
    DrawAttrib a;
    if (!m_pSurf || !PrepareDraw(gl, a))
        return 0;
    const pnent::GLSelectName name(this);
    // Traces and solids are drawn in the coordinates of their extrusion.
    const bool mapped = IsQuad() && !(EntFlags() & kNotExtruded);
    // The pushed matrix applies to the record's drawing alone. The same flag guards push and pop,
    // which keeps the matrix stack balanced.
    if (mapped) {
        double m[16];
        Extrusion().GetUcsMat(m);
        pnsurf::Out().PushMatrix(m);
    }
    m_pSurf->Draw3D(gl, a.colour, a.ltype, a.width, LineScale(), Thickness(), Extrusion());
    if (mapped)
        pnsurf::Out().PopMatrix();
    return 1;
}

short PnDbSurf::Draw(PnGL* gl) {
    if (gl && gl->m_n3DMode)
        return Draw3D(gl);
    DrawAttrib a;
    if (!m_pSurf || !PrepareDraw(gl, a))
        return 0;
    const auto entity = static_cast<long>(reinterpret_cast<std::intptr_t>(this));
    // Only traces and solids hold coordinates of their extrusion.
    const bool extruded = IsQuad() && !(EntFlags() & kNotExtruded);
    // The context's flag and matrix are changed for the extrusion and put back at the end, so that
    // the next entity is not drawn with them.
    const std::int16_t flag = gl->m_nFlag;
    const PnGeMatrix saved = gl->m_matrix;
    if (extruded) {
        // The plan of the extrusion's coordinates: its upper-left 2 x 2.
        double r[3][3];
        Extrusion().GetUcsMat(r);
        const PnGeMatrix plan(r[0][0], r[0][1], 0.0, r[1][0], r[1][1], 0.0);
        // The right-hand factor acts first: corners go from the extrusion's plan to the drawing,
        // then through the matrix already set. With the flag off the old matrix was not in use and
        // is left out.
        gl->m_matrix = (flag & PnGL::kMatrixOn) ? saved * plan : plan;
        gl->m_nFlag = static_cast<std::int16_t>(flag | PnGL::kMatrixOn);
    }
    m_pSurf->Draw(gl, a.colour, a.ltype, a.width, LineScale(), entity);
    if (extruded && !(EntFlags() & kNoThickness)) {
        // The copy raised by the thickness and the four lines joining them.
        auto* quad = static_cast<PsQuad*>(m_pSurf);
        const PnGeVector h = Extrusion() * Thickness();
        PnGePoint kept[4];
        // The record itself is moved to draw the raised copy. The corners are kept first and
        // restored exactly, where subtracting h again could leave rounding errors.
        for (int i = 0; i < 4; ++i) {
            kept[i] = quad->m_pt[i];
            quad->m_pt[i] = kept[i] + h;
        }
        m_pSurf->Draw(gl, a.colour, a.ltype, a.width, LineScale(), entity);
        for (int i = 0; i < 4; ++i)
            quad->m_pt[i] = kept[i];
        for (const PnGePoint& c : kept) {
            PnGeLine line(c, c + h, kPeSegment);
            // The edges are built from unmapped corners, so they need the same matrix that the two
            // outlines were drawn with.
            if (gl->m_nFlag & PnGL::kMatrixOn)
                line.Xform(gl->m_matrix);
            gl->DrawLine(line, a.colour, nullptr, 0.0, 1.0);
        }
    }
    if (extruded) {
        gl->m_matrix = saved;
        gl->m_nFlag = flag;
    }
    return 1;
}

short PnDbSurf::IsOn(const PnGePoint& p, double tol) {
    if (!m_pSurf)
        return 0;
    PnGePoint lo;
    PnGePoint hi;
    GetMBox(lo, hi);
    // A cheap test in plan against the box widened by tol, before the record does its exact one.
    if (p.x < lo.x - tol || p.y < lo.y - tol || p.x > hi.x + tol || p.y > hi.y + tol)
        return 0;
    return m_pSurf->IsOn(p, tol, Thickness(), Extrusion());
}

short PnDbSurf::Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                      int& kind) {
    if (!pts || !(mode & 3) || !IsQuad() || pnent::OutsideBox(*this, *pts, aperture))
        return 0;
    PnGePoint q[4];
    static_cast<const PsQuad*>(m_pSurf)->Outline(q);
    // Every edge sees the pick point itself (a line's snap moves it); the
    // nearest answer wins.
    const PnGePoint pick = pts[0];
    PnGePoint best = pick;
    double bestDist = dist;
    int bestKind = kind;
    short any = 0;
    for (int i = 0; i < 4; ++i) {
        // An edge's snap may have moved pts[0], so each edge starts again from the original pick.
        pts[0] = pick;
        double d = bestDist;
        int k = kind;
        if (PnGeLine(q[i], q[(i + 1) % 4], kPeSegment).Osnap(m, pts, mode, aperture, d, k) &&
            (!any || d < bestDist)) {
            any = 1;
            best = pts[0];
            bestDist = d;
            bestKind = k;
        }
    }
    // Without a hit this puts the pick point back, and dist and kind keep the caller's values.
    pts[0] = best;
    if (any) {
        dist = bestDist;
        kind = bestKind;
    }
    return any;
}

int PnDbSurf::RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& count,
                       unsigned short** stretch) {
    // Cleared before anything else, so the caller finds a defined value even if no marks are made.
    if (stretch)
        *stretch = nullptr;
    // A mode with 0x200 but not 0x400 goes to the record: 0x200 does, 0x600 takes the general
    // entity test.
    if (IsQuad() && (mode & 0x200) && !(mode & 0x400))
        return m_pSurf->RectPick(mode, p1, p2, p3, count, stretch);
    return PnDbEntity::RectPick(mode, p1, p2, p3, count, stretch);
}

short PnDbSurf::_Stretch(short which, const PnGeVector& delta, unsigned short* marks) {
    if (!IsQuad())
        return PnDbEntity::_Stretch(which, delta, marks);
    // The box is refreshed whatever the record returns, as this call is what moves the corners.
    const short r = m_pSurf->Stretch(which, delta, marks);
    SetMBox();
    return r;
}

void PnDbSurf::SetElevation(double z, short relative) {
    if (!IsQuad())
        return;
    for (PnGePoint& c : static_cast<PsQuad*>(m_pSurf)->m_pt)
        c.z = relative ? c.z + z : z;
    SetMBox();
}

short PnDbSurf::SnapVertex(PnGePoint& p, int& index, PnGePoint& snapped, double tol) {
    return m_pSurf ? m_pSurf->SnapVertex(p, index, snapped, tol) : 0;
}

short PnDbSurf::CalcTinHeight(PnGePoint p, double& z) const {
    // Heights exist for polygon meshes only, and this test is what makes the cast below valid.
    if (SurfType() != kPsPolyMesh)
        return 0;
    return static_cast<const PsPolyMesh*>(m_pSurf)->CalcTinHeight(p, z);
}

void PnDbSurf::UndoDataIO(char op, PnArchive& ar, void* extra) {
    GeometryUndo(op, ar, extra);
}

void PnDbSurf::JournalRecord(PnArchive& ar) const {
    // The journal keeps every z of the record too, whatever the model.
    struct Kept {
        std::int16_t was = PnDbEntity::m_bUndoRecord;
        Kept() { PnDbEntity::m_bUndoRecord = 1; }
        ~Kept() { PnDbEntity::m_bUndoRecord = was; }
    } kept;
    m_pSurf->Serialize(ar);
}

// The box comes first, then the record, with z in both, so the unnamed flag is not used. An entity
// without a record writes just the box.
void PnDbSurf::WriteGeometry(PnArchive& ar, bool) const {
    PnGePoint lo;
    PnGePoint hi;
    GetMBox(lo, hi);
    pnent::WritePoint(ar, lo, true);
    pnent::WritePoint(ar, hi, true);
    if (!m_pSurf)
        return;
    JournalRecord(ar);
}

// Refills the existing record, which must be of the kind that was written, since the journal does
// not name it. The box is taken from the journal and not worked out again.
void PnDbSurf::ReadGeometry(PnArchive& ar, bool) {
    PnGePoint lo;
    PnGePoint hi;
    pnent::ReadPoint(ar, lo, true, "surface box");
    pnent::ReadPoint(ar, hi, true, "surface box");
    SetBox(lo, hi);
    if (!m_pSurf)
        return;
    // Meshes and trimmed surfaces give up their present data before Serialize loads the journal's
    // over it.
    if (SurfType() == kPsPolyMesh)
        static_cast<PsPolyMesh*>(m_pSurf)->FreeData();
    else if (SurfType() == kPsTrimSurf && gp && gp->m_pBspInf)
        gp->m_pBspInf->FreeData(this);
    JournalRecord(ar);
}

PnDbEntity* PnDbSurf::_Xform(const PnGeMatrix& m) {
    if (m_pSurf) {
        m_pSurf->Xform(m);
        SetMBox();
    }
    return nullptr;
}
