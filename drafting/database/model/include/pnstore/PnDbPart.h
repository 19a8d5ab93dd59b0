#pragma once
#include "PnModelLayer.h"
// Parts and part data. A part data holds the entities of one sub-drawing,
// filed in one list per entity kind (which own them) and in one list in
// drawing order (which does not); a part (entity kind 13) places a part data
// through its matrix. A part data placed by several parts is shared: it
// lives as long as some part places it. An external part data is the top
// part data of another drawing, owned by the model loaded for it.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pnshape/PnGeMatrix.h"
#include "pnstore/PnDbEntList.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbSymbolTable.h"

class PnDbCurve;
class PnDbDimStyleTableRecord;
class PnDbHatchPatternTableRecord;
class PnDbMlineStyleTableRecord;
class PnDbSymDefTableRecord;
class PnDbTextStyleTableRecord;
class PnDbXYTableDim;
struct PsDimStyleRecordData;
class PnDbEntList;
class PnDbLayerTableRecord;
class PnDbLinetypeTableRecord;
class PnDbModel;
class PnGL;
class PnDbPart;
class PnPickList;
class PnDbSymbolTableRecord;
class PnDbStubManager;

// The record of a kind that an entity draws with: a dimension answers its
// dimension style (7) and its text style (6), any other entity its StyleOf.
PNSTORE_EXPORT PnDbSymbolTableRecord* GfStyleOf(const PnDbEntity* entity, short recordType);

// Parts nest at most this deep in a drawing file: the readers of every
// form follow that many levels on any stack and refuse a deeper nesting,
// the writers refuse to write one ("parts nested too deeply for the
// stack").
constexpr int kPnMaxFilePartDepth = 1000;
// How many levels of parts lie below top (0 when none), over every
// placement; a tree that closes on itself counts to where it does.
PNSTORE_EXPORT int GfPartTreeDepth(const PnDbPart* top);

class PNSTORE_EXPORT PnDbPartData : public PnDbSymbolTableRecord {
    PN_DECLARE_SERIAL(PnDbPartData)
public:
    // The kinds that have a list of their own; every other kind is geometry
    // (code 100).
    static constexpr int kListCount = 13;

    explicit PnDbPartData(const PnDbObject* owner = nullptr,
                          const std::string& name = std::string(),
                          const std::string& property = std::string(),
                          const std::string& path = std::string());
    // Frees the entities of the kind lists.
    ~PnDbPartData() override;

    // The list of a kind: 0, 6 (18, 19), 7, 8, 10, 11, 13, 14, 16, 100
    // (geometry), 101, 102, 1000; -1 and any other code the drawing order.
    PnDbEntList* EntList(std::int16_t kind) const;
    // The kind list the entity is filed in.
    PnDbEntList* KindListOf(const PnDbEntity* entity) const;
    PnDbEntList* OrderList() const { return m_pOrder; }
    // The list of a kind (a code EntList names a kind list by) becomes
    // `list`, whose entities this part data then owns and draws on top;
    // the old list comes back to the caller, its entities out of the
    // drawing order and owned by no one. Null (nothing changed) for another
    // code, or a list holding an entity of another kind or one that stands
    // in a drawing order.
    PnDbEntList* SetEntList(std::int16_t kind, PnDbEntList* list);

    // Appends to the drawing order and the kind list (which makes this the
    // owner); not journalled. The position in the kind list.
    POSITION _AddEntity(PnDbEntity* entity);
    // _AddEntity, journalled (op 0) unless an OLE entity, document marked.
    POSITION AddEntity(PnDbEntity* entity) override;
    using PnDbSymbolTableRecord::AddEntity;
    // Out of both lists, not freed; 1 when it was here.
    short SubtractEntity(PnDbEntity* entity) override;
    short SubFreeEntity(PnDbEntity* entity);
    // Moves the entity from the part data that holds it into this one
    // (journalled, op 5); 0 for an entity without owner.
    short MoveEntToOtherPartData(PnDbEntity* entity);
    // AddEntity for each entity of the list; the last position.
    POSITION AddEntity(const PnObList& entities);
    // `to` takes the place of `from` in its kind list and in the drawing
    // order, and `from` is freed; 0 when `from` is not here.
    short SetAt(PnDbEntity* from, PnDbEntity* to);
    // The kind list the entity belongs in; null for an entity of another
    // part data.
    PnDbEntList* EntListHas(const PnDbEntity* entity) const;
    // The first embedded object, raster image or metafile at the point.
    PnDbEntity* HitTestItem(const PnGePoint& p, double tol) const;
    // The first XY table dimension whose origin lies at p within tol: p
    // becomes that origin exactly. 1 when there is one.
    short GetOrgDent(PnGePoint& p, PnDbXYTableDim** out, double tol) const;

    // The drawing order runs from the head (drawn first, beneath all) to
    // the tail (drawn last, above all). Only entities filed here move.
    // Appends the entity (a node it has here is dropped first).
    POSITION AddEntToOrderList(PnDbEntity* entity);
    void AddEntToOrderList(const PnDbEntList* list);
    // At the head; a list keeps its order there.
    POSITION InsertEntToOrderList(PnDbEntity* entity);
    void InsertEntToOrderList(const PnDbEntList* list);
    void RemoveEntFromOrderList(PnDbEntity* entity);
    // Above everything (the tail) or beneath everything (the head), in the
    // drawing order and in its kind list.
    void BringToFront(PnDbEntity* entity);
    void SendToBack(PnDbEntity* entity);
    // Right above or right beneath `other` in the drawing order, and next
    // to it in their kind list when they share one.
    void BringAboveObject(PnDbEntity* entity, PnDbEntity* other);
    void SendUnderObject(PnDbEntity* entity, PnDbEntity* other);
    // A kind's group in its kind list's order to the tail (SendBack...) or
    // the head (SendFront...) of the drawing order: texts (6, 18, 19),
    // dimensions, hatches, parts, surfaces, objects (7, 8, 13, 16, 101), or
    // the geometry but its polylines (100). Other kinds change nothing.
    void SendBackEntities(short kind);
    void SendFrontEntities(short kind);
    // Every polyline beneath everything (toHead) or above everything,
    // keeping their order.
    void SendPolylines(short toHead);
    // The list's entities but its polylines, appended or at the head.
    void AddGeoEntitiesToOrderList(const PnDbEntList* list);
    void InsertGeoEntitiesToOrderList(const PnDbEntList* list);
    // 1 when no kind list holds anything and the parts below place nothing
    // (an external part always counts).
    short IsEmpty() const;
    // 1 when an entity of a kind list, asked in list order, lies at p.
    short IsOn(const PnGePoint& p, double tol) const;
    // 1 when an entity of a kind list, asked in list order, is taken.
    short TwoPointPick(int mode, const PnGePoint& p1, const PnGePoint& p2, short& stretch,
                       double tol) const;
    // The kind lists against a window: in window mode every non-empty list
    // must take its entities, otherwise the first taking list decides; a
    // non-empty parts list has the last word.
    int RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& count) const;
    // Picks into the list: every kind (0x7fff) through the drawing order,
    // otherwise the kind lists whose bits are set, in pick order; without
    // mode bits 0xC the first hit ends it. 1 when anything was hit. Built by
    // the interaction layer, as the other pick walks of parts are.
    short PickEntity(int mode, int kinds, const PnDbPart* part, std::int16_t visit,
                     const PnGeMatrix& m, const PnGePoint& p1, const PnGePoint& p2,
                     PnPickList* list, double tol) const;
    int EntityCount() const;
    // Every list emptied without deleting: the entities are the caller's.
    void RemoveAllEntList();
    // The entities after this one in the drawing order and in its kind list
    // (null at the end), and moving it back before them: undo puts entities
    // back where they were.
    PnDbEntity* OrderNext(const PnDbEntity* entity) const;
    PnDbEntity* KindNext(const PnDbEntity* entity) const;
    void PlaceBefore(PnDbEntity* entity, PnDbEntity* orderNext, PnDbEntity* kindNext);

    // Walks over every kind list, then into the definition of each part
    // instance (once per placing instance).
    // Adds to the layer's count one per entity on it (part instances too).
    void UpdateLayerCount(PnDbLayerTableRecord* layer) const;
    // Frees the entities on the layer (parts stay), here and below but not
    // in external parts; with lineTypedOnly only the arcs and the unbounded
    // lines the layer's line type shows on. Journalled through the model.
    void SubFreeLayerWithEntity(PnDbLayerTableRecord* layer, short lineTypedOnly = 0);
    // The same for the entities the layer's line type shows on alone.
    void SubFreeDefinedLineTypeEntityInLayer(PnDbLayerTableRecord* layer, short unused);
    // Moves the users of one record to another; the surface form redraws
    // them (unless skipOwn) and then the content of every part through it.
    void MergeLayer(PnGL* gl, PnDbLayerTableRecord* from, PnDbLayerTableRecord* to,
                    short skipOwn = 0);
    void MergeLayer(PnDbLayerTableRecord* from, PnDbLayerTableRecord* to);
    void MergeLinetype(PnDbLinetypeTableRecord* from, PnDbLinetypeTableRecord* to);
    // The users of a style record of that type (6 text, 7 dimension, 8
    // hatch pattern, 10 symbol definition, 14 multi-line style) use `to`,
    // nested definitions included; the walk marks are cleared first.
    void MergeStyle(short type, const PnDbSymbolTableRecord* from, PnDbSymbolTableRecord* to);
    // The style merges: this part data, then those of its parts, each once
    // (the update-style status marks it; the caller clears the marks).
    // Texts of `from` and dimensions whose text style is `from` take `to`.
    void MergeTextStyle(const PnDbTextStyleTableRecord* from, PnDbTextStyleTableRecord* to,
                        short unused = 0);
    // Dimensions of `from`: with toLocal they keep their look in a style of
    // their own; otherwise they take `to`, which brings its text style and
    // arrows into the current model (a dimension's own overrides stay).
    // Built by the dimensions.
    void MergeDimStyle(const PnDbDimStyleTableRecord* from, PnDbDimStyleTableRecord* to,
                       short toLocal);
    void MergeSymDef(const PnDbSymDefTableRecord* from, PnDbSymDefTableRecord* to);
    void MergeHatchPattern(const PnDbHatchPatternTableRecord* from,
                           PnDbHatchPatternTableRecord* to);
    // Multi-lines of `from`: with toLocal in a style of their own, else `to`.
    void MergeMlineStyle(const PnDbMlineStyleTableRecord* from, PnDbMlineStyleTableRecord* to,
                         short toLocal);
    // How much the record's reference count grew: once per use by an
    // entity here and below (0 for null).
    long IsRecordRefered(PnDbSymbolTableRecord* record);
    // Entities here and in nested definitions that use the style, each
    // counted once.
    int CountStyleUsers(short type, const PnDbSymbolTableRecord* style) const;
    // Calls f(entity) for every entity, nested definitions included.
    template <class F> void ForEachEntity(F f) const;
    // Texts (kinds bit 1) and dimensions (bit 2) of the style recompute
    // their boxes, then every part's part data asks the same.
    void ResetMBoxByStyle(const PnDbSymbolTableRecord* style, int kinds, int visit);
    // Walks that treat each part data once (the identification mark, which
    // the caller clears before and after), then the part data below.
    // The definitions of the symbol instances that come from libraries
    // (with those the definitions place), in walk order, repeats kept.
    void GetExternSymDefList(std::vector<PnDbSymDefTableRecord*>& out);
    // The kind lists handed to the model to take its records (geometry,
    // texts, hatches, dimensions, frames, symbol instances, multi-lines,
    // objects, user-defined, proxies, points, surfaces, parts).
    void EnrollListData(PnDbModel* model, short withSymbols);
    // The application's user-defined entities replaced by the proxies they
    // make, and back (a proxy whose application is not loaded stays); the
    // number replaced, here and below.
    int ConvertUdEntToPrxEnt(const std::string& app);
    int ConvertPrxEntToUdEnt(const std::string& app);
    // Texts, dimensions and feature control frames scale what follows the
    // draw scale; not walked on (the part walks the tree).
    void DrawScaleChangeCurrentData(double ratio);
    // This part data and its entities move to another handle table, each
    // part data once (its update-style status marks it).
    void UpdateId(PnDbStubManager* from, PnDbStubManager* to);
    // The styles-updated flag, cleared here and in every nested definition.
    void ClearUpdateStyleStatus();
    short UpdateStyleStatus() const { return m_nUpdateStyle; }
    void SetUpdateStyleStatus(short on) { m_nUpdateStyle = on; }

    const std::string& Property() const { return m_property; }
    void SetProperty(const std::string& p) { m_property = p; }
    const std::string& Path() const { return m_path; }
    void SetPath(const std::string& path) { m_path = path; }
    short IsExternal() const { return m_path.empty() ? 0 : 1; }
    const PnGePoint& Origin() const { return m_origin; }
    void SetOrigin(const PnGePoint& p) { m_origin = p; }
    short IsShared() const { return m_nShared; }
    // The flag cleared here alone (DeclareUnshare clears it below too).
    void ClearShared() { m_nShared = 0; }
    std::int32_t SeqId() const { return m_nSeqId; }
    std::int32_t SetSeqId(std::int32_t id);
    std::int32_t PartId() const { return m_nPartId; }
    void SetPartId(std::int32_t id) { m_nPartId = id; }
    // Mark 0 and part id -1 here and in every part data below.
    void ClearId();

    // The parts that place this part data; the reference count follows them.
    const std::vector<PnDbPart*>& SharedPart() const { return m_parts; }
    void AddPart(const PnDbPart* part);
    void SetPart(const PnDbPart* part);
    // The part leaves; the last part to leave deletes the part data, unless
    // a loaded drawing owns it. 1 when the part was listed.
    short RemovePart(const PnDbPart* part);
    // One reference less; the last one gone takes an internal part data
    // with it (and its user-data record), unless a loaded drawing owns it.
    short DecreaseNoRef() override;
    // The top part data of a drawing loaded for external parts belongs to
    // that drawing, not to the parts that place it.
    void SetModelOwned(bool on) { m_bModelOwned = on; }
    bool IsModelOwned() const { return m_bModelOwned; }
    // Shared here and in every part below.
    short DeclareShare();
    short DeclareUnshare(const PnDbObject* owner);

    // Walk boxes: the kind lists in list order; the box is kept. Every part
    // below gets its box first, the deepest first.
    void GetMBox(PnGePoint& min, PnGePoint& max);
    void SetMBox();
    // The same from the boxes the parts placed here keep.
    void OwnMBox(PnGePoint& min, PnGePoint& max);
    // Every entity's box recomputed first.
    void SetMBoxAll();
    // The box kept by the last walk (or read).
    void _GetMBox(PnGePoint& min, PnGePoint& max) const {
        min = m_minBox;
        max = m_maxBox;
    }
    void Xform(const PnGeMatrix& m);
    // Each kind list's explosion, in list order.
    void Explode(PnArrayTemplate<void*>& out) const;
    // Entities of every kind list and nested part data (-1), or of one kind.
    int GetEntNum(std::int16_t kind) const;
    // Copies of the other's kind lists, property, origin, shared flag, path.
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    PnDbObject* _Copy() const override;
    // The record, once per pass (0 when already written or read): the
    // record fields, property, origin, shared flag, path, entities in
    // drawing order.
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    void Serialize(PnArchive& ar) override;
    // A part data is saved with the drawing that holds it: nothing is
    // written here; 1.
    Pelor::ErrorStatus SaveMdbFile(const char* path, short mode);
    // A part data gives no geometry of its own to a dimension's outline.
    virtual void EnqGeoEntities(PnPtrList& out);
    // Files every entity of the drawing order into its kind list.
    void OrderToEntList();
    // Draws in drawing order; with skipOwn only the parts placed here.
    short Draw(PnGL* gl, short skipOwn);
    // The same through the entities' 3D drawing.
    short Draw3D(PnGL* gl, short skipOwn);
    // The entities on the layer, kind by kind, then every part's.
    void DrawEntityOnLayer(PnDbLayerTableRecord* layer, PnGL* gl);
    // Redraws what a change of a style touched (unless skipOwn): texts of
    // `record` (kinds bit 1) erased in their previous look and drawn,
    // dimensions of it (bit 2) drawn, symbol instances of the definition
    // `newRecord` (0x20) erased and drawn as `record` shows them; then every
    // part's.
    void DrawByStyle(PnDbSymbolTableRecord* record, int kinds, PnGL* gl, short skipOwn,
                     PnDbSymbolTableRecord* newRecord);
    // The entities on the layer (unless skipOwn) erased and drawn in its
    // look now, kind by kind; then every part's.
    void UpdateLayer(PnGL* gl, PnDbLayerTableRecord* layer, short skipOwn);

    // An entity record a reader cannot use: the kind list it is filed in,
    // what the user is told, and the test. Kinds register their rules.
    struct UnusableRule {
        std::int16_t kind;
        const char* what;
        bool (*unusable)(const PnDbEntity* entity);
    };
    static void AddUnusableRule(const UnusableRule& rule);
    // Takes what a rule finds unusable out of both lists and frees it; the
    // count dropped for each rule that found any.
    std::vector<std::pair<std::string, int>> DropUnusable();

private:
    // The drawing order from stored handles when they name every listed
    // entity once, else the default order (objects beneath, parts on top).
    void RebuildOrder(const std::vector<std::int32_t>& handles);

    // 1 when the entity is filed here with a node in the drawing order.
    bool Ordered(const PnDbEntity* entity) const;
    // Into the drawing order at the head or the tail (a node it has is
    // dropped first); a list's entities keep their order, its polylines
    // taken or not.
    POSITION LinkOrder(PnDbEntity* entity, bool atHead);
    void LinkOrder(const PnDbEntList* list, bool atHead, bool polylines);
    // The group's entities out of the drawing order and back at its tail
    // or head, in their kind list's order.
    void SendGroup(short kind, bool toTail);

    PnDbEntList* m_pOrder;
    PnDbEntList* m_lists[kListCount];
    std::string m_property;
    std::string m_path;
    PnGePoint m_origin;
    PnGePoint m_minBox{GfEmptyBoxMin()};
    PnGePoint m_maxBox{GfEmptyBoxMax()};
    std::int32_t m_nSeqId = 0;
    std::int32_t m_nPartId = -1;
    short m_nShared = 0;
    short m_nUpdateStyle = 0;
    bool m_bModelOwned = false;
    std::vector<PnDbPart*> m_parts;
};

class PNSTORE_EXPORT PnDbPart : public PnDbEntity {
    PN_DECLARE_SERIAL(PnDbPart)
public:
    // While a part instance is written into the undo journal.
    static std::int16_t m_bUndoStatus;

    // A part with a part data of its own (named `name`).
    explicit PnDbPart(const PnDbObject* owner = nullptr, const std::string& name = std::string(),
                      const PnGeMatrix& matrix = PnGeMatrix());
    // A part placing the given part data.
    PnDbPart(const PnDbObject* owner, PnDbPartData* data, const PnGeMatrix& matrix);
    // Leaves its part data (the last part of an internal one deletes it).
    ~PnDbPart() override;

    // Common entity fields, matrix, detail scale, external flag, then the
    // path and property, or the sequence, the part data (first writer), its
    // number and the display flag. Reading an external part loads its
    // drawing through the model.
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    PnDbObject* _Copy() const override;
    PnDbEntity* _Xform(const PnGeMatrix& m) override;
    // A move by delta (1).
    short _Stretch(short which, const PnGeVector& delta, unsigned short* marks) override;
    // The point (and tolerance) taken into the part's coordinates.
    short IsOn(const PnGePoint& p, double tol) override;
    // The window taken into the part's coordinates (made axis-parallel
    // again unless a fence); a hidden part or a singular matrix is not taken.
    // The caller's points stay as they were.
    int RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& count,
                 unsigned short** stretch) override;
    // 1 when neither the part nor anything it places can be picked.
    short SkipPickWDI(PnGL* gl) override;
    // Picks through the tree below this part, m placing its owner; each
    // instance is counted by its visit. Hidden and external parts are
    // passed over. 1 when anything was hit.
    short GlobalPickEntity(int mode, int kinds, const PnGeMatrix& m, PnGePoint* p1, PnGePoint* p2,
                           PnPickList* list, double tol);
    // Copies of the content placed by the matrix, sub-parts included and
    // user-defined and proxy entities left out; 0 for the top part and an
    // external part, which stays (after the user is asked whether to make
    // it internal: that clears the undo history).
    short Explode(PnObList& out, const PnDbObject* owner) override;
    // Copies of the plain geometry placed by m and the part's matrix, the
    // instances' definitions' too, down the tree.
    void GetBaseEntities(PnObList& out, PnGeMatrix m) const;
    // 1 when this part or a part below it places shared content.
    short IsSingleSharePartExist() const;
    // Draws the part data through the matrix in the colour the instance
    // hands down (its own, the working colour of the current instance, the
    // fixed colour of the others), leaving the surface as it was.
    short Draw(PnGL* gl) override;
    // Draw through the 3D forms; while OpenGL selection names what is
    // drawn (word 1) the content is named by this part, with word 2 by
    // what lies in it.
    short Draw3D(PnGL* gl) override;
    // For the plotter: in the entities' own colours, whether shown or not
    // and whichever instance is current.
    short HPGLDraw(PnGL* gl);
    // Draws every instance of target below this part through DrawPart
    // (draw mode 1, visits counted), m placing this part's owner; the walk
    // counts the visits of the parts it passes.
    short _DrawPart(PnGL* gl, PnDbPart* target, const PnGeMatrix& m, short colour);
    // Draws the entity of target's part data at every placement of that
    // part data below this part, m placing this part's owner: the colour
    // asked in the current instance, the fixed colour of the others unless
    // erasing or parts keep their own colours.
    short _DrawEntity(PnGL* gl, PnDbPart* target, const PnGeMatrix& m, PnDbEntity* entity,
                      short colour);

    PeEntityType EntType() const override { return static_cast<PeEntityType>(13); }
    short _EntType() const override { return 13; }
    // The redraws of a style and of a layer through this instance, with the
    // colours and visits Draw uses (the layer's in the entities' own).
    void DrawByStyle(PnDbSymbolTableRecord* record, int kinds, PnGL* gl,
                     PnDbSymbolTableRecord* newRecord);
    void DrawEntityOnLayer(PnDbLayerTableRecord* layer, PnGL* gl);
    void UpdateLayer(PnGL* gl, PnDbLayerTableRecord* layer);
    // The layer merge's redraw of the content through this instance, in
    // every draw mode.
    void MergeLayer(PnGL* gl, PnDbLayerTableRecord* from, PnDbLayerTableRecord* to);
    // The box of the part data's entities through the matrix, every part
    // below boxed again first (the deepest first).
    void SetMBox() override;
    // The same from the boxes the parts below keep.
    void SetOwnMBox();
    // Every box below recomputed first.
    void SetMBoxAll();

    PnDbPartData* PartData() const { return m_pPartData; }
    // The part whose part data holds this part (for shared content the one
    // that owns it); null for the top part and a part in no part data.
    PnDbPart* Parent() const;
    // `parent` becomes the parent when it places the part data holding
    // this part (it then owns that part data); otherwise nothing changes.
    void SetParent(PnDbPart* parent);
    // Leaves the old part data and places this one (1; 0 for null).
    short SetPartData(PnDbPartData* data);
    const std::string& Name() const;
    const PnGeMatrix& Matrix() const { return m_matrix; }
    void SetMatrix(const PnGeMatrix& m) { m_matrix = m; }
    double DetailScale() const { return m_dDetailScale; }
    short SetDetailScale(double s) {
        m_dDetailScale = s;
        return 1;
    }
    std::int16_t VisitCount() const { return m_nVisit; }
    short SetVisitCount(std::int16_t n) {
        m_nVisit = n;
        return 1;
    }
    void IncreaseVisitCount() { ++m_nVisit; }
    void DecreaseVisitCount() { --m_nVisit; }
    // 1 for the current model's top part.
    short IsTopPart() const;
    // 1 when `part` lies in this part's part data (one level only).
    short IsSon(const PnDbPart* part) const;
    // Offset 0 here and in every part below.
    void ClearOffset();

    // Tree edits. 1 when this part may be put into `dest`: dest places
    // neither this part's content nor that of a part below it.
    short IsValidPartTree(const PnDbPart* dest) const;
    // A copy of src added to this part's content (journalled as added); an
    // external src's copy is shared. Null when src would come to lie inside
    // itself.
    PnDbPart* CopyPart(const PnDbPart* src);
    // src moves into this part's content (journalled as moved); 0 when it
    // would come to lie inside itself or lies nowhere.
    short MovePart(PnDbPart* src);

    // Contours over the part's curves (full circles left out), ends equal
    // within the engine's tolerance. 1 when another curve starts or ends
    // where the curve does.
    short IsThereConnectedEntity(const PnDbCurve* curve) const;
    // The curves other than `current` with an end at p: `stop` among them
    // is taken at once (1); one curve is taken (1) with its other end in q;
    // more than one is a branch (2); none 0.
    int FindNextEntity(const PnGePoint& p, const PnDbCurve* current, PnDbCurve** next, PnGePoint& q,
                       const PnDbCurve* stop) const;
    // Follows the chain from *current at *p until it reaches first or last,
    // each curve met picked and highlighted (or, when the pick list's
    // current flag says remove, unpicked and drawn in its own colour) in the
    // current model's instance; both move along. 1 reached (command status
    // 1), 0 a dead end (first drawn again, status 1), 2 a branch (status 4).
    short Finding(PnDbCurve** current, PnGePoint* p, PnDbCurve* first, PnDbCurve* last);

    // Geometry steps (op 2) keep a matrix: a shared part's matrix before
    // the step, else the inverse of the step; other steps the entity's.
    void UndoDataIO(char op, PnArchive& ar, void* data) override;
    short IsShared() const { return m_pPartData && m_pPartData->IsShared(); }
    short IsExternal() const { return m_pPartData && m_pPartData->IsExternal(); }
    short DeclareShare();
    // The content becomes this part's own, in its owner's coordinates (a
    // copy when other parts place it too) and the matrix the identity;
    // the parts below follow. 0 when it is not shared or lies in shared
    // content.
    short DeclareUnshare();
    // That step for this part alone, before the parts below take theirs:
    // false when it does not unshare.
    bool UnshareOne();
    // The part data's path becomes `path` and it is shared, with every part
    // below; 0 when it already has that path and is shared.
    short DeclareExternPart(const std::string& path);
    // The part takes its content into the drawing: a loaded drawing of the
    // part data's path (other than `path`) is copied in; without one the
    // content is kept, named "dummy". The parts below follow. 0 when it is
    // internal already.
    short DeclareInternalPart(const std::string& path);
    // This part and what it places move to another handle table (each part
    // data once: its update-style marks are the walk's).
    void UpdateId(PnDbStubManager* from, PnDbStubManager* to);
    // Visit 0 and part id -1 here and below.
    void ClearVisitCount();
    // The dimensions here and below that have their own style block and
    // refer to record take its block's attributes they do not override
    // (each part's data once; the block argument is not read).
    void UpdateLocalDimRecord(PnDbDimStyleTableRecord* record, PsDimStyleRecordData* unused);
    // One more visit; on the visit-th the part data re-boxes what uses the
    // style (a nesting that closes on itself is met again with a higher
    // count and stops there).
    void ResetMBoxByStyle(const PnDbSymbolTableRecord* style, int kinds, int visit);
    // Counts visits as a full walk would, except the n-th visit of target
    // and what lies below it.
    void SetVisitCountToPart(std::int16_t n, PnDbPart* target);
    // The matrix placing the visit-th instance of target in the coordinates
    // of this part's owner (outer matrices on the left).
    short _FindResultMatrix(PnDbPart* target, std::int16_t visit, PnGeMatrix& out);
    // The placement of that instance's parent, outer matrices on the left.
    short _GetPartParentMatrix(const PnGeMatrix& m, PnDbPart* target, std::int16_t visit,
                               PnGeMatrix& out);
    // One line per instance below this one, `depth` indents of three
    // blanks deep: the name, and for shared content "-s" and its number,
    // given in order of first appearance from counter to the part data
    // whose mark is -1 (the caller sets the marks).
    void PrintPartTree(int& counter, std::string& text, int depth);
    // The content takes the model's records, on the first visit only (the
    // caller clears the visits); external content is its own drawing's.
    void EnrollListData(PnDbModel* model, short withSymbols);
    // The content's draw-scale data scaled by ratio, each part data once
    // (marks cleared by the caller).
    void DrawScaleChangeCurrentData(double ratio);
    // The upkeep of dimensions and texts through this part and the parts
    // below, each entity once, drawn in every placement: "erase" in the
    // background colour, "redraw" in the working colour of the current
    // instance (the fixed one of the others). Dimensions with a number:
    // grouped or not (erase, change, redraw); with or without their unit.
    // Built by the dimensions, as the model's own upkeep is.
    void UpdateAllDimWithComma(short on);
    void UpdateAllDimWithUnit(short on);
    // Dimensions of the style, or whose text style it is, take its look.
    void UpdateAllDimWithDimStyle(const PnDbDimStyleTableRecord* style);
    void UpdateAllDimWithTextStyle(const PnDbTextStyleTableRecord* style);
    // User arrows of `from` become `to`.
    void UpdateAllDimWithUserArrow(const PnDbSymDefTableRecord* from, PnDbSymDefTableRecord* to);
    // Every dimension re-boxed and redrawn.
    void UpdateAllDimWithDimLine();
    // Erased: dimensions with that arrow, of that style, of that text
    // style, or all.
    void DrawDimWithErase(const PnDbSymDefTableRecord* arrow);
    void DrawDimWithErase(const PnDbDimStyleTableRecord* style);
    void DrawDimWithErase(const PnDbTextStyleTableRecord* style);
    void DrawAllDimWithErase();
    // Texts of the style take it (with copy its sizes and settings first).
    void UpdateAllTextWithTextStyle(PnDbTextStyleTableRecord* style, short copy);
    // Texts of the style and dimensions whose text style it is, drawn.
    void RedrawWithTextStyle(const PnDbTextStyleTableRecord* style, std::int16_t colour);
    // The style's reference count raised once per text here and below
    // that uses it (symbol instances' attributes among them).
    void UpdateTextStyleNoRef(PnDbSymbolTableRecord* style);
    // 1 when a dimension here or below uses the style, draws the arrow,
    // or has a text style of that name (case aside).
    short IsUsedDimStyle(const PnDbDimStyleTableRecord* style) const;
    short SymDefIsUsedForDim(const PnDbSymDefTableRecord* def) const;
    short TextStyleIsUsedForDim(const std::string& name) const;
    // Part data counted once each (marks cleared by the caller).
    int GetPartNum();
    short GetPartFromName(PnDbPart*& out, const std::string& name);
    // The sharing of copies of parts: between Start and End copies of parts
    // that shared one part data share one copy of it.
    static void StartSharedPartMap();
    static void EndSharedPartMap();
    short Disp() const { return m_nDisp; }
    // The previous value.
    short SetDisp(short on) {
        const short old = m_nDisp;
        m_nDisp = on;
        return old;
    }
    // The instance's own layer or line type, then its definition's users.
    void MergeLayer(PnDbLayerTableRecord* from, PnDbLayerTableRecord* to);
    void MergeLinetype(PnDbLinetypeTableRecord* from, PnDbLinetypeTableRecord* to);
    std::int32_t Offset() const { return m_nOffset; }
    void SetOffset(std::int32_t at) { m_nOffset = at; }

private:
    // The draws of the tree below an instance, on a stack of their own.
    friend class PnPartTreeDraw;
    // The colour handed to the content; keepCurrent: the current instance
    // keeps its own colours even when the rest is erased.
    // ownColour: the part's colour index stands first (a layer's redraw
    // starts from -9).
    short ContentColour(const PnGL& gl, bool current, bool keepCurrent,
                        bool ownColour = true) const;
    // Counts the visit; false when the draw mode passes this instance over
    // (unless every mode draws).
    bool CountVisit(const PnGL& gl, bool& current, short& skipOwn, bool everyMode = false);

    PnDbPartData* m_pPartData = nullptr;
    PnGeMatrix m_matrix;
    double m_dDetailScale = 1.0;
    std::int16_t m_nVisit = 0;
    short m_nDisp = 1;
    std::int32_t m_nOffset = 0;
    static std::int16_t m_bSharePartCopyFlag;
    static std::unordered_map<const PnDbPartData*, PnDbPartData*> m_sharedPartDataMap;
};

template <class F> void PnDbPartData::ForEachEntity(F f) const {
    // Depth first as a recursion would go, on a stack of its own.
    std::vector<std::pair<const PnDbEntList*, POSITION>> stack{
        {m_pOrder, m_pOrder->GetHeadPosition()}};
    while (!stack.empty()) {
        auto& [list, at] = stack.back();
        if (!at) {
            stack.pop_back();
            continue;
        }
        auto* e = static_cast<PnDbEntity*>(list->GetNext(at));
        f(e);
        if (e->EntType() == 13)
            if (PnDbPartData* data = static_cast<PnDbPart*>(e)->PartData())
                stack.emplace_back(data->OrderList(), data->OrderList()->GetHeadPosition());
    }
}
