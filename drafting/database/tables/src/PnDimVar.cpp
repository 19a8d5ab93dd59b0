/*
 * Builds the one shared set of dimension defaults, reached through gpDimVar, and adjusts it to the
 * system's dimension setting on request.
 */
#include "pnstore/PnDimVar.h"

#include "pnstore/PnSystem.h"

namespace {

PnDimVar gvDimVar;

} // namespace

PnDimVar* gpDimVar = &gvDimVar;

PnDimVar::PnDimVar() {
    // The lengths follow the text height.
    const double h = 3.0;
    TextValue.color = 1;
    TextValue.width = 2.1;
    TextValue.height = h;
    TextValue.decimals = -2;
    TextRatio = {0.6, 0.3, 0.5, 0.2, 0.0, 0.1, 0.3};
    ArrowAttr.type1 = 1;
    ArrowAttr.type2 = 1;
    ArrowAttr.size = h;
    // With h at 3.0 the factors 0.3 and 0.5 give 0.9 and 1.5.
    LinearAttr = {0.3 * h, 0.5 * h, 0.5 * h, 0.0, 0, 1, 1};
    DiameterAttr = {0.5 * h, 1, 1, 0};
    ArcLengthAttr = {0.3 * h, 0.5 * h, 0.5 * h, 0};
    AngularAttr = {0.3 * h, 0.5 * h, 0.5 * h, 0, 0};
    ChamferAttr = {0.5 * h, 0, 1};
    TextGap = 2 * h;
}

// Returns 1 on each path, so the result does not tell whether anything was changed.
int GfSetDBEnv(int keep) {
    if (keep != 0 || !gp || !gpDimVar)
        return 1;
    gpDimVar->TextHorizontal = gp->m_nDimEnv;
    if (gp->m_nDimEnv != 0) {
        gpDimVar->DiameterAttr.v2 = 0;
        gpDimVar->ChamferAttr.v2 = 0;
    }
    return 1;
}
