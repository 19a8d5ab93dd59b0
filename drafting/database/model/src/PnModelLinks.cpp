// What the layers below the model ask of it, answered here: of the current
// model (the one the database system holds current), of a model a table or
// the database system names, and of its parts.
#include <vector>

#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbEntList.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbMlineStyleTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSymEnt.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbSystemModelLink.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnEntityModelLink.h"
#include "pnstore/PnGLModelLink.h"
#include "pnstore/PnShxFont.h"
#include "pnstore/PnTableLinks.h"
#include "pnstore/PnVectorFont.h"

namespace {

// Null both when there is no database system and when it holds no current model. The callers below
// ask afresh each time and keep no pointer, so a change of current model shows at the next call.
PnDbModel* CurModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

// One stateless object answers five interfaces. Methods that share a name differ by their
// parameters: without a model they speak of the current one and have an answer ready for when
// there is none, with a model they speak of that one. A change to a signature must be made in the
// interface as well, or override stops the build.
class ModelLinks final : public PnDbModelLink,
                         public PnTableModelLink,
                         public PnDbSystemModelLink,
                         public PnGLModelLink,
                         public PnEntityModelLink {
public:
    // Each setter receives the same object converted to its own base. A further interface needs
    // both a base in the list above and a setter call here, or its callers will not find this
    // object.
    ModelLinks() {
        GfSetModelLink(this);
        GfSetTableModelLink(this);
        GfSetSystemModelLink(this);
        GfSetGLModelLink(this);
        GfSetEntityModelLink(this);
    }

    // ---- the current model -------------------------------------------------

    PnDbModel* Current() override { return CurModel(); }
    PnDbStubManager* Stubs() override {
        PnDbModel* model = CurModel();
        return model ? model->StubManager() : nullptr;
    }
    // Gives the current model's stubs only while the system's HandleEntry is set, so null can mean
    // that it is off as well as that no model is current.
    PnDbStubManager* EntryStubs() override {
        if (!gpDbSystem || !gpDbSystem->HandleEntry())
            return nullptr;
        return Stubs();
    }
    PnUndo* Journal() override {
        PnDbModel* model = CurModel();
        return model ? model->Undo() : nullptr;
    }
    // The number, with 3.0 standing in when no model is current. The overload that takes a model
    // returns the version as text instead.
    double Version() override {
        PnDbModel* model = CurModel();
        return model ? model->VersionNumber() : 3.0;
    }
    std::int16_t Is3D() override {
        PnDbModel* model = CurModel();
        return model ? model->Is3DFlag() : static_cast<std::int16_t>(0);
    }
    std::int16_t BkColor() override {
        PnDbModel* model = CurModel();
        return model ? model->BkColor() : static_cast<std::int16_t>(10);
    }
    // Without a current model nothing is stored and the answer is 10, the same value BkColor gives
    // in that case.
    std::int16_t SetBkColor(std::int16_t colour) override {
        PnDbModel* model = CurModel();
        return model ? model->SetBkColor(colour) : static_cast<std::int16_t>(10);
    }
    PnGeMatrix CurMatrix() override {
        PnDbModel* model = CurModel();
        return model ? model->CurMatrix() : PnGeMatrix();
    }
    // On false, timer keeps the value the caller put there.
    bool RedrawTimer(int& timer) override {
        PnDbModel* model = CurModel();
        if (!model)
            return false;
        timer = model->RedrawTimer();
        return true;
    }

    // ---- what the tables ask ---------------------------------------------------

    PnDbModel* ModelOf(const PnDbObject* owner) override {
        // Null for a null owner and for an owner that is not a model, so callers can use this as a
        // test. The constness is cast away because the link hands out a modifiable model.
        return dynamic_cast<PnDbModel*>(const_cast<PnDbObject*>(owner));
    }
    // A null model is accepted here and in the two lookups that follow, and is answered with null.
    PnDbStubManager* Stubs(const PnDbModel* model) override {
        return model ? model->StubManager() : nullptr;
    }
    PnDbRecordMap* CopyMap(const PnDbModel* model) override {
        return model ? model->CopyMap() : nullptr;
    }
    PnDbSymbolTable* TableOf(const PnDbModel* model, Table table) override {
        if (!model)
            return nullptr;
        // There is no default case, so a compiler that warns about unhandled enum values can point
        // out a table added to the enum but not here. A value that matches no case falls through
        // to the null below.
        switch (table) {
        case Table::Layers:
            return model->LayerTable();
        case Table::Linetypes:
            return model->LineTypeTable();
        case Table::TextStyles:
            return model->TextStyleTable();
        case Table::HatchPatterns:
            return model->HatchPatternTable();
        case Table::DimStyles:
            return model->DimStyleTable();
        case Table::MlineStyles:
            return model->MlineStyleTable();
        case Table::SymDefs:
            return model->SymDefTable();
        }
        return nullptr;
    }
    // Returns a reference, so there is no null to answer with: the model must not be null. The
    // same holds for FontTable and for the calls below that pass straight on to a model.
    const std::string& Version(const PnDbModel* model) override { return model->Version(); }
    const std::vector<std::string>& FontTable(const PnDbModel* model) override {
        return model->FontTable();
    }
    void CountLayerUsers(PnDbModel* model, PnDbLayerTableRecord* layer) override {
        model->UpdateLayerCount(layer);
    }
    void MoveLayerUsers(PnDbModel* model, PnDbLayerTableRecord* from,
                        PnDbLayerTableRecord* to) override {
        model->MergeLayer(from, to);
    }
    // Differs from MoveLayerUsers in the MergeLayer overload it picks, the one that is also given
    // the surface.
    void MoveLayerUsersDrawn(PnDbModel* model, PnGL* gl, PnDbLayerTableRecord* from,
                             PnDbLayerTableRecord* to) override {
        model->MergeLayer(gl, from, to);
    }
    void MoveLayerUsers(PnDbPart* part, PnDbLayerTableRecord* from,
                        PnDbLayerTableRecord* to) override {
        part->MergeLayer(from, to);
    }
    void MoveLinetypeUsers(PnDbModel* model, PnDbLinetypeTableRecord* from,
                           PnDbLinetypeTableRecord* to) override {
        model->MergeLinetype(from, to);
    }
    void MoveLinetypeUsers(PnDbPart* part, PnDbLinetypeTableRecord* from,
                           PnDbLinetypeTableRecord* to) override {
        part->MergeLinetype(from, to);
    }
    void MoveStyleUsers(PnDbModel* model, short type, const PnDbSymbolTableRecord* from,
                        PnDbSymbolTableRecord* to) override {
        model->MergeStyle(type, from, to);
    }
    void MoveStyleUsers(PnDbPart* part, short type, const PnDbSymbolTableRecord* from,
                        PnDbSymbolTableRecord* to) override {
        // Styles are merged in the part's data, while layers and linetypes go through the part
        // itself. A part without data is passed over.
        if (part->PartData())
            part->PartData()->MergeStyle(type, from, to);
    }
    std::uint32_t CountTextStyleUsers(PnDbModel* model, const std::string& name) override {
        return model->UpdateTextStyleNoRef(name);
    }
    bool DimensionsUseTextStyle(const PnDbModel* model, const std::string& name) override {
        return model->TextStyleIsUsedForDim(name) != 0;
    }
    void ClearUpdateStyleStatus(PnDbPart* part) override {
        if (part->PartData())
            part->PartData()->ClearUpdateStyleStatus();
    }
    // Kind 13 is what marks an entity as a part, and the static_cast rests on that test alone.
    // Null and other kinds give null.
    PnDbPart* AsPart(PnDbEntity* entity) override {
        return entity && entity->EntType() == 13 ? static_cast<PnDbPart*>(entity) : nullptr;
    }
    // Appends to both vectors without clearing them, so a caller can gather several parts into the
    // same pair. It goes one level deep: inner parts are returned in parts, and their own members
    // are left for the caller to ask for.
    void PartMembers(const PnDbPart* part, std::vector<PnDbEntity*>& entities,
                     std::vector<PnDbPart*>& parts) override {
        PnDbPartData* data = part ? part->PartData() : nullptr;
        if (!data)
            return;
        // The entities come out grouped by kind in this order, not in the order of the part's
        // order list. Kind 13 is left out because inner parts go to the other vector. A kind added
        // here must be one for which EntList gives a list.
        for (std::int16_t kind : {100, 6, 14, 7, 8, 11, 0, 16, 10}) {
            const PnDbEntList* list = data->EntList(kind);
            // GetNext returns the element at p and moves p on, so p must not be advanced
            // elsewhere; it becomes null after the last element, and an empty list starts with
            // null.
            for (POSITION p = list->GetHeadPosition(); p;)
                entities.push_back(static_cast<PnDbEntity*>(list->GetNext(p)));
        }
        const PnDbEntList* inner = data->EntList(13);
        for (POSITION p = inner->GetHeadPosition(); p;)
            parts.push_back(static_cast<PnDbPart*>(inner->GetNext(p)));
    }
    bool ShapeId(const std::string& font, const std::string& shape, unsigned& id) override {
        return GfGetIdFromName(font, shape, id) != 0;
    }
    int LoadVectorFont(const std::string& name) override { return GfLoadVectorFont(name); }

    // ---- what the database system asks -------------------------------------

    PnDbObject* AsObject(PnDbModel* model) override { return model; }
    const std::string& FileName(const PnDbModel* model) override { return model->FileName(); }
    std::int16_t Color(const PnDbModel* model) override { return model->Color(); }
    void SetColor(PnDbModel* model, std::int16_t colour) override { model->SetColor(colour); }
    std::int16_t BkColor(const PnDbModel* model) override { return model->BkColor(); }
    // Passes back what the model's own setter returns, unlike SetColor above, which returns
    // nothing.
    std::int16_t SetBkColor(PnDbModel* model, std::int16_t colour) override {
        return model->SetBkColor(colour);
    }
    double Width(const PnDbModel* model) override { return model->Width(); }
    void SetWidth(PnDbModel* model, double width) override { model->SetWidth(width); }
    double Scale(const PnDbModel* model) override { return model->Scale(); }
    void SetScale(PnDbModel* model, double scale) override { model->SetScale(scale); }
    bool Refers(const PnDbModel* model, const PnDbModel* library) override {
        return model->IsRefered(library) != 0;
    }
    void RemoveSymLibrary(PnDbModel* model, PnDbModel* library) override {
        model->RemoveSymLibrary(library);
    }
    // Destroys the model, so the caller must not use the pointer afterwards. The delete stands
    // where the full class is included, which it needs to run the right destructor. Null does
    // nothing.
    void Delete(PnDbModel* model) override { delete model; }

    // ---- what the display asks ---------------------------------------------------

    bool IsTwisted() override {
        PnDbModel* model = CurModel();
        return model && model->IsTwisted();
    }
    // The 0.0 without a model agrees with IsTwisted, which is then false.
    double TwistTheta() override {
        PnDbModel* model = CurModel();
        return model ? model->TwistTheta() : 0.0;
    }
    // Falls back to the same default matrix as CurMatrix, so the two still answer alike when no
    // model is current.
    PnGeMatrix CurInvMatrix() override {
        PnDbModel* model = CurModel();
        return model ? model->CurInvMatrix() : PnGeMatrix();
    }
    // 1.0 leaves lengths multiplied by it unchanged.
    double LtScale() override {
        PnDbModel* model = CurModel();
        return model ? model->LtScale() : 1.0;
    }
    double PointDisplaySize() override {
        PnDbModel* model = CurModel();
        return model ? model->PointDisplaySize() : 0.0;
    }
    std::int16_t PointDisplayMode() override {
        PnDbModel* model = CurModel();
        return model ? model->PointDisplayMode() : static_cast<std::int16_t>(0);
    }
    // True means that a current model was asked to draw, not that it had anything to draw.
    bool DrawGdiEntities(PnGL* gl) override {
        PnDbModel* model = CurModel();
        if (!model)
            return false;
        model->DrawGDIEntity(gl);
        return true;
    }

    // ---- what the entities ask -----------------------------------------------

    bool PartShown(const PnDbEntity* part) override {
        // The kind is tested before the cast, so null and entities that are not parts count as not
        // shown.
        return part && part->EntType() == 13 && static_cast<const PnDbPart*>(part)->Disp();
    }
    bool LentAttrib(const PnDbObject* owner, PsAttrib& out) override {
        return GfSymDefAttrib(owner, out);
    }
    void AddToCurrentPart(PnDbEntity* entity) override {
        PnDbModel* model = CurModel();
        // Needs a current model, a current part in it and data in that part; if one of them is
        // lacking, the entity is added nowhere and the caller is not told.
        if (model && model->CurPart() && model->CurPart()->PartData())
            model->CurPart()->PartData()->AddEntity(entity);
    }
    // Puts entity into the drawing order where replaced stood. The entity must already carry that
    // position and have the part's data as its owner. With the order A, B, C and D carrying B's
    // position, the list becomes A, D, C.
    void TakeOrderPlace(PnDbEntity* entity, const PnDbEntity* replaced) override {
        const POSITION at = entity->OrderPos();
        if (auto* data = dynamic_cast<PnDbPartData*>(entity->Owner()))
            if (at && data->OrderList()->GetAt(at) == replaced)
                data->OrderList()->SetAt(at, entity);
    }
    // On false, min and max are left as the caller set them; Extents below does the same.
    bool Limits(PnGePoint& min, PnGePoint& max) override {
        PnDbModel* model = CurModel();
        if (!model)
            return false;
        model->GetLimits(min, max);
        return true;
    }
    bool Extents(PnGePoint& min, PnGePoint& max) override {
        PnDbModel* model = CurModel();
        if (!model)
            return false;
        model->GetMBox(min, max);
        return true;
    }
    double DrawScale() override {
        PnDbModel* model = CurModel();
        return model ? model->DrawScale() : 1.0;
    }
    // Without a current model the caller's own fallback comes back unchanged, so the caller
    // decides which number is used then.
    std::int32_t NextOleItemId(std::int32_t fallback) override {
        PnDbModel* model = CurModel();
        return model ? model->GetNextOleEntId() : fallback;
    }
    PnHostDocument* Document(const PnDbModel* model) override {
        return model ? model->Document() : nullptr;
    }
};

// Installed at library load, for as long as the library is there.
ModelLinks gvModelLinks;

} // namespace
