#pragma once
// One drafting drawing in memory: its handle table, class-name table, undo
// journal, its symbol tables (layers, line types, hatch patterns, text,
// dimension and multi-line styles, registered applications, UCS, views,
// viewports), its XTDP tables and the tree of parts that holds every entity,
// with the current part the user works in. Its files, drawing, merging and
// symbol definitions come with the model issue (see README.md).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "pnshape/PnGeMatrix.h"
#include "pnstore/PnDbObject.h"

class PnDbClassManager;
class PnDbDimStyleTable;
class PnDbEntity;
class PnDbMlineStyleTable;
class PnDbRegAppTable;
class PnDbTextStyleTable;
class PnDbUCSTable;
class PnDbViewTable;
class PnDbVPortTable;
class PnDbXtdpGlobal;
class PnDbHatchPatternTable;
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

// Source records to their copies while copied entities are enrolled.
using PnDbRecordMap = std::unordered_map<const PnDbSymbolTableRecord*, PnDbSymbolTableRecord*>;

// The host document that shows a model.
class PNSTORE_EXPORT PnHostDocument {
public:
    virtual ~PnHostDocument();
    virtual void SetModifiedFlag(bool modified) = 0;
};

class PNSTORE_EXPORT PnDbModel : public PnDbObject {
    PN_DECLARE_SERIAL(PnDbModel)
public:
    explicit PnDbModel(const PnDbObject* owner = nullptr,
                       const std::string& version = std::string("3.00"));
    // Frees the part tree, the tables, the journal and then the handle table.
    ~PnDbModel() override;

    // A usable empty model: the handle table (the model registers in it),
    // the layer table (with layer "0" when full), the top part "root" (when
    // full) as the current part, and a recording undo journal (withUndo) or
    // one that records nothing.
    void InitModel(short withUndo, short full);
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
    // up there); null until the model holds symbol definitions.
    PnDbSymbolTable* SymDefTable() const { return m_pSymDefTable; }
    void SetSymDefTable(PnDbSymbolTable* table) { m_pSymDefTable = table; }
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
    // Moves every user of one layer to another; with a surface they are
    // redrawn.
    void MergeLayer(PnGL* gl, PnDbLayerTableRecord* from, PnDbLayerTableRecord* to);
    void MergeLayer(PnDbLayerTableRecord* from, PnDbLayerTableRecord* to);
    // Every entity, part and layer using `from` uses `to` (null: solid).
    void MergeLinetype(PnDbLinetypeTableRecord* from, PnDbLinetypeTableRecord* to);
    // Every user of a style record of that type (6 text, 7 dimension, 14
    // multi-line style) uses `to`.
    void MergeStyle(short type, const PnDbSymbolTableRecord* from, PnDbSymbolTableRecord* to);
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
    std::int16_t BkColor() const { return m_nBkColor; }
    std::int16_t SetBkColor(std::int16_t c);
    // The current drawing attributes new entities take through the system.
    std::int16_t Color() const { return m_nColor; }
    void SetColor(std::int16_t c) { m_nColor = c; }
    double Width() const { return m_dWidth; }
    void SetWidth(double w) { m_dWidth = w; }
    double Scale() const { return m_dScale; }
    void SetScale(double s) { m_dScale = s; }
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
    void SetLtScale(double scale) { m_dLtScale = scale; }
    // The view's twist (radians).
    double TwistTheta() const { return m_dTwist; }
    void SetTwistTheta(double radians) { m_dTwist = radians; }
    short IsTwisted() const;
    // The inverse of the current-part matrix (identity when it has none).
    PnGeMatrix CurInvMatrix() const;

private:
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
    PnDbSymbolTable* m_pSymDefTable = nullptr;
    std::vector<std::string> m_fontTable;
    std::int16_t m_nColor = -1;
    double m_dWidth = 0.0;
    double m_dScale = 1.0;
    std::string m_fileName;
    std::int16_t m_nSymLib = 0;
    std::vector<PnDbModel*> m_symLibs;
    PnDbRecordMap* m_pCopyMap = nullptr;
    PnDbPart* m_pTopPart = nullptr;
    PnDbPart* m_pCurPart = nullptr;
    std::string m_version;
    PnDbStubManager* m_pStubs = nullptr;
    PnDbClassManager* m_pClassManager;
    PnGeMatrix m_curMatrix;
    std::int16_t m_nVisitCount = 1;
    PnHostDocument* m_pDocument = nullptr;
    std::int16_t m_nModified = 0;
    PnUndo* m_pUndo = nullptr;
    std::int16_t m_nBkColor = 10;
    std::int16_t m_n3DFlag = 0;
    int m_nRedrawTimer = 0;
    std::int16_t m_nPdMode = 0;
    double m_dPdSize = 0.0;
    double m_dLtScale = 1.0;
    double m_dTwist = 0.0;
};

// The current model's version as a number; 3.0 without a current model.
PNSTORE_EXPORT double GfModelVersion();
// The current model's 3D flag; 0 without one.
PNSTORE_EXPORT std::int16_t GfModel3D();
