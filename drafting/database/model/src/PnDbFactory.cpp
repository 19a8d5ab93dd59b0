// The factories of the system object: entities made in the current model
// and named records entered into its tables.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>
#include <unordered_set>

#include "dvplatform/DvModule.h"
#include "dvplatform/DvPaths.h"

#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbFCS.h"
#include "pnstore/PnDbHatch.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbMlineStyleTable.h"
#include "pnstore/PnDbMline.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbOleEnt.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnDbSpline.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSymEnt.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnFactoryForms.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDbWmf.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

using pnstore::detail::Added;
using pnstore::detail::Finite;
using pnstore::detail::OwnerOf;

namespace {

// The normal of the view's display surface; the Z axis without a surface or
// when the surface gives no usable direction.
PnGeVector ViewNormal() {
    // The normal is scaled to length 1, so (3, 0, 4) with length 5 becomes (0.6, 0, 0.8). A length
    // that is not finite or is close to zero cannot be divided by and falls through to the Z axis.
    if (const PnGL* gl = GfCurrentGL()) {
        PnGeVector n = gl->Normal();
        const double length = n.Length();
        if (std::isfinite(length) && length > 1e-12)
            return {n.x / length, n.y / length, n.z / length};
    }
    return {0.0, 0.0, 1.0};
}

// A placement that puts something somewhere: finite and not singular.
bool UsablePlacement(const PnGeMatrix& m) {
    // Both rows of three entries are tested before IsSingular, so that test works on finite
    // numbers only; a NaN would make its comparisons meaningless.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(m(r, c)))
                return false;
    return !m.IsSingular(gvMathTol);
}

// 1 when `data` is `target` or places it at any depth (each part data
// looked at once).
bool PlacesPartData(PnDbPartData* data, const PnDbPartData* target) {
    // An explicit stack replaces recursion, so deep nesting costs heap and not call stack. If B
    // places C and C places A, a search from B for A takes B, then C, then A off the stack and
    // answers true.
    std::vector<PnDbPartData*> stack{data};
    // The starting data counts as seen from the outset, so a definition that leads back to it does
    // not put it on the stack again.
    std::unordered_set<const PnDbPartData*> seen{data};
    while (!stack.empty()) {
        PnDbPartData* d = stack.back();
        stack.pop_back();
        if (d == target)
            return true;
        // Type 13 is the entity type of parts, which is what makes the cast to PnDbPart below
        // valid. A part without part data has nothing to descend into and is passed over.
        PnDbEntList* parts = d->EntList(13);
        for (POSITION p = parts->GetHeadPosition(); p;)
            if (PnDbPartData* inner = static_cast<PnDbPart*>(parts->GetNext(p))->PartData();
                inner && seen.insert(inner).second)
                stack.push_back(inner);
    }
    return false;
}

// Enters a new record; the record goes again when the table refuses it.
template <class Table> PnDbSymbolTableRecord* Entered(Table* table, PnDbSymbolTableRecord* record) {
    // The record belongs to this function until the table accepts it. Callers can therefore pass a
    // fresh `new` expression and return the result directly, with null meaning that nothing was
    // entered and nothing is left to free.
    if (!table->Add(record)) {
        delete record;
        return nullptr;
    }
    return record;
}

// The getter is passed as a member pointer so one helper serves each kind of table. The result is
// null when no table was given and there is no system object or current model, so callers test it
// before use.
template <class Table> Table* TableOrCurrent(Table* table, Table* (PnDbModel::*get)() const) {
    if (table)
        return table;
    PnDbModel* m = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    return m ? (m->*get)() : nullptr;
}

} // namespace

PnDbEntity* PnDbSystem::CreateLine(PnDbPart* part, const PnGePoint& p1, const PnGePoint& p2,
                                   PeLineType kind, std::int16_t colour,
                                   PnDbLinetypeTableRecord* ltype, double width, double scale,
                                   PnDbLayerTableRecord* layer) {
    // Two equal points give a line without direction, so they are refused along with coordinates
    // that are not finite.
    if (!m_pCurModel || !Finite(p1) || !Finite(p2) || p1 == p2)
        return nullptr;
    auto* line = new PnDbLine(OwnerOf(part), colour, ltype, width, scale, layer, p1, p2, kind);
    m_pCurModel->AddEntity(line, part);
    // Lines, arcs and splines made here take the normal of the view that is current at this
    // moment. A later change of view does not reach back to them through this code.
    line->SetExtrusion(ViewNormal());
    return line;
}

PnDbEntity* PnDbSystem::CreatePoint(PnDbPart* part, const PnGePoint& p, PePointType style,
                                    std::int16_t colour, PnDbLinetypeTableRecord* ltype,
                                    double width, double scale, PnDbLayerTableRecord* layer) {
    // Only the position is tested; style, colour, width and scale go to the entity as given.
    // Unlike a line, a point gets no extrusion from the view here.
    if (!m_pCurModel || !Finite(p))
        return nullptr;
    return Added(m_pCurModel,
                 new PnDbPosition(OwnerOf(part), colour, ltype, width, scale, layer, p, style),
                 part);
}

PnDbEntity* PnDbSystem::CreateArc(PnDbPart* part, PeArcType kind, const PnGePoint& centre,
                                  double radius, double startAngle, double endAngle,
                                  std::int16_t colour, PnDbLinetypeTableRecord* ltype, double width,
                                  double scale, PnDbLayerTableRecord* layer) {
    // Writing the radius test as !(radius >= gvMathTol) also refuses NaN, since a comparison with
    // NaN is false; radius < gvMathTol would let it through. Infinity passes that comparison and
    // needs the separate isfinite test. The angles only have to be finite: their order and range
    // are not checked.
    if (!m_pCurModel || !Finite(centre) || !(radius >= gvMathTol) || !std::isfinite(radius) ||
        !std::isfinite(startAngle) || !std::isfinite(endAngle))
        return nullptr;
    auto* arc = new PnDbArc(OwnerOf(part), colour, ltype, width, scale, layer, kind, centre, radius,
                            startAngle, endAngle);
    m_pCurModel->AddEntity(arc, part);
    arc->SetExtrusion(ViewNormal());
    return arc;
}

PnDbEntity* PnDbSystem::CreateSpline(PnDbPart* part, PnGeSpline* spline, std::int16_t colour,
                                     PnDbLinetypeTableRecord* ltype, double width, double scale,
                                     PnDbLayerTableRecord* layer) {
    // The spline is taken over by the call, even when it is refused: without a current model it is
    // deleted here, so the caller must not use or free it after a null result. Deleting a null
    // spline does nothing. CreateEllipse relies on this when it passes on a freshly converted
    // curve.
    if (!m_pCurModel || !spline) {
        delete spline;
        return nullptr;
    }
    auto* e = new PnDbSpline(spline, OwnerOf(part), colour, ltype, width, scale, layer);
    m_pCurModel->AddEntity(e, part);
    e->SetExtrusion(ViewNormal());
    return e;
}

PnDbEntity* PnDbSystem::CreatePolyline(PnDbPart* part, PnGePolyline& geometry,
                                       PnArrayTemplate<double>& startWidths,
                                       PnArrayTemplate<double>& endWidths, std::int16_t colour,
                                       PnDbLinetypeTableRecord* ltype, double width, double scale,
                                       PnDbLayerTableRecord* layer, double defStart,
                                       double defEnd) {
    // This overload takes its geometry and widths by reference, so a refusal has nothing to free.
    // A missing model is the only reason for one; the points and widths are not tested.
    if (!m_pCurModel)
        return nullptr;
    return Added(m_pCurModel,
                 new PnDbPolyline(geometry, startWidths, endWidths, OwnerOf(part), colour, ltype,
                                  width, scale, layer, defStart, defEnd),
                 part);
}

PnDbEntity* PnDbSystem::CreatePolyline(PnDbPart* part, PnGePolyline* geometry, std::int16_t colour,
                                       PnDbLinetypeTableRecord* ltype, double width, double scale,
                                       PnDbLayerTableRecord* layer, double* startWidths,
                                       double* endWidths, double defStart, double defEnd) {
    // This overload takes over the geometry and both width arrays, and frees them when it refuses.
    // The geometry must come from new and the widths from new[], to match the deletes here. Either
    // width array may be null as far as this clean-up goes, because delete[] on null does nothing.
    if (!m_pCurModel || !geometry) {
        delete geometry;
        delete[] startWidths;
        delete[] endWidths;
        return nullptr;
    }
    return Added(m_pCurModel,
                 new PnDbPolyline(geometry, OwnerOf(part), colour, ltype, width, scale, layer,
                                  startWidths, endWidths, defStart, defEnd),
                 part);
}

PnDbEntity* PnDbSystem::CreateMline(PnDbPart* part, std::int16_t colour,
                                    PnDbLinetypeTableRecord* ltype, double width, double scale,
                                    PnDbLayerTableRecord* layer, char justification, double mlScale,
                                    short closed, int elementCount,
                                    PnArrayTemplate<PnGePoint>* points,
                                    PnDbMlineStyleTableRecord* style) {
    // A multiline needs two points at least. On any refusal the point array is left alone and
    // stays with the caller, in contrast to the geometry pointer of CreatePolyline.
    if (!m_pCurModel || !points || points->GetSize() < 2 || !std::isfinite(mlScale))
        return nullptr;
    for (int i = 0; i < points->GetSize(); ++i)
        if (!Finite((*points)[i]))
            return nullptr;
    // The current style is looked up only after the points have passed, and only when the caller
    // named none.
    if (!style)
        style = CurMlineStyle();
    return Added(m_pCurModel,
                 new PnDbMline(OwnerOf(part), colour, ltype, width, scale, layer, justification,
                               mlScale, closed, elementCount, points, style),
                 part);
}

PnDbEntity* PnDbSystem::CreateHatch(PnDbPart* part, HATCH* hatch, std::int16_t colour,
                                    PnDbLinetypeTableRecord* ltype, double width, double scale,
                                    PnDbLayerTableRecord* layer) {
    // Null is refused before the model is looked at, as there is nothing to free in that case. A
    // real hatch belongs to this call from here on and is deleted when there is no current model
    // to receive it.
    if (!hatch)
        return nullptr;
    if (!m_pCurModel) {
        delete hatch;
        return nullptr;
    }
    return Added(m_pCurModel,
                 new PnDbHatch(OwnerOf(part), colour, ltype, width, scale, layer, hatch), part);
}

PnDbEntity* PnDbSystem::CreateEllipse(PnDbPart* part, const PnGePoint& centre, double angle,
                                      double radiusX, double radiusY, double start, double end,
                                      std::int16_t colour, PnDbLinetypeTableRecord* ltype,
                                      double width, double scale, PnDbLayerTableRecord* layer) {
    // Finite values and positive radii are required before the conversion to a spline. The form
    // !(radius > 0.0) refuses zero, negative numbers and NaN together. The current model is not
    // tested here, because CreateSpline does so and frees the converted curve if there is none.
    if (!Finite(centre) || !std::isfinite(angle) || !(radiusX > 0.0) || !(radiusY > 0.0) ||
        !std::isfinite(radiusX) || !std::isfinite(radiusY) || !std::isfinite(start) ||
        !std::isfinite(end))
        return nullptr;
    // Equal ends (or a whole turn between them) mean the whole ellipse.
    const double turns = (end - start) / 360.0;
    // Angles are in degrees, and the distance to the nearest whole turn is compared with the
    // tolerance. From 90 to 450 gives turns = 1 and distance 0, so the range becomes 0 to 360; 30
    // to 30 gives turns = 0 and the same result. From 10 to 350 gives about 0.944, which is 20
    // degrees short of a turn, so the arc keeps its own ends.
    if (std::fabs(turns - std::round(turns)) * 360.0 < gvGeoTol) {
        start = 0.0;
        end = 360.0;
    }
    const PnGeEllipse ellipse(centre, angle, radiusX, radiusY, start, end);
    // An ellipse is stored as a spline entity; no ellipse entity is made. The new curve passes
    // straight into CreateSpline, which owns it from then on.
    return CreateSpline(part, PnGeSpline::ConvElpsToSpline(ellipse), colour, ltype, width, scale,
                        layer);
}

PnDbEntity* PnDbSystem::CreateImage(const char* path, const PnGePoint& p1, const PnGePoint& p2,
                                    PnDbPart* part, std::int16_t colour,
                                    PnDbLinetypeTableRecord* ltype, double width, double scale,
                                    PnDbLayerTableRecord* layer) {
    // _CreateImage builds the entity and Added enters it into the model. The same split is used
    // for metafiles and OLE items, so building and adding can be called for separately.
    return Added(m_pCurModel, _CreateImage(path, p1, p2, part, colour, ltype, width, scale, layer),
                 part);
}

PnDbEntity* PnDbSystem::_CreateWmf(const char* path, const PnGePoint& p1, const PnGePoint& p2,
                                   PnDbPart* part, std::int16_t colour,
                                   PnDbLinetypeTableRecord* ltype, double width, double scale,
                                   PnDbLayerTableRecord* layer) {
    // A null path becomes an empty name, since a std::string must not be built from a null
    // pointer.
    const std::string file = path ? path : "";
    // Each failed check below reports the file name with its reason to the host and returns null
    // in one step, so the user learns why no picture appeared.
    auto refuse = [&](const std::string& why) -> PnDbEntity* {
        GfShowHostMessage(86, file + ": " + why);
        return nullptr;
    };
    if (!Finite(p1) || !Finite(p2))
        return refuse("a corner is not a number");
    // The name is checked before its size is asked for and before it is opened, so something that
    // is not a file is turned away with its own reason.
    if (const std::string why = dvp::NotAFileReason(file); !why.empty())
        return refuse(why);
    std::error_code ec;
    // The overload with an error code reports failure through ec and does not throw for a file it
    // cannot examine.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // The limit allows 22 bytes more than the metafile itself may take, which is the size of the
    // placeable header in front of it. The check comes before the buffer is allocated, so a huge
    // file does not claim memory first. With ec set the size has no meaning, which is why ec is
    // tested first and also picks the message.
    if (ec || size > PnMetaFile::kMaxSize + 22u)
        return refuse(ec ? ec.message() : std::string("the metafile is larger than 256 MiB"));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    // One test covers a file that did not open and one that ended early: in both cases the stream
    // is in a failed state after the read.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return refuse("the file cannot be read");
    PsPlaceableMeta placed;
    std::string why;
    if (!GfReadPlaceableMeta(bytes.data(), bytes.size(), placed, &why))
        return refuse(why);
    // Tenths of the metafile's units, as the picture's own size.
    const int w = std::abs(placed.right - placed.left) / 10;
    // Taking the absolute difference lets the bounds run in either direction, and the integer
    // division drops the remainder. Bounds from 0 to 2549 and from 2549 to 0 both give 254.
    const int h = std::abs(placed.bottom - placed.top) / 10;
    PnGePoint far = p2;
    // Corners with the same x leave no width to fill, so the picture takes its own size from p1.
    // With p1 at (10, 20), w = 254 and h = 127, the far corner becomes (264, 147) at the height of
    // p1.
    if (std::fabs(p1.x - p2.x) < gvGeoTol)
        far = PnGePoint(p1.x + w, p1.y + h, p1.z);
    // The corners may be given in any order; the entity gets the smallest and the largest
    // coordinates. For (50, 10) and (20, 40) these are (20, 10) and (50, 40).
    const PnGePoint lo(std::min(p1.x, far.x), std::min(p1.y, far.y), std::min(p1.z, far.z));
    const PnGePoint hi(std::max(p1.x, far.x), std::max(p1.y, far.y), std::max(p1.z, far.z));
    return new PnDbWmf(OwnerOf(part), colour, ltype, width, scale, layer,
                       static_cast<std::int32_t>(placed.meta->Size()), placed.meta, 0, lo, hi, w,
                       h);
}

PnDbEntity* PnDbSystem::CreateWmf(const char* path, const PnGePoint& p1, const PnGePoint& p2,
                                  PnDbPart* part, std::int16_t colour,
                                  PnDbLinetypeTableRecord* ltype, double width, double scale,
                                  PnDbLayerTableRecord* layer) {
    // _CreateWmf only builds the entity and has already told the host about a refusal; entering
    // the picture into the model is the step left to this method.
    return Added(m_pCurModel, _CreateWmf(path, p1, p2, part, colour, ltype, width, scale, layer),
                 part);
}

PnDbEntity* PnDbSystem::_CreateOleEnt(PnOleClientItem* item, PnDbPart* part, std::int16_t colour,
                                      PnDbLinetypeTableRecord* ltype, double width, double scale,
                                      PnDbLayerTableRecord* layer) {
    // Without a surface the device rectangle has no place in the drawing.
    PnGL* gl = GfCurrentGL();
    if (!item || !gl)
        return nullptr;
    PnGePoint lowerLeft, upperRight;
    // Device y grows downwards, so the lower left corner uses the rectangle's last entry and the
    // upper right corner its second. A rectangle of 10, 20, 110, 70 gives the device points (10,
    // 70) and (110, 20), which are then turned into drawing coordinates.
    gl->DCtoVDC(item->m_rect[0], item->m_rect[3], lowerLeft);
    gl->DCtoVDC(item->m_rect[2], item->m_rect[1], upperRight);
    return new PnDbOleEnt(OwnerOf(part), colour, ltype, width, scale, layer, item, lowerLeft,
                          upperRight);
}

PnDbEntity* PnDbSystem::CreateOleEnt(PnOleClientItem* item, PnDbPart* part, std::int16_t colour,
                                     PnDbLinetypeTableRecord* ltype, double width, double scale,
                                     PnDbLayerTableRecord* layer) {
    // The item is placed through the current view, so the same device rectangle lands elsewhere in
    // the drawing after a zoom or pan.
    return Added(m_pCurModel, _CreateOleEnt(item, part, colour, ltype, width, scale, layer), part);
}

PnDbEntity* PnDbSystem::CreateOleEntFromDWG(PnOleClientItem* item, const PnGePoint& p1,
                                            const PnGePoint& p2, PnDbPart* part,
                                            std::int16_t colour, PnDbLinetypeTableRecord* ltype,
                                            double width, double scale,
                                            PnDbLayerTableRecord* layer) {
    // The corners come in drawing coordinates here, so no display surface is needed to place the
    // item, whereas _CreateOleEnt cannot work without one.
    if (!item || !Finite(p1) || !Finite(p2))
        return nullptr;
    auto* e = new PnDbOleEnt(OwnerOf(part), colour, ltype, width, scale, layer, item, p1, p2);
    // With a surface at hand the entity is brought into line with it; without one this step is
    // left out and the entity is still returned. The method does not enter it into the model: that
    // is left to the caller.
    if (PnGL* gl = GfCurrentGL())
        e->UpdateRect(gl);
    return e;
}

PnDbSymbolTableRecord* PnDbSystem::CreateLayer(PnDbLayerTable* table, const std::string& name,
                                               const std::string& property, std::int16_t colour,
                                               const PnDbLinetypeTableRecord* ltype, double width,
                                               std::uint16_t flag) {
    // A null table stands for the current model's layer table. The same convention holds for the
    // other record factories that use TableOrCurrent.
    table = TableOrCurrent(table, &PnDbModel::LayerTable);
    if (!table || name.empty())
        return nullptr;
    // Layers compare names exactly here, as the table's walk does.
    for (POSITION p = table->RecordList()->GetHeadPosition(); p;)
        if (static_cast<PnDbSymbolTableRecord*>(table->RecordList()->GetNext(p))->Name() == name)
            return nullptr;
    auto* layer = new PnDbLayerTableRecord(table, name, colour, ltype, width, property, flag);
    // Layers go in through AddLayer and not through Add, so Entered cannot be used and its
    // clean-up is repeated here: a refused layer is deleted and the caller gets null.
    if (!table->AddLayer(layer)) {
        delete layer;
        return nullptr;
    }
    return layer;
}

PnDbSymbolTableRecord*
PnDbSystem::CreateTextStyle(PnDbTextStyleTable* table, const std::string& name,
                            const std::string& korFont, const std::string& engFont, double height,
                            double width, std::int16_t fill, double slant, double charGap,
                            double lineGap, std::int16_t adjust, std::int16_t boundType) {
    table = TableOrCurrent(table, &PnDbModel::TextStyleTable);
    // The name test comes before the record is made, so an empty or existing name costs no
    // allocation. An existing style is not returned or changed; the caller gets null and has to
    // look it up itself.
    if (!table || name.empty() || table->IsEntry(name))
        return nullptr;
    return Entered(table,
                   new PnDbTextStyleTableRecord(table, name, korFont, engFont, height, width, fill,
                                                slant, charGap, lineGap, adjust, boundType));
}

PnDbSymbolTableRecord* PnDbSystem::CreateDimStyle(
    PnDbDimStyleTable* table, const std::string& name, PnDbTextStyleTableRecord* textStyle,
    double textHeight, double textWidth, double textSlant, double dimSpace, std::int16_t dimColor,
    double exOffset, double exExtension, std::int16_t locFlag, std::int16_t ext1, std::int16_t ext2,
    double radius, double offset, double scale, std::int16_t decimal, double extSlant, int unit,
    std::int16_t textColor, const _ARROW& arrow, double textOffset, std::int16_t exColor,
    PsDimBitField flags) {
    table = TableOrCurrent(table, &PnDbModel::DimStyleTable);
    if (!table || name.empty() || table->IsEntry(name))
        return nullptr;
    // The long argument list is gathered into one attribute set, field by field by name, because
    // many neighbouring arguments share a type and a swapped pair would compile unnoticed. A new
    // argument needs its own line here to reach the record. The unit arrives as an int and is
    // narrowed to 16 bits.
    PsDimAttributes v;
    v.DimColor = dimColor;
    v.Scale = scale;
    v.Arrow = arrow;
    v.Decimal = decimal;
    v.Unit = static_cast<std::int16_t>(unit);
    v.TextColor = textColor;
    v.TextStyle = textStyle;
    v.TextHeight = textHeight;
    v.TextWidth = textWidth;
    v.TextSlant = textSlant;
    v.ExColor = exColor;
    v.ExOffset = exOffset;
    v.ExExtension = exExtension;
    v.ExtSlant = extSlant;
    v.Ext1 = ext1;
    v.Ext2 = ext2;
    v.LocFlag = locFlag;
    v.TextOffset = textOffset;
    v.DimSpace = dimSpace;
    v.Radius = radius;
    v.Offset = offset;
    v.Flags = flags;
    return Entered(table, new PnDbDimStyleTableRecord(table, name, v));
}

PnDbSymbolTableRecord* PnDbSystem::CreateHatchPattern(PnDbHatchPatternTable* table,
                                                      const std::string& name, int lines,
                                                      double* angles, PnGePoint* origins,
                                                      double* deltaX, double* deltaY,
                                                      PnArrayTemplate<double>** dashes) {
    // All five arrays must be given even for zero lines, and each must hold at least `lines`
    // entries, since the copy below reads that many. A negative count is refused before it is
    // turned into an unsigned size, where -1 would become an enormous number.
    if (!angles || !origins || !deltaX || !deltaY || !dashes || lines < 0)
        return nullptr;
    table = TableOrCurrent(table, &PnDbModel::HatchPatternTable);
    if (!table || name.empty() || table->IsEntry(name))
        return nullptr;
    // The record owns its arrays: the caller's are copied.
    const auto n = static_cast<std::size_t>(lines);
    // Allocation starts only after the table and name have passed, so the early returns leave
    // nothing behind. A count of zero gives valid empty arrays.
    auto* a = new double[n];
    auto* o = new PnGePoint[n];
    auto* dx = new double[n];
    auto* dy = new double[n];
    auto** d = new PnArrayTemplate<double>*[n];
    for (std::size_t i = 0; i < n; ++i) {
        a[i] = angles[i];
        o[i] = origins[i];
        dx[i] = deltaX[i];
        dy[i] = deltaY[i];
        // A null dash entry becomes an empty array, so each line of the record has an array object
        // of its own.
        d[i] = new PnArrayTemplate<double>(dashes[i] ? *dashes[i] : PnArrayTemplate<double>());
    }
    return Entered(table, new PnDbHatchPatternTableRecord(table, name, lines, a, o, dx, dy, d));
}

PnDbSymbolTableRecord* PnDbSystem::CreateLinetype(PnDbLinetypeTable* table, const std::string& name,
                                                  const PnArrayTemplate<double>* dashes, char align,
                                                  const std::string& description) {
    if (!dashes)
        return nullptr;
    table = TableOrCurrent(table, &PnDbModel::LineTypeTable);
    if (!table || name.empty() || table->IsEntry(name))
        return nullptr;
    // The record gets its own copy of the dashes, so the caller's array can change or go away
    // afterwards. A null array is refused above, while an empty one is accepted and copied as it
    // is.
    return Entered(table,
                   new PnDbLinetypeTableRecord(table, name, new PnArrayTemplate<double>(*dashes),
                                               align, description));
}

PnDbSymbolTableRecord* PnDbSystem::CreateMlineStyle(
    PnDbMlineStyleTable* table, const std::string& name, const std::string& description,
    std::int16_t elements, const PnListTemplate<PsDbMlineElement*>* list, std::int16_t startLineCap,
    std::int16_t endLineCap, std::int16_t startInnerArcCap, std::int16_t endInnerArcCap,
    std::int16_t startOuterArcCap, std::int16_t endOuterArcCap, double startAngle, double endAngle,
    std::int16_t fillColor, std::int16_t fillFlag, std::int16_t showMiterFlag) {
    table = TableOrCurrent(table, &PnDbModel::MlineStyleTable);
    if (!table || name.empty() || table->IsEntry(name))
        return nullptr;
    // The record owns its elements: the caller's list is copied.
    auto* own = new PnMlineElementList();
    // A null list gives the record an empty element list, and null entries are skipped. The
    // `elements` count is handed on as given and is not taken from the number of elements copied
    // here.
    if (list)
        for (POSITION p = list->GetHeadPosition(); p;)
            if (const PsDbMlineElement* e = list->GetNext(p))
                own->AddTail(new PsDbMlineElement(*e));
    return Entered(table, new PnDbMlineStyleTableRecord(
                              table, name, description, elements, own, startLineCap, endLineCap,
                              startInnerArcCap, endInnerArcCap, startOuterArcCap, endOuterArcCap,
                              startAngle, endAngle, fillColor, fillFlag, showMiterFlag));
}

PnDbTextStyleTableRecord* PnDbSystem::CreateTextStyle(PnDbTextStyleTable* table,
                                                      const std::string& name,
                                                      const std::string& fontFile,
                                                      const std::string& bigFontFile, double height,
                                                      double width) {
    // This short form checks nothing itself: the arguments, a null table included, go on to
    // GfNewTextStyle unchanged.
    return GfNewTextStyle(table, name, fontFile, bigFontFile, height, width);
}

PnDbEntity* PnDbSystem::CreateFCS(PnDbPart* part, const PnGePoint& origin, double angle,
                                  double cellWidth, double rowHeight, short flag, int k, int m,
                                  const PnGePoint* points, FCS_BOX* boxes, const char (*texts)[20],
                                  const std::int16_t (*engFonts)[20],
                                  const std::int16_t (*korFonts)[20], std::int16_t colour,
                                  PnDbLinetypeTableRecord* ltype, double width, double scale,
                                  PnDbLayerTableRecord* layer) {
    if (!m_pCurModel || !points)
        return nullptr;
    // All six numbers of the frame's placement and cell size are tested together, so one NaN or
    // infinity among them refuses the frame.
    for (double v : {origin.x, origin.y, origin.z, angle, cellWidth, rowHeight})
        if (!std::isfinite(v))
            return nullptr;
    // Four points are read here, so the caller's array must hold at least four. The boxes, texts
    // and font arrays are passed on without a test.
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) ||
            !std::isfinite(points[i].z))
            return nullptr;
    // The owner is the part data of the given part, or null when no part was named.
    auto* frame = new PnDbFCS(part ? part->PartData() : nullptr, colour, ltype, width, scale, layer,
                              origin, angle, cellWidth, rowHeight, flag, k, m, points, boxes, texts,
                              engFonts, korFonts, 4);
    m_pCurModel->AddEntity(frame, part);
    return frame;
}

// ---- texts and attributes --------------------------------------------------------

namespace {

// The list lets text factories with different numbers of values share one test: the short
// CreateText passes just its angle, while the long one passes six values. One value that is not
// finite is enough to refuse the text.
bool FiniteText(const PnGePoint& p, std::initializer_list<double> values) {
    return Finite(p) &&
           std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

PnDbEntity* PnDbSystem::CreateText(PnDbPart* part, const std::string& text,
                                   PnDbTextStyleTableRecord* style, double angle, short mirror,
                                   const PnGePoint& p, std::int16_t colour,
                                   PnDbLinetypeTableRecord* ltype, double width, double scale,
                                   PnDbLayerTableRecord* layer) {
    // Height, width factor, slant and gaps are not arguments of this form, so the angle and
    // position are all it tests. The line width and scale are passed on as given.
    if (!m_pCurModel || !FiniteText(p, {angle}))
        return nullptr;
    return Added(m_pCurModel,
                 new PnDbText(OwnerOf(part), colour, ltype, width, scale, layer, text, style, angle,
                              mirror, p),
                 part);
}

PnDbEntity* PnDbSystem::CreateText(PnDbPart* part, const std::string& text,
                                   PnDbTextStyleTableRecord* style, double height,
                                   double widthFactor, short fill, double slant, double charGap,
                                   double lineGap, short adjust, short boundType, double angle,
                                   short mirror, const PnGePoint& p, std::int16_t colour,
                                   PnDbLinetypeTableRecord* ltype, double width, double scale,
                                   PnDbLayerTableRecord* layer) {
    // Here the text's own measures are given beside the style, so each of them must be finite as
    // well. Zero and negative values pass this test.
    if (!m_pCurModel || !FiniteText(p, {height, widthFactor, slant, charGap, lineGap, angle}))
        return nullptr;
    return Added(m_pCurModel,
                 new PnDbText(OwnerOf(part), colour, ltype, width, scale, layer, text, style,
                              height, widthFactor, fill, slant, charGap, lineGap, adjust, boundType,
                              angle, mirror, p),
                 part);
}

PnDbEntity* PnDbSystem::CreateAttdef(PnDbPart* part, const std::string& text,
                                     PnDbTextStyleTableRecord* style, double height,
                                     double widthFactor, short fill, double slant, double charGap,
                                     double lineGap, short adjust, short boundType, double angle,
                                     short mirror, const std::string& s2, const std::string& s3,
                                     const std::string& s1, short flag, const PnGePoint& p,
                                     std::int16_t colour, PnDbLinetypeTableRecord* ltype,
                                     double width, double scale, PnDbLayerTableRecord* layer) {
    // The strings s2, s3 and s1 share one type, so the compiler does not notice when two are
    // exchanged; they must reach the constructor in this same order.
    if (!m_pCurModel || !FiniteText(p, {height, widthFactor, slant, charGap, lineGap, angle}))
        return nullptr;
    return Added(m_pCurModel,
                 new PnDbAttdef(OwnerOf(part), colour, ltype, width, scale, layer, text, style,
                                height, widthFactor, fill, slant, charGap, lineGap, adjust,
                                boundType, angle, mirror, s2, s3, s1, flag, p),
                 part);
}

PnDbEntity* PnDbSystem::CreateSymEnt(PnDbPart* part, PnDbSymDefTableRecord* def,
                                     const PnGeMatrix& m, std::int16_t colour,
                                     PnDbLinetypeTableRecord* ltype, double width, double scale,
                                     PnDbLayerTableRecord* layer, PnDbEntList* attribs) {
    // A placement that is singular or not finite is refused here. On refusal the attribute list is
    // left untouched and remains the caller's.
    if (!m_pCurModel || !def || !UsablePlacement(m))
        return nullptr;
    const PnDbObject* table = def->Owner();
    // A definition from a table other than the current model's own belongs to another model, which
    // is registered as a symbol library of the current one before the symbol is placed. A
    // definition without an owner, or whose table is not owned by a model, is placed without this
    // step.
    if (table && table != m_pCurModel->SymDefTable())
        if (auto* lib = dynamic_cast<PnDbModel*>(table->Owner()))
            m_pCurModel->AddSymLibrary(lib);
    auto* e = new PnDbSymEnt(OwnerOf(part), colour, ltype, width, scale, layer, def, m, attribs);
    m_pCurModel->AddEntity(e, nullptr);
    return e;
}

PnDbEntity* PnDbSystem::CreateSonPart(PnDbPart* part, const PnGeMatrix& m, double detailScale,
                                      PnDbPartData* data, const std::string& name,
                                      const std::string& path, const std::string& property,
                                      const PnGePoint& origin, std::int16_t colour,
                                      PnDbLinetypeTableRecord* ltype, double width, double scale,
                                      PnDbLayerTableRecord* layer) {
    // The parent must be a part with part data, because that data is what the nesting test below
    // looks for.
    if (!m_pCurModel || !part || !part->PartData() || !UsablePlacement(m) ||
        !std::isfinite(detailScale) || !Finite(origin))
        return nullptr;
    // A part data that places the part's own would nest without end.
    if (data && PlacesPartData(data, part->PartData()))
        return nullptr;
    PnDbPart* son =
        data ? new PnDbPart(OwnerOf(part), data, m) : new PnDbPart(OwnerOf(part), name, m);
    // Property, path and origin describe the definition and not this one placement. They are set
    // only on part data newly made under `name`; a definition passed in may be used by other parts
    // and keeps its own values, and `name` is then ignored.
    if (!data) {
        son->PartData()->SetProperty(property);
        son->PartData()->SetPath(path);
        son->PartData()->SetOrigin(origin);
    }
    son->SetAttrib(PsAttrib{colour, ltype, width, scale}, 0);
    son->SetDetailScale(detailScale);
    // A part always lies on layer "0"; the layer is taken only without one.
    if (!son->Layer())
        son->SetLayer(layer, 0);
    // The attributes, detail scale and layer are set before this point, so the part is complete
    // when it enters the model.
    return Added(m_pCurModel, son, part);
}

PnDbEntity* PnDbSystem::CreateAttrib(PnDbPart* part, const std::string& text,
                                     PnDbTextStyleTableRecord* style, double height,
                                     double widthFactor, short fill, double slant, double charGap,
                                     double lineGap, short adjust, short boundType, double angle,
                                     short mirror, const std::string& s2, const std::string& s1,
                                     short flag, const PnGePoint& p, std::int16_t colour,
                                     PnDbLinetypeTableRecord* ltype, double width, double scale,
                                     PnDbLayerTableRecord* layer) {
    // The tests match those for an attribute definition, and the model must exist even though the
    // attribute is not entered into it here.
    if (!m_pCurModel || !FiniteText(p, {height, widthFactor, slant, charGap, lineGap, angle}))
        return nullptr;
    // The attribute is returned without passing through Added or AddEntity, so the caller has to
    // put it where it belongs.
    return new PnDbAttrib(OwnerOf(part), colour, ltype, width, scale, layer, text, style, height,
                          widthFactor, fill, slant, charGap, lineGap, adjust, boundType, angle,
                          mirror, s2, s1, flag, p);
}
