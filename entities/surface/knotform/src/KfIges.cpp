#include "KfIges.h"

#include <cmath>
#include <string>
#include <vector>

#include "knotform/VcNurbSf.h"

namespace knotform::detail {

namespace {

using massform::IgesLines;
using massform::Int;
using massform::Real;

constexpr size_t kPackLimit = 62;

bool PointOk(const VK_CPOINT& c) {
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || (c.z != VK_NO_Z && !std::isfinite(c.z)))
        return false;
    return c.w == VK_NO_WEIGHT || (c.w > 0.0 && std::isfinite(c.w));
}

bool KnotsOk(const VK_ARRAY1D<double>* k, int count, int degree) {
    if (!k || !k->data || degree < 1 || count < 2 || k->last + 1 != count + degree + 1)
        return false;
    for (int i = 0; i <= k->last; ++i)
        if (!std::isfinite(k->data[i]) || (i && k->data[i] < k->data[i - 1]))
            return false;
    return k->data[degree] < k->data[count];
}

VK_POINT Cartesian(const VK_CPOINT& c) {
    const double z = c.z == VK_NO_Z ? 0.0 : c.z;
    if (c.w == VK_NO_WEIGHT)
        return {c.x, c.y, z};
    return {c.x / c.w, c.y / c.w, c.z == VK_NO_Z ? 0.0 : z / c.w};
}

double Weight(const VK_CPOINT& c) {
    return c.w == VK_NO_WEIGHT ? 1.0 : c.w;
}

// Data items, each closed by "," and the last by ";".
class Data {
public:
    void Add(const std::string& item) { items_.push_back(item); }
    void Add(double v) { items_.push_back(Real(v)); }
    IgesLines Lines() const {
        IgesLines lines;
        for (std::size_t i = 0; i < items_.size(); ++i)
            lines.Pack(items_[i] + (i + 1 < items_.size() ? "," : ";"), kPackLimit);
        return lines;
    }

private:
    std::vector<std::string> items_;
};

} // namespace

bool IgesCurveOk(const VK_CURVE* cv) {
    if (!cv || !cv->cpts || !cv->cpts->data)
        return false;
    const int n = cv->cpts->last + 1;
    for (int i = 0; i < n; ++i)
        if (!PointOk(cv->cpts->data[i]))
            return false;
    return KnotsOk(cv->knots, n, cv->degree);
}

bool IgesSurfaceOk(const VK_SURFACE* sf) {
    if (!sf || !sf->net || !sf->net->rows)
        return false;
    const int rows = sf->net->lastRow + 1, cols = sf->net->lastCol + 1;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            if (!PointOk(sf->net->rows[i][j]))
                return false;
    return KnotsOk(sf->knotsU, rows, sf->degreeU) && KnotsOk(sf->knotsV, cols, sf->degreeV);
}

uint32_t WriteIges126(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                      const VK_CURVE* cv, massform::IgesEntry entry) {
    if (!dir || !param || !IgesCurveOk(cv))
        return 0;
    const int K = cv->cpts->last, M = cv->degree;
    Data d;
    for (const char* head : {"126"})
        d.Add(head);
    d.Add(Int(K));
    d.Add(Int(M));
    for (int i = 0; i < 4; ++i)
        d.Add("0");
    for (int i = 0; i <= cv->knots->last; ++i)
        d.Add(cv->knots->data[i]);
    for (int i = 0; i <= K; ++i)
        d.Add(Weight(cv->cpts->data[i]));
    for (int i = 0; i <= K; ++i) {
        const VK_POINT p = Cartesian(cv->cpts->data[i]);
        d.Add(p.x);
        d.Add(p.y);
        d.Add(p.z);
    }
    d.Add(cv->knots->data[M]);
    d.Add(cv->knots->data[K + 1]);
    d.Add("0.0");
    d.Add("0.0");
    d.Add("0.0");
    entry.type = 126;
    return massform::WriteIges(dir, param, dirSeq, paramSeq, entry, d.Lines());
}

} // namespace knotform::detail

uint32_t WriteIgesBSplineSurface(FILE* dir, FILE* param, const VK_SURFACE* sf, const char* status,
                                 uint32_t* nextD, uint32_t* nextP) {
    using namespace knotform::detail;
    if (!dir || !param || !nextD || !nextP || !IgesSurfaceOk(sf))
        return 0;
    const int K1 = sf->net->lastRow, K2 = sf->net->lastCol;
    const int M1 = sf->degreeU, M2 = sf->degreeV;
    Data d;
    d.Add("128");
    for (int v : {K1, K2, M1, M2})
        d.Add(Int(v));
    for (int i = 0; i < 5; ++i)
        d.Add("0");
    for (int i = 0; i <= sf->knotsU->last; ++i)
        d.Add(sf->knotsU->data[i]);
    for (int i = 0; i <= sf->knotsV->last; ++i)
        d.Add(sf->knotsV->data[i]);
    for (int j = 0; j <= K2; ++j)
        for (int i = 0; i <= K1; ++i)
            d.Add(Weight(sf->net->rows[i][j]));
    for (int j = 0; j <= K2; ++j)
        for (int i = 0; i <= K1; ++i) {
            const VK_POINT p = Cartesian(sf->net->rows[i][j]);
            d.Add(p.x);
            d.Add(p.y);
            d.Add(p.z);
        }
    d.Add(sf->knotsU->data[M1]);
    d.Add(sf->knotsU->data[K1 + 1]);
    d.Add(sf->knotsV->data[M2]);
    d.Add(sf->knotsV->data[K2 + 1]);
    massform::IgesEntry entry;
    entry.type = 128;
    entry.status = status ? status : massform::kIgesStatus;
    entry.label = "B-SSF";
    return massform::WriteIges(dir, param, *nextD, *nextP, entry, d.Lines());
}
