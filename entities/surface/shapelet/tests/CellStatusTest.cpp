#include <gtest/gtest.h>

#include <string>

#include "WorkTriangulator.h"
#include "TestSupport.h"

namespace {

// An engine over a node grid of rows x cols, all unknown, on a surface
// closed in both directions.
struct NodeGrid {
    FlatFacetter surface{WORK_SPHERE, 0, 4, 0, 4, 1.5, 1, 1};
    WorkTriangulator engine{&surface};

    NodeGrid(int rows, int cols) {
        engine.rows = rows;
        engine.cols = cols;
        engine.status.assign(size_t(rows) * size_t(cols), NODE_UNKNOWN);
    }
    // A unit cell whose lower-left node is (row, col), owned by the engine.
    WorkCellUV* cell(int row, int col) {
        auto* c = new WorkCellUV(col, col + 1, row + 1, row);
        c->rowBottom = row;
        c->rowTop = row + 1;
        c->colLeft = col;
        c->colRight = col + 1;
        engine.cells->add(c, false);
        return c;
    }
    // BL, BR, TL, TR of the cell at (row, col), as digits.
    std::string corners(int row, int col) {
        std::string s;
        for (auto [r, c] :
             {std::pair{row, col}, {row, col + 1}, {row + 1, col}, {row + 1, col + 1}})
            s += char('0' + engine.node(r, c));
        return s;
    }
};

// A representative point of each outline position of the unit cell.
Pt PositionPoint(int position) {
    switch (position) {
    case 2:
        return {0, 0};
    case 3:
        return {0.5, 0};
    case 4:
        return {1, 0};
    case 5:
        return {1, 0.5};
    case 6:
        return {1, 1};
    case 7:
        return {0.5, 1};
    case 8:
        return {0, 1};
    default:
        return {0, 0.5};
    }
}

// Closes a polygon from its last point along the outline to its first.
void CloseAlongOutline(WorkTriangulator& engine, WorkCellUV* cell, WorkPolylineUV* polygon) {
    double d;
    const short code = engine.walkDistance(polygon->last(), polygon->first(), cell, &d);
    engine.addCorners(polygon, code, cell);
    polygon->add(polygon->first());
}

} // namespace

TEST(CellStatus, PositionOnTheOutline) {
    struct Case {
        Pt p;
        short position;
    };
    const Case cases[] = {
        {{0.5, 0.5}, 0}, {{0, 0}, 2}, {{0.5, 0}, 3},         {{1, 0}, 4},
        {{1, 0.5}, 5},   {{1, 1}, 6}, {{0.5, 1}, 7},         {{0, 1}, 8},
        {{0, 0.5}, 9},   {{2, 2}, 1}, {{0.0000005, 0.5}, 9}, {{0.5, -0.5}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellPosition(0, 1, 1, 0, c.p[0], c.p[1]), c.position) << c.p[0] << ", " << c.p[1];
}

TEST(CellStatus, CombineStatus) {
    EXPECT_EQ(combineStatus(0, 0), 0);
    EXPECT_EQ(combineStatus(1, 1), 1);
    EXPECT_EQ(combineStatus(0, 1), 2);
    EXPECT_EQ(combineStatus(3, 3), 2);
    EXPECT_EQ(combineStatus(2, 2), 2);
}

// A run through the cell interior from one outline position to another
// marks the corners to its left inside and those to its right not.
TEST(CellStatus, RunsThroughTheCellMarkItsCorners) {
    // Statuses of BL, BR, TL, TR by entry (row) and exit (column) 2 … 9;
    // "" writes nothing.
    const char* const expected[8][8] = {
        {"", "", "1100", "1100", "1102", "0101", "", ""},
        {"", "", "", "0100", "0101", "0101", "0101", "0111"},
        {"", "", "", "", "0101", "0101", "0221", "0011"},
        {"0011", "1011", "", "", "", "0001", "0011", "0011"},
        {"2012", "1010", "", "", "", "", "0011", "0011"},
        {"1010", "1010", "1010", "1110", "", "", "", "0010"},
        {"1010", "1010", "1220", "1100", "", "", "", ""},
        {"", "1000", "1100", "1100", "1100", "1101", "", ""},
    };
    for (int entry = 2; entry <= 9; ++entry) {
        for (int exit = 2; exit <= 9; ++exit) {
            NodeGrid grid(2, 2);
            WorkCellUV* cell = grid.cell(0, 0);
            auto* polygon = new WorkPolylineUV;
            const Pt a = PositionPoint(entry), b = PositionPoint(exit);
            polygon->add(WorkPointUV(a[0], a[1]));
            polygon->add(WorkPointUV(0.5, 0.5));
            polygon->add(WorkPointUV(b[0], b[1]));
            CloseAlongOutline(grid.engine, cell, polygon);
            cell->boundaries.add(polygon, false);
            grid.engine.updateCornerStatus(cell);
            const std::string want =
                *expected[entry - 2][exit - 2] ? expected[entry - 2][exit - 2] : "3333";
            EXPECT_EQ(grid.corners(0, 0), want) << "entry " << entry << ", exit " << exit;
        }
    }
}

// A polygon that only runs along the outline: the side its two ends lie on
// and the way it runs there decide.
TEST(CellStatus, PolygonsAlongTheOutline) {
    struct Case {
        Ring start; // the first points; the rest follows the outline
        const char* corners;
    };
    const Case cases[] = {
        {{{1, 0.2}, {1, 0.8}}, "0101"},
        {{{1, 0.8}, {1, 0.2}}, "1111"},
        {{{0.8, 1}, {0.2, 1}}, "0011"},
        {{{0.2, 1}, {0.8, 1}}, "1111"},
        {{{0, 0.8}, {0, 0.2}}, "1010"},
        {{{0, 0.2}, {0, 0.8}}, "1111"},
        {{{0.2, 0}, {0.8, 0}}, "1100"},
        {{{0.8, 0}, {0.2, 0}}, "1111"},
        // First and last point on no common side: nothing is written.
        {{{0.5, 0}, {1, 0}, {1, 0.5}}, "3333"},
    };
    for (const Case& c : cases) {
        NodeGrid grid(2, 2);
        WorkCellUV* cell = grid.cell(0, 0);
        auto* polygon = new WorkPolylineUV;
        for (const Pt& p : c.start)
            polygon->add(WorkPointUV(p[0], p[1]));
        if (c.start.size() == 2)
            CloseAlongOutline(grid.engine, cell, polygon);
        cell->boundaries.add(polygon, false);
        grid.engine.updateCornerStatus(cell);
        EXPECT_EQ(grid.corners(0, 0), c.corners) << c.start[0][0] << ", " << c.start[0][1];
    }
}

TEST(CellStatus, PolygonThroughTheInteriorTwiceMarksItsCornerVertices) {
    NodeGrid grid(2, 2);
    WorkCellUV* cell = grid.cell(0, 0);
    cell->boundaries.add(UVLine({{0.5, 0},
                                 {0.5, 0.5},
                                 {1, 0.5},
                                 {1, 1},
                                 {0.5, 1},
                                 {0.5, 0.6},
                                 {0, 0.6},
                                 {0, 0},
                                 {0.5, 0}}),
                         false);
    EXPECT_TRUE(grid.engine.markVertexCorners(
        cell, static_cast<WorkPolylineUV*>(cell->boundaries.firstElement())));
    EXPECT_EQ(grid.corners(0, 0), "0110");

    WorkPolylineUV once;
    for (const Pt& p : Ring{{0.5, 0}, {0.5, 0.5}, {1, 0.5}, {1, 1}, {0, 1}, {0, 0}, {0.5, 0}})
        once.add(WorkPointUV(p[0], p[1]));
    EXPECT_FALSE(grid.engine.markVertexCorners(cell, &once));
}

// The second and later polygons of a cell write only the corners they pass.
TEST(CellStatus, LaterPolygonsWriteOnlyTheirCorners) {
    NodeGrid grid(2, 2);
    WorkCellUV* cell = grid.cell(0, 0);
    auto* first = new WorkPolylineUV; // BL to TR: 1102
    first->add(WorkPointUV(0, 0));
    first->add(WorkPointUV(0.5, 0.5));
    first->add(WorkPointUV(1, 1));
    CloseAlongOutline(grid.engine, cell, first);
    auto* second = new WorkPolylineUV; // right edge to top edge: 0001, passing TL, BL, BR
    second->add(WorkPointUV(1, 0.5));
    second->add(WorkPointUV(0.75, 0.75));
    second->add(WorkPointUV(0.5, 1));
    CloseAlongOutline(grid.engine, cell, second);
    cell->boundaries.add(first, false);
    cell->boundaries.add(second, false);
    grid.engine.updateCornerStatus(cell);
    EXPECT_EQ(grid.corners(0, 0), "0002");
}

TEST(CellStatus, SetCellStatusOnlyWhileANodeIsUnknown) {
    NodeGrid grid(3, 3);
    grid.engine.setCellStatus(1, 1, 0, 1, 0, 1);
    EXPECT_EQ(grid.corners(1, 1), "0101");
    grid.engine.setCellStatus(1, 1, 1, 1, 1, 1);
    EXPECT_EQ(grid.corners(1, 1), "0101");
    grid.engine.setCellStatus(0, 0, 1, 1, 1, 1); // shares one node with the cell above
    EXPECT_EQ(grid.corners(0, 0), "1111");
    EXPECT_EQ(grid.corners(1, 1), "1101");

    // Corners on a side that is no grid line are skipped.
    WorkCellUV* cell = grid.cell(0, 1);
    cell->colLeft = -1;
    grid.engine.setCornerStatus(cell, 2, 2, 2, 2, nullptr);
    EXPECT_EQ(grid.corners(0, 1), "1212");
    const short selection[] = {1, 1};
    cell->colLeft = 1;
    grid.engine.setCornerStatus(cell, 0, 0, 0, 0, selection);
    EXPECT_EQ(grid.corners(0, 1), "1012");
}

TEST(CellStatus, EmptyCellsLookAlongTheirRowsAndColumns) {
    struct Case {
        const char* what;
        std::vector<std::array<int, 3>> nodes; // row, column, status
        short status;
    };
    // The cell's nodes are rows 1 and 2, columns 2 and 3 of a 4 x 5 grid.
    const Case cases[] = {
        {"nothing known", {}, 3},
        {"inside to the left", {{1, 0, 0}, {2, 0, 0}}, 0},
        {"outside at its left side, inside one step back",
         {{1, 2, 1}, {2, 2, 1}, {1, 3, 0}, {2, 3, 0}},
         0},
        {"outside at its left side, outside one step back",
         {{1, 2, 1}, {2, 2, 1}, {1, 3, 1}, {2, 3, 1}},
         1},
        {"outside at the grid's edge", {{1, 0, 1}, {2, 0, 1}}, 1},
        {"outside to the left, a mix one step back",
         {{1, 1, 1}, {2, 1, 1}, {1, 2, 0}, {2, 2, 3}},
         1},
        {"mixed to the left, nothing else known", {{1, 1, 0}, {2, 1, 1}}, 1},
        {"mixed to the left, inside to the right", {{1, 1, 0}, {2, 1, 1}, {1, 4, 0}, {2, 4, 0}}, 0},
        {"mixed below ends the search", {{0, 2, 2}, {0, 3, 2}, {3, 2, 0}, {3, 3, 0}}, 0},
        {"mixed below, nothing else", {{0, 2, 2}, {0, 3, 2}}, 1},
        {"unknown with inside passed over", {{1, 1, 0}, {2, 1, 3}}, 3},
    };
    for (const Case& c : cases) {
        NodeGrid grid(4, 5);
        WorkCellUV* cell = grid.cell(1, 2);
        for (const auto& n : c.nodes)
            grid.engine.node(n[0], n[1]) = short(n[2]);
        EXPECT_EQ(grid.engine.classifyCell(cell), c.status) << c.what;
    }
}

// Empty cells that their own scans cannot decide take the nearest decided
// empty cell below them in their column, or else above.
TEST(CellStatus, UndecidedCellsFollowTheirColumn) {
    NodeGrid grid(5, 2);
    WorkCellUV* column[4];
    for (int r = 0; r < 4; ++r)
        column[r] = grid.cell(r, 0);
    grid.engine.node(0, 0) = grid.engine.node(1, 0) = NODE_INSIDE;
    grid.engine.fillInnerCells();
    for (WorkCellUV* c : column)
        EXPECT_EQ(c->boundaries.size(), 1);
    EXPECT_EQ(column[0]->status, 0);
    EXPECT_EQ(column[1]->status, 3);

    NodeGrid above(5, 2);
    WorkCellUV* cells[4];
    for (int r = 0; r < 4; ++r)
        cells[r] = above.cell(r, 0);
    above.engine.node(4, 0) = above.engine.node(3, 0) = NODE_INSIDE;
    above.engine.fillInnerCells();
    EXPECT_EQ(cells[3]->status, 0);
    EXPECT_EQ(cells[0]->status, 3);
    for (WorkCellUV* c : cells)
        EXPECT_EQ(c->boundaries.size(), 1);

    NodeGrid outside(5, 2);
    WorkCellUV* out[4];
    for (int r = 0; r < 4; ++r)
        out[r] = outside.cell(r, 0);
    outside.engine.node(0, 0) = outside.engine.node(0, 1) = NODE_OUTSIDE;
    outside.engine.node(1, 0) = outside.engine.node(1, 1) = NODE_OUTSIDE;
    outside.engine.fillInnerCells();
    for (WorkCellUV* c : out)
        EXPECT_EQ(c->boundaries.size(), 0);
}

// A lone piece along a cell edge on a surface closed in both directions:
// running counter-clockwise, the whole cell is inside; running the other
// way, the face lies in the neighbour across that edge (across the seam for
// a cell at the end of a row or column).
TEST(CellStatus, LonePieceAlongAnEdge) {
    struct Case {
        const char* what;
        int col; // of the cell, in row 0
        Ring piece;
        std::vector<Ring> polygons;
        const char* own;       // BL, BR, TL, TR of the cell
        int row2, col2;        // the cell across the edge
        const char* neighbour; // its corners
    };
    const Case cases[] = {
        {"top, running left",
         1,
         {{1.8, 1}, {1.2, 1}},
         {{{1.8, 1}, {1.2, 1}, {1, 1}, {1, 0}, {2, 0}, {2, 1}, {1.8, 1}}},
         "0011",
         1,
         1,
         "1133"},
        {"top, running right", 1, {{1.2, 1}, {1.8, 1}}, {}, "1111", 1, 1, "1100"},
        {"left, running down",
         1,
         {{1, 0.8}, {1, 0.2}},
         {{{1, 0.8}, {1, 0.2}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 0.8}}},
         "1010",
         0,
         0,
         "3131"},
        {"left, running up", 1, {{1, 0.2}, {1, 0.8}}, {}, "1111", 0, 0, "0101"},
        {"bottom, running left, across the v seam",
         1,
         {{1.8, 0}, {1.2, 0}},
         {},
         "1111",
         1,
         1,
         "1111"},
        {"right, running down, across the u seam",
         2,
         {{3, 0.8}, {3, 0.2}},
         {},
         "1111",
         0,
         0,
         "1010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NodeGrid grid(3, 4); // two rows and three columns of cells
        WorkCellUV* cell = grid.cell(0, c.col);
        cell->pieces.add(UVLine(c.piece), false);
        grid.engine.makeBoundaries(cell);
        EXPECT_EQ(Rings(cell->boundaries), c.polygons);
        EXPECT_EQ(grid.corners(0, c.col), c.own);
        EXPECT_EQ(grid.corners(c.row2, c.col2), c.neighbour);
    }
}
