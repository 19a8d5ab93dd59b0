/*
 * Builds, thins and frees a singly linked list of malloc'd records, and tests two boxes for
 * overlap. Records are appended through a tail cursor, may then be merged by distance, and are
 * released with del_cvsfxp. Merging frees nodes and can change both head and last node, yet it
 * does not update an append cursor.
 */
#include <cstdlib>

#include "pncurves/cvsf.h"
#include "pncurves/vector.h"

namespace pncurves {

// The cursor *tail holds the address of the link to fill, first the head pointer, then the last
// node's next. If malloc fails, list and cursor stay unchanged.
short AppendCvsfxp(double t, double u, double v, SsPOINT point, CVSFXP*** tail) {
    auto* r = static_cast<CVSFXP*>(std::malloc(sizeof(CVSFXP)));
    if (!r)
        return 0;
    *r = {t, u, v, point, nullptr};
    **tail = r;
    *tail = &r->next;
    return 1;
}

short del_cvsfxp(CVSFXP* list) {
    while (list) {
        CVSFXP* next = list->next;
        std::free(list);
        list = next;
    }
    return 1;
}

void cvsfxp_merge(CVSFXP** list, int* count, double e) {
    if (!list || !*list)
        return;
    CVSFXP* prev = *list;
    CVSFXP* r = prev->next;
    while (r && *count > 1) {
        CVSFXP* after = r->next;
        bool gone = false, moved = false;
        // Checking r against every node before it catches duplicates that are not neighbours. A
        // node moved to the front skips the remaining checks, but the restarted walk compares the
        // others with it.
        for (CVSFXP* s = *list; s != r; s = s->next) {
            if (magvec(subvec(r->point, s->point)) < e) {
                prev->next = after;
                std::free(r);
                --*count;
                gone = true;
                break;
            }
            if (s == *list && magvec(s->point) > magvec(r->point)) {
                // The nearest to the origin leads; the walk goes on with the
                // former head, now second.
                prev->next = after;
                r->next = *list;
                *list = r;
                moved = true;
                break;
            }
        }
        if (gone) {
            r = after;
        } else if (moved) {
            prev = *list;
            r = prev->next;
        } else {
            prev = r;
            r = after;
        }
    }
}

// Boxes are closed and no tolerance applies, so touching faces count as overlap.
short overlap_box_exact(const BOX* a, const BOX* b) {
    return a->xmax >= b->xmin && b->xmax >= a->xmin && a->ymax >= b->ymin && b->ymax >= a->ymin &&
                   a->zmax >= b->zmin && b->zmax >= a->zmin
               ? 1
               : 0;
}

} // namespace pncurves
