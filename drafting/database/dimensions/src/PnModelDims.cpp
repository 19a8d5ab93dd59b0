// What a model and its parts do with their dimensions and texts by their
// styles: erased, changed and drawn again wherever they are placed. The
// model's upkeep is its top part's.
#include <functional>
#include <vector>

#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbDimension.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"

// The cast drops whatever else is stored as kind 7, so visitors need no type check. Each visit
// gets one dimension together with its list of placements, and that list goes on unchanged to
// DrawPlaced, so one change to the dimension is followed by a redraw in every listed place.
void PnDbModel::ForEachPlacedDim(PnDbPart* from, const PlacedDimVisit& visit) {
    ForEachPlaced(from, 7, [&](PnDbEntity* e, const std::vector<Placement>& at) {
        if (auto* dim = dynamic_cast<PnDbDimension*>(e))
            visit(dim, at);
    });
}

// Only the picture goes: the dimension itself is neither changed nor removed, and a later draw
// brings it back.
void PnDbModel::EraseDimensions(PnDbPart* from, const std::function<bool(PnDbDimension*)>& which) {
    ForEachPlacedDim(from, [&](PnDbDimension* dim, const std::vector<Placement>& at) {
        if (which(dim))
            DrawPlaced(at, dim, -8);
    });
}

// For each dimension that passes which, the order is erase, change, draw. With erase false the old
// picture is left alone here, and the DrawDimWithErase methods are the separate pass that can take
// it away beforehand.
void PnDbModel::ChangeDimensions(PnDbPart* from, const std::function<bool(PnDbDimension*)>& which,
                                 const std::function<void(PnDbDimension*)>& change, bool erase) {
    ForEachPlacedDim(from, [&](PnDbDimension* dim, const std::vector<Placement>& at) {
        if (!which(dim))
            return;
        // Has to come before change: the erasing draw works from the dimension as it stands, so
        // afterwards it would trace the new look and leave the old one on screen.
        if (erase)
            DrawPlaced(at, dim, -8);
        change(dim);
        DrawPlaced(at, dim, -9);
    });
}

namespace {

// Kinds whose text holds no number to group or carry a unit.
bool NumberText(const PnDbDimension* d) {
    // A dimension without a text object fails as well, so the comma and unit updates are not run
    // on it.
    const int k = d->DimEntType();
    return d->Text() && k != 211 && k != 212 && k != 213 && k != 215;
}

// The model a part's upkeep draws through: the current one.
PnDbModel* UpkeepModel() {
    // Null both without a system and when the system has no current model; the part methods below
    // then do nothing.
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

} // namespace

// The model's upkeep is its top part's, with the model current.
#define DV_TOP_PART_UPKEEP(call)                                                                   \
    do {                                                                                           \
        if (!m_pTopPart)                                                                           \
            return;                                                                                \
        PnDbCurrentModel scope(this);                                                              \
        m_pTopPart->call;                                                                          \
    } while (0)

// Draws through the current model, not through one the part knows of, so a caller that starts from
// a part must have the right model current first.
void PnDbPart::UpdateAllDimWithComma(short on) {
    if (PnDbModel* m = UpkeepModel())
        m->ChangeDimensions(
            this, NumberText, [on](PnDbDimension* d) { d->UpdateWithComma(on); }, true);
}

// Does nothing without a top part. Otherwise the scope object keeps this model current until the
// part's method returns; without it UpkeepModel() could hand the part a different model to draw
// in.
void PnDbModel::UpdateAllDimWithComma(short on) {
    DV_TOP_PART_UPKEEP(UpdateAllDimWithComma(on));
}

// Kind 208 is refused here on top of the kinds NumberText refuses, so such a dimension can have
// its digits grouped by UpdateAllDimWithComma but takes no unit from this call.
void PnDbPart::UpdateAllDimWithUnit(short on) {
    if (PnDbModel* m = UpkeepModel())
        m->ChangeDimensions(
            this, [](PnDbDimension* d) { return NumberText(d) && d->DimEntType() != 208; },
            [on](PnDbDimension* d) { d->UpdateWithUnit(on); }, true);
}

void PnDbModel::UpdateAllDimWithUnit(short on) {
    DV_TOP_PART_UPKEEP(UpdateAllDimWithUnit(on));
}

// Matches by the record's address, not its name. The test for a null style matters: without it,
// null would match every dimension that has no table record. No erase is done, so the old look
// must be gone already or be removed by the caller.
void PnDbPart::UpdateAllDimWithDimStyle(const PnDbDimStyleTableRecord* style) {
    if (PnDbModel* m = UpkeepModel())
        m->ChangeDimensions(
            this, [style](PnDbDimension* d) { return style && d->TableRecord() == style; },
            [](PnDbDimension* d) { d->UpdateByStyleRecordChange(); }, false);
}

void PnDbModel::UpdateAllDimWithDimStyle(const PnDbDimStyleTableRecord* style) {
    DV_TOP_PART_UPKEEP(UpdateAllDimWithDimStyle(style));
}

void PnDbPart::UpdateAllDimWithTextStyle(const PnDbTextStyleTableRecord* style) {
    if (PnDbModel* m = UpkeepModel())
        m->ChangeDimensions(
            this, [style](PnDbDimension* d) { return style && d->TextStyle() == style; },
            [](PnDbDimension* d) { d->UpdateByStyleRecordChange(); }, false);
}

void PnDbModel::UpdateAllDimWithTextStyle(const PnDbTextStyleTableRecord* style) {
    DV_TOP_PART_UPKEEP(UpdateAllDimWithTextStyle(style));
}

// Takes every placed dimension, whatever its style, and does not erase first.
void PnDbPart::UpdateAllDimWithDimLine() {
    if (PnDbModel* m = UpkeepModel())
        m->ChangeDimensions(
            this, [](PnDbDimension*) { return true; }, [](PnDbDimension* d) { d->SetMBox(); },
            false);
}

void PnDbModel::UpdateAllDimWithDimLine() {
    DV_TOP_PART_UPKEEP(UpdateAllDimWithDimLine());
}

// Goes through ForEachPlacedDim directly because GfReplaceArrowSymbol tests and changes in one
// step, which does not split into the which and change of ChangeDimensions. A null from ends the
// call, while a null to is passed on.
void PnDbPart::UpdateAllDimWithUserArrow(const PnDbSymDefTableRecord* from,
                                         PnDbSymDefTableRecord* to) {
    PnDbModel* m = UpkeepModel();
    if (!from || !m)
        return;
    m->ForEachPlacedDim(this, [&](PnDbDimension* dim, const std::vector<PnDbModel::Placement>& at) {
        // The replacement is made in a copy, so a dimension whose arrow does not use from is left
        // untouched and is not redrawn.
        _ARROW a = dim->Arrow();
        if (!GfReplaceArrowSymbol(a, from, to))
            return;
        dim->SetArrow(a);
        dim->SetMBox();
        m->DrawPlaced(at, dim, -9);
    });
}

void PnDbModel::UpdateAllDimWithUserArrow(const PnDbSymDefTableRecord* from,
                                          PnDbSymDefTableRecord* to) {
    DV_TOP_PART_UPKEEP(UpdateAllDimWithUserArrow(from, to));
}

// Only texts that already use the style are touched. With copy zero they keep their own metrics;
// otherwise the style's values overwrite them, except for the adjustment, which stays the text's
// own.
void PnDbPart::UpdateAllTextWithTextStyle(PnDbTextStyleTableRecord* style, short copy) {
    PnDbModel* m = UpkeepModel();
    if (!style || !m)
        return;
    m->ForEachPlaced(this, 6, [&](PnDbEntity* e, const std::vector<PnDbModel::Placement>& at) {
        auto* text = dynamic_cast<PnDbText*>(e);
        if (!text || text->StyleOf(6) != style)
            return;
        if (copy) {
            // The style's width is turned into a ratio of its height: height 2.5 and width 2 give
            // 0.8. A height within the tolerance gives 1.0 instead of a division by nearly zero.
            const double h = style->Height();
            text->SetMetrics(h, h > gvGeoTol ? style->Width() / h : 1.0, style->Slant(),
                             text->Adjust(), style->BoundType(), style->CharGap(), style->LineGap(),
                             style->Fill());
        }
        text->SetStyle(style, 0);
        text->SetMBox();
        m->DrawPlaced(at, text, -9);
    });
}

void PnDbModel::UpdateAllTextWithTextStyle(PnDbTextStyleTableRecord* style, short copy) {
    DV_TOP_PART_UPKEEP(UpdateAllTextWithTextStyle(style, copy));
}

// Changes no entity: the colour goes straight to DrawPlaced. Texts and dimensions are separate
// kinds, hence the two walks.
void PnDbPart::RedrawWithTextStyle(const PnDbTextStyleTableRecord* style, std::int16_t colour) {
    PnDbModel* m = UpkeepModel();
    if (!style || !m)
        return;
    m->ForEachPlaced(this, 6, [&](PnDbEntity* e, const std::vector<PnDbModel::Placement>& at) {
        if (dynamic_cast<PnDbText*>(e) && e->StyleOf(6) == style)
            m->DrawPlaced(at, e, colour);
    });
    m->ForEachPlacedDim(this, [&](PnDbDimension* dim, const std::vector<PnDbModel::Placement>& at) {
        if (dim->TextStyle() == style)
            m->DrawPlaced(at, dim, colour);
    });
}

void PnDbModel::RedrawWithTextStyle(const PnDbTextStyleTableRecord* style, std::int16_t colour) {
    DV_TOP_PART_UPKEEP(RedrawWithTextStyle(style, colour));
}

// The overloads differ only in pointer type, so a bare nullptr is ambiguous and a caller needs a
// typed pointer. A null arrow is not stopped here but left to GfArrowDraws.
void PnDbPart::DrawDimWithErase(const PnDbSymDefTableRecord* arrow) {
    if (PnDbModel* m = UpkeepModel())
        m->EraseDimensions(this,
                           [arrow](PnDbDimension* d) { return GfArrowDraws(d->Arrow(), arrow); });
}

void PnDbModel::DrawDimWithErase(const PnDbSymDefTableRecord* arrow) {
    DV_TOP_PART_UPKEEP(DrawDimWithErase(arrow));
}

// GfStyleOf is asked for kind 7, the dimension style; the text style overload asks for kind 6. In
// both, a null style erases nothing.
void PnDbPart::DrawDimWithErase(const PnDbDimStyleTableRecord* style) {
    if (PnDbModel* m = UpkeepModel())
        m->EraseDimensions(this,
                           [style](PnDbDimension* d) { return style && GfStyleOf(d, 7) == style; });
}

void PnDbModel::DrawDimWithErase(const PnDbDimStyleTableRecord* style) {
    DV_TOP_PART_UPKEEP(DrawDimWithErase(style));
}

void PnDbPart::DrawDimWithErase(const PnDbTextStyleTableRecord* style) {
    if (PnDbModel* m = UpkeepModel())
        m->EraseDimensions(this,
                           [style](PnDbDimension* d) { return style && GfStyleOf(d, 6) == style; });
}

void PnDbModel::DrawDimWithErase(const PnDbTextStyleTableRecord* style) {
    DV_TOP_PART_UPKEEP(DrawDimWithErase(style));
}

void PnDbPart::DrawAllDimWithErase() {
    if (PnDbModel* m = UpkeepModel())
        m->EraseDimensions(this, [](PnDbDimension*) { return true; });
}

void PnDbModel::DrawAllDimWithErase() {
    DV_TOP_PART_UPKEEP(DrawAllDimWithErase());
}

#undef DV_TOP_PART_UPKEEP
