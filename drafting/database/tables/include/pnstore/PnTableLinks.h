#pragma once
#include "PnTablesLayer.h"
// What the tables ask of the model they belong to (a table's owner) and of
// the layers above them: the model's other tables, handle table, copy map,
// version and font table; the users of a record, counted or moved to
// another record in a model or a part; the members of a part instance; and
// loading a vector font. The model layer answers: it installs its link at
// library load. What they ask of an entity (its layer) the entities answer,
// what they ask of a pick list the interaction layer, and the pens of line
// types the database system. Without a link,
// as in the tests of the tables, a table belongs to no model: records have
// no users, no font is loaded and pick lists hold nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "pnstore/PnDbSymbolTable.h"

class PnDbEntity;
class PnDbLayerTableRecord;
class PnDbLinetypeTableRecord;
class PnDbModel;
class PnDbObject;
class PnDbPart;
class PnDbStubManager;
class PnGL;
class PnPickList;

class PnTableModelLink {
public:
    enum class Table : short {
        Layers,
        Linetypes,
        TextStyles,
        HatchPatterns,
        DimStyles,
        MlineStyles,
        SymDefs
    };

    // The model an object is (a table's owner), null when it is none.
    virtual PnDbModel* ModelOf(const PnDbObject* owner) = 0;
    virtual PnDbStubManager* Stubs(const PnDbModel* model) = 0;
    virtual PnDbRecordMap* CopyMap(const PnDbModel* model) = 0;
    virtual PnDbSymbolTable* TableOf(const PnDbModel* model, Table table) = 0;
    virtual const std::string& Version(const PnDbModel* model) = 0;
    // The font names the model's texts were written with (empty: none).
    virtual const std::vector<std::string>& FontTable(const PnDbModel* model) = 0;

    // Users of a record: the users of a layer counted on it; the users of a
    // record moved to another one (null: to none) through the model (drawn
    // on the surface when there is one) or through a part.
    virtual void CountLayerUsers(PnDbModel* model, PnDbLayerTableRecord* layer) = 0;
    virtual void MoveLayerUsers(PnDbModel* model, PnDbLayerTableRecord* from,
                                PnDbLayerTableRecord* to) = 0;
    virtual void MoveLayerUsersDrawn(PnDbModel* model, PnGL* gl, PnDbLayerTableRecord* from,
                                     PnDbLayerTableRecord* to) = 0;
    virtual void MoveLayerUsers(PnDbPart* part, PnDbLayerTableRecord* from,
                                PnDbLayerTableRecord* to) = 0;
    virtual void MoveLinetypeUsers(PnDbModel* model, PnDbLinetypeTableRecord* from,
                                   PnDbLinetypeTableRecord* to) = 0;
    virtual void MoveLinetypeUsers(PnDbPart* part, PnDbLinetypeTableRecord* from,
                                   PnDbLinetypeTableRecord* to) = 0;
    // The users of a style record (type as RecordType gives it) moved to
    // another one, through the model or through a part.
    virtual void MoveStyleUsers(PnDbModel* model, short type, const PnDbSymbolTableRecord* from,
                                PnDbSymbolTableRecord* to) = 0;
    virtual void MoveStyleUsers(PnDbPart* part, short type, const PnDbSymbolTableRecord* from,
                                PnDbSymbolTableRecord* to) = 0;
    // The texts of the model that use a text style (counted on it as they
    // are found), and whether a dimension of it does.
    virtual std::uint32_t CountTextStyleUsers(PnDbModel* model, const std::string& name) = 0;
    virtual bool DimensionsUseTextStyle(const PnDbModel* model, const std::string& name) = 0;

    // A part's data looks at the styles its entities use again (records came
    // into its model).
    virtual void ClearUpdateStyleStatus(PnDbPart* part) = 0;
    // The part instance an entity is (kind 13), null for other entities.
    virtual PnDbPart* AsPart(PnDbEntity* entity) = 0;
    // The entities of a part instance, kind list by kind list (every kind
    // but parts), then the part instances it holds.
    virtual void PartMembers(const PnDbPart* part, std::vector<PnDbEntity*>& entities,
                             std::vector<PnDbPart*>& parts) = 0;
    // The number of a shape of that name in a shape font (false: none).
    virtual bool ShapeId(const std::string& font, const std::string& shape, unsigned& id) = 0;
    // The vector font of the name loaded: its row index (see
    // PnVectorFontNames.h), -1 when it cannot be.
    virtual int LoadVectorFont(const std::string& name) = 0;

protected:
    // A link lives as long as the library.
    ~PnTableModelLink() = default;
};

// The link installed (null: none).
PnTableModelLink* GfTableModelLink();
// Installs a link (null: none); the one it replaces comes back.
PnTableModelLink* GfSetTableModelLink(PnTableModelLink* link);
// The current model's table of the kind (null without a current model), a
// model's table of the kind and its handle table (null without a model).
PnDbSymbolTable* GfCurrentTable(PnTableModelLink::Table table);
PnDbSymbolTable* GfTableOf(const PnDbModel* model, PnTableModelLink::Table table);
PnDbStubManager* GfStubsOf(const PnDbModel* model);

class PnTableEntityLink {
public:
    // An entity's layer, and a new one for it (no layer count changes).
    virtual PnDbLayerTableRecord* LayerOf(const PnDbEntity* entity) = 0;
    virtual void SetLayer(PnDbEntity* entity, const PnDbLayerTableRecord* layer) = 0;

protected:
    ~PnTableEntityLink() = default;
};

PnTableEntityLink* GfTableEntityLink();
PnTableEntityLink* GfSetTableEntityLink(PnTableEntityLink* link);

class PnTablePenLink {
public:
    // The pens of one line type: made anew (every row), or made once.
    virtual void MakePens(PnDbLinetypeTableRecord* linetype) = 0;
    virtual void CreatePen(PnDbLinetypeTableRecord* linetype) = 0;
    // Whether the line type pens of the tables are made; the number of user
    // line type pens made.
    virtual short PensMade() = 0;
    virtual void SetPensMade(short made) = 0;
    virtual void SetPenCount(int count) = 0;

protected:
    ~PnTablePenLink() = default;
};

PnTablePenLink* GfTablePenLink();
PnTablePenLink* GfSetTablePenLink(PnTablePenLink* link);

class PnTablePickLink {
public:
    // The entities a pick list holds, and drawing them again in a mode.
    virtual void Picked(PnPickList* picks, std::vector<PnDbEntity*>& entities) = 0;
    virtual void DrawPicked(PnPickList* picks, short mode) = 0;

protected:
    ~PnTablePickLink() = default;
};

PnTablePickLink* GfTablePickLink();
PnTablePickLink* GfSetTablePickLink(PnTablePickLink* link);
