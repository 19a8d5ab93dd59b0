#pragma once
// One rectangular cell of a face's parameter domain: where a point lies
// relative to it, how a segment crosses it, and the pieces of the face's
// loops that fall inside it.
#include <cstdint>

#include "WorkPointUV.h"
#include "corvane/VcObject.h"
#include "tessaline/VcSObjList.h"

class WorkCellUV : public VcObject {
public:
    double umin;
    double umax;
    double vmax;
    double vmin;
    // Closed loops (WorkPolylineUV) of the region to triangulate in the cell.
    VcSObjList boundaries;
    // The cell's WorkTriangle objects while they are collected; not owned.
    VcSObjList auxiliary;
    // The parts of the face's loops inside the cell (WorkPolylineUV).
    VcSObjList pieces;
    // Node rows and columns of the cell's sides in the engine's node grid;
    // -1 for a side that is no grid line.
    int32_t rowTop = -1;
    int32_t rowBottom = -1;
    int32_t colLeft = -1;
    int32_t colRight = -1;
    // Of a cell without pieces: 0 inside, 1 outside, 3 undecided.
    int16_t status = 3;

    WorkCellUV(double u0, double u1, double vTop, double vBottom);
    ~WorkCellUV() override;

    // Zones of a point: 0 inside (within 1e-6 of the cell), then the outside
    // zones counter-clockwise from the right: 1 right, 2 upper right, 3 top,
    // 4 upper left, 5 left, 6 lower left, 7 bottom, 8 lower right.
    int getZone(const WorkPointUV& p) const;
    bool contains(const WorkPointUV& p) const { return getZone(p) == 0; }
    // On one of the four edge lines (within 1e-6), inside the cell or not.
    bool isOnEdgeLine(const WorkPointUV& p) const;

    // Clips the segment a-b: 0 nothing of it taken into the cell, 1 both ends
    // inside, 2 it leaves (out1 the exit), 3 it enters (out1 the entry), 4 it
    // crosses (out1 entry, out2 exit).
    int clipSegment(const WorkPointUV& a, const WorkPointUV& b, WorkPointUV& out1,
                    WorkPointUV& out2) const;

    // Rebuilds pieces from the loops (WorkPolylineUV) of the list.
    void clipLoops(VcSObjList* loops);
    // A two-point piece along a cell edge that has the cell on its right.
    bool isClockwiseEdgePiece(const WorkPointUV& a, const WorkPointUV& b) const;
    // Appends the cell's outline, counter-clockwise from the top-left corner.
    void addOutline();

private:
    int clipExit(int zone, const WorkPointUV& a, const WorkPointUV& b, const WorkPointUV& inside,
                 WorkPointUV& out) const;
    int clipAcross(int za, int zb, const WorkPointUV& a, const WorkPointUV& b, WorkPointUV& out1,
                   WorkPointUV& out2) const;
    void closePiece(WorkPolylineUV*& piece);
};
