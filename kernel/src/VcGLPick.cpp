// Picking through OpenGL selection: entity picks over the entities' own
// drawing, point picks on curves and meshes, and the geometry of the radius
// pick.
#include "corvane/VcGL.h"

#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "dvgl/DvGLContext.h"

#include "corvane/VcEntity.h"
#include "corvane/VcList.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcPickIndex.h"

#include "VcPickKinds.h"

namespace {

// Records at or beyond this depth are never the nearest.
constexpr unsigned kFarthestDepth = 0xEE6B27FFu;
// Buffers of the point picks, in 32-bit words.
constexpr int kPickBuffer = 2000;
// Each record of the edge pick takes five words (three of header, two names) and the two halves
// give at most two records, so ten words are in use at most.
constexpr int kEdgeBuffer = 50;
// The edge pick halves at most this often: a segment halved so often lies
// well inside one pixel.
constexpr int kMaxEdgeSplits = 64;
// Serves both as an absolute bound (a segment's length, components of a cross product, slack on a
// cosine) and, multiplied by ModelDiagonal(), as the distance at which mesh points count as one.
constexpr double kTiny = 1e-7;

// The nearest record of the buffer, or null.
const unsigned* NearestHit(int hits, const unsigned* buffer) {
    // A selection record is the name count, the least depth, the greatest depth, then the names
    // from the bottom of the stack up. The result points into the caller's buffer. A negative
    // count, which OpenGL gives when the buffer overflowed, skips the loop and yields null; of
    // equal depths the earlier record wins.
    if (!buffer)
        return nullptr;
    const unsigned* best = nullptr;
    unsigned bestDepth = kFarthestDepth;
    const unsigned* record = buffer;
    for (int i = 0; i < hits; ++i) {
        if (record[1] < bestDepth) {
            bestDepth = record[1];
            best = record;
        }
        // Records vary in length: one with two names fills 3 + 2 = 5 words, so the next starts
        // five words on.
        record += 3 + record[0];
    }
    return best;
}

// The name of a record, or false when it has fewer names.
bool Name(const unsigned* record, unsigned index, unsigned* name) {
    // The index counts from 0 at the bottom of the name stack, so a record with two names answers
    // to 0 and 1 only.
    if (!record || record[0] <= index)
        return false;
    *name = record[3 + index];
    return true;
}

// The nearest record's first and second names.
bool NearestNames(int hits, const unsigned* buffer, unsigned* first, unsigned* second) {
    const unsigned* record = NearestHit(hits, buffer);
    // When the record has just one name, *first is already written although the result is false;
    // callers must go by the result.
    return Name(record, 0, first) && Name(record, 1, second);
}

void Vertex(const VcPoint3D& p) {
    glVertex3d(p.x, p.y, p.z);
}

void Segment(const VcPoint3D& a, const VcPoint3D& b) {
    // OpenGL forbids changing names between glBegin and glEnd, so a segment that needs a name of
    // its own also needs its own pair.
    glBegin(GL_LINES);
    Vertex(a);
    Vertex(b);
    glEnd();
}

VcPoint3D Unit(VcPoint3D v) {
    return v.UnitVec();
}

// The set of the list at the index (null elements count); null for none.
const VcFacetSource* SetAt(const VcList* sets, unsigned wanted) {
    // Counts elements in the order the picks number them while drawing, which turns a set name
    // from the selection buffer back into its set. Returning false ends the walk.
    unsigned index = 0;
    const VcFacetSource* found = nullptr;
    VgForEach<const VcFacetSource>(sets, [&](const VcFacetSource* set) {
        if (index++ != wanted)
            return true;
        found = set;
        return false;
    });
    return found;
}

// The facet's corner positions; false when an index lies outside the set.
bool FacetCorners(const VcFacetSource& set, unsigned facet, VcPoint3D p[3], VcPoint3D n[3]) {
    // The facet number may come from a selection name, so it is checked here before use. On
    // failure the arrays may be partly filled.
    if (facet >= set.FacetCount())
        return false;
    int corners[3];
    unsigned char mark = 0;
    set.GetFacet(facet, corners, &mark);
    const int count = int(set.VertexCount());
    for (int k = 0; k < 3; ++k) {
        if (corners[k] < 0 || corners[k] >= count)
            return false;
        set.GetVertex(unsigned(corners[k]), &p[k], &n[k]);
    }
    return true;
}

// Every facet of every set whose corners lie in its set: f(set number,
// facet number, positions, normals).
template <typename F> void ForEachFacet(const VcList* sets, F f) {
    // Null sets and skipped facets still use up their numbers. The picks load these numbers as
    // names, and SetAt and GetFacet must find the same set and facet by them afterwards.
    unsigned s = 0;
    VgForEach<const VcFacetSource>(sets, [&](const VcFacetSource* set) {
        const unsigned count = set ? set->FacetCount() : 0;
        for (unsigned i = 0; i < count; ++i) {
            VcPoint3D pos[3], normal[3];
            if (FacetCorners(*set, i, pos, normal))
                f(s, i, pos, normal);
        }
        ++s;
    });
}

// Compares axis by axis, so the tolerance is half the side of a box and not a radius.
bool Close(const VcPoint3D& a, const VcPoint3D& b, double tol) {
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol &&
           std::fabs(a.z - b.z) <= tol;
}

} // namespace

bool VcGL::GlCurrent() const {
    return hglrc && hglrc->IsCurrent();
}

double VcGL::ModelDiagonal() const {
    return (view.BOXMAX - view.BOXMIN).GetLength();
}

// ---- entity picking ---------------------------------------------------------

int VcGL::InitDisplayForPicking(int size, unsigned* buffer, VcPoint2D p1, VcPoint2D p2) {
    // Leaves displayType at 3, the context in selection mode and pickRegionSet at 1.
    // DrawForPicking puts these back; another caller has to do so itself.
    displayType = 3;
    InitDisplay();
    if (!GlCurrent() || !buffer || size < 1)
        return 0;
    // The buffer has to be given before GL_SELECT is entered, since OpenGL refuses a new one in
    // that mode.
    glSelectBuffer(size, buffer);
    glRenderMode(GL_SELECT);
    if (renderMode == 3)
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glInitNames();
    // A placeholder at the bottom of the stack: glLoadName replaces the top name and is an error
    // on an empty stack.
    glPushName(0xFFFFFFFFu);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    SetViewMatrix(VD_GL_SELECT, p1, p2);
    // SetViewMatrix may leave another matrix mode current; the pop must act on the modelview stack
    // that was pushed above.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    VgPickRectangle(*this, p1, p2, pickRegion);
    pickRegionSet = 1;
    return 0;
}

// Runs a whole selection pass around one entity and returns the number of records in the buffer: 0
// when nothing was hit or no context is current, negative when the buffer overflowed.
int VcGL::DrawForPicking(VcEntity* entity, int size, unsigned* buffer, VcPoint2D* p1,
                         VcPoint2D* p2) {
    if (!entity || !buffer || size < 1 || !p1 || !p2)
        return 0;
    const short keptType = displayType;
    InitDisplayForPicking(size, buffer, *p1, *p2);
    int hits = 0;
    if (GlCurrent()) {
        if (VgPicksItself(entity->entType, true))
            entity->DrawForPicking(this);
        else
            entity->Draw(this);
        // Leaving selection mode is what yields the hit count, and the buffer may be read only
        // after it.
        hits = glRenderMode(GL_RENDER);
    }
    pickRegionSet = 0;
    displayType = keptType;
    ReleaseCurrent();
    return hits;
}

// Takes the second name of the nearest record. 0 stands for no hit as well as for a name that is
// itself 0.
unsigned VcGL::GetZMinParentIDfromSelBuf(int hits, unsigned* buffer) {
    unsigned second = 0;
    return Name(NearestHit(hits, buffer), 1, &second) ? second : 0;
}

// Gives both names or two zeros, not a mixture, and returns 0 even without a hit, so the caller
// must look at the names.
short VcGL::GetZMinParentIDfromSelBuf(int hits, unsigned* buffer, unsigned* first,
                                      unsigned* second) {
    unsigned a = 0, b = 0;
    if (!NearestNames(hits, buffer, &a, &b))
        a = b = 0;
    if (first)
        *first = a;
    if (second)
        *second = b;
    return 0;
}

short VcGL::VcglLoadName(unsigned name) {
    if (GlCurrent())
        glLoadName(name);
    return 0;
}

short VcGL::VcglPushName(unsigned name) {
    if (GlCurrent())
        glPushName(name);
    return 0;
}

short VcGL::VcglPopName() {
    if (GlCurrent())
        glPopName();
    return 0;
}

// ---- point picks ------------------------------------------------------------

bool VcGL::BeginPointPick(int size, unsigned* buffer, VcPoint2D p) {
    // After true, EndPointPick must follow on each path, or the context stays current in selection
    // mode. The buffer must live until then, as OpenGL writes into it while drawing.
    if (!MakeCurrent())
        return false;
    glSelectBuffer(size, buffer);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0xFFFFFFFFu);
    SetViewMatrix(VD_GL_SELECT, p, p);
    return true;
}

int VcGL::EndPointPick() {
    // Needs the context still current, so it comes before the release. An overflow gives -1, which
    // the point picks treat as a miss.
    const int hits = glRenderMode(GL_RENDER);
    ReleaseCurrent();
    return hits;
}

short VcGL::PickPointFromPoly(short mode, VcPoint2D* p, VS_3DPOLYLINE poly, VcPoint3D out[]) {
    if (!p || !out || !poly.points || poly.count < 2)
        return 1;
    std::vector<unsigned> buffer(kPickBuffer);
    if (!BeginPointPick(kPickBuffer, buffer.data(), *p))
        return 1;
    for (int i = 1; i < poly.count; ++i) {
        // Segment i carries the numbers of its two ends. A hit on the third segment gives the
        // names 2 and 3, hence s = 2 and the points 2 and 3.
        glLoadName(unsigned(i - 1));
        glPushName(unsigned(i));
        Segment(poly.points[i - 1], poly.points[i]);
        glPopName();
    }
    const int hits = EndPointPick();
    unsigned first = 0, second = 0;
    // With five words a record, the buffer holds 400 hits; one more makes the count negative and
    // the pick fails.
    if (hits <= 0 || !NearestNames(hits, buffer.data(), &first, &second))
        return 1;
    const int s = int(second) - 1;
    if (s < 0 || s + 1 >= poly.count)
        return 1;
    if (poly.count == 2 || mode == 1)
        return PickPointOnEdge(mode, p, &poly.points[s], &poly.points[s + 1], out);
    const int n = poly.count;
    switch (mode) {
    case 2:
        // Chooses the end by segment number, not by length: of 5 points, segments 0 and 1 give the
        // first point, 2 and 3 the last.
        out[0] = s >= n / 2 ? poly.points[n - 1] : poly.points[0];
        break;
    case 3:
    case 4:
        // The middle by point count: 5 points give point 2, 4 points give the mean of points 1 and
        // 2.
        out[0] = n % 2 ? poly.points[n / 2] : (poly.points[n / 2 - 1] + poly.points[n / 2]) * 0.5;
        break;
    default:
        return 1;
    }
    out[1] = out[2] = VcPoint3D(0, 0, 0);
    return 0;
}

short VcGL::PickPointOnEdge(short mode, VcPoint2D* p, VcPoint3D* a, VcPoint3D* b, VcPoint3D out[]) {
    if (!p || !a || !b || !out)
        return 1;
    // Narrows the segment by bisection, one selection pass a round. On an edge from 0 to 8 picked
    // at 3, the first half 0..4 is hit, then 2..4, whose halves meet at 3 and are both hit: 3 is
    // the result. The ends are copied first because PickFacetTri passes the same array for input
    // and output.
    VcPoint3D lo = *a, hi = *b;
    for (int split = 0;; ++split) {
        const VcPoint3D m = (lo + hi) * 0.5;
        unsigned buffer[kEdgeBuffer];
        if (!BeginPointPick(kEdgeBuffer, buffer, *p))
            return 1;
        glLoadName(0);
        glPushName(1);
        Segment(lo, m);
        glPopName();
        glPushName(2);
        Segment(m, hi);
        glPopName();
        const int hits = EndPointPick();
        unsigned half = 0;
        // Reads the first record, not the nearest. With two hits that is the first half, drawn
        // first.
        if (hits <= 0 || !Name(buffer, 1, &half))
            return 1;
        const bool firstHalf = half == 1;
        // Answers after a single round: the end on the picked half, the middle, the other end.
        if (mode == 2 || mode == 5) {
            out[0] = firstHalf ? lo : hi;
            out[1] = m;
            out[2] = firstHalf ? hi : lo;
            return 0;
        }
        if (mode == 3 || mode == 4) {
            out[0] = m;
            out[1] = out[2] = hi;
            return 0;
        }
        // A segment of no length has two equal halves, and one halved this
        // often lies inside the aperture: either is the point.
        if (hits >= 2 || (hi - lo).GetLength() <= kTiny || split >= kMaxEdgeSplits) {
            out[0] = m;
            out[1] = lo;
            out[2] = hi;
            return 0;
        }
        if (firstHalf)
            hi = m;
        else
            lo = m;
    }
}

// ---- triangle-set picks -----------------------------------------------------

short VcGL::PickFacetTri(short mode, VcPoint2D* p, VcList* sets, VcPoint3D out[]) {
    // Finds the nearest triangle, then refines by mode: below 5 a point on its picked edge, 6 and
    // 8 the corners turned so that this edge comes first, otherwise the corners as stored. out
    // needs room for three points.
    if (!p || !sets || !out)
        return 1;
    std::vector<unsigned> buffer(kPickBuffer);
    if (!BeginPointPick(kPickBuffer, buffer.data(), *p))
        return 1;
    const bool filled = renderMode == 3 || renderMode == 5 || mode == 7;
    GLint polygonMode[2] = {GL_FILL, GL_FILL};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    // Filled triangles are hit inside, not only on their edges.
    if (filled)
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    ForEachFacet(sets, [&](unsigned s, unsigned f, const VcPoint3D* pos, const VcPoint3D* normal) {
        glLoadName(s);
        glPushName(f);
        glBegin(filled ? GL_TRIANGLES : GL_LINE_LOOP);
        for (int k = 0; k < 3; ++k) {
            if (filled)
                glNormal3d(normal[k].x, normal[k].y, normal[k].z);
            Vertex(pos[k]);
        }
        glEnd();
        glPopName();
    });
    // Restored before EndPointPick, which releases the context these calls need.
    glPolygonMode(GL_FRONT, GLenum(polygonMode[0]));
    glPolygonMode(GL_BACK, GLenum(polygonMode[1]));
    const int hits = EndPointPick();
    unsigned s = 0, f = 0;
    if (hits <= 0 || !NearestNames(hits, buffer.data(), &s, &f))
        return 1;
    const VcFacetSource* set = SetAt(sets, s);
    VcPoint3D pos[3], normal[3];
    if (!set || !FacetCorners(*set, f, pos, normal))
        return 1;
    for (int k = 0; k < 3; ++k)
        out[k] = pos[k];
    if (mode < 5) {
        if (PickFacetEdge(p, out) != 0)
            return 1;
        // Works on the edge PickFacetEdge has just moved to out[0] and out[1].
        return PickPointOnEdge(mode, p, &out[0], &out[1], out);
    }
    if (mode == 6 || mode == 8)
        return PickFacetEdge(p, out);
    return 0;
}

// Turns the corners in place until the picked edge runs from tri[0] to tri[1] and the opposite
// corner is tri[2], keeping their cyclic order. Hitting edge 2 gives the old corners 1, 2, 0. A
// miss leaves them unchanged.
short VcGL::PickFacetEdge(VcPoint2D* p, VcPoint3D tri[]) {
    if (!p || !tri)
        return 1;
    std::vector<unsigned> buffer(kPickBuffer);
    if (!BeginPointPick(kPickBuffer, buffer.data(), *p))
        return 1;
    for (unsigned k = 0; k < 3; ++k) {
        glPushName(k + 1);
        Segment(tri[k], tri[(k + 1) % 3]);
        glPopName();
    }
    const int hits = EndPointPick();
    unsigned first = 0, k = 0;
    if (hits <= 0 || !NearestNames(hits, buffer.data(), &first, &k) || k < 1 || k > 3)
        return 1;
    const VcPoint3D t[3] = {tri[0], tri[1], tri[2]};
    for (unsigned i = 0; i < 3; ++i)
        tri[i] = t[(k - 1 + i) % 3];
    return 0;
}

short VcGL::PickFacetVtx(short, VcPoint2D* p, VcList* sets, VcPoint3D out[]) {
    if (!p || !sets || !out)
        return 1;
    std::vector<unsigned> buffer(kPickBuffer);
    if (!BeginPointPick(kPickBuffer, buffer.data(), *p))
        return 1;
    // Counts null sets too, to agree with SetAt.
    unsigned named = 0;
    VgForEach<const VcFacetSource>(sets, [&](const VcFacetSource* set) {
        const unsigned s = named++;
        const unsigned count = set ? set->VertexCount() : 0;
        for (unsigned v = 0; v < count; ++v) {
            VcPoint3D pos, normal;
            set->GetVertex(v, &pos, &normal);
            glLoadName(s);
            glPushName(v);
            glBegin(GL_POINTS);
            Vertex(pos);
            glEnd();
            glPopName();
        }
    });
    const int hits = EndPointPick();
    unsigned s = 0, v = 0;
    if (hits <= 0 || !NearestNames(hits, buffer.data(), &s, &v))
        return 1;
    const VcFacetSource* set = SetAt(sets, s);
    if (!set || v >= set->VertexCount())
        return 1;
    VcPoint3D normal;
    set->GetVertex(v, &out[0], &normal);
    return 0;
}

// Takes the picked edge as one chord of a faceted arc and looks for neighbouring chords on the
// same circle. On success out[0] and out[1] are the edge and out[2] the centre, in place of the
// triangle's third corner.
short VcGL::PickFacetRad(short, VcPoint2D* p, VcList* sets, VcPoint3D out[]) {
    if (!out || PickFacetTri(8, p, sets, out) != 0)
        return 1;
    const VcPoint3D a = out[0], b = out[1];
    // Counted first, so that the lists fit whatever the mesh holds.
    const int n1 = GetConnectedPts(sets, b, a, nullptr, nullptr);
    const int n2 = GetConnectedPts(sets, a, b, nullptr, nullptr);
    std::vector<int> found1(std::size_t(n1) * 3 + 1), found2(std::size_t(n2) * 3 + 1);
    std::vector<VcPoint3D> pts(std::size_t(n1 + n2) + 1);
    // Neighbours of b come first and those of a start at n1; CalcRadPt relies on this split.
    GetConnectedPts(sets, b, a, found1.data(), pts.data());
    GetConnectedPts(sets, a, b, found2.data(), pts.data() + n1);
    VcPoint3D io[3] = {a, b, out[2]};
    if (CalcRadPt(sets, n1, found1.data(), n2, found2.data(), pts.data(), io) != 0)
        return 1;
    out[2] = io[2];
    return 0;
}

// Lists the corners that share a facet with a, leaving out those at b. A neighbour reached through
// two facets is listed twice. With null arrays it only counts, so both calls must walk the same
// mesh.
int VcGL::GetConnectedPts(VcList* sets, VcPoint3D a, VcPoint3D b, int* found, VcPoint3D pts[]) {
    const double tol = kTiny * ModelDiagonal();
    int n = 0;
    ForEachFacet(sets, [&](unsigned s, unsigned f, const VcPoint3D* pos, const VcPoint3D*) {
        for (int k = 0; k < 3; ++k) {
            if (!Close(pos[k], a, tol))
                continue;
            for (int j = 0; j < 3; ++j) {
                if (j == k || Close(pos[j], b, tol))
                    continue;
                if (found) {
                    found[3 * n] = int(s);
                    found[3 * n + 1] = int(f);
                    found[3 * n + 2] = j;
                }
                if (pts)
                    pts[n] = pos[j];
                ++n;
            }
            // One corner at a is enough: going on could list a degenerate facet's corners again.
            return;
        }
    });
    return n;
}

// Tries chains c1, b, a, c2 and accepts the first whose two circles, through c1, b, a and through
// b, a, c2, have centres that agree within a thousandth of the model's diagonal. io[2] is written
// only then.
short VcGL::CalcRadPt(VcList*, int n1, int*, int n2, int*, VcPoint3D pts[], VcPoint3D io[]) {
    if (!pts || !io)
        return 1;
    const VcPoint3D a = io[0], b = io[1];
    const VcPoint3D e = Unit(a - b);
    const double tol = 0.001 * ModelDiagonal();
    // A turn of at most 60 degrees that is not straight on.
    auto turns = [&](const VcPoint3D& d) {
        // The dot product of unit vectors is the cosine of the turn. A regular octagon turns 45
        // degrees (0.707) and passes; a square turns 90 (0) and does not.
        const double c = e * d;
        return c >= 0.5 - kTiny && std::fabs(1.0 - std::fabs(c)) >= kTiny;
    };
    for (int i = 0; i < n1; ++i) {
        const VcPoint3D c1 = pts[i];
        const VcPoint3D d1 = Unit(b - c1);
        if (!turns(d1))
            continue;
        // Both normals are taken in the direction of travel, so an S-shaped chain gives opposite
        // ones and fails the comparison below.
        const VcPoint3D m1 = Unit(d1 ^ e);
        for (int j = 0; j < n2; ++j) {
            const VcPoint3D c2 = pts[n1 + j];
            const VcPoint3D d2 = Unit(c2 - a);
            if (!turns(d2))
                continue;
            const VcPoint3D m2 = Unit(e ^ d2);
            if (!Close(m1, m2, 0.1))
                continue;
            const VcPoint3D centre1 = GetCpFrom3Pt(c1, b, a, m1);
            const VcPoint3D centre2 = GetCpFrom3Pt(b, a, c2, m2);
            if (Close(centre1, centre2, tol)) {
                io[2] = centre1;
                return 0;
            }
        }
    }
    return 1;
}

// Meets the perpendicular bisectors of the two chords in the plane with normal n. For (1,0),
// (0,1), (-1,0) and n along z they cross at (0,0). Parallel bisectors also give the origin, so
// CalcRadPt screens out straight runs beforehand.
VcPoint3D VcGL::GetCpFrom3Pt(VcPoint3D p1, VcPoint3D p2, VcPoint3D p3, VcPoint3D n) {
    const VcPoint3D mid1 = (p1 + p2) * 0.5, mid2 = (p2 + p3) * 0.5;
    const VcPoint3D dir1 = Unit(n ^ (p2 - p1)), dir2 = Unit(n ^ (p3 - p2));
    VcPoint3D centre(0, 0, 0);
    if (XLineLine(mid1, dir1, mid2, dir2, &centre) != 0)
        return VcPoint3D(0, 0, 0);
    return centre;
}

// Crossing p1 + t d1 = p2 + s d2 with d2 removes s and leaves t (d1 ^ d2) = (p2 - p1) ^ d2. From
// the origin along x against (3,-2,0) along y, n.z = 1 and k.z = 3, so t = 3. The lines are taken
// to be coplanar: the result lies on the first line and is not checked against the second.
short VcGL::XLineLine(VcPoint3D p1, VcPoint3D d1, VcPoint3D p2, VcPoint3D d2, VcPoint3D* out) {
    d1 = Unit(d1);
    d2 = Unit(d2);
    const VcPoint3D n = d1 ^ d2;
    if (std::fabs(n.x) < kTiny && std::fabs(n.y) < kTiny && std::fabs(n.z) < kTiny)
        return 1;
    const VcPoint3D k = (p2 ^ d2) - (p1 ^ d2);
    double t;
    // One component is enough to solve for t; the test above has ruled out a normal with no usable
    // component.
    if (std::fabs(n.x) > kTiny)
        t = k.x / n.x;
    else if (std::fabs(n.y) > kTiny)
        t = k.y / n.y;
    else
        t = k.z / n.z;
    if (out)
        *out = p1 + d1 * t;
    return 0;
}
