#pragma once
// The sections between section 1 and the part table, and the state the
// readers and writers of one file share.
#include <cstdint>
#include <string>

#include "pnfiling/PnMdlFile.h"

class PnDbLayerTableRecord;

// Offset of section 1: the 50-byte header and the six sizes.
constexpr std::uint32_t kMdlSection1At = 74;

// The state of the load or save that runs now.
PsMdlLoadState& GfMdlState();
PsMdlBuffer& GfMdlBuffer();
// Notes something the load or save left out (one text per kind and count).
void GfMdlLost(const std::string& what);
// "1 part", "2 parts".
std::string GfCounted(long long n, const char* one, const char* many);

void GfWriteLayers(PsMdlWriter& out, PnDbModel& model);
void GfWriteVectorFonts(PsMdlWriter& out);
void GfWriteSymLibList(PsMdlWriter& out, PnDbModel& model);
void GfWriteSymDefs(PsMdlWriter& out, PnDbModel& model);

// Each answers false when the file is damaged (the reader holds why).
bool GfReadLayers(PsMdlReader& in);
bool GfReadVectorFonts(PsMdlReader& in);
bool GfReadSymLibList(PsMdlReader& in);
bool GfReadSymDefs(PsMdlReader& in);

// The part table, the part data blocks and the entity lists.
bool GfWriteParts(PsMdlWriter& out, PnDbModel& model, const PsMdlPartLinks& links);
// Reads them for `partCount` parts into the model; false when the file is
// damaged (the reader holds why).
bool GfReadParts(PsMdlReader& in, PnDbModel& model, std::int32_t partCount);

void GfRescaleStyles(PnDbModel* model);

// The layer's number in the layer index table; 0 when it is not there.
std::int32_t GfLayerIndex(const PnDbLayerTableRecord* layer);
