#include "pnstore/PnDbLine.h"

#include <algorithm>
#include <cmath>

#include "pnstore/PnArchive.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbLine, PnDbCurve, 0)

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

PnDbEntity* PnDbLine::_Xform(const PnGeMatrix& m) {
    m_line.Xform(m);
    SetMBox();
    return nullptr;
}

void PnDbLine::UndoDataIO(char op, PnArchive& ar, void* extra) {
    if (op != PnUndo::kEntGeometry) {
        PnDbEntity::UndoDataIO(op, ar, extra);
        return;
    }
    if (ar.IsStoring()) {
        WriteGeometry(ar, true);
        return;
    }
    // The step can be redone; the journal keeps z whatever the model is.
    Journal(PnUndo::kEntGeometry, this, nullptr);
    ReadGeometry(ar, true);
}

void PnDbLine::EnqGeoEntities(PnPtrList& out) {
    out.AddTail(new PnGeLine(m_line));
}

void PnDbLine::SetFileCode(std::int16_t code) {
    if (IsLineKind(code))
        m_line.SetLineType(static_cast<PeLineType>(code));
}

short PnDbLine::GetDeriv(int order, double param, PnGeVector& d) const {
    return m_line.GetDeriv(order, param, d);
}

short PnDbLine::GetPointAtParam(double param, PnGePoint& p) const {
    p = m_line.PointAtParam(param);
    return 1;
}

short PnDbLine::GetParamAtPoint(const PnGePoint& p, double& param, double tol) const {
    return m_line.IntersectWith(p, param, tol);
}

short PnDbLine::GetPrjPointOnCurve(const PnGePoint& p, PnGePoint& on, double tol,
                                   short flag) const {
    on = m_line.PrjPointOnCurve(p, tol);
    return flag ? 1 : m_line.IsOn(on, tol);
}

void PnDbLine::GetData(PnGePoint& start, PnGePoint& end, PeLineType& kind) const {
    start = m_line.StartPt();
    end = m_line.EndPt();
    kind = m_line.LineType();
}

short PnDbLine::SetStartPt(const PnGePoint& p, short journal) {
    if (journal)
        Journal(PnUndo::kEntGeometry, this, nullptr);
    m_line = PnGeLine(p, m_line.EndPt(), m_line.LineType());
    return 1;
}

short PnDbLine::SetEndPt(const PnGePoint& p, short journal) {
    if (journal)
        Journal(PnUndo::kEntGeometry, this, nullptr);
    m_line = PnGeLine(m_line.StartPt(), p, m_line.LineType());
    return 1;
}

short PnDbLine::SetLine(const PnGeLine& line, short journal) {
    if (journal)
        Journal(PnUndo::kEntGeometry, this, nullptr);
    m_line = line;
    return 1;
}

short PnDbLine::SetLineType(PeLineType kind, short journal) {
    if (journal)
        Journal(PnUndo::kEntGeometry, this, nullptr);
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
    const bool model3D = m_bUndoRecord || GfModel3D() != 0;
    if (ar.IsStoring())
        WriteGeometry(ar, model3D);
    else
        ReadGeometry(ar, model3D);
}

void PnDbLine::WriteGeometry(PnArchive& ar, bool withZ) const {
    for (const PnGePoint& p : {m_line.StartPt(), m_line.EndPt()}) {
        ar << p.x << p.y;
        if (withZ)
            ar << p.z;
    }
    ar << static_cast<std::int16_t>(m_line.LineType());
}

void PnDbLine::ReadGeometry(PnArchive& ar, bool withZ) {
    PnGePoint ends[2] = {m_line.StartPt(), m_line.EndPt()};
    for (PnGePoint& p : ends) {
        ar >> p.x >> p.y;
        if (withZ)
            ar >> p.z;
    }
    std::int16_t kind = 0;
    ar >> kind;
    SetChecked(ends[0], ends[1], kind);
}

void PnDbLine::SetChecked(const PnGePoint& s, const PnGePoint& e, std::int16_t kind) {
    if (!IsLineKind(kind))
        throw PnArchiveException(PnArchiveException::badData, "line kind out of range");
    for (double v : {s.x, s.y, s.z, e.x, e.y, e.z})
        if (!std::isfinite(v))
            throw PnArchiveException(PnArchiveException::badData, "line point not finite");
    m_line = PnGeLine(s, e, static_cast<PeLineType>(kind));
    SetMBox();
}

Pelor::ErrorStatus PnDbLine::MdbSerialize(PnMdbFiler* filer) {
    PnDbCurve::MdbSerialize(filer);
    if (filer->IsStoring()) {
        filer->SavePoint(m_line.StartPt());
        filer->SavePoint(m_line.EndPt());
        *filer << static_cast<std::int16_t>(m_line.LineType());
        return Pelor::eOk;
    }
    PnGePoint s;
    PnGePoint e;
    std::int16_t kind = 0;
    filer->LoadPoint(s);
    filer->LoadPoint(e);
    *filer >> kind;
    if (!IsLineKind(kind))
        throw PnArchiveException(PnArchiveException::badData, "line kind out of range");
    m_line = PnGeLine(s, e, static_cast<PeLineType>(kind));
    SetMBox();
    return Pelor::eOk;
}
