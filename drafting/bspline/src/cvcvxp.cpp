#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "pncurves/cvcv.h"
#include "pncurves/vector.h"

namespace pncurves {

short cvcvxp_push(double t1, double t2, SsPOINT point, CVCVXP** list) {
    auto* r = static_cast<CVCVXP*>(std::malloc(sizeof(CVCVXP)));
    if (!r)
        return 0;
    *r = {t1, t2, point, *list};
    *list = r;
    return 1;
}

short AppendCvcvxp(double t1, double t2, SsPOINT point, CVCVXP*** tail) {
    auto* r = static_cast<CVCVXP*>(std::malloc(sizeof(CVCVXP)));
    if (!r)
        return 0;
    *r = {t1, t2, point, nullptr};
    **tail = r;
    *tail = &r->next;
    return 1;
}

short del_cvcvxp(CVCVXP* list) {
    while (list) {
        CVCVXP* next = list->next;
        std::free(list);
        list = next;
    }
    return 1;
}

void MergeCvcvxp(CVCVXP** list, double e, int* count) {
    // Records in list order; each is kept unless one kept before it lies
    // within e / 2 (every one, not only those ahead of its place in the
    // order: a near duplicate can stand just behind that place). The kept
    // ones are then ordered by distance from the origin, ties in list order:
    // the order the walk of inserting each before the first farther one
    // gives. Kept points are found through a grid of cells e / 2 wide.
    const double h = 0.5 * e;
    std::vector<CVCVXP*> kept;
    std::unordered_map<std::uint64_t, std::vector<CVCVXP*>> cells;
    auto cellOf = [h](double v) {
        const double c = std::floor(v / h);
        return std::isfinite(c) ? static_cast<std::int64_t>(std::clamp(c, -1e15, 1e15)) : 0;
    };
    auto key = [](std::int64_t x, std::int64_t y, std::int64_t z) {
        return static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ULL ^
               static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4FULL ^
               static_cast<std::uint64_t>(z) * 0x165667B19E3779F9ULL;
    };
    const bool grid = h > 0.0 && std::isfinite(h);
    for (CVCVXP* r = *list; r;) {
        CVCVXP* next = r->next;
        bool duplicate = false;
        if (grid) {
            const std::int64_t cx = cellOf(r->point.x), cy = cellOf(r->point.y),
                               cz = cellOf(r->point.z);
            for (std::int64_t dx = -1; dx <= 1 && !duplicate; ++dx)
                for (std::int64_t dy = -1; dy <= 1 && !duplicate; ++dy)
                    for (std::int64_t dz = -1; dz <= 1 && !duplicate; ++dz) {
                        auto it = cells.find(key(cx + dx, cy + dy, cz + dz));
                        if (it == cells.end())
                            continue;
                        for (const CVCVXP* s : it->second)
                            if (magvec(subvec(r->point, s->point)) < h) {
                                duplicate = true;
                                break;
                            }
                    }
            if (!duplicate)
                cells[key(cx, cy, cz)].push_back(r);
        }
        if (duplicate) {
            std::free(r);
            if (count)
                --*count;
        } else {
            kept.push_back(r);
        }
        r = next;
    }
    std::stable_sort(kept.begin(), kept.end(), [](const CVCVXP* a, const CVCVXP* b) {
        return magvec(a->point) < magvec(b->point);
    });
    CVCVXP** link = list;
    for (CVCVXP* r : kept) {
        *link = r;
        link = &r->next;
    }
    *link = nullptr;
}

} // namespace pncurves
