#pragma once
#include "PnInteractionPrivate.h"
// What the snap engine's sources share.
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePoint.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnSystem.h"

class PnDbModel;
class PnGL;

namespace pnsnap {

PnDbModel* Model();
// The aperture of the view in display units.
double Aperture(PnGL* gl);
// Brings a display point and the aperture into the frame placed by m; false
// for a singular m.
bool Localise(const PnGeMatrix& m, PnGePoint& p, double& aperture);

// Distances and equality in the plane for a scope, whatever way it is left.
class PlaneDistances {
public:
    PlaneDistances() : m_saved(PnGePoint::m_b3DMode) { PnGePoint::m_b3DMode = 0; }
    ~PlaneDistances() { PnGePoint::m_b3DMode = m_saved; }
    PlaneDistances(const PlaneDistances&) = delete;
    PlaneDistances& operator=(const PlaneDistances&) = delete;

private:
    short m_saved;
};

// Calls f on every shown entity of a kind list of the part until f says
// false.
template <class F> void ForEach(PnDbPart* part, std::int16_t kind, F f) {
    PnDbPartData* data = part ? part->PartData() : nullptr;
    PnDbEntList* list = data ? data->EntList(kind) : nullptr;
    if (!list)
        return;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        auto* e = static_cast<PnDbEntity*>(list->GetNext(pos));
        if (e && !e->SkipDispWDI(GfCurrentGL(), 0) && !f(e))
            return;
    }
}

inline double Dist2(const PnGePoint& a, const PnGePoint& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

} // namespace pnsnap
