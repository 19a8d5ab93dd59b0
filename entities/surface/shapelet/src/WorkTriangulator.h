#pragma once
// The facetting engine of one face: it cuts the face's parameter domain into
// cells, clips the face's loops into them, joins each cell's pieces into
// closed boundary polygons, decides which empty cells lie inside the face and
// triangulates the polygons into one triangle set.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "WorkCellUV.h"
#include "WorkPointUV.h"
#include "corvane/VcObject.h"
#include "tessaline/VcSObjList.h"

class VcTriSet;
class WorkSurface;

// The engine's cells, in the order they were made; it owns them.
class WorkCellList : public VcSObjList {
public:
    WorkCellList() { setAutoDelete(1); }
    ~WorkCellList() override;
};

// A triangle of the parameter domain with its corners evaluated on the surface.
class WorkTriangle : public VcObject {
public:
    WorkPointUV corners[3];
    double positions[3][3] = {};
    double normals[3][3] = {};

    // Evaluates the corners on surface unless it is null.
    WorkTriangle(const WorkPointUV& a, const WorkPointUV& b, const WorkPointUV& c,
                 WorkSurface* surface);
    ~WorkTriangle() override;
};

// |a.u - b.u| < 1e-6 and |a.v - b.v| < 1e-6.
bool isSameUV(const WorkPointUV& a, const WorkPointUV& b);

// Node statuses of the grid: 0 inside the face, 1 not inside, 2 undecided, 3
// unknown.
constexpr int16_t NODE_INSIDE = 0;
constexpr int16_t NODE_OUTSIDE = 1;
constexpr int16_t NODE_UNDECIDED = 2;
constexpr int16_t NODE_UNKNOWN = 3;

// Where a point lies on a cell's outline: 0 strictly inside, 2 BL corner, 3
// bottom edge, 4 BR corner, 5 right edge, 6 TR corner, 7 top edge, 8 TL
// corner, 9 left edge, 1 outside.
short cellPosition(double u0, double u1, double vTop, double vBottom, double u, double v);
// a when a and b agree on inside (0) or not inside (1); 2 otherwise.
short combineStatus(short a, short b);

class WorkTriangulator {
public:
    WorkCellList* cells;
    WorkSurface* surface;
    int32_t grade = 3;
    // Node status grid of a surface closed in both directions, rows x cols
    // nodes, row by row; empty outside the mesh step.
    std::vector<int16_t> status;
    int32_t rows = 0;
    int32_t cols = 0;
    // Cell polygons that were not covered as they should be: a clip that
    // could not finish, or pieces whose successors do not form cycles.
    int32_t unmeshed = 0;
    // Triangles left out because the surface gave a corner that is not a
    // point.
    int32_t unplaced = 0;
    // The mesh was given up because the surface's stop check asked so.
    bool stopped = false;

    explicit WorkTriangulator(WorkSurface* s);
    WorkTriangulator(const WorkTriangulator&) = delete;
    WorkTriangulator& operator=(const WorkTriangulator&) = delete;
    virtual ~WorkTriangulator();

    // Cells, hole splitting, boundary polygons and inside cells.
    void mesh(double tolerance);
    // Appends one new VcTriSet of all cells' triangles to out.
    void emitTriangles(VcSObjList* out);
    // The triangle set of a list of WorkTriangle; deletes the triangles.
    VcTriSet* makeTriSet(VcSObjList* triangles);

    // Grid and hole splitting.
    void buildGrid();
    void splitHoles();

    // Boundary polygons. walkDistance gives the corner code (0 … 16) of the
    // counter-clockwise walk along the cell outline from a to b.
    short walkDistance(const WorkPointUV& a, const WorkPointUV& b, WorkCellUV* cell,
                       double* distance);
    void addCorners(WorkPolylineUV* polygon, short code, WorkCellUV* cell);
    void addCorner(WorkPolylineUV* polygon, double u, double v);
    void makeBoundaries(WorkCellUV* cell);

    // Inside and outside cells. A selection is a count followed by corner
    // numbers (0 BL, 1 BR, 2 TL, 3 TR).
    int16_t& node(int row, int col) { return status[size_t(row) * size_t(cols) + size_t(col)]; }
    bool hasNodes() const { return !status.empty(); }
    void setCornerStatus(WorkCellUV* cell, short bl, short br, short tl, short tr,
                         const short* selection);
    void setCellStatus(int row, int col, short bl, short br, short tl, short tr);
    bool markVertexCorners(WorkCellUV* cell, WorkPolylineUV* polygon);
    void updateCornerStatus(WorkCellUV* cell);
    short classifyCell(WorkCellUV* cell);
    // The status of a cell without pieces read from the polygons of the
    // nearest cell with pieces in its row or column; 3 when there is none.
    short probeCell(WorkCellUV* cell, const std::vector<WorkCellUV*>& pieced);
    void fillInnerCells();

private:
    bool bothClosed() const;
    bool StopRequested() const;
    void makeSinglePieceBoundary(WorkCellUV* cell, WorkPolylineUV* piece);
    bool makeEdgeSegmentBoundary(WorkCellUV* cell, WorkPolylineUV* piece);
    void triangulatePolygon(WorkCellUV* cell, WorkPolylineUV* polygon, VcSObjList* out);
    void clipLoop(WorkCellUV* cell, std::vector<WorkPointUV> loop, VcSObjList* out);
    void addTriangle(WorkCellUV* cell, VcSObjList* out, const WorkPointUV& a, const WorkPointUV& b,
                     const WorkPointUV& c);
    // The surface's point and normal at (u, v), each evaluated once while
    // the triangles are emitted: a vertex is the corner of about six.
    void Evaluate(double u, double v, double* position, double* normal);
    struct Evaluated {
        std::uint64_t u, v;
        double position[3], normal[3];
    };
    std::vector<Evaluated> evaluated_;
    std::vector<std::uint32_t> evaluatedSlots_; // index + 1, or 0; a power of two long
};
