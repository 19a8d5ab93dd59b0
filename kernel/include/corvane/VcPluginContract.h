#pragma once
// The contract between the kernel and its plug-ins: the plug-in ids of the
// plug-in table, the document types and kinds of file-type detection, and
// every entry point the kernel and the program look up by name, each with
// the one function type it must have.
//
// A plug-in defines its entries through DV_PLUGIN_ENTRY, which makes them
// extern "C" and exported and takes the result type from the contract:
//
//     #include "corvane/VcPluginContract.h"
//     DV_PLUGIN_ENTRY(LoadIGES)(char* path, VcFile** out, VcGL* gl) { ... }
//
// The contract declares every entry below, so a definition whose parameters
// differ from the contract's is a conflicting declaration of a C function
// and fails to compile; a misspelled entry name fails as an undeclared name.
// Callers find an entry typed as the contract says with DV_FIND_ENTRY.
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "dvplatform/DvModule.h"

class VcEH;
class VcEHDB;
class VcFile;
class VcGL;
class VcList;
class VcMarkupFile;
class VcMarkupLayer;
class VcModel;
class VcPoint3D;
class VcString;
struct VS_BATCH_TEXT;
struct VS_BATCH_IMAGE;
namespace dvui {
class DvWnd;
}
namespace dvp {
struct DvLogFont;
}

// ---- plug-in ids: the libraries of the plug-in table, by name ----
enum VdPluginId : short {
    VD_PLUGIN_NONE = 0, // served by pagefilter, as is 2
    VD_PLUGIN_TEXTPACK = 1,
    VD_PLUGIN_MRK = 2, // markup files, served by pagefilter
    VD_PLUGIN_REDPEN = 3,
    VD_PLUGIN_BREPSCAN = 10,
    VD_PLUGIN_NEUTRALIS = 11,
    VD_PLUGIN_NORMPORT = 12,
    VD_PLUGIN_STEREOPORT = 13,
    VD_PLUGIN_AEROFOLD = 14,
    VD_PLUGIN_PARTCOURIER = 15,
    VD_PLUGIN_SWIFTPART = 16,
    VD_PLUGIN_KERNPORT_UG = 19,
    VD_PLUGIN_KERNPORT_PARASOLID = 20,
    VD_PLUGIN_DVMPORT = 21,
    VD_PLUGIN_PENPLOT = 30,
    VD_PLUGIN_ACADPORT = 31,
    VD_PLUGIN_NETSHEET = 32,
    VD_PLUGIN_MODELPORT = 33,
    VD_PLUGIN_TARNELPORT = 34,
    VD_PLUGIN_CELLPLAN = 35,
    VD_PLUGIN_PHOTOPLOT = 37,
    VD_PLUGIN_DRAFTPORT = 38,
    VD_PLUGIN_VECTOR_IMAGE = 39, // detected, but no library serves it
    VD_PLUGIN_STAMPPORT = 40,
    VD_PLUGIN_HANGULPORT = 41,
    VD_PLUGIN_QUILLPORT = 42,
    VD_PLUGIN_PAGEFILTER = 43,
    VD_PLUGIN_PICTPORT = 50,
    VD_PLUGIN_MOVIEPORT = 51,
    VD_PLUGIN_WORLDSCAN = 54,
    VD_PLUGIN_TRISPORT = 55,
    VD_PLUGIN_AUTOSURFPORT = 56,
    VD_PLUGIN_PARAMPORT = 57,
    VD_PLUGIN_HWPCONV = 58,
    VD_PLUGIN_WEBLET = 59,
    VD_PLUGIN_SCRIPTPORT = 60,
    VD_PLUGIN_ASSEMBLO = 61,
    VD_PLUGIN_RAVELPORT = 62,
    VD_PLUGIN_METAPORT = 63,
    VD_PLUGIN_RAVELPORT_3D = 64,
};

// ---- document types: the 16-bit code each document carries ----
enum VdDocType : short {
    VD_DOC_UNREADABLE = -1, // content detection could not examine the file
    VD_DOC_UNKNOWN = 0,
    VD_DOC_IGES = 1,
    VD_DOC_STEP = 2,
    VD_DOC_STL = 3,
    VD_DOC_CATIA = 4,
    VD_DOC_MDR = 5,
    VD_DOC_MDL = 6,
    VD_DOC_MDL_BRISK = 7,
    VD_DOC_DWG = 8,
    VD_DOC_DXF = 9,
    VD_DOC_DXF_AC1009 = 10,
    VD_DOC_DXF_AC1012 = 12,
    VD_DOC_ACAD_LAST = 13, // the AutoCAD plug-in's types run from VD_DOC_DWG to here
    VD_DOC_DRAFT = 14,
    VD_DOC_GERBER = 16,
    VD_DOC_VERSIONED_TEXT = 18, // first line "11.0" or "22.0"
    VD_DOC_HPGL = 19,
    VD_DOC_DRAWING_LAST =
        20, // the drafting and drawing readers' 2D types run from VD_DOC_MDR to here
    VD_DOC_UG = 21,
    VD_DOC_PARASOLID = 22,
    VD_DOC_VRML = 27,
    VD_DOC_MDW = 29,
    VD_DOC_MDV = 30,
    VD_DOC_DRAWING_31 = 31, // a 2D type some drawing plug-ins store; no detection gives it
    VD_DOC_WATERMARK = 32,
    VD_DOC_HWP = 33,
    VD_DOC_MRK = 34,
    VD_DOC_UNDOLESS_35 = 35, // a document type the undo commands refuse; no detection gives it
    VD_DOC_QWL = 37,
    VD_DOC_DGN = 38,
    VD_DOC_DRAWING_42 = 42,   // a 2D type some drawing plug-ins store; no detection gives it
    VD_DOC_NO_EXTENSION = 40, // extension detection: the path has none
    VD_DOC_DWF = 43,
    VD_DOC_ISO_NC = 44,
    VD_DOC_OBJ = 45,
    VD_DOC_SAT = 46,
    VD_DOC_3DS = 48,
    VD_DOC_MEDIA = 49,
    VD_DOC_SOLIDWORKS = 50,
    VD_DOC_SOLIDWORKS_DRAWING = 51,
    VD_DOC_RAW = 52,
    VD_DOC_MODEL_53 = 53, // a 3D model type of the program's button rows; no detection gives it
    VD_DOC_MI = 54,
    VD_DOC_PAGES = 60, // a multi-page document of pagefilter
    VD_DOC_XLS = 61,
    VD_DOC_DOC = 62,
    VD_DOC_PPT = 63,
    VD_DOC_PDF = 64,
    VD_DOC_TXT = 65,
    VD_DOC_HTML = 66,
    VD_DOC_CGM = 67,
    VD_DOC_RTF = 68,
    VD_DOC_ZIP = 69,
    VD_DOC_POSTSCRIPT = 70,
    VD_DOC_PAGED_72 = 72, // a paged document shown as HWP files are; no detection gives it
    VD_DOC_RASTER = 80,
    VD_DOC_TIFF = 82,
    VD_DOC_BMP = 83,
    VD_DOC_GIF = 84,
    VD_DOC_JPEG = 85,
    VD_DOC_VDA = 86,
    VD_DOC_SMF = 87,
    VD_DOC_PROE = 88,
    VD_DOC_INVENTOR = 89,
    VD_DOC_INVENTOR_DRAWING = 90,
    VD_DOC_NONE = 91, // a dwg that cannot be opened; a document made without a type
    VD_DOC_DGN_2D = 92,
    VD_DOC_DGN_3D = 93,
    VD_DOC_DVM = 95,
    VD_DOC_IDEAS_ASCII = 96,
    VD_DOC_IDEAS_DRAWING = 97,
    VD_DOC_IDEAS_IDI = 98,
};

// ---- kinds: how views treat a document type (VgGetDimByFileType) ----
enum VdDimKind : short {
    VD_KIND_UNKNOWN = 0,
    VD_KIND_2D = 1,
    VD_KIND_RASTER = 2,
    VD_KIND_DOCUMENT = 3,
    VD_KIND_3D = 4,
    VD_KIND_FACET = 5,
};

// True when the type is one of the types: the list takes names only, so a
// bare number in it does not compile.
constexpr bool VdTypeIn(short type, std::initializer_list<VdDocType> types) {
    for (VdDocType t : types)
        if (type == t)
            return true;
    return false;
}

// True when the type lies from first to last, both included.
constexpr bool VdTypeBetween(short type, VdDocType first, VdDocType last) {
    return type >= first && type <= last;
}

// ---- entry-point signatures: one type per signature ----
// Loads: 0 with a new document (allocated by the plug-in, owned by the
// caller from then on) in *out, else the plug-in's code and nothing in *out.
using VdLoadFn = short(char* path, VcFile** out, VcGL* gl);
using VdLoadConstFn = short(const char* path, VcFile** out, VcGL* gl);
using VdLoadNoViewFn = short(char* path, VcFile** out);
using VdLoadConstNoViewFn = short(const char* path, VcFile** out);
using VdLoadIntFn = int(char* path, VcFile** out, VcGL* gl);
using VdLoadFlagFn = short(char* path, VcFile** out, VcGL* gl, int flag);
using VdLoadTypedFn = short(const char* path, VcFile** out, VcGL* gl, int fileType);
using VdLoadTypedIntFn = int(const char* path, VcFile** out, VcGL* gl, int fileType);
// Loads that may append documents to the model themselves.
using VdLoadIntoModelFn = short(char* path, VcModel* model, VcFile** out, VcGL* gl);
using VdLoadIntoModelIntFn = int(const char* path, VcModel* model, VcFile** out, VcGL* gl);
using VdLoadModelFn = short(char* path, VcModel* model, VcGL* gl);
// Loads of plug-ins that open windows of their own.
using VdLoadWindowFn = short(char* path, VcFile** out, VcGL* gl, void* window, int restricted);
using VdLoadWindowModuleFn = short(char* path, VcFile** out, VcGL* gl, void* window,
                                   dvp::DvModule module);
using VdLoadMediaFn = short(void* window, VcFile** out, char* path, dvp::DvModule module, VcGL* gl);
using VdLoadBrowserFn = short(void* window, VcFile** out, const char* path, dvp::DvModule module);
using VdConvertFn = short(const char* source, const char* target, int flag);
// Loads of a file held in memory.
using VdLoadMemFn = short(void* data, unsigned int size, char* name, VcFile** out, VcGL* gl);
using VdLoadMemWindowFn = short(void* data, unsigned int size, char* name, VcFile** out, VcGL* gl,
                                void* window, int restricted);
// Saves: 0 when written, else the plug-in's code.
using VdSaveCountFn = short(const char* path, int documentCount, VcModel* model);
using VdSaveBufferFn = short(char* path, int mode, VcModel* model); // path may grow in place
using VdSaveFn = short(const char* path, VcModel* model);
using VdSaveVersionFn = short(const char* path, VcModel* model, int versionCode);
using VdSaveConvertedFn = short(const char* source, const char* target);
// Raster output of the image plug-in: 1 when written, else 0.
// The size and resolution the view's save-image dialog gave.
struct VS_IMAGE_SAVE {
    int32_t width;      // pixels
    int32_t height;     // pixels
    int32_t resolution; // pixels per millimetre
    int32_t options;    // the dialog's options (format specific)
};
// A picture the view drew: rows top first, each bytesPerLine long, one
// 32-bit 0xFFRRGGBB value per pixel.
struct VS_BITMAP {
    int32_t width;
    int32_t height;
    int32_t bytesPerLine;
    const uint32_t* pixels;
};
// The image document as a file of another format (the dialog's codes: 0 jpg, 1 tga, 2 pcx, 3 wmf,
// 4 gif, 5 bmp, 6 bmp RLE, 7-14 tif by compression); a failure says why and leaves no file.
using VdSaveImageFn = short(VcFile* image, const VS_IMAGE_SAVE* record, const char* path,
                            int format, int options);
// A picture as a file of that format, at that size and resolution (tenths of dots per inch).
using VdSaveBitmapFn = short(const VS_BITMAP* bitmap, const char* path, int format, int width,
                             int height, int resolution);
// The markup library's entries.
using VdCreateMarkupEHFn = VcEH*(VcEHDB* db, int type, int flag);
using VdMarkupDialogFn = int(VcEHDB* db);
using VdFacetMeasureFn = short(VcFile* document, VcGL* gl, VcPoint3D* points, int kind);
using VdCatiaCheckFn = short(VcFile* document, VcGL* gl, VcList* points, double size);
using VdSaveMarkupEntityFn = short(std::FILE* stream, VcMarkupLayer* layer);
using VdLoadMarkupEntityFn = short(VcMarkupFile* file, VcGL* gl);
// The transparent window over a host window that hands its mouse to the
// table (owned by the caller); null when it cannot be made.
using VdCreateMarkupViewFn = dvui::DvWnd*(dvui::DvWnd* parent, VcEHDB* db);
// A received markup command line: the first word, the rest of the line from
// the blank after it, the view whose current markup file changes and its
// table. 0 without a current markup file (and for a deletion on a layer the
// file lacks), 2 for a line that does not read (nothing changes), else 1.
using VdReceiveMarkupFn = short(VcGL* gl, VcString word, char* rest, VcEHDB* db);

// The DWG plug-in's model and paper space switch: modelSpace 1 for model
// space, 0 for paper space; fills the origin (three doubles) and the view
// record (six values); 0 on success.
using VdDwgSetViewModeFn = short(VcFile* document, int modelSpace, double* origin, int32_t* record);
// The drawing's extents computed again; the result is not used.
using VdDwgRegenFn = short(VcFile* document);

// The DWG plug-in's lists for the view's block, layer, paper space and
// named view dialogs. The plug-in allocates and frees the records; the
// dialogs read and write only these fields. Packed to 4 bytes as the
// plug-in lays them out (a layer's next record at byte 580).
#pragma pack(push, 4)
struct VS_DWG_BLOCK {
    char name[256];
    double min[3]; // the corners of its insertion
    double max[3];
    VS_DWG_BLOCK* next;
};
struct VS_DWG_LAYER {
    char name[512];
    int32_t on; // 1 on, 0 off
    char text[64];
    VS_DWG_LAYER* next;
};
// A paper space layout or a named view.
struct VS_DWG_NAME {
    char name[512];
    VS_DWG_NAME* next;
};
#pragma pack(pop)
// One DWG document's list, a record of the dialog's chain; the plug-in
// stores the list's head in `list`.
struct VcDwgDocLists {
    VcFile* document;
    void* list;
    VcDwgDocLists* next;
};
// The document's blocks into *list; their count (above 0: *list is set).
using VdDwgBlockListFn = short(VcFile* document, VS_DWG_BLOCK** list);
// The block shown (mode 3), or none (block null, mode 0).
using VdDwgSetBlockFn = short(VcFile* document, VS_DWG_BLOCK* block, int mode);
// The document's layers, paper spaces or views into the record; their count.
using VdDwgListFn = short(VcFile* document, VcDwgDocLists* record);
// The record's layer flags applied to the drawing.
using VdDwgSetLayersFn = short(VcFile* document, VcDwgDocLists* record);
// The paper space or view of that name made current: the offset of the
// view's eye (a) and its up vector (b); non-zero on success.
using VdDwgSetNamedFn = short(VcFile* document, const char* name, double* a, double* b);
// Frees the plug-in's list of the record.
using VdDwgDeleteListFn = short(VcDwgDocLists* record);
// The control's block, layer and text queries of a DWG document.
using VdDwgCountFn = int(VcFile* document);
// The name of the block at the index (0 first) into name (size bytes);
// above 0 when the index names one.
using VdDwgBlockNameFn = int(VcFile* document, int index, char* name, int size);
// The block's box in model coordinates; above 0 when the block is found.
using VdDwgBlockBoxFn = int(VcFile* document, const char* block, VcPoint3D* min, VcPoint3D* max);
// The layer's attributes written as text into the file at path; 0 when written.
using VdDwgLayerAttribFn = int(VcFile* document, const char* layer, const char* path);
// The texts inside the box appended to *text.
using VdDwgTextInAreaFn = int(VcFile* document, const VcPoint3D* min, const VcPoint3D* max,
                              VcString* text);
// The raster plug-in's scanning: the source chosen (0 done), a page acquired
// into the image document (0 done), the scanned image written to a file
// (0 done), the scanner's options set, and several pages into one file.
using VdScanSelectFn = int(dvui::DvWnd* owner);
using VdScanAcquireFn = int(VcFile* image, dvui::DvWnd* owner, int32_t source);
using VdScanSaveFn = int(VcFile* image, const char* path, int format, int compression);
using VdScanCapabilitiesFn = int(int32_t resolution, int32_t colorBits, int32_t pageSize);
using VdScanPagesFn = int(dvui::DvWnd* owner, const char* path, int flags);

// The watermark plug-in's print road of office documents: the overlay texts
// and images (newest first) join the document's pages, the document prints
// (direct: without the print dialog), the overlays leave it again.
using VdWmkAddWaterMarkFn = short(VcFile* document, VS_BATCH_TEXT* texts, VS_BATCH_IMAGE* images);
using VdWmkPrintFileFn = short(VcFile* document, int direct);
using VdWmkRemoveAllFn = short(VcFile* document);
// One text record (millimetres on the page) stamped on one page, in the
// font given.
using VdWmkAddPageFn = short(VcFile* document, int page, VS_BATCH_TEXT* record, int reserved,
                             dvp::DvLogFont* font, int flags);

// ---- the entries, by the plug-in that exports them ----
// X(plug-in id, entry, signature); an entry of a library with two ids is
// listed under both.
#define VD_PLUGIN_ENTRIES(X)                                                                       \
    X(VD_PLUGIN_REDPEN, CreateMarkupEH, VdCreateMarkupEHFn)                                        \
    X(VD_PLUGIN_REDPEN, ShowMarkupTextDlg, VdMarkupDialogFn)                                       \
    X(VD_PLUGIN_REDPEN, ShowMarkupHyperLinkDlg, VdMarkupDialogFn)                                  \
    X(VD_PLUGIN_REDPEN, AddFacetMeasureMarkup, VdFacetMeasureFn)                                   \
    X(VD_PLUGIN_REDPEN, AddCatiaCheckMarkup, VdCatiaCheckFn)                                       \
    X(VD_PLUGIN_REDPEN, SaveMarkupEntity, VdSaveMarkupEntityFn)                                    \
    X(VD_PLUGIN_REDPEN, LoadMarkupEntity, VdLoadMarkupEntityFn)                                    \
    X(VD_PLUGIN_REDPEN, CreateMarkupView, VdCreateMarkupViewFn)                                    \
    X(VD_PLUGIN_REDPEN, ReceiveComInMarkup, VdReceiveMarkupFn)                                     \
    X(VD_PLUGIN_BREPSCAN, LoadACIS, VdLoadConstFn)                                                 \
    X(VD_PLUGIN_NEUTRALIS, LoadIGES, VdLoadFn)                                                     \
    X(VD_PLUGIN_NORMPORT, LoadISO, VdLoadFn)                                                       \
    X(VD_PLUGIN_STEREOPORT, LoadSTL, VdLoadFn)                                                     \
    X(VD_PLUGIN_STEREOPORT, SaveSTL, VdSaveCountFn)                                                \
    X(VD_PLUGIN_STEREOPORT, SaveSTLB, VdSaveCountFn)                                               \
    X(VD_PLUGIN_AEROFOLD, LoadCATIA, VdLoadIntoModelFn)                                            \
    X(VD_PLUGIN_PARTCOURIER, LoadSTEP, VdLoadConstFn)                                              \
    X(VD_PLUGIN_PARTCOURIER, SaveSTEP, VdSaveBufferFn)                                             \
    X(VD_PLUGIN_SWIFTPART, LoadSdWork, VdLoadConstNoViewFn)                                        \
    X(VD_PLUGIN_KERNPORT_UG, LoadUG, VdLoadFn)                                                     \
    X(VD_PLUGIN_KERNPORT_PARASOLID, LoadUG, VdLoadFn)                                              \
    X(VD_PLUGIN_DVMPORT, LoadDVMFile, VdLoadModelFn)                                               \
    X(VD_PLUGIN_PENPLOT, LoadHPGL, VdLoadFn)                                                       \
    X(VD_PLUGIN_ACADPORT, LoadDWG, VdLoadFn)                                                       \
    X(VD_PLUGIN_ACADPORT, SaveAcad, VdSaveVersionFn)                                               \
    X(VD_PLUGIN_ACADPORT, DWGSetViewMode, VdDwgSetViewModeFn)                                      \
    X(VD_PLUGIN_ACADPORT, DWGRegenMinMax, VdDwgRegenFn)                                            \
    X(VD_PLUGIN_ACADPORT, DWGGetBlockList, VdDwgBlockListFn)                                       \
    X(VD_PLUGIN_ACADPORT, DWGSetCurBlock, VdDwgSetBlockFn)                                         \
    X(VD_PLUGIN_ACADPORT, DWGGetLayerList, VdDwgListFn)                                            \
    X(VD_PLUGIN_ACADPORT, DWGSetLayerList, VdDwgSetLayersFn)                                       \
    X(VD_PLUGIN_ACADPORT, DeleteLayerList, VdDwgDeleteListFn)                                      \
    X(VD_PLUGIN_ACADPORT, DWGGetPaperList, VdDwgListFn)                                            \
    X(VD_PLUGIN_ACADPORT, DWGSetPaper, VdDwgSetNamedFn)                                            \
    X(VD_PLUGIN_ACADPORT, DeletePaperList, VdDwgDeleteListFn)                                      \
    X(VD_PLUGIN_ACADPORT, DWGGetViewList, VdDwgListFn)                                             \
    X(VD_PLUGIN_ACADPORT, DWGSetView, VdDwgSetNamedFn)                                             \
    X(VD_PLUGIN_ACADPORT, DeleteViewList, VdDwgDeleteListFn)                                       \
    X(VD_PLUGIN_ACADPORT, DWGGetTotalNumOfBlock, VdDwgCountFn)                                     \
    X(VD_PLUGIN_ACADPORT, DWGGetNameOfBlock, VdDwgBlockNameFn)                                     \
    X(VD_PLUGIN_ACADPORT, DWGGetBoxOfBlock, VdDwgBlockBoxFn)                                       \
    X(VD_PLUGIN_ACADPORT, DWGGetAttribOfLayer, VdDwgLayerAttribFn)                                 \
    X(VD_PLUGIN_ACADPORT, DWGGetTextInArea, VdDwgTextInAreaFn)                                     \
    X(VD_PLUGIN_NETSHEET, LoadDWF, VdLoadFn)                                                       \
    X(VD_PLUGIN_NETSHEET, SaveAsDWF, VdSaveFn)                                                     \
    X(VD_PLUGIN_MODELPORT, LoadMDL, VdLoadNoViewFn)                                                \
    X(VD_PLUGIN_TARNELPORT, LoadMDW, VdLoadFlagFn)                                                 \
    X(VD_PLUGIN_CELLPLAN, LoadDGN, VdLoadConstFn)                                                  \
    X(VD_PLUGIN_PHOTOPLOT, LoadGBR, VdLoadNoViewFn)                                                \
    X(VD_PLUGIN_DRAFTPORT, LoadMI, VdLoadFn)                                                       \
    X(VD_PLUGIN_STAMPPORT, LoadWMK, VdLoadWindowFn)                                                \
    X(VD_PLUGIN_STAMPPORT, LoadWMKMem, VdLoadMemWindowFn)                                          \
    X(VD_PLUGIN_STAMPPORT, WmkAddWaterMark, VdWmkAddWaterMarkFn)                                   \
    X(VD_PLUGIN_STAMPPORT, PrintFile, VdWmkPrintFileFn)                                            \
    X(VD_PLUGIN_STAMPPORT, WmkRemoveAllWatermarkDll, VdWmkRemoveAllFn)                             \
    X(VD_PLUGIN_STAMPPORT, WmkAddWaterMarkPage, VdWmkAddPageFn)                                    \
    X(VD_PLUGIN_HANGULPORT, LoadHWP, VdLoadFn)                                                     \
    X(VD_PLUGIN_HANGULPORT, LoadHWPMem, VdLoadMemFn)                                               \
    X(VD_PLUGIN_QUILLPORT, LoadQwl, VdLoadWindowModuleFn)                                          \
    X(VD_PLUGIN_PAGEFILTER, LoadDOC, VdLoadWindowFn)                                               \
    X(VD_PLUGIN_PAGEFILTER, LoadDOCMem, VdLoadMemWindowFn)                                         \
    X(VD_PLUGIN_PICTPORT, LoadIMAGE, VdLoadFn)                                                     \
    X(VD_PLUGIN_PICTPORT, LoadIMAGEMem, VdLoadMemFn)                                               \
    X(VD_PLUGIN_PICTPORT, SaveImageAsImage, VdSaveImageFn)                                         \
    X(VD_PLUGIN_PICTPORT, SaveBMPAsImage, VdSaveBitmapFn)                                          \
    X(VD_PLUGIN_PICTPORT, ScanSOURCESELECT, VdScanSelectFn)                                        \
    X(VD_PLUGIN_PICTPORT, ScanACQUIRE, VdScanAcquireFn)                                            \
    X(VD_PLUGIN_PICTPORT, SaveSCANIMAGE, VdScanSaveFn)                                             \
    X(VD_PLUGIN_PICTPORT, ScanCAPABILITIESSET, VdScanCapabilitiesFn)                               \
    X(VD_PLUGIN_PICTPORT, ScanPAGES, VdScanPagesFn)                                                \
    X(VD_PLUGIN_MOVIEPORT, LoadAVI, VdLoadMediaFn)                                                 \
    X(VD_PLUGIN_WORLDSCAN, LoadVRML, VdLoadConstFn)                                                \
    X(VD_PLUGIN_WORLDSCAN, SaveVRML1, VdSaveBufferFn)                                              \
    X(VD_PLUGIN_WORLDSCAN, SaveVRML2, VdSaveBufferFn)                                              \
    X(VD_PLUGIN_TRISPORT, LoadRAW, VdLoadFn)                                                       \
    X(VD_PLUGIN_TRISPORT, SaveRAW, VdSaveCountFn)                                                  \
    X(VD_PLUGIN_TRISPORT, Save3DS, VdSaveFn)                                                       \
    X(VD_PLUGIN_AUTOSURFPORT, LoadVDAFS, VdLoadFn)                                                 \
    X(VD_PLUGIN_PARAMPORT, LoadPROE, VdLoadIntoModelIntFn)                                         \
    X(VD_PLUGIN_PARAMPORT, LoadPROEAssem, VdLoadIntoModelIntFn)                                    \
    X(VD_PLUGIN_PARAMPORT, SaveProEtoIges, VdSaveConvertedFn)                                      \
    X(VD_PLUGIN_HWPCONV, HWPML2HWP, VdConvertFn)                                                   \
    X(VD_PLUGIN_WEBLET, LoadHTML, VdLoadBrowserFn)                                                 \
    X(VD_PLUGIN_SCRIPTPORT, LoadPS, VdLoadWindowFn)                                                \
    X(VD_PLUGIN_ASSEMBLO, LoadInventor, VdLoadIntFn)                                               \
    X(VD_PLUGIN_RAVELPORT, LoadIDEAS, VdLoadTypedFn)                                               \
    X(VD_PLUGIN_RAVELPORT_3D, LoadIDEAS3D, VdLoadTypedIntFn)                                       \
    X(VD_PLUGIN_METAPORT, LoadCGM, VdLoadFn)

#define DV_ENTRY_VISIBILITY __attribute__((visibility("default")))

extern "C" {
#define VD_DECLARE_ENTRY(id, entry, signature) DV_ENTRY_VISIBILITY signature entry;
VD_PLUGIN_ENTRIES(VD_DECLARE_ENTRY)
#undef VD_DECLARE_ENTRY
}

// One entry of the contract: the plug-in that exports it and its name.
struct VdPluginEntry {
    short pluginId;
    const char* name;
};

inline constexpr VdPluginEntry vdPluginEntries[] = {
#define VD_LIST_ENTRY(id, entry, signature) {id, #entry},
    VD_PLUGIN_ENTRIES(VD_LIST_ENTRY)
#undef VD_LIST_ENTRY
};

namespace corvane::detail {

template <typename F> struct EntryResult;
template <typename R, typename... A> struct EntryResult<R(A...)> { using Type = R; };

} // namespace corvane::detail

// Begins the definition of the contract's entry `name` in a plug-in; the
// parameter list and body follow.
#define DV_PLUGIN_ENTRY(name)                                                                      \
    extern "C" DV_ENTRY_VISIBILITY                                                                 \
        typename ::corvane::detail::EntryResult<decltype(::name)>::Type name

// The entry `name` of a loaded module, typed as the contract declares it;
// null when the module does not export it.
#define DV_FIND_ENTRY(module, name)                                                                \
    (reinterpret_cast<decltype(&::name)>(::dvp::ModuleSymbol((module), #name)))
