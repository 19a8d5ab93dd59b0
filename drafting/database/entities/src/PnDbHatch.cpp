/*
 * Keeps the data of a hatch entity and works on it: one owned HATCH record holds the loops,
 * pattern, scale and angle. The entity's box and the record's draw data are derived from it, so
 * moving and undoing end by renewing the box and dropping the draw data. Picking looks at the
 * loops or at freshly made pattern lines. Explosion into lines and the geometry list share one
 * walk, EachPiece, which cuts the lines into dashes and dots and hands the pieces on. The file
 * form, the MDB form and undo share GradientForm for the gradient fields.
 */
#include "pnstore/PnDbHatch.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "pnstore/PnEntityForms.h"
#include "pnstore/PnGLBand.h"
#include "pnshape/PnGePointEnt.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnEntityModelLink.h"
#include "pnstore/PnTableLinks.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnDbSurf.h"
#include "pnstore/PnFile.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbHatch, PnDbEntity, 0)

namespace {

// One pixel of the active surface in drawing units (1 without one).
double OnePixel() {
    double px = 1.0;
    if (PnGL* gl = GfCurrentGL())
        gl->DLtoVDL(1, px);
    // A zero, negative or non-finite size falls back to 1, so the line maker gets a usable pixel.
    return px > 0.0 && std::isfinite(px) ? px : 1.0;
}

// A solid record of the four corners through the record's own MDB form:
// the surface entity's records are reached through their interface only.
PsSurf* SolidOf(const PnGePoint* corners) {
    PsSurf* s = PnDbSurf::MallocSurf(kPsSolid);
    if (!s)
        return nullptr;
    // The corners are written with a storing filer and read back with a loading one, so the record
    // fills itself. The caller owns the result; null means that the record could not be made or
    // read.
    PnMemFile file;
    {
        PnMdbFiler out(&file, PnArchive::store);
        for (int i = 0; i < 4; ++i)
            out.SavePoint(corners[i]);
    }
    const std::string bytes = file.Bytes();
    PnMemFile in(bytes.data(), bytes.size());
    PnMdbFiler filer(&in, PnArchive::load);
    // A failed read must not leak the half-filled record, so it is deleted here and the failure is
    // passed on as null.
    try {
        s->MdbSerialize(&filer);
    } catch (const PnArchiveException&) {
        delete s;
        return nullptr;
    }
    return s;
}

} // namespace

// Takes ownership of the hatch data, which the destructor deletes. The box is derived at once
// because picking and drawing reject by it.
PnDbHatch::PnDbHatch(const PnDbObject* owner, std::int16_t colour,
                     const PnDbLinetypeTableRecord* ltype, double width, double scale,
                     const PnDbLayerTableRecord* layer, HATCH* hatch)
    : PnDbEntity(owner, colour, ltype, width, scale, layer), m_pHatch(hatch) {
    SetMBox();
}

PnDbHatch::~PnDbHatch() {
    delete m_pHatch;
}

PnDbObject* PnDbHatch::_Copy() const {
    auto* h = new PnDbHatch;
    h->SetDataFrom(this);
    return h;
}

PnDbObject& PnDbHatch::SetDataFrom(const PnDbObject* other) {
    PnDbEntity::SetDataFrom(other);
    const auto* h = dynamic_cast<const PnDbHatch*>(other);
    // The base part is copied even from an entity that is no hatch. The test against this is
    // needed because the delete below would otherwise free the data that Copy is about to read.
    if (!h || h == this)
        return *this;
    delete m_pHatch;
    m_pHatch = h->m_pHatch ? h->m_pHatch->Copy() : nullptr;
    m_nGradient = h->m_nGradient;
    m_nGradientOption = h->m_nGradientOption;
    m_nGradColor1 = h->m_nGradColor1;
    m_nGradColor2 = h->m_nGradColor2;
    return *this;
}

// Changes the field alone; the undo step and the release of the draw data belong to SetHatchInfo.
void PnDbHatch::SetScale(double s) {
    if (m_pHatch)
        m_pHatch->scale = s;
}

void PnDbHatch::SetAngle(double a) {
    if (m_pHatch)
        m_pHatch->angle = a;
}

void PnDbHatch::SetPattern(const PnDbHatchPatternTableRecord* record, short journal) {
    // Journalled before the change, so that the record still holds the old pattern at that moment.
    if (journal)
        Journal(PnUndo::kEntHatch, this, nullptr);
    if (m_pHatch)
        m_pHatch->pattern = const_cast<PnDbHatchPatternTableRecord*>(record);
}

void PnDbHatch::GetHatchInfo(PnDbHatchPatternTableRecord*& record, double& scale,
                             double& angle) const {
    record = Pattern();
    scale = Scale();
    angle = Angle();
}

void PnDbHatch::SetHatchInfo(const PnDbHatchPatternTableRecord* record, double scale,
                             double angle) {
    // Comes before the assignments for the same reason as in SetPattern, but without a switch to
    // leave it out.
    Journal(PnUndo::kEntHatch, this, nullptr);
    if (!m_pHatch)
        return;
    m_pHatch->pattern = const_cast<PnDbHatchPatternTableRecord*>(record);
    m_pHatch->angle = angle;
    m_pHatch->scale = scale;
    // Lines made with the former pattern, angle or scale no longer fit, so they are dropped and
    // made again when next needed.
    m_pHatch->FreeDrawData();
}

PnDbSymbolTableRecord* PnDbHatch::StyleOf(short recordType) const {
    return recordType == 8 ? static_cast<PnDbSymbolTableRecord*>(Pattern()) : nullptr;
}

short PnDbHatch::ReplaceStyle(short recordType, const PnDbSymbolTableRecord* from,
                              PnDbSymbolTableRecord* to) {
    // A null or a record of another type fails the cast and gives 0, so the pattern cannot be
    // cleared this way. The exchange happens only when the current pattern is exactly the one to
    // be replaced.
    auto* pattern = dynamic_cast<PnDbHatchPatternTableRecord*>(to);
    if (recordType != 8 || !m_pHatch || !pattern ||
        from != static_cast<const PnDbSymbolTableRecord*>(m_pHatch->pattern))
        return 0;
    m_pHatch->pattern = pattern;
    return 1;
}

// Has to follow a change of the loops, since IsOn, RectPick and Draw use the stored box for early
// rejection. Without hatch data the previous box stays.
void PnDbHatch::SetMBox() {
    if (!m_pHatch)
        return;
    PnGePoint lo, hi;
    m_pHatch->GetMBox(lo, hi);
    SetBox(lo, hi);
}

PnDbEntity* PnDbHatch::_Xform(const PnGeMatrix& m) {
    if (!m_pHatch)
        return nullptr;
    m_pHatch->_Xform(m);
    // CheckNormal splits the matrix into a scale and an angle; a gradient hatch adds that angle to
    // its own, and the scale is not used here.
    if (m_nGradient) {
        double s = 0.0, a = 0.0;
        m.CheckNormal(s, a);
        m_pHatch->angle += a;
    }
    SetMBox();
    m_pHatch->FreeDrawData();
    return nullptr;
}

// The handle arguments are ignored: the hatch moves as a whole by delta, whichever points were
// caught.
short PnDbHatch::_Stretch(short, const PnGeVector& delta, unsigned short*) {
    _Xform(PnGeMatrix::Translation(delta));
    return 1;
}

short PnDbHatch::IsOn(const PnGePoint& p, double tol) {
    if (!m_pHatch || pnent::OutsideBox(*this, p, tol))
        return 0;
    // A bounded hatch is hit by its area: the point must lie in the outer loop and in none of the
    // inner ones. Other hatches are hit by their lines.
    if (m_pHatch->outerBounded) {
        if (!m_pHatch->outerLoop || !m_pHatch->outerLoop->LoopContain1(p))
            return 0;
        for (const HATCH_LOOP* l = m_pHatch->innerLoops; l; l = l->next)
            if (l->LoopContain1(p))
                return 0;
        return 1;
    }
    const PnGePoint zero;
    HATCH_DRAW_DATA* d = m_pHatch->MakeDrawHatchData(0, OnePixel(), 0, &zero, &zero, 1.0, 0);
    if (!d)
        return 0;
    // The test takes the whole line without its dash pattern, so a point in a gap between two
    // dashes counts as a hit.
    for (const PnGeLine& l : d->lines)
        if (l.IsOn(p, tol))
            return 1;
    m_pHatch->FreeDrawData();
    return 0;
}

int PnDbHatch::RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int&,
                        unsigned short** stretch) {
    if (stretch)
        *stretch = nullptr;
    if (!m_pHatch)
        return 0;
    // These two bits choose the test: 0 accepts a hatch wholly inside the window, 0x20 takes p1 to
    // p2 as a single crossing line, and other values also accept a window that crosses the hatch.
    const int kind = mode & 0x30;
    PnGePoint lo, hi;
    GetMBox(lo, hi);
    // Strict comparisons, with p1 as the lower left corner, p2 giving the right side and p3 the
    // top. A box that just touches the window is not inside it.
    if (kind != 0x20 && hi.x < p2.x && hi.y < p3.y && lo.x > p1.x && lo.y > p1.y)
        return 1;
    if (kind == 0)
        return 0;
    std::vector<PnGePoint> figure;
    if (kind == 0x20)
        figure = {p1, p2};
    else
        figure = {p1, p2, PnGePoint(p2.x, p3.y, 0.0), p3};
    // The box of the figure gives a cheap rejection before the loops are looked at.
    PnGePoint flo = figure[0], fhi = figure[0];
    for (const PnGePoint& p : figure)
        GfWidenBox(flo, fhi, p);
    if (fhi.x < lo.x || fhi.y < lo.y || flo.x > hi.x || flo.y > hi.y)
        return 0;
    if (m_pHatch->outerBounded) {
        const PnGePoint c[4] = {lo, PnGePoint(hi.x, lo.y, 0.0), hi, PnGePoint(lo.x, hi.y, 0.0)};
        bool any = false;
        for (int i = 0; i < 4 && !any; ++i)
            any = PnGeLine(c[i], c[(i + 1) % 4], kPeSegment)._RectPickLine(mode, p1, p2, p3) != 0;
        if (!any)
            return 0;
    }
    // Two points make one side; closing them into a ring would test the same line twice. Four
    // points make four sides, the last running back to the first.
    const std::size_t sides = figure.size() == 2 ? 1 : 4;
    for (std::size_t i = 0; i < sides; ++i) {
        const PnGeLine side(figure[i], figure[(i + 1) % figure.size()], kPeSegment);
        for (const HATCH_LOOP* l : m_pHatch->Loops())
            if (l->DoesIntersectionExist(side))
                return 1;
    }
    return 0;
}

// ---- explosion and the geometry list --------------------------------------

void GfSplitHatchLine(const PnGeLine& line, const double* dashes, int count, double offset,
                      PnPtrList& out) {
    // A positive entry is a dash, a negative one a gap and zero a dot. T is the length of one full
    // round, so 3, -1 gives T = 4. The new pieces in the list belong to the caller.
    const PnGePoint S = line.StartPt(), E = line.EndPt();
    double T = 0.0;
    bool gaps = false;
    for (int i = 0; i < count; ++i) {
        T += std::fabs(dashes[i]);
        gaps = gaps || dashes[i] < 0.0;
    }
    const double len = S.DistanceToIn2D(E);
    // Without a gap, with fewer than two entries or with an unusable period the line stays whole.
    // A line without length then adds nothing.
    if (!gaps || count <= 1 || T < gvGeoTol || !std::isfinite(T)) {
        if (!S.IsEqualTo(E, gvGeoTol))
            out.AddTail(new PnGeLine(S, E, kPeSegment));
        return;
    }
    // Beyond this a line holds more pieces than any picture shows.
    if ((len / T + 2.0) * count > static_cast<double>(PnGL::kMaxDashPieces)) {
        out.AddTail(new PnGeLine(S, E, kPeSegment));
        return;
    }
    // A line without length gets the x axis as direction, which avoids dividing by zero and still
    // lets a dot come out.
    const PnGeVector u = len > 0.0 ? (E - S) * (1.0 / len) : PnGeVector(1.0, 0.0, 0.0);
    // Finds the entry in which the line starts. With 3, -1 and r = 3.5 the sums are 3 and 4, so it
    // starts in the gap with 0.5 left, and the first dash runs from 0.5 to 3.5.
    const double r = GfHatchPhase(offset, T);
    int i = 0;
    double F = 0.0;
    for (i = 0; i < count; ++i) {
        F += std::fabs(dashes[i]);
        if (F >= r)
            break;
    }
    // Rounding can leave the full sum just below r, and the index would then run past the last
    // entry.
    i = std::min(i, count - 1);
    double s = std::min(F - r, len), from = 0.0;
    // Closes the piece between from and s. A gap adds nothing but still moves from along, or the
    // next dash would begin too early.
    const auto emit = [&](double d) {
        const PnGePoint a = S + u * from, b = S + u * s;
        if (d > 0.0 && !a.IsEqualTo(b, gvGeoTol))
            out.AddTail(new PnGeLine(a, b, kPeSegment));
        else if (d == 0.0)
            out.AddTail(new PnGePosition(b, 0));
        from = s;
    };
    emit(dashes[i]);
    // The index runs on and wraps by the remainder. Dots do not advance s, but a full round adds
    // T, so the loop ends; the last piece is cut at the line's end.
    for (long k = i + 1; s < len; ++k) {
        const double d = dashes[k % count];
        s = std::min(s + std::fabs(d), len);
        emit(d);
    }
}

// Row j belongs to pattern line j, the same number that the draw data keeps in pen, so rows must
// not be skipped even when empty. A null pattern gives an empty table.
std::vector<std::vector<double>> PnDbHatch::DashTable(const PnDbHatchPatternTableRecord* pattern,
                                                      double factor) {
    std::vector<std::vector<double>> table;
    for (int j = 0; pattern && j < pattern->NumOfPatLines(); ++j) {
        PnArrayTemplate<double> dashes;
        pattern->GetDashLengthAt(j, dashes);
        std::vector<double> row;
        for (int k = 0; k < dashes.GetCount(); ++k)
            row.push_back(dashes[k] * factor);
        table.push_back(std::move(row));
    }
    return table;
}

// Callers must have checked m_pHatch. Each piece is a new object that put has to keep or delete.
// Returns false when no lines could be made.
template <class Put> bool PnDbHatch::EachPiece(Put put) {
    HATCH_DRAW_DATA* d = m_pHatch->drawData;
    if (!d) {
        const PnGePoint zero;
        d = m_pHatch->MakeDrawHatchData(0, OnePixel(), 0, &zero, &zero, 1.0, 0);
    }
    if (!d)
        return false;
    const PnDbHatchPatternTableRecord* pat = m_pHatch->pattern;
    // The count is tested first because front() needs a first element. A negative pen there marks
    // plain lines that have no pattern row.
    const bool dashed = d->count > 0 && d->pen.front() >= 0 && pat;
    const auto table =
        dashed ? DashTable(pat, m_pHatch->scale) : std::vector<std::vector<double>>();
    for (int n = 0; n < d->count; ++n) {
        const PnGeLine& l = d->lines[static_cast<std::size_t>(n)];
        if (l.StartPt().IsEqualTo(l.EndPt(), gvGeoTol))
            continue;
        const short j = d->pen[static_cast<std::size_t>(n)];
        PnPtrList pieces;
        if (dashed && j >= 0 && static_cast<std::size_t>(j) < table.size()) {
            const auto& row = table[static_cast<std::size_t>(j)];
            GfSplitHatchLine(l, row.data(), static_cast<int>(row.size()),
                             d->offsets[static_cast<std::size_t>(n)], pieces);
        } else {
            pieces.AddTail(new PnGeLine(l));
        }
        for (POSITION p = pieces.GetHeadPosition(); p;)
            put(static_cast<PnGeEntity*>(pieces.GetNext(p)));
    }
    // The pieces are objects of their own, so the lines they came from can go now.
    m_pHatch->FreeDrawData();
    return true;
}

// A gradient hatch is not exploded. The result is 0 when nothing was made.
short PnDbHatch::Explode(PnObList& out, const PnDbObject* owner) {
    if (!m_pHatch || m_nGradient)
        return 0;
    // Below this scale the hatch counts as solid and becomes triangles instead of lines, provided
    // its loops pass both tests.
    if (m_pHatch->scale < kSolidScale && m_pHatch->LoopConnected() && m_pHatch->InterInnerLoop()) {
        // Triangles near the origin, moved back to the hatch's place.
        PnGePoint lo, hi;
        GetMBox(lo, hi);
        const PnGeVector back(lo.x, lo.y, 0.0);
        // The hatch itself is shifted for a moment, through the record and not the entity, so the
        // box stays as it was. The move back must follow before the function can return.
        m_pHatch->_Xform(PnGeMatrix::Translation(PnGeVector(-lo.x, -lo.y, 0.0)));
        // Curves are approximated to a thousandth of the longer box side: a box of 200 by 50 gives
        // 0.2, unless gvGeoTol is larger.
        auto rings = m_pHatch->Rings(std::max(gvGeoTol, 1e-3 * std::max(hi.x - lo.x, hi.y - lo.y)));
        m_pHatch->_Xform(PnGeMatrix::Translation(back));
        const auto triangles = pngl::Triangles(rings);
        // Collected here first, so that a failure halfway can delete them and leave the output
        // list untouched.
        std::vector<PnDbEntity*> made;
        for (const auto& t : triangles) {
            // A solid has four corners, so the triangle's third one is given twice.
            const PnGePoint c[4] = {t[0] + back, t[1] + back, t[2] + back, t[2] + back};
            PsSurf* s = SolidOf(c);
            if (!s) {
                for (PnDbEntity* e : made)
                    delete e;
                return 0;
            }
            made.push_back(
                new PnDbSurf(nullptr, Color(), LineType(), LineWidth(), LineScale(), Layer(), s));
        }
        for (PnDbEntity* e : made)
            out.AddTail(e);
        return made.empty() ? 0 : 1;
    }
    // The dashes are already cut into separate pieces, so these entities get no line type of their
    // own. The points are read out before the piece is deleted.
    const auto put = [&](PnGeEntity* g) {
        if (g->EntType() == kPeLineEnt) {
            const auto* l = static_cast<const PnGeLine*>(g);
            out.AddTail(new PnDbLine(owner, Color(), nullptr, 0.0, 1.0, Layer(), l->StartPt(),
                                     l->EndPt(), kPeSegment));
        } else {
            const auto* p = static_cast<const PnGePosition*>(g);
            out.AddTail(
                new PnDbPosition(owner, Color(), nullptr, 0.0, 1.0, Layer(), p->Point(), 1));
        }
        delete g;
    };
    return EachPiece(put) ? 1 : 0;
}

void PnDbHatch::EnqGeoEntities(PnPtrList& out) {
    if (m_pHatch)
        EachPiece([&](PnGeEntity* g) { out.AddTail(g); });
}

// ---- records -------------------------------------------------------------

void PnDbHatch::GradientForm(PnArchive& ar) {
    // The casts fix these three fields at 32 bits whatever the width of the members. A change of
    // order or width here alters the file, MDB and undo forms together.
    if (ar.IsStoring()) {
        ar << m_nGradient << static_cast<std::int32_t>(m_nGradientOption)
           << static_cast<std::int32_t>(m_nGradColor1) << static_cast<std::int32_t>(m_nGradColor2);
        return;
    }
    std::int32_t option = 0, c1 = 0, c2 = 0;
    ar >> m_nGradient >> option >> c1 >> c2;
    m_nGradientOption = option;
    m_nGradColor1 = c1;
    m_nGradColor2 = c2;
}

void PnDbHatch::Serialize(PnArchive& ar) {
    PnDbEntity::Serialize(ar);
    // The small margin lets a version such as 2.6 pass although its floating point value may lie a
    // hair below.
    const double v = GfModelVersion();
    const bool gradient = v >= 2.6 - 1e-9, options = v >= 2.99 - 1e-9;
    if (ar.IsStoring()) {
        // An entity without data writes an empty record, so the reader finds the same layout
        // either way.
        HATCH empty;
        HATCH& h = m_pHatch ? *m_pHatch : empty;
        h.Serialize(ar);
        if (gradient)
            GradientForm(ar);
        if (options)
            ar << static_cast<std::int16_t>(h.extraOption)
               << static_cast<std::int16_t>(h.usePattern) << static_cast<std::int16_t>(h.crossHatch)
               << static_cast<std::int16_t>(h.outerBounded);
        return;
    }
    // Read into a new record, so an exception on the way frees it and leaves the present hatch
    // data in place.
    auto hatch = std::make_unique<HATCH>();
    hatch->Serialize(ar);
    if (gradient)
        GradientForm(ar);
    if (options) {
        // The order must match the storing branch: extraOption, usePattern, crossHatch,
        // outerBounded.
        std::int16_t o[4] = {};
        ar >> o[0] >> o[1] >> o[2] >> o[3];
        hatch->extraOption = o[0];
        hatch->usePattern = o[1];
        hatch->crossHatch = o[2];
        hatch->outerBounded = o[3];
    }
    delete m_pHatch;
    m_pHatch = hatch.release();
    SetMBox();
}

Pelor::ErrorStatus PnDbHatch::MdbSerialize(PnMdbFiler* filer) {
    PnDbEntity::MdbSerialize(filer);
    if (filer->IsStoring()) {
        HATCH empty;
        (m_pHatch ? m_pHatch : &empty)->MdbSerialize(filer);
        GradientForm(*filer);
        return Pelor::eOk;
    }
    // The gradient fields follow the hatch data without a version test, unlike in Serialize.
    auto hatch = std::make_unique<HATCH>();
    hatch->MdbSerialize(filer);
    GradientForm(*filer);
    delete m_pHatch;
    m_pHatch = hatch.release();
    SetMBox();
    return Pelor::eOk;
}

void PnDbHatch::UndoDataIO(char op, PnArchive& ar, void* extra) {
    // Attribute and layer steps concern the base entity, and without hatch data there is nothing
    // further to restore.
    if (op == PnUndo::kEntAttributes || op == PnUndo::kEntLayer || !m_pHatch) {
        PnDbEntity::UndoDataIO(op, ar, extra);
        return;
    }
    // While loading, the present state is journalled before it is overwritten, which is what makes
    // the step reversible.
    if (!ar.IsStoring())
        Journal(op, this, nullptr);
    m_pHatch->UndoDataIO(op, ar);
    GradientForm(ar);
    // The restored loops and pattern make the old lines and the old box invalid.
    if (!ar.IsStoring()) {
        m_pHatch->FreeDrawData();
        SetMBox();
    }
}
