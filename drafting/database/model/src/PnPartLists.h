#pragma once
// The orders in which the walks over a part data ask its kind lists, and
// the walk over the parts a part data places.
#include <cstdint>

#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbPart.h"

namespace pnstore::detail {

// The parts placed in a part data.
template <class F> void ForEachPart(const PnDbPartData& data, F f) {
    const PnDbEntList* parts = data.EntList(13);
    for (POSITION p = parts->GetHeadPosition(); p;)
        f(static_cast<PnDbPart*>(parts->GetNext(p)));
}

// List order: boxes, transforms, hit tests.
inline constexpr std::int16_t kPartListOrder[] = {100, 0,  16,  6,    8,   7, 11,
                                                  10,  14, 101, 1000, 102, 13};

} // namespace pnstore::detail
