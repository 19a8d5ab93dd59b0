/*
 * Runs one document window: a view, two scroll bars, a docked workspace bar and two lists of tool
 * buttons, one along the bottom and one down the right side. A load passes from LoadFile through
 * the model to SetUpForDocument, which makes the buttons and lays out the window, then to
 * ListDocument, which fills the file pane and the title. The layout depends on state that other
 * methods leave behind (workspaceShown, bottomShow, rightShow, labelWidth), so a method that
 * changes one of these has to be followed by Relayout. Reports, printing and the shared tool
 * windows go through the frame's host, which may be null. While a load runs, a trace hook collects
 * the reader's reasons for the message shown afterwards.
 */
#include "dravelin_docframe/VcChildFrame.h"

#include "dravelin_docframe/VcConferenceLink.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>

#include "dvpaint/DvPaint.h"

#include "corvane/VcFile.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgFileType.h"
#include "corvane/VgMessage.h"
#include "corvane/VgUtil.h"

#include "dvui/DvApp.h"
#include "dvui/DvDraw.h"
#include "dvui/DvQt.h"
#include "dravelin_view/VcViewAccess.h"
#include "dravelin_view/VcCommandStates.h"
#include "dravelin_docframe/VcDropDownButton.h"
#include "dravelin_docframe/VcEntityTree.h"
#include "dravelin_docframe/VcFrameHost.h"
#include "dravelin_docframe/VcPanes.h"
#include "dravelin_docframe/VcProgressWnd.h"
#include "dravelin_view/VcViewToolWindows.h"
#include "VcLoadStop.h"

namespace {

constexpr unsigned kPaneId = 0xE900; // the framework's first pane
constexpr unsigned kWorkspaceBarId = 32772;
constexpr int kShow = dvui::SW_SHOW;

using Buttons = std::initializer_list<std::pair<unsigned, unsigned>>;

// Right column of 3D and facet models.
constexpr std::pair<unsigned, unsigned> k3DColumn[] = {
    {32784, 62767}, {32793, 62765}, {32835, 62768}, {32836, 62769}, {32789, 61626}, {32791, 61625},
    {32804, 62771}, {32805, 62772}, {32806, 62773}, {32810, 62764}, {32818, 62766}};
// Right column of 2D drawings.
constexpr std::pair<unsigned, unsigned> k2DColumn[] = {
    {32835, 62768}, {32836, 62769}, {32810, 62764}, {32818, 62766}};

// DGN 3D and CATIA are not in this list because CreateToolButtons tests them in branches of their
// own before it asks here.
bool Is3DType(short t) {
    return VdTypeIn(t, {VD_DOC_IGES, VD_DOC_STEP, VD_DOC_STL, VD_DOC_UG, VD_DOC_PARASOLID,
                        VD_DOC_VRML, VD_DOC_SOLIDWORKS, VD_DOC_RAW, VD_DOC_MODEL_53, VD_DOC_DVM,
                        VD_DOC_IDEAS_IDI}) ||
           VdTypeBetween(t, VD_DOC_OBJ, VD_DOC_3DS) ||
           VdTypeBetween(t, VD_DOC_VDA, VD_DOC_INVENTOR);
}

bool Is2DType(short t) {
    return VdTypeIn(t, {VD_DOC_DXF, VD_DOC_DXF_AC1009, VD_DOC_DWF, VD_DOC_SOLIDWORKS_DRAWING,
                        VD_DOC_CGM, VD_DOC_INVENTOR_DRAWING, VD_DOC_IDEAS_ASCII,
                        VD_DOC_IDEAS_DRAWING}) ||
           VdTypeBetween(t, VD_DOC_DXF_AC1012, VD_DOC_HPGL);
}

// The kind a right-column button takes from its command.
short RightKind(unsigned command) {
    // The result is a VcToolItem kind: 3 to 6 make a drop-down palette button, 0 a plain bitmap
    // button. So 32793 in a column table opens a palette, while 32835 just sends its command.
    switch (command) {
    case 32793:
        return 3;
    case 32784:
        return 6;
    case 32810:
        return 4;
    case 32818:
        return 5;
    default:
        return 0;
    }
}

bool HasBitmap(unsigned id) {
    // The bitmap is really loaded to find out, and the temporary unique_ptr frees it at the end of
    // the statement.
    return std::unique_ptr<dvp::DvImage>(dvui::DvLoadBitmap(id)) != nullptr;
}

} // namespace

// ---- the frame ----

VcChildFrame::VcChildFrame(VcFrameHost* host) : frameHost(host) {
    OnCommand(ID_WORKSPACE_TOGGLE, [this] { ToggleWorkspaceBar(); });
    // The check mark follows workspaceShown, the same flag the layout reads, and the enabled state
    // uses the test that ToggleWorkspaceBar repeats before it acts.
    OnUpdate(ID_WORKSPACE_TOGGLE, [this](dvui::DvCmdUI& ui) {
        ui.SetCheck(workspaceShown ? 1 : 0);
        ui.Enable(WorkspaceToggleAllowed());
    });
    // Posted rather than sent, so this command handler has returned before the frame begins to
    // close.
    OnCommand(dvui::ID_FILE_CLOSE, [this] { PostMessage(dvui::WM_CLOSE); });
    // Two commands of the tool strips that the frame swallows.
    for (unsigned id : {5145u, 5146u}) {
        OnCommand(id, [] {});
        NoEntry(id, "the strips' buttons send it while a restricted model refuses them; the "
                    "frame swallows it");
    }
}

bool VcChildFrame::OnCmdMsg(unsigned id, dvui::DvCmdUI* ui) {
    // A command that stops a waiting operation gets the first chance; when it takes the command,
    // the normal routing is not asked.
    return VgStopWaitingCommand(id, ui, ToolWindows()) || DvMDIChildWnd::OnCmdMsg(id, ui);
}

VcChildFrame::~VcChildFrame() {
    // OnDestroy has normally emptied the lists already, and a second call then finds nothing to
    // delete. This one covers a frame whose window was not destroyed that way.
    DeleteButtons();
}

// A result of -1 gives up the creation at the first part that cannot be made. The view comes first
// because the reports, the title and the layout below all use it.
int VcChildFrame::OnCreate() {
    view = new VcView;
    // The host is set before the window is made, so the view can already reach the frame while it
    // is being created.
    view->SetHost(this);
    if (!view->CreateChild(this, {0, 0, 0, 0}, kPaneId))
        return -1;
    SetActiveView(view);
    // The rectangles are placeholders; Relayout at the end gives the bars their real places.
    if (!hScroll.Create(this, true, {5, 5, 100, 30}, 100) ||
        !vScroll.Create(this, false, {5, 5, 100, 30}, 100))
        return -1;
    hScroll.ShowWindow(kShow);
    vScroll.ShowWindow(kShow);
    ResetScrollBars();
    workspaceBar.ownerFrame = this;
    if (!workspaceBar.Create(this, 200, 100, kWorkspaceBarId,
                             dvui::WS_CHILD | dvui::WS_VISIBLE | dvui::CBRS_TOP))
        return -1;
    VcString title;
    title.LoadStringA(62794);
    workspaceBar.SetWindowText(title.GetString());
    workspaceBar.SetBarStyle(dvui::CBRS_ALIGN_LEFT | dvui::CBRS_TOOLTIPS | dvui::CBRS_FLYBY |
                             dvui::CBRS_SIZE_DYNAMIC);
    workspaceBar.EnableDocking(dvui::CBRS_ALIGN_LEFT);
    workspaceBar.SetDockBarID(dvui::AFX_IDW_DOCKBAR_LEFT);
    // The panes are later looked up by class through GetView<T>, not by tab number, so each class
    // may appear here once and FileView works from this point on.
    if (!workspaceBar.AddView("Workspace", VcRuntimeClassOf<VcFileView>()) ||
        !workspaceBar.AddView("Markup", VcRuntimeClassOf<VcMarkupFileView>()) ||
        !workspaceBar.AddView("View", VcRuntimeClassOf<VcUserDefinedView>()) ||
        !workspaceBar.AddView("Class", VcRuntimeClassOf<VcClassView>()))
        return -1;
    if (VcFileView* files = FileView(); files && files->Tree())
        new VcEntityTree(files); // the tree widget owns it
    // The bar starts hidden, and the flag has to say the same, or the first toggle would go the
    // wrong way.
    workspaceBar.ShowWindow(dvui::SW_HIDE);
    workspaceShown = 0;
    ConnectReports();
    UpdateTitle();
    Relayout();
    return 0;
}

VcFileView* VcChildFrame::FileView() const {
    return workspaceBar.GetView<VcFileView>();
}

void VcChildFrame::OnDestroy() {
    // The file list is emptied before the host is told of the closing, since that may remove the
    // package folder the documents came from.
    if (VcFileView* files = FileView())
        files->ClearFiles();
    DeleteButtons();
    // Its documents close: a package they came from goes with them.
    if (VcFrameHost* host = Host())
        host->FrameClosing(*this);
    DvMDIChildWnd::OnDestroy();
}

void VcChildFrame::OnClose() {
    // Only a cancelled save keeps the frame open; any other answer lets the close go on.
    if (dravelin::detail::SaveModifiedMarkups(view) == VD_MARKUP_CANCELLED)
        return;
    DvMDIChildWnd::OnClose();
}

void VcChildFrame::MarkupCommand(const std::string& line) {
    VgConferenceMarkupLine(line);
}

bool VcChildFrame::TrustsPeer(const std::string& peer) const {
    return VgConferenceTrustsPeer(peer);
}

void VcChildFrame::ShowColorToolBar(bool show) {
    if (VcFrameHost* host = Host())
        host->ShowColorToolBar(show);
}

void VcChildFrame::ConnectReports() {
    VcFrameHost* host = Host();
    if (!view || !host)
        return;
    // The progress window is shared by the whole process, so it is hidden here in case it is still
    // up. It may be null and is then handed on as null.
    VcProgressWnd* progress = host->MakeProgressWindow();
    if (progress)
        progress->ShowWindow(dvui::SW_HIDE);
    // The three windows given here are the handles the report functions receive back as untyped
    // pointers: progress, status bar and output bar.
    view->gl.PrintpWndSet(progress, host->StatusBar(), host->OutputBar());
    VgConnectReportCallbacks(view->gl);
}

void VcChildFrame::ResetScrollBars() {
    for (dvui::DvScrollBar* bar : {&hScroll, &vScroll}) {
        // Position 500 is the middle of 0 to 1000, which leaves the same room to scroll either
        // way.
        bar->SetScrollRange(0, 1000);
        bar->SetPageSize(50);
        bar->SetScrollPos(500);
    }
}

// ---- loading ----

short VcChildFrame::LoadFile(VcString path, short replace, short noButtons) {
    // Returns 0 for success, 1 without a view, else the model's error code. A value of replace
    // other than 1 adds the file to the documents already there.
    if (!view)
        return 1;
    short plugin = 0;
    short type = VgGetFileType(path, &plugin, 0);
    // The old documents go before the new file is read, so a failed load with replace leaves the
    // frame empty. The file type has been determined by then.
    if (replace == 1) {
        ClearContents();
        view->gl.InitDisplayFlag();
    }
    VcModel& model = view->model;
    model.hWnd = dvui::DvClientWidget(view);
    // The override cursors form a stack in Qt: this call needs exactly one restoreOverrideCursor,
    // so a return added in between would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    VcFile* doc = nullptr;
    unsigned char appended = 0;
    std::vector<std::string> reasons;
    short result = 0;
    bool stopped = false;
    {
        // The block limits the trace hook and the stop control to the load itself. The reasons
        // list and the stopped flag live outside it because the messages below still need them.
        VcLoadReasons heard(path.GetString(), &reasons);
        VcFrameHost* host = Host();
        VcLoadStop stop(view->gl, dvui::DvClientWidget(view),
                        host ? host->MakeProgressWindow() : nullptr, path.GetString());
        result = model.LoadFile(path, type, plugin, &doc, &appended, 0);
        stopped = stop.Stopped();
    }
    // A stopped load can also end with 0; what was read by then is treated like a complete
    // document.
    if (result == 0) {
        view->CopyPrintSettingsFromApp();
        // The first click on a large drawing finds its index ready.
        VgForEach<VcFile>(model.files, [](VcFile* d) { d->BuildPickIndex(); });
    }
    // A stopped load is reported even when its result is 0, while ShowLoadResult says nothing for
    // 0.
    if (stopped)
        ShowStoppedLoad(result, path.GetString(), reasons);
    else
        ShowLoadResult(result, path.GetString(), reasons);
    QApplication::restoreOverrideCursor();

    // The reader put several documents into the model itself, so the whole list is walked instead
    // of using doc.
    if (appended) {
        if (result == 0)
            VgForEach<VcFile>(model.files, [&](VcFile* d) {
                // The flag makes the set-up happen once. For a file of three documents with the
                // flag at 0, the first makes the buttons and shows the bar, and the other two are
                // only listed and zoomed to.
                if (model.listedFlag == 0) {
                    // Several documents of one file: only a movie hides the bar.
                    workspaceShown = model.fileType == VD_DOC_MEDIA ? 0 : 1;
                    SetUpForDocument(noButtons);
                }
                ListDocument(d);
                model.listedFlag = 1;
                view->ZoomFitAll();
            });
    } else if (result == 0 && doc) {
        ShowLoadedDocument(doc, noButtons);
    }
    return result;
}

namespace {

// The trace hook is a plain function pointer that carries no object, so the state of the one
// active VcLoadReasons lives in these variables.
VgTraceFuncType gPassOn = nullptr;
std::vector<std::string>* gReasons = nullptr;
std::string gLoading;

// A reader's line "plug-in: path: reason" of the file being loaded gives
// its reason; every line goes on to the output window as before.
void HearReason(char* text) {
    // Reasons are collected on the UI thread only, because the list and the path have no lock.
    // Lines from other threads are still passed on below.
    if (gReasons && text && dvui::DvIsUiThread()) {
        std::string line = text;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        // While "C:\a.stp" loads, the line "step: C:\a.stp: bad header" contains ": C:\a.stp: "
        // and yields "bad header". A line that spells the path differently gives no reason.
        const std::string mark = ": " + gLoading + ": ";
        if (const size_t at = line.find(mark); at != std::string::npos)
            gReasons->push_back(line.substr(at + mark.size()));
    }
    // The text goes on unchanged, with its line end, since the trimming above worked on a copy.
    if (gPassOn)
        gPassOn(text);
}

} // namespace

VcLoadReasons::VcLoadReasons(const char* path, std::vector<std::string>* reasons) {
    // A load started inside another load stays inactive here, so the outer one keeps its hook and
    // its path.
    if (gReasons || !path)
        return;
    gLoading = path;
    gReasons = reasons;
    // The current function has to be saved before it is replaced, or HearReason would have nothing
    // to pass lines on to.
    gPassOn = VgTraceFunc;
    VgTraceFunc = HearReason;
    active_ = true;
}

VcLoadReasons::~VcLoadReasons() {
    // An inactive object must not touch the hook: it would cut off the outer load that still uses
    // it.
    if (!active_)
        return;
    VgTraceFunc = gPassOn;
    gPassOn = nullptr;
    gReasons = nullptr;
    gLoading.clear();
}

std::string VgLoadFailureText(const std::string& path, const std::vector<std::string>& reasons) {
    std::string text = "The file " + path + " cannot be opened";
    if (reasons.empty())
        return text + ": its reader gave no reason.";
    // The first few reasons; the output window holds them all.
    constexpr size_t kShown = 3;
    // With the five reasons a to e the text ends "cannot be opened: a; b; c; and 2 further
    // reasons."
    for (size_t i = 0; i < reasons.size() && i < kShown; ++i)
        text += (i == 0 ? ": " : "; ") + reasons[i];
    if (reasons.size() > kShown)
        text += "; and " + std::to_string(reasons.size() - kShown) + " further reasons";
    return text + ".";
}

// A load the user stopped says so, and what its reader left out.
void VcChildFrame::ShowStoppedLoad(short result, const std::string& path,
                                   const std::vector<std::string>& reasons) {
    // Unlike VgLoadFailureText, this leaves the reasons out without comment when there are none,
    // because a stop needs no further cause.
    std::string text = "Loading " + path + " was stopped; " +
                       (result == 0 ? "the window shows what was read until then"
                                    : "nothing of it could be shown");
    constexpr size_t kShown = 3;
    for (size_t i = 0; i < reasons.size() && i < kShown; ++i)
        text += (i == 0 ? ": " : "; ") + reasons[i];
    if (reasons.size() > kShown)
        text += "; and " + std::to_string(reasons.size() - kShown) + " further reasons";
    text += ".";
    VgMessageBox(text.data());
}

// The message of a failed load; the plug-in table has spoken for 5 and 6.
void VcChildFrame::ShowLoadResult(short result, const std::string& path,
                                  const std::vector<std::string>& reasons) {
    // Codes with a text of their own show that string and leave the reasons out. Code 17 and the
    // codes not listed here, such as 1, build a text with the file's name.
    switch (result) {
    case 0:
    case 5:
    case 6:
        break;
    case 12:
        VgMessageBox(62934);
        break;
    case 13:
        VgMessageBox(62935);
        break;
    case 14:
        VgMessageBox(62929);
        break;
    case 15:
        VgMessageBox(62831);
        break;
    case 16:
        VgMessageBox(62834);
        break;
    case 17: {
        // The STEP reader's failure: its own reason, with the file's name.
        std::string text =
            reasons.empty() ? "The file " + path + " cannot be opened: " + dvui::DvLoadString(62735)
                            : VgLoadFailureText(path, reasons);
        VgMessageBox(text.data());
        break;
    }
    case 18:
        VgMessageBox(62887);
        break;
    case 19:
        VgMessageBox(61658);
        break;
    case 22:
        VgMessageBox(62871);
        break;
    case 23:
        VgMessageBox(62901);
        break;
    default: {
        std::string text = VgLoadFailureText(path, reasons);
        VgMessageBox(text.data());
        break;
    }
    }
}

void VcChildFrame::ListDocument(VcFile* doc) {
    // The title is rebuilt from all documents of the model, so the new one must already be in it
    // when this is called.
    UpdateTitle();
    UpdateWorkspaceButton();
    if (VcFileView* files = FileView())
        files->AddFile(doc);
    workspaceBar.Invalidate();
}

void VcChildFrame::ShowLoadedDocument(VcFile* doc, short noButtons) {
    VcModel& model = view->model;
    // Only the first document decides on the buttons and the workspace bar. One that joins others
    // leaves both as they are, including a bar the user has hidden or opened.
    if (model.files.GetSize() == 1) {
        // Flat and paged documents start with the bar hidden to leave the view more room; where a
        // toggle button exists, the user can open it.
        bool hide = model.IsDocFile() || model.IsImageFile() || model.Is2DFile() ||
                    VdTypeIn(model.fileType,
                             {VD_DOC_MEDIA, VD_DOC_HTML, VD_DOC_POSTSCRIPT, VD_DOC_PAGED_72});
        workspaceShown = hide ? 0 : 1;
        SetUpForDocument(noButtons);
    }
    ListDocument(doc);
    view->ZoomFitAll();
}

void VcChildFrame::SetUpForDocument(short noButtons) {
    // The caller sets workspaceShown first. The bar has to be shown before CreateToolButtons,
    // which ends in Relayout, and the layout leaves room for the bar only when it is visible. The
    // view's initial update comes last and so meets the final size.
    workspaceBar.ShowWindow(workspaceShown ? kShow : dvui::SW_HIDE);
    CreateToolButtons(view->model.fileType, noButtons);
    view->OnInitialUpdate(noButtons);
}

short VcChildFrame::ClearContents() {
    if (!view)
        return 1;
    // This is done while the documents still exist, before RemoveAllFile takes them away.
    view->handlers.ActivateEH(VD_EH_ZOOMWINDOW, 0, 1, 0);
    view->model.RemoveAllFile();
    if (VcFileView* files = FileView())
        files->ClearFiles();
    view->ReleaseModel();
    view->Initialize();
    workspaceShown = 0;
    workspaceBar.ShowWindow(dvui::SW_HIDE);
    DeleteButtons();
    // The button lists are empty by now, so these two calls hide the scroll bars and record the
    // hidden state. Relayout then gives both strips a size of 0 and the view the whole client
    // area.
    ShowToolButtons(dvui::SW_HIDE);
    ShowViewButtons(dvui::SW_HIDE);
    Relayout();
    VcString empty;
    view->gl.PrintOnStatusBar(2, empty);
    return 1;
}

// ---- buttons ----

VcToolItem* VcChildFrame::AddButton(bool right, short kind, unsigned commandId, unsigned tooltipId,
                                    const char* caption, unsigned bitmap) {
    // The frame itself handles the workspace toggle, so that button sends its command here; the
    // others send theirs to the view.
    dvui::DvWnd* target = commandId == ID_WORKSPACE_TOGGLE ? static_cast<dvui::DvWnd*>(this) : view;
    auto* item = new VcToolItem(target, kind, buttonSize, buttonSize);
    item->commandId = commandId;
    item->tooltipId = tooltipId;
    item->target = target;
    item->caption = caption ? caption : "";
    // The drop-down buttons show the face of their group's first command;
    // a plain button the resource library's bitmap of its command, if any.
    item->upBitmap = bitmap ? bitmap : VgPaletteFace(kind, 0);
    if (!item->upBitmap && kind == 0 && HasBitmap(commandId))
        item->upBitmap = commandId;
    // One width serves all label and page items of the frame. The five-space caption gives 4 * 5 +
    // 30 = 50, to which the layout adds pageTextWidth. A page box does not change the value, so
    // without a label it stays 0.
    if (kind == 1)
        labelWidth =
            item->caption.empty() ? 0 : 4 * static_cast<int32_t>(item->caption.size()) + 30;
    const char* text = kind == 1 || kind == 2 ? item->caption.c_str() : "";
    // A button without a face shows its frame and text until it has one.
    const unsigned style =
        dvui::WS_CHILD | dvui::WS_VISIBLE | (item->upBitmap ? dvui::BS_OWNERDRAW : 0u);
    // The control's window is a child of the frame even when its commands go to the view. On
    // failure the item is deleted and the row simply goes without that button.
    if (item->Create(text, style, {0, 0, buttonSize, buttonSize}, this) != 0) {
        delete item;
        return nullptr;
    }
    item->SetCommand(commandId);
    if (item->upBitmap)
        item->LoadBitmaps(item->upBitmap);
    if (tooltipId)
        item->CreateToolTip(tooltipId);
    (right ? rightButtons : bottomButtons).AddTail(item);
    return item;
}

void VcChildFrame::Invalidate(bool erase) {
    // A new face is loaded here, on the next repaint, and not where upBitmap was changed. The
    // comparison with faceBitmap avoids loading the same bitmap at each repaint, and the page box
    // is skipped as it is no bitmap button.
    for (VcList* list : {&rightButtons, &bottomButtons})
        VgForEach<VcToolItem>(*list, [](VcToolItem* item) {
            if (item->upBitmap && item->upBitmap != item->faceBitmap && item->Button())
                item->LoadBitmaps(item->upBitmap);
        });
    DvMDIChildWnd::Invalidate(erase);
}

void VcChildFrame::DeleteButtons() {
    for (VcList* list : {&rightButtons, &bottomButtons}) {
        // The lists own their items. The list is emptied right after the deletion, so no search
        // can meet a dead pointer and a second call does nothing.
        VgForEach<VcToolItem>(*list, [](VcToolItem* item) { delete item; });
        list->RemoveAll();
    }
    labelWidth = 0;
}

short VcChildFrame::CreateToolButtons(short type, short noButtons) {
    // The buttons are always made anew, so any latched or disabled state of the old ones is lost
    // and pointers to them become invalid.
    DeleteButtons();
    // Here neither strip gets a button, not even the workspace toggle, and callers that search for
    // one must accept finding none. This branch does not use the view; the rest of the method
    // needs it.
    if (type == VD_DOC_MEDIA || type == VD_DOC_HTML || noButtons) {
        ShowToolButtons(dvui::SW_HIDE);
        ShowViewButtons(dvui::SW_HIDE);
        Relayout();
        return 0;
    }
    // The order of the entries is the order on the screen: left to right in the bottom row, top to
    // bottom in the right column.
    auto B = [this](Buttons list) {
        for (const auto& b : list)
            AddButton(false, 0, b.first, b.second);
    };
    auto R = [this](Buttons list) {
        for (const auto& b : list)
            AddButton(true, RightKind(b.first), b.first, b.second);
    };
    // Takes the constant tables by reference, because an array does not convert to the initializer
    // list that R expects.
    auto column = [this](const auto& table) {
        for (const auto& b : table)
            AddButton(true, RightKind(b.first), b.first, b.second);
    };
    auto pageRow = [this, &B] {
        // "1/1" is only the starting text; SetToolButtonText later puts another into the box.
        AddButton(false, 2, ID_PAGE_TEXT, 61617, "1/1");
        B({{32878, 61618}, {32879, 61619}, {32880, 61620}, {32881, 61621}});
    };
    const VcModel& model = view->model;
    const bool manyPages = model.pageCount > 1;
    bool hidden = false;
    // The toggle comes first, so it sits at the left end of the row for every type that gets this
    // far. A type that matches none of the branches below has this button alone.
    AddButton(false, 0, ID_WORKSPACE_TOGGLE, 61616, nullptr, 169);
    if (type == VD_DOC_PDF) {
        pageRow();
        R({{32835, 62768}, {32836, 62769}});
    } else if (VdTypeBetween(type, VD_DOC_RASTER, VD_DOC_JPEG)) {
        if (manyPages)
            pageRow();
        B({{32883, 61623},
           {32884, 61624},
           {32998, 62908},
           {32999, 62902},
           {33000, 62905},
           {33007, 62903},
           {33008, 62906},
           {33009, 62907},
           {33001, 62904}});
        R({{32835, 62768}, {32836, 62769}});
    } else if (VdTypeIn(type, {VD_DOC_MDR, VD_DOC_MDL, VD_DOC_MDL_BRISK, VD_DOC_MDW, VD_DOC_MDV})) {
        R({{32835, 62768}, {32836, 62769}});
    } else if (type == VD_DOC_WATERMARK || type == VD_DOC_PAGES) {
        pageRow();
        // The buttons are made but not shown, so a search by command still finds them and their
        // state can be set.
        hidden = true;
    } else if (type == VD_DOC_QWL) {
        hidden = true;
    } else if (type == VD_DOC_HWP || type == VD_DOC_PAGED_72) {
        pageRow();
        // The page commands stand in both strips here. FindToolButton then answers with the bottom
        // one, and EnableToolButtonIn is needed to reach the one on the right.
        R({{32878, 61618}, {32879, 61619}, {32880, 61620}, {32881, 61621}});
    } else if (type == VD_DOC_DWG) {
        B({{32844, 61639},
           {32845, 61640},
           {32846, 61641},
           {32847, 61642},
           {32848, 61643},
           {32849, 61644}});
        R({{32835, 62768}, {32836, 62769}, {32793, 62765}, {32810, 62764}, {32818, 62766}});
    } else if (type == VD_DOC_DGN_2D) {
        B({{32994, 32994}});
        R({{32835, 62768}, {32836, 62769}, {32810, 62764}, {32818, 62766}});
    } else if (type == VD_DOC_DGN_3D) {
        B({{32994, 32994}});
        column(k3DColumn);
    } else if (Is3DType(type)) {
        column(k3DColumn);
    } else if (Is2DType(type)) {
        column(k2DColumn);
        // The label and the page box both count as wide items in the layout, so each gets
        // labelWidth + pageTextWidth.
        if ((type == VD_DOC_SOLIDWORKS_DRAWING || type == VD_DOC_INVENTOR_DRAWING ||
             type == VD_DOC_CGM) &&
            manyPages) {
            const bool drawing = type == VD_DOC_CGM;
            AddButton(false, 1, ID_PAGE_TEXT, drawing ? 62959 : 62780, "     ");
            B({{32878, 62930}, {32879, 62931}, {32880, 62933}, {32881, 62932}});
            AddButton(false, 2, ID_PAGE_TEXT, drawing ? 62960 : 62781, "1/1");
        }
    } else if (type == VD_DOC_CATIA) {
        // One type covers parts and drawings, so the loaded model decides which column fits.
        if (model.Is2DFile()) {
            column(k2DColumn);
            B({{32854, 62721}, {32855, 62722}});
        } else {
            column(k3DColumn);
            B({{32853, 62720}, {32856, 62723}, {32857, 62724}, {32904, 62725}, {32959, 62727}});
        }
    } else if (type == VD_DOC_ISO_NC) {
        B({{32789, 61626}});
        R({{32793, 62765}});
        B({{32872, 61631}});
        R({{32835, 62768},
           {32836, 62769},
           {32804, 62771},
           {32805, 62772},
           {32806, 62773},
           {32810, 62764},
           {32818, 62766}});
    }
    // Showing comes before Relayout, because the layout reads the two states these calls store.
    ShowToolButtons(hidden ? dvui::SW_HIDE : kShow);
    ShowViewButtons(hidden ? dvui::SW_HIDE : kShow);
    Relayout();
    return 0;
}

void VcChildFrame::ShowToolButtons(int showState) {
    VgForEach<VcToolItem>(bottomButtons, [showState](VcToolItem* item) { item->Show(showState); });
    hScroll.ShowWindow(showState);
    // Remembered for RecalcPaneLayout, which compares it with SW_SHOW exactly; any other show
    // command gives the strip no room. The caller does the relayout.
    bottomShow = showState;
}

void VcChildFrame::ShowViewButtons(int showState) {
    VgForEach<VcToolItem>(rightButtons, [showState](VcToolItem* item) { item->Show(showState); });
    vScroll.ShowWindow(showState);
    rightShow = showState;
}

// Returns 0 when found and 1 when not. *button is written only on success, so callers set it to
// null first; button itself may be null for a plain test.
short VcChildFrame::FindToolButton(unsigned commandId, VcToolItem** button, short selector) {
    auto search = [commandId, button](const VcList& list) {
        VcToolItem* item = VgFindIf<VcToolItem>(
            list, [commandId](VcToolItem* i) { return i->commandId == commandId; });
        if (item && button)
            *button = item;
        return item != nullptr;
    };
    // Only the low byte counts: 1 searches the right column alone, while 0 or 256 searches the
    // bottom row first and then the right column.
    if (selector & 0xFF)
        return search(rightButtons) ? 0 : 1;
    return search(bottomButtons) || search(rightButtons) ? 0 : 1;
}

// ---- layout ----

void VcChildFrame::OnSize(unsigned type, int cx, int cy) {
    DvMDIChildWnd::OnSize(type, cx, cy);
    RecalcPaneLayout(cx, cy);
}

void VcChildFrame::Relayout() {
    dvui::DvRect r = GetClientRect();
    RecalcPaneLayout(r.Width(), r.Height());
}

// With a 800 by 600 client area, a buttonSize of 24, both strips shown and a visible bar 200 wide,
// the view starts at x 200 and measures 800 - 26 - 200 = 574 by 600 - 24 = 576.
void VcChildFrame::RecalcPaneLayout(int cx, int cy) {
    if (!view)
        return;
    const int bottomStrip = hScroll.IsCreated() && bottomShow == kShow ? buttonSize : 0;
    const int rightStrip = vScroll.IsCreated() && rightShow == kShow ? buttonSize + 2 : 0;
    const int barWidth = workspaceBar.vertSize.cx;
    // Whether the bar is shown, not whether it is on the screen yet: a
    // child is laid out before it first shows.
    const int left = workspaceShown && workspaceBar.IsVisible() ? barWidth : 0;
    // Moved even while hidden, so it has the right height when it is shown next.
    if (workspaceBar.IsCreated())
        workspaceBar.MoveWindow(0, 0, barWidth, cy);
    view->MoveWindow(left, 0, cx - rightStrip - left, cy - bottomStrip);

    // The buttons are lined up from the view's left edge and the scroll bar takes what is left.
    // When the strip is hidden, bottomStrip is 0 and the buttons lie just below the client area.
    int x = left;
    VgForEach<VcToolItem>(bottomButtons, [&](VcToolItem* item) {
        int w = item->kind == 1 || item->kind == 2 ? labelWidth + pageTextWidth : squareButtonWidth;
        item->Move({x, cy - bottomStrip, x + w, cy - bottomStrip + buttonSize}, true);
        x += w;
    });
    bottomX = x;
    // The width is held at 0 when the buttons are wider than a narrow window; it would be negative
    // otherwise.
    if (hScroll.IsCreated())
        hScroll.MoveWindow(x, cy - bottomStrip, std::max(0, cx - rightStrip - x), bottomStrip);

    int y = 0;
    VgForEach<VcToolItem>(rightButtons, [&](VcToolItem* item) {
        // Plain buttons are as high as the strip is wide, so they come out square, and they shrink
        // to nothing when the strip is hidden.
        int h = item->kind == 1 || item->kind == 2 ? textButtonHeight : rightStrip;
        item->Move({cx - rightStrip, y, cx, y + h}, true);
        y += h;
    });
    rightY = y;
    if (vScroll.IsCreated())
        vScroll.MoveWindow(cx - rightStrip, y, rightStrip, std::max(0, cy - bottomStrip - y));
}

// ---- title and workspace ----

void VcChildFrame::UpdateTitle() {
    if (!view)
        return;
    const VcModel& model = view->model;
    std::string title;
    if (model.files.IsEmpty()) {
        title = "Dravelin4.0";
    } else if (model.viewShorts[5] != 0) {
        // One assembly: the model's own file.
        title = VgDocumentFileName(VcString(model.path));
    } else {
        bool first = true;
        VgForEach<VcFile>(model.files, [&](VcFile* d) {
            if (first) {
                title = VgDocumentFileName(d->path);
                first = false;
                return true;
            }
            // The length is tested before a name is added, so the title can pass 120 characters by
            // one name. At 118 the next name still joins; at 125 the title ends in " + ..." and
            // the walk stops.
            if (title.size() > 120) {
                title += " + ...";
                return false;
            }
            title += " + " + VgDocumentFileName(d->path);
            return true;
        });
    }
    SetTitle(title.c_str());
}

bool VcChildFrame::WorkspaceToggleAllowed() const {
    // A hidden bar stays hidden while the section window of the frame's
    // application is up (a frame without one keeps none).
    VcFrameHost* host = Host();
    const VcToolWindows* windows = host ? host->ToolWindows() : nullptr;
    const VcSectionHost* section = windows ? windows->section : nullptr;
    // A bar that is shown may still be hidden while the section window is up; only opening it is
    // refused.
    if (section && section->IsShown() && !workspaceShown)
        return false;
    return view && view->model.viewShorts[0] == 0;
}

void VcChildFrame::ToggleWorkspaceBar() {
    // Tested again here because the toggle is also called directly, not just through a command
    // that could be greyed out.
    if (!WorkspaceToggleAllowed())
        return;
    workspaceShown = workspaceShown ? 0 : 1;
    // The bar changes its visibility before Relayout, which asks for it when placing the view.
    workspaceBar.ShowWindow(workspaceShown ? kShow : dvui::SW_HIDE);
    UpdateWorkspaceButton();
    Relayout();
}

void VcChildFrame::UpdateWorkspaceButton() {
    VcToolItem* toggle = nullptr;
    // Documents without tool buttons have no toggle either, and then there is nothing to update.
    if (FindToolButton(ID_WORKSPACE_TOGGLE, &toggle, 0) != 0)
        return;
    if (VcToolBitmapButton* button = toggle->Button()) {
        button->latched = workspaceShown ? 1 : 0;
        button->Invalidate();
        button->EnableWindow(WorkspaceToggleAllowed());
    }
}

// ---- routing ----

void VcChildFrame::OnHScroll(unsigned code, int pos, dvui::DvScrollBar* bar) {
    if (view)
        view->SendMessage(dvui::WM_HSCROLL,
                          static_cast<dvui::WPARAM>(dvui::MakeLParam(static_cast<int>(code), pos)),
                          reinterpret_cast<dvui::LPARAM>(bar));
}

void VcChildFrame::OnVScroll(unsigned code, int pos, dvui::DvScrollBar* bar) {
    if (view)
        view->SendMessage(dvui::WM_VSCROLL,
                          static_cast<dvui::WPARAM>(dvui::MakeLParam(static_cast<int>(code), pos)),
                          reinterpret_cast<dvui::LPARAM>(bar));
}

// ---- the view's host ----

VcFrameHost* VcChildFrame::Host() const {
    // May be null. The forwarding methods below test for that and answer with false, null, an
    // empty string or nothing done.
    return frameHost;
}

bool VcChildFrame::BatchPrint(VcBatchPrint& settings) const {
    const VcFrameHost* host = Host();
    return host && host->BatchPrint(settings);
}

void VcChildFrame::PrintDone(short result) {
    if (VcFrameHost* host = Host())
        host->PrintDone(result);
}

dvp::DvPrinter* VcChildFrame::PrinterDefaults() {
    VcFrameHost* host = Host();
    return host ? host->PrinterDefaults() : nullptr;
}

std::string VcChildFrame::PrintToPrinter() const {
    const VcFrameHost* host = Host();
    return host ? host->PrintToPrinter() : std::string();
}

const VcHeaderFooter* VcChildFrame::HeaderFooter() const {
    const VcFrameHost* host = Host();
    return host ? host->HeaderFooter() : nullptr;
}

std::string VcChildFrame::RegistryKeyName() const {
    const VcFrameHost* host = Host();
    return host ? host->RegistryKeyName() : std::string();
}

dvui::DvWnd* VcChildFrame::MainWindow() const {
    const VcFrameHost* host = Host();
    return host ? host->MainWindow() : nullptr;
}

bool VcChildFrame::OpenDocument(const VcString& path) {
    VcFrameHost* host = Host();
    return host && host->OpenDocument(path);
}

short VcChildFrame::LoadIntoView(const VcString& path) {
    // With replace 0 the file joins the documents already in the view, and the tool buttons are
    // allowed.
    return LoadFile(path, 0, 0);
}

void VcChildFrame::AddToRecentFiles(const VcString& path) {
    if (VcFrameHost* host = Host(); host && path.GetString())
        host->AddToRecentFiles(path);
}

bool VcChildFrame::FileSelectionIsDocument() const {
    VcFileView* pane = FileView();
    QTreeWidget* tree = pane ? pane->Tree() : nullptr;
    QTreeWidgetItem* item = tree ? tree->currentItem() : nullptr;
    // True for no selection, for a top item and for its direct children. An item two or more
    // levels down has a grandparent and is part of a document.
    return !item || !item->parent() || !item->parent()->parent();
}

void VcChildFrame::SetToolImage(short kind, unsigned image) {
    // Changes just the first item of that kind, the bottom row before the right column. Setting
    // upBitmap alone shows nothing; the Invalidate call loads the new face.
    for (VcList* list : {&bottomButtons, &rightButtons})
        if (VcToolItem* item = VgFindIf<VcToolItem>(
                *list, [kind](VcToolItem* i) { return i && i->kind == kind; })) {
            item->upBitmap = image;
            Invalidate();
            return;
        }
}

void VcChildFrame::YieldWorkspaceToSection() {
    VcToolItem* toggle = nullptr;
    if (FindToolButton(ID_WORKSPACE_TOGGLE, &toggle, 0) == 0 && toggle->Button())
        toggle->Button()->EnableWindow(false);
    // The toggle sets the button's enabled state again through UpdateWorkspaceButton, so the
    // section window must already count as shown for the button to stay disabled.
    if (workspaceShown)
        ToggleWorkspaceBar();
}

void VcChildFrame::EntitiesPicked(VcEntity* entity, VcEntity* member, bool measured) {
    VcFileView* files = FileView();
    // There may be no entity tree, when the file pane or its tree widget is absent; the pick then
    // has no effect on the pane.
    if (VcEntityTree* tree = files ? VcEntityTree::Of(files->Tree()) : nullptr) {
        if (measured)
            tree->MarkPickedEntities(entity, member);
        else
            tree->SelectPickedEntities(entity, member);
    }
}

void VcChildFrame::ShownChanged(bool swap) {
    VcFileView* files = FileView();
    if (VcEntityTree* tree = files ? VcEntityTree::Of(files->Tree()) : nullptr) {
        if (swap)
            tree->RefreshMarks();
        else
            tree->ShowAllMarks();
    }
}

void VcChildFrame::PanesSwitched() {
    VcFileView* files = FileView();
    VcEntityTree* tree = files ? VcEntityTree::Of(files->Tree()) : nullptr;
    if (!tree || !view || view->linkedCount == 0)
        return;
    // The marks name the document of the pane that is not shown.
    const short state = view->linkedLayout;
    // In layout 1 the second linked view is the hidden one, in layout 2 the first. In any other
    // layout nothing is hidden and the marks get a null document.
    VcView* hidden = state == 1   ? view->linkedViews[1]
                     : state == 2 ? view->linkedViews[0]
                                  : nullptr;
    tree->SetCompareMarks(hidden ? static_cast<VcFile*>(hidden->model.files.GetHead()) : nullptr,
                          state);
}

// Returns 1 when the comparison is shown and 0 when the view has no linked views.
short VcChildFrame::ShowCompare() {
    if (!view || view->linkedCount == 0)
        return 0;
    VcFileView* files = FileView();
    VcEntityTree* tree = files ? VcEntityTree::Of(files->Tree()) : nullptr;
    if (files) {
        files->ClearFiles();
        // The model item first, then the first and the second document.
        std::vector<VcFile*> docs;
        VgForEach<VcFile>(view->model.files, [&docs](VcFile* d) { docs.push_back(d); });
        // The list is filled from the back: for the documents A and B the calls are B, then A,
        // then the model item.
        for (auto d = docs.rbegin(); d != docs.rend(); ++d)
            files->AddFile(*d);
        if (tree && files->RootItem())
            tree->AddModelItem("Compare", files->RootItem());
        else
            files->AddModelItem("Compare");
    }
    // Existing buttons are kept, so their latched and enabled states survive.
    if (rightButtons.IsEmpty() && bottomButtons.IsEmpty())
        CreateToolButtons(view->model.fileType, 0);
    workspaceShown = 1;
    workspaceBar.ShowWindow(kShow);
    view->model.listedFlag = 1;
    UpdateTitle();
    UpdateWorkspaceButton();
    Relayout();
    // The marks come last, since they are set on the items that were added above.
    PanesSwitched();
    return 1;
}

void VcChildFrame::MarkupChanged() {
    auto* pane = workspaceBar.GetView<VcMarkupFileView>();
    QTreeWidgetItem* root = pane ? pane->RootItem() : nullptr;
    if (!root || !view)
        return;
    // Files the pane does not list yet join it; listed ones follow their
    // layers and entities.
    VgForEach<VcFile>(view->model.files, [&](VcFile& doc) {
        VcMarkupFile* file = doc.markupFile;
        if (!file)
            return;
        QTreeWidgetItem* listed = nullptr;
        // An item is matched by the address of its markup file, stored in the item's data. The
        // loop stops at the first match, so a file already listed is followed and not added twice.
        for (int i = 0; i < root->childCount() && !listed; ++i)
            if (root->child(i)->data(0, VD_ROLE_OBJECT).value<quintptr>() == quintptr(file))
                listed = root->child(i);
        if (!listed)
            pane->AddMarkupFile(file, 1);
        else
            pane->Follow(listed);
    });
    pane->Refresh();
}

void VcChildFrame::SavedViewsChanged() {
    if (auto* pane = workspaceBar.GetView<VcUserDefinedView>())
        pane->Refresh();
}

VcToolWindows& VcChildFrame::ToolWindows() {
    VcFrameHost* host = Host();
    VcToolWindows* windows = host ? host->ToolWindows() : nullptr;
    // Without a host, or with one that has no tool windows, the base class supplies the set, so
    // callers always get a valid reference.
    return windows ? *windows : VcViewHost::ToolWindows();
}

void VcChildFrame::RemakeToolButtons(short docType) {
    // Uses the type it is given, which may differ from the model's, and does not suppress the
    // buttons.
    CreateToolButtons(docType, 0);
}

void VcChildFrame::EnableToolButton(unsigned command, bool enable) {
    VcToolItem* item = nullptr;
    if (FindToolButton(command, &item, 0) == 0 && item && item->Window())
        item->Window()->EnableWindow(enable);
}

namespace {

// The button of the command in one list only.
VcToolItem* ButtonIn(const VcList& list, unsigned command) {
    return VgFindIf<VcToolItem>(list,
                                [command](VcToolItem* i) { return i && i->commandId == command; });
}

} // namespace

bool VcChildFrame::HasToolButton(unsigned command, short list) const {
    // List 1 is the right column and any other value the bottom row. Unlike FindToolButton, there
    // is no second search in the other list.
    return ButtonIn(list == 1 ? rightButtons : bottomButtons, command) != nullptr;
}

void VcChildFrame::EnableToolButtonIn(unsigned command, short list, bool enable) {
    VcToolItem* item = ButtonIn(list == 1 ? rightButtons : bottomButtons, command);
    if (item && item->Window())
        item->Window()->EnableWindow(enable);
}

void VcChildFrame::SetToolButtonText(unsigned command, short list, const std::string& text) {
    VcToolItem* item = ButtonIn(list == 1 ? rightButtons : bottomButtons, command);
    if (item && item->PageEdit())
        item->PageEdit()->SetText(text.c_str()); // the page box shows its text, not a title
    else if (item && item->Window())
        item->Window()->SetWindowText(text.c_str());
}

void VcChildFrame::SetToolButtonPressed(unsigned command, short state) {
    VcToolItem* item = nullptr;
    if (FindToolButton(command, &item, 0) == 0 && item && item->Button()) {
        // The latched value is only read when the button is drawn, so it needs the repaint that
        // follows. A page box has no bitmap button and is passed over.
        item->Button()->latched = state;
        item->Button()->Invalidate();
    }
}
