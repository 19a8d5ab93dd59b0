// What the model asks of its dimensions, answered here and installed at
// library load.
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbDimension.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnModelDimLink.h"

namespace {

// Takes general entities from the model and finds out by dynamic_cast whether each is a dimension.
// One that is not, or a null pointer, gets false, null or no action, so callers need not test
// first.
class DimensionLinks final : public PnModelDimLink {
public:
    DimensionLinks() { GfSetModelDimLink(this); }

    bool IsDimension(const PnDbEntity* entity) override {
        return dynamic_cast<const PnDbDimension*>(entity) != nullptr;
    }
    // Type 7 asks for the dimension style record and type 6 for the text style; any other type
    // gives null.
    PnDbSymbolTableRecord* StyleOf(const PnDbEntity* entity, short recordType) override {
        const auto* dim = dynamic_cast<const PnDbDimension*>(entity);
        if (!dim)
            return nullptr;
        if (recordType == 7)
            return dim->TableRecord();
        if (recordType == 6)
            return dim->TextStyle();
        return nullptr;
    }
    // On false, out is left as the caller passed it.
    bool Arrow(const PnDbEntity* entity, _ARROW& out) override {
        const auto* dim = dynamic_cast<const PnDbDimension*>(entity);
        if (!dim)
            return false;
        out = dim->Arrow();
        return true;
    }
    void SetArrow(PnDbEntity* entity, const _ARROW& arrow) override {
        if (auto* dim = dynamic_cast<PnDbDimension*>(entity))
            dim->SetArrow(arrow);
    }
    bool MeasuredPoints(const PnDbEntity* entity, PnGePoint& start, PnGePoint& end) override {
        const auto* dim = dynamic_cast<const PnDbLinearDim*>(entity);
        if (!dim)
            return false;
        // The class alone does not decide: the type must also lie in 201 to 205. Otherwise both
        // points stay untouched.
        const int type = dim->DimEntType();
        if (type < 201 || type > 205)
            return false;
        start = dim->StartPt();
        end = dim->EndPt();
        return true;
    }
    // Touches a dimension only if it uses this very record and has a style of its own.
    void RenewOwnRecords(PnDbEntity* entity, const PnDbDimStyleTableRecord* style) override {
        auto* d = dynamic_cast<PnDbDimension*>(entity);
        if (d && d->TableRecord() == style && d->HasOwnStyle())
            d->UpdateLocalRecord(nullptr);
    }
    // Styles are compared by pointer, so a different record with equal contents is not replaced.
    void ReplaceTextStyle(PnDbEntity* entity, const PnDbTextStyleTableRecord* from,
                          PnDbTextStyleTableRecord* to) override {
        if (auto* dim = dynamic_cast<PnDbDimension*>(entity); dim && dim->TextStyle() == from)
            dim->SetTextStyle(to);
    }
    // Passed straight on without a test, so data must not be null.
    void MergeDimStyle(PnDbPartData* data, const PnDbDimStyleTableRecord* from,
                       PnDbDimStyleTableRecord* to, short toLocal) override {
        data->MergeDimStyle(from, to, toLocal);
    }
    void DrawDimWithErase(PnDbModel* model, const PnDbSymDefTableRecord* arrow) override {
        model->DrawDimWithErase(arrow);
    }
    void UpdateWithDrawScale(PnDbEntity* entity, double ratio) override {
        // Both ends count, so labels (211) and leaders (215) are rescaled too, while a dimension
        // of a type outside the range is left alone.
        if (auto* dim = dynamic_cast<PnDbDimension*>(entity);
            dim && dim->DimEntType() >= 201 && dim->DimEntType() <= 215)
            dim->UpdateWithDrawScale(ratio);
    }
};

// Installed at library load, for as long as the library is there.
DimensionLinks gvDimensionLinks;

} // namespace
