#pragma once
// The sections between section 1 and the part table, and the state the
// readers and writers of one file share.
#include <cstdint>
#include <string>
#include <vector>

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

// An external part's file loaded into a model of its own (null when none
// can be made); how the load went in `result`.
PnDbModel* GfLoadExternalModel(const std::string& file, short& result);

// The part table, the part data blocks and the entity lists.
bool GfWriteParts(PsMdlWriter& out, const PsMdlPartLinks& links);
// Reads them for `partCount` parts of `file` into the model; false when the
// file is damaged (the reader holds why).
bool GfReadParts(PsMdlReader& in, PnDbModel& model, std::int32_t partCount,
                 const std::string& file);

void GfRescaleStyles(PnDbModel* model);

// A point or vector of a record: x and y (z 0).
template <class P> bool GfMdlReadXY(PsMdlReader& in, P& p) {
    double x = 0.0, y = 0.0;
    if (!in.Double(x) || !in.Double(y))
        return false;
    p = P(x, y, 0.0);
    return true;
}
template <class P> void GfMdlPutXY(PsMdlBuffer& b, const P& p) {
    b.PutDouble(p.x);
    b.PutDouble(p.y);
}

// What a load or save left out, one after another ("; " between).
std::string GfMdlJoined(const std::vector<std::string>& parts);

// A font number of the file through its kind's translation table; font 0
// for one outside it.
std::int16_t GfMdlFont(short korean, std::int32_t stored);

// The layer's number in the layer index table; 0 when it is not there.
std::int32_t GfLayerIndex(const PnDbLayerTableRecord* layer);

// Whole files: read into memory; written to a private file beside the
// target and renamed over it (a failure leaves the target as it was).
bool GfMdlReadFile(const std::string& path, std::vector<std::uint8_t>& bytes);
bool GfMdlWriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    std::string& error);
