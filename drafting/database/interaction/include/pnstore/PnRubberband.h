#pragma once
#include "PnInteractionLayer.h"
// The rubber band: the preview of geometry under construction that follows
// the cursor while a command runs. It inverts the pixels it draws on the
// view window's overlay, so drawing an element twice takes it away again;
// each kind of element is kept in two buffers, the one shown and the one the
// command fills, and a draw that advances inverts the shown one away, the
// current one on, and makes the current one the shown one.
#include <cstdint>

#include "pnshape/PnArrayTemplate.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePoint.h"
#include "pnshape/PnGePolyline.h"
#include "pnstore/PnListTemplate.h"
#include "pnstore/pnstore_export.h"

class PnDbEntity;
class PnDbMline;
class PnGeCurve;
class PnGeSpline;

// Elements each buffer of a kind holds.
inline constexpr int kRubberMax = 500;

// One kind of element in its two buffers.
template <class T> struct PsRubberRecord {
    int current = 0;
    int count[2] = {0, 0};
    T elements[2][kRubberMax];
    int Shown() const { return 1 - current; }
    bool Full() const { return count[current] >= kRubberMax; }
};

using RUBBER_POINT = PsRubberRecord<PnGePoint>;
using RUBBER_LINE = PsRubberRecord<PnGeLine>;
using RUBBER_ARC = PsRubberRecord<PnGeArc>;
using RUBBER_ELLIPSE = PsRubberRecord<PnGeEllipse>;
using RUBBER_POLYLINE = PsRubberRecord<PnGePolyline>;
using RUBBER_SPLINE = PsRubberRecord<PnGeSpline*>;
using RUBBER_MLINE = PsRubberRecord<PnDbMline*>;

// Previews stored once and redrawn under a changing transform (dragging).
struct RUBBER_XFORM {
    int current = 0;
    int active[2] = {0, 0};
    PnGeMatrix transform[2];
    int entityCount = 0;
    PnDbEntity* entities[kRubberMax] = {};
    PnGeMatrix entityMatrix[kRubberMax];
    int boxCount = 0;
    PnGePoint boxes[kRubberMax][4];
    PnGeMatrix boxMatrix[kRubberMax];
};

class PNSTORE_EXPORT PnRubberband {
public:
    PnRubberband();
    // Deletes the splines and multi-lines it still owns.
    ~PnRubberband();
    // Owned objects cannot be shared by two rubber bands.
    PnRubberband(const PnRubberband&) = delete;
    PnRubberband& operator=(const PnRubberband&) = delete;

    // Resets for a new command; erase first removes the shown preview.
    void InitRubberband(short erase);
    // A geometry curve into the current buffer of its kind: lines, arcs,
    // ellipses and polylines are copied; a spline (allocated with new) is
    // taken over. 1 when the rubber band holds it (and owns a spline), 0
    // when it was not taken: then a spline stays the caller's to delete.
    short AddRubberband(PnGeCurve& curve);
    // A cross at the point, each arm as long as the aperture.
    void AddRubberband(const PnGePoint& p);
    // The axis-parallel box of two corners under the system's drag matrix.
    void AddRubberband(const PnGePoint& a, const PnGePoint& b);
    // The preview of an entity under the system's drag matrix.
    void AddRubberband(PnDbEntity* entity);
    // Every entity of a list, or the pick list's box for a long list.
    void AddRubberband(PnListTemplate<void*>& list);
    // The open chain of lines through the points.
    void AddRubberband(const PnArrayTemplate<PnGePoint>& points);
    // A multi-line (allocated with new) taken over; 1 when taken, 0 when
    // the buffer is full and it stays the caller's.
    short AddRubberband(PnDbMline& mline);
    // The transform of the current buffer of dragged previews.
    void AddRubberXform(const PnGeMatrix& m);
    // An entity or a box with its placement, into the dragged previews.
    void AddRubberband(PnDbEntity* entity, const PnGeMatrix& m);
    void AddRubberband(const PnGePoint& a, const PnGePoint& b, const PnGeMatrix& m);
    // Inverts both buffers of every kind; advance then makes the current
    // buffer the shown one and empties the other.
    void DrawRubberband(short advance);

    RUBBER_POINT m_point;
    RUBBER_LINE m_line;
    RUBBER_ARC m_arc;
    RUBBER_ELLIPSE m_ellipse;
    RUBBER_POLYLINE m_polyline;
    // 0 curves; 1 splines as their passing points; 2 polylines as markers
    // at their vertices.
    int m_nDispMode = 0;
    RUBBER_SPLINE m_spline;
    RUBBER_MLINE m_mline;
    RUBBER_XFORM m_xform;

private:
    void AddLine(const PnGeLine& line);
    void FreeOwned(int buffer);
};

PNSTORE_EXPORT extern PnRubberband* gpRubberband;
