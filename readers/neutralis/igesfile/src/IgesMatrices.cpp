// Transformation matrix entities (type 124) and their chains: a matrix may
// point to another that acts after it, so an entity's placement is its own
// matrix, then the one that points to, and so on to the end of the chain.
#include <cmath>
#include <cstring>

#include "igesfile/VcIgesSections.h"

namespace neutralis::detail {

namespace {

void Identity(double m[16]) {
    for (int k = 0; k < 16; ++k)
        m[k] = (k % 5 == 0) ? 1.0 : 0.0;
}

// out = a · b for row vectors: a acts first.
void Multiply(const double a[16], const double b[16], double out[16]) {
    double r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k)
                s += a[4 * i + k] * b[4 * k + j];
            r[4 * i + j] = s;
        }
    std::memcpy(out, r, sizeof r);
}

} // namespace

void VcIgesSections::ReadMatrices() {
    matrixSlot_.assign(entries_.size(), -1);
    VcIgesParams params;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const VS_IGES_DE& e = entries_[i];
        if (!e.valid || e.type != 124)
            continue;
        if (!GetParameters(static_cast<int>(i), params))
            continue;
        // R11 R12 R13 T1 R21 R22 R23 T2 R31 R32 R33 T3: x' = R x + T for
        // column vectors, so the kernel's row-vector layout holds R
        // transposed and T in its last row.
        VcIgesParamCursor c(params);
        double v[12];
        bool finite = true;
        for (double& x : v) {
            x = c.Real();
            finite = finite && std::isfinite(x);
        }
        if (!c.Ok() || c.PastEnd() || !finite) {
            Report(IgesProblem::MatrixValues, e.sequence, 0,
                   "DE " + std::to_string(e.sequence) +
                       ": the transformation matrix does not hold twelve numbers" +
                       (c.Ok() ? "" : " (" + c.Error() + ")") + ": entities using it are skipped");
            continue;
        }
        VS_IGES_TMAT t;
        Identity(t.m);
        for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 3; ++col)
                t.m[4 * col + r] = v[4 * r + col];
            t.m[12 + r] = v[4 * r + 3];
        }
        t.sequence = e.sequence;
        t.parameter = e.parameter;
        matrixSlot_[i] = static_cast<int>(matrices_.size());
        matrices_.push_back(t);
    }
    composed_.assign(matrices_.size(), Composed());
    for (size_t s = 0; s < matrices_.size(); ++s)
        ComposeMatrix(static_cast<int>(s));

    // Entities that point to no usable matrix are named once here.
    for (size_t i = 0; i < entries_.size(); ++i) {
        const VS_IGES_DE& e = entries_[i];
        if (!e.valid || e.type == 124 || e.matrix == 0)
            continue;
        const int target = e.matrix > 0 ? EntityIndex(e.matrix) : -1;
        if (target < 0 || (entries_[target].type != 124))
            Report(IgesProblem::MatrixPointer, e.sequence, 0,
                   "DE " + std::to_string(e.sequence) + ": matrix pointer " +
                       std::to_string(e.matrix) + " names no transformation matrix");
    }
}

void VcIgesSections::ComposeMatrix(int slot) {
    // Walk the chain until a matrix already composed, the end of the chain,
    // a broken link or a loop; then compose back along the path.
    std::vector<int> path;
    int cur = slot;
    while (true) {
        Composed& c = composed_[cur];
        if (c.mark == 2)
            break;
        const int de = matrices_[cur].sequence;
        if (c.mark == 1) {
            std::string chain;
            size_t from = 0;
            while (path[from] != cur)
                ++from;
            for (size_t k = from; k < path.size(); ++k)
                chain += std::to_string(matrices_[path[k]].sequence) + " -> ";
            chain += std::to_string(de);
            Report(IgesProblem::MatrixCycle, de, 0,
                   "DE " + std::to_string(de) + ": the transformation matrices loop (" + chain +
                       "): entities using them are skipped");
            for (size_t k = from; k < path.size(); ++k) {
                Identity(composed_[path[k]].m);
                composed_[path[k]].state = IgesMatrixState::Bad;
                composed_[path[k]].mark = 2;
            }
            break;
        }
        c.mark = 1;
        path.push_back(cur);
        const VS_IGES_DE& e = entries_[(de - 1) / 2];
        if (e.matrix == 0) {
            std::memcpy(c.m, matrices_[cur].m, sizeof c.m);
            c.state = IgesMatrixState::Ok;
            c.mark = 2;
            break;
        }
        const int target = e.matrix > 0 ? EntityIndex(e.matrix) : -1;
        const int next = target >= 0 ? matrixSlot_[target] : -1;
        if (next < 0) {
            Report(IgesProblem::MatrixPointer, de, 0,
                   "DE " + std::to_string(de) + ": matrix pointer " + std::to_string(e.matrix) +
                       " names no usable transformation matrix: entities using it are skipped");
            Identity(c.m);
            c.state = IgesMatrixState::Bad;
            c.mark = 2;
            break;
        }
        cur = next;
    }
    for (size_t k = path.size(); k-- > 0;) {
        Composed& c = composed_[path[k]];
        if (c.mark == 2)
            continue;
        const VS_IGES_DE& e = entries_[(matrices_[path[k]].sequence - 1) / 2];
        const Composed& parent = composed_[matrixSlot_[EntityIndex(e.matrix)]];
        if (parent.state == IgesMatrixState::Ok) {
            Multiply(matrices_[path[k]].m, parent.m, c.m);
            c.state = IgesMatrixState::Ok;
        } else {
            Identity(c.m);
            c.state = IgesMatrixState::Bad;
        }
        c.mark = 2;
    }
}

const VS_IGES_TMAT* VcIgesSections::FindMatrix(int sequence) const {
    const int i = sequence > 0 ? EntityIndex(sequence) : -1;
    if (i < 0 || matrixSlot_.empty() || matrixSlot_[i] < 0)
        return nullptr;
    return &matrices_[matrixSlot_[i]];
}

IgesMatrixState VcIgesSections::EntityMatrix(int i, double m[16]) const {
    Identity(m);
    const VS_IGES_DE& e = GetEntry(i);
    if (!e.valid || e.matrix == 0)
        return IgesMatrixState::None;
    const int target = e.matrix > 0 ? EntityIndex(e.matrix) : -1;
    const int slot = target >= 0 ? matrixSlot_[target] : -1;
    if (slot < 0 || composed_[slot].state != IgesMatrixState::Ok)
        return IgesMatrixState::Bad;
    std::memcpy(m, composed_[slot].m, sizeof composed_[slot].m);
    return IgesMatrixState::Ok;
}

} // namespace neutralis::detail
