#pragma once
// The rational B-spline curves (entity 126) and surfaces (entity 128) of an
// IGES file, read straight from its parameter section into curvanta records:
// real geometry written by CAD translators, for the tests of the knot
// operations.
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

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
inline VK_CPOINT igesPoint(const double* xyz, double w, bool rational) {
    if (!rational) {
        return {xyz[0], xyz[1], xyz[2], VK_NO_WEIGHT};
    }
    return {w * xyz[0], w * xyz[1], w * xyz[2], w};
}

inline IgesBsplines readIgesBsplines(const std::string& path, vk_mem* pool) {
    IgesBsplines out;
    std::ifstream in(path);
    if (!in) {
        return out;
    }
    // Parameter data by the directory entry that owns it (columns 66-72).
    std::map<int, std::string> records;
    std::map<int, int> types;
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
    for (const auto& [de, text] : records) {
        const int type = std::atoi(text.c_str());
        const std::vector<double> v = igesNumbers(text);
        if (type == 126 && v.size() >= 6) {
            const int K = static_cast<int>(v[0]);
            const int M = static_cast<int>(v[1]);
            const bool rational = v[4] == 0.0;
            const size_t knots = 6, weights = knots + K + M + 2, points = weights + K + 1;
            if (v.size() < points + 3 * (K + 1)) {
                continue;
            }
            VK_CURVE* cv = AllocNurbCv(K, M, K + M + 1, pool);
            for (int i = 0; i <= K + M + 1; ++i) {
                cv->knots->data[i] = v[knots + i];
            }
            for (int i = 0; i <= K; ++i) {
                cv->cpts->data[i] = igesPoint(&v[points + 3 * i], v[weights + i], rational);
            }
            out.curves.push_back(cv);
        } else if (type == 128 && v.size() >= 9) {
            const int K1 = static_cast<int>(v[0]);
            const int K2 = static_cast<int>(v[1]);
            const int M1 = static_cast<int>(v[2]);
            const int M2 = static_cast<int>(v[3]);
            const bool rational = v[6] == 0.0;
            const size_t s = 9, t = s + K1 + M1 + 2, w = t + K2 + M2 + 2;
            const size_t p = w + (K1 + 1) * (K2 + 1);
            if (v.size() < p + 3 * (K1 + 1) * (K2 + 1)) {
                continue;
            }
            VK_SURFACE* sf = AllocNurbSf(K1, K2, M1, M2, K1 + M1 + 1, K2 + M2 + 1, pool);
            for (int i = 0; i <= K1 + M1 + 1; ++i) {
                sf->knotsU->data[i] = v[s + i];
            }
            for (int j = 0; j <= K2 + M2 + 1; ++j) {
                sf->knotsV->data[j] = v[t + j];
            }
            // The first index runs fastest.
            for (int j = 0; j <= K2; ++j) {
                for (int i = 0; i <= K1; ++i) {
                    const size_t k = static_cast<size_t>(j) * (K1 + 1) + i;
                    sf->net->rows[i][j] = igesPoint(&v[p + 3 * k], v[w + k], rational);
                }
            }
            out.surfaces.push_back(sf);
        }
    }
    out.read = true;
    return out;
}

} // namespace curvanta_test
