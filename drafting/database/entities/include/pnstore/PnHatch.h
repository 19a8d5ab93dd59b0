#pragma once
#include "PnEntitiesLayer.h"
// The data of a hatch: boundary loops of curves (an outer loop and its
// islands), the pattern with its angle and scale, the option words and the
// hatch lines generated from them for one view. Loops are worked on as
// rings of points: lines keep their ends, curves are cut into chords.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePoint.h"
#include "pnstore/PnListTemplate.h"
#include "pnstore/pnstore_export.h"

class PnArchive;
class PnDbEntity;
class PnGePolyline;
class PnDbHatchPatternTableRecord;
class PnGeCurve;
class PnMdbFiler;

struct _SUB_EDGE;

// One boundary edge: a curve run forwards (direction 1) or backwards, and
// the simple pieces the scan lines meet (lines and arcs; a spline is cut
// into segments). A single piece is the curve itself.
struct PNSTORE_EXPORT HATCH_EDGE {
    HATCH_EDGE() = default;
    HATCH_EDGE(short dir, PnGeCurve* c, _SUB_EDGE* sub = nullptr)
        : direction(dir), curve(c), subEdge(sub) {}
    ~HATCH_EDGE();
    HATCH_EDGE(const HATCH_EDGE&) = delete;
    HATCH_EDGE& operator=(const HATCH_EDGE&) = delete;

    PnGePoint Begin() const;
    PnGePoint End() const;
    // Rebuilds the scan pieces; a polyline of one segment becomes that
    // segment (a clockwise arc turns the direction round).
    void MakeHacthConvEdge();
    int PieceCount() const { return pieceCount; }
    const PnGeCurve* Piece(int i) const;
    // Moves the curve and its pieces; a curve that changes kind gets new
    // pieces.
    void Xform(const PnGeMatrix& m);
    // Edge id u32, direction i16, then the curve record (kind i16 and
    // body); the pieces are built after reading. Kinds it cannot hold are
    // refused.
    void Serialize(PnArchive& ar, bool mdb);

    std::uint32_t id = 0;
    short direction = 1;
    PnGeCurve* curve = nullptr;
    int pieceCount = 0;
    std::vector<std::unique_ptr<PnGeCurve>> pieces;
    _SUB_EDGE* subEdge = nullptr;
};

// One closed boundary: a ring of edges in order, the first is the head;
// next links the loops of a hatch (not owned).
struct PNSTORE_EXPORT HATCH_LOOP {
    // Most edges a stored loop may hold (its count is 16 bits).
    static constexpr int kMaxEdges = 32767;

    HATCH_LOOP() = default;
    HATCH_LOOP(const HATCH_LOOP&) = delete;
    HATCH_LOOP& operator=(const HATCH_LOOP&) = delete;

    HATCH_EDGE* Head() const { return edges.empty() ? nullptr : edges.front().get(); }
    // Ring neighbours; null for an edge of another loop.
    HATCH_EDGE* NextOf(const HATCH_EDGE* e) const;
    HATCH_EDGE* PrevOf(const HATCH_EDGE* e) const;
    // The new edge takes the curve; null after/before on an empty loop
    // makes it the head.
    HATCH_EDGE* InsertEntityAfterHatchEdge(HATCH_EDGE* after, PnGeCurve* curve, short direction);
    HATCH_EDGE* InsertEntityBeforeHatchEdge(HATCH_EDGE* before, PnGeCurve* curve, short direction);
    // Takes the curve as its own, appended at the end of the ring.
    HATCH_EDGE* AddEntityToHatchEdge(PnGeCurve* curve, short direction);
    // Deletes the edge; the head becomes its predecessor.
    void DelHatchEdge(HATCH_EDGE* e);
    // Drops edges walked out and back (equal ids in a row).
    void PackingLoop();
    // 1 when every joint, the closing one too, meets within the tolerance.
    short CheckLoopClosed() const;
    // 1 when each edge's end meets the next one's beginning within 1e-5
    // (the closing joint is not tested); 0 for an empty loop.
    short LoopConnected() const;
    // 1 when some edge contributed to the box.
    short GetLoopMinMax(PnGePoint* min, PnGePoint* max) const;
    // 1 when p lies inside the loop (non-zero winding of its ring).
    short LoopContain1(const PnGePoint& p) const;
    // 1 when the line crosses one of the edges.
    short DoesIntersectionExist(const PnGeLine& line) const;
    // 1 when the loop runs counter-clockwise.
    short IsDirCCW() const;
    // The loop as one closed polyline with bulges; 0 (and null) for a
    // spline or an ellipse edge.
    short MakePolyLine(PnGePolyline** out) const;
    // The polyline of MakePolyLine as the only edge, when it can be made.
    short MakeLoopByPoly();
    // 1 when the other loop runs through the same curves.
    short IsSameLoop(const HATCH_LOOP* other) const;
    HATCH_LOOP* Copy() const;
    void Xform(const PnGeMatrix& m);
    // The closed ring of points (first point not repeated); curves cut into
    // chords no farther than tol from them.
    std::vector<PnGePoint> Ring(double tol) const;
    // Edge count i16, then the edges.
    void Serialize(PnArchive& ar, bool mdb);
    // The edges' records only (the journal's geometry form).
    void UndoDataIO(PnArchive& ar);

    std::vector<std::unique_ptr<HATCH_EDGE>> edges;
    HATCH_LOOP* next = nullptr;

private:
    std::size_t IndexOf(const HATCH_EDGE* e) const;
};

// 1 for an arc that is a whole circle.
PNSTORE_EXPORT short GfIsFullCircle(const PnGeCurve* c);

// 1 when p lies inside the ring by the non-zero winding rule.
PNSTORE_EXPORT short GfRingContains(const std::vector<PnGePoint>& ring, const PnGePoint& p);

// The hatch lines of one generation: per line the pattern line that made
// it (-1 in the first slot: no dash pattern), the line and the phase of
// the dash pattern at its start.
struct PNSTORE_EXPORT HATCH_DRAW_DATA {
    int count = 0;
    std::vector<short> pen;
    std::vector<PnGeLine> lines;
    std::vector<double> offsets;
    void Add(short p, const PnGeLine& l, double offset);
    // A line shorter than the tolerance is not kept.
    void _AddLineToHatchDrawData(short p, double phase, const PnGeLine& l);
};

// The active edge table of the line generation: one node per scan piece
// (its piece null once the piece is dead), an entry in the doubly linked
// active list while the piece crosses the current scan line, and two
// events per piece (kind 1 activates at key, kind 0 removes) keyed by the
// signed distance from the family's reference line.
struct _FAST_ACTIVE_EDGE;
struct PNSTORE_EXPORT _FAST_EDGE_NODE {
    const PnGeCurve* piece = nullptr;
    _FAST_ACTIVE_EDGE* active = nullptr;
};
struct PNSTORE_EXPORT _FAST_ACTIVE_EDGE {
    _FAST_EDGE_NODE* node = nullptr;
    _FAST_ACTIVE_EDGE* next = nullptr;
    _FAST_ACTIVE_EDGE* prev = nullptr;
};
struct PNSTORE_EXPORT _FAST_VERTEX_LIST_of_HATCH {
    double key = 0.0;
    _FAST_EDGE_NODE* node = nullptr;
    short kind = 0;
};

// Frees the nodes (through their activating events), their active entries
// and both arrays of MakeFastDrawData.
PNSTORE_EXPORT void GfFreeHatchEdgeArrays(int outerCount, _FAST_VERTEX_LIST_of_HATCH* outer,
                                          int innerCount, _FAST_VERTEX_LIST_of_HATCH* inner);

struct PNSTORE_EXPORT HATCH {
    // Most hatch lines one generation makes; a denser hatch is cut off
    // there (the display fills it long before).
    static constexpr int kMaxLines = 1 << 20;

    HATCH() = default;
    HATCH(double a, double s, PnDbHatchPatternTableRecord* p, short extra, short usePat,
          short cross, short outer);
    ~HATCH();
    HATCH(const HATCH&) = delete;
    HATCH& operator=(const HATCH&) = delete;

    // where 0: prepended to the inner loops; 1: the outer loop (the caller
    // disposes of one held before).
    void AddLoopAt(short where, HATCH_LOOP* loop);
    void ReturnAllLoopOf();
    // Unlinks and deletes one loop of the hatch; 0 when it is not one.
    short ReturnLoopOf(HATCH_LOOP* loop);
    void FreeDrawData();
    // The loops in chain order: the outer one first.
    std::vector<const HATCH_LOOP*> Loops() const;
    void GetMBox(PnGePoint& min, PnGePoint& max);
    void _Xform(const PnGeMatrix& m);
    HATCH* Copy() const;
    short LoopConnected();
    short InterInnerLoop() const;
    void MakeLoopByPoly();
    // 1 when the hatch is one straight triangle or quadrilateral without
    // islands at a scale up to maxScale; its corners by GetSolidPts.
    short IsSolid(double maxScale) const;
    void GetSolidPts(PnGePoint pts[4]) const;
    // A mesh surface entity of triangles covering the area (outer loop less
    // the islands), curves within tol; null when nothing covers it.
    PnDbEntity* MakeTriangles(double tol) const;
    // Hatches of one outer loop with its islands each, equal to this one
    // whose loops are peers; appended to out, the caller owns them.
    void GetMdwHatchList(std::vector<HATCH*>& out) const;
    // A hatch whose outer loop holds the curves (PnGeCurve pointers) moved
    // by m: copies, or the list's own curves taken over.
    static HATCH* GetHatchFromList(PnListTemplate<void*>* curves, const PnGeMatrix& m, double angle,
                                   double scale, PnDbHatchPatternTableRecord* pattern, short copy);
    // The hatch lines for the pattern, scale and angle, limited to the view
    // when limitToView is 1; plain lines for a gradient, without a pattern
    // or when the pattern's lines lie closer than the pixel size. With
    // forceSimple, plain fill lines instead: pixelSize apart (at most a
    // fiftieth of the box's diagonal), horizontal, or at the angle plus 45
    // when the last argument is set. Kept in drawData and returned; null
    // when nothing can be made or the view misses the hatch.
    HATCH_DRAW_DATA* MakeDrawHatchData(short forceSimple, double pixelSize, short limitToView,
                                       const PnGePoint* viewMin, const PnGePoint* viewMax, double,
                                       short gradient);
    // Plain parallel lines (two families crossed when crossHatch is set):
    // spaced by spacing at angle 0 from the box's corner when useGiven is
    // set, else by the scale at the hatch's angle; every other line's spans
    // run backwards. Null for a spacing below the tolerance or a window
    // that misses the hatch.
    HATCH_DRAW_DATA* MakeDrawHatchDataWithoutPattern(short useGiven, double spacing, short clip,
                                                     const PnGePoint* winMin,
                                                     const PnGePoint* winMax);
    // The sorted event arrays of the scan pieces for scan lines parallel to
    // base: the outer loop's pieces and the islands' (with the outer loop
    // unbounded: the box's and the box, outer loop and islands as holes).
    // Freed with GfFreeHatchEdgeArrays.
    void MakeFastDrawData(const PnGeLine& base, int* outerCount,
                          _FAST_VERTEX_LIST_of_HATCH** outerEvents, int* innerCount,
                          _FAST_VERTEX_LIST_of_HATCH** innerEvents);
    // The rings of every loop (outer first), curves within tol.
    std::vector<std::vector<PnGePoint>> Rings(double tol) const;
    // Angle, scale, pattern handle u32, outer loop, i16 inner count, inner
    // loops.
    void Serialize(PnArchive& ar);
    // Angle, scale, pattern name, nested option, loops, three options.
    void MdbSerialize(PnMdbFiler* filer);
    void UndoDataIO(char op, PnArchive& ar);

    double angle = 45.0;
    double scale = 1.0;
    PnDbHatchPatternTableRecord* pattern = nullptr;
    HATCH_LOOP* outerLoop = nullptr;
    HATCH_LOOP* innerLoops = nullptr;
    HATCH_DRAW_DATA* drawData = nullptr;
    short loopsChecked = 0;
    short extraOption = 0;
    short usePattern = 1;
    short crossHatch = 0;
    short outerBounded = 1;
    PnGePoint boxMin;
    PnGePoint boxMax;
};

// The phase of a dash pattern of total length T at an offset: in [0, T],
// an exact negative multiple of T giving T.
PNSTORE_EXPORT double GfHatchPhase(double offset, double T);
