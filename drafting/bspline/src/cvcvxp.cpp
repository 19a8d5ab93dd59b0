#include <cstdlib>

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

short cvcvxp_append(double t1, double t2, SsPOINT point, CVCVXP*** tail) {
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

void cvcvxp_merge(CVCVXP** list, double e, int* count) {
    if (!*list)
        return;
    CVCVXP** link = &(*list)->next; // the link that holds the record examined
    while (*link) {
        CVCVXP* r = *link;
        // Every record ahead is compared, not only those up to its place in
        // the order: a near duplicate can stand just behind that place.
        bool duplicate = false;
        for (const CVCVXP* s = *list; s != r && !duplicate; s = s->next)
            duplicate = magvec(subvec(r->point, s->point)) < 0.5 * e;
        if (duplicate) {
            *link = r->next;
            std::free(r);
            if (count)
                --*count;
            continue;
        }
        const double dr = magvec(r->point);
        CVCVXP** at = list;
        while (*at != r && !(dr < magvec((*at)->point)))
            at = &(*at)->next;
        if (*at != r) {
            *link = r->next;
            r->next = *at;
            *at = r;
            continue;
        }
        link = &r->next;
    }
}

} // namespace pncurves
