#pragma once
#include "PnModelLayer.h"
// One drafting drawing in memory: its handle table, class-name table, undo
// journal, its symbol tables (layers, line types, hatch patterns, text,
// dimension and multi-line styles, registered applications, UCS, views,
// viewports), its XTDP tables and the tree of parts that holds every entity,
// with the current part the user works in. It is written to and read from
// the MDB model file and the MDW compound file; every save goes to a
// private file beside the target that replaces it only when complete.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePoint.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnDbObject.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnDbSymDef.h"

class PnArchive;
class PnDbClassManager;
class PnDbDictionary;
class PnDbPartData;
class PnMdbFiler;
class PnDbDimStyleTable;
class PnDbDimStyleTableRecord;
struct PsDimStyleRecordData;
class PnDbDimension;
class PnDbTextStyleTableRecord;
class PnDbEntity;
class PnDbMlineStyleTable;
class PnDbRegAppTable;
class PnDbTextStyleTable;
class PnDbUCSTable;
class PnDbViewTable;
class PnDbVPortTable;
class PnDbXtdpGlobal;
class PnDbHatchPatternTable;
class PnDbHatchPatternTableRecord;
class PnDbMlineStyleTableRecord;
class PnDbLayerTable;
class PnDbLayerTableRecord;
class PnDbLinetypeTable;
class PnDbLinetypeTableRecord;
class PnDbSymbolTable;
class PnDbSymbolTableRecord;
class PnGL;
class PnDbPart;
class PnDbStubManager;
class PnUndo;

namespace dvp {
class DvDC;
}

// What a 3D surface tells of its camera, for named views; a surface
// without it saves and restores its views as 2D ones.
class PNSTORE_EXPORT PnViewCamera {
public:
    virtual ~PnViewCamera();
    virtual PnGePoint Target() const = 0;
    virtual PnGePoint Eye() const = 0;
    virtual double Distance() const = 0;
    virtual void SetCamera(const PnGePoint& target, const PnGePoint& eye, double distance) = 0;
};

// An observer a host attaches to a drawing; the drawing owns it.
class PNSTORE_EXPORT PnModelReactor {
public:
    virtual ~PnModelReactor();
};

class PNSTORE_EXPORT PnDbModel : public PnDbObject {
    PN_DECLARE_SERIAL(PnDbModel)
public:
    // The signature that starts an MDB file (with its NUL).
    static constexpr char kMdbSignature[16] = "Tarnel-Win File";

    explicit PnDbModel(const PnDbObject* owner = nullptr,
                       const std::string& version = std::string("3.00"));
    // Frees the part tree, the tables, the journal and then the handle table.
    ~PnDbModel() override;

    // A usable empty model: the handle table (the model registers in it),
    // the layer table (with layer "0" when full), the top part "root" (when
    // full) as the current part, and a recording undo journal (withUndo) or
    // one that records nothing.
    void InitModel(short withUndo, short full);
    // This drawing becomes a copy of another: header, fonts, tables,
    // dictionaries, user data and the part tree, each object with a handle
    // of the same number here and every reference naming this drawing's
    // objects; the libraries are shared; the instance worked in is the one
    // at the same place. A copy that fails leaves an empty drawing and says
    // why in LastFileReport().
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    // A new model (listed nowhere) holding such a copy; the current model
    // stays the one before.
    PnDbObject* _Copy() const override;
    // Resets the journal, or makes a recording one.
    void InitUndoManager();
    void DummyUndoManager();

    PnDbStubManager* StubManager() const { return m_pStubs; }
    // Replaces the handle table (the model reads its size from a file).
    void SetStubManager(PnDbStubManager* stubs);
    PnDbClassManager* ClassManager() const { return m_pClassManager; }
    PnUndo* Undo() const { return m_pUndo; }
    PnDbLayerTable* LayerTable() const { return m_pLayerTable; }
    PnDbLinetypeTable* LineTypeTable() const { return m_pLinetypeTable; }
    PnDbHatchPatternTable* HatchPatternTable() const { return m_pHatchTable; }
    PnDbTextStyleTable* TextStyleTable() const { return m_pTextStyleTable; }
    PnDbDimStyleTable* DimStyleTable() const { return m_pDimStyleTable; }
    PnDbMlineStyleTable* MlineStyleTable() const { return m_pMlineStyleTable; }
    PnDbRegAppTable* RegAppTable() const { return m_pRegAppTable; }
    PnDbUCSTable* UCSTable() const { return m_pUCSTable; }
    PnDbViewTable* ViewTable() const { return m_pViewTable; }
    PnDbVPortTable* VPortTable() const { return m_pVPortTable; }
    PnDbXtdpGlobal* XtdpGlobal() const { return m_pXtdpGlobal; }
    // The symbol definitions (arrow symbols of dimension styles are looked
    // up there); made with the other tables.
    PnDbSymDefTable* SymDefTable() const { return m_pSymDefTable; }
    // A table handed over whole: the model takes it and frees the one it
    // held (1; the same table again changes nothing). 0 for null, and while
    // anything still uses a record of the held table (entities, parts,
    // definitions, set-aside entities, other tables' records, instances and
    // dimension arrows of any drawing for definitions): the caller keeps
    // the table then. A take-over clears the undo history, whose steps name
    // the records that went.
    short SetLayerTable(PnDbLayerTable* table);
    short SetLineTypeTable(PnDbLinetypeTable* table);
    short SetTextStyleTable(PnDbTextStyleTable* table);
    short SetRegAppTable(PnDbRegAppTable* table);
    short SetDimStyleTable(PnDbDimStyleTable* table);
    short SetSymDefTable(PnDbSymDefTable* table);
    short SetHatchPatternTable(PnDbHatchPatternTable* table);
    short SetMlineStyleTable(PnDbMlineStyleTable* table);
    // 1 while something uses a record of the table.
    short IsTableInUse(const PnDbSymbolTable* table) const;
    // Lists handed over (null changes nothing): the dictionaries held and
    // not in the new list are freed, the new ones owned (each once); the
    // libraries are only unlisted, except those the drawing's instances
    // still place, which stay listed after the new ones. Both return 0.
    short SetDictionaryList(std::vector<PnDbDictionary*>* list);
    short SetSymLibraryList(std::vector<PnDbModel*>* list);
    // Font names by combined index (Latin 0 to 29, Korean 30 and up), as
    // the model's file stored them; empty for a new model.
    std::vector<std::string>& FontTable() { return m_fontTable; }
    const std::vector<std::string>& FontTable() const { return m_fontTable; }
    // The copy map, present only while copies are enrolled (null otherwise);
    // the model does not own it.
    PnDbRecordMap* CopyMap() const { return m_pCopyMap; }
    void SetCopyMap(PnDbRecordMap* map) { m_pCopyMap = map; }

    // Sets the layer's count to the number of entities on it (part
    // instances and the top part included).
    void UpdateLayerCount(PnDbLayerTableRecord* layer);
    // The layer's entities freed throughout the drawing (journalled); the
    // second form only the arcs and unbounded lines on it. The snap engine
    // and the previous selection let go of each freed entity.
    void SubFreeLayerWithEntity(PnDbLayerTableRecord* layer);
    void SubFreeDefinedLineTypeEntityInLayer(PnDbLayerTableRecord* layer, short flag);
    // Moves every user of one layer to another; with a surface they are
    // redrawn.
    void MergeLayer(PnGL* gl, PnDbLayerTableRecord* from, PnDbLayerTableRecord* to);
    void MergeLayer(PnDbLayerTableRecord* from, PnDbLayerTableRecord* to);
    // Every entity, part and layer using `from` uses `to` (null: solid).
    void MergeLinetype(PnDbLinetypeTableRecord* from, PnDbLinetypeTableRecord* to);
    // Every user of a style record of that type (6 text, 7 dimension, 14
    // multi-line style) uses `to`.
    void MergeStyle(short type, const PnDbSymbolTableRecord* from, PnDbSymbolTableRecord* to);
    // Instances of the model's parts (external parts' drawings left alone)
    // placing `from` place `to`.
    void MergeSymDef(const PnDbSymDefTableRecord* from, PnDbSymDefTableRecord* to);
    // The external definitions the model's parts place, at any depth, each
    // once, in the order met.
    void GetExternSymDefList(std::vector<PnDbSymDefTableRecord*>& out) const;
    // The text style of that name gets the number of its users as its
    // count, which is returned; 0 when there is no such style.
    std::uint32_t UpdateTextStyleNoRef(const std::string& name);
    // Dimensions of the model that use a text style of that name (1).
    short TextStyleIsUsedForDim(const std::string& name) const;

    PnDbPart* TopPart() const { return m_pTopPart; }
    PnDbPart* CurPart() const { return m_pCurPart; }
    short SetTopPart(PnDbPart* part);
    // Makes the instance current (journalled); 0 for null, a visit below 1
    // or the part and visit already current.
    short SetCurPart(PnDbPart* part, std::int16_t visit);
    std::int16_t VisitCount() const { return m_nVisitCount; }
    const PnGeMatrix& CurMatrix() const { return m_curMatrix; }
    // Stores the placement of the current instance as it is given.
    void SetMatrix(const PnGeMatrix& m) { m_curMatrix = m; }

    // Appended to the part's data (the current part without one); journalled.
    POSITION AddEntity(PnDbEntity* entity, PnDbPart* part = nullptr);
    short SubtractEntity(PnDbEntity* entity, PnDbPart* part = nullptr);
    // Journals the removal, then removes and frees the entity.
    short SubFreeEntity(PnDbEntity* entity, PnDbPart* part = nullptr);

    const std::string& Version() const { return m_version; }
    void SetVersion(const std::string& v) { m_version = v; }
    // The version as a number (read whatever the locale).
    double VersionNumber() const;
    std::int16_t Is3DFlag() const { return m_n3DFlag; }
    void Set3DFlag(std::int16_t on) { m_n3DFlag = on; }
    std::int16_t IsModified() const { return m_nModified; }
    void SetModifiedFlag(std::int16_t on) { m_nModified = on; }
    PnHostDocument* Document() const { return m_pDocument; }
    void SetDocument(PnHostDocument* doc) { m_pDocument = doc; }
    // The model's own document (one a loader left it, holding its embedded
    // items), made its document and deleted with it.
    void AdoptDocument(PnHostDocument* doc);
    std::int16_t BkColor() const { return m_nBkColor; }
    std::int16_t SetBkColor(std::int16_t c);
    // The current drawing attributes new entities take through the system.
    std::int16_t Color() const { return m_nColor; }
    std::int16_t SetColor(std::int16_t c);
    double Width() const { return m_dWidth; }
    // A width of 0 or more, or -1 (by layer) or -2 (by block); the old one.
    double SetWidth(double w);
    double Scale() const { return m_dScale; }
    // Only positive scales; the old one.
    double SetScale(double s);

    // Header values.
    double DrawScale() const { return m_dDrawScale; }
    // 0 for a scale below the numeric tolerance.
    short SetDrawScale(double s);
    std::int16_t Unit() const { return m_nUnit; }
    void SetUnit(std::int16_t u) { m_nUnit = u; }
    const std::string& Date() const { return m_date; }
    void SetDate(const std::string& d) { m_date = d; }
    const PnGePoint& Origin() const { return m_origin; }
    void SetOrigin(const PnGePoint& p) { m_origin = p; }
    const std::string& Owner() const { return m_owner; }
    void SetOwner(const std::string& s) { m_owner = s; }
    const std::string& Project() const { return m_project; }
    void SetProject(const std::string& s) { m_project = s; }
    const std::string& Description() const { return m_description; }
    void SetDescription(const std::string& s) { m_description = s; }
    const std::string& PathName() const { return m_pathName; }
    void SetPathName(const std::string& s) { m_pathName = s; }
    void GetMBox(PnGePoint& min, PnGePoint& max) const {
        min = m_boxMin;
        max = m_boxMax;
    }
    void SetMBox(const PnGePoint& min, const PnGePoint& max) {
        m_boxMin = min;
        m_boxMax = max;
    }
    // Draw scale, unit, date, version, box, file name, origin and the
    // three title fields, in that order.
    void Get(double& drawScale, std::int16_t& unit, std::string& date, std::string& version,
             PnGePoint& boxMin, PnGePoint& boxMax, std::string& fileName, PnGePoint& origin,
             std::string& owner, std::string& project, std::string& description) const {
        drawScale = m_dDrawScale;
        unit = m_nUnit;
        date = m_date;
        version = m_version;
        boxMin = m_boxMin;
        boxMax = m_boxMax;
        fileName = m_fileName;
        origin = m_origin;
        owner = m_owner;
        project = m_project;
        description = m_description;
    }
    // The box of the top part's tree.
    void SetMBox();
    // Every box of the tree recomputed, then the model's.
    void SetMBoxAll();
    void GetLimits(PnGePoint& min, PnGePoint& max) const {
        min = m_limMin;
        max = m_limMax;
    }
    void SetLimits(const PnGePoint& min, const PnGePoint& max) {
        m_limMin = min;
        m_limMax = max;
    }
    std::int16_t HostWord() const { return m_nHostWord; }
    double HostValue() const { return m_dHostValue; }
    void SetHostValues(std::int16_t word, double value) {
        m_nHostWord = word;
        m_dHostValue = value;
    }
    // The counter, then one more.
    std::int32_t GetNextOleEntId() { return m_nNextOleId++; }

    // Font names: "" and 0 outside the table; AddFontName gives the new
    // index, 0 for a name present.
    std::string FontName(std::int16_t i) const;
    short SetFontName(std::int16_t i, const std::string& name);
    short AddFontName(const std::string& name);
    short SetFontTable(const std::vector<std::string>* table);

    // Dictionaries (owned), by name.
    PnDbDictionary* Dictionary(const std::string& name) const;
    short AddDictionary(PnDbDictionary* dictionary);
    short DeleteDictionary(const std::string& name);
    const std::vector<PnDbDictionary*>& DictionaryList() const { return m_dictionaries; }

    // Records routed to their table by record type (1 line type, 6 text
    // style, 7 dimension style, 8 hatch pattern, 10 symbol definition, 14
    // multi-line style, any other the layer table). A record is freed only
    // when it did leave its table.
    short AddSymbolTableRecord(PnDbSymbolTableRecord* record);
    short SubtractSymbolTableRecord(PnDbSymbolTableRecord* record);
    short SubFreeSymbolTableRecord(PnDbSymbolTableRecord* record);
    // Asked of the model, these never look into the tables: always 0.
    short IsInDimStyleTable(const PnDbDimStyleTableRecord*) const { return 0; }
    short IsInHatchStyleTable(const PnDbHatchPatternTableRecord*) const { return 0; }
    short IsInLineTypeTable(const PnDbLinetypeTableRecord*) const { return 0; }
    short IsInMlineStyleTable(const PnDbMlineStyleTableRecord*) const { return 0; }
    short IsInTextStyleTable(const PnDbTextStyleTableRecord*) const { return 0; }

    // The symbol library of that file name, null when none is listed.
    PnDbModel* SymLibrary(const std::string& fileName) const;
    short DeleteSymLibrary(const std::string& fileName);

    // External parts: drawings loaded for the parts that refer to them,
    // owned by this model.
    short AddExternPart(PnDbModel* model);
    short DeleteExternPart(const std::string& fileName);
    PnDbModel* ExternPartPtr(const std::string& fileName) const;
    short IsExistExternPart(const std::string& fileName) const;
    const std::vector<PnDbModel*>& ExternParts() const { return m_externParts; }
    // The top part data of the drawing at a path stored in this drawing:
    // the path is looked for only in this drawing's folder and the host's
    // configured folders; a drawing that is being loaded already (a cycle)
    // is refused. Null with the reason in *why.
    PnDbPartData* LoadExternPart(const std::string& storedPath, std::string* why);
    // The file a path stored in this drawing names, in this drawing's folder
    // or a configured folder; empty when there is none.
    std::string StoredFilePath(const std::string& storedPath) const;

    // Drawing: everything but the current instance's own entities, then
    // those in their own colours; the surface is left as it was.
    void Draw(PnGL* gl);
    void DrawWorkPart(PnGL* gl, std::int16_t colour);
    void DrawExceptWorkPart(PnGL* gl, std::int16_t workPartMode);
    // The same through the entities' 3D drawing; a null surface is the
    // active view's.
    void Draw3D(PnGL* gl);
    void DrawWorkPart3D(PnGL* gl, std::int16_t colour);
    void DrawExceptWorkPart3D(PnGL* gl, std::int16_t workPartMode);
    // The drawing in the painting layer's kind order on the surface's
    // device context.
    void DrawGDIEntity(PnGL* gl);
    // The region min to max into a device context of width × height.
    void Draw(dvp::DvDC* dc, long width, long height, const PnGePoint& min, const PnGePoint& max);
    // On every view of the document (null surface), or on the one given.
    void DrawAll();
    void DrawWorkPartOnAllWindow(std::int16_t colour);
    void DrawPartOnAllWindow(const PnGeMatrix& placement, PnDbPart* part, std::int16_t visit,
                             std::int16_t colour, PnGL* gl = nullptr);
    // Every instance of the part.
    void _DrawPartOnAllWindow(PnDbPart* part, std::int16_t colour, PnGL* gl = nullptr);
    // Colour -10 draws nothing; a shared part outside the work-part mode
    // is drawn in all its instances.
    void MDrawPartOnAllWindow(const PnGeMatrix& placement, PnDbPart* part, std::int16_t visit,
                              std::int16_t colour, PnGL* gl = nullptr);
    short DrawEntityOnAllWindow(const PnGeMatrix& placement, PnDbEntity* entity,
                                std::int16_t colour, PnGL* gl = nullptr);
    void _DrawEntityOnAllWindow(PnDbPart* part, PnDbEntity* entity, std::int16_t colour,
                                PnGL* gl = nullptr);
    // As above; an entity outside the current instance takes the colour of
    // parts not worked in, unless it is erased (-8) or parts keep their own
    // colours.
    void MDrawEntityOnAllWindow(PnDbPart* part, const PnGeMatrix& placement, PnDbEntity* entity,
                                std::int16_t colour, PnGL* gl = nullptr);
    // The entities on the layer (the layer counts them), in the pen colour
    // given (-9 their own), and the redraw of what a change of a style
    // touched (PnDbPartData::DrawByStyle) through every part instance: on
    // the surface given, or on the active view through a device context of
    // the view window.
    void DrawEntityOnLayer(PnDbLayerTableRecord* layer, std::int16_t colour, PnGL* gl = nullptr);
    void DrawByStyle(PnDbSymbolTableRecord* record, int kinds, PnDbSymbolTableRecord* other,
                     PnGL* gl = nullptr);
    // The layer's entities in every part instance erased and drawn in the
    // layer's look now (after its colour or line type changed).
    void UpdateLayer(PnGL* gl, PnDbLayerTableRecord* layer);
    // Erases on every view the dimensions that draw a definition as a user
    // arrow, that are of a dimension style, or whose text style is the one
    // given; or every dimension. Built by the dimensions, as the upkeep
    // below is.
    void DrawDimWithErase(const PnDbSymDefTableRecord* arrow);
    void DrawDimWithErase(const PnDbDimStyleTableRecord* style);
    void DrawDimWithErase(const PnDbTextStyleTableRecord* style);
    void DrawAllDimWithErase();
    // Dimension and text upkeep over every part (each content once), erased
    // first where the look changes and redrawn on every view: thousands
    // grouping and units of the numbers, the style's or text style's look
    // measured again, the boxes, a user arrow replaced; texts of a style
    // (with copy taking the style's metrics) bound to it again, or drawn in
    // a colour with the dimensions of that text style.
    void UpdateAllDimWithComma(short on);
    void UpdateAllDimWithUnit(short on);
    void UpdateAllDimWithDimStyle(const PnDbDimStyleTableRecord* style);
    void UpdateAllDimWithTextStyle(const PnDbTextStyleTableRecord* style);
    void UpdateAllDimWithDimLine();
    void UpdateAllDimWithUserArrow(const PnDbSymDefTableRecord* from, PnDbSymDefTableRecord* to);
    void UpdateAllTextWithTextStyle(PnDbTextStyleTableRecord* style, short copy);
    void RedrawWithTextStyle(const PnDbTextStyleTableRecord* style, std::int16_t colour);
    // Markers at the ends, centres and vertices of the current part's
    // visible entities; 0 (nothing drawn) when a kind has 1000 or more.
    static constexpr int kMaxMarkers = 999;
    short DisplayVertex(PnGL* gl);
    // Named views: 1 a new view, 0 one overwritten (or nothing saved
    // without a surface or view table); RestoreView 0 without such a view,
    // 1 when the twist changed (the drawing must be regenerated).
    short SaveView(const std::string& name, PnGL* gl);
    short RestoreView(const std::string& name, PnGL* gl);
    short DeleteView(const std::string& name);
    // The drawing on the plotter (HP-GL on the display's plot file): the
    // current instance, the rest, then the stamps of the plot settings.
    void HPGLDraw(PnGL* gl);
    // The drawing as a placeable metafile of width × height pixels (ten
    // logical units a pixel, fewer when 16 bits would not hold them); 0,
    // with a message, for an empty drawing or a file not written.
    short SaveAsWMF(const char* path, int width, int height);
    // The drawing as a picture of a hundredth more than width × height
    // pixels in the format given: PNG, JPEG (quality 1 to 100, 75 for any
    // other value), 24-bit BMP or TIFF (LZW).
    static constexpr short kImagePng = 1;
    static constexpr short kImageJpeg = 2;
    static constexpr short kImageBmp = 3;
    static constexpr short kImageTiff = 4;
    short SaveAsImage(const char* path, short format, int width, int height, long quality);
    // The drawing axes for the isometric mode, turned by angle (radians).
    short SetUV(double angle);
    std::int16_t IsoMode() const { return m_nIsoMode; }
    void SetIsoMode(std::int16_t mode) { m_nIsoMode = mode; }
    const PnGeVector& UAxis() const { return m_u; }
    const PnGeVector& VAxis() const { return m_v; }

    // Another drawing taken in. Merging places its whole tree as a part of
    // the current part (its top part comes over; the source is left
    // without one), or, as an external part, refers to it. Inserting moves
    // its entities into the current part; out is its emptied top part,
    // which the source still owns. Every object gets a handle of this
    // drawing; layers and line types become this drawing's records of the
    // same names (copies are added where missing). 0 for nothing to take.
    // With shareData the part given in out takes a copy of the source's
    // content (the source keeps it). The source's tables are merged into
    // this drawing's first, and its XTDP data (not by Merge, which places
    // into the top part).
    short MergeCurPart(PnDbModel* source, PnDbPart*& out, short asExternal,
                       const PnGeMatrix& placement, short shareData = 0);
    short Merge(PnDbModel* source, PnDbPart*& out, short asExternal, const PnGeMatrix& placement,
                short shareData = 0);
    // The drawing the host's file interface loads (into gp's loaded-model
    // slot) merged into the current part; the host's result, 0 when
    // nothing was merged.
    short Merge(const std::string& path, PnDbPart*& out, const PnGeMatrix& placement,
                short asExternal);
    // A drawing file placed as a part of the current part at a point: as a
    // reference to an external part (listed once), or as its content read
    // anew (a listed drawing stays whole for its references).
    // Null when the host's file interface loads nothing.
    PnDbPart* LoadExternPart(const std::string& name, const PnGePoint& at, short asExternal);
    // The boxes of the texts (kinds bit 1) and dimensions (bit 2) of the
    // style recomputed in every part instance.
    void ResetMBoxByStyle(const PnDbSymbolTableRecord* style, int kinds);
    // The top part's UpdateLocalDimRecord.
    void UpdateLocalDimRecord(PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data);
    // Draw-scale dependent data scaled by ratio: the text and dimension
    // styles, and with entities the texts, dimensions and frames of the
    // drawing's part tree.
    void DrawScaleChangeCurrentData(double ratio, short withEntities);
    short InsertModel(PnDbModel* source, PnDbPart*& out);
    void EnrollListData(const std::vector<PnDbEntity*>& entities);
    // The same within a walk already begun: parts' content through the
    // parts (each visited once, the visits and marks as the walk left them).
    void EnrollEntities(const std::vector<PnDbEntity*>& entities, short withSymbols);
    // Another drawing as a symbol definition of this one, named `name`: its
    // entities flattened into drawing coordinates, the centre of its box at
    // the origin, their records and definitions made this drawing's. 0 for
    // a taken or empty name, no source or a source with nothing to take.
    short EnrollModelAsGroup(PnDbModel* source, const std::string& name);

    // The part tree. SetTopPartMatrix places the top part (and the current
    // instance with it) by m after its placement.
    void SetTopPartMatrix(const PnGeMatrix& m);
    // The placement of the current instance's parent into out; 1 when the
    // current instance is found in the tree.
    short FFtoCurPart(PnGeMatrix& out);
    // Parts below part (the top part, made current, for null) whose content
    // is empty are freed (journalled), the others searched; how many went.
    int DelEmptyPart(PnDbPart* part = nullptr);
    // The tree as text, a line a part, three blanks a level deeper; a
    // shared content is named "-s" and its number (counted from counter, in
    // order of first appearance). Trimmed at both ends.
    void PrintPartTree(int& counter, std::string& text);
    // With on, the current part stands as the top part (saves write only
    // it) until it is called with on clear.
    void SavePartSaveInfo(short on);
    // The drawing transformed (journalled), or a transformed copy.
    void Xform(const PnGeMatrix& m);
    void XformCopy(const PnGeMatrix& m, PnDbModel*& out);
    // Entities with a colour by layer take their layer's colour, other
    // negative codes 0; in the part (the top part for null) and below.
    void UpdateLogToRealColor(PnDbPart* part = nullptr);
    // Entities set aside: copies of the list held (null ignored), freed,
    // or added to the current part (drawn on every view with redraw).
    void SetSymEleList(const std::vector<PnDbEntity*>* list);
    void FreeSymEleList();
    void RestoreSymEleList(short redraw);
    const std::vector<PnDbEntity*>& SymEleList() const { return m_symEle; }
    // 1 when a definition of the current model or a dimension here uses the
    // style; when a dimension here draws the definition as an arrow.
    short IsUsedDimStyle(const PnDbDimStyleTableRecord* style) const;
    short SymDefIsUsedForDim(const PnDbSymDefTableRecord* def) const;
    // Libraries no definition of the drawing comes from are unlisted; Purge
    // also deletes unused definitions (at most 10 passes).
    void DeleteUnusedSymLib();
    void Purge();
    // Reactors: owned once added (null ignored); removing frees it.
    void AddModelReactor(PnModelReactor* reactor);
    void RemoveModelReactor(PnModelReactor* reactor);
    const std::vector<PnModelReactor*>& Reactors() const { return m_reactors; }
    // The record type of the current line type of the current model (1),
    // 0 without one; nothing changes.
    short SetCurLineType(const std::string& name) const;
    // This drawing's user-defined entities of the application as proxies
    // (in its parts and definitions, in their places), and back; how many.
    int ConvertUdEntToPrxEnt(const std::string& app);
    int ConvertPrxEntToUdEnt(const std::string& app);
    // The same for every class in the system's registry of user-defined
    // entity classes; how many in all.
    int ConvertAllUdEntToPrxEnt();
    int ConvertAllPrxEntToUdEnt();

    // Placement of the visit-th instance of a part in drawing coordinates.
    short FindResultMatrix(PnDbPart* part, std::int16_t visit, PnGeMatrix& out);
    short GetPartParentMatrix(PnDbPart* part, std::int16_t visit, PnGeMatrix& out);
    // Part data in the tree, each once.
    long GetPartNum();
    short GetPartFromName(PnDbPart*& out, const std::string& name);

    // Files. Saves go through a private file beside the target, which
    // replaces it only once it is complete: a failed or interrupted save
    // leaves the earlier file as it was. Reads never write to the file.
    // 1 done, 0 not (the reason in LastFileReport()). A saved file names
    // itself, whatever the drawing is called.
    // A drawing shown in a view of its document (not a symbol library)
    // ends its MDB file with a preview: the thumbnail's BMP bytes, their u32
    // size and a 15-byte marker.
    short SaveMdbFile(const char* path, short mode);
    static constexpr std::size_t kMdbPreviewMarkerSize = 15;
    static std::string MdbPreviewMarker();
    // The preview's BMP bytes found from the end of an MDB file's bytes;
    // empty when it has none.
    static std::string ReadMdbPreview(const std::string& fileBytes);
    short ReadMdbFile(const char* path);
    // The MDB body in the filer's direction (1, 0 refused).
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer, short mode);
    using PnDbObject::MdbSerialize;
    // A preview may go with the compound file (a 4-bit bitmap's archive
    // form, already made).
    short SaveMdwFile(const char* path, short mode, const std::string* preview = nullptr);
    short ReadMdwFile(const char* path);
    // The archive body of the compound file.
    void Serialize(PnArchive& ar) override;
    // What the last save or read did not do or left out, one line each.
    const std::string& LastFileReport() const { return m_fileReport; }
    // A line of what a read in progress leaves out; counts of one kind add
    // up in its line.
    void NoteFileProblem(const std::string& what, int count = 1);
    // The line a read gives for the line types it dropped.
    static constexpr const char* kDashlessLinetypes =
        "line types without dashes (their lines drawn solid)";
    // Handle table, tables and parts go; the model is empty, for a read.
    void ResetContent();

    // Routings to formats this library does not read or write: "not done".
    short ReadFileToPart(const char*, PnDbPart*&, short) { return 0; }
    short ReadAnyFile(const char*, short) { return 0; }
    short SaveAnyFile(const char*, short) { return 0; }
    short ReadMdtFile(const char*) { return 0; }
    short SaveMdtFile(const char*) { return 0; }
    const std::string& FileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }
    // 2 or 3 for a symbol library (older or model database form), else 0.
    std::int16_t IsSymLib() const { return m_nSymLib; }
    void SetIsSymLib(std::int16_t kind) { m_nSymLib = kind; }
    // The symbol libraries the model uses (not owned).
    short AddSymLibrary(PnDbModel* lib);
    void RemoveSymLibrary(PnDbModel* lib);
    short IsRefered(const PnDbModel* lib) const;
    const std::vector<PnDbModel*>& SymLibraryList() const { return m_symLibs; }
    // The timer whose messages long draws dispatch.
    int RedrawTimer() const { return m_nRedrawTimer; }
    void SetRedrawTimer(int id) { m_nRedrawTimer = id; }
    // Point display mode and size of points drawn in the DXF manner.
    std::int16_t PointDisplayMode() const { return m_nPdMode; }
    void SetPointDisplayMode(std::int16_t mode) { m_nPdMode = mode; }
    double PointDisplaySize() const { return m_dPdSize; }
    void SetPointDisplaySize(double size) { m_dPdSize = size; }
    // The line type scale of absolute line type scaling.
    double LtScale() const { return m_dLtScale; }
    // Only positive scales; the old one.
    double SetLtScale(double scale);
    // The view's twist (radians), kept in the current viewport.
    double TwistTheta() const;
    void SetTwistTheta(double radians);
    // Stores the twist and turns the top part and the current matrix by it
    // about the centre (the origin for null).
    short SetTwistTheta(const PnGePoint* centre, double radians);
    void GetTwistMat(PnGeMatrix& out, const PnGePoint& centre) const;
    short IsTwisted() const;
    // The inverse of the current-part matrix (identity when it has none):
    // the one stored by SetInvMatrix while it still undoes the current
    // matrix, else derived from it.
    PnGeMatrix CurInvMatrix() const;
    // Stores an inverse computed elsewhere; never trusted beyond the current
    // matrix it undoes.
    void SetInvMatrix(const PnGeMatrix& m) { m_curInvMatrix = m; }

    // Creates every missing table (without default records), for a read.
    void NewTable();
    // Font slots in the files: 30 Latin, then 30 Korean.
    static constexpr int kFontSlots = 60;

private:
    // A placement found below the top part, with the top's own matrix.
    void PlaceInTop(const PnDbPart* part, PnGeMatrix& out) const;
    struct Placement {
        PnDbPart* part;
        PnGeMatrix matrix;
    };
    using PlacedVisit = std::function<void(PnDbEntity*, const std::vector<Placement>&)>;
    using PlacedDimVisit = std::function<void(PnDbDimension*, const std::vector<Placement>&)>;
    // The entities of a kind list throughout the tree below `from` (placed
    // by its matrix), each once, with the parts that place it and their
    // placements. The parts' upkeep walks are these.
    friend class PnDbPart;
    void ForEachPlaced(PnDbPart* from, std::int16_t kind, const PlacedVisit& visit);
    void ForEachPlacedDim(PnDbPart* from, const PlacedDimVisit& visit);
    // The entity drawn on every view in each placement.
    void DrawPlaced(const std::vector<Placement>& at, PnDbEntity* e, std::int16_t colour);
    void EraseDimensions(PnDbPart* from, const std::function<bool(PnDbDimension*)>& which);
    void ChangeDimensions(PnDbPart* from, const std::function<bool(PnDbDimension*)>& which,
                          const std::function<void(PnDbDimension*)>& change, bool erase);
    void DeleteTopPart();
    // What every read ends with: the handle table packed, boxes set, the
    // add-ons' entities back from their proxies and line types without
    // dashes gone (their lines draw solid); how many line types went.
    int EndRead();
    template <class T> short TakeTable(T*& slot, T* table);
    // The symbol definition tables of the libraries the drawing places from.
    std::unordered_set<const PnDbObject*> UsedLibraryTables() const;
    short MergeInto(PnDbPart* into, PnDbModel* source, PnDbPart*& out, short asExternal,
                    const PnGeMatrix& placement, short shareData, bool withXtdp);
    void MergeTables(PnDbModel* source, PnDbPart* part);
    void MergeXtdp(PnDbModel* source);
    // Deletes a drawing loaded for a merge while it is the current model.
    static void DeleteLoaded(PnDbModel* model);
    // The top part placed by m; the current matrix follows.
    void _SetTopPartMatrix(const PnGeMatrix& m);
    void DrawWorkPartWith(PnGL* gl, std::int16_t colour, bool in3D);
    void DrawExceptWorkPartWith(PnGL* gl, std::int16_t workPartMode, bool in3D);
    // The end of a save or read: a refused read leaves a usable empty
    // drawing and every read a recording journal; the report is made and
    // shown. 1 when there was no failure.
    short FinishFile(const char* path, const std::string& failure, const std::string& problems,
                     bool read);
    void EnrollEntity(PnDbEntity* e);
    // Layer counts start from nothing before the entities that are read
    // count themselves in.
    void ClearLayerCounts();
    // Text styles likewise: the texts and symbol definitions read after
    // them count themselves in (a stored count would count them twice).
    void ClearTextStyleCounts();
    void HeaderIO(PnMdbFiler* filer);
    void FontTableIO(PnMdbFiler* filer);
    void SymLibIO(PnMdbFiler* filer);
    void TablesIO(PnMdbFiler* filer);
    void DictionaryIO(PnMdbFiler* filer);
    void PartIO(PnMdbFiler* filer);
    void ThumbNailIO(PnMdbFiler* filer);
    void SymLibForm(PnArchive& ar);
    void DictionaryForm(PnArchive& ar);
    // A library a drawing names: the loaded one, or read from the
    // drawing's folder or a configured folder and added to the system.
    PnDbModel* LoadLibrary(const std::string& name, std::string* why);

    PnDbLayerTable* m_pLayerTable = nullptr;
    PnDbLinetypeTable* m_pLinetypeTable = nullptr;
    PnDbHatchPatternTable* m_pHatchTable = nullptr;
    PnDbTextStyleTable* m_pTextStyleTable = nullptr;
    PnDbDimStyleTable* m_pDimStyleTable = nullptr;
    PnDbMlineStyleTable* m_pMlineStyleTable = nullptr;
    PnDbRegAppTable* m_pRegAppTable = nullptr;
    PnDbUCSTable* m_pUCSTable = nullptr;
    PnDbViewTable* m_pViewTable = nullptr;
    PnDbVPortTable* m_pVPortTable = nullptr;
    PnDbXtdpGlobal* m_pXtdpGlobal = nullptr;
    PnDbSymDefTable* m_pSymDefTable = nullptr;
    std::vector<std::string> m_fontTable;
    std::vector<PnDbDictionary*> m_dictionaries;
    std::vector<PnDbModel*> m_externParts;
    double m_dDrawScale = 1.0;
    std::int16_t m_nUnit = 0;
    std::string m_date;
    PnGePoint m_origin;
    std::string m_owner;
    std::string m_project;
    std::string m_description;
    std::string m_pathName;
    PnGePoint m_boxMin{3.4028234663852886e38, 3.4028234663852886e38, 0.0};
    PnGePoint m_boxMax{-3.4028234663852886e38, -3.4028234663852886e38, 0.0};
    PnGePoint m_limMin;
    PnGePoint m_limMax{210.0, 297.0, 0.0};
    std::int16_t m_nHostWord = 0;
    double m_dHostValue = 0.0;
    std::int32_t m_nNextOleId = 0;
    std::string m_fileReport;
    std::int16_t m_nIsoMode = 0;
    PnGeVector m_u{1.0, 0.0, 0.0};
    PnGeVector m_v{0.0, 1.0, 0.0};
    std::int16_t m_nColor = -1;
    double m_dWidth = 0.0;
    double m_dScale = 1.0;
    std::string m_fileName;
    // The file a save is writing, named in its header; empty otherwise.
    std::string m_savingTo;
    std::int16_t m_nSymLib = 0;
    std::vector<PnDbModel*> m_symLibs;
    PnDbRecordMap* m_pCopyMap = nullptr;
    PnDbPart* m_pTopPart = nullptr;
    PnDbPart* m_pCurPart = nullptr;
    std::string m_version;
    PnDbStubManager* m_pStubs = nullptr;
    PnDbClassManager* m_pClassManager;
    PnGeMatrix m_curMatrix;
    PnGeMatrix m_curInvMatrix;
    std::int16_t m_nVisitCount = 1;
    PnHostDocument* m_pDocument = nullptr;
    PnHostDocument* m_pOwnDocument = nullptr;
    std::int16_t m_nModified = 0;
    PnUndo* m_pUndo = nullptr;
    std::int16_t m_nBkColor = 10;
    std::int16_t m_n3DFlag = 0;
    int m_nRedrawTimer = 0;
    // The top part while SavePartSaveInfo stands the current part in for it.
    PnDbPart* m_pSavedTopPart = nullptr;
    std::vector<PnDbEntity*> m_symEle;
    std::vector<PnModelReactor*> m_reactors;
    std::int16_t m_nPdMode = 0;
    double m_dPdSize = 0.0;
    double m_dLtScale = 1.0;
    double m_dTwist = 0.0;
};
