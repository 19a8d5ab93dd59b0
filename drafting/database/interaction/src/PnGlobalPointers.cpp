// The library's start by its host: the globals of every layer, set up here,
// where all of them are known (the interaction layer makes the last: the
// shared 3D view, the snap engine and the rubber band).
#include "pnstore/Pn3DGL.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnProxyView.h"
#include "pnstore/PnRubberband.h"
#include "pnstore/PnSnap.h"
#include "pnstore/PnSystem.h"

namespace {

bool gvStarted = false;

} // namespace

void GfInitGlobalPointers() {
    if (gvStarted)
        return;
    gvStarted = true;
    gpDbSystem->InitDbSystem();
    gp->m_pfnSetDBEnv = &GfSetDBEnv;
    gp->m_pViewProvider = GfProxyView();
    // The colour pens take their colours from the colour table, which is
    // there now.
    gpDbSystem->CreateColorPen();
    GfCreateShared3DGL();
    gpSnap = new PnSnap;
    gpRubberband = new PnRubberband;
}
