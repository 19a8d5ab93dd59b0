// What a model does with its dimensions: erased, changed and drawn again
// wherever they are placed.
#include <functional>
#include <vector>

#include "pnstore/PnDbDimension.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"

void PnDbModel::ForEachPlacedDim(const PlacedDimVisit& visit) {
    ForEachPlaced(7, [&](PnDbEntity* e, const std::vector<Placement>& at) {
        if (auto* dim = dynamic_cast<PnDbDimension*>(e))
            visit(dim, at);
    });
}

void PnDbModel::EraseDimensions(const std::function<bool(PnDbDimension*)>& which) {
    ForEachPlacedDim([&](PnDbDimension* dim, const std::vector<Placement>& at) {
        if (which(dim))
            DrawPlaced(at, dim, -8);
    });
}

void PnDbModel::ChangeDimensions(const std::function<bool(PnDbDimension*)>& which,
                                 const std::function<void(PnDbDimension*)>& change, bool erase) {
    ForEachPlacedDim([&](PnDbDimension* dim, const std::vector<Placement>& at) {
        if (!which(dim))
            return;
        if (erase)
            DrawPlaced(at, dim, -8);
        change(dim);
        DrawPlaced(at, dim, -9);
    });
}

namespace {

// Kinds whose text holds no number to group or carry a unit.
bool NumberText(const PnDbDimension* d) {
    const int k = d->DimEntType();
    return d->Text() && k != 211 && k != 212 && k != 213 && k != 215;
}

} // namespace

void PnDbModel::UpdateAllDimWithComma(short on) {
    ChangeDimensions(
        NumberText, [on](PnDbDimension* d) { d->UpdateWithComma(on); }, true);
}

void PnDbModel::UpdateAllDimWithUnit(short on) {
    ChangeDimensions([](PnDbDimension* d) { return NumberText(d) && d->DimEntType() != 208; },
                     [on](PnDbDimension* d) { d->UpdateWithUnit(on); }, true);
}

void PnDbModel::UpdateAllDimWithDimStyle(const PnDbDimStyleTableRecord* style) {
    ChangeDimensions([style](PnDbDimension* d) { return style && d->TableRecord() == style; },
                     [](PnDbDimension* d) { d->UpdateByStyleRecordChange(); }, false);
}

void PnDbModel::UpdateAllDimWithTextStyle(const PnDbTextStyleTableRecord* style) {
    ChangeDimensions([style](PnDbDimension* d) { return style && d->TextStyle() == style; },
                     [](PnDbDimension* d) { d->UpdateByStyleRecordChange(); }, false);
}

void PnDbModel::UpdateAllDimWithDimLine() {
    ChangeDimensions([](PnDbDimension*) { return true; }, [](PnDbDimension* d) { d->SetMBox(); },
                     false);
}

void PnDbModel::UpdateAllDimWithUserArrow(const PnDbSymDefTableRecord* from,
                                          PnDbSymDefTableRecord* to) {
    if (!from)
        return;
    ForEachPlacedDim([&](PnDbDimension* dim, const std::vector<Placement>& at) {
        _ARROW a = dim->Arrow();
        if (!GfReplaceArrowSymbol(a, from, to))
            return;
        dim->SetArrow(a);
        dim->SetMBox();
        DrawPlaced(at, dim, -9);
    });
}

void PnDbModel::RedrawWithTextStyle(const PnDbTextStyleTableRecord* style, std::int16_t colour) {
    if (!style)
        return;
    ForEachPlaced(6, [&](PnDbEntity* e, const std::vector<Placement>& at) {
        if (dynamic_cast<PnDbText*>(e) && e->StyleOf(6) == style)
            DrawPlaced(at, e, colour);
    });
    ForEachPlacedDim([&](PnDbDimension* dim, const std::vector<Placement>& at) {
        if (dim->TextStyle() == style)
            DrawPlaced(at, dim, colour);
    });
}

void PnDbModel::DrawDimWithErase(const PnDbSymDefTableRecord* arrow) {
    EraseDimensions([arrow](PnDbDimension* d) { return GfArrowDraws(d->Arrow(), arrow); });
}

void PnDbModel::DrawDimWithErase(const PnDbDimStyleTableRecord* style) {
    EraseDimensions([style](PnDbDimension* d) { return style && GfStyleOf(d, 7) == style; });
}

void PnDbModel::DrawDimWithErase(const PnDbTextStyleTableRecord* style) {
    EraseDimensions([style](PnDbDimension* d) { return style && GfStyleOf(d, 6) == style; });
}

void PnDbModel::DrawAllDimWithErase() {
    EraseDimensions([](PnDbDimension*) { return true; });
}

