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

#include "dvplatform/DvModule.h"
#include "dvplatform/DvPaths.h"

#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbDimBigRadius.h"
#include "pnstore/PnDbDimChamfer.h"
#include "pnstore/PnDbDimLabel.h"
#include "pnstore/PnDbDimStyleTable.h"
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
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDbWmf.h"
#include "pnstore/PnDimAngular.h"
#include "pnstore/PnDimAnnot.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimPlacement.h"
#include "pnstore/PnDimRadial.h"
#include "pnstore/PnDimTextEdit.h"
#include "pnstore/PnDimTextRecord.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

namespace {

// Holds when no coordinate is NaN or infinite. The creators below test their points with it before
// they allocate an entity, so a bad coordinate ends in a null result and not in the model.
bool Finite(const PnGePoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The part data that a new entity is constructed with as its owner. A null part gives a null owner
// here; the entity's place in the model is settled separately by AddEntity, which gets the part
// pointer itself.
const PnDbObject* OwnerOf(PnDbPart* part) {
    return part ? part->PartData() : nullptr;
}

// The normal of the view's display surface; the Z axis without a surface or
// when the surface gives no usable direction.
PnGeVector ViewNormal() {
    if (const PnGL* gl = GfCurrentGL()) {
        PnGeVector n = gl->Normal();
        const double length = n.Length();
        // The length is tested before the division: a zero, tiny, NaN or infinite normal falls
        // through to the Z axis and never reaches the quotients. A normal of (0, 0, 2) has length
        // 2 and comes back as (0, 0, 1).
        if (std::isfinite(length) && length > 1e-12)
            return {n.x / length, n.y / length, n.z / length};
    }
    return {0.0, 0.0, 1.0};
}

// A placement that puts something somewhere: finite and not singular.
bool UsablePlacement(const PnGeMatrix& m) {
    // Six coefficients are tested, rows 0 and 1 by columns 0 to 2, before IsSingular runs, so the
    // singularity test does not have to work with a NaN or an infinity in them.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(m(r, c)))
                return false;
    return !m.IsSingular(gvMathTol);
}

// 1 when `data` is `target` or places it at any depth (each part data
// looked at once).
bool PlacesPartData(PnDbPartData* data, const PnDbPartData* target) {
    // A depth-first walk with its own stack in place of recursion, so deep nesting costs heap and
    // not call stack. The start is entered in seen as well, which ends the walk even if the
    // nesting leads back to it.
    std::vector<PnDbPartData*> stack{data};
    std::vector<const PnDbPartData*> seen{data};
    while (!stack.empty()) {
        PnDbPartData* d = stack.back();
        stack.pop_back();
        if (d == target)
            return true;
        // Every entry of this list is cast to PnDbPart without a check, so the list fetched here
        // must hold nothing but parts.
        PnDbEntList* parts = d->EntList(13);
        for (POSITION p = parts->GetHeadPosition(); p;)
            if (PnDbPartData* inner = static_cast<PnDbPart*>(parts->GetNext(p))->PartData();
                inner && std::find(seen.begin(), seen.end(), inner) == seen.end()) {
                // A part data is marked as seen when it is pushed, not when it is popped. Two
                // parts that share one part data therefore put it on the stack once, and a part
                // without part data is skipped by the condition above.
                seen.push_back(inner);
                stack.push_back(inner);
            }
    }
    return false;
}

// The entity joins the part (the current part for null) of the model.
PnDbEntity* Added(PnDbModel* model, PnDbEntity* entity, PnDbPart* part) {
    // Both pointers may be null. A creator that refused hands its null straight through, and
    // without a model the entity comes back without having been added, so the result alone does
    // not tell whether it joined a part.
    if (entity && model)
        model->AddEntity(entity, part);
    return entity;
}

// Enters a new record; the record goes again when the table refuses it.
template <class Table> PnDbSymbolTableRecord* Entered(Table* table, PnDbSymbolTableRecord* record) {
    // The record must come from new, since a refusal deletes it here. After a null result the
    // caller holds nothing, including whatever the record had taken over in its constructor. After
    // success the table has the record and the returned pointer is for use, not for deletion.
    if (!table->Add(record)) {
        delete record;
        return nullptr;
    }
    return record;
}

// Lets the table creators accept a null table: the member function passed as get is then called on
// the current model of the global system object. The result is still null without a system,
// without a current model or when the model has no such table, so callers test it again.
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
    // Coincident ends are refused along with non-finite ones, because a line without length has no
    // direction. All tests come before the new, so a refusal leaves nothing to release.
    if (!m_pCurModel || !Finite(p1) || !Finite(p2) || p1 == p2)
        return nullptr;
    auto* line = new PnDbLine(OwnerOf(part), colour, ltype, width, scale, layer, p1, p2, kind);
    m_pCurModel->AddEntity(line, part);
    // The extrusion is taken from the view current at this moment: a line made while a tilted view
    // is active keeps that view's normal. The same step follows AddEntity for arcs and splines.
    line->SetExtrusion(ViewNormal());
    return line;
}

PnDbEntity* PnDbSystem::CreatePoint(PnDbPart* part, const PnGePoint& p, PePointType style,
                                    std::int16_t colour, PnDbLinetypeTableRecord* ltype,
                                    double width, double scale, PnDbLayerTableRecord* layer) {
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
    // The radius test is written as a negated comparison so that NaN fails it too: any comparison
    // with NaN is false, and its negation refuses. Zero, negative and tiny radii fall to the same
    // test, an infinite one to the next.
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
    // The spline belongs to this function from the call on. On refusal it is deleted, and deleting
    // a null one is harmless; on success the entity gets the pointer. A caller must not touch or
    // delete it after a null result.
    if (!m_pCurModel || !spline) {
        delete spline;
        return nullptr;
    }
    auto* e = new PnDbSpline(spline, OwnerOf(part), colour, ltype, width, scale, layer);
    m_pCurModel->AddEntity(e, part);
    e->SetExtrusion(ViewNormal());
    return e;
}

// This overload takes the geometry and the width arrays by reference, so they stay the caller's
// objects and a refusal has nothing to delete. The pointer overload below follows the opposite
// rule.
PnDbEntity* PnDbSystem::CreatePolyline(PnDbPart* part, PnGePolyline& geometry,
                                       PnArrayTemplate<double>& startWidths,
                                       PnArrayTemplate<double>& endWidths, std::int16_t colour,
                                       PnDbLinetypeTableRecord* ltype, double width, double scale,
                                       PnDbLayerTableRecord* layer, double defStart,
                                       double defEnd) {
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
    // Geometry and both width arrays are taken over by the call, so a refusal releases them. The
    // widths go with delete[] and must come from new[]; either may be null. A caller that frees
    // them after a null result would free them twice.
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
    // At least two points are needed to make a run, and each must be finite. The points array is
    // not released on a refusal, unlike the geometry of the pointer overload of CreatePolyline, so
    // it is still the caller's after a null result.
    if (!m_pCurModel || !points || points->GetSize() < 2 || !std::isfinite(mlScale))
        return nullptr;
    for (int i = 0; i < points->GetSize(); ++i)
        if (!Finite((*points)[i]))
            return nullptr;
    // A null style means the system's current multiline style. It is looked up after the points
    // have passed, and the result goes to the constructor as it is.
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
    // The hatch is taken over as in CreateSpline: with no current model it is deleted before the
    // null result. The null test stands first and on its own because there is then nothing to
    // release.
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
    // Angles are in degrees. Both radii must be above zero, and the negated comparisons refuse NaN
    // as well. A current model is not tested here, since CreateSpline does that and deletes the
    // converted spline when there is none.
    if (!Finite(centre) || !std::isfinite(angle) || !(radiusX > 0.0) || !(radiusY > 0.0) ||
        !std::isfinite(radiusX) || !std::isfinite(radiusY) || !std::isfinite(start) ||
        !std::isfinite(end))
        return nullptr;
    // Equal ends (or a whole turn between them) mean the whole ellipse.
    const double turns = (end - start) / 360.0;
    // The distance to the nearest whole number of turns is scaled back to degrees before it meets
    // the tolerance. From 30 to 390 gives one turn and a rest of 0, so the range becomes 0 to 360;
    // equal ends give 0 turns and the same result. From 0 to 90 gives 0.25 turns, a rest of 90
    // degrees, and stays an arc.
    if (std::fabs(turns - std::round(turns)) * 360.0 < gvGeoTol) {
        start = 0.0;
        end = 360.0;
    }
    const PnGeEllipse ellipse(centre, angle, radiusX, radiusY, start, end);
    // No ellipse entity is made: the curve is stored as a spline. The new spline passes into
    // CreateSpline's ownership, and should the conversion give null, CreateSpline answers null
    // too.
    return CreateSpline(part, PnGeSpline::ConvElpsToSpline(ellipse), colour, ltype, width, scale,
                        layer);
}

PnDbEntity* PnDbSystem::CreateImage(const char* path, const PnGePoint& p1, const PnGePoint& p2,
                                    PnDbPart* part, std::int16_t colour,
                                    PnDbLinetypeTableRecord* ltype, double width, double scale,
                                    PnDbLayerTableRecord* layer) {
    // _CreateImage makes the entity and Added enters it in the model. A null from the first comes
    // back unchanged, so a refused image adds nothing.
    return Added(m_pCurModel, _CreateImage(path, p1, p2, part, colour, ltype, width, scale, layer),
                 part);
}

// Reads a placeable metafile from disk into memory and makes the entity without entering it in the
// model; CreateWmf does that. Each refusal goes through one lambda that shows the file name with
// the reason and returns null, so no failure here is silent.
PnDbEntity* PnDbSystem::_CreateWmf(const char* path, const PnGePoint& p1, const PnGePoint& p2,
                                   PnDbPart* part, std::int16_t colour,
                                   PnDbLinetypeTableRecord* ltype, double width, double scale,
                                   PnDbLayerTableRecord* layer) {
    // A null path becomes an empty name, because building a std::string from a null pointer is
    // undefined. The empty name then goes through the same file test as any other.
    const std::string file = path ? path : "";
    auto refuse = [&](const std::string& why) -> PnDbEntity* {
        GfShowHostMessage(86, file + ": " + why);
        return nullptr;
    };
    if (!Finite(p1) || !Finite(p2))
        return refuse("a corner is not a number");
    if (const std::string why = dvp::NotAFileReason(file); !why.empty())
        return refuse(why);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // The size is checked before the buffer is allocated, so an oversized file is refused without
    // its bytes being claimed. The error code is tested first: after a failed file_size the size
    // holds no usable number.
    if (ec || size > PnMetaFile::kMaxSize + 22u)
        return refuse(ec ? ec.message() : std::string("the metafile is larger than 256 MiB"));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    // One test covers both a failed open and a short read. A stream that did not open is already
    // in the failed state, and a file that shrank after its size was taken yields fewer bytes than
    // asked for, which fails the read.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return refuse("the file cannot be read");
    PsPlaceableMeta placed;
    std::string why;
    if (!GfReadPlaceableMeta(bytes.data(), bytes.size(), placed, &why))
        return refuse(why);
    // Tenths of the metafile's units, as the picture's own size.
    const int w = std::abs(placed.right - placed.left) / 10;
    const int h = std::abs(placed.bottom - placed.top) / 10;
    PnGePoint far = p2;
    // Corners with the same x carry no width, so the picture takes its own size from p1. With p1
    // at (5, 5), w 123 and h 80 the far corner is (128, 85), and p2 is then not used. Only x is
    // compared here, so the y of p2 does not matter in this case.
    if (std::fabs(p1.x - p2.x) < gvGeoTol)
        far = PnGePoint(p1.x + w, p1.y + h, p1.z);
    // The entity gets its corners sorted, each coordinate on its own, so the two points may be
    // given in any order. Corners (10, 0) and (2, 6) become lo (2, 0) and hi (10, 6).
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
    // Device y grows downwards, so the lower left corner pairs the rectangle's left with its
    // bottom, elements 0 and 3, and the upper right pairs 2 with 1. Swapping the indices would
    // turn the box upside down in the drawing.
    gl->DCtoVDC(item->m_rect[0], item->m_rect[3], lowerLeft);
    gl->DCtoVDC(item->m_rect[2], item->m_rect[1], upperRight);
    return new PnDbOleEnt(OwnerOf(part), colour, ltype, width, scale, layer, item, lowerLeft,
                          upperRight);
}

PnDbEntity* PnDbSystem::CreateOleEnt(PnOleClientItem* item, PnDbPart* part, std::int16_t colour,
                                     PnDbLinetypeTableRecord* ltype, double width, double scale,
                                     PnDbLayerTableRecord* layer) {
    // Nothing is made without an item or a display surface, and Added passes that null on. The
    // item is not deleted in that case and stays with the caller.
    return Added(m_pCurModel, _CreateOleEnt(item, part, colour, ltype, width, scale, layer), part);
}

PnDbEntity* PnDbSystem::CreateOleEntFromDWG(PnOleClientItem* item, const PnGePoint& p1,
                                            const PnGePoint& p2, PnDbPart* part,
                                            std::int16_t colour, PnDbLinetypeTableRecord* ltype,
                                            double width, double scale,
                                            PnDbLayerTableRecord* layer) {
    // The corners come in as drawing coordinates, so this path needs neither a display surface nor
    // a current model. The rectangle is updated only when a surface exists.
    if (!item || !Finite(p1) || !Finite(p2))
        return nullptr;
    auto* e = new PnDbOleEnt(OwnerOf(part), colour, ltype, width, scale, layer, item, p1, p2);
    if (PnGL* gl = GfCurrentGL())
        e->UpdateRect(gl);
    // The entity is handed back without having been added to the model, unlike the result of
    // CreateOleEnt. The caller has to enter it or delete it.
    return e;
}

PnDbSymbolTableRecord* PnDbSystem::CreateLayer(PnDbLayerTable* table, const std::string& name,
                                               const std::string& property, std::int16_t colour,
                                               const PnDbLinetypeTableRecord* ltype, double width,
                                               std::uint16_t flag) {
    table = TableOrCurrent(table, &PnDbModel::LayerTable);
    if (!table || name.empty())
        return nullptr;
    // Layers compare names exactly here, as the table's walk does.
    for (POSITION p = table->RecordList()->GetHeadPosition(); p;)
        if (static_cast<PnDbSymbolTableRecord*>(table->RecordList()->GetNext(p))->Name() == name)
            return nullptr;
    // The walk above settles exact duplicates; AddLayer still has the last word and may refuse the
    // record, which is then deleted here. Names that differ only in case pass the walk and reach
    // AddLayer.
    auto* layer = new PnDbLayerTableRecord(table, name, colour, ltype, width, property, flag);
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
    // An empty name is refused, and a name that the table already knows gives null and not the
    // existing record. A caller that wants the existing style must look it up itself.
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
    // The values are gathered by name because the parameters are many, of like types and in
    // another order than the fields. A new parameter needs its own assignment here, or the record
    // keeps the default of PsDimAttributes without a diagnostic.
    PsDimAttributes v;
    v.DimColor = dimColor;
    v.Scale = scale;
    v.Arrow = arrow;
    v.Decimal = decimal;
    // The unit arrives as an int and is stored in 16 bits, so it has to lie between -32768 and
    // 32767 to arrive unchanged.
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
    // The arrays must be present even when lines is 0. A count of 0 passes and gives a record with
    // empty arrays; a negative count is refused here, before the conversion to size_t would turn
    // it into a huge allocation.
    if (!angles || !origins || !deltaX || !deltaY || !dashes || lines < 0)
        return nullptr;
    table = TableOrCurrent(table, &PnDbModel::HatchPatternTable);
    if (!table || name.empty() || table->IsEntry(name))
        return nullptr;
    // The record owns its arrays: the caller's are copied.
    const auto n = static_cast<std::size_t>(lines);
    // The copies are made after the name and table tests, so a refusal up to this point has
    // allocated nothing. Each of the four source arrays must hold at least lines elements, and
    // dashes as many pointers.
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
        // A null entry in dashes is allowed and becomes an empty array, so the record has a real
        // array for every line and its readers need no null test. Each array is allocated singly,
        // in addition to the array of pointers.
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
    // The dash array is copied, so the caller keeps its own and may change or free it afterwards.
    // A null array is refused above, while an empty one is accepted and copied as empty.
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
    // This overload does not fall back to the current model's table: the table must be given.
    if (!table)
        return nullptr;
    // The two fonts change places on the way in: the constructor takes the same order as in the
    // first overload, Korean font before English, so bigFontFile fills the first slot and fontFile
    // the second. The remaining style values are fixed, such as no slant, no extra character gap
    // and a line gap of 1.0.
    auto* style = new PnDbTextStyleTableRecord(table, name, bigFontFile, fontFile, height, width, 1,
                                               0.0, 0.0, 1.0, 1, 0);
    // AddWithUniqueName takes the place of the IsEntry test of the other creators, so a name that
    // is already taken is not refused here beforehand. Read the name from the returned record and
    // do not assume it equals the argument.
    if (!table->AddWithUniqueName(style)) {
        delete style;
        return nullptr;
    }
    return style;
}

// ---- texts and attributes --------------------------------------------------------

namespace {

// One test for a text's position and whatever numbers go with it, passed as a braced list. A new
// numeric parameter of a text creator has to be added to the list at its call, or a NaN in it
// passes through.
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
    // The short form hands over the style but no sizes, so the angle is the one number to test
    // besides the point.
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
    // The long form passes sizes, slant, gaps and alignment explicitly beside the style. They are
    // tested for being finite, not for their range: a height of 0 or a negative one gets through
    // to the entity.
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
    if (!m_pCurModel || !FiniteText(p, {height, widthFactor, slant, charGap, lineGap, angle}))
        return nullptr;
    // The three strings go in as s2, s3, s1, the order of the parameters and not of their numbers.
    // All are std::string, so a swap would compile without a warning.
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
    if (!m_pCurModel || !def || !UsablePlacement(m))
        return nullptr;
    // A definition can come from another model. When its table is not the current model's own and
    // that table belongs to a PnDbModel, that model is registered as a symbol library before the
    // entity that refers to it is made.
    const PnDbObject* table = def->Owner();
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
    // The part must be given and have part data, since that data is both the owner of the new part
    // and the target of the nesting test. Null does not mean the current part in this call.
    if (!m_pCurModel || !part || !part->PartData() || !UsablePlacement(m) ||
        !std::isfinite(detailScale) || !Finite(origin))
        return nullptr;
    // A part data that places the part's own would nest without end.
    if (data && PlacesPartData(data, part->PartData()))
        return nullptr;
    PnDbPart* son =
        data ? new PnDbPart(OwnerOf(part), data, m) : new PnDbPart(OwnerOf(part), name, m);
    // Property, path and origin are written only to part data created here from the name. Given
    // part data may be shared with other parts, so it keeps its own values, and the name,
    // property, path and origin arguments have no effect.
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
    if (!m_pCurModel || !FiniteText(p, {height, widthFactor, slant, charGap, lineGap, angle}))
        return nullptr;
    // The attribute is returned without being added to the model, unlike a definition from
    // CreateAttdef. The caller must attach it to something or delete it.
    return new PnDbAttrib(OwnerOf(part), colour, ltype, width, scale, layer, text, style, height,
                          widthFactor, fill, slant, charGap, lineGap, adjust, boundType, angle,
                          mirror, s2, s1, flag, p);
}

// ---- dimensions ------------------------------------------------------------------

PnDbEntity* PnDbSystem::CreateLinearDim(PnDbPart* part, const PnGePoint& first,
                                        const PnGePoint& second, const PnGePoint& textPoint,
                                        short kind, short rule, PnDbDimStyleTableRecord* style,
                                        PnDbLayerTableRecord* layer, short horizontal,
                                        short directionGiven, short localData,
                                        const PsDimStyleRecordData* data, short userText,
                                        const char* text) {
    if (!m_pCurModel || !gpDimVar || !Finite(first) || !Finite(second) || !Finite(textPoint))
        return nullptr;
    PnDimVar& v = *gpDimVar;
    // The measuring and text helpers share the global dimension variables, so kind, rule and a
    // cleared buffer go in first. Without the reset the text of the last dimension would still be
    // there. These writes come before the kind is checked, so a refused call has already changed
    // them.
    v.CurDimKind = kind;
    v.DirectionMode = rule;
    v.TextBuffer = _D_BUFFER();
    const bool typed = userText && kind == 201 && text;
    // Text typed by the user counts for kind 201 alone; for the other kinds it is ignored. The
    // text goes through "%s" so that a percent sign in it is printed and not read as a format, and
    // it is cut to the buffer's size with its terminator kept.
    if (typed)
        std::snprintf(v.TextBuffer.value, sizeof v.TextBuffer.value, "%s", text);
    // Kinds 201 to 205 are handled here. Two coincident points have nothing to measure between
    // them and are refused, except for kind 205, whose base member may have none.
    if (kind < 201 || kind > 205 || (kind != 205 && first.IsEqualTo(second, gvGeoTol)))
        return nullptr;
    PnDbDimStyleTable* table = m_pCurModel->DimStyleTable();
    // A null style means the table's current one. If there is none either, the call fails, because
    // both the text style and the data block are read from it.
    if (!style && table)
        style = static_cast<PnDbDimStyleTableRecord*>(table->CurRecord());
    if (!style)
        return nullptr;
    // The style keeps one data block per kind, indexed by the kind less 200: kind 203 reads block
    // 3. Local data, when flagged and present, stands in for that block.
    const short k = static_cast<short>(kind - 200);
    const PsDimStyleRecordData* block = localData && data ? data : style->GetData(k);
    // The creation steps read the current style: the chosen one is made
    // current for them.
    PnDbSymbolTableRecord* wasCurrent = table ? table->CurRecord() : nullptr;
    if (table && wasCurrent != style)
        table->SetCurRecord(style);
    // The direction lives in the dimension variables and not in a local, so it carries over from
    // call to call. With directionGiven set, the caller must have filled DimDir beforehand; it is
    // used as it stands.
    PnGeVector& dir = v.DimDir;
    // A rule that gives no direction (a horizontal one for points above
    // one another) would leave the last dimension's; a chain's base member
    // keeps the chain's.
    if (!directionGiven && !GfVecInclined(first, second, rule, &dir, 1) && kind != 205) {
        if (table && wasCurrent != style)
            table->SetCurRecord(wasCurrent);
        return nullptr;
    }
    // The helpers work on copies. The dimension is later built from first and second as the caller
    // gave them, while the text position does use the copy, which can change below.
    PnGePoint a = first, b = second, at = textPoint;
    double length = 0.0;
    int measured = 0;
    if (kind == 201) {
        measured = GfSecondSingle(a, b, rule, dir, &length, 1, typed ? 1 : 0);
    } else if (kind == 205) {
        measured = GfSecondCoord(a, b, &dir, &length);
        // For kind 205 the text point is recomputed from the second point and the chain's
        // direction, so the point the caller passed serves as a cursor position and not as the
        // final place.
        at = GfCoordCursorPoint(b, dir, at, 0.0);
    } else {
        measured = GfSecondChain(a, b, &dir, &length);
    }
    if (table && wasCurrent != style)
        table->SetCurRecord(wasCurrent);
    // A failed measurement is answered after the current style has been put back, so this return
    // needs no clean-up of its own.
    if (!measured)
        return nullptr;
    // Shifts the four box corners by the text position before the text record is made from them.
    // The box must therefore hold corners relative to the origin at this point.
    GfTransPoints(at.x, at.y, 4, v.TextValue.box);
    const short commas = gp ? gp->m_nDimComma : 0;
    const short showUnit = gp ? gp->m_nDimShowUnit : 0;
    const short unit = block->data.Unit;
    const PnDbTextStyleTableRecord* textStyle = style->TextStyle(k);
    const short doubleByte = GfIsDoubleByteFont(textStyle ? textStyle->EngFontName() : "");
    PsDimText* record =
        GfMakeTextAttribute(at, GfGetDimAngle(dir, kind), &v.TextBuffer, &v.TextValue, &v.TextRatio,
                            typed ? 1 : 0, doubleByte, showUnit, unit, commas);
    // Both flags start at 1 and are passed to GfGetPosDimText together with the final text
    // position. This has to run after that position is settled, since the dimension stores all
    // three.
    short right = 1, inner = 1;
    GfGetPosDimText(first, second, at, right, inner, rule, dir);
    PnDbLinearDim* dim = nullptr;
    // Local data becomes the dimension's own copy (the caller keeps its
    // record).
    if (localData && data)
        block = new PsDimStyleRecordData(*data);
    // A chain member is made of its own class: the model database reads
    // code 205 back as one.
    if (kind == 205)
        dim = new PnDbCoLinearDim(OwnerOf(part), CurColor(), nullptr, CurWidth(), CurScale(), layer,
                                  record, block, style, commas, showUnit, horizontal, right, inner,
                                  kind, first, second, at, length, 0.0, rule, dir);
    else
        dim = new PnDbLinearDim(OwnerOf(part), CurColor(), nullptr, CurWidth(), CurScale(), layer,
                                record, block, style, commas, showUnit, horizontal, right, inner,
                                kind, first, second, at, length, rule, dir);
    // Marks the values as the dimension's own, matching the copied block above. Without local data
    // the dimension uses the style's block and the flags stay as the constructor set them.
    if (localData && data)
        dim->SetAllLocalFlag(1);
    return Added(m_pCurModel, dim, part);
}

// ---- radius, diameter, angular and arc-length dimensions -----------------

namespace {

// The creation steps read the current dimension style: the chosen one
// (null: the current one) is current while they run.
class StyleInUse {
public:
    // Makes the style current for as long as the object lives, and the destructor puts the former
    // one back on every return path. The object must be a named local: an unnamed temporary would
    // restore the style at the end of its own statement.
    StyleInUse(PnDbModel* model, PnDbDimStyleTableRecord* style)
        : m_table(model ? model->DimStyleTable() : nullptr) {
        m_was = m_table ? m_table->CurRecord() : nullptr;
        // With a null style and no current one Style() is null, and each creator tests for that
        // before it asks for a data block. A style that is already current leads to no change and
        // so to no restore.
        m_style = style ? style : static_cast<PnDbDimStyleTableRecord*>(m_was);
        if (m_table && m_style && m_style != m_was)
            m_table->SetCurRecord(m_style);
    }
    ~StyleInUse() {
        if (m_table && m_style && m_style != m_was)
            m_table->SetCurRecord(m_was);
    }
    // Copying is forbidden because each copy would restore the former style in its own destructor,
    // the first one while the other is still in use.
    StyleInUse(const StyleInUse&) = delete;
    StyleInUse& operator=(const StyleInUse&) = delete;
    PnDbDimStyleTableRecord* Style() const { return m_style; }

private:
    PnDbDimStyleTable* m_table;
    PnDbSymbolTableRecord* m_was = nullptr;
    PnDbDimStyleTableRecord* m_style = nullptr;
};

// The kind, and the user's text or an empty buffer, in the dimension
// variables.
void StartDimText(short kind, short userText, const char* text) {
    PnDimVar& v = *gpDimVar;
    v.CurDimKind = kind;
    v.TextBuffer = _D_BUFFER();
    if (userText && text)
        std::snprintf(v.TextBuffer.value, sizeof v.TextBuffer.value, "%s", text);
}

// Whether the style's English font for kind index k is a double-byte one. Without a text style an
// empty font name is asked about instead, so a null style entry is not dereferenced.
short DoubleByte(const PnDbDimStyleTableRecord* style, short k) {
    const PnDbTextStyleTableRecord* t = style->TextStyle(k);
    return GfIsDoubleByteFont(t ? t->EngFontName() : std::string());
}

// Measures the text of the buffer with the block's sizes and lays its box
// out at angle around at.
void PlaceDimText(const PsDimStyleRecordData& block, const PnDbDimStyleTableRecord* style, short k,
                  const PnGePoint& at, double angle, short showUnit, short unit, short commas,
                  short horizontal) {
    // Works on the text already standing in the buffer, so the measured value or the user's text
    // must be written before the call. The width and height found here size the box, and
    // GfMakeTextAttribute reads the finished box afterwards.
    PnDimVar& v = *gpDimVar;
    const _D_BUFFER& b = v.TextBuffer;
    GfFindComplexTextBoxWH(static_cast<int>(v.TextValue.flags), b.value, b.upper, b.lower, b.prefix,
                           b.suffix, block.data.TextWidth, block.data.TextHeight,
                           &v.TextValue.boxWidth, &v.TextValue.boxHeight, &v.TextRatio, showUnit,
                           unit, commas, style->TextStyle(k));
    // The corners are first found relative to the origin and then shifted to the text point in the
    // next step. Reversing the two would overwrite the shift.
    GfFindTextBoxPoints(angle, v.TextValue.boxWidth, v.TextValue.boxHeight, v.TextValue.box,
                        block.data.LocFlag, block.data.TextOffset, horizontal, 1, 1);
    GfTransPoints(at.x, at.y, 4, v.TextValue.box);
}

} // namespace

PnDbEntity* PnDbSystem::CreateDiameterDim(
    PnDbPart* part, const PnGePoint& centre, double radius, double startAngle, double endAngle,
    const PnGePoint& textPoint, short horizontal, short kind, short centerLine, short slope,
    PnDbDimStyleTableRecord* style, PnDbLayerTableRecord* layer, short userText, const char* text) {
    if (!m_pCurModel || !gpDimVar || !Finite(centre) || !Finite(textPoint) ||
        !std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(endAngle) ||
        std::fabs(radius) < gvGeoTol)
        return nullptr;
    // The kind and a clean buffer are set before the kind itself is tested, so a refused kind
    // still leaves its number in the dimension variables.
    StartDimText(kind, userText, text);
    if (kind != 206 && kind != 207)
        return nullptr;
    const StyleInUse use(m_pCurModel, style);
    if (!use.Style())
        return nullptr;
    const short k = static_cast<short>(kind - 200);
    const PsDimStyleRecordData* block = use.Style()->GetData(k);
    // Only a range of exactly 0 to 360, within tolerance, counts as a full circle. A turn that
    // starts elsewhere, such as 90 to 450, is handled as an arc. The flag also picks the 3 or 2
    // passed to the dimension below.
    const bool full = std::fabs(startAngle) < gvGeoTol && std::fabs(endAngle - 360.0) < gvGeoTol;
    PnGeArc arc(centre, radius, startAngle, endAngle, full ? kPeCircle : kPeArc);
    const short doubleByte = DoubleByte(use.Style(), k);
    // Kind 207 starts from the diameter and 206 from the radius: a radius of 5 gives 10 or 5.
    // GfFirstDiameter gets the value by address, and the dimension stores what it holds
    // afterwards.
    double value = (kind == 207 ? 2.0 : 1.0) * radius;
    GfFirstDiameter(&arc, k, &value, doubleByte, userText);
    // Horizontal text stands level; radial text runs along the radius.
    double angle = 0.0;
    if (slope)
        GfDimTextAngleFromVec(centre.UnitVector(textPoint), &angle);
    PnDimVar& v = *gpDimVar;
    const short commas = gp ? gp->m_nDimComma : 0;
    const short showUnit = gp ? gp->m_nDimShowUnit : 0;
    // Uses the box width and height already in the dimension variables; the other creators in this
    // group measure through PlaceDimText or GfFindTextBoxWH instead. GfFirstDiameter must
    // therefore stay ahead of this step.
    GfFindTextBoxPoints(angle, v.TextValue.boxWidth, v.TextValue.boxHeight, v.TextValue.box,
                        block->data.LocFlag, block->data.TextOffset, 0, 0, 0);
    GfTransPoints(textPoint.x, textPoint.y, 4, v.TextValue.box);
    PsDimText* record =
        GfMakeTextAttribute(textPoint, angle, &v.TextBuffer, &v.TextValue, &v.TextRatio,
                            userText ? 1 : 0, doubleByte, showUnit, block->data.Unit, commas);
    short right = 1, inner = 1;
    // A copy, because the position helper takes the point along with the two flags. The dimension
    // itself gets the text point as the caller gave it.
    PnGePoint at = textPoint;
    GfGetPosDimText(centre, radius, startAngle, endAngle, at, right, inner);
    auto* dim = new PnDbDiameterDim(OwnerOf(part), CurColor(), nullptr, CurWidth(), CurScale(),
                                    layer, record, block, use.Style(), commas, showUnit, horizontal,
                                    right, inner, kind, full ? 3 : 2, centre, radius, startAngle,
                                    endAngle, textPoint, centerLine, slope, value);
    return Added(m_pCurModel, dim, nullptr);
}

PnDbEntity* PnDbSystem::CreateAngularDim(PnDbPart* part, const PnGePoint& p1, const PnGePoint& p2,
                                         const PnGePoint& p3, const PnGePoint& p4,
                                         const PnGePoint& arcPoint, short horizontal,
                                         PnDbDimStyleTableRecord* style, PnDbLayerTableRecord*,
                                         short option, short userText, const char* text) {
    if (!m_pCurModel || !gpDimVar || !Finite(p1) || !Finite(p2) || !Finite(p3) || !Finite(p4) ||
        !Finite(arcPoint) || p1.IsEqualTo(p2, gvGeoTol) || p3.IsEqualTo(p4, gvGeoTol))
        return nullptr;
    PnGeLine l1(p1, p2), l2(p3, p4);
    PnGePoint vertex;
    // Parallel lines have no common point and are refused, and so is a crossing that is not
    // finite. This is settled before StartDimText, so such a refusal leaves the dimension
    // variables untouched.
    if (!GfPoint_of_TwoLines(&l1, &l2, &vertex) || !Finite(vertex))
        return nullptr;
    StartDimText(208, userText, text);
    const StyleInUse use(m_pCurModel, style);
    if (!use.Style())
        return nullptr;
    const PsDimStyleRecordData* block = use.Style()->GetData(8);
    // Each line from its point nearer the vertex: the directions from the
    // vertex to the lines, as the dimension draws them.
    PnGePoint s1 = p1, e1 = p2, s2 = p3, e2 = p4;
    // With the vertex at (0, 0), a line given from (10, 0) to (4, 0) is turned to run from (4, 0)
    // to (10, 0), so its direction points away from the vertex. Unturned it would point the other
    // way and change the angle by 180 degrees.
    if (vertex.DistanceTo(e1) < vertex.DistanceTo(s1))
        std::swap(s1, e1);
    if (vertex.DistanceTo(e2) < vertex.DistanceTo(s2))
        std::swap(s2, e2);
    double a1 = 0.0, a2 = 0.0;
    GfDimVectorAngle(s1.UnitVector(e1), &a1);
    GfDimVectorAngle(s2.UnitVector(e2), &a2);
    // The second direction less the first, so the order of the two lines matters. The raw
    // difference can be negative, as with 30 less 300, and goes through GfSpecificAngle before it
    // is shown and stored.
    const double value = GfSpecificAngle(a2 - a1);
    const short commas = gp ? gp->m_nDimComma : 0;
    const short doubleByte = DoubleByte(use.Style(), 8);
    PnDimVar& v = *gpDimVar;
    // A measured angle is written without a unit, the two zeros, and ends in a degree mark. A
    // double-byte font gets the mark as two bytes, any other as a single one, so the test of the
    // font must come before the text is finished.
    if (!userText) {
        std::string t = GfFormatDimValue(block->data.Decimal, value, commas, 0, 0);
        if (doubleByte)
            GfInsertCharInEnd(t, static_cast<char>(kDbDegree[0]), static_cast<char>(kDbDegree[1]));
        else
            GfInsertCharInEnd(t, kDimDegreeMark, 0);
        std::snprintf(v.TextBuffer.value, sizeof v.TextBuffer.value, "%s", t.c_str());
    }
    // Horizontal text keeps angle 0; otherwise the angle is derived from the direction between the
    // vertex and the arc point.
    double angle = 0.0;
    if (!horizontal)
        GfDimTextAngleFromVec(PnGeVector::VecSubNormal(arcPoint, vertex), &angle);
    PlaceDimText(*block, use.Style(), 8, arcPoint, angle, 0, 0, commas, horizontal);
    PsDimText* record =
        GfMakeTextAttribute(arcPoint, angle, &v.TextBuffer, &v.TextValue, &v.TextRatio,
                            userText ? 1 : 0, doubleByte, 0, 0, commas);
    auto* dim = new PnDbAngularDim(OwnerOf(part), CurColor(), nullptr, CurWidth(), CurScale(),
                                   CurLayer(), record, block, use.Style(), commas, 0, horizontal, 1,
                                   1, vertex, s1, e1, s2, e2, arcPoint, value, option);
    return Added(m_pCurModel, dim, nullptr);
}

PnDbEntity* PnDbSystem::CreateArcLengthDim(PnDbPart* part, const PnGePoint& centre, double radius,
                                           double startAngle, double endAngle,
                                           const PnGePoint& textPoint,
                                           PnDbDimStyleTableRecord* style,
                                           PnDbLayerTableRecord* layer, short userText,
                                           short horizontal, const char* text) {
    if (!m_pCurModel || !gpDimVar || !Finite(centre) || !Finite(textPoint) ||
        !std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(endAngle) ||
        std::fabs(radius) < gvGeoTol)
        return nullptr;
    StartDimText(209, userText, text);
    const StyleInUse use(m_pCurModel, style);
    if (!use.Style())
        return nullptr;
    const PsDimStyleRecordData* block = use.Style()->GetData(9);
    // The true length and the shown value are kept apart. A radius of 10 from 0 to 90 degrees
    // gives a length of about 15.708; with a dimension factor of 2 the text shows 31.416, while
    // the entity stores the unscaled 15.708.
    const double length = PnGeArc(centre, radius, startAngle, endAngle, kPeArc).Length();
    const double value = length * GfCurDimValueFactor();
    const short commas = gp ? gp->m_nDimComma : 0;
    const short showUnit = gp ? gp->m_nDimShowUnit : 0;
    const short unit = block->data.Unit;
    PnDimVar& v = *gpDimVar;
    // The test looks at userText alone. When it is set but text is null, the measured value is not
    // filled in and the dimension keeps an empty text.
    if (!userText)
        GfSprintf(v.TextBuffer.value, sizeof v.TextBuffer.value, block->data.Decimal, value, commas,
                  showUnit, unit);
    double angle = 0.0;
    if (!horizontal)
        GfDimTextAngleFromVec(PnGeVector::VecSubNormal(textPoint, centre), &angle);
    PlaceDimText(*block, use.Style(), 9, textPoint, angle, showUnit, unit, commas, horizontal);
    PsDimText* record =
        GfMakeTextAttribute(textPoint, angle, &v.TextBuffer, &v.TextValue, &v.TextRatio,
                            userText ? 1 : 0, DoubleByte(use.Style(), 9), showUnit, unit, commas);
    auto* dim =
        new PnDbArcLengthDim(OwnerOf(part), CurColor(), nullptr, CurWidth(), CurScale(), layer,
                             record, block, use.Style(), commas, showUnit, horizontal, 1, 1, centre,
                             radius, startAngle, endAngle, textPoint, length);
    return Added(m_pCurModel, dim, nullptr);
}

PnDbEntity* PnDbSystem::CreateBigRadiusDim(PnDbPart* part, const PnGePoint& centre, double radius,
                                           const PnGePoint& start, const PnGePoint& textPoint,
                                           PnDbDimStyleTableRecord* style,
                                           PnDbLayerTableRecord* layer, short userText,
                                           short horizontal, const char* text) {
    // The centre and the text point must differ, because the dimension's direction is the unit
    // vector between them and two equal points give none.
    if (!m_pCurModel || !gpDimVar || !Finite(centre) || !Finite(start) || !Finite(textPoint) ||
        !std::isfinite(radius) || std::fabs(radius) < gvGeoTol ||
        centre.IsEqualTo(textPoint, gvGeoTol))
        return nullptr;
    StartDimText(210, userText, text);
    const StyleInUse use(m_pCurModel, style);
    if (!use.Style())
        return nullptr;
    const PsDimStyleRecordData* block = use.Style()->GetData(10);
    const short commas = gp ? gp->m_nDimComma : 0;
    const short showUnit = gp ? gp->m_nDimShowUnit : 0;
    const short unit = block->data.Unit;
    PnDimVar& v = *gpDimVar;
    if (!userText) {
        // The sign of the radius is dropped for the text as well as for the entity, so -5 reads as
        // R5 at a factor of 1. The scaling by the dimension factor applies to the text; the
        // constructor gets the unscaled radius.
        std::string number = GfFormatDimValue(
            block->data.Decimal, std::fabs(radius) * GfCurDimValueFactor(), commas, showUnit, unit);
        GfInsertChar(number, 1, 'R', 0);
        std::snprintf(v.TextBuffer.value, sizeof v.TextBuffer.value, "%s", number.c_str());
    }
    const PnGeVector dir = centre.UnitVector(textPoint);
    double angle = 0.0;
    if (!horizontal)
        GfDimTextAngleFromVec(dir, &angle);
    // The text point projected onto the ray from the centre. Its distance along the ray is the dot
    // product with the unit direction, so that vector must have length 1 for the result to be
    // right.
    const PnGePoint pick = centre + dir * (textPoint - centre).DotProduct(dir);
    PlaceDimText(*block, use.Style(), 10, pick, angle, showUnit, unit, commas, horizontal);
    PsDimText* record =
        GfMakeTextAttribute(pick, angle, &v.TextBuffer, &v.TextValue, &v.TextRatio,
                            userText ? 1 : 0, DoubleByte(use.Style(), 10), showUnit, unit, commas);
    auto* dim =
        new PnDbBigRadiusDim(OwnerOf(part), CurColor(), nullptr, CurWidth(), CurScale(), layer,
                             record, block, use.Style(), commas, showUnit, horizontal, 1, 1, centre,
                             std::fabs(radius), start, pick, std::fabs(radius), dir);
    return Added(m_pCurModel, dim, nullptr);
}

PnDbEntity* PnDbSystem::CreateChamferDim(PnDbPart* part, const PnGeLine& line,
                                         const PnGePoint& textPoint, short option,
                                         PnDbDimStyleTableRecord* style,
                                         PnDbLayerTableRecord* layer, short userText,
                                         const char* text) {
    const PnGePoint a = line.StartPt(), b = line.EndPt();
    if (!m_pCurModel || !gpDimVar || !Finite(a) || !Finite(b) || !Finite(textPoint) ||
        a.IsEqualTo(b, gvGeoTol))
        return nullptr;
    PnGePoint pick;
    PnGeVector normal;
    double dist = 0.0;
    // The pick point, the normal and the distance all come from this helper, and a failure ends
    // the call before any dimension variable is changed.
    if (!GfChamferCursorPoint(a, b, textPoint, &pick, &normal, &dist))
        return nullptr;
    StartDimText(214, userText, text);
    const StyleInUse use(m_pCurModel, style);
    if (!use.Style())
        return nullptr;
    const PsDimStyleRecordData* block = use.Style()->GetData(14);
    const short commas = gp ? gp->m_nDimComma : 0;
    const short showUnit = gp ? gp->m_nDimShowUnit : 0;
    const short unit = block->data.Unit;
    PnDimVar& v = *gpDimVar;
    if (!userText) {
        // The length divided by the root of 2 is the leg of a 45 degree chamfer. A line from (0,
        // 0) to (3, 3) is about 4.243 long and gives 3, which reads as C3 at a factor of 1.
        std::string number = GfFormatDimValue(
            block->data.Decimal, a.DistanceTo(b) / std::sqrt(2.0) * GfCurDimValueFactor(), commas,
            showUnit, unit);
        GfInsertChar(number, 1, 'C', 0);
        std::snprintf(v.TextBuffer.value, sizeof v.TextBuffer.value, "%s", number.c_str());
    }
    double angle = 0.0;
    // With an option the text follows the chamfer's normal; without one it stands level at angle
    // 0. The same option is stored in the dimension.
    if (option)
        GfDimTextAngleFromVec(normal, &angle);
    PlaceDimText(*block, use.Style(), 14, pick, angle, showUnit, unit, commas, 0);
    PsDimText* record =
        GfMakeTextAttribute(pick, angle, &v.TextBuffer, &v.TextValue, &v.TextRatio,
                            userText ? 1 : 0, DoubleByte(use.Style(), 14), showUnit, unit, commas);
    auto* dim = new PnDbChamferDim(OwnerOf(part), CurColor(), nullptr, CurWidth(), CurScale(),
                                   layer, record, block, use.Style(), commas, showUnit, 0, 1, 1,
                                   PnGeLine(a, b), pick, dist, option);
    // The text box stands where a move to the text point puts it.
    short constrain = 0;
    dim->MoveTextLine(pick, 0, constrain);
    return Added(m_pCurModel, dim, nullptr);
}

PnDbEntity* PnDbSystem::CreateLabelDim(PnDbPart* part, const PnGePoint& start,
                                       const PnGePoint& elbow, const PnGePoint& end,
                                       const char* text, short side, PnDbDimStyleTableRecord* style,
                                       PnDbLayerTableRecord* layer, short mode) {
    if (!m_pCurModel || !gpDimVar || !Finite(start) || !Finite(elbow) || !Finite(end) ||
        start.IsEqualTo(elbow, gvGeoTol) || elbow.IsEqualTo(end, gvGeoTol))
        return nullptr;
    // The text is passed as the user's own, as nothing is measured for a label. A null text leaves
    // the buffer empty and the label is still made.
    StartDimText(211, 1, text);
    const StyleInUse use(m_pCurModel, style);
    if (!use.Style())
        return nullptr;
    if (gp) {
        gp->m_labelPoints[0] = start;
        gp->m_labelPoints[1] = elbow;
        gp->m_labelPoints[2] = end;
    }
    PnDimVar& v = *gpDimVar;
    v.LabelMode = side;
    // The circle moves from the start as a text drag to the end moves it.
    PnGePoint at = start;
    // The circle moves along one axis only. With the start at (0, 0) and the end at (10, 4), side
    // 0 puts it at (0, 4) and any other side at (10, 0).
    if (side == 0)
        at.y = end.y;
    else
        at.x = end.x;
    const PnDbDimStyleTableRecord* record = use.Style();
    const PsDimStyleRecordData* block = record->GetData(11);
    const PnDbTextStyleTableRecord* face = record->TextStyle(11);
    GfFindTextBoxWH(v.TextBuffer.value, record->TextWidth(11), record->TextHeight(11),
                    record->EngFont(11), record->KorFont(11),
                    face ? face->EngFontName() : std::string(), &v.TextValue.boxWidth,
                    &v.TextValue.boxHeight);
    // The text record is built from the buffer and the box size, so the measuring call must come
    // first. It is centred on the moved point, which also becomes the dimension's first point in
    // place of start.
    PsDimText* t = GfMakeTextAttributeLabel(at, record->Radius(11), &v.TextBuffer, &v.TextValue);
    const short commas = gp ? gp->m_nDimComma : 0;
    const short showUnit = gp ? gp->m_nDimShowUnit : 0;
    auto* dim =
        new PnDbLabelDim(OwnerOf(part), CurColor(), nullptr, CurWidth(), CurScale(), layer, t,
                         block, use.Style(), commas, showUnit, 0, 1, 1, mode, at, elbow, end);
    return Added(m_pCurModel, dim, nullptr);
}

namespace {

// The lines after a leader's first as a text of their own below its text
// (or at the landing's end without one), in the leader kind's text style,
// colour and sizes; drawn at once.
void AddLeaderLines(PnDbSystem& sys, PnDbModel* model, const PnDbLeaderDim& leader,
                    const std::string& lines, const PnDbDimStyleTableRecord* style) {
    PnDbTextStyleTableRecord* face = style->TextStyle(15);
    const double h = style->TextHeight(15);
    // The style holds a text width while CreateText takes a factor, so the width is divided by the
    // height: 2.8 by 3.5 gives 0.8. A height near 0 would make the quotient useless, and the
    // factor is then 1.
    const double factor = h > gvGeoTol ? style->TextWidth(15) / h : 1.0;
    const PsDimText* t = leader.Text();
    const bool right = leader.Alignment() == 3;
    PnGePoint at = leader.GetPt(static_cast<short>(leader.No() - 1));
    double angle = 0.0;
    if (t) {
        const PnGeVector up = t->box[3] - t->box[0];
        const double l = up.Length();
        // Half a text height against the box's up edge, so the lines stay below the first one when
        // the text is turned. With h 2 and an edge of (0, 2) this is (0, -1). A collapsed box has
        // no edge to follow, and the step then goes straight down.
        const PnGeVector down = l > gvGeoTol ? up * (-0.5 * h / l) : PnGeVector(0, -0.5 * h, 0);
        // The anchor is the lower corner on the side that the text is aligned to, and the adjust
        // value passed below, 9 or 7, is chosen by the same flag. The two must stay in step, or
        // the lines would run away from the leader's text.
        at = t->box[right ? 1 : 0] + down;
        angle = t->angle;
    }
    // The gaps and the fill come from the text style when there is one, else plain defaults; the
    // height, slant and colour come from the dimension style.
    PnDbTextStyleTableRecord* shape = face;
    const short fill = shape ? shape->Fill() : 0;
    const double charGap = shape ? shape->CharGap() : 0.0;
    const double lineGap = shape ? shape->LineGap() : 0.0;
    PnDbEntity* e = sys.CreateText(nullptr, lines, face, h, factor, fill, style->TextSlant(15),
                                   charGap, lineGap, static_cast<short>(right ? 9 : 7), 0, angle, 0,
                                   at, style->TextColor(15), sys.CurLineType(), sys.CurWidth(),
                                   sys.CurScale(), sys.CurLayer());
    if (e && model)
        model->MDrawEntityOnAllWindow(nullptr, PnGeMatrix(), e, -9);
}

} // namespace

PnDbEntity* PnDbSystem::CreateLeaderDim(PnDbPart* part, short count, const PnGePoint* points,
                                        const std::string& whole, PnDbDimStyleTableRecord* style,
                                        PnDbLayerTableRecord* layer, short horizontal) {
    if (!m_pCurModel || !gpDimVar || !points || count < 2 || count > PnDbLeaderDim::kMaxPoints)
        return nullptr;
    // Neighbouring points must be apart, since each pair forms a segment and the last one gives
    // the text its direction. Points that are not neighbours may coincide. The index test stands
    // before the comparison so that the first point does not look at the one before it.
    for (int i = 0; i < count; ++i)
        if (!Finite(points[i]) || (i > 0 && points[i].IsEqualTo(points[i - 1], gvGeoTol)))
            return nullptr;
    std::string text = whole;
    // Splits the text: text is passed for the first line, and the rest is returned. The leader
    // itself carries just the first line, and the rest becomes an entity of its own at the end.
    const std::string rest = GfConvertCharToNewLine(whole, text);
    StartDimText(215, 1, text.c_str());
    const StyleInUse use(m_pCurModel, style);
    if (!use.Style())
        return nullptr;
    const PsDimStyleRecordData* block = use.Style()->GetData(15);
    PnDimVar& v = *gpDimVar;
    PsDimText* record = nullptr;
    // A leader without a first line is valid. It gets a null text record, and AddLeaderLines then
    // places any remaining lines at the last point. The count of at least 2, tested above, keeps
    // the index of the segment's start from going below 0.
    if (!text.empty()) {
        const PnGePoint& from = points[count - 2];
        const PnGePoint& to = points[count - 1];
        double angle = 0.0;
        (to - from).DimTextAngleFromVec(&angle);
        angle = GfSpecificAngle(angle);
        GfFindTextBoxWH(v.TextBuffer.value, block->data.TextWidth, block->data.TextHeight,
                        use.Style()->EngFont(15), use.Style()->KorFont(15),
                        use.Style()->TextStyle(15) ? use.Style()->TextStyle(15)->EngFontName()
                                                   : std::string(),
                        &v.TextValue.boxWidth, &v.TextValue.boxHeight);
        GfLeaderTextBox(from, to, block->data.LocFlag, block->data.TextOffset, v.TextValue.boxWidth,
                        v.TextValue.boxHeight, v.TextValue.box);
        record = GfMakeTextAttribute(to, angle, &v.TextBuffer, &v.TextValue, &v.TextRatio, 1,
                                     DoubleByte(use.Style(), 15), 0, 0, 0);
    }
    auto* dim =
        new PnDbLeaderDim(OwnerOf(part), CurColor(), nullptr, CurWidth(), CurScale(), layer, record,
                          block, use.Style(), 0, 0, horizontal, 1, 1, count, points, 3);
    // The alignment of the landing and the text box on it.
    dim->_Xform(PnGeMatrix::Translation(PnGeVector(0, 0, 0)));
    // The zero translation above moves nothing and is made for the layout it brings up to date. It
    // must stay ahead of AddLeaderLines, which reads the leader's alignment and the corners of its
    // text box.
    PnDbEntity* added = Added(m_pCurModel, dim, nullptr);
    // The further lines are drawn while the chosen style is still in use. They form a separate
    // text entity that is not returned: the caller gets the leader alone, and deleting or moving
    // it does not by this code touch the other text.
    if (added && !rest.empty())
        AddLeaderLines(*this, m_pCurModel, *dim, rest, use.Style());
    return added;
}
