#pragma once
#include "corvane/VcPoint3D.h"
#include "shapelet/shapelet_export.h"
#include "tessaline/VcSObjList.h"

// One trimming loop of a face as model-space points, handed to
// WorkSurface::setEdge. The elements are VcPoint3D objects stored in the
// list's VcObject slots; they have no virtual table, so the list never treats
// them as VcObject: it never deletes them (whatever the auto-delete flag
// says) and never calls their operations. Whoever made the points deletes
// them, for instance through deletePoints.
class SHAPELET_EXPORT WorkPolyline3d : public VcSObjList {
public:
    WorkPolyline3d() = default;
    ~WorkPolyline3d() override;

    // The size of the points held.
    int getDataSize() override;
    // Appends the point unless it equals the last one within 1e-6 in x, y
    // and z; a point refused stays with the caller. point must be a VcPoint3D
    // (see add(VcPoint3D*)); owned is not read, the list owns no point.
    bool add(VcObject* point, bool owned = false) override;
    bool add(VcPoint3D* point);

    // The i-th point (0 at the head), or null past the tail.
    VcPoint3D* pointAt(int i) const;
    // Empties the list without deleting anything.
    void removeAllElements();
    // Deletes every point and empties the list.
    void deletePoints();

    static VcObject* asObject(VcPoint3D* p) { return reinterpret_cast<VcObject*>(p); }
    static VcPoint3D* asPoint(VcObject* o) { return reinterpret_cast<VcPoint3D*>(o); }
};
