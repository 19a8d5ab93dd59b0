// A part instance drawn on the surface through a placement.
#include "pnstore/PnDbPart.h"
#include "pnstore/PnGL.h"

namespace {

using SavedState = PnGL::SavedState;

} // namespace

short PnGL::DrawPart(const PnGeMatrix& m, PnDbPart* part, short colour, short partDrawMode,
                     short countPartVisits) {
    if (!part)
        return 1;
    SavedState saved(*this);
    SetMatrixColorByDepend(m, colour);
    m_nPartDrawMode = partDrawMode;
    m_bCountPartVisits = countPartVisits;
    part->Draw(this);
    return 1;
}
