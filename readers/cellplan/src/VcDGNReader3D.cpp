/*
 * Walks a 3D design file element by element and turns what it can draw into lines, polylines,
 * arcs, texts, NURBS curves and trimmed faces. Read drives the walk: ReadElement makes the next
 * element current_, Dispatch picks a maker by type, and the maker hands its entity to AddToLevel.
 * Makers that need the elements after their own advance the same cursor, so the walk resumes
 * behind whatever they consumed. AttachReference runs the same loop over another file by swapping
 * the cursor, scale and origin, and gathers the results in collected_ until they can be placed.
 * Elements that give nothing are mostly counted by reason and type, and LeftOut reports them after
 * the load.
 */
#include "DgnVector3D.h"
#include "VcDGNReader3D.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "DgnGeometry.h"
#include "cellplan/VcDGN.h"
#include "corvane/VcGL.h"
#include "corvane/VcString.h"
#include "corvane/VcTMat.h"
#include "corvane/VcListWalk.h"
#include "curvanta/analytic_makers.h"
#include "curvanta/eval_exports.h"
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "flatwork/VcText.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"
#include "massform/Vc3DArc.h"
#include "massform/Vc3DEllipse.h"
#include "massform/Vc3DLine.h"
#include "massform/Vc3DPolyline.h"
#include "massform/Vc3DText.h"
#include "massform/VcLoop.h"

using namespace cellplan::detail;
namespace fs = std::filesystem;

namespace {

// Reference files read for one load at most (a fan of attachments).
constexpr int kReferenceLoads = 256;
// Upper bound on the characters ElementText takes for a name that has no zero byte.
constexpr size_t kReferenceNameMax = 1024;

VcPoint3D P3(VK_POINT p) {
    return VcPoint3D(p.x, p.y, p.z);
}

} // namespace

// ---- geometry routines ----

void VgDgnQuatFrame(const int* four, double scale, VK_POINT* direction, VK_POINT* up,
                    VK_POINT* side) {
    // The four values are normalised before use, so their common scale does not matter: (0, 0, 0,
    // 5) has length 5 and becomes (0, 0, 0, 1). This is why FrameAt can pass a scale of 1.
    double q[4];
    double sum = 0.0;
    for (int i = 0; i < 4; ++i) {
        q[i] = four[i] / scale;
        sum += q[i] * q[i];
    }
    const double l = std::sqrt(sum);
    // Written as a negation so that a length that is not a number also takes the default axes,
    // which a plain test for zero would let through.
    if (!(l > 0.0)) {
        // No rotation stored: the file's own axes.
        *direction = {1.0, 0.0, 0.0};
        *up = {0.0, 1.0, 0.0};
        *side = {0.0, 0.0, 1.0};
        return;
    }
    for (double& v : q)
        v /= l;
    // Only two axes come from the matrix; the third is their cross product, so the frame is
    // right-handed whatever rounding the stored values carry.
    double m[16];
    VgDgnQuatMatrix(q, m);
    *direction = Unit({-m[10], m[9], m[8]});
    *up = Unit({m[6], -m[5], -m[4]});
    *side = Cross(*direction, *up);
}

// The tolerance is an absolute distance in drawing units and does not grow with the size of the
// model.
short VgDgnCoincident3D(const VK_POINT* a, const VK_POINT* b) {
    const VK_POINT d = Sub(*a, *b);
    return std::sqrt(Dot(d, d)) < 1e-7 ? 1 : 0;
}

// The cross product of two unit vectors has the sine of their angle as its length, so the test
// depends on direction and not on distance. Points on opposite sides of p count as collinear too.
short VgDgnCollinear(const VK_POINT* p, const VK_POINT* a, const VK_POINT* b) {
    const VK_POINT c = Cross(Unit(Sub(*a, *p)), Unit(Sub(*b, *p)));
    return std::sqrt(Dot(c, c)) < 1e-5 ? 1 : 0;
}

// Finds three points that span a plane by evaluating the curves at their knots: 0 when found, 1
// when the knots give fewer than three distinct points or all lie on one line. Points between
// knots are not sampled.
short VgDgnPlanePoints(VK_CURVE* const* curves, int count, VK_POINT* points[3]) {
    if (count < 1 || !curves[0] || !curves[0]->knots)
        return 1;
    GetPtfromNurbCv(curves[0], curves[0]->knots->data[0], 1, points[0]);
    int known = 1;
    for (int c = 0; c < count && known < 3; ++c) {
        VK_CURVE* cv = curves[c];
        if (!cv || !cv->knots)
            continue;
        // Starts at the second knot, and last is an inclusive index. Repeated knots evaluate to
        // the same point, which the Same tests below discard.
        for (int j = 1; j <= cv->knots->last && known < 3; ++j) {
            VK_POINT p{};
            if (GetPtfromNurbCv(cv, cv->knots->data[j], 1, &p) != 0)
                continue;
            if (known == 1) {
                if (!Same(p, *points[0])) {
                    *points[1] = p;
                    known = 2;
                }
            } else if (!Same(p, *points[0]) && !Same(p, *points[1]) &&
                       !VgDgnCollinear(points[0], points[1], &p)) {
                *points[2] = p;
                known = 3;
            }
        }
    }
    return known == 3 ? 0 : 1;
}

// ---- the frame ----

VcDGNReader3D::VcDGNReader3D(VcDGN* doc, VcGL* gl)
    : cursor_(&doc->GetFile().Bytes()), document_(doc), view_(gl) {
    elementTotal_ = doc->GetElementCount();
    // Scale and origin are members rather than read from the document each time, because
    // AttachReference replaces them while it reads another file.
    scale_ = doc->GetScale();
    const VcPoint2D o = doc->GetGlobalOrigin();
    origin_ = {o.x, o.y, doc->GetGlobalOriginZ()};
    const std::string path = static_cast<const char*>(doc->path);
    folder_ = fs::path(path).parent_path().string();
    std::error_code ec;
    // The canonical path lets AttachReference recognise a file that attaches itself, even when the
    // attachment spells the path differently.
    masterKey_ = fs::weakly_canonical(fs::absolute(path, ec), ec).string();
}

VcDGNReader3D::~VcDGNReader3D() {
    // Entities still collected belong to no one else.
    VgForEach<VcEntity>(collected_, [](VcEntity* e) { delete e; });
    collected_.RemoveAll();
}

// The return value of ConvertElement is not consulted; success is judged by made_, which
// AddToLevel raises. A file in which some elements fail therefore still counts as Made if one
// entity reached the document.
VdReadResult VcDGNReader3D::Read() {
    if (view_) {
        VcString title(" Dgn File: Parsing...");
        view_->PrintTitleOnProgressDlg(title, 0);
    }
    // ReadElement raises elementsRead_ for elements consumed inside converters as well, so the
    // limit covers those too.
    while (elementsRead_ < elementTotal_) {
        if (ReadElement() != 0)
            break;
        VcEntity* out = nullptr;
        ConvertElement(&out);
        // What the walk has passed is read again from the file if a lookup
        // needs it; the document holds no copy of the whole file.
        cursor_.GiveBackBehind();
        if (view_)
            view_->PrintOnProgressDlg(1, elementsRead_, elementTotal_, 1, 1);
    }
    if (view_)
        view_->PrintOnProgressDlg(1, elementTotal_, elementTotal_, 1, 1);
    return made_ > 0 ? VdReadResult::Made : VdReadResult::NothingMade;
}

// Returns 0 with the element in current_, or -1 at the end with elementLength_ left at 0. The
// cursor is saved before the step so that UnreadElement can take it back.
short VcDGNReader3D::ReadElement() {
    elementLength_ = 0;
    before_ = cursor_;
    if (!cursor_.Next(current_))
        return -1;
    elementLength_ = int(current_.size);
    ++elementsRead_;
    return 0;
}

// Only one step back is kept, so call this at most once after a ReadElement. current_ is not
// restored: it holds the element just given back until the next read.
void VcDGNReader3D::UnreadElement() {
    if (elementsRead_ <= 0)
        return;
    cursor_ = before_;
    --elementsRead_;
}

int VcDGNReader3D::PeekElementType() const {
    const DgnElement e = PeekElement();
    return e.size > 0 ? e.Type() : -1;
}

DgnElement VcDGNReader3D::PeekElement() const {
    // The step is taken on a copy of the cursor, so peeking leaves the walk, current_ and the
    // counters as they were.
    DgnElementCursor ahead = cursor_;
    DgnElement e;
    if (!ahead.Next(e))
        return DgnElement{};
    return e;
}

// Tells whether the next element is marked as a hole by bit 0x8000 of word 32 and is of a type
// that can bound one. It gives 0 at the end of the file.
short VcDGNReader3D::PeekHoleComponent() const {
    DgnElementCursor ahead = cursor_;
    DgnElement e;
    if (!ahead.Next(e) || !(e.Word(32) & 0x8000))
        return 0;
    const int t = e.Type();
    return t == 3 || t == 6 || t == 14 || t == 15 || t == 27 ? 1 : 0;
}

// The out pointer is set to null and stays so, because the makers pass their entities to
// AddToLevel themselves. A result of 0 does not mean that something was made; 1 marks a deleted
// element.
short VcDGNReader3D::ConvertElement(VcEntity** out) {
    *out = nullptr;
    if (current_.Deleted())
        return 1;
    const int type = current_.Type();
    if (type < 2 || type > 66)
        return 0;
    Dispatch();
    (void)type;
    return 0;
}

short VcDGNReader3D::Dispatch() {
    const int type = current_.Type();
    switch (type) {
    case 2: {
        // A cell whose first member is a face: the hole members after it
        // cut it.
        const int first = PeekElementType();
        // The tests run left to right, so the face is consumed only when it is a shape, complex
        // shape or ellipse that is not itself a hole. ReadElement then makes it current_, which
        // the makers read. In other cells just the header is passed over and the members arrive as
        // ordinary elements.
        if ((first == 6 || first == 14 || first == 15) && !PeekHoleComponent() &&
            ReadElement() == 0)
            return first == 6 ? MakeShape(1) : first == 14 ? MakeComplexShape(1) : MakeEllipse(1);
        return 0;
    }
    case 3:
        return MakeLine();
    case 4:
        return MakeLineString();
    case 5:
        // Attachments met while another reference is being read are passed over, so references are
        // followed one level deep. collected_ must be empty because AttachReference takes
        // everything in it as its own.
        if (current_.Level() == 9 && !collecting_ && collected_.GetSize() == 0)
            return AttachReference();
        return 0;
    case 6:
        return MakeShape();
    case 11:
        return MakeCurve();
    case 14:
        return MakeComplexShape(0);
    case 15:
        return MakeEllipse();
    case 16:
        return MakeArc();
    case 17:
        return MakeText();
    case 18:
        return MakeSurface();
    case 19:
        return MakeSolid();
    case 23:
        return MakeCone();
    case 24:
        if ((current_.Byte(40) & 0x80) || (current_.Byte(48) & 0x80)) {
            LeaveOut(24, "closed B-spline surfaces are not drawn");
            return 0;
        }
        return MakeBSplineSurface();
    case 27:
        return (current_.Byte(40) & 0x80) ? MakeClosedBSplineCurve() : MakeBSplineCurve();
    // The components that follow a definition have to be consumed here; otherwise the walk would
    // draw them as ordinary elements at the definition's own coordinates.
    case 34:
        return SkipSharedCellDefinition();
    case 35:
        LeaveOut(35, "shared cells are not drawn in 3D files");
        return 0;
    case 33:
    case 36:
        LeaveOut(type, "elements of types this reader does not draw in 3D files");
        return 0;
    default:
        return 0;
    }
}

void VcDGNReader3D::AddToLevel(VcEntity* entity, short level) {
    if (!entity)
        return;
    // While a reference is read its entities are only parked: they are neither counted nor given a
    // level until AttachReference has moved them and calls this again with collecting_ off.
    if (collecting_) {
        collected_.AddTail(entity);
        return;
    }
    ++made_;
    document_->AddEntity(entity);
    // Levels 1 to 64 map to list indexes 0 to 63. An entity with another level number still
    // belongs to the document but appears in no level list.
    if (level >= 1 && level <= 64)
        document_->levelLists[level - 1].AddTail(entity);
}

std::vector<std::string> VcDGNReader3D::LeftOut() const {
    std::vector<std::string> lines;
    for (const std::string& name : references_)
        lines.push_back("Reference file not read: " + name);
    // One line per reason, with the counts of each type joined: two zero-length lines give a line
    // ending in "by type: 3 (2)".
    for (const auto& [reason, byType] : leftOut_) {
        std::string text;
        for (const auto& [type, n] : byType)
            text +=
                (text.empty() ? "" : ", ") + std::to_string(type) + " (" + std::to_string(n) + ")";
        lines.push_back(reason + ", by type: " + text);
    }
    for (std::string& line : DgnFallbackFontNote(replacedFonts_))
        lines.push_back(std::move(line));
    return lines;
}

// ---- field readers ----

VK_POINT VcDGNReader3D::PointAt(const DgnElement& e, size_t at) const {
    // The origin is subtracted after scaling, so origin_ has to be in drawing units. A point takes
    // 12 bytes, three 32-bit values, which is the stride VertexPoints uses.
    double p[3];
    VgDgnPoint3D(e.Raw32(at), e.Raw32(at + 4), e.Raw32(at + 8), scale_, p);
    return {p[0] - origin_.x, p[1] - origin_.y, p[2] - origin_.z};
}

VK_POINT VcDGNReader3D::PositionAt(const DgnElement& e, size_t at) const {
    // Counterpart of PointAt for coordinates stored as 8-byte values, 24 bytes in all. The same
    // origin is subtracted, so both kinds of point line up.
    return {VgDgnStoredDouble(e, at, scale_) - origin_.x,
            VgDgnStoredDouble(e, at + 8, scale_) - origin_.y,
            VgDgnStoredDouble(e, at + 16, scale_) - origin_.z};
}

double VcDGNReader3D::LengthAt(const DgnElement& e, size_t at) const {
    // A length is scaled but not shifted by the origin, unlike a position.
    return VgDgnStoredDouble(e, at, scale_);
}

void VcDGNReader3D::FrameAt(const DgnElement& e, size_t at, VK_POINT* x, VK_POINT* y,
                            VK_POINT* z) const {
    int q[4];
    for (int i = 0; i < 4; ++i)
        q[i] = e.FileInt(at + 4 * size_t(i));
    VgDgnQuatFrame(q, 1.0, x, y, z);
}

bool VcDGNReader3D::VertexPoints(const DgnElement& e, std::vector<VK_POINT>* out) const {
    out->clear();
    // The count is read as signed, so 0xFFFF becomes -1 and is rejected. The size test then needs
    // 12 bytes per vertex from offset 38: five vertices take 60 bytes, up to offset 97.
    const int n = int16_t(e.Word(36));
    if (n <= 0 || !e.Has(38, 12 * size_t(n)))
        return false;
    out->reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const VK_POINT p = PointAt(e, 38 + 12 * size_t(i));
        // One coordinate that is not finite rejects the whole element. The points read before it
        // remain in out, so callers must not use the vector after false.
        if (!Finite(p))
            return false;
        out->push_back(p);
    }
    return true;
}

// Null passes through as null, so the component readers can hand over a curve maker's result
// without testing it first.
VcNurbCv* VcDGNReader3D::NewCurve(VK_CURVE* curve, const DgnElement& e) const {
    if (!curve)
        return nullptr;
    const VS_ATTRIB a = VgDgnElementAttrib(e);
    return new VcNurbCv(curve, a.lineType, a.color, 0.0);
}

std::string VcDGNReader3D::ElementText(size_t offset, size_t max) const {
    std::string s;
    // Bounded by the element's size as well as by max, so a text without a zero byte ends with the
    // element.
    for (size_t i = offset; i < current_.size && s.size() < max; ++i) {
        const char c = char(current_.bytes[i]);
        if (c == 0)
            break;
        s.push_back(c);
    }
    return s;
}

// ---- wires ----

namespace {

// Consecutive duplicates dropped: the first point stays.
std::vector<VK_POINT> WithoutRepeats(const std::vector<VK_POINT>& p) {
    std::vector<VK_POINT> kept;
    // Each point is compared with the last one kept, not with its neighbour in the input, so small
    // steps that add up beyond the tolerance are not lost. A, A, B, A gives A, B, A: a closing
    // point equal to the first one stays.
    for (const VK_POINT& q : p)
        if (kept.empty() || !Same(q, kept.back()))
            kept.push_back(q);
    return kept;
}

} // namespace

short VcDGNReader3D::MakeLine() {
    // Two points of 12 bytes each, at 36 and 48.
    if (!current_.Has(36, 24)) {
        LeaveOut(3, "damaged elements (shorter than their fields)");
        return 1;
    }
    const VK_POINT a = PointAt(current_, 36), b = PointAt(current_, 48);
    if (Same(a, b)) {
        LeaveOut(3, "lines of no length (points) were left out");
        return 1;
    }
    VcPoint3D s = P3(a), t = P3(b);
    AddToLevel(new Vc3DLine(s, t, VgDgnElementAttrib(current_)), short(current_.Level()));
    return 0;
}

short VcDGNReader3D::MakeLineString() {
    std::vector<VK_POINT> p;
    if (!VertexPoints(current_, &p)) {
        LeaveOut(4, "damaged elements (counts or points outside the element)");
        return 1;
    }
    const std::vector<VK_POINT> kept = WithoutRepeats(p);
    std::vector<VcPoint3D> v;
    for (const VK_POINT& q : kept)
        v.push_back(P3(q));
    VS_3DPOLYLINE rec{int(v.size()), v.data()};
    AddToLevel(new Vc3DPolyline(rec, VgDgnElementAttrib(current_)), short(current_.Level()));
    return 0;
}

// Builds an order 4 curve that runs from p[2] to p[n - 3]; the two points at either end only shape
// the tangents. Fewer than 6 points give null, since both p[2] and p[3] need two chords on each
// side.
VK_CURVE* VcDGNReader3D::AkimaCurve(int n, const VK_POINT* p, double threshold) {
    if (n < 6)
        return nullptr;
    std::vector<VK_POINT> m(static_cast<size_t>(n - 1));
    for (int k = 0; k + 1 < n; ++k)
        m[size_t(k)] = Unit(Sub(p[k + 1], p[k]));
    std::vector<VK_POINT> t(static_cast<size_t>(n));
    auto coord = [](const VK_POINT& v, int c) { return c == 0 ? v.x : c == 1 ? v.y : v.z; };
    for (int j = 2; j <= n - 3; ++j) {
        double r[3];
        for (int c = 0; c < 3; ++c) {
            // Works on each coordinate separately. w1 is the change of chord direction before
            // point j and w2 the change after it, and each weights the chord on the other side, so
            // the tangent leans towards the straighter side. With w1 = 0 the result is exactly the
            // chord before j.
            const double w1 = std::fabs(coord(m[size_t(j - 1)], c) - coord(m[size_t(j - 2)], c));
            const double w2 = std::fabs(coord(m[size_t(j + 1)], c) - coord(m[size_t(j)], c));
            const double a = coord(m[size_t(j - 1)], c), b = coord(m[size_t(j)], c);
            // When the direction hardly changes on either side the weights would divide by almost
            // nothing, so the mean of the two chords is taken.
            r[c] = w1 + w2 >= threshold ? (a * w2 + b * w1) / (w1 + w2) : (a + b) / 2.0;
        }
        t[size_t(j)] = {r[0], r[1], r[2]};
    }
    // One starting control point plus three for each of the n - 5 spans: 6 points give 4, and 7
    // points give 7.
    const int count = 3 * n - 14;
    VK_CURVE* cv = bsp_cvnew(count, 4);
    if (!cv)
        return nullptr;
    int k = 0;
    auto put = [&](VK_POINT q) { cv->cpts->data[k++] = {q.x, q.y, q.z, 1.0}; };
    put(p[2]);
    for (int j = 2; j <= n - 4; ++j) {
        const VK_POINT d = Sub(p[j + 1], p[j]);
        // The inner control points lie a third of the chord length along the tangents at its two
        // ends.
        const double a = std::sqrt(Dot(d, d)) / 3.0;
        const VK_POINT &tj = t[size_t(j)], &tk = t[size_t(j + 1)];
        put({p[j].x + a * tj.x, p[j].y + a * tj.y, p[j].z + a * tj.z});
        put({p[j + 1].x - a * tk.x, p[j + 1].y - a * tk.y, p[j + 1].z - a * tk.z});
        put(p[j + 1]);
    }
    double* u = cv->knots->data;
    const int last = cv->knots->last; // 3n - 11
    for (int i = 0; i < 4; ++i) {
        u[i] = 0.0;
        u[last - i] = 1.0;
    }
    for (int i = 1; i <= 3 * n - 18; ++i)
        u[3 + i] = double(i) / double(3 * n - 17);
    return cv;
}

short VcDGNReader3D::MakeCurve() {
    std::vector<VK_POINT> p;
    if (!VertexPoints(current_, &p)) {
        LeaveOut(11, "damaged elements (counts or points outside the element)");
        return 1;
    }
    const std::vector<VK_POINT> kept = WithoutRepeats(p);
    // The count is taken after repeats are dropped, so seven stored vertices with two repeated
    // ones leave five and make no curve.
    VK_CURVE* cv = AkimaCurve(int(kept.size()), kept.data(), 1e-7);
    if (!cv) {
        LeaveOut(11, "curves of fewer than six points");
        return 1;
    }
    const VS_ATTRIB a = VgDgnElementAttrib(current_);
    AddToLevel(new VcNurbCv(cv, 0, a.color, a.width), short(current_.Level()));
    return 0;
}

// Makes a filled face, or a bare outline when the element carries the hole bit. With cellFlag set,
// the hole members that follow in the cell are cut out of the face.
short VcDGNReader3D::MakeEllipse(short cellFlag) {
    if (!current_.Has(36, 56)) {
        LeaveOut(15, "damaged elements (shorter than their fields)");
        return 1;
    }
    const double r1 = LengthAt(current_, 36), r2 = LengthAt(current_, 44);
    VK_POINT x, y, z;
    FrameAt(current_, 52, &x, &y, &z);
    const VK_POINT o = PositionAt(current_, 68);
    // The negated comparisons turn away zero and negative axes as well as values that are not
    // numbers.
    if (!std::isfinite(r1) || !std::isfinite(r2) || !Finite(o) || !(r1 > 0.0) || !(r2 > 0.0)) {
        LeaveOut(15, "ellipses of no size or of values that are no numbers");
        return 1;
    }
    const short level = short(current_.Level());
    if (current_.Word(32) & 0x8000) {
        AddToLevel(
            new Vc3DEllipse(r1, r2, 0.0, 0.0, P3(o), P3(x), P3(y), VgDgnElementAttrib(current_)),
            level);
        return 0;
    }
    VK_CURVE* cv = bsp_makeEllipse(o, r1, r2, 0.0, 0.0, x, y);
    if (!cv) {
        LeaveOut(15, "ellipses whose boundary could not be made_");
        return 1;
    }
    VK_BOX box = minmax_box3d(cv);
    VK_SURFACE* sf = nullptr;
    // The plane has the ellipse's third axis as normal and passes through its centre; the
    // boundary's box sets its extent. If this fails the cell's holes have not been read yet, and
    // the walk meets them as ordinary elements.
    if (MakePlaneWBox(z.x, z.y, z.z, Dot(o, z), &box, &sf, 1) != 0 || !sf) {
        bsp_cvdel(cv);
        bsp_sfdel(sf);
        LeaveOut(15, "ellipses whose plane could not be made_");
        return 1;
    }
    auto* loop = new VcLoop();
    loop->modelCurves = new VcList();
    loop->modelCurves->AddTail(new VcNurbCv(cv, 0, 0, 1.0));
    // Colour and level are taken before ReadHoles runs, because reading further elements replaces
    // current_.
    const VS_ATTRIB a = VgDgnElementAttrib(current_);
    std::vector<VcList*> inner;
    if (cellFlag)
        ReadHoles(inner);
    // Counted first, because InnerLoops empties the vector.
    const int count = int(inner.size());
    VcLoop** holes = InnerLoops(inner);
    AddToLevel(new VcNurbSf(sf, VcPoint3D(a.color), 0, loop, holes, count), level);
    return 0;
}

short VcDGNReader3D::MakeArc() {
    if (!current_.Has(36, 64)) {
        LeaveOut(16, "damaged elements (shorter than their fields)");
        return 1;
    }
    double s = VgDgnStoredAngle(current_, 36) * M_PI / 180.0;
    const double w = VgDgnStoredAngle(current_, 40) * M_PI / 180.0;
    // A negative sweep is turned round so that the arc runs forward from a0 to a1: a start of 30
    // degrees with a sweep of -90 gives -60 to 30.
    double a0 = w >= 0.0 ? s : s + w, a1 = w >= 0.0 ? s + w : s;
    // Bounded: a hostile angle cannot keep these loops going.
    if (a1 > 2.0 * M_PI)
        a1 -= 2.0 * M_PI * std::floor(a1 / (2.0 * M_PI));
    if (a0 > 2.0 * M_PI)
        a0 -= 2.0 * M_PI * std::floor(a0 / (2.0 * M_PI));
    // Reducing only the end can put it before the start, so the start moves back a turn. A start
    // of 350 degrees with a sweep of 20 ends at 370, reduced to 10, and the start becomes -10.
    if (a1 < a0)
        a0 -= 2.0 * M_PI;
    (void)s;
    const double r1 = LengthAt(current_, 44), r2 = LengthAt(current_, 52);
    VK_POINT x, y, z;
    FrameAt(current_, 60, &x, &y, &z);
    const VK_POINT o = PositionAt(current_, 76);
    if (!std::isfinite(r1) || !std::isfinite(r2) || !Finite(o) || !(r1 > 0.0) || !(r2 > 0.0)) {
        LeaveOut(16, "arcs of no size or of values that are no numbers");
        return 1;
    }
    const VS_ATTRIB a = VgDgnElementAttrib(current_);
    const short level = short(current_.Level());
    if (r1 != r2)
        AddToLevel(new Vc3DEllipse(r1, r2, a0, a1, P3(o), P3(x), P3(y), a), level);
    else
        AddToLevel(new Vc3DArc(r1, a0, a1, P3(o), P3(x), P3(y), a, 1), level);
    return 0;
}

short VcDGNReader3D::MakeText() {
    if (!current_.Has(36, 40)) {
        LeaveOut(17, "damaged elements (shorter than their fields)");
        return 1;
    }
    const int font = int8_t(current_.Byte(36));
    // A negative multiplier (GDAL writes one where its size overflowed)
    // draws by its size, not mirrored.
    const double lm = std::fabs(current_.FileInt(38) / scale_),
                 hm = std::fabs(current_.FileInt(42) / scale_);
    VK_POINT x, y, z;
    FrameAt(current_, 46, &x, &y, &z);
    const VK_POINT o = PointAt(current_, 62);
    // The count is one byte: read unsigned, so a long text keeps its length.
    const int c = current_.Byte(74);
    std::string text;
    if (c == 0) {
        LeaveOut(17, "texts without characters");
        return 1;
    }
    // The sign of the first byte selects the encoding: a positive byte means one byte per
    // character, while zero or a byte from 0x80 up means two-byte text.
    if (int8_t(current_.Byte(76)) > 0) {
        for (int i = 0; i < c && current_.Has(76 + size_t(i), 1); ++i)
            text.push_back(char(current_.bytes[76 + i]));
        text = text.c_str(); // up to a zero byte
    } else {
        if (c == 1) {
            LeaveOut(17, "texts without characters");
            return 1;
        }
        // The first two bytes are skipped and c counts bytes, so a count of 6 gives two pairs. The
        // low byte is stored first but the high byte is written first, and zero halves are
        // dropped: 41 00 becomes a single A.
        for (int i = 2; i < c && current_.Has(76 + size_t(i), 2); i += 2) {
            const uint8_t lo = current_.bytes[76 + i], hi = current_.bytes[77 + i];
            if (hi != 0)
                text.push_back(char(hi));
            if (lo != 0)
                text.push_back(char(lo));
        }
    }
    if (text.empty()) {
        LeaveOut(17, "texts without characters");
        return 1;
    }
    double f1 = 0, f2 = 0, f3 = 0;
    VgDgnFontMetrics(font, &f1, &f2, &f3);
    const double height = f1 * hm * 0.006;
    // The width factor relates the drawn character width to the height. With f1 and f3 both 1, a
    // scaled length of 500 and height of 1000 give height 6 and factor 3 / 6 = 0.5. A zero height
    // skips the division here and is rejected just below.
    const double wf = height != 0.0 ? (lm * 0.006) / height * f3 : 1.0;
    if (!std::isfinite(height) || !std::isfinite(wf) || !Finite(o) || !(height > 0.0)) {
        LeaveOut(17, "texts of no height or of values that are no numbers");
        return 1;
    }
    const short fontClass = (font >= 80 && font <= 85) || font == 111 ? 0 : -1;
    VS_TEXT fonts;
    fonts.text = text.c_str();
    // The check uses the same font class that the entity gets below, so the note counts the texts
    // that will really be drawn in the fallback face. The text is still made.
    fonts.dbcsFont = fontClass;
    if (!VcText::HasStrokeFonts(fonts))
        ++replacedFonts_[font];
    const VS_ATTRIB a = VgDgnElementAttrib(current_);
    VcPoint3D u = P3(x), v = P3(y);
    AddToLevel(new Vc3DText(text.c_str(), height, wf, P3(o), 0.0, 0.0, 0, 0, 0.0, &u, &v, a.color,
                            a.lineType, fontClass, 0),
               short(current_.Level()));
    return 0;
}

// ---- components ----

short VcDGNReader3D::LineComponent(int&, VcNurbCv** out) {
    *out = nullptr;
    // A damaged component leaves out null but returns 0, so the caller has to test the pointer as
    // well as the result. The curve component differs and returns 1 when it has no curve.
    if (!current_.Has(36, 24))
        return 0;
    *out = NewCurve(bsp_makeline(PointAt(current_, 36), PointAt(current_, 48)), current_);
    return 0;
}

short VcDGNReader3D::LineStringComponent(int&, VcNurbCv** out) {
    *out = nullptr;
    std::vector<VK_POINT> p;
    if (VertexPoints(current_, &p) && p.size() >= 2)
        *out = NewCurve(bsp_makePolyline(p.data(), int(p.size())), current_);
    return 0;
}

short VcDGNReader3D::ShapeComponent(int& remaining, VcNurbCv** out) {
    // A shape stores its vertices as a line string does; no closing edge is added here.
    return LineStringComponent(remaining, out);
}

short VcDGNReader3D::CurveComponent(int&, VcNurbCv** out) {
    *out = nullptr;
    std::vector<VK_POINT> p;
    // Unlike MakeCurve, this caps the number of vertices and passes them on without dropping
    // repeats.
    if (!VertexPoints(current_, &p) || int(p.size()) > kDgn3DMaxVertices)
        return 1;
    *out = NewCurve(AkimaCurve(int(p.size()), p.data(), 1e-7), current_);
    return *out ? 0 : 1;
}

short VcDGNReader3D::EllipseComponent(int&, VcNurbCv** out) {
    *out = nullptr;
    if (!current_.Has(36, 56))
        return 0;
    const double r1 = LengthAt(current_, 36), r2 = LengthAt(current_, 44);
    VK_POINT x, y, z;
    FrameAt(current_, 52, &x, &y, &z);
    const VK_POINT o = PositionAt(current_, 68);
    if (std::isfinite(r1) && std::isfinite(r2) && r1 > 0.0 && r2 > 0.0 && Finite(o))
        *out = NewCurve(bsp_makeEllipse(o, r1, r2, 0.0, 0.0, x, y), current_);
    return 0;
}

short VcDGNReader3D::ArcComponent(int&, VcNurbCv** out) {
    *out = nullptr;
    if (!current_.Has(36, 64))
        return 0;
    const double s = VgDgnStoredAngle(current_, 36), w = VgDgnStoredAngle(current_, 40);
    // The same turning round as in MakeArc, but the angles stay in degrees for bsp_makearc. A
    // sweep negative by no more than 1e-7 is treated as a forward one.
    double a = w >= -1e-7 ? s : s + w, b = w >= -1e-7 ? s + w : s;
    if (b > 360.0)
        b -= 360.0 * std::floor(b / 360.0);
    if (a > 360.0)
        a -= 360.0 * std::floor(a / 360.0);
    if (b < a)
        a -= 360.0;
    const double r1 = LengthAt(current_, 44);
    VK_POINT x, y, z;
    FrameAt(current_, 60, &x, &y, &z);
    const VK_POINT o = PositionAt(current_, 76);
    if (std::isfinite(r1) && r1 > 0.0 && Finite(o))
        *out = NewCurve(bsp_makearc(o, x, y, r1, a, b), current_);
    return 0;
}

short VcDGNReader3D::EdgeComponent(const VK_POINT& start, const VK_POINT& end, short lineType,
                                   uint32_t colour, VcNurbCv** out) {
    *out = nullptr;
    if (VK_CURVE* cv = bsp_makeline(start, end))
        *out = new VcNurbCv(cv, lineType, colour, 0.0);
    return 0;
}

// ---- faces ----

void VcDGNReader3D::FreeCurveLists(std::vector<VcList*>& lists) {
    // Deletes the curves and then the lists that held them. Use it only for lists that no loop has
    // taken over; the vector is emptied so that no deleted list can be reached again.
    for (VcList* l : lists) {
        VgForEach<VcEntity>(l, [](VcEntity* e) { delete e; });
        delete l;
    }
    lists.clear();
}

bool VcDGNReader3D::AddPlanarFace(VcList* outer, std::vector<VcList*>& inner, uint32_t colour,
                                  short level) {
    // The function owns outer and inner whatever the outcome: a failure frees them here, and
    // success passes them to the face's loops. Callers must not touch either afterwards.
    auto freeAll = [&]() {
        FreeCurveLists(inner);
        std::vector<VcList*> one{outer};
        FreeCurveLists(one);
    };
    std::vector<VK_CURVE*> curves;
    // Starts inside out, so the first curve's box replaces every bound.
    double box[6] = {1e30, 1e30, 1e30, -1e30, -1e30, -1e30};
    VgForEach<VcNurbCv>(outer, [&](VcNurbCv& c) {
        curves.push_back(c.curve);
        const VK_BOX b = minmax_box3d(c.curve);
        VgDgnGrowBox(box, b.xmin, b.ymin, b.zmin, b.xmax, b.ymax, b.zmax);
    });
    VK_POINT p0{}, p1{}, p2{};
    VK_POINT* pts[3] = {&p0, &p1, &p2};
    if (curves.empty() || VgDgnPlanePoints(curves.data(), int(curves.size()), pts) != 0) {
        freeAll();
        return false;
    }
    VgDgnInflateBox(box);
    // The normal is not of unit length: it is the sine of the angle at p0, 1 for a right angle and
    // 0.5 for 30 degrees. The plane's distance is computed with the same vector, so both sides of
    // the equation scale alike. VgDgnPlanePoints has already ruled out a length near zero.
    const VK_POINT n = Cross(Unit(Sub(p1, p0)), Unit(Sub(p2, p0)));
    VK_BOX vb{box[0], box[1], box[2], box[3], box[4], box[5]};
    VK_SURFACE* sf = nullptr;
    if (MakePlaneWBox(n.x, n.y, n.z, Dot(n, p0), &vb, &sf, 1) != 0 || !sf) {
        bsp_sfdel(sf);
        freeAll();
        return false;
    }
    auto* loop = new VcLoop();
    loop->modelCurves = outer;
    const int count = int(inner.size());
    VcLoop** holes = InnerLoops(inner);
    AddToLevel(new VcNurbSf(sf, VcPoint3D(colour), 0, loop, holes, count), level);
    return true;
}

VcLoop** VcDGNReader3D::InnerLoops(std::vector<VcList*>& inner) {
    // The face takes the array (new[]) with its loops.
    const size_t count = inner.size();
    // Without holes the array is null and the count passed beside it is 0.
    VcLoop** holes = count > 0 ? new VcLoop*[count] : nullptr;
    for (size_t i = 0; i < count; ++i) {
        holes[i] = new VcLoop();
        holes[i]->modelCurves = inner[i];
    }
    // The lists now belong to the loops; clearing the vector keeps a later FreeCurveLists from
    // deleting them a second time.
    inner.clear();
    return holes;
}

// ---- reference files ----

short VcDGNReader3D::AttachReference() {
    if (!current_.Has(272, 20)) {
        LeaveOut(5, "damaged reference attachments");
        return 1;
    }
    const std::string name = ElementText(38, kReferenceNameMax);
    // Read with a factor of 1 because it is a plain ratio, not a length. Zero or a value that is
    // not finite would collapse or spoil the geometry, so 1 stands in.
    double s = VgDgnStoredDouble(current_, 272, 1.0);
    if (s == 0.0 || !std::isfinite(s))
        s = 1.0;
    double t[9];
    for (int i = 0; i < 9; ++i)
        t[i] = VgDgnStoredDouble(current_, 200 + 8 * size_t(i), 1.0);
    // PointAt depends on scale_ and origin_, so both points have to be read before these are
    // switched to the attached file below.
    const VK_POINT a = PointAt(current_, 188), b = PointAt(current_, 280);
    const std::string path = VgDgnResolveReference(folder_, name);
    if (path.empty() || referenceLoads_ >= kReferenceLoads) {
        references_.push_back(name);
        return 1;
    }
    std::error_code ec;
    const std::string key = fs::weakly_canonical(fs::absolute(path), ec).string();
    // Counted before the file is scanned, so attachments that turn out to be unreadable also use
    // up the limit.
    ++referenceLoads_;
    // The attachment is read in its own units and about its own origin.
    VcDGN attached(path.c_str(), nullptr);
    const bool self = key == masterKey_;
    if (!self && (attached.Scan() != 0 || attached.GetDimension() != 1)) {
        references_.push_back(name);
        return 1;
    }
    // A file that attaches itself is read through the document already loaded, without scanning it
    // again.
    const VcDGN& source = self ? *document_ : attached;
    // Everything the walk depends on is saved and has to be put back before returning. The cursor
    // in particular points into the bytes of attached, which is destroyed at the end of this
    // function.
    const DgnElement savedElement = current_;
    const DgnElementCursor savedCursor = cursor_, savedBefore = before_;
    const int savedRead = elementsRead_, savedLength = elementLength_;
    const double savedScale = scale_;
    const VK_POINT savedOrigin = origin_;
    const std::string savedFolder = folder_;

    cursor_ = DgnElementCursor(&source.GetFile().Bytes());
    elementsRead_ = 0;
    scale_ = source.GetScale();
    const VcPoint2D o = source.GetGlobalOrigin();
    origin_ = {o.x, o.y, source.GetGlobalOriginZ()};
    folder_ = fs::path(path).parent_path().string();
    // From here AddToLevel parks the entities in collected_, and attachments inside this file are
    // passed over.
    collecting_ = 1;
    short level = 0;
    while (ReadElement() == 0) {
        if (!current_.Deleted())
            level = short(current_.Level());
        VcEntity* out = nullptr;
        ConvertElement(&out);
    }
    // Has to be off before the members are added below, or AddToLevel would put them back into
    // collected_.
    collecting_ = 0;
    cursor_ = savedCursor;
    before_ = savedBefore;
    elementsRead_ = savedRead;
    elementLength_ = savedLength;
    scale_ = savedScale;
    origin_ = savedOrigin;
    folder_ = savedFolder;
    current_ = savedElement;

    // Its points about its origin a, turned and scaled, placed at the
    // master's point b.
    VcTMat m;
    m.Set(s * t[0], s * t[1], s * t[2], 0.0, s * t[3], s * t[4], s * t[5], 0.0, s * t[6], s * t[7],
          s * t[8], 0.0, 0.0, 0.0, 0.0, 1.0);
    VcPoint3D shift(-a.x, -a.y, -a.z);
    // Done while the translation is still zero, so it gives a turned and scaled; adding b then
    // completes the move. With a at x = 10, b at x = 100, scale 2 and no rotation, the translation
    // is -20 + 100 = 80, and a point at x = 15 lands at 30 + 80 = 110.
    shift = shift * m;
    m.m[12] = shift.x + b.x;
    m.m[13] = shift.y + b.y;
    m.m[14] = shift.z + b.z;
    std::vector<VcEntity*> members;
    VgForEach<VcEntity>(collected_, [&](VcEntity* e) { members.push_back(e); });
    // Emptying the list gives up ownership without deleting, so the destructor does not delete
    // entities the document now holds. It also lets Dispatch accept the next attachment.
    collected_.RemoveAll();
    for (VcEntity* e : members) {
        e->Transform(m);
        // Follows Transform so that it works on the moved geometry.
        e->SetMBox();
        AddToLevel(e, level);
    }
    return 0;
}

short VcDGNReader3D::SkipSharedCellDefinition() {
    // Word 36 counts 16-bit words, hence the doubling to bytes. A value of 171 gives 342 - 142 =
    // 200, and elements are then consumed until their lengths add up to 200.
    const long need = 2L * long(current_.Word(36)) - 142;
    long sum = 0;
    // At least one element is consumed even when need is zero or negative, and the end of the file
    // stops the loop early. The definition is counted once, not once per component.
    do {
        if (ReadElement() != 0)
            break;
        sum += elementLength_;
    } while (sum < need);
    LeaveOut(34, "shared cell definitions are not drawn in 3D files");
    return 0;
}
