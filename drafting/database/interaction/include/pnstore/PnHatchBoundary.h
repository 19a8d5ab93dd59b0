#pragma once
#include "PnInteractionLayer.h"
// The boundary search behind "hatch the area I click in": curves are cut at
// their crossings into sub-edges meeting at vertices, the sub-edges at each
// vertex kept in counter-clockwise order; a ray from the picked point finds
// the nearest sub-edge, the face is walked from it, and each walked loop is
// the outer boundary (it holds the point) or an island. One search at a time
// (the process-wide searcher); the geometry engine works in the plane
// meanwhile and its 3D switch is put back after.
#include <cstdint>
#include <vector>

#include "pnshape/PnGePoint.h"
#include "pnshape/PnGeVector.h"
#include "pnstore/PnHatch.h"
#include "pnstore/PnListTemplate.h"
#include "pnstore/PnSplitList.h"
#include "pnstore/pnstore_export.h"

class PnDbCurve;
class PnDbEntList;
class PnDbHatchPatternTableRecord;
class PnGeCurve;
class PnGeLine;
class PnGePolyline;
class PnPickList;

struct _SUB_VERTEX;

// One piece of a cut curve; the search owns its curve.
struct PNSTORE_EXPORT _SUB_EDGE {
    ~_SUB_EDGE();
    std::int32_t id = 0;
    short alive = 1;
    PnGeCurve* curve = nullptr;
    _SUB_VERTEX* startVertex = nullptr;
    _SUB_VERTEX* endVertex = nullptr;
    PnGePoint midPoint;
    // Directions and curvatures leaving each end vertex.
    PnGeVector startTangent;
    PnGeVector endTangent;
    double startCurvature = 0.0;
    double endCurvature = 0.0;
    _SUB_EDGE* next = nullptr;
};

struct PNSTORE_EXPORT _SUB_VERTEX {
    short live = 1;
    // Counter-clockwise by leaving direction, then by leaving curvature.
    std::vector<_SUB_EDGE*> edges;
    PnGePoint point;
    _SUB_VERTEX* next = nullptr;
};

// A face found by an area search: its hatch (owned) and the factor its
// area is measured with.
struct PNSTORE_EXPORT AREA_FACE {
    AREA_FACE(double f, HATCH* h) : factor(f), hatch(h) {}
    ~AREA_FACE();
    AREA_FACE(const AREA_FACE&) = delete;
    AREA_FACE& operator=(const AREA_FACE&) = delete;
    // The area inside the outer loop less the islands; the first moments
    // and the perimeter are added to *sx, *sy and *perimeter.
    double AreaOfFace(double* sx, double* sy, double* perimeter) const;

    double factor;
    HATCH* hatch;
};

// The split lists of picked or listed entities are PnSplitList.h's.

class PNSTORE_EXPORT PnHatchMake {
public:
    PnHatchMake() = default;
    ~PnHatchMake();
    PnHatchMake(const PnHatchMake&) = delete;
    PnHatchMake& operator=(const PnHatchMake&) = delete;

    // Sub-edges of the curve entities; whole non-zero takes each curve
    // whole, 0 cuts them at their crossings first. A search built before is
    // released.
    void MakeHatchData(const PnPickList* picks, int whole);
    void MakeHatchData(const PnDbEntList* entities, int whole);
    // The same from plain curves (copied).
    void MakeHatchData(const std::vector<const PnGeCurve*>& curves, int whole);
    // The hatch of the face around the point; null without an outer loop.
    HATCH* HatchMain(double angle, double scale, PnDbHatchPatternTableRecord* pattern,
                     const PnGePoint& point);
    // The same kept as a face (listed, freed by FreeAreaFaceAll).
    AREA_FACE* AreaMain(double angle, double scale, PnDbHatchPatternTableRecord* pattern,
                        const PnGePoint& point, double factor);
    // The outer boundary around the point as a closed polyline: 1 found.
    int _MakeLoopFromPick(const PnGePoint& point, PnGePolyline** out);
    int MakeLoopFromPick(const PnPickList* picks, const PnGePoint& point, PnGePolyline** out);
    // Releases the sub-edges (with their curves) and the vertices.
    void FreeAllHatchData();
    void FreeAreaFaceAll();

    PnGePoint HatchRefPoint() const { return m_refPoint; }
    void GetHatchRefPoint(PnGePoint& p) const { p = m_refPoint; }
    void SetHatchRefPoint(const PnGePoint& p) { m_refPoint = p; }
    _SUB_EDGE* SubEdgeList() const { return m_subEdges; }
    _SUB_VERTEX* SubVertexList() const { return m_subVertices; }
    std::int32_t AliveEdgeNumber() const { return m_aliveCount; }
    PnListTemplate<void*>* FaceListPtr() { return &m_faces; }
    // Loops given up because their walk did not come back (inconsistent
    // input), since the data was built.
    int AbandonedWalks() const { return m_abandoned; }

private:
    _SUB_EDGE* MakeSubEdges(int n, PnGeCurve** curves);
    _SUB_EDGE* GetSubEdge(PnGeCurve* c);
    _SUB_VERTEX* SearchSubVertex(const PnGePoint& p, double tol) const;
    _SUB_VERTEX* MakeSubVertex(const PnGePoint& p, short live);
    void FreeSubEdge(_SUB_EDGE* e);
    int AddSubEdgeToVertex(_SUB_VERTEX* v, _SUB_EDGE* e, short atEnd);
    static void InsertEdgeAt(int n, _SUB_EDGE* e, _SUB_VERTEX* v);
    static _SUB_EDGE* NextEdgeOf(_SUB_EDGE* e, _SUB_VERTEX* v);
    static _SUB_VERTEX* OtherVertexOf(_SUB_VERTEX* v, _SUB_EDGE* e);
    _SUB_EDGE* IsThereSameEdge(_SUB_EDGE* e) const;
    void MakeRay(PnGeLine* ray) const;
    _SUB_EDGE* FindOnLoopEdge(PnGePoint* hit) const;
    _SUB_EDGE* FindLinkEdge(_SUB_EDGE* e, const PnGePoint& hit, _SUB_VERTEX** v) const;
    void AddHatchEdge(HATCH_LOOP* loop, _SUB_EDGE* e, short direction);
    void FindAliveEdge(short inside, HATCH_LOOP* loop);
    void ReturnAlive();
    // One walked loop, or null when nothing is left to walk; *walked false
    // when the walk was given up.
    HATCH_LOOP* TraceLoop(bool* walked);
    // The loops around the reference point into the hatch.
    void Trace(HATCH& hatch);
    void Build(const std::vector<const PnGeCurve*>& curves, bool whole, bool reversed);

    _SUB_EDGE* m_subEdges = nullptr;
    _SUB_VERTEX* m_subVertices = nullptr;
    std::int32_t m_aliveCount = 0;
    PnGePoint m_refPoint;
    PnListTemplate<void*> m_faces;
    int m_abandoned = 0;
    long long m_edgeCount = 0;
};

// The process-wide searcher.
PNSTORE_EXPORT extern PnHatchMake gvHatchUtil;
