#pragma once
// The hatch (type code 8): a region bounded by an outer loop and any number
// of inner loops (holes; a loop inside a hole is an island, hatched again),
// filled with the lines of one of 12 patterns laid at an angle, a distance
// and through an origin. The readers build the record with NewHatch,
// GetHatchLoop (FwSpline.h), AddEntityToHatchEdge and AddLoopAt, then wrap
// it in a VcHatch, which owns it. The pattern lines are made each time the
// hatch is drawn or picked; lines closer than two pixels on screen give way
// to a fill of lines one pixel apart over the visible part.
#include <cstdint>
#include <vector>

#include "corvane/VcEntity.h"
#include "corvane/VsRecords2D.h"
#include "flatwork/FwRecords.h"
#include "flatwork/flatwork_export.h"

// A boundary edge: one node of a loop's circular list. It owns its entity
// and the parts the entity is cut into (a single part may be the entity
// itself).
struct _HATCH_EDGE {
    short flag; // the reader's, kept and copied
    Vc2DEntity* entity;
    int count;
    Vc2DEntity** parts;
    _HATCH_EDGE* next;
    _HATCH_EDGE* prev;
};

// A hatch loop is a _HATCH_LOOP whose first pointer is its first edge and
// whose second is the next loop; the outer loop's next is the first inner
// loop.
inline _HATCH_EDGE* HatchLoopEdges(const _HATCH_LOOP* loop) {
    return static_cast<_HATCH_EDGE*>(loop->first);
}
inline _HATCH_LOOP* HatchLoopNext(const _HATCH_LOOP* loop) {
    return static_cast<_HATCH_LOOP*>(loop->second);
}

struct _HATCH {
    double angle;    // degrees
    double distance; // between pattern lines, model units
    short pattern;   // 0 to 11
    _HATCH_LOOP* outer;
    _HATCH_LOOP* inner; // the first inner loop, the others chained by next
    VcPoint2D origin;   // every line of the first family passes through it
    VcPoint2D spare[2]; // the readers' own, not read
    int32_t spareValue;
};

// Pattern lines as segments (kind 151) with the pen kind of each (0 to 3).
struct _HATCH_DRAW_DATA {
    int count;
    int capacity;
    short* pens;
    VS_LINE* lines;
};

// The sweep over the boundary parts, by their distance from a family's base
// line.
struct _FAST_INT_LIST_of_HATCH;
struct _FAST_EDGE_LIST_of_HATCH {
    Vc2DEntity* part; // null once removed
    _FAST_INT_LIST_of_HATCH* node;
};
struct _FAST_VERTEX_LIST_of_HATCH {
    double distance;
    _FAST_EDGE_LIST_of_HATCH* edge;
    short insert; // 1 insert the part, 0 remove it
};
struct _FAST_INT_LIST_of_HATCH {
    _FAST_EDGE_LIST_of_HATCH* edge;
    _FAST_INT_LIST_of_HATCH* next;
    _FAST_INT_LIST_of_HATCH* prev;
};

// A new record with those values and no loops.
FLATWORK_EXPORT _HATCH* NewHatch(VcPoint2D origin, double angle, double distance, short pattern);
// Appends a new edge for the entity (which the loop takes over), cut into
// its parts.
FLATWORK_EXPORT void AddEntityToHatchEdge(_HATCH_LOOP* loop, Vc2DEntity* entity, short flag);
// where 1: the loop becomes the outer one; 0: it goes in front of the inner
// loops; other values change nothing.
FLATWORK_EXPORT void AddLoopAt(_HATCH* record, short where, _HATCH_LOOP* loop);

class FLATWORK_EXPORT VcHatch : public Vc2DEntity {
public:
    VcHatch();
    // Takes ownership of the record.
    explicit VcHatch(_HATCH* record);
    ~VcHatch() override;

    _HATCH* GetHatch() const { return hatch; }

    // A record: angle 45, distance 1, pattern 0, origin (0, 0), no loops.
    static _HATCH* MallocHentData();
    static _HATCH_EDGE* GetHatchEdge();
    // Cuts the edge's entity into parts: a spline into 47 lines, a polyline
    // into its segments, a poly-curve into its arcs and lines (the closing
    // segment of a closed one included); any other entity is its own part.
    static void MakeHacthConvEdge(_HATCH_EDGE* edge);
    // The box of the loop's edges; 1, or 0 for an empty loop.
    static short GetLoopMinMax(const _HATCH_LOOP* loop, VcPoint2D* min, VcPoint2D* max);
    static void FreeHatch(_HATCH* record);
    static void ReturnAllLoopOf(_HATCH* record);
    // 1 when the loop was the record's and is freed, 0 otherwise.
    static short ReturnLoopOf(_HATCH* record, _HATCH_LOOP* loop);
    static void FreeHatchLoop(_HATCH_LOOP* loop);
    static void FreeHatchEdge(_HATCH_EDGE* edge);
    // A deep copy (the inner loops come out in the reverse order).
    static _HATCH* CopyHatch(const _HATCH* record);
    // 1 when p lies inside the loop.
    static short LoopContain1(const _HATCH_LOOP* loop, VcPoint2D p);

    // 1 when p lies in the box grown by tol, inside the outer loop and
    // outside every inner one.
    short CheckPointONHent(VcPoint2D* p, double tol);
    // Window selection: 1 when the box lies strictly inside the rectangle
    // A.x..B.x, A.y..C.y; crossing and fence never select a hatch.
    short RectPickHent(short flags, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c);

    short SetMBox() override;
    // The pattern lines in the entity's colour and the pens of their kinds;
    // 0, or 1 when nothing is drawn (a box of two pixels or less, no outer
    // loop, pattern 11).
    short Draw(VcGL* gl) override;
    // The nearest pattern line within the pick distance; 0, else 1.
    short Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) override;
    // Region flags (4 or 8): RectPickHent; otherwise CheckPointONHent. Found
    // is 0 (the best distance is not used), else 1.
    short HitTest(short flags, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                  double* best) override;
    short GetProperty(VcGL* gl, VcString* text) override;
    // The boundary entities' own records, outer loop first; the last one's
    // directory number, 0 when nothing was written. The pattern lines are
    // not written.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t reserved) override;
    // Moves the boundary (an edge entity that cannot follow the matrix is
    // replaced by its moved copy) and cuts it anew; the pattern's angle,
    // distance and origin stay. 1 with nothing moved for a matrix that is
    // not finite.
    short Move(double (*m)[3]) override;
    Vc2DEntity* Copy(double (*m)[3]) override;

    // Pattern lines.
    static _HATCH_DRAW_DATA* MakeDrawHatchData(const _HATCH* record, short dense, double spacing,
                                               short clip, VcPoint2D* windowMin,
                                               VcPoint2D* windowMax);
    static _HATCH_DRAW_DATA* _MallocHatchDrawData();
    static void _AddLineToHatchDrawData(_HATCH_DRAW_DATA* data, short pen, VS_LINE* line);
    static void FreeHatchDrawData(_HATCH_DRAW_DATA* data);
    // The events of the outer loop's parts and of all inner loops' parts,
    // sorted by distance from the base line.
    static void MakeFastDrawData(const _HATCH* record, const VS_LINE& base, int* outerCount,
                                 _FAST_VERTEX_LIST_of_HATCH** outer, int* innerCount,
                                 _FAST_VERTEX_LIST_of_HATCH** inner);
    // The signed distance range of the part from the base line (positive to
    // its left); (1e30, -1e30) for a part it cannot measure. 1 when measured.
    static short FindMinMaxDistanceFromLine(Vc2DEntity* part, const VS_LINE& base, double* min,
                                            double* max);
    static void MakeFEDGEandFVERTEX(Vc2DEntity* part, double min, double max,
                                    _FAST_VERTEX_LIST_of_HATCH* insert,
                                    _FAST_VERTEX_LIST_of_HATCH* remove);
    static void QuickSortFVERTEX(_FAST_VERTEX_LIST_of_HATCH* events, int first, int last);
    // Applies the events from *position on whose distance lies below the
    // given one; the new head of the active list.
    static _FAST_INT_LIST_of_HATCH* UpdateIntCandidate(double distance, int count, int* position,
                                                       _FAST_VERTEX_LIST_of_HATCH* events,
                                                       _FAST_INT_LIST_of_HATCH* head);
    static _FAST_INT_LIST_of_HATCH* InsertIntList(_FAST_INT_LIST_of_HATCH* head,
                                                  _FAST_EDGE_LIST_of_HATCH* edge);
    static _FAST_INT_LIST_of_HATCH* DeleteIntList(_FAST_INT_LIST_of_HATCH* head,
                                                  _FAST_EDGE_LIST_of_HATCH* edge);
    // The crossings of the hatch line with the region, sorted along the line
    // with their parameters (the distance from the line's first point): 1,
    // or 0 when the line meets the boundary at a part's end, along it or
    // touching it.
    static short FastIntPoints(_FAST_INT_LIST_of_HATCH* outer, _FAST_INT_LIST_of_HATCH* inner,
                               const VS_LINE& line, std::vector<VcPoint2D>* points,
                               std::vector<double>* params);
    static short SubFastIntPoints(_FAST_INT_LIST_of_HATCH* list, const VS_LINE& line,
                                  std::vector<VcPoint2D>* points, std::vector<double>* params);
    static void SortAboutIpara(std::vector<VcPoint2D>* points, std::vector<double>* params);
    static void InsertIP(std::vector<VcPoint2D>* points, std::vector<double>* params, int at,
                         VcPoint2D point, double param);
    static void DeleteIP(std::vector<VcPoint2D>* points, std::vector<double>* params, int from,
                         int n);
    static void FreeFdata(int outerCount, _FAST_VERTEX_LIST_of_HATCH* outer, int innerCount,
                          _FAST_VERTEX_LIST_of_HATCH* inner);

    _HATCH* hatch = nullptr;

    // Field by field; the copy keeps the identifier.
    // The copy owns a deep copy of the record.
    VcHatch(const VcHatch& other);
    VcHatch& operator=(const VcHatch& other);
};
