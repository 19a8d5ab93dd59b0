#pragma once
// The XTDP block of the model file: the model's XTDP tables, their fields
// and records, written after the part data and pointed to from section 1's
// extension area.
#include <cstdint>

#include "pnfiling/PnMdlFile.h"

// Appends the block of the model's tables and points the extension area at
// `extensionAt` to it; a model without tables gets no block.
void GfWriteXtdp(PsMdlWriter& out, std::uint32_t extensionAt, PnDbModel* model);
// Reads the block at `offset` into the model's XTDP dictionary: 1 when read
// whole; 0 when it has no mark, a table is refused or it is damaged (what
// was left out is noted for the load's messages).
short GfReadXtdp(PsMdlReader& in, PnDbModel* model, std::uint32_t offset);
