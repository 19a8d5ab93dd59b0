#pragma once
// The document view of one child frame. It owns the window's model, the
// model's rendering context, the handler table the mouse goes to and the
// view parameters (the context's), draws the model through the draw thread,
// keeps a clean copy of the window picture for the tools, and carries the
// display, navigation and status commands.
//
// Pictures: the model draws into a picture of its own (the context's device
// context, which never changes while a pass runs); the window shows another
// one, the window picture, which the tools draw their rubber bands on. When
// a pass has drawn its whole picture it copies it aside and tells the view
// (a posted message, from whichever thread drew); the user-interface thread
// puts that copy into the window picture. A pass that was stopped shows
// nothing, and the view never reads the picture a pass draws on, so the
// window keeps answering while a slow model draws.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "corvane/VcGL.h"
#include "corvane/VcModel.h"
#include "corvane/VcWindowControl.h"

#include "dvplatform/DvModule.h"
#include "dvplatform/DvResource.h"
#include "dvui/DvWnd.h"
#include "dravelin_view/VcViewEHDB.h"
#include "dravelin_view/VcViewHost.h"

namespace dvp {
class DvDC;
class DvImage;
} // namespace dvp

namespace dvui {
class DvScrollBar;
}

class VcMarkupFile;
class VcPrintArea;
class VcPrintInfo;

// Private messages of the view.
inline constexpr unsigned VD_WM_SPIN = dvui::WM_USER + 35;
inline constexpr unsigned VD_WM_SYNC_MARKUP = dvui::WM_USER + 36;
inline constexpr unsigned VD_WM_IS_RESTRICTED = dvui::WM_USER + 1115;
inline constexpr unsigned VD_WM_PICTURE_READY = dvui::WM_USER + 1300;
// A media document's player window changed size: the frame fits it.
inline constexpr unsigned VD_WM_FIT_PLAYER = dvui::WM_USER + 202;
// A peer put a file into the temporary folder: lParam points to a record
// (VS_OPEN_TEMP) whose name the view opens from there.
inline constexpr unsigned VD_WM_OPEN_TEMP = dvui::WM_USER + 1109;

// The record of VD_WM_OPEN_TEMP: the file's name 24 bytes in.
struct VS_OPEN_TEMP {
    char header[24];
    char name[260];
};

// Command ids of the view's display and navigation commands.
inline constexpr unsigned ID_DYNAMIC_TOOL = 32773;
inline constexpr unsigned ID_ZOOM_TOOL = 32774;
inline constexpr unsigned ID_PAN_TOOL = 32775;
inline constexpr unsigned ID_ROTATE_TOOL = 32776;
inline constexpr unsigned ID_ZOOM_WINDOW = 32777;
inline constexpr unsigned ID_ZOOM_FIT = 32778;
inline constexpr unsigned ID_ZOOM_IN = 32779;
inline constexpr unsigned ID_ZOOM_OUT = 32780;
inline constexpr unsigned ID_RENDER_WIRE = 32784;
inline constexpr unsigned ID_RENDER_FACET = 32785;
inline constexpr unsigned ID_RENDER_HIDDEN = 32786;
inline constexpr unsigned ID_RENDER_SHADED = 32787;
inline constexpr unsigned ID_BOX_WHILE_MOVING = 32789;
inline constexpr unsigned ID_MAGNIFIER = 32790;
inline constexpr unsigned ID_SECTION_WINDOW = 32791;
inline constexpr unsigned ID_TRANSPARENCY = 32792;
inline constexpr unsigned ID_VIEW_FRONT = 32793; // to ID_VIEW_ISOMETRIC
inline constexpr unsigned ID_VIEW_BACK = 32794;
inline constexpr unsigned ID_VIEW_LEFT = 32795;
inline constexpr unsigned ID_VIEW_RIGHT = 32796;
inline constexpr unsigned ID_VIEW_TOP = 32797;
inline constexpr unsigned ID_VIEW_BOTTOM = 32798;
inline constexpr unsigned ID_VIEW_ISOMETRIC = 32799;
inline constexpr unsigned ID_ORTHOGRAPHIC = 32800;
inline constexpr unsigned ID_PERSPECTIVE = 32801;
inline constexpr unsigned ID_FLAT_SHADING = 32802;
inline constexpr unsigned ID_SMOOTH_SHADING = 32803;
inline constexpr unsigned ID_PICK_HIDE_TOOL = 32804;
inline constexpr unsigned ID_HIDE_SWAP = 32805;
inline constexpr unsigned ID_SHOW_ALL = 32806;
inline constexpr unsigned ID_MEASURE_DISTANCE = 32810;
inline constexpr unsigned ID_MEASURE_POSITION = 32811;
inline constexpr unsigned ID_MEASURE_PROPERTY = 32812;
inline constexpr unsigned ID_MEASURE_CURVATURE = 32813;
inline constexpr unsigned ID_MEASURE_SURFACE = 32814;
inline constexpr unsigned ID_MEASURE_OPTIONS = 32815;
inline constexpr unsigned ID_MEASURE_LENGTH = 32816;
inline constexpr unsigned ID_MEASURE_ENTITIES = 32817;
inline constexpr unsigned ID_SNAP_ENTITY = 32818;
inline constexpr unsigned ID_SNAP_END = 32819;
inline constexpr unsigned ID_SNAP_MIDDLE = 32820;
inline constexpr unsigned ID_SNAP_CENTER = 32821;
inline constexpr unsigned ID_ROTATE_270 = 32835;
inline constexpr unsigned ID_ROTATE_90 = 32836;
inline constexpr unsigned ID_ROTATE_180 = 32837;
inline constexpr unsigned ID_COPY_TO_CLIPBOARD = 32868;
inline constexpr unsigned ID_OPEN_IN_APPLICATION = 32869;
inline constexpr unsigned ID_TRACE_TOOL_PATH = 32872;
inline constexpr unsigned ID_FIRST_PAGE = 32878;
inline constexpr unsigned ID_PREVIOUS_PAGE = 32879;
inline constexpr unsigned ID_NEXT_PAGE = 32880;
inline constexpr unsigned ID_LAST_PAGE = 32881;
inline constexpr unsigned ID_GO_TO_PAGE = 32886; // also the frame's page indicator
inline constexpr unsigned ID_SHEET_LIST = 32976;
inline constexpr unsigned ID_SHEET_NAME_BOX = 33056;
inline constexpr unsigned ID_ADD_FILES = 32864;
inline constexpr unsigned ID_LINKED_FIRST = 32965;
inline constexpr unsigned ID_LINKED_SECOND = 32966;
inline constexpr unsigned ID_LINKED_SPLIT = 32968;
inline constexpr unsigned ID_TEXT_SEARCH = 32914;
inline constexpr unsigned ID_TEXT_SEARCH_PREVIOUS = 32915;
inline constexpr unsigned ID_TEXT_SEARCH_NEXT = 32916;
inline constexpr unsigned ID_EDIT_UNDO = 57643;
inline constexpr unsigned ID_EDIT_REDO = 57644;
inline constexpr unsigned ID_SHOW_PRINT_SETUP = 32893;
inline constexpr unsigned ID_REGEN_VIEW = 32901;
// Commands the restricted model refuses.
inline constexpr unsigned ID_RESTRICTED_A = 5145;
inline constexpr unsigned ID_RESTRICTED_B = 5146;
// Command ids of the DWG view commands.
inline constexpr unsigned ID_DWG_MODEL_SPACE = 32844;
inline constexpr unsigned ID_DWG_PAPER_SPACE = 32845;
inline constexpr unsigned ID_DWG_REGEN = 32846;
inline constexpr unsigned ID_DWG_LAYERS = 32847;
inline constexpr unsigned ID_DWG_VIEWS = 32848;
inline constexpr unsigned ID_DWG_BLOCKS = 32849;
inline constexpr unsigned ID_MODEL_LIST = 32994;
inline constexpr unsigned ID_OVERVIEW_WINDOW = 32929;
inline constexpr unsigned ID_CONFERENCE_START = 32939;
inline constexpr unsigned ID_CONFERENCE_LEAVE = 32940;
inline constexpr unsigned ID_FILE_INFORMATION = 32980;
inline constexpr unsigned ID_SPIN = 33012;
inline constexpr unsigned ID_VIEW_TABS = 33013;
inline constexpr unsigned ID_QWL_MEMO = 33016;
inline constexpr unsigned ID_QWL_OPINION = 33017;

// Command ids of the exports, the assembly list, the packages and mail.
inline constexpr unsigned ID_EXPORT_IGES = 32895;
inline constexpr unsigned ID_SEND_MAIL = 32896;
inline constexpr unsigned ID_SAVE_ASSEMBLY_LIST = 32898;
inline constexpr unsigned ID_SAVE_AS_IMAGE = 32921;
inline constexpr unsigned ID_EXPORT_ACAD = 32922;
inline constexpr unsigned ID_EXPORT_STL = 32923;
inline constexpr unsigned ID_EXPORT_VRML = 32924;
inline constexpr unsigned ID_SAVE_ZIP_PACKAGE = 32928;
inline constexpr unsigned ID_EXPORT_STEP = 32931;
inline constexpr unsigned ID_EXPORT_RAW = 32937;
inline constexpr unsigned ID_EXPORT_TEXT = 32972;
inline constexpr unsigned ID_EXPORT_3DS = 32981;
inline constexpr unsigned ID_EXPORT_DVM = 32995;
inline constexpr unsigned ID_EXPORT_DWF = 33005;
// The message of a print or copy that the document's protection refuses.
inline constexpr unsigned kProtectedMessage = 62957;
// Command ids of the markup commands.
inline constexpr unsigned ID_MARKUP_MODE = 32842;
inline constexpr unsigned ID_MARKUP_SELECT = 32938;
inline constexpr unsigned ID_MARKUP_DELETE = 32910;
inline constexpr unsigned ID_MARKUP_LINE = 32822;
inline constexpr unsigned ID_MARKUP_CIRCLE = 32823;
inline constexpr unsigned ID_MARKUP_RECTANGLE = 32824;
inline constexpr unsigned ID_MARKUP_CLOUD = 32825;
inline constexpr unsigned ID_MARKUP_LEADER = 32826;
inline constexpr unsigned ID_MARKUP_TEXT = 32827;
inline constexpr unsigned ID_MARKUP_COMPLEX = 32828;
inline constexpr unsigned ID_MARKUP_HYPERLINK = 32829;
inline constexpr unsigned ID_MARKUP_HYPERLINK_GO = 32830;
inline constexpr unsigned ID_MARKUP_DIM_LINEAR = 32831;
inline constexpr unsigned ID_MARKUP_DIM_DIAMETER = 32832;
inline constexpr unsigned ID_MARKUP_DIM_RADIUS = 32833;
inline constexpr unsigned ID_MARKUP_DIM_ANGULAR = 32834;
inline constexpr unsigned ID_MARKUP_LAYERS = 32906;
inline constexpr unsigned ID_MARKUP_SAVE = 32911;
inline constexpr unsigned ID_MARKUP_SYMBOL = 32912;
inline constexpr unsigned ID_MARKUP_FREEHAND = 32952;
inline constexpr unsigned ID_MARKUP_COLOR_SET = 32970;
inline constexpr unsigned ID_MARKUP_WIDTH_SET = 32971;

// Answers of SaveModifiedMarkups.
inline constexpr short VD_MARKUP_KEPT = 0;      // every changed file saved, or none asked about
inline constexpr short VD_MARKUP_DROPPED = 1;   // the files answered No were dropped
inline constexpr short VD_MARKUP_CANCELLED = 2; // the user cancelled: nothing dropped
// Answers of ReceiveMarkupCommand beyond the markup library's own (0 no
// markup file, 1 applied or not for this view, 2 refused: it does not read).
inline constexpr short VD_MARKUP_UNTRUSTED = 3; // the host does not trust the peer
inline constexpr short VD_MARKUP_NO_LIBRARY = 4;

// Command ids of the CATIA model commands.
inline constexpr unsigned ID_CATIA_2D = 32853;
inline constexpr unsigned ID_CATIA_3D = 32854;
inline constexpr unsigned ID_CATIA_DRAFT_LIST = 32855;
inline constexpr unsigned ID_CATIA_LAYER_FILTER = 32856;
inline constexpr unsigned ID_CATIA_NO_SHOW = 32857;
inline constexpr unsigned ID_CATIA_CHECK = 32904;
inline constexpr unsigned ID_CATIA_CHECK_REMOVE = 32958;
inline constexpr unsigned ID_CATIA_CHECK_REPORT = 32959;
// Command ids of the image processing commands.
inline constexpr unsigned ID_IMAGE_INVERT = 32883;
inline constexpr unsigned ID_IMAGE_SIZE = 32884;
inline constexpr unsigned ID_IMAGE_ROTATE = 32998;
inline constexpr unsigned ID_IMAGE_ADJUST = 32999;
inline constexpr unsigned ID_IMAGE_MEDIAN = 33000;
inline constexpr unsigned ID_IMAGE_SAVE = 33001;
inline constexpr unsigned ID_IMAGE_ANTI_ALIAS = 33007;
inline constexpr unsigned ID_IMAGE_UNDO = 33008;
inline constexpr unsigned ID_IMAGE_REDO = 33009;

class VcPageListDlg;

class VcView : public dvui::DvWnd {
public:
    VcView();
    // ReleaseModel, then the members in reverse order.
    ~VcView() override;

    // ---- life cycle ----
    // Every field back to its first value before a file is loaded into the
    // view again (not the print origin flag, the spin switch, the resize
    // flag and the embedded objects); a fresh undo list; markup mode off.
    void Initialize();
    // Everything that hangs on the loaded model goes; the documents too
    // unless the model compares documents of other views.
    void ReleaseModel();
    // The handler table bound to the window, the model and this view; the
    // default tool (dynamic for 3D models, zoom window otherwise) becomes
    // active when none is.
    void OnInitialUpdate(short option = 0);
    // The host's batch print settings after a load.
    void CopyPrintSettingsFromApp();

    // ---- printing ----
    // The print and direct-print commands: office documents and web pages
    // go to their plug-ins, every other model through the print loop. 0
    // when it was printed; 1 when not (the reason shown).
    short PrintDocument(bool direct);
    // The print preview of the pages the print loop would print.
    void OnPrintPreview();
    // The print loop: without a dialog (direct) on the printer the settings
    // name, else on the one the print dialog chooses; a page after another
    // with the status dialog up. 0 when every page was printed; 1 after a
    // message when the job could not start, failed or was cancelled: then
    // nothing of it is printed and no file of it is left.
    short DoFilePrint(bool direct);
    // The print dialog, or the printer of a preview or direct print; false
    // when the job must not go on.
    virtual bool DoPreparePrinting(VcPrintInfo* info);
    // The printing overrides the print loop and the preview call.
    bool OnPreparePrinting(VcPrintInfo* info);
    void OnBeginPrinting(dvp::DvDC* dc, VcPrintInfo* info);
    void OnPrepareDC(dvp::DvDC* dc, VcPrintInfo* info);
    void OnPrint(dvp::DvDC* dc, VcPrintInfo* info);
    void OnEndPrinting(dvp::DvDC* dc, VcPrintInfo* info);

    // ---- page annotations ----
    // The header and footer texts with their tokens filled: "&u" the user,
    // "&t" the time and date, "&f" the file, "&l" the application's
    // registry key, "&p" the page being printed.
    void BuildHeaderFooterText(std::string& header, std::string& footer) const;
    // Header and footer on the page being printed.
    void PrintHeaderFooter(dvp::DvDC* dc);
    // Stamps header and footer on every page of an office document through
    // the watermark plug-in's module.
    void AddHeaderFooterToDocPages(VcFile* document, dvp::DvModule stampport);
    // The page overlays, placed in millimetres from the paper's lower left.
    void PrintOverlayLines(dvp::DvDC* dc);
    void PrintOverlayArcs(dvp::DvDC* dc);
    void PrintOverlayImagesAndTexts(dvp::DvDC* dc);

    // ---- drawing ----
    // A new drawing pass (stopping the running one); the window keeps its
    // picture until the pass has drawn its own.
    void OnDraw();
    // The background before a draw; true.
    bool OnEraseBkgnd();
    // The window picture copied into the back buffer: 0, or 1 when it
    // cannot be copied (no buffer then).
    short CreateBackBuffer();
    void DiscardBackBuffer();
    // The back buffer copied to the window (a buffer taken with other view
    // parameters is dropped first); without a buffer a new one is taken and,
    // with copyBack, copied to the window. 0, or 1 when no buffer could be
    // taken.
    short RefreshFromBuffer(short copyBack);
    // The frame around the view, else its parent window.
    dvui::DvWnd* GetFrame() const;
    // The window that holds the view (its frame, or the embedding control);
    // a host that does nothing while none is set.
    VcViewHost& Host() const;
    void SetHost(VcViewHost* host) { host_ = host; }
    // The host's tool windows and dialogs.
    VcToolWindows& ToolWindows() const { return Host().ToolWindows(); }
    // The title of the frame around the view; empty without one.
    std::string FrameTitle() const;
    // Linked views shown side by side: the view only lays them out.
    bool IsContainer() const { return linkedCount != 0 && linkedLayout == 0; }
    // True while a drawing pass of this view runs.
    bool IsDrawing() const;
    // How many finished pictures the window has shown.
    unsigned PicturesShown() const { return picturesShown_; }

    // ---- the tools' window device context ----
    // The window picture to draw on, and its release: what was drawn shows.
    dvp::DvDC* GetWindowDC();
    void ReleaseWindowDC(dvp::DvDC* dc);
    // The cursor over the view: a cursor number of the resource library.
    void SetToolCursor(unsigned cursor);
    unsigned ToolCursor() const { return toolCursor_; }
    // Activates handler `type` (1, 1, 0) on the view and, on a container,
    // on its linked views too.
    void ActivateTool(short type);
    void ActivateEHOnLinkedViews(short type, short reserve, short activate);

    // ---- status texts, scrolling, keys ----
    // Status pane 2: the frame's title and the first document's kind.
    void GetTitleText();
    // The active tool's prompt in status pane 1; its string number, -1 for
    // none.
    int ShowEHPrompt();
    // The model point under the device point in status pane 3.
    void ShowCursorCoordinates(int x, int y);
    // A line for the main frame's output window.
    void OutputText(const char* text);
    // A coordinate as the status bar shows it (at most 11 characters).
    static std::string FormatCoordinate(double v);
    // The three coordinates joined by ", ".
    static std::string CoordinateText(const VcPoint3D& p);
    // The rows of the context menu out of its resource menu: every top
    // entry when there are several, else the entries of the one popup (a
    // level up) without its last three when shortList; the overview and
    // magnifier entries (and a separator right before one) left out with
    // noToolWindows.
    static std::vector<dvp::MenuResource>
    ContextMenuRows(const std::vector<dvp::MenuResource>& menu, bool shortList, bool noToolWindows);
    // The frame's scroll bar (0 horizontal, 1 vertical) the view scrolls
    // with in place of a scroll bar of its own; null here.
    virtual dvui::DvScrollBar* GetViewScrollBar(int bar);
    // Scrolls the picture by (cx, cy) pixels; true when a scroll position
    // changed.
    bool OnScrollBy(int cx, int cy, bool doScroll);
    // Always true; scrolls nothing.
    bool OnScroll(unsigned code, unsigned pos, bool doScroll);
    void OnActivateView(bool activate, VcView* activated, VcView* deactivated);

    // ---- display and navigation commands ----
    void ZoomFitAll();
    void OnZoomIn();
    void OnZoomOut();
    void OnRenderMode(short mode);
    void OnStandardView(unsigned command);
    void OnRotateBy(int degrees);
    void OnCopyToClipboard();
    void OnOpenInApplication();
    void OnSpin();
    // Show all (swap false), or swap shown and hidden entities; then the
    // view fits the model's new box.
    void OnShowHidden(bool swap);
    void OnOverviewWindow();
    // The application's tool windows and the view's dialogs.
    void OnSectionWindow();
    void OnTransparency();
    void OnTraceToolPath();
    // The 2D or the 3D information dialog, by the model's kind; none for
    // documents and pictures.
    void OnFileInformation();
    // The type filter that command opens (the 2D or the 3D dialog's
    // resource); 0 for none.
    unsigned InformationDialogResource() const;
    void OnViewTabs();
    // The user-defined views pane lists the model's saved views again.
    void OnUserDefinedViewSelect();
    void OnConferenceStart();
    void OnConferenceLeave();

    // ---- measuring and snapping (VcViewMeasure.cpp) ----
    // The measure tool of the command, and its image on the frame.
    void OnMeasureTool(unsigned command);
    // The two-entity measure window for this view (3D models).
    void OnMeasureEntities();
    // The measure options window for this view; the model's measure-shown
    // flag becomes 1.
    void OnMeasureOptions();
    // The table's snap mode (1 entity, 2 end, 3 middle, 4 centre): 0; 1
    // with a message while a facet measure runs (nothing changes).
    short OnSnap(short mode);
    // Neither a document, nor an image, nor a page or media type.
    bool MeasurableModel() const;

    // ---- exports (VcViewExport.cpp) ----
    // Each asks for the target file and hands the model to its writer; a
    // failed export says so and leaves the target as it was.
    void OnExportRAW();
    void OnExportSTL();
    void OnExportVRML();
    void OnExport3DS();
    void OnExportSTEP();
    void OnExportDVM();
    void OnExportAcad();
    void OnExportDWF();
    void OnExportIGES();
    void OnExportText();
    void OnSaveAsImage();
    void OnUpdateExportMesh(dvui::DvCmdUI& ui);
    void OnUpdateExportSTEP(dvui::DvCmdUI& ui);
    void OnUpdateExportAcad(dvui::DvCmdUI& ui);
    void OnUpdateExportDWF(dvui::DvCmdUI& ui);
    void OnUpdateExportIGES(dvui::DvCmdUI& ui);
    void OnUpdateExportText(dvui::DvCmdUI& ui);
    void OnUpdateSaveAsImage(dvui::DvCmdUI& ui);
    void OnUpdateSaveZipPackage(dvui::DvCmdUI& ui);
    // Meshes the document when it is not yet; a facet file is shown shaded.
    // 1.
    short PrepareMeshForExport(VcFile* document);
    // The model drawn off screen at width x height pixels, handed to the
    // image plug-in; its result (1 written), or -1 when the picture could
    // not be drawn (the user was told why; nothing was written).
    short RenderToImageFile(const char* path, int format, int width, int height, int resolution);
    // The first document is a CATIA model showing its 2D side.
    bool IsCatia2D() const;

    // ---- the assembly list file (VcViewAssembly.cpp) ----
    void OnSaveAssemblyList();
    void OnUpdateSaveAssemblyList(dvui::DvCmdUI& ui);
    // The list of the model's documents as the file holds it.
    std::string AssemblyListText() const;

    // ---- CATIA models (VcViewCatia.cpp) ----
    void SetupFor2D();
    void SetupFor3D();
    void ToggleNoShowEntities();
    short OnCatiaCheck();
    short OnCatiaCheckRemove();
    short OnCatiaCheckReport();
    // The report of the documents' check lists; empty when none has a point.
    std::string CatiaCheckReportText() const;

    // ---- zip package and mail (VcViewPackage.cpp) ----
    void OnSaveZipPackage();
    void OnSendMail();
    void OnUpdateSendMail(dvui::DvCmdUI& ui);
    // Packs the shown documents (and, with includeMarkup, their markup
    // files) into the archive: the packer's failure for a document, else 0.
    short MakePackage(short includeMarkup, const char* zipPath);
    // Mails the archive; 0 when it has gone out. The archive is removed.
    short MailPackage(dvui::DvWnd* owner, const char* zipPath);
    // Asks about each changed markup file, one after the other: Yes saves
    // it, No drops its changes (the file is dropped from the model and read
    // again when markup mode comes back), Cancel stops asking and drops
    // nothing. VD_MARKUP_KEPT, VD_MARKUP_DROPPED or VD_MARKUP_CANCELLED.
    short SaveModifiedMarkups();

    // ---- markup (VcViewMarkup.cpp) ----
    // Markup mode on, or off after the changed markup files were offered
    // for saving (a cancel keeps it on).
    void OnMarkupMode();
    // Leaving gives what the save of changed markups gave (VD_MARKUP_...).
    short SetMarkupMode(bool on);
    // A markup tool command: markup mode on when it is off, then the tool.
    void OnMarkupTool(short type);
    // The text and hyperlink tools after their dialogs, the symbol tool
    // after a picture or plot file was chosen and loaded.
    void OnMarkupText();
    void OnMarkupHyperlink();
    void OnMarkupSymbol();
    // The symbol file read by its plug-in; false after saying why not.
    bool LoadSymbol(const std::string& path, std::unique_ptr<VcFile>* out);
    void OnMarkupSave();
    // The select tool's selection takes the settings' markup colour or width.
    void OnMarkupColor();
    void OnMarkupWidth();
    // A markup command line from a peer, applied to this view's markup only
    // when the host trusts the peer; lines applied so are not sent on again.
    // The markup library's result, VD_MARKUP_UNTRUSTED or
    // VD_MARKUP_NO_LIBRARY (nothing changed then).
    short ReceiveMarkupCommand(const std::string& peer, const std::string& line);
    // The markup tools' command lines (WM_COPYDATA 1060, the line's bytes)
    // go to the host.
    bool OnCopyData(const dvui::DvCopyData& data) override;

    // ---- image processing (VcViewImage.cpp) ----
    void OnImageInvert();
    void OnImageRotate();
    void OnImageAdjust();
    void OnImageMedian();
    void OnImageAntiAlias();
    void OnImageUndo();
    void OnImageRedo();
    // Writes every changed image back; 0 when one was saved, else 1.
    short SaveImageChanges();
    void OnImageSize();
    // The frame's image buttons follow the documents; 1 when the model is
    // not an image file, else 0.
    short UpdateImageButtons();

    // ---- pages (VcViewPages.cpp) ----
    void OnFirstPage();
    void OnPreviousPage();
    void OnNextPage();
    void OnLastPage();
    // The page range dialog, then a page step to the page it gives.
    void OnGoToPage();
    // SolidWorks drawings of one document: the sheet list, unless one is
    // open.
    void OnSheetList();
    VcPageListDlg* sheetList = nullptr; // the open sheet list; it deletes itself
    // The page indicator and page buttons follow the model's current page:
    // 0 when the frame has a sheet name box, else 1.
    short UpdatePageButtons();
    // DWG drawings: the model and paper space buttons; 1 for any other
    // document type, else 0.
    short UpdateDocPageButtons();
    // The frame's page box: 1 without a document; else 0 (a page out of
    // range, or the current one, does nothing).
    short GoToPage(int page);
    // One page step: the page shown before is recorded for undo and the
    // view fits the new page; false when the model did not change page.
    bool StepToPage(unsigned page);

    // ---- adding files, linked views (VcViewLinked.cpp) ----
    void OnAddFiles();
    // Each path into this view as the add-files command adds it (after the
    // dialog): refused files are said and leave the view as it was. The
    // number of files added.
    int AddFiles(const std::vector<std::string>& paths, bool separateWindows);
    short ShowLinkedViewsSplit();
    short ShowFirstLinkedView();
    short ShowSecondLinkedView();
    short ReapplyLinkedLayout();

    // ---- DWG drawings (VcViewDwg.cpp) ----
    void OnDwgModelSpace();
    void OnDwgPaperSpace();
    void OnDwgRegen();
    void OnDwgLayers();
    void OnDwgViews();
    void OnDwgBlocks();
    void OnModelList();

    // ---- search, undo, print set-up, regenerate (VcViewSearch.cpp) ----
    void OnTextSearch();
    // A host's search for the text in the first document (multi-page, word
    // processor and PDF documents, markup mode off): 0 when found, which
    // sets the search-hit mark; 1 for documents that cannot be searched.
    short Search(const char* text, short matchCase, short third);
    void OnTextSearchPrevious();
    void OnTextSearchNext();
    void OnEditUndo();
    void OnEditRedo();
    void OnShowPrintSetup();
    void OnRegenView();

    VcModel model;
    VcGL gl;
    VcViewEHDB handlers;
    short sectionOption0 = 0;
    short sectionOption1 = 1;
    short sectionOption2 = 1;
    short sectionOption3 = 1;
    dvp::DvDC* backDC = nullptr;           // the back buffer (owned)
    dvp::DvImage* backBitmap = nullptr;    // owned
    dvp::DvImage* backOldBitmap = nullptr; // what backBitmap replaced in backDC
    uint8_t noShowToggle = 0;
    char printerName[256] = {};
    short printPaper = 0;
    short printOrientation = 0;
    char printOutputPath[260] = {};
    double printScale = -1.0;
    double printOffsetX = 0.0;
    double printOffsetY = 0.0;
    // Copies of the application's overlay lists (owned).
    VS_BATCH_TEXT* overlayTexts = nullptr;
    VS_BATCH_IMAGE* overlayImages = nullptr;
    VS_BATCH_LINE* overlayLines = nullptr;
    VS_BATCH_ARC* overlayArcs = nullptr;
    VS_GRID_TEXT gridTexts[9];
    // The view's own header and footer record (owned; made on demand).
    VcHeaderFooter* headerFooter = nullptr;
    // The print set-up window (owned), which offers an area and a scale.
    VcPrintArea* printAreaWindow = nullptr;
    // The orientation of the last page's device mode: 0 none, 1 portrait,
    // 2 landscape.
    short printDevMode = 0;
    short faxMode = 0;
    char faxName[64] = {};
    char faxNumber[64] = {};
    VcWindowControl bufferView; // the view parameters of the back buffer
    int32_t printSavedPage = 0;
    int32_t headerFontHeight = 0;
    char headerFontFace[32] = {};
    int32_t printScaled = 0;
    double printScaleValue = 0.0;
    int printRectRight = 0;
    int32_t resizing = 0;
    int32_t searchFound = 0;
    short drawStarted = 1;
    short rotateChosen = 0;
    short linkedCount = 0;
    short linkedLayout = 0;
    VcView* linkedViews[3] = {}; // owned
    VcView* partnerView = nullptr;
    // The pane of a compare the user pressed in last (a linked view).
    VcView* comparePane = nullptr;
    short printOriginSet = 0;
    short spinOn = 0;
    short entitiesHidden = 0; // the pick-hide tool hid an entity
    // DWG placement of model and paper space: base point, view offset and
    // the plug-in's view record.
    double dwgBase[3] = {0.0, 0.0, 0.0};
    double dwgOffset[3] = {0.0, 0.0, 0.0};
    int32_t dwgRecord[6] = {};

    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override;
    // A command that waits for its work is disabled here before the tables.
    bool OnCmdMsg(unsigned id, dvui::DvCmdUI* ui) override;
    // A new picture is drawn at the next paint.
    void Invalidate(bool erase = true) override;

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnSize(unsigned type, int cx, int cy) override;
    void OnPaint(dvui::DvPaintStruct& ps) override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void OnLButtonDown(unsigned flags, dvui::DvPoint p) override;
    void OnLButtonUp(unsigned flags, dvui::DvPoint p) override;
    void OnLButtonDblClk(unsigned flags, dvui::DvPoint p) override;
    void OnRButtonDown(unsigned flags, dvui::DvPoint p) override;
    void OnRButtonUp(unsigned flags, dvui::DvPoint p) override;
    void OnMouseMove(unsigned flags, dvui::DvPoint p) override;
    bool OnMouseWheel(unsigned flags, int delta, dvui::DvPoint p) override;
    void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override;
    void OnHScroll(unsigned code, int pos, dvui::DvScrollBar* bar) override;
    void OnVScroll(unsigned code, int pos, dvui::DvScrollBar* bar) override;
    // A popup of the menu rows at the client point; its commands come back
    // to this view.
    void PopupMenuRows(const std::vector<dvp::MenuResource>& rows, dvui::DvPoint p);

private:
    // False, after its message, when the host's protection level forbids
    // printing; the host hears which.
    bool MayPrint();
    // The commands and their update handlers.
    void RegisterCommands();
    void RegisterToolWindowCommands();
    void RegisterExportCommands();
    void RegisterPackageCommands();
    void RegisterCatiaCommands();
    void RegisterImageCommands();
    void RegisterMeasureCommands();
    void RegisterMarkupCommands();
    void RegisterPageCommands();
    void RegisterLinkedCommands();
    void RegisterDwgCommands();
    void RegisterSearchCommands();
    // After a search moved the document to another page: the model follows.
    void SearchShown(short result, unsigned pageBefore);
    // Handles the view's own messages; false for the rest.
    bool OwnMessage(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam, dvui::LRESULT* result);
    // The frame of a media document fits its player window.
    void FitFrameToPlayer();
    // Opens the peer's file of VD_WM_OPEN_TEMP from the temporary folder;
    // false when the name is refused.
    bool OpenTemporaryFile(const VS_OPEN_TEMP* record);
    // Shows linked view `index` (0 or 1) alone.
    short ShowOneLinkedView(int index);
    // After a mouse event or a received line: the markup pane follows when
    // the tools changed the markup.
    void MarkupListFollows();
    // Drops one markup file of the model (its document forgets it).
    void DropMarkupFile(VcMarkupFile* file);
    // The common steps of the exports through plug-ins (mesh formats, DXF
    // and DWG, DWF).
    void ExportThroughPlugin(unsigned command);
    // Sets the active tool's redraw flag: its drawing left the screen.
    void ToolRedrawn();
    // The pictures of a window of that size; the window keeps what fits of
    // its old picture.
    void MakePictures(int width, int height);
    // The finished picture of the last pass into the window, when there is
    // one and no pass runs.
    void TakePicture();
    // The window shows its picture again (nothing is drawn anew).
    void ShowPicture();
    // Told by the pass's device when its picture is complete; any thread.
    static void Presented(void* view);
    // The scroll bar step of the view's own scroll handling.
    void ScrollWith(dvui::DvScrollBar* bar, unsigned code, int pos, bool horizontal);
    void ShowContextMenu(dvui::DvPoint p);
    // One zoom-in or zoom-out step of the settings' ratios.
    void ZoomStep(bool in);
    // The pick-hide tool and the show commands apply.
    bool CanPickHide() const;
    // Sets the image of the frame's first tool item of the kind.
    void SetToolImage(short kind, unsigned image);
    // Pans the view by pixels and records the step.
    void PanBy(int dx, int dy);

    // The view parameters of a page on the DC: the area to print mapped
    // onto the paper, fitted or at the print's scale (printScaled); the
    // keep-scale flag says whether the area was the whole model.
    void SetUpPrintView(dvp::DvDC* dc, VcPrintInfo* info, bool* keepScale);
    // The drawing band of a page: the whole printable height, or what the
    // application's header and footer leave free.
    void PrintBand(dvp::DvDC* dc, int* top, int* bottom) const;
    // The page of the job that OnPrint draws, and the tiles a scaled print
    // too large for one sheet takes (columns, rows).
    unsigned printPage_ = 1;
    int printTiles_[2] = {1, 1};

    // The view parameters right after the last fit: while the view still
    // shows them, a new window size fits the model again (a window gets its
    // final size only after the first layout).
    VcWindowControl fitView_;
    bool fitKept_ = false;

    std::unique_ptr<dvp::DvImage> passPicture_;
    std::unique_ptr<dvp::DvDC> passDC_;
    std::unique_ptr<dvp::DvImage> windowPicture_;
    std::unique_ptr<dvp::DvDC> windowDC_;
    bool drawPending_ = true;
    unsigned picturesShown_ = 0;
    // The last complete picture of a pass, copied aside by the pass itself
    // (any thread) and taken by the window; both under pictureLock_.
    std::mutex pictureLock_;
    std::unique_ptr<dvp::DvImage> finishedPicture_;
    bool pictureReady_ = false;
    uint32_t rightPressTick_ = 0;
    unsigned toolCursor_ = 0;
    VcViewHost* host_ = nullptr; // not owned
    // The symbols the symbol tool was given (the table borrows the last).
    std::vector<std::unique_ptr<VcFile>> symbols_;
    bool applyingPeer_ = false; // a peer's line is being applied
    // The host of a view that has none: a window of its own, tool windows
    // of its own.
    mutable VcViewHost ownHost_;
};
