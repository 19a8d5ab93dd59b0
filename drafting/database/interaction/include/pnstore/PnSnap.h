#pragma once
#include "PnInteractionLayer.h"
// The snap engine: turns a cursor position into an exact point of the
// drawing (end point, centre, intersection, grid point, ...). A search
// walks the parts near the cursor and leaves at most ten candidates with
// their placements; a choice by snap mode then picks the point among them.
// The marker shows what a click would catch and the navigator highlights
// the candidates under the mouse. Its state is public: the model, the pick
// list and the undo journal cut the candidate list when entities go.
#include <cstdint>

#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePoint.h"
#include "pnstore/pnstore_export.h"

class PnDbCurve;
class PnDbEntity;
class PnDbPart;
class PnDbPosition;
class PnGeCurve;

struct PnDevPoint;

class PNSTORE_EXPORT PnSnap {
public:
    static constexpr int kMaxCand = 10;
    static constexpr int kMaxDim = 5;
    // Snap modes.
    static constexpr short kGrid = 1;
    static constexpr short kNearest = 2;
    static constexpr short kEnd = 4;
    static constexpr short kCenter = 8;
    static constexpr short kIntersect = 16;
    static constexpr short kAuto = 22;
    static constexpr short kMiddle = 32;
    static constexpr short kFree = 64;
    static constexpr short kTwoPick = 128;
    static constexpr short kQuadrant = 256;
    static constexpr short kPerpendicular = 512;
    static constexpr short kInsert = 1024;
    static constexpr short kSearchOnly = 2048;
    // Snap point kinds.
    static constexpr short kKindStart = 0;
    static constexpr short kKindEnd = 1;
    static constexpr short kKindCenter = 2;
    static constexpr short kKindMiddle = 3;
    static constexpr short kKindGrid = 4;
    static constexpr short kKindIntersect = 5;
    static constexpr short kKindNearest = 6;
    static constexpr short kKindPoint = 7;
    static constexpr short kKindNone = 8;
    static constexpr short kKindTwoPick = 9;
    static constexpr short kKindQuadrant = 10;
    static constexpr short kKindOrigin = 15;
    static constexpr short kKindTangent = 16;
    static constexpr short kKindPerpendicular = 17;
    // Running object snap bits the engine itself tests.
    static constexpr int kOsnapIntersect = 0x0020;
    static constexpr int kOsnapPerpendicular = 0x0080;
    static constexpr int kOsnapTangent = 0x0100;
    static constexpr int kOsnapLastValid = 0x1000;
    static constexpr int kOsnapAny = 0x0FFF;

    PnSnap();
    PnSnap(const PnSnap&) = delete;
    PnSnap& operator=(const PnSnap&) = delete;

    // The host's entry point for one input point: the result in model
    // coordinates; 1 when something was caught (or the mode takes the
    // cursor as it is).
    short SnapInput(const PnDevPoint& device, PnGePoint& result, int button);
    // First pick of an intersection of two picked entities.
    void TwoPointSnap(const PnDevPoint& device, int button);
    // A display point snapped in a mode.
    short _SnapInput(PnGePoint& p, short mode, double aperture);
    // Running object snap from the cursor and the previous point.
    short _OsnapInput(PnGePoint* points, double aperture, PnGePoint& result);
    short _FindOsnapEntity(PnDbPart* part, const PnGeMatrix& m, PnGePoint* points, double aperture,
                           PnGePoint& result);
    void _SnapXform2Local(PnGePoint& p);
    void _SnapXform3Local(PnGePoint& p);

    // The search.
    int _FindSnapEntity(PnDbPart* part, const PnGeMatrix& m, PnGePoint& p, short mode,
                        double aperture);
    short _FindSnapGent(PnDbPart* part, int visit, const PnGeMatrix& m, PnDbCurve* curve,
                        PnGePoint& p, double aperture);
    short _FindSnapGent(PnDbPart* part, int visit, const PnGeMatrix& m, PnDbPosition* point,
                        PnGePoint& p, double aperture);
    // The curves of a symbol instance's definition (nested instances too),
    // placed by m times the instance's matrix; 1 when any gave a candidate.
    short _FindSnapSent(PnDbPart* part, int visit, const PnGeMatrix& m, PnDbEntity* instance,
                        PnGePoint& p, double aperture);
    short _FindSnapSurf(PnDbPart* part, int visit, const PnGeMatrix& m, PnDbEntity* surface,
                        PnGePoint& p, double aperture);
    short _FindSnapDent(PnDbPart* part, int visit, const PnGeMatrix& m, PnDbEntity* dimension,
                        PnGePoint& p, double aperture);
    // Takes the entity out of the candidate list, with every candidate found
    // in it when it is a part, closing the gap (the data of the later
    // candidates move up with them); 1 when it was there. Every entity calls
    // it on the global engine as it goes.
    short SubGentFromSnapList(const PnDbEntity* entity);
    // Exchanges the entities of two candidates (the other data stay).
    void _ExchangeSnapData(int i, int j);
    // Exchanges every datum of two candidates.
    void ExchangeCandidate(int i, int j);

    // The choices; 1 when the point was set.
    short SnapGrid(PnGePoint& p, double aperture);
    short SnapEntity(PnGePoint& p);
    short SnapVertex(PnGePoint& p);
    short SnapVertices(PnGePoint& p);
    short SnapCenter(PnGePoint& p);
    short SnapMiddle(PnGePoint& p);
    short SnapExtreme(PnGePoint& p);
    short SnapIntersect(PnGePoint& p, double aperture);
    short SnapCalcIntersect(PnGePoint& p);
    short SnapDentVertex(PnGePoint& p);
    short SnapPerpendicular(PnGePoint& p, double aperture);
    short SnapTangent(PnGePoint& p, double aperture);
    short SnapInsert(PnGePoint& p, double aperture) { return SnapTangent(p, aperture); }

    // The marker and the navigator.
    void DisplaySnapPt(const PnDevPoint& device);
    void ClearSnapPt();
    void NavigatorDraw(const PnDevPoint& device);

    PnDbEntity* m_pCandEnt[kMaxCand] = {};
    PnDbEntity* m_pPickEnt = nullptr;
    int m_nVertexKind[kMaxCand] = {};
    double m_dParam[kMaxCand] = {};
    PnGePoint m_ptCand[kMaxCand];
    PnGePoint m_ptDim[kMaxDim];
    int m_nDim = 0;
    PnDbPart* m_pCandPart[kMaxCand] = {};
    int m_nCandVisit[kMaxCand] = {};
    PnGeMatrix m_matCand[kMaxCand];
    PnGeMatrix m_matPick;
    short m_nMode = kAuto;
    short m_nKind = kKindNone;
    int m_nCand = 0;
    PnGePoint m_ptMarker;
    short m_bMarker = 0;
    int m_nMarkerKind = 0;
    int m_nOsnap = 0;
    PnGePoint m_ptLast;
    short m_bSnapOn = 1;
    const PnGeCurve* m_pOsnapFirst = nullptr;
    PnDbEntity* m_pLastEnt = nullptr;
    short m_bTextSnap = 0;

private:
    // The part and matrix a request searches.
    PnDbPart* SearchPart(PnGeMatrix& m) const;
    // Appends a candidate; false when the list is full.
    bool AddCand(PnDbEntity* entity, PnDbPart* part, int visit, const PnGeMatrix& m,
                 const PnGePoint& p, int vertexKind, double param);
    // The previous input point in display coordinates; false when not valid.
    bool LastPointInDisplay(PnGePoint& out) const;
    // The shared distance of one running object snap walk.
    double* m_osnapDist = nullptr;
};

PNSTORE_EXPORT extern PnSnap* gpSnap;
