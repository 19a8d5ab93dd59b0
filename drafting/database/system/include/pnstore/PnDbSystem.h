#pragma once
#include "PnSystemLayer.h"
// The database system object, one per process (gpDbSystem): the open models
// and the current one, the loaded symbol libraries, the library's handle
// table and colour table, the registered add-on applications, the palette
// and the pens of every colour index, the user line type pens, the file-type
// call-backs and the installed TrueType faces. Every other part of the
// library asks it for the current model and the current drawing attributes,
// which it forwards to the current model. Its factories create entities and
// table records in the current model and dispatch add-on commands.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pnshape/PnArrayTemplate.h"
#include "pnshape/PnGePoint.h"
#include "pnshape/PnGeTypes.h"
#include "pnstore/PnDbColorTable.h"
#include "pnstore/PnDimStyleData.h"
#include "pnstore/PnListTemplate.h"
#include "pnstore/pnstore_export.h"

namespace dvp {
class DvPen;
}
class PnDbDimStyleTable;
class PnDbDimStyleTableRecord;
class PnDbEntity;
class PnDbHatchPatternTable;
struct HATCH;
class PnDbHatchPatternTableRecord;
class PnDbLayerTable;
class PnDbLayerTableRecord;
class PnDbLinetypeTable;
class PnDbLinetypeTableRecord;
class PnDbMlineStyleTable;
class PnDbMlineStyleTableRecord;
class PnDbModel;
class PnDbPart;
class PnDbPartData;
class PnGePolyline;
class PnGeSpline;
class PnDbRegAppTable;
class PnDbRegAppTableRecord;
class PnDbStubManager;
class PnDbSymbolTableRecord;
class PnDbSymDefTableRecord;
class PnObList;
class PnDbEntList;
class PnGeMatrix;
class PnDbTextStyleTable;
class PnDbTextStyleTableRecord;
class PnGL;
class PnOleClientItem;
struct FCS_BOX;
struct PsCommandEntry;
struct PsDbMlineElement;

// A reader of external part files of one file type (the code the file
// sniffer gives); registered and owned by the host until the system object
// goes, which frees it.
struct PNSTORE_EXPORT PsFtypeCallBack {
    std::int32_t fileType = 0;
    std::int32_t reserved = 0;
    // Fills the model from the file.
    void (*load)(const char* path, PnDbModel* model) = nullptr;
};

// What the system knows of an installed TrueType face.
struct PNSTORE_EXPORT PsTTFace {
    std::string family;
    std::string file;
};

class PNSTORE_EXPORT PnDbSystem {
public:
    static constexpr int kPaletteSize = 271;
    static constexpr int kColorPens = 260;
    static constexpr int kUserPenRows = 13;

    using BeginOldLibFunc = void (*)();
    using ReadOldLibFunc = int (*)(const char* path, int flag);
    using EndOldLibFunc = void (*)();
    using PostDrawFunc = void (*)(PnDbModel* model, PnGL* gl);
    using PreFreeFunc = void (*)(PnDbModel* model, PnDbEntity* entity);

    PnDbSystem();
    PnDbSystem(const PnDbSystem&) = delete;
    PnDbSystem& operator=(const PnDbSystem&) = delete;
    // Deletes the open models and libraries (each while current), the
    // add-on table (the add-ons are told and freed), the handle table, the
    // pens and the file-type call-backs.
    virtual ~PnDbSystem();

    // The handle table and the add-on table; the colour table back to the
    // defaults.
    void InitDbSystem();

    // While non-zero, new database objects take a handle in the current
    // model's handle table; the model turns it off while it reads or writes
    // a file, so that objects keep the handles stored there.
    std::int16_t HandleEntry() const { return m_nHandleEntry; }
    void SetHandleEntry(std::int16_t on) { m_nHandleEntry = on; }
    // While non-zero, symbol definitions refuse empty, recursive and
    // duplicate definitions.
    std::int16_t SymDefCheck() const { return m_nSymDefCheck; }
    void SetSymDefCheck(std::int16_t on) { m_nSymDefCheck = on; }

    // Hooks around reading a symbol library of the older format.
    BeginOldLibFunc m_pfnBeginOldLib = nullptr;
    ReadOldLibFunc m_pfnReadOldLib = nullptr;
    EndOldLibFunc m_pfnEndOldLib = nullptr;

    PnDbStubManager* StubManager() const { return m_pStubs; }
    PnDbRegAppTable* RegAppTable() const { return m_pRegApps; }

    // Colours: the colour of an index, 0xFFFFFFFF for a negative index or
    // one the table does not hold (the index equal to the count included).
    std::uint32_t Color(std::int16_t index) const;
    // The first index whose colour is the value; -1 for none.
    std::int16_t ColorToNdx(std::uint32_t colour) const;
    // The palette of every model.
    PnDbColorTable* ColorTable() { return &m_colorTable; }
    const PnDbColorTable* ColorTable() const { return &m_colorTable; }

    // The logical palette: 20 standard colours, then the fixed 251.
    void CreatePalette();
    void DeletePalette();
    bool HasPalette() const { return m_bPalette; }
    const std::array<std::uint32_t, kPaletteSize>& Palette() const { return m_palette; }

    // With the cached-pens setting 1: solid pens of width 0 for indices 0
    // to 259 and the two fixed colours (-4, -3); otherwise none.
    void CreateColorPen();
    // Every user line type pen, then the colour pens.
    void DeleteColorPen();
    // The cached pen of an index (0 to 259, -4, -3); null without one.
    dvp::DvPen* ColorPen(std::int16_t index) const;

    // Line type pens, only with the cached-pens setting 1 and for simple
    // line types: 13 per line type name (colours 0 to 10, 257, 258), made on
    // first use and shared by every record of that name. 1 when pens were
    // made, 0 when the record got existing ones or none. The system owns
    // every pen it makes (records only point at them).
    short CreatePenFromLtype(PnDbLinetypeTableRecord* ltype);
    // The pen of that row for the line type of that name; null for none.
    dvp::DvPen* UserLtypePen(short row, const std::string& name) const;
    // A new set of 13 pens for the record, kept apart from the shared ones.
    void MakePens(PnDbLinetypeTableRecord* ltype);
    std::int16_t LtypePensMade() const { return m_bLtypePensMade; }
    void SetLtypePensMade(std::int16_t on) { m_bLtypePensMade = on; }
    // The number of user line types with pens; setting it lower forgets the
    // later names (their pens stay the system's until it goes).
    int PenCount() const { return m_nUserLtypes; }
    void SetPenCount(int n);
    // The columns the pen rows have room for (a multiple of 10).
    int UserPenCapacity() const { return m_nUserCapacity; }

    // Current drawing attributes of the current model.
    std::int16_t CurColor() const;
    void SetCurColor(std::int16_t colour);
    // The background colour index, 10 without a model.
    std::int16_t CurBkColor() const;
    std::int16_t SetCurBkColor(std::int16_t colour);
    // The background colour, 0x02000000 for an index the table lacks.
    std::uint32_t CurBkColorRef() const;
    double CurWidth() const;
    void SetCurWidth(double width);
    double CurScale() const;
    void SetCurScale(double scale);
    // The current line type, the by-layer and by-owner markers included.
    PnDbLinetypeTableRecord* CurLineType() const;
    PnDbLayerTableRecord* CurLayer() const;
    PnDbTextStyleTableRecord* CurTextStyle() const;
    PnDbDimStyleTableRecord* CurDimStyle() const;
    PnDbHatchPatternTableRecord* CurHatPatStyle() const;
    PnDbMlineStyleTableRecord* CurMlineStyle() const;
    short SetCurLineType(const PnDbLinetypeTableRecord* record);
    short SetCurLineType(const std::string& name);
    short SetCurLayer(const PnDbLayerTableRecord* record);
    short SetCurLayer(const std::string& name);
    short SetCurTextStyle(const PnDbTextStyleTableRecord* record);
    short SetCurTextStyle(const std::string& name);
    short SetCurDimStyle(const PnDbDimStyleTableRecord* record);
    short SetCurDimStyle(const std::string& name);
    short SetCurHatPatStyle(const PnDbHatchPatternTableRecord* record);
    short SetCurHatPatStyle(const std::string& name);
    short SetCurMlineStyle(const PnDbMlineStyleTableRecord* record);
    short SetCurMlineStyle(const std::string& name);

    // Models.
    PnDbModel* CurModel() const { return m_pCurModel; }
    // The previous current model.
    PnDbModel* SetCurModel(PnDbModel* model);
    short SetCurModel(const std::string& fileName);
    PnDbModel* GetModel(const std::string& fileName) const;
    void StoreCurModel() { m_pStoredModel = m_pCurModel; }
    void StoreCurModel(PnDbModel* model);
    void RestoreCurModel() { m_pCurModel = m_pStoredModel; }
    PnDbModel* GetPrevModel() const { return m_pStoredModel; }
    short AddModel(PnDbModel* model);
    short DeleteModel(const std::string& fileName);
    short DeleteModel(PnDbModel* model);
    const PnListTemplate<PnDbModel*>& ModelList() const { return m_models; }

    // Symbol libraries.
    short AddSymLib(PnDbModel* lib);
    short DeleteSymLib(PnDbModel* lib);
    short DeleteSymLib(const std::string& fileName);
    short DeleteUnusedSymLibs();
    short SetCurSymLib(const std::string& fileName);
    PnDbModel* SetCurSymLib(PnDbModel* lib);
    PnDbModel* CurSymLib() const { return m_pCurSymLib; }
    PnDbModel* SymLibPtr(const std::string& fileName) const;
    // Letter case aside.
    short IsExistSymLib(const std::string& fileName) const;
    PnListTemplate<PnDbModel*>* DbSymLibListPtr() { return &m_symLibs; }

    // Files. A drawing read becomes an open model and stays current; the
    // other loads and saves put the current model back. Compressed files
    // are unpacked into a private scratch file, never in place. Each
    // failure is told through the host's messages and gives null (or 0).
    PnDbModel* LoadFile(const char* path, int unused = 0);
    // The model written as a compound file; 1 when written.
    int SaveFile(const char* path, PnDbModel* model, int unused = 0);
    // The drawing of an external part: a compound file through a document,
    // else the reader registered for its file type.
    PnDbModel* LoadPart(const char* path, int reload);
    // Null when no reader of that file type is registered or the read
    // fails (a part that holds nothing read fails too).
    PnDbModel* LoadExternalPart(const std::string& path, short fileType);
    // A symbol library, read once (the caller lists it with AddSymLib).
    PnDbModel* LoadSymLib(const char* path, int unused = 0);
    int SaveSymLib(const char* path, PnDbModel* lib);
    // Every modified library through the host's file interface.
    void SaveSymLib();
    // The host's save mode, and every open model's.
    void SetSaveMode(short mode);

    // File-type call-backs (readers of external part files).
    short AddFtypeCallBack(PsFtypeCallBack* callback);
    short SubractFtypeCallBack(PsFtypeCallBack* callback);
    const PnListTemplate<PsFtypeCallBack*>& FtypeCallBacks() const { return m_callbacks; }

    // The installed TrueType faces (from fontconfig, listed on first use).
    const std::vector<std::string>& TTFaces() const;
    // 1-based place of the face (letter case aside), 0 for none.
    int FindTTFname(const std::string& face) const;
    const std::map<std::string, PsTTFace>& TTFMap() const;

    // Entity factory (built by the model; the dimension makers by the
    // dimensions). Attributes (colour, line type, width, scale, layer)
    // pass through unchanged; the entity's owner is the part's data and it
    // joins the part (the current part for null) of the current model.
    // Null, and nothing made, for degenerate geometry or no current model.
    PnDbEntity* CreateLine(PnDbPart* part, const PnGePoint& p1, const PnGePoint& p2,
                           PeLineType kind, std::int16_t colour, PnDbLinetypeTableRecord* ltype,
                           double width, double scale, PnDbLayerTableRecord* layer);
    PnDbEntity* CreatePoint(PnDbPart* part, const PnGePoint& p, PePointType style,
                            std::int16_t colour, PnDbLinetypeTableRecord* ltype, double width,
                            double scale, PnDbLayerTableRecord* layer);
    // Null for a radius below the engine's numeric tolerance.
    PnDbEntity* CreateArc(PnDbPart* part, PeArcType kind, const PnGePoint& centre, double radius,
                          double startAngle, double endAngle, std::int16_t colour,
                          PnDbLinetypeTableRecord* ltype, double width, double scale,
                          PnDbLayerTableRecord* layer);
    // Takes the spline as the entity's geometry (freed when none is made).
    PnDbEntity* CreateSpline(PnDbPart* part, PnGeSpline* spline, std::int16_t colour,
                             PnDbLinetypeTableRecord* ltype, double width, double scale,
                             PnDbLayerTableRecord* layer);
    // A polyline of copies of the geometry and widths (as many as each array
    // holds; a negative default takes its array's first entry).
    PnDbEntity* CreatePolyline(PnDbPart* part, PnGePolyline& geometry,
                               PnArrayTemplate<double>& startWidths,
                               PnArrayTemplate<double>& endWidths, std::int16_t colour,
                               PnDbLinetypeTableRecord* ltype, double width, double scale,
                               PnDbLayerTableRecord* layer, double defStart, double defEnd);
    // Takes the geometry and both arrays (new[], one entry a vertex, or null).
    PnDbEntity* CreatePolyline(PnDbPart* part, PnGePolyline* geometry, std::int16_t colour,
                               PnDbLinetypeTableRecord* ltype, double width, double scale,
                               PnDbLayerTableRecord* layer, double* startWidths, double* endWidths,
                               double defStart, double defEnd);
    // A multi-line through the points (at least two) with the style (the
    // current one for null).
    PnDbEntity* CreateMline(PnDbPart* part, std::int16_t colour, PnDbLinetypeTableRecord* ltype,
                            double width, double scale, PnDbLayerTableRecord* layer,
                            char justification, double mlScale, short closed, int elementCount,
                            PnArrayTemplate<PnGePoint>* points, PnDbMlineStyleTableRecord* style);
    // A hatch of the hatch data, which it takes over (freed when no hatch
    // is made).
    PnDbEntity* CreateHatch(PnDbPart* part, HATCH* hatch, std::int16_t colour,
                            PnDbLinetypeTableRecord* ltype, double width, double scale,
                            PnDbLayerTableRecord* layer);
    // A feature control frame (justification 4) in the part; null for a
    // place or size that is not finite.
    PnDbEntity* CreateFCS(PnDbPart* part, const PnGePoint& origin, double angle, double cellWidth,
                          double rowHeight, short flag, int k, int m, const PnGePoint* points,
                          FCS_BOX* boxes, const char (*texts)[20],
                          const std::int16_t (*engFonts)[20], const std::int16_t (*korFonts)[20],
                          std::int16_t colour, PnDbLinetypeTableRecord* ltype, double width,
                          double scale, PnDbLayerTableRecord* layer);
    // An ellipse (centre, axis angle, x and y radius, start and end angle;
    // equal ends: whole) made a spline in the part.
    PnDbEntity* CreateEllipse(PnDbPart* part, const PnGePoint& centre, double angle, double radiusX,
                              double radiusY, double start, double end, std::int16_t colour,
                              PnDbLinetypeTableRecord* ltype, double width, double scale,
                              PnDbLayerTableRecord* layer);
    // Texts (the style null: the current text style); the full forms take
    // height, width factor, fill, slant, character gap, line gap, adjust,
    // frame kind, angle and mirror flags. An attribute is not added: its
    // caller attaches it.
    PnDbEntity* CreateText(PnDbPart* part, const std::string& text, PnDbTextStyleTableRecord* style,
                           double angle, short mirror, const PnGePoint& p, std::int16_t colour,
                           PnDbLinetypeTableRecord* ltype, double width, double scale,
                           PnDbLayerTableRecord* layer);
    PnDbEntity* CreateText(PnDbPart* part, const std::string& text, PnDbTextStyleTableRecord* style,
                           double height, double widthFactor, short fill, double slant,
                           double charGap, double lineGap, short adjust, short boundType,
                           double angle, short mirror, const PnGePoint& p, std::int16_t colour,
                           PnDbLinetypeTableRecord* ltype, double width, double scale,
                           PnDbLayerTableRecord* layer);
    // A linear (201 to 204) or chain (205) dimension from its two points
    // and the text point, added to the part: the direction by the rule
    // unless given in gpDimVar's DimDir, the value measured and printed
    // (or the user's text, for kind 201), the style's (null: the current
    // style) block or the given local data. Null for another kind,
    // coinciding points (not for 205) or a length that cannot be measured.
    PnDbEntity* CreateLinearDim(PnDbPart* part, const PnGePoint& first, const PnGePoint& second,
                                const PnGePoint& textPoint, short kind, short rule,
                                PnDbDimStyleTableRecord* style, PnDbLayerTableRecord* layer,
                                short horizontal, short directionGiven, short localData,
                                const PsDimStyleRecordData* data, short userText, const char* text);
    PnDbEntity* CreateAttdef(PnDbPart* part, const std::string& text,
                             PnDbTextStyleTableRecord* style, double height, double widthFactor,
                             short fill, double slant, double charGap, double lineGap, short adjust,
                             short boundType, double angle, short mirror, const std::string& s2,
                             const std::string& s3, const std::string& s1, short flag,
                             const PnGePoint& p, std::int16_t colour,
                             PnDbLinetypeTableRecord* ltype, double width, double scale,
                             PnDbLayerTableRecord* layer);
    PnDbEntity* CreateAttrib(PnDbPart* part, const std::string& text,
                             PnDbTextStyleTableRecord* style, double height, double widthFactor,
                             short fill, double slant, double charGap, double lineGap, short adjust,
                             short boundType, double angle, short mirror, const std::string& s2,
                             const std::string& s1, short flag, const PnGePoint& p,
                             std::int16_t colour, PnDbLinetypeTableRecord* ltype, double width,
                             double scale, PnDbLayerTableRecord* layer);
    // A symbol instance of the definition placed by the matrix, with the
    // attribute entities (taken over; may be null), added to the current
    // part; a definition of a symbol library puts that library on the
    // model's library list. Null without a definition or model, or for a
    // matrix that does not place anything.
    PnDbEntity* CreateSymEnt(PnDbPart* part, PnDbSymDefTableRecord* def, const PnGeMatrix& m,
                             std::int16_t colour, PnDbLinetypeTableRecord* ltype, double width,
                             double scale, PnDbLayerTableRecord* layer, PnDbEntList* attribs);
    // A part instance added to the part (required): it places `data`, or a
    // new part data of that name, path, property and origin, by the matrix.
    // Null without a part, for a placement or scale that is not finite or
    // places nothing, and for a part data that places the part's own.
    PnDbEntity* CreateSonPart(PnDbPart* part, const PnGeMatrix& m, double detailScale,
                              PnDbPartData* data, const std::string& name, const std::string& path,
                              const std::string& property, const PnGePoint& origin,
                              std::int16_t colour, PnDbLinetypeTableRecord* ltype, double width,
                              double scale, PnDbLayerTableRecord* layer);

    // Raster images: the image library's entity for the path, else the
    // raster library's placed in the corners; null when neither makes one
    // (a library missing shows host message 84 or 85). Create... adds it.
    PnDbEntity* _CreateImage(const char* path, const PnGePoint& p1, const PnGePoint& p2,
                             PnDbPart* part, std::int16_t colour, PnDbLinetypeTableRecord* ltype,
                             double width, double scale, PnDbLayerTableRecord* layer);
    PnDbEntity* CreateImage(const char* path, const PnGePoint& p1, const PnGePoint& p2,
                            PnDbPart* part, std::int16_t colour, PnDbLinetypeTableRecord* ltype,
                            double width, double scale, PnDbLayerTableRecord* layer);
    // A placeable metafile file placed between the corners (with equal x,
    // from the first corner by the picture's size in tenths); null, with
    // host message 86 telling why, for a file that holds none.
    PnDbEntity* _CreateWmf(const char* path, const PnGePoint& p1, const PnGePoint& p2,
                           PnDbPart* part, std::int16_t colour, PnDbLinetypeTableRecord* ltype,
                           double width, double scale, PnDbLayerTableRecord* layer);
    PnDbEntity* CreateWmf(const char* path, const PnGePoint& p1, const PnGePoint& p2,
                          PnDbPart* part, std::int16_t colour, PnDbLinetypeTableRecord* ltype,
                          double width, double scale, PnDbLayerTableRecord* layer);

    // An embedded object placed where its device rectangle lies on the
    // current surface (corners from left-bottom and right-top); the entity
    // takes the item. Null without an item or a surface. Create... adds it.
    PnDbEntity* _CreateOleEnt(PnOleClientItem* item, PnDbPart* part, std::int16_t colour,
                              PnDbLinetypeTableRecord* ltype, double width, double scale,
                              PnDbLayerTableRecord* layer);
    PnDbEntity* CreateOleEnt(PnOleClientItem* item, PnDbPart* part, std::int16_t colour,
                             PnDbLinetypeTableRecord* ltype, double width, double scale,
                             PnDbLayerTableRecord* layer);
    // An object of a drawing placed between the corners given; the item's
    // device rectangle follows them on the current surface (kept without
    // one). Not added. Null without an item or for non-finite corners.
    PnDbEntity* CreateOleEntFromDWG(PnOleClientItem* item, const PnGePoint& p1, const PnGePoint& p2,
                                    PnDbPart* part, std::int16_t colour,
                                    PnDbLinetypeTableRecord* ltype, double width, double scale,
                                    PnDbLayerTableRecord* layer);

    // Add-on commands go to the current add-on (the one being loaded); an
    // empty group is "PNC_CMDS". 0 without a current add-on or a name.
    int AddCommand(const std::string& group, const std::string& name, void (*fn)(),
                   const char* comment);
    // The comment is host string commentId ("Not Comment Command" for 0).
    int AddCommand(const std::string& group, const std::string& name, void (*fn)(),
                   unsigned int commentId);
    // The first add-on (in loading order) that had the command or group.
    int RemoveCommand(const std::string& name);
    int RemoveGroup(const std::string& group);
    // The command of the add-on loaded last that has it; null for none.
    PsCommandEntry* FindPncCommand(const std::string& name) const;
    // Message 4 to every add-on's entry point; not again while it runs.
    void OnEscape();
    void SendMessageToTCC(std::int32_t code);
    // The add-ons' call-backs after a model was drawn and before an entity
    // is freed.
    void PostDraw(PnDbModel* model, PnGL* gl);
    void PreFreeEntity(PnDbModel* model, PnDbEntity* entity);
    // The add-on of that name, its library (only the file name of `file`
    // counts) loaded from the host's add-on folder, made current so that
    // it can add its commands; null, with the reason, when it cannot be
    // loaded (a record made for it goes again).
    PnDbRegAppTableRecord* LoadAddOn(const std::string& name, const std::string& file,
                                     std::string* error = nullptr);

    // Containers (built by the model). CreateModel leaves the new model current (listed as a
    // library or a model when enlist is set; initialised with init); the
    // library and external-part forms leave the current model as it was,
    // list nothing and keep the path as the model's file name (and, with
    // init, as the table's path or the top part's path).
    PnDbModel* CreateModel(short init, short asLibrary, short enlist);
    PnDbModel* CreateSymLib(const std::string& path, short init);
    PnDbModel* CreateExternalPart(const std::string& path, short init);
    // A definition of the entities in lib's table (the current model's for
    // null). While the definition check is on, an empty list, a list that
    // places a definition of the name at any depth and a taken name give
    // null; with it off a taken name is replaced. The entities are the
    // definition's afterwards.
    PnDbSymDefTableRecord* CreateSymDef(PnDbModel* lib, const std::string& name,
                                        const PnGePoint& base, const std::string& text,
                                        PnObList* entities);
    // The same without the checks (a list that places its own name still
    // gives null: such a definition would nest without end).
    PnDbSymDefTableRecord* _CreateSymDef(PnDbModel* lib, const std::string& name,
                                         const PnGePoint& base, const std::string& text,
                                         PnObList* entities);
    // Every open model, current in turn, converts the application's
    // user-defined entities to proxies or back; the number converted.
    int ConvertUdEntToPrxEnt(const std::string& app);
    int ConvertPrxEntToUdEnt(const std::string& app);
    // The registry of user-defined entity classes, by the application name
    // their entities and proxies carry (compared exactly): a read turns the
    // proxies of every registered name back into entities. 1 when the name
    // was registered or unregistered; 0 for an empty name, a name already
    // registered, or one that is not.
    short RegisterUdEntClass(const std::string& name);
    short UnregisterUdEntClass(const std::string& name);
    const std::vector<std::string>& UdEntClasses() const { return m_udEntClasses; }

    // Table record factory: a null table is the current model's table of
    // the kind; an empty or taken name gives null.
    PnDbSymbolTableRecord* CreateLayer(PnDbLayerTable* table, const std::string& name,
                                       const std::string& property, std::int16_t colour,
                                       const PnDbLinetypeTableRecord* ltype, double width,
                                       std::uint16_t flag);
    PnDbSymbolTableRecord* CreateTextStyle(PnDbTextStyleTable* table, const std::string& name,
                                           const std::string& korFont, const std::string& engFont,
                                           double height, double width, std::int16_t fill,
                                           double slant, double charGap, double lineGap,
                                           std::int16_t adjust, std::int16_t boundType);
    PnDbSymbolTableRecord*
    CreateDimStyle(PnDbDimStyleTable* table, const std::string& name,
                   PnDbTextStyleTableRecord* textStyle, double textHeight, double textWidth,
                   double textSlant, double dimSpace, std::int16_t dimColor, double exOffset,
                   double exExtension, std::int16_t locFlag, std::int16_t ext1, std::int16_t ext2,
                   double radius, double offset, double scale, std::int16_t decimal,
                   double extSlant, int unit, std::int16_t textColor, const _ARROW& arrow,
                   double textOffset, std::int16_t exColor, PsDimBitField flags);
    // A radius (206) or diameter (207) dimension of the circle or arc about
    // centre, its text at textPoint, added to the current part: the value
    // printed with its mark (or the user's text), the style's (null: the
    // current style's) block. Null for another kind or a radius below the
    // geometry tolerance.
    PnDbEntity* CreateDiameterDim(PnDbPart* part, const PnGePoint& centre, double radius,
                                  double startAngle, double endAngle, const PnGePoint& textPoint,
                                  short horizontal, short kind, short centerLine, short slope,
                                  PnDbDimStyleTableRecord* style, PnDbLayerTableRecord* layer,
                                  short userText, const char* text);
    // The angle between the line p1-p2 and the line p3-p4 at their meeting
    // point, its arc through arcPoint, on the current layer: each line runs
    // from its point nearer the vertex. Null for a line of one point or
    // parallel lines without a shared end.
    PnDbEntity* CreateAngularDim(PnDbPart* part, const PnGePoint& p1, const PnGePoint& p2,
                                 const PnGePoint& p3, const PnGePoint& p4,
                                 const PnGePoint& arcPoint, short horizontal,
                                 PnDbDimStyleTableRecord* style, PnDbLayerTableRecord* layer,
                                 short option, short userText, const char* text);
    // The length of the arc about centre from startAngle to endAngle, its
    // dimension arc and text through textPoint. Null for a radius below the
    // geometry tolerance.
    PnDbEntity* CreateArcLengthDim(PnDbPart* part, const PnGePoint& centre, double radius,
                                   double startAngle, double endAngle, const PnGePoint& textPoint,
                                   PnDbDimStyleTableRecord* style, PnDbLayerTableRecord* layer,
                                   short userText, short horizontal, const char* text);
    // The radius of a far-off arc: the dimension line from start, jogged
    // over to the radial line through textPoint. Null for a radius below
    // the geometry tolerance or a text point on the centre.
    PnDbEntity* CreateBigRadiusDim(PnDbPart* part, const PnGePoint& centre, double radius,
                                   const PnGePoint& start, const PnGePoint& textPoint,
                                   PnDbDimStyleTableRecord* style, PnDbLayerTableRecord* layer,
                                   short userText, short horizontal, const char* text);
    // The chamfer along line, its text on the line's normal through
    // textPoint (option 0 level beside a shoulder, else along the leader).
    // Null for a line of one point or a text point on the line's line.
    PnDbEntity* CreateChamferDim(PnDbPart* part, const PnGeLine& line, const PnGePoint& textPoint,
                                 short option, PnDbDimStyleTableRecord* style,
                                 PnDbLayerTableRecord* layer, short userText, const char* text);
    // A label: its circle about the start moved to the end's height (side
    // 0) or column (any other side), the arrow at the elbow, the shoulder
    // through the end; the three points go to the host's label points.
    // The text is the given one (null: none). Null when the start equals
    // the elbow or the elbow the end.
    PnDbEntity* CreateLabelDim(PnDbPart* part, const PnGePoint& start, const PnGePoint& elbow,
                               const PnGePoint& end, const char* text, short side,
                               PnDbDimStyleTableRecord* style, PnDbLayerTableRecord* layer,
                               short mode);
    // A leader through count points (2 to 6), its text on the last
    // segment; a text holding the escape "\n" keeps its first line and
    // the rest becomes a text of its own below it. Null for fewer or more
    // points or two equal ones in a row.
    PnDbEntity* CreateLeaderDim(PnDbPart* part, short count, const PnGePoint* points,
                                const std::string& text, PnDbDimStyleTableRecord* style,
                                PnDbLayerTableRecord* layer, short horizontal);
    // The arrays are copied.
    PnDbSymbolTableRecord* CreateHatchPattern(PnDbHatchPatternTable* table, const std::string& name,
                                              int lines, double* angles, PnGePoint* origins,
                                              double* deltaX, double* deltaY,
                                              PnArrayTemplate<double>** dashes);
    PnDbSymbolTableRecord* CreateLinetype(PnDbLinetypeTable* table, const std::string& name,
                                          const PnArrayTemplate<double>* dashes, char align,
                                          const std::string& description);
    // The elements are copied.
    PnDbSymbolTableRecord*
    CreateMlineStyle(PnDbMlineStyleTable* table, const std::string& name,
                     const std::string& description, std::int16_t elements,
                     const PnListTemplate<PsDbMlineElement*>* list, std::int16_t startLineCap,
                     std::int16_t endLineCap, std::int16_t startInnerArcCap,
                     std::int16_t endInnerArcCap, std::int16_t startOuterArcCap,
                     std::int16_t endOuterArcCap, double startAngle, double endAngle,
                     std::int16_t fillColor, std::int16_t fillFlag, std::int16_t showMiterFlag);

    // A new text style added to the table (under a free name when the name
    // is taken), its fonts found by name; null without a table.
    PnDbTextStyleTableRecord* CreateTextStyle(PnDbTextStyleTable* table, const std::string& name,
                                              const std::string& fontFile,
                                              const std::string& bigFontFile, double height,
                                              double width);

private:
    void ClearUserPens();
    void GrowUserPens();
    void DeleteListed(PnListTemplate<PnDbModel*>& list, PnDbModel* model, POSITION at);
    void EnumerateFaces() const;

    std::int16_t m_nHandleEntry = 1;
    std::int16_t m_nSymDefCheck = 1;
    PnDbStubManager* m_pStubs = nullptr;
    PnDbColorTable m_colorTable;
    PnDbRegAppTable* m_pRegApps = nullptr;
    PnDbModel* m_pCurModel = nullptr;
    PnDbModel* m_pCurSymLib = nullptr;
    PnDbModel* m_pStoredModel = nullptr;
    PnListTemplate<PnDbModel*> m_models{10};
    PnListTemplate<PnDbModel*> m_symLibs{10};
    PnListTemplate<PsFtypeCallBack*> m_callbacks{10};

    std::array<std::uint32_t, kPaletteSize> m_palette{};
    bool m_bPalette = false;
    std::array<dvp::DvPen*, kColorPens + 2> m_colorPens{};
    bool m_bColorPens = false;

    std::int16_t m_bLtypePensMade = 0;
    int m_nUserLtypes = 0;
    int m_nUserCapacity = 0;
    std::array<std::vector<dvp::DvPen*>, kUserPenRows> m_userPens;
    std::vector<std::string> m_userNames;
    std::vector<std::string> m_udEntClasses;
    // Every line type pen made, freed when the system goes.
    std::vector<dvp::DvPen*> m_pens;

    mutable bool m_bFacesListed = false;
    mutable std::vector<std::string> m_ttFaces;
    mutable std::map<std::string, PsTTFace> m_ttfMap;
};

PNSTORE_EXPORT extern PnDbSystem* gpDbSystem;

// Switches registration off for a scope (a file read or write) and puts the
// earlier value back on every way out.
class PNSTORE_EXPORT PnDbRegistrationOff {
public:
    PnDbRegistrationOff();
    ~PnDbRegistrationOff();
    PnDbRegistrationOff(const PnDbRegistrationOff&) = delete;
    PnDbRegistrationOff& operator=(const PnDbRegistrationOff&) = delete;

private:
    std::int16_t m_nSaved;
};

// Makes a model current for a scope and puts the earlier one back.
class PNSTORE_EXPORT PnDbCurrentModel {
public:
    explicit PnDbCurrentModel(PnDbModel* model);
    ~PnDbCurrentModel();
    PnDbCurrentModel(const PnDbCurrentModel&) = delete;
    PnDbCurrentModel& operator=(const PnDbCurrentModel&) = delete;

private:
    PnDbModel* m_pSaved;
};
