#pragma once
// The rational B-spline curves (entity 126) and surfaces (entity 128) of an
// IGES file, read straight from its parameter section into curvanta records:
// real geometry written by CAD translators, for the tests of the knot
// operations.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "curvanta/iges_builders.h"
#include "curvanta/records.h"

namespace curvanta_test {

struct IgesBsplines {
    std::vector<VK_CURVE*> curves;
    std::vector<VK_SURFACE*> surfaces;
    bool read = false;
};

// Numbers of one parameter record; Fortran exponents (1.0D2) are read too.
inline std::vector<double> igesNumbers(std::string text) {
    std::vector<double> out;
    for (char& c : text) {
        if (c == 'D' || c == 'd') {
            c = 'E';
        }
    }
    size_t start = text.find(',') + 1; // after the entity type
    while (start < text.size()) {
        size_t end = text.find_first_of(",;", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        // Whatever the locale: a point is the decimal mark.
        size_t first = text.find_first_not_of(" +", start);
        double value = 0.0;
        if (first < end) {
            std::from_chars(text.data() + first, text.data() + end, value);
        }
        out.push_back(value);
        if (text[end] == ';') {
            break;
        }
        start = end + 1;
    }
    return out;
}

// The stored weighted point of an IGES point and weight; all weights equal
// (the polynomial flag) give points without weight.
inline VK_CPOINT igesPoint(const VK_POINT& P, double w, bool rational) {
    if (!rational) {
        return {P.x, P.y, P.z, VK_NO_WEIGHT};
    }
    return {w * P.x, w * P.y, w * P.z, w};
}

// The parameters of one 126 entity as the file holds them.
struct IgesCurveArrays {
    int de = 0; // directory entry line
    int K = 0;
    int M = 0;
    bool polynomial = false;
    std::vector<double> knots;
    std::vector<double> weights;
    std::vector<VK_POINT> points;
    double range[2] = {0, 0};
};

// The parameters of one 128 entity; weights and points are stored with the
// u index running fastest, as in the file: element (i, j) at j (K1 + 1) + i.
struct IgesSurfaceArrays {
    int de = 0;
    int K1 = 0;
    int K2 = 0;
    int M1 = 0;
    int M2 = 0;
    bool polynomial = false;
    std::vector<double> knotsU;
    std::vector<double> knotsV;
    std::vector<double> weights;
    std::vector<VK_POINT> points;
    double rangeU[2] = {0, 0};
    double rangeV[2] = {0, 0};
    size_t at(int i, int j) const { return static_cast<size_t>(j) * (K1 + 1) + i; }
};

struct IgesArrays {
    std::vector<IgesCurveArrays> curves;
    std::vector<IgesSurfaceArrays> surfaces;
    bool read = false;
};

// The 126 and 128 entities of the file whose parameter counts add up.
inline IgesArrays readIgesArrays(const std::string& path) {
    IgesArrays out;
    std::ifstream in(path);
    if (!in) {
        return out;
    }
    // Parameter data by the directory entry that owns it (columns 66-72).
    std::map<int, std::string> records;
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 73) {
            continue;
        }
        if (line[72] == 'P') {
            const int de = std::atoi(line.substr(64, 8).c_str());
            records[de] += line.substr(0, 64);
        }
    }
    auto points = [](const std::vector<double>& v, size_t at, size_t count) {
        std::vector<VK_POINT> P(count);
        for (size_t i = 0; i < count; ++i) {
            P[i] = {v[at + 3 * i], v[at + 3 * i + 1], v[at + 3 * i + 2]};
        }
        return P;
    };
    for (const auto& [de, text] : records) {
        const int type = std::atoi(text.c_str());
        const std::vector<double> v = igesNumbers(text);
        if (type == 126 && v.size() >= 6) {
            IgesCurveArrays c;
            c.de = de;
            c.K = static_cast<int>(v[0]);
            c.M = static_cast<int>(v[1]);
            c.polynomial = v[4] != 0.0;
            const size_t knots = 6, weights = knots + c.K + c.M + 2, pts = weights + c.K + 1;
            if (c.K < 0 || c.M < 0 || v.size() < pts + 3 * (c.K + 1) + 2) {
                continue;
            }
            c.knots.assign(v.begin() + knots, v.begin() + weights);
            c.weights.assign(v.begin() + weights, v.begin() + pts);
            c.points = points(v, pts, c.K + 1);
            c.range[0] = v[pts + 3 * (c.K + 1)];
            c.range[1] = v[pts + 3 * (c.K + 1) + 1];
            out.curves.push_back(std::move(c));
        } else if (type == 128 && v.size() >= 9) {
            IgesSurfaceArrays s;
            s.de = de;
            s.K1 = static_cast<int>(v[0]);
            s.K2 = static_cast<int>(v[1]);
            s.M1 = static_cast<int>(v[2]);
            s.M2 = static_cast<int>(v[3]);
            s.polynomial = v[6] != 0.0;
            if (s.K1 < 0 || s.K2 < 0 || s.M1 < 0 || s.M2 < 0) {
                continue;
            }
            const size_t n = static_cast<size_t>(s.K1 + 1) * (s.K2 + 1);
            const size_t ku = 9, kv = ku + s.K1 + s.M1 + 2, w = kv + s.K2 + s.M2 + 2;
            const size_t p = w + n;
            if (v.size() < p + 3 * n + 4) {
                continue;
            }
            s.knotsU.assign(v.begin() + ku, v.begin() + kv);
            s.knotsV.assign(v.begin() + kv, v.begin() + w);
            s.weights.assign(v.begin() + w, v.begin() + p);
            s.points = points(v, p, n);
            for (int k = 0; k < 2; ++k) {
                s.rangeU[k] = v[p + 3 * n + k];
                s.rangeV[k] = v[p + 3 * n + 2 + k];
            }
            out.surfaces.push_back(std::move(s));
        }
    }
    out.read = true;
    return out;
}

// The entity through the exchange builders into rec (arrays from pool).
inline short buildFromIges(const IgesCurveArrays& c, VK_CURVE* rec, vk_mem* pool) {
    return VK_NURB_MakeRBCvFromIgs(c.K, c.M, c.knots.data(), c.weights.data(), c.points.data(),
                                   c.range, rec, pool);
}

inline short buildFromIges(const IgesSurfaceArrays& s, VK_SURFACE* rec, vk_mem* pool) {
    // Rows of the builder's [i][j] layout, i the u index.
    std::vector<std::vector<double>> W(s.K1 + 1);
    std::vector<std::vector<VK_POINT>> P(s.K1 + 1);
    std::vector<const double*> wRows;
    std::vector<const VK_POINT*> pRows;
    for (int i = 0; i <= s.K1; ++i) {
        for (int j = 0; j <= s.K2; ++j) {
            W[i].push_back(s.weights[s.at(i, j)]);
            P[i].push_back(s.points[s.at(i, j)]);
        }
        wRows.push_back(W[i].data());
        pRows.push_back(P[i].data());
    }
    return MakeRBSfFromIgs(s.K1, s.K2, s.M1, s.M2, s.knotsU.data(), s.knotsV.data(), wRows.data(),
                           pRows.data(), s.rangeU, s.rangeV, rec, pool);
}

inline IgesBsplines readIgesBsplines(const std::string& path, vk_mem* pool) {
    IgesBsplines out;
    const IgesArrays arrays = readIgesArrays(path);
    for (const IgesCurveArrays& c : arrays.curves) {
        VK_CURVE* cv = AllocNurbCv(c.K, c.M, c.K + c.M + 1, pool);
        std::copy(c.knots.begin(), c.knots.end(), cv->knots->data);
        for (int i = 0; i <= c.K; ++i) {
            cv->cpts->data[i] = igesPoint(c.points[i], c.weights[i], !c.polynomial);
        }
        out.curves.push_back(cv);
    }
    for (const IgesSurfaceArrays& s : arrays.surfaces) {
        VK_SURFACE* sf =
            AllocNurbSf(s.K1, s.K2, s.M1, s.M2, s.K1 + s.M1 + 1, s.K2 + s.M2 + 1, pool);
        std::copy(s.knotsU.begin(), s.knotsU.end(), sf->knotsU->data);
        std::copy(s.knotsV.begin(), s.knotsV.end(), sf->knotsV->data);
        for (int j = 0; j <= s.K2; ++j) {
            for (int i = 0; i <= s.K1; ++i) {
                sf->net->rows[i][j] =
                    igesPoint(s.points[s.at(i, j)], s.weights[s.at(i, j)], !s.polynomial);
            }
        }
        out.surfaces.push_back(sf);
    }
    out.read = arrays.read;
    return out;
}

} // namespace curvanta_test
