#pragma once
// Line type records. Entities, layers and the filer's index refer to them;
// their dash lists, elements, the table and the line type file come with the
// tables issue (see README.md). Wherever a line type is held, null means
// solid and the markers of PnMdbFiler.h mean by layer and by owner.
#include <cstdint>

#include "pnstore/PnDbSymbolTable.h"

class PNSTORE_EXPORT PnDbLinetypeTableRecord : public PnDbSymbolTableRecord {
    PN_DECLARE_SERIAL(PnDbLinetypeTableRecord)
public:
    explicit PnDbLinetypeTableRecord(const PnDbObject* owner = nullptr,
                                     const std::string& name = std::string());

    PnDbObject* _Copy() const override;
    short RecordType() const override { return 1; }
};

// A line type as undo records and archives hold it: 0 for none (solid), -1
// and -2 for the markers, else the record's handle.
PNSTORE_EXPORT std::int32_t GfLtypeHandle(const PnDbLinetypeTableRecord* ltype);
// Back from that number through the current model's handle table: a handle
// gives a record only when it names a line type record; 0 gives null, -1 and
// -2 the markers when keepMarkers is set (null otherwise).
PNSTORE_EXPORT PnDbLinetypeTableRecord* GfLtypeFromHandle(std::int32_t h, bool keepMarkers);
