#pragma once
// The entity records of the model files: a mark, the common header, a
// record code and a body per kind. The stream reads one record into an
// entity and writes the entity lists of a part or a symbol definition; the
// per-kind readers and writers below move the bodies.
//
// A reader takes the bounded reader and its outputs and answers the bytes
// of body it took (0: it took none and made nothing). A writer appends its
// code and body to the shared buffer behind the header the stream put
// there, writes the buffer and answers the bytes written (0: nothing was
// written, and the record is not counted).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pnfiling/PnMdlFile.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePoint.h"
#include "pnstore/PnDbFCS.h"
#include "pnstore/PnDimRecords.h"
#include "pnstore/PnFcsBox.h"

class PnDbAngularDim;
class PnDbArcLengthDim;
class PnDbBigRadiusDim;
class PnDbChamferDim;
class PnDbDiameterDim;
class PnDbDimension;
class PnDbEntity;
class PnDbImage;
class PnDbLabelDim;
class PnDbLeaderDim;
class PnDbLinearDim;
class PnDbNcDim;
class PnDbPart;
class PnDbPartData;
class PnDbPosition;
class PnDbSymDefTableRecord;
class PnDbSymEnt;
class PnDbText;
class PnDbTextStyleTableRecord;
class PnDbXYTableDim;
class PnGeArc;
class PnGeEllipse;
class PnGeLine;
class PnGePolyline;
class PnGePosition;
class PnGeSpline;
struct HATCH;

// Record codes of the stream.
constexpr std::int16_t kMdlPointRec = 0;
constexpr std::int16_t kMdlArcRec = 2;
constexpr std::int16_t kMdlCircleRec = 3;
constexpr std::int16_t kMdlEllipseRec = 5;
constexpr std::int16_t kMdlTextRec = 6;
constexpr std::int16_t kMdlHatchRec = 8;
constexpr std::int16_t kMdlSymEntRec = 10;
constexpr std::int16_t kMdlFcsRec = 11;
constexpr std::int16_t kMdlImageRec = 14;
constexpr std::int16_t kMdlPolylineRec = 15;
constexpr std::int16_t kMdlLineFirst = 150;
constexpr std::int16_t kMdlLineLast = 154;
constexpr std::int16_t kMdlOtherArcRec = 155;
constexpr std::int16_t kMdlDimFirst = 201;
constexpr std::int16_t kMdlDimLast = 215;
constexpr std::int16_t kMdlSplineFirst = 401;
constexpr std::int16_t kMdlSplineLast = 405;

// What the common header of a record gave, clamped and resolved.
struct PsMdlRecordHead {
    std::int16_t colour = 0;
    PnDbLinetypeTableRecord* linetype = nullptr;
    double width = 0.0;
    PnDbLayerTableRecord* layer = nullptr;
    std::int16_t code = 0;
};

// One record of the reader's position (the mark is searched from there).
// Null for no entity: an unknown code, a body that makes none, the end of
// the file, or a damaged record (the reader then holds the failure).
// `consumed` is the bytes from the first byte read, without those skipped
// while looking for the mark.
PNFILING_EXPORT PnDbEntity* GfReadEntityRecord(PsMdlReader& in, std::int32_t& consumed,
                                               std::int32_t extensionWords);
// The entity lists of a part's data; the records written, their bytes in
// `written`. With partsAt, each part of the data's drawing order with its
// place there: the records and parts before it.
PNFILING_EXPORT std::int32_t
GfWritePartEntities(PsMdlWriter& out, const PnDbPartData* data, std::uint32_t& written,
                    std::vector<std::pair<const PnDbPart*, std::int32_t>>* partsAt = nullptr);
// The entities of a symbol definition.
PNFILING_EXPORT std::int32_t GfWriteSymDefEntities(PsMdlWriter& out, std::uint32_t& written,
                                                   const PnDbSymDefTableRecord* def);
// Resets the shared buffer and puts the mark and the common header there.
PNFILING_EXPORT void GfPutRecordHead(std::int16_t colour, const PnDbLinetypeTableRecord* linetype,
                                     double width, const PnDbLayerTableRecord* layer);
// Notes one record of a kind ("text", "hatch", …) that the load did not
// read or the save did not write; the load or save says how many and
// answers partial.
PNFILING_EXPORT void GfMdlLeftOut(const std::string& kind);

// Geometry bodies.
PNFILING_EXPORT std::int32_t GfReadPoint(PsMdlReader& in, PnGePosition& position);
PNFILING_EXPORT std::int32_t GfReadLine(PsMdlReader& in, PnGeLine& line);
PNFILING_EXPORT std::int32_t GfReadArc(PsMdlReader& in, PnGeArc& arc);
PNFILING_EXPORT std::int32_t GfReadEllipse(PsMdlReader& in, PnGeEllipse& ellipse);
PNFILING_EXPORT std::int32_t GfReadPolyline(PsMdlReader& in, PnGePolyline& polyline);
PNFILING_EXPORT std::int32_t GfReadSpline(PsMdlReader& in, PnGeSpline& spline);
PNFILING_EXPORT std::uint32_t GfWritePoint(PsMdlWriter& out, const PnDbPosition* point);
PNFILING_EXPORT std::uint32_t GfWriteLine(PsMdlWriter& out, const PnGeLine* line);
PNFILING_EXPORT std::uint32_t GfWriteArc(PsMdlWriter& out, const PnGeArc* arc);
PNFILING_EXPORT std::uint32_t GfWriteEllipse(PsMdlWriter& out, const PnGeEllipse* ellipse);
PNFILING_EXPORT std::uint32_t GfWritePolyline(PsMdlWriter& out, const PnGePolyline* polyline);
PNFILING_EXPORT std::uint32_t GfWriteSpline(PsMdlWriter& out, const PnGeSpline* spline);

// Text bodies. The style made by the reader belongs to no table; the text
// entity takes it.
PNFILING_EXPORT std::int32_t GfReadText(PsMdlReader& in, std::string& text,
                                        PnDbTextStyleTableRecord*& style, double& angle,
                                        std::int16_t& mirror, PnGePoint& insertion);
PNFILING_EXPORT std::uint32_t GfWriteText(PsMdlWriter& out, const PnDbText* text);
PNFILING_EXPORT std::uint32_t GfWriteLeaderText(PsMdlWriter& out, const PnDbDimension* leader);

// Dimension bodies: the common part, then the kind's body.
PNFILING_EXPORT std::int32_t GfReadDimCommon(PsMdlReader& in, _ARROW* arrow, _D_BUFFER* texts,
                                             _D_T_VALUE* value, _D_T_RATIO* ratio,
                                             std::int32_t& textOption, std::int16_t code);
PNFILING_EXPORT std::int32_t GfReadLinearDim(PsMdlReader& in, _D_SINGLE* data, _D_L_ATTR* attr);
PNFILING_EXPORT std::int32_t GfReadDiameterDim(PsMdlReader& in, _D_DIAMETER* data, _D_D_ATTR* attr,
                                               double& textAngle);
PNFILING_EXPORT std::int32_t GfReadAngularDim(PsMdlReader& in, _D_ANGLE* data, _D_A_ATTR* attr,
                                              double& textAngle);
PNFILING_EXPORT std::int32_t GfReadArcLengthDim(PsMdlReader& in, _D_ARC* data, _D_A_L_ATTR* attr,
                                                double& textAngle);
PNFILING_EXPORT std::int32_t GfReadBigRadiusDim(PsMdlReader& in, _D_BIG_RADIUS* data,
                                                _D_B_R_ATTR* attr, double& textAngle);
PNFILING_EXPORT std::int32_t GfReadLabelDim(PsMdlReader& in, _D_LABEL* data);
PNFILING_EXPORT std::int32_t GfReadChamferDim(PsMdlReader& in, _D_CHAMF* data, _D_C_ATTR* attr,
                                              double& textAngle);
PNFILING_EXPORT std::int32_t GfReadLeaderDim(PsMdlReader& in, _D_LEADER* data);
PNFILING_EXPORT std::int32_t GfReadXYTableDim(PsMdlReader& in, _D_ORIGIN* data);
// The table is the one kept under the record's number so far (number
// gives that number when asked).
PNFILING_EXPORT std::int32_t GfReadNcDim(PsMdlReader& in, _D_NC* data, PnDbXYTableDim*& table,
                                         std::int32_t* number = nullptr);
PNFILING_EXPORT std::uint32_t GfWriteDimCommon(PsMdlWriter& out, const PnDbDimension* dim);
PNFILING_EXPORT std::uint32_t GfWriteLinearDim(PsMdlWriter& out, const PnDbLinearDim* dim);
PNFILING_EXPORT std::uint32_t GfWriteDiameterDim(PsMdlWriter& out, const PnDbDiameterDim* dim);
PNFILING_EXPORT std::uint32_t GfWriteAngularDim(PsMdlWriter& out, const PnDbAngularDim* dim);
PNFILING_EXPORT std::uint32_t GfWriteArcLengthDim(PsMdlWriter& out, const PnDbArcLengthDim* dim);
PNFILING_EXPORT std::uint32_t GfWriteBigRadiusDim(PsMdlWriter& out, const PnDbBigRadiusDim* dim);
PNFILING_EXPORT std::uint32_t GfWriteLabelDim(PsMdlWriter& out, const PnDbLabelDim* dim);
PNFILING_EXPORT std::uint32_t GfWriteNcDim(PsMdlWriter& out, const PnDbNcDim* dim);
PNFILING_EXPORT std::uint32_t GfWriteXYTableDim(PsMdlWriter& out, const PnDbXYTableDim* dim);
PNFILING_EXPORT std::uint32_t GfWriteChamferDim(PsMdlWriter& out, const PnDbChamferDim* dim);
PNFILING_EXPORT std::uint32_t GfWriteLeaderDim(PsMdlWriter& out, const PnDbLeaderDim* dim);
// The assembly of a dimension record of code 201..215 (the header has been
// read): the common part, the kind's body and the dimension made of them;
// `bytes` the body bytes taken.
PNFILING_EXPORT PnDbEntity* GfReadDimRecord(PsMdlReader& in, const PsMdlRecordHead& head,
                                            std::int32_t& bytes);
// One dimension behind its header: the common part and the kind's body;
// the bytes written (header included).
PNFILING_EXPORT std::uint32_t GfWriteDimRecord(PsMdlWriter& out, const PnDbDimension* dim);
// Gives a coordinate table its number in the list being written.
PNFILING_EXPORT void GfNumberXYTable(PnDbDimension* table, std::int32_t number);
// Forgets the coordinate tables of the list read before.
PNFILING_EXPORT void GfClearDimTables();
// The coordinate tables of the list being read, by the number their records
// carry (0 to kMdlXYTables - 1): an ordinate entry's record names its table
// so. Keeping one outside the slots keeps nothing (false); a number outside
// them, or one no table has been kept under since the last forgetting,
// gives none.
constexpr std::int32_t kMdlXYTables = 20;
PNFILING_EXPORT bool GfKeepXYTable(std::int32_t number, PnDbXYTableDim* table);
PNFILING_EXPORT PnDbXYTableDim* GfXYTableNumbered(std::int32_t number);
PNFILING_EXPORT void GfForgetXYTables();
// An entry read without its table (ahead of it, or naming none) waits
// until its list is read; the join then gives those found their table, in
// file order, and reports the rest, which stand alone. Forgetting the
// tables drops the waiting.
PNFILING_EXPORT void GfAwaitXYTable(PnDbNcDim* entry, std::int32_t number);
PNFILING_EXPORT void GfJoinAwaitingEntries();

// Symbol entity bodies: the definition and the placing matrix (0 bytes:
// the symbol could not be resolved, no entity).
PNFILING_EXPORT std::int32_t GfReadSymEntBody(PsMdlReader& in, PnDbSymDefTableRecord*& def,
                                              PnGeMatrix& matrix);
PNFILING_EXPORT std::uint32_t GfWriteSymEnt(PsMdlWriter& out, const PnDbSymEnt* symbol);

// Hatch bodies: a new HATCH with its loops (the caller owns it).
PNFILING_EXPORT std::int32_t GfReadHatch(PsMdlReader& in, HATCH*& hatch);
PNFILING_EXPORT std::uint32_t GfWriteHatch(PsMdlWriter& out, HATCH* hatch);

// Raster image bodies: the two corners, the image handle (0: no entity) and
// the file type.
PNFILING_EXPORT std::int32_t GfReadImage(PsMdlReader& in, PnGePoint& corner1, PnGePoint& corner2,
                                         std::uint32_t& handle, std::int32_t& fileType);
PNFILING_EXPORT std::uint32_t GfWriteImage(PsMdlWriter& out, const PnDbImage* image);

// Feature control frame bodies: what the frame entity is made of.
struct PsMdlFcsBody {
    static constexpr int kBoxes = 10;
    std::int16_t boxCount = 0;
    PnGePoint corners[4];
    double angle = 0.0;
    double width = 0.0;
    double height = 0.0;
    FCS_BOX boxes[kBoxes] = {};
    PnDbFCS::TextRow texts[kBoxes] = {};
    PnDbFCS::FontRow engFonts[kBoxes] = {};
    PnDbFCS::FontRow korFonts[kBoxes] = {};
};
PNFILING_EXPORT std::int32_t GfReadFcs(PsMdlReader& in, PsMdlFcsBody& body);
PNFILING_EXPORT std::uint32_t GfWriteFcs(PsMdlWriter& out, const PnDbFCS* frame);
