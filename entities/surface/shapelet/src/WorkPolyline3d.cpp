#include "shapelet/WorkPolyline3d.h"

#include "shapelet/Point3D.h"
#include "tessaline/VcFacetUtil.h"

Point3D::~Point3D() = default;

WorkPolyline3d::~WorkPolyline3d() {
    removeAllElements();
}

int WorkPolyline3d::getDataSize() {
    return int(count * sizeof(VcPoint3D));
}

bool WorkPolyline3d::add(VcObject* point, bool) {
    if (!point)
        return false;
    if (tail) {
        const VcPoint3D* last = asPoint(tail->element);
        const VcPoint3D* p = asPoint(point);
        if (VcFacetUtil::isEqual(p->x, last->x) && VcFacetUtil::isEqual(p->y, last->y) &&
            VcFacetUtil::isEqual(p->z, last->z))
            return false;
    }
    return VcSObjList::add(point, false);
}

bool WorkPolyline3d::add(VcPoint3D* point) {
    return add(asObject(point), false);
}

VcPoint3D* WorkPolyline3d::pointAt(int i) const {
    if (i < 0 || i >= count)
        return nullptr;
    return asPoint(elementAt(i));
}

void WorkPolyline3d::removeAllElements() {
    autoDelete = 0;
    VcSObjList::removeAllElements();
}

void WorkPolyline3d::deletePoints() {
    for (Node* n = head; n; n = n->next) {
        delete asPoint(n->element);
        n->element = nullptr;
    }
    removeAllElements();
}
