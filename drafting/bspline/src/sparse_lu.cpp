// Sparse LU factorisation in single precision: entries sorted by row and
// summed, a maximum transversal and Tarjan's strongly connected components
// for the block lower triangular order, then each diagonal block eliminated
// with Markowitz pivoting under a threshold.
//
// Layout of the value and column-index arrays during and after the
// factorisation: the off-diagonal entries at the front, then the factor rows
// in pivot order (L multipliers stored negated with the pivot position of
// their column, the pivot, the U entries), a free gap, the row file of the
// block being eliminated, and the rows of the blocks still to come at the
// end. Free slots of the row file hold column index 0.
#include "pncurves/solver.h"

#include "guard.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pncurves {

namespace {

using i32 = std::int32_t;

// The keep array: five columns of n.
struct Keep {
    i32* lenr;   // factor row length (L part, pivot, U part) per pivot position
    i32* ip;     // original row per position, negated at the last row of a block
    i32* iq;     // original column per position
    i32* lenrl;  // L part length per position
    i32* lenoff; // off-diagonal entries per position
};

Keep splitKeep(i32* keep, int n) {
    return {keep, keep + n, keep + 2 * n, keep + 3 * n, keep + 4 * n};
}

// Rows of the sorted entry list.
struct RowIndex {
    std::vector<int> start, len;
};

// Counting sort of the entries by row, following cycles in place: an entry
// list already in row order stays as it is.
void sortByRow(int n, int nz, float* a, i32* irn, i32* icn, RowIndex* rows) {
    std::vector<int> next(static_cast<size_t>(n) + 1, 0);
    for (int e = 0; e < nz; ++e)
        ++next[irn[e]];
    rows->start.assign(n, 0);
    rows->len.assign(n, 0);
    int s = 0;
    for (int r = 1; r <= n; ++r) {
        rows->start[r - 1] = s;
        rows->len[r - 1] = next[r];
        s += next[r];
        next[r] = rows->start[r - 1];
    }
    // Placed entries carry their row negated until the end; the slot a cycle
    // starts from holds row 0.
    for (int i = 0; i < nz; ++i) {
        if (irn[i] < 0)
            continue;
        float v = a[i];
        i32 r = irn[i], c = icn[i];
        irn[i] = 0;
        for (;;) {
            const int j = next[r]++;
            const float v2 = a[j];
            const i32 r2 = irn[j], c2 = icn[j];
            a[j] = v;
            irn[j] = -r;
            icn[j] = c;
            if (r2 == 0)
                break;
            v = v2;
            r = r2;
            c = c2;
        }
    }
    for (int i = 0; i < nz; ++i)
        irn[i] = -irn[i];
}

// Adds repeated columns of a row into their first occurrence; the list
// closes up. Returns the number removed.
int sumDuplicates(int n, int* nz, float* a, i32* irn, i32* icn, RowIndex* rows) {
    std::vector<int> where(static_cast<size_t>(n) + 1, -1);
    int out = 0, removed = 0;
    for (int r = 0; r < n; ++r) {
        const int first = out;
        for (int e = rows->start[r]; e < rows->start[r] + rows->len[r]; ++e) {
            const i32 c = icn[e];
            if (where[c] >= first) {
                a[where[c]] += a[e];
                ++removed;
                continue;
            }
            where[c] = out;
            a[out] = a[e];
            irn[out] = irn[e];
            icn[out] = c;
            ++out;
        }
        rows->start[r] = first;
        rows->len[r] = out - first;
    }
    *nz = out;
    return removed;
}

// Maximum transversal by depth-first search with look-ahead. match[c] is
// the row (0-based) put on the diagonal at column c; false when some row
// finds no column (structurally singular).
bool transversal(int n, const i32* icn, const RowIndex& rows, std::vector<int>* match) {
    match->assign(n, -1);
    std::vector<int> cheap(rows.start), visited(n, -1);
    struct Step {
        int row, ext, via;
    };
    std::vector<Step> path;
    path.reserve(n);
    for (int jord = 0; jord < n; ++jord) {
        path.clear();
        path.push_back({jord, rows.start[jord], -1});
        int found = -1;
        while (!path.empty()) {
            Step& top = path.back();
            const int r = top.row, end = rows.start[r] + rows.len[r];
            while (cheap[r] < end) {
                const int c = icn[cheap[r]++] - 1;
                if ((*match)[c] < 0) {
                    found = c;
                    break;
                }
            }
            if (found >= 0)
                break;
            bool advanced = false;
            while (top.ext < end) {
                const int c = icn[top.ext++] - 1;
                if (visited[c] == jord)
                    continue;
                visited[c] = jord;
                const int r2 = (*match)[c];
                path.push_back({r2, rows.start[r2], c});
                advanced = true;
                break;
            }
            if (!advanced)
                path.pop_back();
        }
        if (found < 0)
            return false;
        // Each row of the path takes the column that led to its successor.
        int c = found;
        for (size_t i = path.size(); i-- > 0;) {
            const int via = path[i].via;
            (*match)[c] = path[i].row;
            c = via;
        }
    }
    return true;
}

// Strongly connected components of the graph of the permuted matrix (an
// edge v -> c for each entry (match[v], c), c != v): order[p] is the vertex
// at position p, blockEnd the end positions in completion order.
void components(int n, const i32* icn, const RowIndex& rows, const std::vector<int>& match,
                std::vector<int>* order, std::vector<int>* blockEnd) {
    std::vector<int> num(n, -1), low(n, 0), stack;
    std::vector<char> onStack(n, 0);
    struct Frame {
        int v, e;
    };
    std::vector<Frame> dfs;
    order->clear();
    blockEnd->clear();
    int counter = 0;
    for (int s = 0; s < n; ++s) {
        if (num[s] >= 0)
            continue;
        dfs.push_back({s, rows.start[match[s]]});
        num[s] = low[s] = counter++;
        stack.push_back(s);
        onStack[s] = 1;
        while (!dfs.empty()) {
            Frame& f = dfs.back();
            const int r = match[f.v], end = rows.start[r] + rows.len[r];
            bool descended = false;
            while (f.e < end) {
                const int w = icn[f.e++] - 1;
                if (w == f.v)
                    continue;
                if (num[w] < 0) {
                    num[w] = low[w] = counter++;
                    stack.push_back(w);
                    onStack[w] = 1;
                    dfs.push_back({w, rows.start[match[w]]});
                    descended = true;
                    break;
                }
                if (onStack[w])
                    low[f.v] = std::min(low[f.v], num[w]);
            }
            if (descended)
                continue;
            const int v = f.v;
            dfs.pop_back();
            if (!dfs.empty())
                low[dfs.back().v] = std::min(low[dfs.back().v], low[v]);
            if (low[v] == num[v]) {
                int w;
                do {
                    w = stack.back();
                    stack.pop_back();
                    onStack[w] = 0;
                    order->push_back(w);
                } while (w != v);
                blockEnd->push_back(static_cast<int>(order->size()));
            }
        }
    }
}

// Where the entries stand after the block ordering. Positions p are the
// rows and columns of the permuted matrix, 0-based; column indices of the
// diagonal rows are positions + 1.
struct Ordered {
    std::vector<int> ip, iq;       // original row and column (0-based) per position
    std::vector<int> blockEnd;     // end position of each block
    std::vector<int> dstart, dlen; // diagonal-block row per position
    std::vector<int> offLen;       // off-diagonal count per position (front, in order)
    int offTotal = 0;
};

// Block triangular ordering and the move of each row's diagonal-block
// entries to the end of the arrays. 0, -1 (structurally singular) or -7.
int mc23a(int n, int nz, float* a, i32* icn, int licn, const RowIndex& rows, Ordered* o) {
    std::vector<int> match;
    if (!transversal(n, icn, rows, &match))
        return MA28_STRUCTURALLY_SINGULAR;
    std::vector<int> order;
    components(n, icn, rows, match, &order, &o->blockEnd);
    o->ip.assign(n, 0);
    o->iq.assign(n, 0);
    o->dstart.assign(n, 0);
    o->dlen.assign(n, 0);
    o->offLen.assign(n, 0);
    o->offTotal = 0;
    if (o->blockEnd.size() == 1) {
        // One block: no permutation; the whole list moves to the end.
        o->blockEnd.assign(1, n);
        const int shift = licn - nz;
        for (int e = nz - 1; e >= 0; --e) {
            a[e + shift] = a[e];
            icn[e + shift] = icn[e];
        }
        for (int e = 0; e < shift; ++e)
            icn[e] = 0;
        for (int p = 0; p < n; ++p) {
            o->ip[p] = p;
            o->iq[p] = p;
            o->dstart[p] = rows.start[p] + shift;
            o->dlen[p] = rows.len[p];
        }
        return MA28_OK;
    }
    std::vector<int> pos(n), block(n);
    for (int p = 0; p < n; ++p) {
        o->iq[p] = order[p];
        o->ip[p] = match[order[p]];
        pos[order[p]] = p;
    }
    for (int b = 0, p = 0; b < static_cast<int>(o->blockEnd.size()); ++b)
        for (; p < o->blockEnd[b]; ++p)
            block[p] = b;
    // Front rows keep their start and shrink as their diagonal part leaves.
    std::vector<int> fstart(n), flen(n);
    for (int p = 0; p < n; ++p) {
        fstart[p] = rows.start[o->ip[p]];
        flen[p] = rows.len[o->ip[p]];
    }
    int frontTop = nz, endPtr = licn;
    bool compressed = false;
    for (int p = n - 1; p >= 0; --p) {
        const int b = block[p], lo = b == 0 ? 0 : o->blockEnd[b - 1];
        int d = 0;
        for (int e = fstart[p]; e < fstart[p] + flen[p]; ++e)
            d += pos[icn[e] - 1] >= lo ? 1 : 0;
        if (endPtr - d < frontTop && !compressed) {
            // Close the holes of the front part once: rows in storage order.
            std::vector<int> byStart(n);
            for (int q = 0; q < n; ++q)
                byStart[q] = q;
            std::sort(byStart.begin(), byStart.end(),
                      [&](int x, int y) { return fstart[x] < fstart[y]; });
            int w = 0;
            for (int q : byStart) {
                for (int e = 0; e < flen[q]; ++e) {
                    a[w + e] = a[fstart[q] + e];
                    icn[w + e] = icn[fstart[q] + e];
                }
                fstart[q] = w;
                w += flen[q];
            }
            for (int e = w; e < frontTop; ++e)
                icn[e] = 0;
            frontTop = w;
            compressed = true;
        }
        if (endPtr - d < frontTop)
            return MA28_VALUES_SHORT_FOR_ORDERING;
        // Diagonal entries to the end (columns as positions), the rest close
        // up at the row's start.
        int dst = endPtr - d, keepAt = fstart[p];
        o->dstart[p] = dst;
        o->dlen[p] = d;
        for (int e = fstart[p]; e < fstart[p] + flen[p]; ++e) {
            const int c = pos[icn[e] - 1];
            if (c >= lo) {
                a[dst] = a[e];
                icn[dst] = c + 1;
                ++dst;
            } else {
                a[keepAt] = a[e];
                icn[keepAt] = icn[e];
                ++keepAt;
            }
        }
        for (int e = keepAt; e < fstart[p] + flen[p]; ++e)
            if (e < endPtr - d)
                icn[e] = 0;
        flen[p] = keepAt - fstart[p];
        endPtr -= d;
    }
    // The off-diagonal parts close up at the front in position order.
    std::vector<float> va;
    std::vector<i32> vc;
    for (int p = 0; p < n; ++p) {
        for (int e = fstart[p]; e < fstart[p] + flen[p]; ++e) {
            va.push_back(a[e]);
            vc.push_back(icn[e]);
        }
        o->offLen[p] = flen[p];
    }
    o->offTotal = static_cast<int>(va.size());
    for (int e = 0; e < endPtr; ++e)
        icn[e] = 0;
    for (int e = 0; e < o->offTotal; ++e) {
        a[e] = va[e];
        icn[e] = vc[e];
    }
    return MA28_OK;
}

// Elimination of the diagonal blocks.
class Factoriser {
public:
    Factoriser(int n, float* a, i32* icn, int licn, i32* irn, int lirn, float u, Ordered* o)
        : n_(n), a_(a), icn_(icn), licn_(licn), irn_(irn), lirn_(lirn), u_(u), o_(o) {}

    // The flag: 0, or the first failure; -5 when factors were given up and
    // the analysis ran on.
    int run(Keep keep) {
        facBase_ = facTop_ = o_->offTotal;
        finalRow_.assign(n_, 0);
        finalCol_.assign(n_, 0);
        facStart_.assign(n_, 0);
        int lo = 0;
        for (int b = 0; b < static_cast<int>(o_->blockEnd.size()); ++b) {
            const int hi = o_->blockEnd[b];
            const int blkHi = b + 1 < static_cast<int>(o_->blockEnd.size())
                                  ? o_->dstart[hi] // the next block's first row
                                  : licn_;
            const int r = hi - lo == 1 ? single(lo, keep) : block(lo, hi, blkHi, keep);
            if (r < 0)
                return r;
            lo = hi;
        }
        return flag_;
    }

    // Final position of each permuted (pre-pivoting) column.
    const std::vector<int>& finalCol() const { return finalCol_; }
    const std::vector<int>& finalRow() const { return finalRow_; }

private:
    int n_;
    float* a_;
    i32* icn_;
    int licn_;
    i32* irn_;
    int lirn_;
    float u_;
    Ordered* o_;
    int flag_ = 0;
    int facBase_ = 0, facTop_ = 0;
    int resets_ = 0;
    int colHigh_ = 0;
    std::vector<int> finalRow_, finalCol_, facStart_;

    // Block state (local indices 0 .. N-1; positions lo + i).
    int lo_ = 0, N_ = 0, blkHi_ = 0, rowLow_ = 0, colTop_ = 0, kmin_ = 1;
    std::vector<int> rStart_, rLenL_, rLenA_;
    std::vector<int> cStart_, cLen_;
    std::vector<int> rowHead_, rowNext_, rowPrev_, rowIn_;
    std::vector<int> colHead_, colNext_, colPrev_, colIn_;
    std::vector<char> rowDone_, colDone_;

    int single(int p, Keep keep) {
        if (o_->dlen[p] == 0)
            return MA28_STRUCTURALLY_SINGULAR;
        const int s = o_->dstart[p];
        if (a_[s] == 0.0f)
            return MA28_NUMERICALLY_SINGULAR;
        // The factor area never passes the rows of the blocks to come.
        if (facTop_ > s)
            return MA28_VALUES_SHORT;
        const float v = a_[s];
        if (s != facTop_)
            icn_[s] = 0;
        a_[facTop_] = v;
        icn_[facTop_] = p + 1;
        facStart_[p] = facTop_;
        keep.lenr[p] = 1;
        keep.lenrl[p] = 0;
        ++facTop_;
        finalRow_[p] = p;
        finalCol_[p] = p;
        return 0;
    }

    // Row file ------------------------------------------------------------

    void freeRowSlots(int start, int len) {
        for (int e = start; e < start + len; ++e)
            icn_[e] = 0;
        if (start == rowLow_)
            while (rowLow_ < blkHi_ && icn_[rowLow_] == 0)
                ++rowLow_;
    }

    // Packs the active rows against the rows of the later blocks.
    void compactRows() {
        std::vector<i32> saved(N_, 0);
        for (int i = 0; i < N_; ++i) {
            const int len = rLenL_[i] + rLenA_[i];
            if (rowDone_[i] || len == 0)
                continue;
            saved[i] = icn_[rStart_[i] + len - 1];
            icn_[rStart_[i] + len - 1] = -(i + 1);
        }
        int w = blkHi_ - 1;
        for (int x = blkHi_ - 1; x >= rowLow_;) {
            if (icn_[x] == 0) {
                --x;
                continue;
            }
            if (icn_[x] > 0) { // not a row's marked end: cannot happen
                --x;
                continue;
            }
            const int i = -icn_[x] - 1;
            icn_[x] = saved[i];
            const int len = rLenL_[i] + rLenA_[i];
            for (int e = 0; e < len; ++e) {
                a_[w - e] = a_[x - e];
                icn_[w - e] = icn_[x - e];
            }
            rStart_[i] = w - len + 1;
            w -= len;
            x -= len;
        }
        for (int e = rowLow_; e <= w; ++e)
            icn_[e] = 0;
        rowLow_ = w + 1;
    }

    // Room for `need` slots below the row file: compaction, then giving up
    // the factors. false when even that is not enough (-4).
    bool makeGap(int need) {
        if (rowLow_ - need >= facTop_)
            return true;
        compactRows();
        if (rowLow_ - need >= facTop_)
            return true;
        facTop_ = facBase_;
        flag_ = MA28_FACTORS_GIVEN_UP;
        ++resets_;
        return rowLow_ - need >= facTop_;
    }

    // Column file ---------------------------------------------------------

    void compactCols() {
        std::vector<i32> saved(N_, 0);
        // The pivot column's run still counts while its rows are eliminated.
        for (int j = 0; j < N_; ++j) {
            if (cLen_[j] == 0)
                continue;
            saved[j] = irn_[cStart_[j]];
            irn_[cStart_[j]] = -(j + 1);
        }
        int w = 0;
        for (int x = 0; x < colTop_;) {
            if (irn_[x] == 0) {
                ++x;
                continue;
            }
            const int j = -irn_[x] - 1;
            irn_[x] = saved[j];
            for (int e = 0; e < cLen_[j]; ++e)
                irn_[w + e] = irn_[x + e];
            cStart_[j] = w;
            w += cLen_[j];
            x += cLen_[j];
        }
        for (int e = w; e < colTop_; ++e)
            irn_[e] = 0;
        colTop_ = w;
    }

    // Row i (local) joins column j's run, in place when the slot behind the
    // run is free, else with the run moved to the top of the file: 0, or
    // -3 (-6 once the factors were given up).
    int addToColumn(int j, int i) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            const int end = cStart_[j] + cLen_[j];
            if (end == colTop_ && colTop_ < lirn_) {
                ++colTop_;
                break;
            }
            if (end < colTop_ && irn_[end] == 0)
                break;
            if (colTop_ + cLen_[j] + 1 <= lirn_) {
                for (int e = 0; e < cLen_[j]; ++e) {
                    irn_[colTop_ + e] = irn_[cStart_[j] + e];
                    irn_[cStart_[j] + e] = 0;
                }
                cStart_[j] = colTop_;
                colTop_ += cLen_[j] + 1;
                break;
            }
            if (attempt == 1)
                return flag_ == MA28_FACTORS_GIVEN_UP ? MA28_ROW_INDICES_SHORT_AFTER_GIVING_UP
                                                      : MA28_ROW_INDICES_SHORT;
            compactCols();
        }
        irn_[cStart_[j] + cLen_[j]] = i + 1;
        ++cLen_[j];
        colHigh_ = std::max(colHigh_, colTop_);
        return 0;
    }

    void removeFromColumn(int j, int i) {
        const int s = cStart_[j];
        for (int e = s; e < s + cLen_[j]; ++e) {
            if (irn_[e] != i + 1)
                continue;
            for (int f = e; f + 1 < s + cLen_[j]; ++f)
                irn_[f] = irn_[f + 1];
            --cLen_[j];
            irn_[s + cLen_[j]] = 0;
            return;
        }
    }

    // Count lists ---------------------------------------------------------

    void pushRow(int i) {
        const int k = rLenA_[i];
        if (k == 0)
            return;
        rowIn_[i] = k;
        rowPrev_[i] = -1;
        rowNext_[i] = rowHead_[k];
        if (rowHead_[k] >= 0)
            rowPrev_[rowHead_[k]] = i;
        rowHead_[k] = i;
        kmin_ = std::min(kmin_, k);
    }
    void dropRow(int i) {
        const int k = rowIn_[i];
        if (k <= 0)
            return;
        if (rowPrev_[i] >= 0)
            rowNext_[rowPrev_[i]] = rowNext_[i];
        else
            rowHead_[k] = rowNext_[i];
        if (rowNext_[i] >= 0)
            rowPrev_[rowNext_[i]] = rowPrev_[i];
        rowIn_[i] = 0;
    }
    void pushCol(int j) {
        const int k = cLen_[j];
        if (k == 0)
            return;
        colIn_[j] = k;
        colPrev_[j] = -1;
        colNext_[j] = colHead_[k];
        if (colHead_[k] >= 0)
            colPrev_[colHead_[k]] = j;
        colHead_[k] = j;
        kmin_ = std::min(kmin_, k);
    }
    void dropCol(int j) {
        const int k = colIn_[j];
        if (k <= 0)
            return;
        if (colPrev_[j] >= 0)
            colNext_[colPrev_[j]] = colNext_[j];
        else
            colHead_[k] = colNext_[j];
        if (colNext_[j] >= 0)
            colPrev_[colNext_[j]] = colPrev_[j];
        colIn_[j] = 0;
    }

    // Pivot search --------------------------------------------------------

    float rowMax(int i) const {
        float m = 0.0f;
        const int s = rStart_[i] + rLenL_[i];
        for (int e = s; e < s + rLenA_[i]; ++e)
            m = std::max(m, std::fabs(a_[e]));
        return m;
    }

    int findInRow(int i, int j) const {
        const int s = rStart_[i] + rLenL_[i];
        for (int e = s; e < s + rLenA_[i]; ++e)
            if (icn_[e] == lo_ + j + 1)
                return e;
        return -1;
    }

    // Least Markowitz cost (r - 1)(c - 1) among the candidates; false when
    // no entry qualifies. *row is local, *at the entry's slot.
    bool search(bool threshold, int* row, int* at) {
        const long long N = N_;
        long long C = N * N;
        bool found = false, allEmpty = true;
        for (long long k = kmin_; k <= N; ++k) {
            if (C <= (k - 1) * (k - 1))
                break;
            if (rowHead_[k] < 0 && colHead_[k] < 0) {
                if (threshold && allEmpty)
                    kmin_ = static_cast<int>(k) + 1;
                continue;
            }
            allEmpty = false;
            int seen = 0;
            for (int i = rowHead_[k]; i >= 0 && seen < N_; i = rowNext_[i], ++seen) {
                const float bound = u_ * rowMax(i);
                const int s = rStart_[i] + rLenL_[i];
                for (int e = s; e < s + rLenA_[i]; ++e) {
                    if (threshold && !(std::fabs(a_[e]) > bound))
                        continue;
                    const long long cost = (k - 1) * (cLen_[icn_[e] - 1 - lo_] - 1);
                    if (cost < C) {
                        C = cost;
                        *row = i;
                        *at = e;
                        found = true;
                        if (C <= (k - 1) * (k - 1))
                            return true;
                    }
                }
            }
            if (found && C <= k * (k - 1))
                return true;
            seen = 0;
            for (int j = colHead_[k]; j >= 0 && seen < N_; j = colNext_[j], ++seen) {
                for (int e = cStart_[j]; e < cStart_[j] + cLen_[j]; ++e) {
                    const int i = irn_[e] - 1;
                    const long long cost = (k - 1) * (rLenA_[i] - 1);
                    if (!(cost < C))
                        continue;
                    const int slot = findInRow(i, j);
                    if (slot < 0)
                        continue;
                    if (threshold && !(std::fabs(a_[slot]) > u_ * rowMax(i)))
                        continue;
                    C = cost;
                    *row = i;
                    *at = slot;
                    found = true;
                    if (C <= k * (k - 1))
                        return true;
                }
            }
        }
        return found;
    }

    // One diagonal block of order N >= 2 --------------------------------------

    int block(int lo, int hi, int blkHi, Keep keep) {
        lo_ = lo;
        N_ = hi - lo;
        blkHi_ = blkHi;
        const int blockResets = resets_;
        rStart_.assign(N_, 0);
        rLenL_.assign(N_, 0);
        rLenA_.assign(N_, 0);
        int nzb = 0;
        for (int i = 0; i < N_; ++i) {
            rStart_[i] = o_->dstart[lo + i];
            rLenA_[i] = o_->dlen[lo + i];
            nzb += rLenA_[i];
        }
        rowLow_ = rStart_[0];
        while (rowLow_ < blkHi_ && icn_[rowLow_] == 0)
            ++rowLow_;
        if (nzb > lirn_)
            return flag_ == MA28_FACTORS_GIVEN_UP ? MA28_ROW_INDICES_SHORT_AFTER_GIVING_UP
                                                  : MA28_ROW_INDICES_SHORT;
        // Column file, rows in increasing order within each run.
        cStart_.assign(N_, 0);
        cLen_.assign(N_, 0);
        for (int i = 0; i < N_; ++i)
            for (int e = rStart_[i]; e < rStart_[i] + rLenA_[i]; ++e)
                ++cLen_[icn_[e] - 1 - lo];
        for (int j = 0, s = 0; j < N_; ++j) {
            cStart_[j] = s;
            s += cLen_[j];
        }
        std::vector<int> fill(N_, 0);
        for (int i = 0; i < N_; ++i)
            for (int e = rStart_[i]; e < rStart_[i] + rLenA_[i]; ++e) {
                const int j = icn_[e] - 1 - lo;
                irn_[cStart_[j] + fill[j]++] = i + 1;
            }
        colTop_ = nzb;
        for (int e = colTop_; e < colHigh_; ++e)
            irn_[e] = 0;
        colHigh_ = colTop_;
        rowHead_.assign(N_ + 1, -1);
        colHead_.assign(N_ + 1, -1);
        rowNext_.assign(N_, -1);
        rowPrev_.assign(N_, -1);
        rowIn_.assign(N_, 0);
        colNext_.assign(N_, -1);
        colPrev_.assign(N_, -1);
        colIn_.assign(N_, 0);
        rowDone_.assign(N_, 0);
        colDone_.assign(N_, 0);
        for (int i = N_ - 1; i >= 0; --i)
            pushRow(i);
        for (int j = N_ - 1; j >= 0; --j)
            pushCol(j);
        kmin_ = 1;

        std::vector<int> mark(N_, -1);
        std::vector<float> uval;
        std::vector<int> ucol;
        std::vector<int> pivotRow(N_), pivotCol(N_), changed, run;
        std::vector<char> hit;
        for (int step = 0; step < N_; ++step) {
            const int pos = lo + step;
            int p = -1, at = -1;
            if (!search(true, &p, &at) && !search(false, &p, &at))
                return MA28_STRUCTURALLY_SINGULAR;
            const int q = icn_[at] - 1 - lo;
            const float pv = a_[at];
            if (pv == 0.0f)
                return MA28_NUMERICALLY_SINGULAR;
            pivotRow[step] = p;
            pivotCol[step] = q;
            dropRow(p);
            dropCol(q);
            for (int e = cStart_[q]; e < cStart_[q] + cLen_[q]; ++e)
                dropRow(irn_[e] - 1);
            const int first = rStart_[p] + rLenL_[p];
            for (int e = first; e < first + rLenA_[p]; ++e)
                dropCol(icn_[e] - 1 - lo);
            // The pivot leads the active part.
            std::swap(a_[at], a_[first]);
            std::swap(icn_[at], icn_[first]);
            uval.assign(a_ + first + 1, a_ + first + rLenA_[p]);
            ucol.assign(icn_ + first + 1, icn_ + first + rLenA_[p]);
            // The pivot row to the factor area.
            const int len = rLenL_[p] + rLenA_[p];
            if (rStart_[p] == facTop_ && rowLow_ == facTop_) {
                facStart_[pos] = facTop_;
                facTop_ += len;
                rowLow_ = facTop_;
                while (rowLow_ < blkHi_ && icn_[rowLow_] == 0)
                    ++rowLow_;
            } else {
                if (!makeGap(len))
                    return MA28_VALUES_SHORT;
                for (int e = 0; e < len; ++e) {
                    a_[facTop_ + e] = a_[rStart_[p] + e];
                    icn_[facTop_ + e] = icn_[rStart_[p] + e];
                }
                facStart_[pos] = facTop_;
                facTop_ += len;
                freeRowSlots(rStart_[p], len);
            }
            keep.lenr[pos] = len;
            keep.lenrl[pos] = rLenL_[p];
            rowDone_[p] = 1;
            colDone_[q] = 1;
            // The pivot row leaves the runs of its columns.
            for (int c : ucol)
                removeFromColumn(c - 1 - lo, p);
            for (size_t m = 0; m < ucol.size(); ++m)
                mark[ucol[m] - 1 - lo] = static_cast<int>(m);
            changed.clear();
            run.assign(irn_ + cStart_[q], irn_ + cStart_[q] + cLen_[q]);
            hit.assign(ucol.size(), 0);
            for (int r1 : run) {
                const int i = r1 - 1;
                if (i == p)
                    continue;
                changed.push_back(i);
                const int e = findInRow(i, q);
                const float m = -(a_[e] / pv);
                const int head = rStart_[i] + rLenL_[i];
                std::swap(a_[e], a_[head]);
                std::swap(icn_[e], icn_[head]);
                a_[head] = m;
                icn_[head] = pos + 1;
                ++rLenL_[i];
                --rLenA_[i];
                std::fill(hit.begin(), hit.end(), 0);
                int matched = 0;
                const int s = rStart_[i] + rLenL_[i];
                for (int f = s; f < s + rLenA_[i]; ++f) {
                    const int k = mark[icn_[f] - 1 - lo];
                    if (k < 0)
                        continue;
                    a_[f] += m * uval[k];
                    hit[k] = 1;
                    ++matched;
                }
                const int fills = static_cast<int>(ucol.size()) - matched;
                if (fills == 0)
                    continue;
                if (!roomBehind(i, fills)) {
                    const int total = rLenL_[i] + rLenA_[i];
                    if (!makeGap(total + fills))
                        return MA28_VALUES_SHORT;
                    const int dst = rowLow_ - total - fills;
                    for (int f = 0; f < total; ++f) {
                        a_[dst + f] = a_[rStart_[i] + f];
                        icn_[dst + f] = icn_[rStart_[i] + f];
                    }
                    const int old = rStart_[i];
                    rStart_[i] = dst;
                    rowLow_ = dst;
                    freeRowSlots(old, total);
                }
                int end = rStart_[i] + rLenL_[i] + rLenA_[i];
                for (size_t k = 0; k < ucol.size(); ++k) {
                    if (hit[k])
                        continue;
                    a_[end] = m * uval[k];
                    icn_[end] = ucol[k];
                    ++end;
                    ++rLenA_[i];
                    const int r = addToColumn(ucol[k] - 1 - lo, i);
                    if (r < 0)
                        return r;
                }
            }
            for (int c : ucol)
                mark[c - 1 - lo] = -1;
            // The pivot column is eliminated.
            for (int e = cStart_[q]; e < cStart_[q] + cLen_[q]; ++e)
                irn_[e] = 0;
            cLen_[q] = 0;
            for (int i : changed)
                pushRow(i);
            for (int c : ucol)
                pushCol(c - 1 - lo);
        }
        // Final positions of the block's rows and columns; the U columns of
        // its factor rows become positions.
        for (int s = 0; s < N_; ++s) {
            finalRow_[lo + pivotRow[s]] = lo + s;
            finalCol_[lo + pivotCol[s]] = lo + s;
        }
        if (resets_ == blockResets) {
            for (int s = 0; s < N_; ++s) {
                const int pos = lo + s, st = facStart_[pos];
                for (int e = st + keep.lenrl[pos] + 1; e < st + keep.lenr[pos]; ++e)
                    icn_[e] = finalCol_[icn_[e] - 1] + 1;
                icn_[st + keep.lenrl[pos]] = pos + 1;
            }
        }
        return 0;
    }

    // fills free slots right behind row i, inside the row file.
    bool roomBehind(int i, int fills) const {
        const int end = rStart_[i] + rLenL_[i] + rLenA_[i];
        if (end + fills > blkHi_)
            return false;
        for (int e = end; e < end + fills; ++e)
            if (icn_[e] != 0)
                return false;
        return true;
    }
};

} // namespace

namespace {

int Ma28aBody(int n, int nz, float* values, int value_length, i32* rows, int row_index_length,
              i32* cols, float u, i32* keep, i32* iwork, float* rwork, int* flag) {
    (void)iwork;
    (void)rwork;
    auto result = [&](int f) {
        *flag = f;
        return f;
    };
    *flag = 0;
    if (n < 1)
        return result(MA28_ORDER_BELOW_1);
    if (nz < 1)
        return result(MA28_NO_ENTRIES);
    if (value_length < nz)
        return result(MA28_VALUE_LENGTH_BELOW_NZ);
    if (row_index_length < nz)
        return result(MA28_ROW_INDEX_LENGTH_BELOW_NZ);
    bool outside = false;
    for (int e = 0; e < nz; ++e)
        outside |= rows[e] < 1 || rows[e] > n || cols[e] < 1 || cols[e] > n;
    if (outside)
        return result(MA28_INDEX_OUT_OF_RANGE);
    u = std::max(std::min(u, 0.9999f), 0.0f);

    RowIndex index;
    sortByRow(n, nz, values, rows, cols, &index);
    const int duplicates = sumDuplicates(n, &nz, values, rows, cols, &index);

    Ordered o;
    const int ordering = mc23a(n, nz, values, cols, value_length, index, &o);
    if (ordering < 0)
        return result(ordering);
    Keep k = splitKeep(keep, n);
    Factoriser f(n, values, cols, value_length, rows, row_index_length, u, &o);
    const int r = f.run(k);
    if (r < 0 && r != MA28_FACTORS_GIVEN_UP)
        return result(r);

    // Pivot orders: original rows and columns per final position.
    const std::vector<int>& fr = f.finalRow();
    const std::vector<int>& fc = f.finalCol();
    std::vector<int> rowOfPos(n), offStartPre(n);
    for (int p = 0; p < n; ++p) {
        rowOfPos[fr[p]] = p;
        k.ip[fr[p]] = o.ip[p] + 1;
        k.iq[fc[p]] = o.iq[p] + 1;
    }
    for (int b : o.blockEnd)
        k.ip[b - 1] = -k.ip[b - 1];
    // Off-diagonal entries by final row, their columns as final positions.
    std::vector<int> colPos(n);
    for (int p = 0; p < n; ++p)
        colPos[std::abs(k.iq[p]) - 1] = p;
    for (int p = 0, s = 0; p < n; ++p) {
        offStartPre[p] = s;
        s += o.offLen[p];
    }
    std::vector<float> va(o.offTotal);
    std::vector<i32> vc(o.offTotal);
    for (int pos = 0, w = 0; pos < n; ++pos) {
        const int pre = rowOfPos[pos];
        k.lenoff[pos] = o.offLen[pre];
        for (int e = offStartPre[pre]; e < offStartPre[pre] + o.offLen[pre]; ++e, ++w) {
            va[w] = values[e];
            vc[w] = colPos[cols[e] - 1] + 1;
        }
    }
    std::copy(va.begin(), va.end(), values);
    std::copy(vc.begin(), vc.end(), cols);
    if (r == MA28_FACTORS_GIVEN_UP)
        return result(r);
    return result(duplicates > 0 ? MA28_DUPLICATES_SUMMED : MA28_OK);
}

} // namespace

int ma28a(int n, int nz, float* values, int value_length, i32* rows, int row_index_length,
          i32* cols, float u, i32* keep, i32* iwork, float* rwork, int* flag) {
    // Without memory for its working lists the analysis cannot end: the
    // factors are no more use than when the value array runs short.
    const int r = detail::Guarded("ma28a", static_cast<int>(MA28_VALUES_SHORT), [&] {
        return Ma28aBody(n, nz, values, value_length, rows, row_index_length, cols, u, keep, iwork,
                         rwork, flag);
    });
    *flag = r;
    return r;
}

void sparse_solve_factored(int n, const float* values, int value_length, const i32* cols,
                           const i32* keep, float* rhs, float* rwork, int mode) {
    (void)value_length;
    if (mode != 1 || n < 1)
        return;
    const i32* lenr = keep;
    const i32* ip = keep + n;
    const i32* iq = keep + 2 * n;
    const i32* lenrl = keep + 3 * n;
    const i32* lenoff = keep + 4 * n;
    float* w = rwork;
    int off = 0;
    for (int i = 0; i < n; ++i) {
        w[i] = rhs[std::abs(ip[i]) - 1];
        off += lenoff[i];
    }
    int fac = off;
    off = 0;
    int blockStart = 0;
    for (int i = 0; i < n; ++i) {
        float s = w[i];
        for (int e = off; e < off + lenoff[i]; ++e)
            s -= values[e] * w[cols[e] - 1];
        off += lenoff[i];
        for (int e = fac; e < fac + lenrl[i]; ++e)
            s += values[e] * w[cols[e] - 1];
        w[i] = s;
        fac += lenr[i];
        if (ip[i] > 0)
            continue;
        // The block is done: back substitution from its last row.
        int end = fac;
        for (int r = i; r >= blockStart; --r) {
            const int start = end - lenr[r], piv = start + lenrl[r];
            float t = w[r];
            for (int e = piv + 1; e < end; ++e)
                t -= values[e] * w[cols[e] - 1];
            w[r] = t / values[piv];
            end = start;
        }
        blockStart = i + 1;
    }
    for (int i = 0; i < n; ++i)
        rhs[iq[i] - 1] = w[i];
}

} // namespace pncurves
