#pragma once
#include "PnModelLayer.h"
// The orders in which the walks over a part data ask its kind lists, and
// the walk over the parts a part data places.
#include <cstdint>
#include <vector>

#include "pnstore/PnDbEntList.h"
#include "pnstore/PnDbPart.h"

namespace pnstore::detail {

// The parts placed in a part data.
template <class F> void ForEachPart(const PnDbPartData& data, F f) {
    const PnDbEntList* parts = data.EntList(13);
    for (POSITION p = parts->GetHeadPosition(); p;)
        f(static_cast<PnDbPart*>(parts->GetNext(p)));
}

// The style merges' walk: the part data once (its update-style status
// marks it), then the part data its parts place.
template <class F> void ForEachStyleData(PnDbPartData& data, F f) {
    if (data.UpdateStyleStatus())
        return;
    data.SetUpdateStyleStatus(1);
    f(data);
    ForEachPart(data, [&f](PnDbPart* part) {
        if (part->PartData())
            ForEachStyleData(*part->PartData(), f);
    });
}

// The entities of a kind list, gathered first: what is done to them may
// change the list.
inline std::vector<PnDbEntity*> Members(const PnDbEntList* list) {
    std::vector<PnDbEntity*> out;
    for (POSITION p = list->GetHeadPosition(); p;)
        out.push_back(static_cast<PnDbEntity*>(list->GetNext(p)));
    return out;
}

// Takes points and a tolerance into the coordinates m places; false (all
// unchanged) for a matrix without inverse.
inline bool MapInto(const PnGeMatrix& m, PnGePoint* pts, int n, double* tol) {
    PnGeMatrix inverse;
    if (!m.Inverse(inverse))
        return false;
    for (int i = 0; i < n; ++i)
        pts[i] = inverse * pts[i];
    if (tol)
        *tol *= (inverse * PnGePoint(1, 0, 0)).DistanceTo(inverse * PnGePoint(0, 0, 0));
    return true;
}

// List order: boxes, transforms, hit tests.
inline constexpr std::int16_t kPartListOrder[] = {100, 0,  16,  6,    8,   7, 11,
                                                  10,  14, 101, 1000, 102, 13};

} // namespace pnstore::detail
