#include "pnstore/PnDbLine.h"

#include <algorithm>
#include <cmath>

#include <GL/gl.h>

#include <vector>

#include "pnstore/PnEntityForms.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnEntityModelLink.h"
#include "pnstore/PnTableLinks.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"
#include "PnSurfGL.h"

PN_IMPLEMENT_SERIAL(PnDbLine, PnDbCurve, 0)
PN_IMPLEMENT_SERIAL(PnDbHatchLine, PnDbLine, 0)

namespace {

bool IsLineKind(int kind) {
    return kind >= kPeSegmentNoEqual && kind <= kPeInfiniteLine;
}

bool IsSegment(PeLineType kind) {
    return kind == kPeSegmentNoEqual || kind == kPeSegment;
}

} // namespace

PnDbLine::PnDbLine() : PnDbCurve(nullptr, -1, nullptr, 0.0, 1.0, nullptr) {}

PnDbLine::PnDbLine(const PnDbObject* owner, std::int16_t colour,
                   const PnDbLinetypeTableRecord* ltype, double width, double scale,
                   const PnDbLayerTableRecord* layer, const PnGePoint& start, const PnGePoint& end,
                   PeLineType kind)
    : PnDbCurve(owner, colour, ltype, width, scale, layer), m_line(start, end, kind) {
    SetMBox();
}

void PnDbLine::SetMBox() {
    PnGePoint lo(GfEmptyBoxMin());
    PnGePoint hi(GfEmptyBoxMax());
    m_line.GetMBox(lo, hi);
    if (std::abs(Thickness()) > gvGeoTol) {
        const PnGeVector e = Extrusion() * Thickness();
        GfWidenBox(lo, hi, m_line.StartPt() + e);
        GfWidenBox(lo, hi, m_line.EndPt() + e);
    }
    SetBox(lo, hi);
}

short PnDbLine::TwoPointPick(int mode, const PnGePoint& p1, const PnGePoint& p2, short& stretch,
                             double tol) {
    if (!IsSegment(Type())) {
        stretch = 0;
        return 0;
    }
    const short r = PnDbEntity::TwoPointPick(mode, p1, p2, stretch, tol);
    return r == -999 ? 0 : r;
}

short PnDbLine::IsOn(const PnGePoint& p, double tol) {
    if (IsSegment(Type()) && !PnDbEntity::IsOn(p, tol))
        return 0;
    return m_line.IsOn(p, tol);
}

short PnDbLine::DrawSegment(PnGL* gl, const PnGeLine& seg, std::int16_t colour,
                            PnDbLinetypeTableRecord* ltype, double width, double scale) const {
    // The surface chooses OpenGL, the plotter, a pen or one pixel.
    return gl->DrawLine(seg, colour, ltype, width, scale);
}

short PnDbLine::Draw(PnGL* gl) {
    if (gl && gl->m_n3DMode)
        return Draw3D(gl);
    DrawAttrib a;
    if (!PrepareDraw(gl, a, IsSegment(Type())))
        return 0;
    const bool matrix = gl->m_nFlag & PnGL::kMatrixOn;
    const double width = matrix ? GfMatrixWidth(a.width, gl->m_matrix) : a.width;
    const auto moved = [&](PnGeLine seg) {
        if (matrix)
            seg.Xform(gl->m_matrix);
        return seg;
    };
    if (!DrawSegment(gl, moved(m_line), a.colour, a.ltype, width, LineScale()))
        return 0;
    if (EntFlags() & (kNotExtruded | kNoThickness))
        return 1;
    const PnGeVector e = Extrusion() * Thickness();
    const PnGePoint s = m_line.StartPt();
    const PnGePoint t = m_line.EndPt();
    if (!DrawSegment(gl, moved(PnGeLine(s + e, t + e, Type())), a.colour, a.ltype, width,
                     LineScale()))
        return 0;
    for (const PnGePoint& p : {s, t})
        if (!DrawSegment(gl, moved(PnGeLine(p, p + e, kPeSegment)), a.colour, nullptr, 0.0, 1.0))
            return 0;
    return 1;
}

short PnDbLine::Draw3D(PnGL* gl) {
    DrawAttrib a;
    if (!PrepareDraw(gl, a, IsSegment(Type())))
        return 0;
    const bool named = gp && gp->m_bGLSelectName;
    if (named)
        glPushName(static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(this)));
    const bool matrix = gl->m_nFlag & PnGL::kMatrixOn;
    PnGeLine seg = m_line;
    if (matrix)
        seg.Xform(gl->m_matrix);
    gl->SetGLAttrib(a.colour, a.ltype, matrix ? GfMatrixWidth(a.width, gl->m_matrix) : a.width,
                    LineScale());
    const PnGePoint s = seg.StartPt();
    const PnGePoint t = seg.EndPt();
    if (std::abs(Thickness()) < gvGeoTol) {
        if (a.ltype && a.ltype->Dashes()) {
            gl->DrawLineWithLtypeByOpenGL(seg, a.ltype, LineScale());
        } else {
            glBegin(GL_LINES);
            glVertex3d(s.x, s.y, s.z);
            glVertex3d(t.x, t.y, t.z);
            glEnd();
        }
    } else {
        const PnGePoint ends[2] = {s, t};
        pnsurf::Sides(*gl, ends, 2, Extrusion() * Thickness());
    }
    if (named)
        glPopName();
    return 1;
}

short PnDbLine::Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                      int& kind) {
    if (!pts)
        return 0;
    if (Type() == kPeSegment && !PnDbEntity::IsOn(*pts, aperture))
        return 0;
    return m_line.Osnap(m, pts, mode, aperture, dist, kind);
}

short PnDbLine::NearVertexSnap(PnGePoint& p, double tol) const {
    const PeLineType kind = Type();
    if (IsSegment(kind))
        return PnDbCurve::NearVertexSnap(p, tol);
    const PnGePoint s = m_line.StartPt();
    const PnGePoint e = m_line.EndPt();
    if (kind == kPeStartBoundedRay) {
        p.z = s.z;
        if (p.DistanceToIn2D(s) <= tol) {
            p = s;
            return -1;
        }
    }
    p.z = e.z;
    if (kind == kPeEndBoundedRay && p.DistanceToIn2D(e) <= tol) {
        p = e;
        return 1;
    }
    return 0;
}

short PnDbLine::_Stretch(short which, const PnGeVector& delta, unsigned short* marks) {
    if ((which & 3) == 3)
        return PnDbEntity::_Stretch(which, delta, marks);
    if (!m_line.Stretch(which, delta, marks))
        return 0;
    SetMBox();
    return 1;
}

void PnDbLine::SetElevation(double z, short relative) {
    PnGePoint s = m_line.StartPt();
    PnGePoint e = m_line.EndPt();
    s.z = relative ? s.z + z : z;
    e.z = relative ? e.z + z : z;
    m_line = PnGeLine(s, e, Type());
    SetMBox();
}

short PnDbLine::_Trim(short mode, PnGePoint* points) {
    return m_line.Trim(mode, points) ? 1 : 0;
}

PnDbCurve* PnDbLine::_Split(short mode, PnGePoint* at) {
    if (!at)
        return nullptr;
    const PeLineType kind = Type();
    const short end = SameOfEnd(at, gvGeoTol);
    const bool realStart = IsSegment(kind) || kind == kPeStartBoundedRay;
    const bool realEnd = IsSegment(kind) || kind == kPeEndBoundedRay;
    if (end < 0 && realStart)
        return this;
    if (end > 0 && realEnd)
        return nullptr;
    return SplitOff(mode, at);
}

short PnDbLine::ChangeData(void* data) {
    Journal(PnUndo::kEntGeometry, this, nullptr);
    if (!data)
        return 0;
    m_line = *static_cast<const PnGeLine*>(data);
    return 1;
}

short PnDbLine::TrimInfLine(double pa, double pb, PnGePoint at, PnGePoint) {
    Journal(PnUndo::kEntGeometry, this, nullptr);
    const PnGePoint s = m_line.StartPt();
    const PnGePoint e = m_line.EndPt();
    const PnGeVector back = s - e;
    const PnGeVector ahead = e - s;
    const bool before = pa < pb;
    switch (Type()) {
    case kPeEndBoundedRay:
        m_line = before ? PnGeLine(at + back, at, kPeEndBoundedRay) : PnGeLine(at, e, kPeSegment);
        break;
    case kPeStartBoundedRay:
        m_line =
            before ? PnGeLine(s, at, kPeSegment) : PnGeLine(at, at + ahead, kPeStartBoundedRay);
        break;
    case kPeInfiniteLine:
        m_line = before ? PnGeLine(at + back, at, kPeEndBoundedRay)
                        : PnGeLine(at, at + ahead, kPeStartBoundedRay);
        break;
    default:
        break;
    }
    SetMBox();
    return 1;
}

PnDbEntity* PnDbLine::_Xform(const PnGeMatrix& m) {
    m_line.Xform(m);
    SetMBox();
    return nullptr;
}

void PnDbLine::UndoDataIO(char op, PnArchive& ar, void* extra) {
    GeometryUndo(op, ar, extra);
}

void PnDbLine::EnqGeoEntities(PnPtrList& out) {
    out.AddTail(new PnGeLine(m_line));
}

void PnDbLine::SetFileCode(std::int16_t code) {
    if (IsLineKind(code))
        m_line.SetLineType(static_cast<PeLineType>(code));
}

short PnDbLine::GetParamAtPoint(const PnGePoint& p, double& param, double tol) const {
    return m_line.IntersectWith(p, param, tol);
}

void PnDbLine::GetData(PnGePoint& start, PnGePoint& end, PeLineType& kind) const {
    start = m_line.StartPt();
    end = m_line.EndPt();
    kind = m_line.LineType();
}

short PnDbLine::SetStartPt(const PnGePoint& p, short journal) {
    JournalGeometry(journal);
    m_line = PnGeLine(p, m_line.EndPt(), m_line.LineType());
    return 1;
}

short PnDbLine::SetEndPt(const PnGePoint& p, short journal) {
    JournalGeometry(journal);
    m_line = PnGeLine(m_line.StartPt(), p, m_line.LineType());
    return 1;
}

short PnDbLine::SetLine(const PnGeLine& line, short journal) {
    JournalGeometry(journal);
    m_line = line;
    return 1;
}

short PnDbLine::SetLineType(PeLineType kind, short journal) {
    JournalGeometry(journal);
    return m_line.SetLineType(kind);
}

PnDbObject& PnDbLine::SetDataFrom(const PnDbObject* other) {
    PnDbCurve::SetDataFrom(other);
    if (const auto* l = dynamic_cast<const PnDbLine*>(other))
        m_line = l->m_line;
    return *this;
}

void PnDbLine::Serialize(PnArchive& ar) {
    PnDbCurve::Serialize(ar);
    GeometryForm(ar, pnent::WithZ());
}

void PnDbLine::WriteGeometry(PnArchive& ar, bool withZ) const {
    pnent::WritePoint(ar, m_line.StartPt(), withZ);
    pnent::WritePoint(ar, m_line.EndPt(), withZ);
    ar << static_cast<std::int16_t>(m_line.LineType());
}

void PnDbLine::ReadGeometry(PnArchive& ar, bool withZ) {
    PnGePoint s = m_line.StartPt();
    PnGePoint e = m_line.EndPt();
    pnent::ReadPoint(ar, s, withZ, "line point");
    pnent::ReadPoint(ar, e, withZ, "line point");
    std::int16_t kind = 0;
    ar >> kind;
    if (!IsLineKind(kind))
        throw PnArchiveException(PnArchiveException::badData, "line kind out of range");
    m_line = PnGeLine(s, e, static_cast<PeLineType>(kind));
    SetMBox();
}

Pelor::ErrorStatus PnDbLine::MdbSerialize(PnMdbFiler* filer) {
    PnDbCurve::MdbSerialize(filer);
    GeometryForm(*filer, true);
    return Pelor::eOk;
}

// ---- hatch lines ---------------------------------------------------------

PnDbHatchLine::PnDbHatchLine(const PnDbObject* owner, std::int16_t colour,
                             const PnDbLinetypeTableRecord* ltype, double width, double scale,
                             const PnDbLayerTableRecord* layer, const PnGePoint& start,
                             const PnGePoint& end, PeLineType kind, double offset)
    : PnDbLine(owner, colour, ltype, width, scale, layer, start, end, kind), m_dOffset(offset) {}

double PnDbHatchLine::SetOffset(double offset) {
    const double old = m_dOffset;
    m_dOffset = offset;
    return old;
}

PnDbObject& PnDbHatchLine::SetDataFrom(const PnDbObject* other) {
    PnDbLine::SetDataFrom(other);
    if (const auto* h = dynamic_cast<const PnDbHatchLine*>(other))
        m_dOffset = h->m_dOffset;
    return *this;
}

short PnDbHatchLine::Draw(PnGL* gl) {
    PnDbLinetypeTableRecord* own = nullptr;
    GetCurLinetype(own);
    if (!own || own->AsciiDesc() != "HatchPattern" || !own->Dashes() || (gl && gl->m_n3DMode))
        return PnDbLine::Draw(gl);
    DrawAttrib a;
    if (!PrepareDraw(gl, a))
        return 0;
    PnGeLine seg = Line();
    double offset = m_dOffset;
    if (gl->m_nFlag & PnGL::kMatrixOn) {
        seg.Xform(gl->m_matrix);
        double scale = 1.0;
        double angle = 0.0;
        gl->m_matrix.CheckNormal(scale, angle);
        offset *= scale;
    }
    PnGeLine clipped;
    if (!gl->ClipRectangle(seg, clipped))
        return 0;
    const bool plotting = gp && gp->m_bPlotting;
    dvp::DvPen* pen = nullptr;
    if (!plotting) {
        if (GfGLDraws(a.colour))
            gl->SetGLAttrib(a.colour, nullptr, a.width, 1.0);
        else
            pen = gl->GetPen(a.colour, a.width, 0);
    }
    // Every length of the pattern, however many it has.
    const PnArrayTemplate<double>& dashes = *own->Dashes();
    std::vector<double> lengths;
    for (int i = 0; i < dashes.GetCount() && i < 0x7FFF; ++i)
        lengths.push_back(dashes[i] * LineScale());
    const double phase = seg.StartPt().DistanceTo(clipped.StartPt()) + offset;
    gl->DrawHatchLine(clipped, a.colour, static_cast<short>(lengths.size()),
                      lengths.empty() ? nullptr : lengths.data(), phase);
    if (pen)
        gl->FreePen(pen);
    return 1;
}

void PnDbHatchLine::OffsetForm(PnArchive& ar) {
    if (ar.IsStoring())
        ar << m_dOffset;
    else
        m_dOffset = pnent::ReadFinite(ar, "hatch line offset");
}

void PnDbHatchLine::Serialize(PnArchive& ar) {
    PnDbLine::Serialize(ar);
    OffsetForm(ar);
}

Pelor::ErrorStatus PnDbHatchLine::MdbSerialize(PnMdbFiler* filer) {
    PnDbLine::MdbSerialize(filer);
    OffsetForm(*filer);
    return Pelor::eOk;
}

void GfPointDistToLine(const PnGePoint& p, const PnGePoint& a, const PnGePoint& b, double* dist,
                       double* t) {
    const PnGeVector ab = b - a;
    const PnGeVector ap = p - a;
    const double len2 = ab.DotProduct(ab);
    const double len = std::sqrt(len2);
    if (t)
        *t = len2 > 0.0 ? ap.DotProduct(ab) / len2 : 0.0;
    if (dist)
        *dist = len > 0.0 ? (ap ^ ab).Length() / len : ap.Length();
}
