#pragma once
#include "PnArchiveLayer.h"
// Lists of objects and of plain pointers. The object list has the archive
// form of a counted sequence of objects; neither list frees its elements.
#include "pnstore/PnArchive.h"
#include "pnstore/PnListTemplate.h"
#include "pnstore/PnObject.h"

class PNSTORE_EXPORT PnObList : public PnObject, public PnListTemplate<PnObject*> {
    PN_DECLARE_SERIAL(PnObList)
public:
    explicit PnObList(int blockSize = 10) : PnListTemplate<PnObject*>(blockSize) {}
    ~PnObList() override;

    // Count, then each element as an object; reading appends.
    void Serialize(PnArchive& ar) override;
};

using PnPtrList = PnListTemplate<void*>;
