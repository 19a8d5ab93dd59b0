#pragma once
// One opened document: a drawing, a 3D model, a mesh, a raster image or an
// office document, as one reader plug-in produced it. Every plug-in derives
// its own document class from VcFile and allocates it with its entities;
// the model then owns the document and deletes it through the virtual
// destructor. Most virtual operations are hooks for particular document
// kinds (CATIA models, office and text documents, raster images, DWG
// drawings) whose base bodies do nothing: 1 (or null) means "not carried
// out", as for entities.
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "corvane/VcEntity.h"
#include "corvane/VcList.h"
#include "corvane/VcMinMax.h"
#include "corvane/VcPoint2D.h"
#include "corvane/VcPoint3D.h"
#include "corvane/VcString.h"
#include "corvane/VcTMat.h"
#include "corvane/VsRecords2D.h"
#include "corvane/corvane_export.h"

class VcGL;
class VcMarkupFile;
namespace corvane::detail {
class VcEntityIndex;
}

// Document type of a document made without one.
inline constexpr short VD_DEFAULT_FILETYPE = 91;
// Size of the fixed file-name field, terminator included.
inline constexpr int VD_FILENAME_SIZE = 260;
// A document whose page-box kind is this keeps one box per page
// (GetPageMBox).
inline constexpr short VD_PAGEBOX_PER_PAGE = 4;

// The rectangle record of the image plug-ins.
struct VS_RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

class CORVANE_EXPORT VcFile {
public:
    VcFile();
    explicit VcFile(short type);
    // Deletes the entities of every list, frees the markup path and the
    // plug-in block, and removes the files that the delete flags name, when
    // they are temporary files of this program (never a user's file).
    virtual ~VcFile();
    VcFile(const VcFile&) = delete;
    VcFile& operator=(const VcFile&) = delete;

    // The box emptied, then each visible entity's SetMBox and GetMBox; 0.
    virtual short SetMBox();
    virtual short SetPage(int page);
    virtual short GetSheetName(int sheet, char* name);
    // The box rebuilt from the visible entities' boxes (without their
    // SetMBox) and copied out; 0.
    virtual short GetMBox(VcMinMax* box);
    // Draws the list that the list mode selects, polling the draw thread's
    // abort event before each entity, then the intersection list; 0.
    virtual short Draw(VcGL* gl);
    virtual short DrawTransparency(VcGL* gl);
    virtual short DrawForPicking(VcGL* gl);
    virtual short Move();
    virtual short SettingPen(VcGL* gl, VcEntity* entity, float alpha);
    virtual short SettingPen(VcGL* gl, VcEntity* entity);
    // Appends the entity (the document owns it from then on). A visible
    // entity's box joins the document box: 0; an invisible one gives 1.
    virtual short AddEntity(VcEntity* entity);
    // Empties the entity list without deleting the entities; 0.
    virtual short RemoveEntity();
    // Appends every entity to list; 0.
    virtual short GetTreeItem(VcList* list);
    // Empties list; 0.
    virtual short RemoveTreeItem(VcList* list);
    // Each entity's Transform, then its SetMBox; 0.
    virtual short Transform(VcTMat& m);
    virtual short OnCATIAView2D();
    virtual short OnCATIAView3D();
    virtual short LoadNoShow(short show, VcGL* gl);
    virtual short CatCheckCurveList(double tolerance1, double tolerance2);
    virtual unsigned CATIA_Dim(unsigned char which);
    // Each visible entity writes its IGES records (status "00000000"); 0.
    virtual short ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                               VcGL* gl);
    virtual short SelectForDwg(VcGL* gl, short mode, double tol, VcPoint2D* p, double* out,
                               short flag, char* text);
    virtual VcFile* Copy();
    virtual void Resize(int width, int height);
    virtual short OnTextSearch(char* text, short a, short b, short c, short d, VcGL* gl);
    virtual short OnTextSearchPre(VcGL* gl);
    virtual short OnTextSearchNext(VcGL* gl);
    virtual short SendZoomMessage(int zoom);
    virtual short OnQwlMemo();
    virtual short OnQwlOpinion();
    // The document's own window, for documents shown by their application
    // (a window object of the program's window layer); none by default.
    virtual void* GetHWnd();
    virtual short OnImgInverse();
    virtual short OnCopyClipBoard();
    virtual short SaveAsText(const char* path, ...);
    // The text of the file-properties window.
    virtual VcString GetFileProperty();
    // "\r\n File Type : " and the kind text.
    virtual VcString GetFileDetailName();
    virtual short OnIPRotate(double angle, unsigned option);
    virtual short OnIPAdjust(VS_RECT* area, double a, double b);
    virtual short OnIPMedian(VS_RECT* area, int32_t a, int32_t b);
    virtual short OnIPSaveFile(char* path, uint32_t format);
    virtual short OnIP_Display_Alias_Get(unsigned* a, unsigned* b, int* c);
    virtual short OnIP_Display_Alias_Set(unsigned a, unsigned b, int c);
    // Documents with a history of their own (a web page's browser) step
    // back or forward through it; 1 in the base.
    virtual short OnEditUndo();
    virtual short OnEditRedo();
    virtual void OnIPUndo();
    virtual void OnIPRedo();
    virtual int IsIPUndo();
    virtual int IsIPRedo();
    virtual int VkUp();
    virtual int VkDown();
    virtual int VkPageUp();
    virtual int VkPageDown();
    virtual int VkLeft();
    virtual int VkRight();
    virtual int32_t GetPageWidth(int page);
    virtual int32_t GetPageHeight(int page);
    virtual unsigned short GetBPP();
    virtual short AddImagePage(char* path);
    virtual short InsertImagePage(char* path, int page);
    virtual short OverwriteImagePage(char* path, int page);
    virtual short DeleteImagePage(char* path, int page);
    // The box of one page of a document that keeps a box per page (page-box
    // kind 4); 1 in the base.
    virtual short GetPageMBox(int page, VcMinMax* box);

    short GetFileType() const { return fileType; }
    void SetFileType(int type) { fileType = static_cast<short>(type); }
    // The fixed file-name field: SetFileName keeps at most 259 characters;
    // GetFileName copies it into a buffer of VD_FILENAME_SIZE bytes.
    void SetFileName(const char* text);
    void GetFileName(char* buffer) const;

    // The first visible entity with that identifier in the list that the list
    // mode selects, else null (from the pick index's table).
    VcEntity* GetEntityFromID(unsigned id);
    // The index of where the entities of the list that the list mode selects
    // lie and which has which identifier, built now: a view builds it after
    // a load, so that the first pick does not wait for it. Picks build it
    // when it is missing. It takes in entities added at the list's tail, and
    // entities that SetMBox or Transform sees moving; any other change of
    // the list builds it again at the next pick.
    void BuildPickIndex();
    // That index brought up to date, or null without the list (the
    // kernel's picks use it).
    corvane::detail::VcEntityIndex* PickIndex();
    // Deletes the three further lists with their entities; 0.
    short DeleteOtherEntList();
    // An HP-GL pen number (the colour) as the pen's colour (and, with the
    // settings' pen-width switch on, width) of the settings' pen table.
    void SetColorHPGL(uint32_t* color, double* width);
    // The document chunk of the dvm file; 0.
    short ExportToDVM(std::fstream& out);
    // Section by the plane a x + b y + c z + d = 0 (four doubles): the kept
    // pieces (a new list, owned by the caller; null without an entity list),
    // the section lines become the intersection list.
    VcList* Intersect(VcGL* gl, double* plane);
    // Cut by a 2D fence: one side (a new list, owned by the caller), the
    // other side becomes the third further list. A fence given open is cut
    // as closed, its last point joined to its first, as the sides of a
    // fence are told. The caller's points are left as they are.
    VcList* Multi_Intersect(VcGL* gl, VS_POLYLINE poly);
    // Meshes the entities of a 3D or facet document once; 0.
    unsigned MakeMesh(VcGL* gl);
    unsigned MakeAproxPoly(double tolerance);
    short IsChanged() const { return changed; }
    short IsExportOnClose() const { return exportOnClose; }

    // The list that the list mode selects; null when it does not exist.
    VcList* GetDrawList() const;

    short fileType = VD_DEFAULT_FILETYPE;
    short colorOverride = 0; // 1: every entity is drawn in overrideColor
    short displayKind = 1;   // 2: the model draws the document by GDI
    short viewFlag = 1;      // 0 clears the view's shade flag
    float opacity = 1.0f;    // alpha of the transparent pass
    uint32_t id = 0;         // document number given by the model
    int pageCount = 1;
    int curPage = 1;
    VcMinMax mbox;
    VcTMat tmat;
    VcString path;
    char fileName[VD_FILENAME_SIZE] = {};
    VcString tempPath; // a converted temporary file
    uint32_t overrideColor = 0;
    VcString imageInfo; // appended to the properties of raster documents
    VcString kindText{"UnKnown"};
    VcString versionText{"UnKnown"};
    uint8_t shown = 1;          // bit 0 set: the model draws the document
    uint8_t transparent = 0;    // 1: drawn in the transparent pass
    uint8_t deletePathFile = 0; // the model's restricted flag
    uint8_t deleteTempFile = 0; // 1: the temporary file goes with the document
    uint8_t meshed = 0;
    uint8_t threadedDraw = 0;    // 1: may be drawn on the draw thread
    uint8_t pluginBytes[6] = {}; // for the plug-in classes
    short pageBoxKind = 0;       // 4: one box per page (GetPageMBox)
    double rotation = 0.0;       // HP-GL documents: turn of the view, degrees
    char* markupPath = nullptr;  // owned (malloc), null until known
    void* pluginBlock = nullptr; // owned (malloc) block of the plug-in classes
    uint8_t changed = 0;
    uint8_t exportOnClose = 0;
    VcMarkupFile* markupFile = nullptr; // not owned
    VcList* entList;                    // owned, with its entities
    VcList* intersectList = nullptr;    // section lines
    VcList* secondList = nullptr;       // section results the view installs
    VcList* reverseList = nullptr;      // the other side of a fence cut
    int listMode = 0;                   // 0 entity list, 1 second list, 2 intersection list
    uint8_t hideMark = 0; // 1 once entities were hidden by picking, swapped or all shown
    // CATIA models: the curve-check defects that CatCheckCurveList found
    // (VcPoint3D*, millimetres); owned with its points, null when none.
    VcList* checkList = nullptr;
    // Raster images: 1 when saving goes through the save-as-image command
    // (the image has no file of its format yet).
    uint8_t saveAsNew = 0;
    // Raster images: the image plug-in's two size values (the view's size
    // command reads them).
    int32_t imageSize[2] = {0, 0};

private:
    // The box of the entity at position ordinal of the entity list, as a
    // walk over it sees it, for the index.
    void SeenBox(uint32_t ordinal, VcEntity* entity, const VcMinMax& box);

    corvane::detail::VcEntityIndex* pickIndex_ = nullptr; // owned
};

// The program's function that shows a document's own window: the window
// that GetHWnd gives for the office and script documents (types 60 and 32),
// made by their plug-ins with the program's window layer. The model's Draw
// calls it on the user-interface thread; null until the program installs it.
using VgShowWindowFuncType = void (*)(void* window);
CORVANE_EXPORT extern VgShowWindowFuncType VgShowWindowFunc;

// The step a document's meshing pass ends with once every entity has its
// mesh: the mesh layer sets it when it loads, and closes there the meshes
// of faces along the edges they share. None by default.
using VgMeshPassHook = void (*)(VcFile* document, VcGL* gl);
CORVANE_EXPORT void VgSetMeshPassHook(VgMeshPassHook hook);

// The kind of a document: the kind of its type, except that a DGN document
// (38) is 0 and a CATIA model (4) asks the document (CATIA_Dim(0) answering 2
// gives 1, anything else 4).
CORVANE_EXPORT short VgGetDimByFileType(VcFile* file);

// Records a file this program wrote into its temporary folder (a converted
// or downloaded copy): only such files are removed with their documents.
// A path outside the temporary folder, or not a regular file, is ignored.
CORVANE_EXPORT void VgAddOwnTemporaryFile(const char* path);
// 1 when path names a regular file inside this program's temporary folder
// that was recorded by VgAddOwnTemporaryFile, else 0.
CORVANE_EXPORT short VgIsOwnTemporaryFile(const char* path);
