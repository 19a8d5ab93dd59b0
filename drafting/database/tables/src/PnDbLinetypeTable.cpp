#include "pnstore/PnDbLinetypeTable.h"

#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnMdbFiler.h"

PN_IMPLEMENT_SERIAL(PnDbLinetypeTableRecord, PnDbSymbolTableRecord, 0)

PnDbLinetypeTableRecord::PnDbLinetypeTableRecord(const PnDbObject* owner, const std::string& name)
    : PnDbSymbolTableRecord(owner, name) {}

PnDbObject* PnDbLinetypeTableRecord::_Copy() const {
    auto* copy = new PnDbLinetypeTableRecord(Owner(), Name());
    copy->SetDataFrom(this);
    return copy;
}

std::int32_t GfLtypeHandle(const PnDbLinetypeTableRecord* ltype) {
    if (!ltype)
        return 0;
    if (ltype == GfLtypeByLayer())
        return -1;
    if (ltype == GfLtypeByOwner())
        return -2;
    return ltype->Handle();
}

PnDbLinetypeTableRecord* GfLtypeFromHandle(std::int32_t h, bool keepMarkers) {
    if (h == 0)
        return nullptr;
    if (h == -1)
        return keepMarkers ? GfLtypeByLayer() : nullptr;
    if (h == -2)
        return keepMarkers ? GfLtypeByOwner() : nullptr;
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    PnDbStubManager* table = model ? model->StubManager() : nullptr;
    return table ? dynamic_cast<PnDbLinetypeTableRecord*>(table->At(h)) : nullptr;
}
