// The entity record stream: the mark and the common header both ways, the
// record codes, and the writers of a part's lists and of a symbol
// definition's entities.
#include <memory>
#include <vector>

#include "PnMdlSections.h"
#include "pnfiling/PnMdlRecords.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePointEnt.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeSpline.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbDimension.h"
#include "pnstore/PnDbEllipse.h"
#include "pnstore/PnDbFCS.h"
#include "pnstore/PnDbHatch.h"
#include "pnstore/PnDbImage.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbMline.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnDbSpline.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSymEnt.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnHatch.h"
#include "pnstore/PnObList.h"

namespace {

// The reader skips bytes until it meets this value, which is how it gets past a body whose length
// it does not know.
constexpr std::uint8_t kMark = 0xF6;

// Entity types of the lists.
constexpr int kPoint = 0;
// Lines, arcs, splines, ellipses and polylines are met together in entity list 100 of a part, so
// WriteCurve tells them apart by these numbers. The part writer picks out the other kinds it
// writes by the list holding them.
constexpr int kLine = 1;
constexpr int kArc = 2;
constexpr int kSpline = 4;
constexpr int kEllipse = 5;
constexpr int kText = 6;
constexpr int kDim = 7;
constexpr int kHatch = 8;
constexpr int kSymEnt = 10;
constexpr int kFcs = 11;
constexpr int kMline = 14;
constexpr int kPolyline = 15;
constexpr int kSurface = 16;
constexpr int kAttdef = 18;
constexpr int kAttrib = 19;
constexpr int kRaster = 101;
constexpr int kProxy = 102;
constexpr int kUserDefined = 1000;
// These three are compared with _EntType(), not with EntType(). The two numberings are separate:
// 101 is kRaster in one and kOleKind in the other.
constexpr short kImageKind = 103;
constexpr short kOleKind = 101;
constexpr short kMetafileKind = 104;

// Used both on writing and on reading, so a colour outside 0 to 9 becomes 0 either way: 9 stays 9,
// 10 and -1 turn into 0.
std::int16_t Clamped(std::int16_t colour) {
    return colour < 0 || colour > 9 ? std::int16_t{0} : colour;
}

int TypeOf(const PnDbEntity* e) {
    return static_cast<int>(e->EntType());
}

// Puts the header of the entity's own attributes into the buffer.
// The colour is the entity's own, resolved: a picked entity is not saved in
// the highlight colour.
void HeadOf(const PnDbEntity* e, bool width = true) {
    std::int16_t colour = 0;
    PnDbLinetypeTableRecord* linetype = nullptr;
    e->_GetCurColor(colour);
    e->GetCurLinetype(linetype);
    // This only fills the shared buffer; nothing goes to the file here. The body writer must be
    // called next, because the following head resets the buffer.
    GfPutRecordHead(colour, linetype, width ? e->LineWidth() : 0.0, e->Layer());
}

// The name a left-out entity is counted under.
std::string KindName(const PnDbEntity* e) {
    switch (TypeOf(e)) {
    case kSurface:
        return "surface";
    case kProxy:
        return "proxy entity";
    case kUserDefined:
        return "user-defined entity";
    case kAttdef:
        return "attribute definition";
    case kAttrib:
        return "attribute";
    case kRaster:
        // Several kinds share the type kRaster, so the finer kind decides the name. A plain image
        // is named by whether it holds its picture, since that is what keeps it from being
        // written.
        switch (e->_EntType()) {
        case kOleKind:
            return "OLE item";
        case kMetafileKind:
            return "metafile";
        default:
            return static_cast<const PnDbImage*>(e)->Image() ? "image holding its picture"
                                                             : "image";
        }
    default:
        return "entity of kind " + std::to_string(TypeOf(e));
    }
}

// Running count of what one list has put into the file. The record count is stored in the file and
// tells the reader how many records to read, so it must match what was really written.
struct Totals {
    std::int32_t records = 0;
    std::uint32_t bytes = 0;

    void Add(std::uint32_t n) {
        // A writer that answers 0 wrote no record and must not be counted. Results of 40, 0 and 62
        // give 2 records and 102 bytes.
        if (n == 0)
            return;
        ++records;
        bytes += n;
    }
};

// Writes the line and arc pieces of an exploded entity, each with its own
// header, and frees them.
void WritePieces(PsMdlWriter& out, PnObList& pieces, Totals& t) {
    for (POSITION p = pieces.GetHeadPosition(); p;) {
        // GetNext moves the position on before the piece is deleted, so the walk never goes
        // through a freed entity.
        auto* piece = static_cast<PnDbEntity*>(pieces.GetNext(p));
        HeadOf(piece);
        if (TypeOf(piece) == kLine) {
            const PnGeLine line = static_cast<PnDbLine*>(piece)->Line();
            t.Add(GfWriteLine(out, &line));
        } else if (TypeOf(piece) == kArc) {
            const PnGeArc arc = static_cast<PnDbArc*>(piece)->Arc();
            t.Add(GfWriteArc(out, &arc));
        } else {
            // The head made for this piece stays unwritten in the buffer and is dropped when the
            // next head resets it.
            GfMdlLeftOut("piece of an exploded entity");
        }
        delete piece;
    }
    // The list still holds pointers to the pieces just deleted, so it is emptied before the
    // caller's list object goes away.
    pieces.RemoveAll();
}

void WritePolyline(PsMdlWriter& out, PnDbPolyline* polyline, const PnDbObject* owner, Totals& t) {
    // Save format 3 keeps the polyline as one record. The other formats get its exploded pieces
    // instead, so a polyline of three pieces adds 3 to the record count and not 1.
    if (GfMdlHost().saveFormat == 3) {
        HeadOf(polyline);
        const PnGePolyline geometry = polyline->Polyline();
        t.Add(GfWritePolyline(out, &geometry));
        return;
    }
    PnObList pieces;
    polyline->Explode(pieces, owner);
    WritePieces(out, pieces, t);
}

// A multiline is exploded in each save format, so it comes back as separate lines and arcs.
void WriteMline(PsMdlWriter& out, PnDbMline* mline, const PnDbObject* owner, Totals& t) {
    PnObList pieces;
    mline->ExplodeMline(pieces, owner);
    WritePieces(out, pieces, t);
}

// A curve of the list of all others; false when it has no record.
bool WriteCurve(PsMdlWriter& out, PnDbEntity* e, const PnDbObject* owner, Totals& t) {
    // True means the entity has been dealt with, and false that nothing was written. The callers
    // treat false differently: a part puts a placeholder line in its place, a symbol definition
    // just counts it as left out.
    switch (TypeOf(e)) {
    case kLine: {
        HeadOf(e);
        const PnGeLine line = static_cast<PnDbLine*>(e)->Line();
        t.Add(GfWriteLine(out, &line));
        return true;
    }
    case kArc: {
        HeadOf(e);
        const PnGeArc arc = static_cast<PnDbArc*>(e)->Arc();
        t.Add(GfWriteArc(out, &arc));
        return true;
    }
    case kSpline: {
        const PnGeSpline* spline = static_cast<PnDbSpline*>(e)->Spline();
        // Tested before the head is made, so that a spline without geometry is passed back to the
        // caller with nothing written.
        if (!spline)
            return false;
        HeadOf(e);
        t.Add(GfWriteSpline(out, spline));
        return true;
    }
    case kEllipse: {
        // Older readers take the ellipse record; the placeholder would lose it.
        HeadOf(e);
        const PnGeEllipse ellipse = static_cast<PnDbEllipse*>(e)->Ellipse();
        t.Add(GfWriteEllipse(out, &ellipse));
        return true;
    }
    case kPolyline:
        WritePolyline(out, static_cast<PnDbPolyline*>(e), owner, t);
        return true;
    default:
        return false;
    }
}

// Images of part lists carry no line width; those of symbol definitions do.
void WriteImage(PsMdlWriter& out, PnDbEntity* e, bool width, Totals& t) {
    auto* image = static_cast<PnDbImage*>(e);
    // Two cases are refused here: other raster kinds, such as OLE items and metafiles, and images
    // that hold their picture themselves. What remains is an image without a picture of its own.
    if (e->_EntType() != kImageKind || image->Image()) {
        GfMdlLeftOut(KindName(e));
        return;
    }
    HeadOf(e, width);
    t.Add(GfWriteImage(out, image));
}

void WriteHatch(PsMdlWriter& out, PnDbHatch* hatch, bool split, Totals& t) {
    HATCH* data = hatch->Hatch();
    if (!data) {
        GfMdlLeftOut("hatch without its data");
        return;
    }
    // Part lists ask for splitting and symbol definitions do not. Even when asked, a hatch whose
    // outerBounded is not 0 goes out whole as one record.
    if (!split || data->outerBounded != 0) {
        HeadOf(hatch);
        t.Add(GfWriteHatch(out, data));
        return;
    }
    std::vector<HATCH*> pieces;
    // The pieces made here belong to this function, which deletes each one after writing it.
    data->GetMdwHatchList(pieces);
    if (pieces.empty())
        GfMdlLeftOut("hatch that could not be split");
    for (HATCH* piece : pieces) {
        // Each piece is a record of its own and needs its own head, since the previous one was
        // used up. A hatch split into three adds 3 to the record count.
        HeadOf(hatch);
        t.Add(GfWriteHatch(out, piece));
        delete piece;
    }
}

// Numbers the coordinate tables and writes the texts of the leaders.
template <class Each> void WriteLeaderTexts(PsMdlWriter& out, Each each, Totals& t) {
    // Numbering starts at 0 again for each part or definition, as a table is named only within the
    // list that holds it. It has to be done before the first dimension record is written.
    std::int32_t table = 0;
    each([&](PnDbDimension* dim) {
        // A dimension without a style gets kind 0, so it is neither numbered nor searched for a
        // leader text.
        const std::int16_t kind = dim->Style() ? dim->Style()->kind : 0;
        if (kind == 13)
            GfNumberXYTable(dim, table++);
        const PsDimText* text = dim->Text();
        if (kind == 15 && text && text->value && *text->value) {
            PnDbLinetypeTableRecord* linetype = nullptr;
            dim->GetCurLinetype(linetype);
            // The text is written in the dimension's text colour, whereas the dimension's own
            // record takes DimColor.
            GfPutRecordHead(dim->TextColor(), linetype, dim->LineWidth(), dim->Layer());
            // The file has no place for the text in the leader: it comes back
            // as a text beside a leader without one.
            if (const std::uint32_t n = GfWriteLeaderText(out, dim)) {
                t.Add(n);
                GfMdlLeftOut("text of a leader dimension (kept as a text of its own)");
            }
        }
    });
}

// HeadOf is not used here because the colour must be DimColor and not the entity's current colour.
void WriteDimension(PsMdlWriter& out, PnDbDimension* dim, Totals& t) {
    PnDbLinetypeTableRecord* linetype = nullptr;
    dim->GetCurLinetype(linetype);
    GfPutRecordHead(dim->DimColor(), linetype, dim->LineWidth(), dim->Layer());
    t.Add(GfWriteDimRecord(out, dim));
}

// The texts of the leaders, then every dimension.
template <class Each> void WriteDimensions(PsMdlWriter& out, Each each, Totals& t) {
    // The list is walked twice, so `each` must give the same dimensions both times. The first walk
    // numbers the coordinate tables that the records of the second may refer to.
    WriteLeaderTexts(out, each, t);
    each([&](PnDbDimension* dim) { WriteDimension(out, dim, t); });
}

// A null list counts as empty. The position is moved on before `f` runs.
template <class F> void ForEach(const PnDbEntList* list, F f) {
    for (POSITION p = list ? list->GetHeadPosition() : nullptr; p;)
        f(static_cast<PnDbEntity*>(list->GetNext(p)));
}

} // namespace

// Lays out the mark (1 byte), colour and linetype code (2 each), width (8), one header word (2)
// and the layer number (4). The record code follows these in the file and is not put here. The
// order must stay in step with GfReadEntityRecord.
void GfPutRecordHead(std::int16_t colour, const PnDbLinetypeTableRecord* linetype, double width,
                     const PnDbLayerTableRecord* layer) {
    PsMdlBuffer& b = GfMdlBuffer();
    // Whatever the shared buffer held is dropped here, so anything still to be saved must be
    // written out before a head is started.
    b.Reset();
    const std::uint8_t mark = kMark;
    b.PutBytes(&mark, 1);
    b.PutShort(Clamped(colour));
    b.PutShort(GfCodeFromLinetype(linetype));
    b.PutDouble(width);
    // This is the single header word that a reader passes over when it is called with
    // extensionWords 1.
    b.PutShort(0);
    b.PutLong(GfLayerIndex(layer));
}

void GfMdlLeftOut(const std::string& kind) {
    // Losses are added up under the text itself, so two callers share a count only when their
    // texts are the same letter for letter.
    ++GfMdlState().leftOut[kind];
}

// Null has two meanings: the reader failed, or the record was read but gave no entity. The caller
// must ask in.Failed() to tell them apart. An entity that is returned belongs to the caller, and
// `consumed` holds the bytes counted for the record.
PnDbEntity* GfReadEntityRecord(PsMdlReader& in, std::int32_t& consumed,
                               std::int32_t extensionWords) {
    consumed = 0;
    std::uint8_t byte = 0;
    if (!in.Fetch(1, "an entity record") || !in.Bytes(&byte, 1))
        return nullptr;
    consumed = 1;
    // Skips to the next mark, whether after an unknown record or stray bytes; a failed fetch ends
    // the search. The bytes passed over are not added to `consumed`.
    while (byte != kMark)
        if (!in.Fetch(1, "an entity record") || !in.Bytes(&byte, 1))
            return nullptr;
    if (extensionWords < 0) {
        in.Fail("a negative count of header words");
        return nullptr;
    }
    // Colour, linetype and width take 12 bytes, the layer number and record code 6. With one
    // header word this gives 12 + 2 + 6 = 20, or 21 with the mark. The sum is made in 64 bits so
    // that a huge word count cannot overflow it.
    const std::int64_t headBytes = 12 + std::int64_t{2} * extensionWords + 6;
    PsMdlRecordHead head;
    std::int16_t linetypeCode = 0;
    std::int32_t layer = 0;
    if (!in.Fetch(headBytes, "an entity record header") || !in.Short(head.colour) ||
        !in.Short(linetypeCode) || !in.Double(head.width))
        return nullptr;
    for (std::int32_t i = 0; i < extensionWords; ++i) {
        std::int16_t skipped = 0;
        // The result needs no test, because the fetch above already asked for these words as part
        // of headBytes.
        in.Short(skipped);
    }
    if (!in.Long(layer) || !in.Short(head.code))
        return nullptr;
    consumed += static_cast<std::int32_t>(headBytes);
    head.colour = Clamped(head.colour);
    // A linetype code outside 0 to 4 falls back to 0 instead of failing the file.
    if (linetypeCode < 0 || linetypeCode > 4)
        linetypeCode = 0;
    head.linetype = GfLinetypeFromCode(linetypeCode);
    // The cast turns a negative number into a very large one, so this one comparison catches both
    // ends: -1 becomes 4294967295 and is set to layer 0.
    if (static_cast<std::uint32_t>(layer) >= GfMdlState().layerIndex.size())
        layer = 0;
    head.layer = GfLayerFromIndex(layer);

    const std::int16_t code = head.code;
    std::int32_t body = 0;
    std::unique_ptr<PnDbEntity> made;
    // Hands the new entity to `made`, so that each early return below frees it, and gives the
    // typed pointer back for callers that still have to set something on it.
    const auto common = [&](auto* e) {
        made.reset(e);
        return e;
    };
    if (code == kMdlPointRec) {
        PnGePosition position;
        body = GfReadPoint(in, position);
        if (body)
            common(new PnDbPosition(nullptr, head.colour, head.linetype, head.width, 1.0,
                                    head.layer, position.Point(), position.Type()));
    } else if (code == kMdlArcRec || code == kMdlOtherArcRec || code == kMdlCircleRec) {
        // The three codes share one body. For a circle, only the centre and radius are taken from
        // it and the angles are set to 0 and 360.
        PnGeArc arc;
        body = GfReadArc(in, arc);
        if (body && code == kMdlCircleRec)
            common(new PnDbArc(nullptr, head.colour, head.linetype, head.width, 1.0, head.layer,
                               kPeCircle, arc.CenterPt(), arc.Radius(), 0.0, 360.0));
        else if (body)
            common(new PnDbArc(nullptr, head.colour, head.linetype, head.width, 1.0, head.layer,
                               kPeArc, arc.CenterPt(), arc.Radius(), arc.StartAngle(),
                               arc.EndAngle()));
    } else if (code == kMdlEllipseRec) {
        PnGeEllipse ellipse;
        body = GfReadEllipse(in, ellipse);
        if (body)
            common(new PnDbEllipse(nullptr, head.colour, head.linetype, head.width, 1.0, head.layer,
                                   ellipse.CenterPt(), ellipse.MajorAxisAng(),
                                   ellipse.MajorRadius(), ellipse.MinorRadius(),
                                   ellipse.StartAngle(), ellipse.EndAngle()));
    } else if (code == kMdlTextRec) {
        std::string text;
        PnDbTextStyleTableRecord* style = nullptr;
        double angle = 0.0;
        std::int16_t mirror = 0;
        PnGePoint at;
        body = GfReadText(in, text, style, angle, mirror, at);
        if (body)
            common(new PnDbText(nullptr, head.colour, head.linetype, head.width, 1.0, head.layer,
                                text, style, angle, mirror, at));
    } else if (code == kMdlHatchRec) {
        HATCH* hatch = nullptr;
        body = GfReadHatch(in, hatch);
        // With loops, the hatch data is passed on to the new entity. Otherwise it is freed here,
        // which is harmless when it is null. The body bytes are counted in both cases.
        if (hatch && !hatch->Loops().empty())
            common(new PnDbHatch(nullptr, head.colour, head.linetype, head.width, 1.0, head.layer,
                                 hatch));
        else
            delete hatch;
    } else if (code == kMdlSymEntRec) {
        PnDbSymDefTableRecord* def = nullptr;
        PnGeMatrix matrix;
        body = GfReadSymEntBody(in, def, matrix);
        // A symbol whose definition was not found gives no entity, yet its bytes still count as
        // read.
        if (body && def)
            common(new PnDbSymEnt(nullptr, head.colour, head.linetype, head.width, 1.0, head.layer,
                                  def, matrix, nullptr));
    } else if (code == kMdlFcsRec) {
        auto frame = std::make_unique<PsMdlFcsBody>();
        body = GfReadFcs(in, *frame);
        if (body)
            common(new PnDbFCS(nullptr, head.colour, head.linetype, head.width, 1.0, head.layer,
                               frame->angle, frame->width, frame->height, 1, frame->boxCount, 0,
                               frame->corners, frame->boxes, frame->texts, frame->engFonts,
                               frame->korFonts, 0));
    } else if (code == kMdlImageRec) {
        PnGePoint corner1;
        PnGePoint corner2;
        std::uint32_t handle = 0;
        std::int32_t fileType = 0;
        body = GfReadImage(in, corner1, corner2, handle, fileType);
        // An image with handle 0 is read past without making an entity.
        if (body && handle) {
            auto* image = common(new PnDbImage(nullptr, head.colour, head.linetype, head.width, 1.0,
                                               head.layer, handle, 1, 1, corner1, corner2));
            image->SetFileType(fileType);
        }
    } else if (code == kMdlPolylineRec) {
        PnGePolyline polyline;
        body = GfReadPolyline(in, polyline);
        if (body)
            common(new PnDbPolyline(new PnGePolyline(polyline), nullptr, head.colour, head.linetype,
                                    head.width, 1.0, head.layer, nullptr, nullptr, -1.0, -1.0));
    } else if (code >= kMdlLineFirst && code <= kMdlLineLast) {
        // The codes of this range double as line types, so the code itself is cast to give the
        // line its type.
        PnGeLine line;
        body = GfReadLine(in, line);
        if (body)
            common(new PnDbLine(nullptr, head.colour, head.linetype, head.width, 1.0, head.layer,
                                line.StartPt(), line.EndPt(), static_cast<PeLineType>(code)));
    } else if (code >= kMdlDimFirst && code <= kMdlDimLast) {
        // GfReadDimRecord builds the entity itself and reports the length of the body through its
        // last argument.
        made.reset(GfReadDimRecord(in, head, body));
    } else if (code >= kMdlSplineFirst && code <= kMdlSplineLast) {
        auto spline = std::make_unique<PnGeSpline>();
        body = GfReadSpline(in, *spline);
        // The spline is handed over only after its body was read; if that fails, the unique_ptr
        // frees it.
        if (body)
            common(new PnDbSpline(spline.release(), nullptr, head.colour, head.linetype, head.width,
                                  1.0, head.layer));
    } else {
        // No length tells where the body ends: the next record is found by
        // its mark.
        GfMdlLeftOut("record of an unknown code");
        // The reader has not failed, so the caller carries on. The record still uses up one of its
        // count, with only the mark and header in `consumed`.
        return nullptr;
    }
    consumed += body;
    // A failure found only now frees the entity that was already made.
    if (in.Failed())
        return nullptr;
    // For a symbol this box may rest on a definition whose entities are not read yet, so Settle in
    // the symbol library code sets it again later.
    if (made)
        made->SetMBox();
    return made.release();
}

// Returns the number of records and puts their bytes in `written`. If `partsAt` is given, it
// receives the nested parts with their places in the drawing order.
std::int32_t GfWritePartEntities(PsMdlWriter& out, const PnDbPartData* data, std::uint32_t& written,
                                 std::vector<std::pair<const PnDbPart*, std::int32_t>>* partsAt) {
    Totals t;
    written = 0;
    if (!data)
        return 0;
    // The records follow the drawing order: the reader files them in the
    // order it meets them, so a drawing read back draws as it did and
    // writes the same records again, wherever the pieces of an exploded
    // entity, a leader's text or a symbol's attributes come to lie. The
    // coordinate tables are numbered and the leaders' texts written ahead
    // of the first dimension.
    const PnDbEntList* dims = data->EntList(7);
    bool dimsBegun = false;
    const auto dimension = [&](PnDbDimension* dim) {
        if (!dimsBegun) {
            dimsBegun = true;
            // Runs once, when the drawing order reaches its first dimension, and covers all
            // dimensions of the part. Table numbers therefore follow the dimension list, not the
            // drawing order.
            WriteLeaderTexts(
                out,
                [&](auto f) {
                    ForEach(dims, [&](PnDbEntity* e) { f(static_cast<PnDbDimension*>(e)); });
                },
                t);
        }
        WriteDimension(out, dim, t);
    };
    ForEach(data->OrderList(), [&](PnDbEntity* e) {
        // The kind is told by comparing list pointers, so an entity is written according to the
        // list that holds it.
        const PnDbEntList* list = data->KindListOf(e);
        if (list == data->EntList(100)) {
            if (WriteCurve(out, e, data, t))
                return;
            // An entity without a record of its own keeps its place as a line.
            HeadOf(e);
            // A line one unit long from the origin stands in, carrying the entity's own colour,
            // linetype, width and layer.
            const PnGeLine placeholder(PnGePoint(0, 0, 0), PnGePoint(1, 0, 0), kPeSegment);
            t.Add(GfWriteLine(out, &placeholder));
            GfMdlLeftOut(KindName(e) + " (kept as a line)");
        } else if (list == data->EntList(6)) {
            HeadOf(e);
            t.Add(GfWriteText(out, static_cast<PnDbText*>(e)));
        } else if (list == data->EntList(8)) {
            WriteHatch(out, static_cast<PnDbHatch*>(e), true, t);
        } else if (list == dims) {
            dimension(static_cast<PnDbDimension*>(e));
        } else if (list == data->EntList(11)) {
            HeadOf(e);
            t.Add(GfWriteFcs(out, static_cast<PnDbFCS*>(e)));
        } else if (list == data->EntList(14)) {
            WriteMline(out, static_cast<PnDbMline*>(e), data, t);
        } else if (list == data->EntList(0)) {
            HeadOf(e);
            t.Add(GfWritePoint(out, static_cast<PnDbPosition*>(e)));
        } else if (list == data->EntList(10)) {
            auto* symbol = static_cast<PnDbSymEnt*>(e);
            HeadOf(e);
            t.Add(GfWriteSymEnt(out, symbol));
            // Attributes follow their symbol as separate text records, so a symbol with two
            // attributes can add 3 to the record count.
            ForEach(symbol->AttribList(), [&](PnDbEntity* a) {
                if (TypeOf(a) != kAttrib) {
                    GfMdlLeftOut(KindName(a) + " of a symbol");
                    return;
                }
                HeadOf(a);
                t.Add(GfWriteText(out, static_cast<PnDbText*>(a)));
            });
        } else if (list == data->EntList(101)) {
            // Other save formats get no image record, so there the image is only counted as left
            // out.
            if (GfMdlHost().saveFormat == 3)
                WriteImage(out, e, false, t);
            else
                GfMdlLeftOut(KindName(e));
        } else if (list == data->EntList(13)) {
            // The place counts the records written so far plus the parts already noted, as if each
            // part took one slot. With 5 records before it the first part gets 5; after 2 more
            // records the second gets 7 + 1 = 8.
            if (partsAt)
                partsAt->emplace_back(static_cast<const PnDbPart*>(e),
                                      t.records + static_cast<std::int32_t>(partsAt->size()));
        } else {
            // Surfaces, proxies and user-defined entities have no record;
            // parts are the part table's.
            GfMdlLeftOut(KindName(e));
        }
    });
    written = t.bytes;
    return t.records;
}

std::int32_t GfWriteSymDefEntities(PsMdlWriter& out, std::uint32_t& written,
                                   const PnDbSymDefTableRecord* def) {
    Totals t;
    written = 0;
    const PnDbEntList* list = def ? def->EntListPtr() : nullptr;
    // Dimensions and leader texts come first here, and the rest follows in list order. Unlike a
    // part's records, these do not keep the drawing order.
    WriteDimensions(
        out,
        [&](auto f) {
            ForEach(list, [&](PnDbEntity* e) {
                // A definition keeps all kinds in one list, so the dimensions have to be picked
                // out of it.
                if (TypeOf(e) == kDim)
                    f(static_cast<PnDbDimension*>(e));
            });
        },
        t);
    ForEach(list, [&](PnDbEntity* e) {
        switch (TypeOf(e)) {
        case kPoint:
            HeadOf(e);
            t.Add(GfWritePoint(out, static_cast<PnDbPosition*>(e)));
            break;
        case kLine:
        case kArc:
        case kSpline:
        case kEllipse:
        case kPolyline:
            // No placeholder line is written here; a curve without a record is only counted.
            if (!WriteCurve(out, e, nullptr, t))
                GfMdlLeftOut(KindName(e));
            break;
        case kText:
            HeadOf(e);
            t.Add(GfWriteText(out, static_cast<PnDbText*>(e)));
            break;
        // Already written by WriteDimensions above; writing it here again would double the record.
        case kDim:
            break;
        case kHatch:
            WriteHatch(out, static_cast<PnDbHatch*>(e), false, t);
            break;
        case kSymEnt:
            HeadOf(e);
            t.Add(GfWriteSymEnt(out, static_cast<PnDbSymEnt*>(e)));
            // A definition's list has no place for a symbol's own members.
            ForEach(static_cast<PnDbSymEnt*>(e)->AttribList(),
                    [&](PnDbEntity* a) { GfMdlLeftOut(KindName(a) + " of a symbol"); });
            break;
        case kFcs:
            HeadOf(e);
            t.Add(GfWriteFcs(out, static_cast<PnDbFCS*>(e)));
            break;
        case kMline:
            WriteMline(out, static_cast<PnDbMline*>(e), nullptr, t);
            break;
        // Images of a definition are written with their line width and whatever the save format
        // is.
        case kRaster:
            WriteImage(out, e, true, t);
            break;
        default:
            GfMdlLeftOut(KindName(e));
            break;
        }
    });
    written = t.bytes;
    return t.records;
}
