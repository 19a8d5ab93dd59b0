// Which grid nodes and which empty cells lie inside the face, on surfaces
// closed in both directions.
#include <cmath>
#include <vector>

#include "WorkTriangulator.h"

namespace {

constexpr double kEps = 1e-6;

// Statuses of BL, BR, TL, TR written for a run through the cell interior,
// by the positions (2 … 9) of its entry (row) and exit (column); null
// writes nothing. Corners to the left of the run are inside, those to its
// right are not.
const char* const kRunStatus[8][8] = {
    // exit: 2     3       4       5       6       7       8       9
    {nullptr, nullptr, "1100", "1100", "1102", "0101", nullptr, nullptr}, // entry 2 BL
    {nullptr, nullptr, nullptr, "0100", "0101", "0101", "0101", "0111"},  // 3 bottom
    {nullptr, nullptr, nullptr, nullptr, "0101", "0101", "0221", "0011"}, // 4 BR
    {"0011", "1011", nullptr, nullptr, nullptr, "0001", "0011", "0011"},  // 5 right
    {"2012", "1010", nullptr, nullptr, nullptr, nullptr, "0011", "0011"}, // 6 TR
    {"1010", "1010", "1010", "1110", nullptr, nullptr, nullptr, "0010"},  // 7 top
    {"1010", "1010", "1220", "1100", nullptr, nullptr, nullptr, nullptr}, // 8 TL
    {nullptr, "1000", "1100", "1100", "1100", "1101", nullptr, nullptr},  // 9 left
};

// A polygon that runs only along the outline: when its first and last
// points lie on one side (corner positions included), the way it runs there
// says whether the cell is inside.
struct OutlineRule {
    short positions[3];
    short inside[4]; // BL, BR, TL, TR
    // The polygon's first two points run the counter-clockwise way.
    bool (*runsInside)(const WorkPointUV& p0, const WorkPointUV& p1);
};
const OutlineRule kOutlineRules[4] = {
    {{4, 5, 6}, {0, 1, 0, 1}, [](const WorkPointUV& a, const WorkPointUV& b) { return a.v < b.v; }},
    {{6, 7, 8}, {0, 0, 1, 1}, [](const WorkPointUV& a, const WorkPointUV& b) { return a.u > b.u; }},
    {{8, 9, 2}, {1, 0, 1, 0}, [](const WorkPointUV& a, const WorkPointUV& b) { return a.v > b.v; }},
    {{2, 3, 4}, {1, 1, 0, 0}, [](const WorkPointUV& a, const WorkPointUV& b) { return a.u < b.u; }},
};

bool inGroup(const OutlineRule& r, short p) {
    return p == r.positions[0] || p == r.positions[1] || p == r.positions[2];
}

// Corner number (0 BL, 1 BR, 2 TL, 3 TR) of a corner position, else -1.
int cornerOf(short position) {
    switch (position) {
    case 2:
        return 0;
    case 4:
        return 1;
    case 8:
        return 2;
    case 6:
        return 3;
    default:
        return -1;
    }
}

short positionIn(const WorkCellUV* c, const WorkPointUV& p) {
    return cellPosition(c->umin, c->umax, c->vmax, c->vmin, p.u, p.v);
}

bool midpointInside(const WorkCellUV* c, const WorkPointUV& a, const WorkPointUV& b) {
    return cellPosition(c->umin, c->umax, c->vmax, c->vmin, (a.u + b.u) * 0.5, (a.v + b.v) * 0.5) ==
           0;
}

int wrap(int i, int n) {
    return ((i % n) + n) % n;
}

// First segment (i, i + 1), i < n - 1, whose midpoint is strictly inside; -1
// when there is none.
int firstInnerSegment(const WorkCellUV* c, const WorkPolylineUV& p) {
    for (int i = 0; i + 1 < p.size(); ++i)
        if (midpointInside(c, p[i], p[i + 1]))
            return i;
    return -1;
}

// First vertex not strictly inside, walking from start by step; -1 when the
// walk comes back to start.
int firstOnOutline(const WorkCellUV* c, const WorkPolylineUV& p, int start, int step) {
    const int n = p.size();
    int j = wrap(start, n);
    for (int k = 0; k < n; ++k, j = wrap(j + step, n))
        if (positionIn(c, p[j]) != 0)
            return j;
    return -1;
}

} // namespace

short cellPosition(double u0, double u1, double vTop, double vBottom, double u, double v) {
    if (u - u0 > kEps && u1 - u > kEps && v - vBottom > kEps && vTop - v > kEps)
        return 0;
    const bool inV = v >= vBottom - kEps && v <= vTop + kEps;
    const bool inU = u >= u0 - kEps && u <= u1 + kEps;
    const bool top = std::fabs(v - vTop) < kEps;
    const bool bottom = std::fabs(v - vBottom) < kEps;
    if (std::fabs(u - u0) < kEps && inV)
        return top ? 8 : bottom ? 2 : 9;
    if (std::fabs(u - u1) < kEps && inV)
        return top ? 6 : bottom ? 4 : 5;
    if (top && inU)
        return 7;
    if (bottom && inU)
        return 3;
    return 1;
}

short combineStatus(short a, short b) {
    return a == b && (a == NODE_INSIDE || a == NODE_OUTSIDE) ? a : NODE_UNDECIDED;
}

void WorkTriangulator::setCornerStatus(WorkCellUV* cell, short bl, short br, short tl, short tr,
                                       const short* selection) {
    if (!hasNodes())
        return;
    const int row[4] = {cell->rowBottom, cell->rowBottom, cell->rowTop, cell->rowTop};
    const int col[4] = {cell->colLeft, cell->colRight, cell->colLeft, cell->colRight};
    const short value[4] = {bl, br, tl, tr};
    auto write = [&](int k) {
        if (k < 0 || k > 3 || row[k] < 0 || col[k] < 0 || row[k] >= rows || col[k] >= cols)
            return;
        node(row[k], col[k]) = value[k];
    };
    if (selection) {
        for (int i = 0; i < selection[0]; ++i)
            write(selection[i + 1]);
    } else {
        for (int k = 0; k < 4; ++k)
            write(k);
    }
}

void WorkTriangulator::setCellStatus(int row, int col, short bl, short br, short tl, short tr) {
    if (!hasNodes() || row < 0 || col < 0 || row + 1 >= rows || col + 1 >= cols)
        return;
    if (node(row, col) != NODE_UNKNOWN && node(row, col + 1) != NODE_UNKNOWN &&
        node(row + 1, col) != NODE_UNKNOWN && node(row + 1, col + 1) != NODE_UNKNOWN)
        return;
    node(row, col) = bl;
    node(row, col + 1) = br;
    node(row + 1, col) = tl;
    node(row + 1, col + 1) = tr;
}

bool WorkTriangulator::markVertexCorners(WorkCellUV* cell, WorkPolylineUV* polygon) {
    const WorkPolylineUV& p = *polygon;
    const int n = p.size();
    if (n < 2)
        return false;
    const int i = firstInnerSegment(cell, p);
    if (i < 0)
        return false;
    const int s = firstOnOutline(cell, p, i, -1);
    const int e = firstOnOutline(cell, p, i + 1, +1);
    if (s < 0 || e < 0)
        return false;
    // Does the polygon come back into the interior before it returns to s?
    bool again = false;
    for (int j = e; j != s; j = wrap(j + 1, n)) {
        if (midpointInside(cell, p[j], p[wrap(j + 1, n)])) {
            again = true;
            break;
        }
    }
    if (!again)
        return false;
    short corner[4] = {1, 1, 1, 1};
    for (int j = 0; j < n; ++j) {
        const int k = cornerOf(positionIn(cell, p[j]));
        if (k >= 0)
            corner[k] = 0;
    }
    setCornerStatus(cell, corner[0], corner[1], corner[2], corner[3], nullptr);
    return true;
}

void WorkTriangulator::updateCornerStatus(WorkCellUV* cell) {
    int index = 0;
    for (VcSObjList::Node* node = cell->boundaries.head; node; node = node->next, ++index) {
        auto* polygon = static_cast<WorkPolylineUV*>(node->element);
        const WorkPolylineUV& p = *polygon;
        std::vector<short> selection(1, 0);
        if (index > 0) {
            for (int j = 0; j < p.size(); ++j) {
                const int k = cornerOf(positionIn(cell, p[j]));
                if (k >= 0)
                    selection.push_back(short(k));
            }
            selection[0] = short(selection.size() - 1);
        }
        const short* chosen = selection[0] > 0 ? selection.data() : nullptr;

        if (markVertexCorners(cell, polygon))
            continue;
        const int i = firstInnerSegment(cell, p);
        if (i < 0) {
            if (p.size() < 2)
                return;
            const short a = positionIn(cell, p[0]);
            const short b = positionIn(cell, p[p.size() - 1]);
            for (const OutlineRule& r : kOutlineRules) {
                if (!inGroup(r, a) || !inGroup(r, b))
                    continue;
                const bool inside = r.runsInside(p[0], p[1]);
                if (inside)
                    setCornerStatus(cell, r.inside[0], r.inside[1], r.inside[2], r.inside[3],
                                    nullptr);
                else
                    setCornerStatus(cell, 1, 1, 1, 1, nullptr);
                break;
            }
            return;
        }
        // A loop lying wholly in the cell has no run to classify by.
        const int s = firstOnOutline(cell, p, i, -1);
        const int e = firstOnOutline(cell, p, i + 1, +1);
        if (s < 0 || e < 0)
            continue;
        const short a = positionIn(cell, p[s]);
        const short b = positionIn(cell, p[e]);
        if (a == b || a < 2 || b < 2)
            continue;
        const char* entry = kRunStatus[a - 2][b - 2];
        if (entry)
            setCornerStatus(cell, short(entry[0] - '0'), short(entry[1] - '0'),
                            short(entry[2] - '0'), short(entry[3] - '0'), chosen);
    }
}

short WorkTriangulator::classifyCell(WorkCellUV* cell) {
    bool found = false;
    struct Scan {
        int from, to, step; // node index range walked, and the direction
        bool alongRows;     // pairs of the cell's two node rows at a column
    };
    const Scan scans[4] = {
        {cell->colLeft, 0, -1, true},
        {cell->colRight, cols - 1, +1, true},
        {cell->rowTop, rows - 1, +1, false},
        {cell->rowBottom, 0, -1, false},
    };
    auto pairAt = [&](const Scan& s, int k, short& x, short& y) {
        if (s.alongRows) {
            x = node(cell->rowBottom, k);
            y = node(cell->rowTop, k);
        } else {
            x = node(k, cell->colLeft);
            y = node(k, cell->colRight);
        }
    };
    for (int si = 0; si < 4; ++si) {
        const Scan& s = scans[si];
        const int limit = s.alongRows ? cols : rows;
        for (int k = s.from; s.step > 0 ? k <= s.to : k >= s.to; k += s.step) {
            short x, y;
            pairAt(s, k, x, y);
            if ((x == 3 && y == 3) || (x == 3 && y == 0) || (x == 0 && y == 3))
                continue;
            const short c = combineStatus(x, y);
            if (c == NODE_INSIDE)
                return NODE_INSIDE;
            if (c == NODE_OUTSIDE) {
                // (1, 1) may be the far side of a boundary that runs along the
                // grid line: the pair one step back towards the cell decides.
                const int back = k - s.step;
                if (back < 0 || back >= limit)
                    return NODE_OUTSIDE;
                short bx, by;
                pairAt(s, back, bx, by);
                return bx == 0 && by == 0 ? NODE_INSIDE : NODE_OUTSIDE;
            }
            found = true;
            if (si == 3)
                return NODE_OUTSIDE;
            break;
        }
    }
    return found ? NODE_OUTSIDE : NODE_UNKNOWN;
}

void WorkTriangulator::fillInnerCells() {
    if (!hasNodes())
        return;
    std::vector<int16_t> grid(size_t(rows) * size_t(cols), NODE_UNKNOWN);
    auto entry = [&](int row, int col) -> int16_t& {
        return grid[size_t(row) * size_t(cols) + size_t(col)];
    };
    auto valid = [&](const WorkCellUV* c) {
        return c->rowBottom >= 0 && c->rowTop >= 0 && c->colLeft >= 0 && c->colRight >= 0 &&
               c->rowTop < rows && c->colRight < cols;
    };
    std::vector<WorkCellUV*> pieced;
    for (VcSObjList::Node* n = cells->head; n; n = n->next) {
        auto* cell = static_cast<WorkCellUV*>(n->element);
        if (cell->pieces.size() > 0)
            pieced.push_back(cell);
    }
    for (VcSObjList::Node* n = cells->head; n; n = n->next) {
        auto* cell = static_cast<WorkCellUV*>(n->element);
        if (!valid(cell))
            continue;
        if (cell->pieces.size() > 0) {
            entry(cell->rowBottom, cell->colLeft) = NODE_UNKNOWN;
            continue;
        }
        // The corner statuses are a guess where loops meet grid nodes or
        // follow grid lines; the polygons of the cells around are exact.
        cell->status = probeCell(cell, pieced);
        if (cell->status == NODE_UNKNOWN)
            cell->status = classifyCell(cell);
        entry(cell->rowBottom, cell->colLeft) = cell->status;
        if (cell->status == NODE_INSIDE)
            cell->addOutline();
    }
    for (VcSObjList::Node* n = cells->head; n; n = n->next) {
        auto* cell = static_cast<WorkCellUV*>(n->element);
        if (!valid(cell) || cell->pieces.size() > 0 || cell->status != NODE_UNKNOWN)
            continue;
        int found = -1;
        for (int r = cell->rowBottom - 1; r >= 0 && found < 0; --r)
            if (entry(r, cell->colLeft) != NODE_UNKNOWN)
                found = r;
        if (found < 0)
            for (int r = cell->rowBottom + 1; r < rows && found < 0; ++r)
                if (entry(r, cell->colLeft) != NODE_UNKNOWN)
                    found = r;
        if (found >= 0 && entry(found, cell->colLeft) == NODE_INSIDE) {
            cell->addOutline();
            entry(cell->rowBottom, cell->colLeft) = NODE_INSIDE;
        }
    }
}
