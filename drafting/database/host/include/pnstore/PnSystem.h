#pragma once
#include "PnHostLayer.h"
// What the drafting database asks of its host's system library: the
// settings object `gp` with the host's state and numbered strings, the
// user-interface manager `gpGUIManager`, the file interface `gpFileIO`, the
// message channel `gpMessage`, the view provider, the host's main window,
// and the trace channel for diagnostics. The library holds default bodies
// for each (the proxies), so that it works without a host; a host stores its
// own objects in the globals after GfInitGlobalPointers.
#include <cstdint>
#include <string>
#include <vector>

#include "dvplatform/DvModule.h"
#include "pnshape/PnArrayTemplate.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePoint.h"
#include "pnstore/pnstore_export.h"

class PnBspInterface;
class PnDbModel;
class PnDbEntity;
class PnGL;

namespace dvp {
class DvDC;
} // namespace dvp

// The current view window as previews and markers reach it: a device
// context on its overlay, where drawing the same inverting picture twice
// gives back what was there (the drawing itself is never touched).
class PNSTORE_EXPORT PnViewWindow {
public:
    virtual ~PnViewWindow() = default;
    // False once the window has gone.
    virtual bool IsWindow() const = 0;
    // Null when no context can be had; every one is given back.
    virtual dvp::DvDC* GetDC() = 0;
    virtual void ReleaseDC(dvp::DvDC* dc) = 0;
};

// The host's main window as the database reaches it: the Escape test and the
// timer dispatch of long walks, and the view operations after undo.
class PNSTORE_EXPORT PnHostWindow {
public:
    virtual ~PnHostWindow();
    // True while an Escape key press waits in the queue (it stays there).
    virtual bool PeekEscape();
    // Removes and dispatches one waiting timer message of the timer id (by
    // default the library's own thread timers, PnThreadTimer).
    virtual void DispatchTimer(int timerId);
    // The view operations: regenerate the views, refresh the layer display,
    // mark for a full redraw, redraw.
    virtual void Regenerate();
    virtual void RefreshLayers();
    virtual void SetFullRedraw();
    virtual void Redraw();
};

// The host document that shows a model, and its views: each view has a
// display surface (the host's view manager gives it) and a client device
// context taken for one drawing and given back after it.
class PNSTORE_EXPORT PnHostDocument {
public:
    virtual ~PnHostDocument();
    virtual void SetModifiedFlag(bool modified) = 0;
    virtual int ViewCount() const { return 0; }
    virtual PnGL* ViewGL(int view);
    virtual dvp::DvDC* GetViewDC(int) { return nullptr; }
    virtual void ReleaseViewDC(int, dvp::DvDC*) {}
};

// The host's views as the database reaches them: the display surface of a
// view (0 the active one) and the thumbnail view.
class PNSTORE_EXPORT PnViewProvider {
public:
    virtual ~PnViewProvider();
    virtual void* ActiveView() = 0;
    virtual PnGL* ViewGL(int view, int active) = 0;
    // The pick tolerance of the views in drawing units.
    virtual double PickTolerance() = 0;
    virtual void* ThumbnailView() = 0;
    virtual void Invalidate(int view) = 0;
    // Around the snap marker's search: 1 before, 0 after. A view that keeps
    // a cursor of its own on the overlay takes it off meanwhile, so that the
    // marker's inverting strokes never meet it.
    virtual void SnapSearch(int before) { (void)before; }
};

// The host's interaction object: a pick list tells it that a selection is
// finished (message 201, argument 0).
class PNSTORE_EXPORT PnEhBase {
public:
    virtual ~PnEhBase();
    virtual void Message(int message, long argument);
};

// The host's settings and state.
class PNSTORE_EXPORT PnSystem {
public:
    // The environment call-back of the database library (GfSetDBEnv).
    using EnvFunc = int (*)(int keep);

    PnSystem();
    virtual ~PnSystem();

    // A host text by number: 27, 28, 29 (prefix of the XTDP table list), 50
    // ("nothing to undo"), 51 (undo failed), 103 ("nothing to redo"), 53, 54
    // and 55 (default line type descriptions), 77 and 87 (file names of the
    // multi-line style and line type files); 57 to 68 library and part
    // loading, 84 and 85 the image libraries (each with one %s); 35 to 45
    // the zoom warnings of the display surface; 73 to 76 the labels of the
    // selection's option buttons; 13816 an XTDP table read twice (%s its
    // name); 72 the host's plot title and 10526 the library's.
    virtual std::string GetString(int n) const;
    // Clears the host's interaction state (before undo and redo); `command`
    // other than 0 also cancels that command's state.
    virtual void ResetInteraction(int command);
    // Makes the B-spline library's interface available: the library beside
    // this one, its GfGetBspInterface; 0 when it cannot.
    virtual short LoadBspInf();
    virtual short IsPopZoomRestore() const { return 0; }

    // The host's main window; null when the host has none (undo and redo then
    // do nothing).
    PnHostWindow* m_pMainWnd = nullptr;
    // The current display surface.
    PnGL* m_pCurGL = nullptr;
    // The views; GfInitGlobalPointers stores the library's default.
    PnViewProvider* m_pViewProvider = nullptr;
    // Current command number (27, 77 and 175 change picking and lists; 167
    // picks on locked layers) and the command mode (8: window picks only).
    int m_nCurCommand = 0;
    std::int16_t m_nCurCommandMode = 0;
    // How a command's walk ended, for the command to read (a contour chain:
    // 1 closed or ended, 4 at a branch).
    std::int16_t m_nCmdStatus = 0;
    // Set while plotting: frozen layers are not drawn.
    std::int16_t m_bPlotting = 0;
    // Set while OpenGL selection names the entities drawn.
    std::int16_t m_bGLSelectName = 0;
    std::int16_t m_bPickLock = 0;
    // 1: entities intersect only when their boxes meet.
    std::int16_t m_bBoxPreTest = 0;
    // 2: long redraws dispatch the model's redraw timer.
    std::int16_t m_nRedrawMode = 0;
    // 1: only text, hatch, multi-line and OLE entities are drawn.
    std::int16_t m_nDispFilter = 0;
    // Bits of the entity kinds whose geometry an enquiry hands out.
    std::int32_t m_nEnqMask = 0xFFFF;
    // 8: chain dimensions are picked by their centre point.
    std::int16_t m_nDimPick = 0;
    // -9: symbol instances update their layers recursively.
    std::int16_t m_nCurLayerSet = 0;
    // How symbol instances hand their colour to the definition's entities:
    // -9 only by-block entities take it (and the highlight colours), any
    // other mode every entity; -2 judges instances by the plain entity rule.
    std::int16_t m_nSymDrawMode = -9;
    // Set: exploding a symbol instance explodes the instances nested in it.
    std::int16_t m_bExplodeNestedSym = 0;
    // The undo switch and the view-undo switch.
    std::int16_t m_bUndo = 1;
    std::int16_t m_bViewUndo = 0;
    // 110: merging layers takes the other layer's data.
    std::int16_t m_nAppMode = 0;
    // 102: fonts of archived text styles are found again by name.
    std::int16_t m_nAppKind = 0;
    // Set: copying records between models reuses same-named layers (and
    // symbol definitions).
    std::int16_t m_bCopyFlag = 0;
    // Set: deleting a symbol definition asks the user first (host string 24).
    std::int16_t m_bConfirmDelete = 0;
    // Set: part data keep their drawing order in stored drawings.
    std::int16_t m_bDrawOrder = 1;
    // Set: a save writes the header and tables only (no parts, no library
    // references).
    std::int16_t m_bSaveNoContent = 0;
    // The save mode new models take as their 3D flag.
    std::int16_t m_nSaveMode = 0;
    // The form symbol libraries are saved in: 112 a model database, 110 the
    // older format (through the file interface), else a compound file.
    std::int16_t m_nModelFileFormat = 0;
    // Set while a drawing's preview is drawn.
    std::int16_t m_bThumbNailing = 0;
    // 0 while a drawing or library is written as a compound file, 1 else.
    std::int16_t m_bSaveIdle = 1;
    // 0 while a drawing's compound file is read, 1 else.
    std::int16_t m_bLoadIdle = 1;
    // Set: new documents start with the default tables and top part.
    std::int16_t m_bNewModel = 1;
    // Set: every part draws in its own colours.
    std::int16_t m_bOwnColors = 0;
    // 1: the current part instance is shown and edited alone (the rest is
    // drawn from it down only).
    std::int16_t m_nWorkPartMode = 0;
    // Set: the drawing shows the vertices of the current part's entities.
    std::int16_t m_bVertexDisplay = 0;
    // 1 while the model draws on the painting layer what OpenGL does not
    // (its GDI-only pass): part data and symbol definitions draw only
    // those kinds.
    std::int16_t m_bGdiEntityPass = 0;
    // While a text style changes: its Latin font name and text angle before
    // the change (texts are erased in that look), and the text-redraw word.
    std::string m_strStyleOldFont;
    double m_dStyleOldAngle = 0.0;
    std::int16_t m_nTextRedraw = 0;
    // The path of an external part the user asked to work in (the host
    // opens it).
    std::string m_externPartPath;
    // The drawing the file interface's LoadFile loaded for a merge (the
    // caller takes it).
    PnDbModel* m_pLoadedModel = nullptr;
    // Folders besides a drawing's own that files named in a drawing (external
    // parts, symbol libraries) may be read from.
    std::vector<std::string> m_partFolders;
    // The cached-pens setting: 1 gives every colour index and simple line
    // type GDI pens of its own, made once.
    std::int16_t m_nPenMode = 0;
    // Set: vector images draw dashed line styles with geometric pens of
    // their own dash lists (else cosmetic GDI styles).
    std::int16_t m_bVectorImagePens = 0;
    // Written by the hatch pattern table.
    double m_dHatchFactor = 1.0;
    // Set: turned plain fill lines of a hatch lie twice as far apart.
    std::int16_t m_nHatchSimpleDouble = 0;
    // The thickness new entities take.
    double m_dCurThickness = 0.0;
    // The number of loaded Latin vector fonts minus 1 (InitFont).
    int m_nMaxEngFont = -1;
    // The environment call-back (GfInitGlobalPointers stores the library's).
    EnvFunc m_pfnSetDBEnv = nullptr;
    // The image libraries once loaded (they stay loaded).
    dvp::DvModule m_hPnImage = nullptr;
    dvp::DvModule m_hPnPixels = nullptr;
    // The B-spline library (it stays loaded) and its interface object, which
    // the system object owns; LoadBspInf fills both.
    dvp::DvModule m_hPnCurves = nullptr;
    PnBspInterface* m_pBspInf = nullptr;
    // The folder add-on libraries load from (the environment folder when
    // empty); nothing is loaded from anywhere else.
    std::string m_addOnPath;
    // Name the host's registry keys are kept under.
    std::string m_strProductName = "Dravelin";
    std::string m_strVersion = "4.0";

    // Dimension settings: marking texts the user replaced (the option, the
    // mark's colour, and the drawing mode and second switch under which no
    // mark is drawn), thousands separators and unit suffixes in new texts,
    // the environment switch (horizontal texts), the current input step, the
    // bend of chain members, the dimension line beyond an outside arrowhead
    // in arrow sizes, axis snapping of leader points, the two points of the
    // linear dimension being made, the coordinate option of NC entries and
    // the XY table copied last (the copies of its entries join it).
    std::int16_t m_nDimShowModify = 1;
    std::int16_t m_nDimModifyColor = 1;
    std::int16_t m_nDimDrawMode = 0;
    std::int16_t m_nDimSecondSwitch = 0;
    std::int16_t m_nDimComma = 0;
    std::int16_t m_nDimShowUnit = 0;
    std::int16_t m_nDimEnv = 0;
    std::int16_t m_nDimInputStep = 0;
    std::int16_t m_nDimChainBend = 0;
    double m_dArrowStubFactor = 1.0;
    std::int16_t m_nOrthoMode = 0;
    PnGePoint m_DimPoint1;
    PnGePoint m_DimPoint2;
    // The host's label points: start, elbow and end of the label made last.
    PnGePoint m_labelPoints[3];
    std::int16_t m_nDimCoordOption = 0;
    PnDbEntity* m_pLastXYTable = nullptr;

    // Snapping and previews: the view window they draw on (null without a
    // view), the current snap mode and the dimension snap switch, the last
    // input point (model coordinates), the part-editing scope and the
    // local-editing word (either searches the current part only), the
    // OpenGL display word and the part-display word of the navigator, the
    // pop-zoom word, the drag matrix and transform operation code of
    // previews (4 and 64 preview arcs by their boxes), the passing points of
    // spline previews, and the command-level and rubber-band permission
    // words (previews are held back while the first is set and the second
    // clear).
    PnViewWindow* m_pViewWnd = nullptr;
    std::int16_t m_nSnapMode = 22;
    std::int16_t m_bDimSnap = 0;
    PnGePoint m_lastInputPt;
    std::int32_t m_nPartEditScope = 0;
    std::int16_t m_nLocalEdit = 0;
    std::int16_t m_bGLDisplay = 0;
    std::int16_t m_nPartDisplay = 1;
    std::int16_t m_nPopZoom = 0;
    PnGeMatrix m_dragMatrix;
    std::int32_t m_nXformOp = 0;
    PnArrayTemplate<PnGePoint> m_passPts;
    std::int16_t m_nCmdLevel = 0;
    std::int16_t m_nRubberPermit = 1;
    // Selection state of the interaction: 1 waiting for a first point, 2
    // for an area's second corner; the corners; set when a selection ends.
    std::int16_t m_nSelectState = 1;
    PnGePoint m_selFirst;
    PnGePoint m_selSecond;
    std::int16_t m_bSelectFinished = 0;
    int m_nInteractionCode = 0;
    std::int16_t m_bOptionBar = 0;
    // Set: the next pick restores the display first.
    std::int16_t m_bDispRestore = 0;
    // Set: picks pick nothing.
    std::int16_t m_bNoPick = 0;
    int m_nPickAperture = 5;
    std::int16_t m_n3DPickMode = 0;
    // 3: an area dragged from right to left is a crossing window.
    std::int16_t m_nWinCrossPref = 3;
    // Set: entities leaving the selection redraw in their own colours even
    // outside the current part.
    int m_bDrawSubNormal = 0;
    // Set: clearing the selection also forgets the snap candidates.
    std::int16_t m_bClearSnapWithPick = 0;
    int m_nSecondCommandFlag = 0;
};

// The host's user-interface manager. The library calls the folder getters,
// the registry value and the progress and property operations; the rest
// serve hosts and add-ons. Windows and bitmaps are the host's own objects.
class PNSTORE_EXPORT PnGUIManager {
public:
    virtual ~PnGUIManager();
    // The drafting environment folder (line type, hatch pattern and
    // multi-line style files are looked for there).
    virtual std::string GetEnvPath() = 0;
    virtual std::string GetBinPath() = 0;
    virtual std::string GetBmpPath() = 0;
    virtual std::string GetHlpPath() = 0;
    virtual std::string GetHomPath() = 0;
    virtual std::string GetMacPath() = 0;
    virtual std::string GetFntPath() = 0;
    virtual std::string GetMdwPath() = 0;
    virtual std::string GetTmpPath() = 0;
    virtual std::string GetMisPath() = 0;
    virtual std::string GetSymPath() = 0;
    virtual std::string GetSamPath() = 0;
    virtual int GetRegistryValue(std::string* value, const char* name) = 0;
    virtual int SetRegistryValue(std::string* value, const char* name) = 0;
    virtual int About() = 0;
    virtual int ClearCmdListBox() = 0;
    virtual int GUICustomize() = 0;
    virtual int GetBookModeStatus() = 0;
    virtual void* GetCmdEditWnd() = 0;
    virtual int GetCmdInputBarStatus() = 0;
    virtual int GetOverViewWindowStatus() = 0;
    virtual int GetStatusBarStatus() = 0;
    virtual int GetStatusBarStstus() = 0;
    virtual int GetUndoStatus() = 0;
    virtual int IsPrintable() = 0;
    virtual int IsThereText() = 0;
    virtual int LoadUserMenu() = 0;
    virtual int MacroInitalize() = 0;
    virtual int AddOnLoad(const char* name) = 0;
    virtual int BookMode(int on) = 0;
    virtual int HideAllControlBar(void* frame) = 0;
    virtual int SetUndoStatus(int on) = 0;
    virtual int ShowApplicationBar(int on) = 0;
    virtual int ShowCmdInputBar(int on) = 0;
    virtual int ShowOverViewWindow(int on) = 0;
    virtual int ShowPropertyBar(int on) = 0;
    virtual int ShowStatusBar(int on) = 0;
    virtual int AddToolBar(std::string name) = 0;
    virtual int ChangeMenuA(std::string name) = 0;
    virtual int ChangeToolBar(std::string name) = 0;
    virtual int LoadUserMenuFile(std::string name) = 0;
    virtual int ShowMenu(std::string name) = 0;
    virtual int LoadMNX(const char* file, std::string& group) = 0;
    virtual int SaveMNX(const char* file, void* menu) = 0;
    virtual int LoadMenuGroup(const char* group, int flag) = 0;
    virtual int UnLoadMenuGroup(const char* group) = 0;
    virtual int Help(std::string file, std::string topic) = 0;
    virtual int Help(std::string topic) = 0;
    virtual int Help(unsigned long data, unsigned int command) = 0;
    virtual int DisplayMoreOption(short option, int on) = 0;
    virtual void* LoadMNG(const char* file, std::string& group) = 0;
    virtual int GetCurrentVer(std::string name, std::string* version) = 0;
    virtual int GetMenu(std::string name, unsigned int id) = 0;
    virtual int GetOptionBar(std::string name, unsigned int id) = 0;
    virtual int GetToolBar(std::string name, unsigned int id) = 0;
    virtual int ShowToolBar(std::string name, int on) = 0;
    virtual short CannotBeClosed() = 0;
    virtual int SetMenu(std::string name, unsigned int id, std::string text) = 0;
    virtual int SetToolBar(std::string name, unsigned int id, std::string text) = 0;
    virtual int SetOptionBar(std::string name, unsigned int id, std::string text) = 0;
    virtual void SetRunProgressing(const char* text, int min, int max, int step) = 0;
    virtual void RunProgressing(int position) = 0;
    virtual int CanBeProgressing() = 0;
    virtual void DeleteRunProgressing() = 0;
    virtual int AddPopupMenu(int position, std::string text) = 0;
    virtual int AddMenuItem(int position, unsigned int id, std::string text) = 0;
    virtual void AddOnInstall() = 0;
    virtual int AddToolBarButton(std::string bar, std::string tip, unsigned int id,
                                 std::vector<std::uint8_t> bitmap,
                                 std::vector<std::uint8_t> hotBitmap) = 0;
    virtual std::string CommandToComment(const std::string& command) = 0;
    virtual std::string GetCommandString() = 0;
    virtual std::string LoginName() = 0;
    virtual void DisplayCoord(int x, int y) = 0;
    virtual void GetToolTipText(unsigned int id, std::string& text) = 0;
    virtual void HighlightButton(unsigned int id, int on) = 0;
    virtual void UserInputAreaKey(unsigned int key, int flag) = 0;
    virtual void SaveUserStatus(int what, const char* file) = 0;
    virtual void SetHelpText(const char* text, int pane) = 0;
    virtual void ShowOptionButton(const std::vector<std::string>& texts,
                                  const std::vector<std::string>& tips) = 0;
    virtual void ShowMoreOptionButton(const std::vector<std::string>& texts,
                                      const std::vector<std::string>& tips) = 0;
    virtual void PostEditBoxMessage(unsigned int message, unsigned int w, long l) = 0;
    virtual void SendEditBoxMessage(unsigned int message, unsigned int w, long l) = 0;
    virtual void SetCommandString(const char* text, short a, short b) = 0;
    virtual void SetDrawScaleText(char* text, double scale) = 0;
    virtual void SetDrawScaleText(const char* text) = 0;
    virtual void SetUnitScaleText(const char* text) = 0;
    virtual void SetUnitScaleText(short unit) = 0;
    virtual void CallAddOnFunction(const char* name) = 0;
    virtual void LoadUserStatus(const char* file) = 0;
    virtual void ShowCommandString(const std::string& text) = 0;
    virtual void GetCursorPt(PnGePoint& p) = 0;
    virtual void GetOptionButton(int& n) = 0;
    virtual void GetOptionButtonNumber(int& n) = 0;
    virtual void GetMoreOptionButton(int& n) = 0;
    virtual void GetMoreOptionButtonNumber(int& n) = 0;
    virtual void SetAutoSaveTime(unsigned int minutes) = 0;
    virtual void CloseFileFromPnCommand(int n) = 0;
    virtual void Customize(int n) = 0;
    virtual void DisplaySelectNum(int n) = 0;
    virtual void HighlightOptionButton(int n) = 0;
    virtual void HighlightMoreOptionButton(int n) = 0;
    virtual void SetOptionButton(int n) = 0;
    virtual void SetOptionButtonNumber(int n) = 0;
    virtual void SetMoreOptionButton(int n) = 0;
    virtual void SetMoreOptionButtonNumber(int n) = 0;
    virtual void UpdateByLayer(int n) = 0;
    virtual void UpdateColorProperty(int n) = 0;
    virtual void UpdateDimStyleProperty(int n) = 0;
    virtual void UpdateHatchPatternProperty(int n) = 0;
    // Refreshes the host's layer display.
    virtual void UpdateLayerProperty(int n) = 0;
    virtual void UpdateLineTypeProperty(int n) = 0;
    virtual void UpdateLineWidthProperty(int n) = 0;
    virtual void UpdateMLineStyleProperty(int n) = 0;
    virtual void UpdateObjectPropertyBar(int n) = 0;
    virtual void UpdatePlotStyleProperty(int n) = 0;
    virtual void UpdateTextStyleProperty(int n) = 0;
    virtual void AppFreeDialog() = 0;
    virtual void AppLoadDialog() = 0;
    virtual void ChangeCoordinateDisplayOption() = 0;
    virtual void ChangeGridMode() = 0;
    virtual void ChangeGridOnOffMode() = 0;
    virtual void ChangeOSnapMode() = 0;
    virtual void ChangeOrthoMode() = 0;
    virtual void CloseFullscreenWindows() = 0;
    virtual void CreateAccel() = 0;
    virtual void CreateCustomToolBar() = 0;
    virtual void CreateUserToolBar() = 0;
    virtual void HideCommandString() = 0;
    virtual void HideOptionButton() = 0;
    virtual void HideMoreOptionButton() = 0;
    virtual void InsertOLEObject() = 0;
    virtual void LoadPlotFile() = 0;
    virtual void PrintPreviewClose() = 0;
    virtual void ResetEntireWindow() = 0;
    virtual void RunMacroFunctionList() = 0;
    virtual void SaveBarStatus() = 0;
    virtual void SavePlotFile() = 0;
    virtual void SendMail() = 0;
    virtual void SetDefaultFocus() = 0;
    virtual void Shortcuts() = 0;
    virtual void ShowAddOnFunction() = 0;
    virtual void ShowFullScreenDefaultStyle() = 0;
    virtual void ShowFullScreenDropdownMenus() = 0;
    virtual void ShowFullscreenDockingWindows() = 0;
    virtual void Tablet() = 0;
    virtual void ToggleFullscreenWindows() = 0;
    virtual void UpdateEntireWindow() = 0;
    virtual void UpdateStatusBar() = 0;
    virtual void UpdateStatusButton() = 0;
    virtual void UserTable() = 0;
    // A value of the host's registry key of the environment folders.
    virtual std::string GetRegistryValue(const char* name) = 0;
    virtual void UserToolCustomize() = 0;
};

// The default user-interface manager: folders from what was set, else from
// the registry (the key store in the user's configuration folder), else the
// current folder; every other request is accepted and ignored, every status
// question answered 0. Constructing one installs it in gpGUIManager; one
// that goes while installed puts the library's own back.
class PNSTORE_EXPORT PnProxyGUIManager : public PnGUIManager {
public:
    PnProxyGUIManager();
    // Copies both folders; does not install.
    PnProxyGUIManager(const PnProxyGUIManager& other);
    PnProxyGUIManager& operator=(const PnProxyGUIManager& other);
    ~PnProxyGUIManager() override;

    std::string GetEnvPath() override;
    std::string GetBinPath() override { return GetEnvPath(); }
    std::string GetBmpPath() override { return GetEnvPath(); }
    std::string GetHlpPath() override { return GetEnvPath(); }
    std::string GetHomPath() override { return GetEnvPath(); }
    std::string GetMacPath() override { return GetEnvPath(); }
    std::string GetFntPath() override;
    std::string GetMdwPath() override { return GetEnvPath(); }
    std::string GetTmpPath() override;
    std::string GetMisPath() override { return GetEnvPath(); }
    std::string GetSymPath() override;
    std::string GetSamPath() override { return GetEnvPath(); }
    int GetRegistryValue(std::string*, const char*) override { return 0; }
    int SetRegistryValue(std::string*, const char*) override { return 0; }
    int About() override { return 0; }
    int ClearCmdListBox() override { return 0; }
    int GUICustomize() override { return 0; }
    int GetBookModeStatus() override { return 0; }
    void* GetCmdEditWnd() override { return nullptr; }
    int GetCmdInputBarStatus() override { return 0; }
    int GetOverViewWindowStatus() override { return 0; }
    int GetStatusBarStatus() override { return 0; }
    int GetStatusBarStstus() override { return 0; }
    int GetUndoStatus() override { return 0; }
    int IsPrintable() override { return 0; }
    int IsThereText() override { return 0; }
    int LoadUserMenu() override { return 0; }
    int MacroInitalize() override { return 0; }
    int AddOnLoad(const char*) override { return 0; }
    int BookMode(int) override { return 0; }
    int HideAllControlBar(void*) override { return 0; }
    int SetUndoStatus(int) override { return 0; }
    int ShowApplicationBar(int) override { return 0; }
    int ShowCmdInputBar(int) override { return 0; }
    int ShowOverViewWindow(int) override { return 0; }
    int ShowPropertyBar(int) override { return 0; }
    int ShowStatusBar(int) override { return 0; }
    int AddToolBar(std::string) override { return 0; }
    int ChangeMenuA(std::string) override { return 0; }
    int ChangeToolBar(std::string) override { return 0; }
    int LoadUserMenuFile(std::string) override { return 0; }
    int ShowMenu(std::string) override { return 0; }
    int LoadMNX(const char*, std::string&) override { return 1; }
    int SaveMNX(const char*, void*) override { return 1; }
    int LoadMenuGroup(const char*, int) override { return 1; }
    int UnLoadMenuGroup(const char*) override { return 1; }
    int Help(std::string, std::string) override { return 0; }
    int Help(std::string) override { return 0; }
    int Help(unsigned long, unsigned int) override { return 0; }
    int DisplayMoreOption(short, int) override { return 0; }
    void* LoadMNG(const char*, std::string&) override { return nullptr; }
    int GetCurrentVer(std::string, std::string*) override { return 0; }
    int GetMenu(std::string, unsigned int) override { return 0; }
    int GetOptionBar(std::string, unsigned int) override { return 0; }
    int GetToolBar(std::string, unsigned int) override { return 0; }
    int ShowToolBar(std::string, int) override { return 0; }
    short CannotBeClosed() override { return 0; }
    int SetMenu(std::string, unsigned int, std::string) override { return 0; }
    int SetToolBar(std::string, unsigned int, std::string) override { return 0; }
    int SetOptionBar(std::string, unsigned int, std::string) override { return 0; }
    void SetRunProgressing(const char*, int, int, int) override {}
    void RunProgressing(int) override {}
    int CanBeProgressing() override { return 0; }
    void DeleteRunProgressing() override {}
    int AddPopupMenu(int, std::string) override { return 0; }
    int AddMenuItem(int, unsigned int, std::string) override { return 0; }
    void AddOnInstall() override {}
    int AddToolBarButton(std::string, std::string, unsigned int, std::vector<std::uint8_t>,
                         std::vector<std::uint8_t>) override {
        return 0;
    }
    std::string CommandToComment(const std::string& command) override { return command; }
    std::string GetCommandString() override { return std::string(); }
    std::string LoginName() override { return std::string(); }
    void DisplayCoord(int, int) override {}
    void GetToolTipText(unsigned int, std::string&) override {}
    void HighlightButton(unsigned int, int) override {}
    void UserInputAreaKey(unsigned int, int) override {}
    void SaveUserStatus(int, const char*) override {}
    void SetHelpText(const char*, int) override {}
    void ShowOptionButton(const std::vector<std::string>&,
                          const std::vector<std::string>&) override {}
    void ShowMoreOptionButton(const std::vector<std::string>&,
                              const std::vector<std::string>&) override {}
    void PostEditBoxMessage(unsigned int, unsigned int, long) override {}
    void SendEditBoxMessage(unsigned int, unsigned int, long) override {}
    void SetCommandString(const char*, short, short) override {}
    void SetDrawScaleText(char*, double) override {}
    void SetDrawScaleText(const char*) override {}
    void SetUnitScaleText(const char*) override {}
    void SetUnitScaleText(short) override {}
    void CallAddOnFunction(const char*) override {}
    void LoadUserStatus(const char*) override {}
    void ShowCommandString(const std::string&) override {}
    void GetCursorPt(PnGePoint&) override {}
    void GetOptionButton(int&) override {}
    void GetOptionButtonNumber(int&) override {}
    void GetMoreOptionButton(int&) override {}
    void GetMoreOptionButtonNumber(int&) override {}
    void SetAutoSaveTime(unsigned int) override {}
    void CloseFileFromPnCommand(int) override {}
    void Customize(int) override {}
    void DisplaySelectNum(int) override {}
    void HighlightOptionButton(int) override {}
    void HighlightMoreOptionButton(int) override {}
    void SetOptionButton(int) override {}
    void SetOptionButtonNumber(int) override {}
    void SetMoreOptionButton(int) override {}
    void SetMoreOptionButtonNumber(int) override {}
    void UpdateByLayer(int) override {}
    void UpdateColorProperty(int) override {}
    void UpdateDimStyleProperty(int) override {}
    void UpdateHatchPatternProperty(int) override {}
    void UpdateLayerProperty(int) override {}
    void UpdateLineTypeProperty(int) override {}
    void UpdateLineWidthProperty(int) override {}
    void UpdateMLineStyleProperty(int) override {}
    void UpdateObjectPropertyBar(int) override {}
    void UpdatePlotStyleProperty(int) override {}
    void UpdateTextStyleProperty(int) override {}
    void AppFreeDialog() override {}
    void AppLoadDialog() override {}
    void ChangeCoordinateDisplayOption() override {}
    void ChangeGridMode() override {}
    void ChangeGridOnOffMode() override {}
    void ChangeOSnapMode() override {}
    void ChangeOrthoMode() override {}
    void CloseFullscreenWindows() override {}
    void CreateAccel() override {}
    void CreateCustomToolBar() override {}
    void CreateUserToolBar() override {}
    void HideCommandString() override {}
    void HideOptionButton() override {}
    void HideMoreOptionButton() override {}
    void InsertOLEObject() override {}
    void LoadPlotFile() override {}
    void PrintPreviewClose() override {}
    void ResetEntireWindow() override {}
    void RunMacroFunctionList() override {}
    void SaveBarStatus() override {}
    void SavePlotFile() override {}
    void SendMail() override {}
    void SetDefaultFocus() override {}
    void Shortcuts() override {}
    void ShowAddOnFunction() override {}
    void ShowFullScreenDefaultStyle() override {}
    void ShowFullScreenDropdownMenus() override {}
    void ShowFullscreenDockingWindows() override {}
    void Tablet() override {}
    void ToggleFullscreenWindows() override {}
    void UpdateEntireWindow() override {}
    void UpdateStatusBar() override {}
    void UpdateStatusButton() override {}
    void UserTable() override {}
    // The key "SOFTWARE\KVT\<product>\<version>\EnvPath" of the host's key
    // store; empty when the key or the value is missing.
    std::string GetRegistryValue(const char* name) override;
    void UserToolCustomize() override {}

    void SetEnvPath(const std::string& path) { m_envPath = path; }
    void SetFntPath(const std::string& path) { m_fntPath = path; }
    // Enters the built-in vector fonts in their order, then every .vf file
    // of the font folder (by name); the current folder is not changed.
    // The number of fonts entered.
    int InitFont();

private:
    std::string m_envPath;
    std::string m_fntPath;
};

// The host's file interface: loading symbol libraries and external parts,
// and the file commands of the host.
class PNSTORE_EXPORT PnFileIO {
public:
    virtual void FileNew() = 0;
    virtual void MacroFileLoad(char* file, int flag) = 0;
    virtual void KzrProjectLoad(char* file, int flag) = 0;
    virtual void KzrProjectSave(char* file, int flag) = 0;
    // A PnDbModel*.
    virtual void* LoadSymLib(char* path, int flag) = 0;
    virtual void SaveSymLib(char* path, void* model) = 0;
    virtual void* LoadPart(const std::string& path, int reload) = 0;
    virtual int LoadFile(const std::string& path, int mode) = 0;
    virtual int SaveFile(const std::string& path, int mode) = 0;
    virtual int LoadPlotFile() = 0;
    virtual void SaveUnixLib(void* model) = 0;
    virtual void ModeChange(int mode) = 0;
    virtual int FileLoad(std::vector<std::string>& files) = 0;
    virtual void* _LoadFile(const std::string& path) = 0;
    virtual void* LibToSym(char* path) = 0;
    virtual void* MdlToMdw(char* path) = 0;
    virtual void* SymToLib(char* path) = 0;
    virtual void FilePrint() = 0;
    virtual void FilePrintPreView() = 0;
    virtual void FilePrintSetup() = 0;
    virtual void FileSave() = 0;
    virtual void FileSaveAs() = 0;
    virtual void Update() = 0;
    virtual int LoadTemplate(char* path) = 0;
    virtual ~PnFileIO();
};

// The default file interface: symbol libraries and external parts load as
// compound documents through the model's reader; the rest does nothing.
// Constructing one installs it in gpFileIO; one that goes while installed
// puts the library's own back. Built by the model, which reads the files.
class PNSTORE_EXPORT PnProxyFileIO : public PnFileIO {
public:
    PnProxyFileIO();
    PnProxyFileIO(const PnProxyFileIO&);
    PnProxyFileIO& operator=(const PnProxyFileIO&) { return *this; }

    void FileNew() override {}
    void MacroFileLoad(char*, int) override {}
    void KzrProjectLoad(char*, int) override {}
    void KzrProjectSave(char*, int) override {}
    // The library loaded under that name, else a new model read from the
    // file (found as GfGetExistFileName finds it), made current; null when
    // it cannot be read (host message 62).
    void* LoadSymLib(char* path, int flag) override;
    void SaveSymLib(char*, void*) override {}
    // The current model's part of that name unless reloading (its own file
    // name gives null), else a new model read from the file; the current
    // model is put back.
    void* LoadPart(const std::string& path, int reload) override;
    int LoadFile(const std::string&, int) override { return 0; }
    int SaveFile(const std::string&, int) override { return 0; }
    int LoadPlotFile() override { return 0; }
    void SaveUnixLib(void*) override {}
    void ModeChange(int) override {}
    int FileLoad(std::vector<std::string>&) override { return 0; }
    void* _LoadFile(const std::string&) override { return nullptr; }
    void* LibToSym(char*) override { return nullptr; }
    void* MdlToMdw(char*) override { return nullptr; }
    void* SymToLib(char*) override { return nullptr; }
    void FilePrint() override {}
    void FilePrintPreView() override {}
    void FilePrintSetup() override {}
    void FileSave() override {}
    void FileSaveAs() override {}
    void Update() override {}
    int LoadTemplate(char*) override { return 1; }
    ~PnProxyFileIO() override;
};

// The host's message channel: shows a text to the user. Only the text
// operation is the host's to give; the other two default to nothing.
class PNSTORE_EXPORT PnMessage {
public:
    virtual ~PnMessage();
    virtual void MessageId(int id, int value);
    virtual void Message(const char* text, int value) = 0;
    virtual void Status(const char* text);
    // A warning question with Yes, No and Cancel; a channel without one
    // answers No.
    static constexpr int kYes = 6;
    static constexpr int kNo = 7;
    static constexpr int kCancel = 2;
    virtual int Ask(const char* text) {
        (void)text;
        return kNo;
    }
    // An open-file dialog (default extension, initial name, filter); false
    // when cancelled or when the channel has none.
    virtual bool ChooseFile(const char* extension, const char* initial, const char* filter,
                            std::string& path) {
        (void)extension;
        (void)initial;
        (void)filter;
        (void)path;
        return false;
    }
    // An OK/Cancel question: 1 for OK. Without a user to ask, OK.
    virtual int AskOkCancel(const char* text);
    // A warning question with Yes and No (kYes or kNo); a channel without a
    // user answers No, which changes nothing.
    virtual int AskYesNo(const char* text) {
        (void)text;
        return kNo;
    }
};

// The default message channel shows nothing (there is no user interface).
class PNSTORE_EXPORT PnProxyMessage : public PnMessage {
public:
    void Message(const char*, int) override {}
};

PNSTORE_EXPORT extern PnSystem* gp;
PNSTORE_EXPORT extern PnGUIManager* gpGUIManager;
PNSTORE_EXPORT extern PnFileIO* gpFileIO;
PNSTORE_EXPORT extern PnMessage* gpMessage;

// The library's own interface objects, installed at library load (the file
// interface by the model; the view's is the display's, in PnProxyView.h).
PNSTORE_EXPORT PnProxyGUIManager* GfProxyGUIManager();
PNSTORE_EXPORT PnProxyFileIO* GfProxyFileIO();

// Finishes the start-up of the library's globals: the settings object and
// the system object (made at library load) are set up, the environment
// call-back and the default view provider stored. Later calls do nothing.
// Built by the interaction layer, which makes the last of them; the
// call-back by the tables.
PNSTORE_EXPORT void GfInitGlobalPointers();
// The environment call-back the library stores in gp: keep 0 takes the
// dimension environment switch as the horizontal text setting of new
// dimensions (a set switch also clears the second values of the diameter
// and chamfer attributes); other keeps change nothing. Always 1.
PNSTORE_EXPORT int GfSetDBEnv(int keep);

// Shows host message n through gpMessage (mode 1).
PNSTORE_EXPORT void GfShowHostMessage(int n);
// Host message n formatted with one text argument (its %s), then shown.
PNSTORE_EXPORT void GfShowHostMessage(int n, const std::string& arg);
// Host string id into the buffer (cut to fit, always ended); its length.
PNSTORE_EXPORT int GfLoadString(char* buffer, int size, unsigned int id);
PNSTORE_EXPORT void GfLoadString(std::string& text, unsigned int id);

// The library "lib<name>.so" loaded from the program's folder by its full
// path (never searched for); null, with the loader's reason in
// dvp::ModuleLoadError(), when it cannot be.
PNSTORE_EXPORT dvp::DvModule GfLoadProgramLibrary(const char* name);

// The current display surface of the host's active view: the view
// provider's, else gp's own; null when there is none.
PNSTORE_EXPORT PnGL* GfCurrentGL();

// Diagnostics of the library go to the trace function the host installs,
// never to the standard output; without one they are dropped.
using PnTraceFuncType = void (*)(const char* text);
PNSTORE_EXPORT extern PnTraceFuncType gfTraceFunc;
PNSTORE_EXPORT void GfTrace(const std::string& text);
