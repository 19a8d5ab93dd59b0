#pragma once
// The dimension records of both drawing forms as flatwork dimensions:
// linear (VcDimSin), radius and diameter (VcDimDia), angular (VcDimAng),
// label (VcDimLab) and leader (VcDimLea, with its note as a VcText).
#include <memory>
#include <string>

#include "corvane/VcEntity.h"
#include "corvane/VcList.h"
#include "corvane/VcPoint2D.h"
#include "ideasfile/IdeasDrawing.h"

namespace ravelport::detail {

// Where a record's view puts its points on the sheet.
struct IdeasPlacement {
    double m[6] = {1, 0, 0, 0, 1, 0};
    double scale = 1.0;

    VcPoint2D Place(double x, double y) const;
};

struct IdeasDimensionMade {
    std::unique_ptr<Vc2DEntity> dimension;
    std::unique_ptr<Vc2DEntity> note; // a leader's note, when it has one
    std::string problem;              // why nothing was made
};

// The dimension of the record, its legs (angular dimensions) searched among
// the line entities of `lines`, the entities already made where it goes.
// Both take the attributes given.
IdeasDimensionMade MakeIdeasDimension(const IdeasDimensionData& d, const IdeasPlacement& view,
                                      VcList* lines, const VS_ATTRIB& attrib);

// The first line of the list with an end at p (within 1e-7) whose line goes
// through q: 1 with its other end first, then its end at p; 0 when p and q
// coincide or no line does.
int FindLineThrough(VcList* list, VcPoint2D p, VcPoint2D q, VcPoint2D* far, VcPoint2D* near);

} // namespace ravelport::detail
