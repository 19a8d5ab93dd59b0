#pragma once
// What the dimension kinds handed the rubber band for one preview. The
// tests have no view window, so the rubber band draws nothing and keeps
// the preview in its current buffers: they are taken out here as curves
// (lines first, then arcs, ellipses, polylines, splines) and emptied, as a
// drawing that advanced would.
#include <memory>
#include <vector>

#include "pnshape/PnGeEntity.h"
#include "pnshape/PnGeSpline.h"
#include "pnstore/PnRubberband.h"

namespace pntest {

inline std::vector<std::unique_ptr<PnGeEntity>> RubberTaken(PnRubberband& band) {
    std::vector<std::unique_ptr<PnGeEntity>> out;
    auto take = [&](auto& rec) {
        const int b = rec.current;
        for (int i = 0; i < rec.count[b]; ++i)
            out.emplace_back(rec.elements[b][i].Copy());
        rec.count[b] = 0;
    };
    take(band.m_line);
    take(band.m_arc);
    take(band.m_ellipse);
    take(band.m_polyline);
    auto& s = band.m_spline;
    for (int i = 0; i < s.count[s.current]; ++i) {
        out.emplace_back(s.elements[s.current][i]);
        s.elements[s.current][i] = nullptr;
    }
    s.count[s.current] = 0;
    return out;
}

} // namespace pntest
