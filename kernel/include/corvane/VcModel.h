#pragma once
// The open model of one document view: the documents it shows, their common
// box, the current page, and the document type and kind that decide how the
// view behaves. Files are loaded through the plug-in table: the model finds
// the plug-in's load entry point by name, calls it, and appends the document
// the plug-in allocated. The model owns its documents (except in a compare
// mode, where they belong to the compared views).
//
// Load entry points are extern "C" functions of the plug-in modules, each of
// the type the plug-in contract gives it (corvane/VcPluginContract.h); the
// common form is
//     short LoadIGES(char* path, VcFile** out, VcGL* gl);
// returning 0 with a new VcFile-derived document in *out, or a non-zero
// result (the model then appends nothing; a document handed back with a
// non-zero result is deleted). Which entry each plug-in id gets, and with
// which arguments, is the load table of VcModel.cpp. Results of the model's
// own: 6 for a missing plug-in library or entry point, 19 for a path that
// names a folder, a FIFO or a device.
#include <cstdint>
#include <string>

#include "corvane/VcFile.h"
#include "corvane/VcList.h"
#include "corvane/VcMinMax.h"
#include "corvane/VcPoint2D.h"
#include "corvane/VcString.h"
#include "corvane/VcTMat.h"
#include "corvane/VcWindowControl.h"
#include "corvane/corvane_export.h"

class VcGL;
class VcModel;
class VcMarkupDB;
class VcUndoList;

// Result of a load whose plug-in library or entry point is missing.
inline constexpr short VD_LOAD_NO_PLUGIN = 6;
// Result of a load of a file that cannot be opened (the readers' own code
// for it); the model gives it for a folder, a FIFO or a device.
inline constexpr short VD_LOAD_CANNOT_OPEN = 19;
// What a picture can make of a box of model coordinates.
enum class VdDrawability {
    Drawable,
    // So far from the origin for its size that single-precision drawing
    // (OpenGL's) resolves it coarsely, or not at all.
    Coarse,
    // Nothing in it, coordinates that are not finite numbers, or more
    // across than a view can be fitted to.
    NotDrawable,
};
// The box's drawability; *why (when given) says what stands in the way, as
// the end of a sentence about the model ("lies 3e+10 from the origin ...").
CORVANE_EXPORT VdDrawability VgBoxDrawability(const VcMinMax& box, std::string* why);
// Leaves out of the view (hides, out of the document's box) the entities of
// the document that no view can show: of coordinates that are not finite,
// and those beyond the bound a view can be fitted to (within
// VD_COORDINATE_LIMIT of the origin and, where the rest spans more than
// VD_FIT_LIMIT, within half of it about the middle of the rest), by one rule
// for every kind; the user is told how many and which. A load does so for every
// document it appends; call it for a document placed or moved since.
CORVANE_EXPORT void VgLeaveOutOfView(VcFile* doc);
// Whether a pass of the model on gl for an output of that kind (VcGL's
// outputKind) draws through OpenGL, in single precision, rather than by the
// 2D drawing layer, in double: paper and images take outlines and 2D
// drawings by the drawing layer.
CORVANE_EXPORT bool VgDrawsByOpenGL(const VcGL& gl, const VcModel& model, short outputKind);

// Longest path a load takes, in characters.
inline constexpr unsigned VD_MAX_LOAD_PATH = 259;

// A saved view of the model's list: a name and the camera it stood at.
// Made with new; the model deletes the records of its list.
struct VS_VIEW_RECORD {
    char name[256] = {};
    VcWindowControl camera;
};

class CORVANE_EXPORT VcModel {
public:
    VcModel();
    // Deletes the documents unless in a compare mode, and the saved views.
    ~VcModel();
    VcModel(const VcModel&) = delete;
    VcModel& operator=(const VcModel&) = delete;

    // Stops the draw, deletes every document and the markup files, and
    // empties the box; compare mode 0, page count and current page 1. 0.
    short RemoveAllFile();

    // Loads one file through its plug-in (the caller sets *out to null and
    // *added to 0). The entry's result is the load result; on 0 the returned
    // document is appended unless the entry appended its documents itself
    // (*added 1). 6 when the library or the entry point is missing, 1 when
    // the path is longer than 259 characters (both with a message).
    short LoadFile(VcString& path, short fileType, short pluginId, VcFile** out,
                   unsigned char* added, short usePS);
    // The same for a file held in memory; name is its file name.
    short LoadFile(void* data, unsigned int size, char* name, short fileType, short pluginId,
                   VcFile** out, short reserved);
    // Whether the plug-in of the id is there and has the entry that loads
    // from memory; nobody is told when not.
    static bool HasMemoryEntry(short pluginId, const char* name);

    // The box of the shown documents, each recomputed (types 8 to 13 keep
    // theirs); 0.
    short SetMBox();
    // The box of the shown documents into *box (callers pass an empty box):
    // that union when it is not empty, else the view's box or, without a
    // context, (0, 0, 0) to (100, 100, 0). 0.
    short GetMBox(VcMinMax* box);
    // Every document transformed and its box recomputed; 0.
    short Transform(VcTMat& m);
    short Move();

    // Kind queries: non-zero for yes.
    short IsDocFile() const;
    short Is3DFile() const;
    short IsFacetFile() const;
    short IsImageFile() const;
    short Is2DFile() const;
    short IsOLE() const;
    // 1 when path names a Unigraphics part file (bytes 2 to 5 "UGII").
    short IsUGFile(char* path) const;

    // Shows page (1-based) in every document; 0 when one accepted it, 1 when
    // none did or page is the current one, 0 or past the last.
    short SetPage(unsigned int page);
    // 0 when at least one document knows the sheet's name, else 1.
    short GetSheetName(int sheet, char* name);

    // Meshes the documents of a 3D or facet model; 0.
    short MakeMesh();
    // Each document's polygon approximations at the context's tolerance; 0.
    short MakeAproxPoly();
    // Render mode 1: MakeAproxPoly; otherwise the documents meshed again. 0.
    short RegenView();

    // Writes every document as one IGES 5.2 file (the model's box gives the
    // global section's largest coordinate). 0 when written; 62706 (the
    // number of the message that the output file cannot be created) when
    // the file cannot be created or written, and then nothing is left under
    // path. A Pro/ENGINEER model (type 88) is written by its plug-in: 6 when
    // the plug-in or its entry SaveProEtoIges is missing, 62706 when it wrote
    // nothing, else 0.
    // (The result is unsigned so that the message number fits.)
    unsigned short ExportToIges(char* path);
    // Writes the shown documents as a dvm file (VgDvmWriter.h), meshing
    // every document that is not yet meshed first (without a view, at a
    // thousandth of the model's diagonal). 0 when written (faces that give
    // no mesh are counted in a trace); 19 when the file cannot be created or
    // written, 20 when the model has faces and none gives a mesh; then
    // nothing is left under path.
    short ExportToDVM(char* path);

    // ---- drawing ----
    // A drawing pass of the documents, then the markup, through the context.
    // Stops the running pass first (KillDrawThread) and closes its thread.
    // The pass runs on a thread of its own when `threaded` asks for one and
    // the output is not an off-screen image (outputKind 3): 2 always; 1 when
    // the first document may be drawn on a thread (its threadedDraw byte),
    // the context's syncDraw is 0 and no compare mode is on. Draw then
    // returns at once with "done" clear; the pass sets it as its last act.
    // Otherwise the pass runs in line. When the system gives no thread, the
    // pass runs in line too, so "done" is set all the same. 1 without a
    // context or without a device context (nothing drawn); else 0. Media and
    // browser documents (types 49, 66) draw nothing, nor do documents shown
    // in windows of their own (types 32, 60) on the screen without markup.
    short Draw(short threaded);
    // The opaque documents, polling "abort" before each; 0.
    short DrawOrigin();
    // The transparent documents with blending, polling "abort" before each
    // document; 0.
    short DrawTransparency();
    // The two documents of a compare view, each in its compare colour; 0.
    short DrawCompareMode();
    // The shown opaque documents drawn into the selection buffer (size
    // 32-bit words) around p1-p2 (device points; the pick square when
    // equal), each under its id on the name stack and each entity under its
    // own below it. The number of hit records, negative when the buffer was
    // too small; 0 when no OpenGL context can be made.
    int DrawForPicking(VcGL* gl, int size, unsigned int* buffer, VcPoint2D p1, VcPoint2D p2);
    // The same with the markup database in place of the documents.
    int DrawMarkupForPicking(VcGL* gl, int size, unsigned int* buffer, VcPoint2D p1, VcPoint2D p2);

    void* hWnd = nullptr;    // window of the view, for plug-ins with windows
    uint32_t nextFileId = 1; // id of the next appended document
    VcGL* gl = nullptr;      // the view's rendering context; not owned
    VcMinMax mbox;
    VcTMat tmat;
    void* drawThread = nullptr; // the last draw thread until closed, null when none
    float viewValue = 1.0f;
    // The transparency dialog's value for the whole model (1 opaque) and
    // its flag, 1 while the dialog draws some part transparent.
    float transparency = 1.0f;
    short transparentDrawing = 0;
    short setupKind = 0;  // 3: the frame runs the view's 3D set-up, 2: 2D
    short listedFlag = 0; // 1 once the file pane lists the model
    // Non-zero: a restricted model (downloaded documents that must not stay
    // behind); its documents remove their temporary copies, and the view
    // refuses exports and image editing.
    int32_t restricted = 0;
    int32_t viewWord = 0;
    short viewShorts[6] = {};
    char path[256] = {};
    short compareMode = 0; // 0 none; 1, 2, 3 compare drawings; 4 as 0
    // Drawing passes started so far: a picture kept aside (the markup tools'
    // image of the model) is stale once another pass has been drawn.
    uint32_t passCount = 0;
    VcList views;                   // of VS_VIEW_RECORD*, owned
    VcList files;                   // of VcFile*, in load order; owned
    VcMarkupDB* markup = nullptr;   // made by the constructor; owned
    VcUndoList* undoList = nullptr; // created and owned by the view
    short fileType = 0;             // type of the first document
    short dimKind = 0;              // its kind (1 2D, 2 raster, 3 office, 4 3D, 5 facet)
    uint32_t pageCount = 1;
    uint32_t curPage = 1;
    // The tool windows that the model's view shows when it gets the focus:
    // its section window (after a cut), trace and measure options dialogs.
    short sectionShown = 0;
    short traceShown = 0;
    short measureShown = 0;

private:
    // After a non-zero result: the document handed back (unless the model
    // holds it) is deleted and *out cleared; true. False for result 0.
    bool DropFailed(VcFile** out, short result);
    // Appends a loaded document; rotate: apply an HP-GL document's rotation.
    void AppendDocument(VcFile* doc, bool rotate);
    // The context's last load step.
    void FinishLoad();
};

// Compares two documents entity by entity for the compare view: entities
// only in b blue, only in a red, in both yellow. 0.
CORVANE_EXPORT short VgCompare_Entity(VcFile** a, VcFile** b);
