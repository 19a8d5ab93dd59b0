// Merging one layer into another across the model the table belongs to.
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

// The checks run in order and the first one that applies gives the answer, so merging layer "0"
// into itself gives 5 rather than 4, or 1 if it is the current layer. 9 says the merge was handed
// on, even if _MergeLayer then finds nothing to do.
short PnDbLayerTable::MergeLayer(const std::string& from, const std::string& to) {
    auto* source = static_cast<PnDbLayerTableRecord*>(GetAt(from));
    if (!source)
        return 0;
    if (source == CurRecord())
        return 1;
    if (source->Name() == "0")
        return 5;
    auto* target = static_cast<PnDbLayerTableRecord*>(GetAt(to));
    if (!target)
        return 2;
    if (from == to)
        return 4;
    _MergeLayer(source, target);
    return 9;
}

void PnDbLayerTable::_MergeLayer(PnDbLayerTableRecord* from, PnDbLayerTableRecord* to) {
    // The stored count decides here: a layer whose count reads zero is left without a walk through
    // its entities.
    if (!from || from->NoReferenced() == 0)
        return;
    auto* model = dynamic_cast<PnDbModel*>(Owner());
    if (!model)
        model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    if (!model)
        return;
    PnGL* gl = gp ? gp->m_pCurGL : nullptr;
    if (gl) {
        gl->m_matrix = PnGeMatrix();
        gl->m_nDrawMode1 = 3;
        gl->m_nDrawMode2 = 1;
        gl->OpenDisplay(nullptr, 0);
    }
    // Without a surface the users still move; nothing is drawn.
    model->MergeLayer(gl, from, to);
    if (gl)
        gl->CloseDisplay(nullptr, 0);
}
