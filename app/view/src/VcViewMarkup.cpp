// The view's markup commands: markup mode, the markup tools of the markup
// library (handler types 30 to 46), their dialogs and the symbol file, saving
// markup, colour and width; and the markup command lines the tools send and
// the view receives.
#include "dravelin_view/VcView.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "dvplatform/DvMessageBox.h"

#include "corvane/VcListWalk.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VcUndoList.h"
#include "corvane/VgFileType.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "handlerkit/VcEH.h"
#include "dvui/DvDialog.h"
#include "dravelin_view/VcViewKit.h"
#include "dravelin_view/VcViewToolWindows.h"

using namespace dravelin::detail;

namespace {

// The markup command code of WM_COPYDATA.
constexpr std::uintptr_t kMarkupCopyData = 1060;
// 1 << 20 is 1,048,576 bytes. The limit holds both for lines the tools send and for lines that
// come from peers.
constexpr size_t kMaxCommandBytes = 1u << 20;
constexpr unsigned kFileUnreadable = 61658;

// Each group is stricter than the one before. A is refused for media and HTML, B also for document
// files, and C also for facet models, images, DWG and HP-GL. Allowed tests them in that order.
enum class Group { A, B, C };

struct ToolCommand {
    unsigned id;
    short type;
    Group group;
    bool invalidate; // the dimension tools start on a fresh picture
};

// Text, hyperlink and symbol are missing here because they open a dialog before their tool starts;
// RegisterMarkupCommands enters them by hand.
constexpr ToolCommand kTools[] = {
    {ID_MARKUP_SELECT, VD_MRK_EH_SELECT, Group::A, false},
    {ID_MARKUP_DELETE, VD_MRK_EH_DELETE, Group::A, false},
    {ID_MARKUP_LINE, VD_MRK_EH_LINE, Group::A, false},
    {ID_MARKUP_CIRCLE, VD_MRK_EH_CIRCLE, Group::A, false},
    {ID_MARKUP_RECTANGLE, VD_MRK_EH_RECT, Group::A, false},
    {ID_MARKUP_LEADER, VD_MRK_EH_LEADER, Group::A, false},
    {ID_MARKUP_COMPLEX, VD_MRK_EH_COMPLEX, Group::A, false},
    {ID_MARKUP_HYPERLINK_GO, VD_MRK_EH_HYPERGO, Group::A, false},
    {ID_MARKUP_DIM_LINEAR, VD_MRK_EH_DIM_LIN, Group::B, true},
    {ID_MARKUP_DIM_RADIUS, VD_MRK_EH_DIM_RAD, Group::C, true},
    {ID_MARKUP_DIM_DIAMETER, VD_MRK_EH_DIM_DIA, Group::C, true},
    {ID_MARKUP_DIM_ANGULAR, VD_MRK_EH_DIM_ANG, Group::C, true},
    {ID_MARKUP_CLOUD, VD_MRK_EH_CLOUD, Group::A, false},
    {ID_MARKUP_FREEHAND, VD_MRK_EH_FREEHAND, Group::A, false},
};

bool Allowed(const VcModel& m, Group g) {
    const short t = m.fileType;
    if (t == VD_DOC_MEDIA || t == VD_DOC_HTML)
        return false;
    if (g == Group::A)
        return true;
    if (m.IsDocFile())
        return false;
    if (g == Group::B)
        return true;
    return !m.IsFacetFile() && !m.IsImageFile() && !VdTypeIn(t, {VD_DOC_DWG, VD_DOC_HPGL});
}

// The document's file name for the questions, the path when none splits off.
bool IsZipName(const VcFile* doc) {
    // Finds the letters anywhere in the path, not just at the end, so a file below a folder named
    // parts.zip counts as well. Mixed case such as .Zip does not match, and a null document or
    // path gives false.
    const char* p = doc ? doc->path.GetString() : nullptr;
    return p && (std::strstr(p, ".zip") || std::strstr(p, ".ZIP"));
}

} // namespace

void VcView::RegisterMarkupCommands() {
    for (const ToolCommand& c : kTools) {
        // The row's values are copied into locals so that each handler captures its own.
        const short type = c.type;
        const Group group = c.group;
        const bool invalidate = c.invalidate;
        OnCommand(c.id, [this, type, invalidate] {
            // The radius of a facet model is measured, not dimensioned.
            if (type == VD_MRK_EH_DIM_RAD && model.IsFacetFile()) {
                // Leaves before OnMarkupTool, so this tool starts without touching markup mode.
                handlers.ActivateEH(VD_EH_FACET_ARC, 1, 1, 0);
                return;
            }
            OnMarkupTool(type);
            if (invalidate)
                Invalidate(false);
        });
        // Following a hyperlink is turned off while the host is syncing; the other tools of the
        // table stay available.
        const bool offInSync = c.id == ID_MARKUP_HYPERLINK_GO;
        OnUpdate(c.id, [this, type, group, offInSync](dvui::DvCmdUI& ui) {
            ui.Enable(Allowed(model, group) && gl.markupMode == 1 &&
                      !(offInSync && Host().Syncing()));
            ui.SetCheck(handlers.GetActiveEHType() == type ? 1 : 0);
        });
    }
    // Builds the update handler for the three tools that open a dialog first. The returned lambda
    // holds its own copies of type and offInSync, so it stays valid after textRule goes out of
    // scope.
    auto textRule = [this](short type, bool offInSync = false) {
        return [this, type, offInSync](dvui::DvCmdUI& ui) {
            ui.Enable(Allowed(model, Group::A) && gl.markupMode == 1 &&
                      !(offInSync && Host().Syncing()));
            ui.SetCheck(handlers.GetActiveEHType() == type ? 1 : 0);
        };
    };
    // The host's layer dialog on the current markup file.
    OnCommand(ID_MARKUP_LAYERS, [this] {
        if (auto dialog = ToolWindows().MakeDialog(VD_DLG_MARKUP_LAYERS, this))
            dialog->DoModal();
    });
    OnUpdate(ID_MARKUP_LAYERS, [this](dvui::DvCmdUI& ui) {
        ui.Enable(ToolWindows().HasDialog(VD_DLG_MARKUP_LAYERS) && model.markup &&
                  model.markup->GetCurMarkupFile());
    });
    OnCommand(ID_MARKUP_TEXT, [this] { OnMarkupText(); });
    OnUpdate(ID_MARKUP_TEXT, textRule(VD_MRK_EH_TEXT));
    OnCommand(ID_MARKUP_HYPERLINK, [this] { OnMarkupHyperlink(); });
    OnUpdate(ID_MARKUP_HYPERLINK, textRule(VD_MRK_EH_HYPERLINK, true));
    OnCommand(ID_MARKUP_SYMBOL, [this] { OnMarkupSymbol(); });
    OnUpdate(ID_MARKUP_SYMBOL, textRule(VD_MRK_EH_SYMBOL, true));

    OnCommand(ID_MARKUP_MODE, [this] { OnMarkupMode(); });
    OnUpdate(ID_MARKUP_MODE, [this](dvui::DvCmdUI& ui) {
        const short t = model.fileType;
        const VcFile* first = FirstDocument(model);
        // For these types and for zip paths the update handler does more than grey the button: it
        // clears the mode flag directly, without the saving and tool change of SetMarkupMode.
        if (VdTypeIn(t, {VD_DOC_MEDIA, VD_DOC_QWL, VD_DOC_HTML}) || (first && IsZipName(first))) {
            ui.Enable(false);
            ui.SetCheck(0);
            gl.markupMode = 0;
            Host().ShowColorToolBar(false);
            return;
        }
        if (!first)
            return;
        ui.Enable(true);
        ui.SetCheck(gl.markupMode == 1 ? 1 : 0);
        Host().ShowColorToolBar(gl.markupMode == 1);
    });
    OnCommand(ID_MARKUP_SAVE, [this] { OnMarkupSave(); });
    // Only unsaved markup has anything to save.
    OnUpdate(ID_MARKUP_SAVE, [this](dvui::DvCmdUI& ui) {
        // One changed file is enough; the flag gathers over all markup files.
        bool changed = false;
        if (model.markup)
            VgForEach<VcMarkupFile>(model.markup->files,
                                    [&](VcMarkupFile* f) { changed |= f->changed != 0; });
        ui.Enable(Allowed(model, Group::A) && gl.markupMode == 1 && changed);
    });
    OnCommand(ID_MARKUP_COLOR_SET, [this] { OnMarkupColor(); });
    OnCommand(ID_MARKUP_WIDTH_SET, [this] { OnMarkupWidth(); });
    OnUpdate(ID_MARKUP_COLOR_SET, [](dvui::DvCmdUI& ui) { ui.Enable(true); });
    OnUpdate(ID_MARKUP_WIDTH_SET, [](dvui::DvCmdUI& ui) { ui.Enable(true); });
}

// ---- markup mode ------------------------------------------------------------------

void VcView::OnMarkupMode() {
    // Other viewers are told the flag as it stood before the change.
    const short before = gl.markupMode;
    // Switching on cannot be cancelled, so the other viewers and the host are told first.
    // Switching off can be, so there the message waits for the outcome.
    if (before != 1) {
        Host().SyncCommand("CHANGE_MARKUP_MODE " + std::to_string(before) + " ");
        Host().MarkupModeSwitched(1);
        SetMarkupMode(true);
        return;
    }
    const short saved = SetMarkupMode(false);
    // The user kept markup mode, so nothing changed here and nobody is told.
    if (saved == VD_MARKUP_CANCELLED)
        return;
    Host().SyncCommand("CHANGE_MARKUP_MODE 1 ");
    // Dropped markup still reaches the other viewers as a mode change, but the host's
    // MarkupModeSwitched is left out.
    if (saved != VD_MARKUP_DROPPED)
        Host().MarkupModeSwitched(0);
}

// Asking for the state already in force does nothing and returns VD_MARKUP_KEPT. Switching on
// loads missing markup, turns to the view it was drawn in and starts the select tool. Switching
// off saves first and returns the result of that; a cancel leaves the mode on.
short VcView::SetMarkupMode(bool on) {
    if (on == (gl.markupMode == 1))
        return VD_MARKUP_KEPT;
    short saved = VD_MARKUP_KEPT;
    if (on) {
        gl.syncDraw = 1;
        bool loaded = false;
        for (VcFile* doc : Documents(model))
            if (!doc->markupFile && model.markup) {
                model.markup->LoadMarkupFile(doc, &gl);
                // Remembered so that the model box is widened only when this call loaded
                // something.
                loaded = true;
            }
        if (loaded && model.markup) {
            VcMinMax box;
            model.markup->GetMBox(&box, static_cast<int>(model.curPage));
            // An inverted box holds no markup and must not be merged into the model's extents.
            if (box.min.x <= box.max.x)
                model.mbox.AddToMinMax(&box);
        }
        // The view the markup was drawn in comes back when it looked from
        // elsewhere.
        VcMarkupFile* current = model.markup ? model.markup->GetCurMarkupFile() : nullptr;
        // The result is not used; the call is made for its effect on a file that has no current
        // layer yet.
        if (current && !current->curLayer) {
            current->GetCurLayer();
        } else if (current) {
            // The first entity of the current layer stands for the whole markup: its view record
            // tells how the drawing was seen. An empty layer gives no record, and the view stays
            // as it is.
            auto* first = static_cast<VcEntity*>(current->curLayer->entList.GetHead());
            const VS_DBINFO* r = first ? first->viewRecord : nullptr;
            VcPoint3D d = r ? r->eye - r->org : VcPoint3D();
            const VcPoint3D now = gl.view.EYE - gl.view.ORG;
            // The record counts only on the current page. initScale is a divisor below and both
            // directions are normalised, so zero values are ruled out first. When the directions
            // already agree, the user's zoom and position are kept.
            if (r && r->page == model.curPage && r->initScale != 0.0 && d.GetLength() > 1e-12 &&
                now.GetLength() > 1e-12 &&
                !(d.UnitVec() == (gl.view.EYE - gl.view.ORG).UnitVec())) {
                // gl.view is replaced as a whole below, so the draw thread has to be done with it
                // first.
                gl.WaitUntilDrawThread();
                VcWindowControl w;
                w.INITSCALE = gl.view.INITSCALE;
                w.WIDTH = gl.view.WIDTH;
                w.HEIGHT = gl.view.HEIGHT;
                w.EYEFACTOR = r->eyeFactor;
                w.UPVEC = r->upVec;
                // Keeps the zoom relative to the initial scale. A record with scale 3 and
                // initScale 2 in a view whose INITSCALE is 10 gives 3 / 2 * 10 = 15, and FITSCALE
                // becomes 12.
                w.SCALE = r->scale / r->initScale * gl.view.INITSCALE;
                w.FITSCALE = 0.8 * w.SCALE;
                w.BOXMIN = model.mbox.min;
                w.BOXMAX = model.mbox.max;
                w.ORG = (model.mbox.min + model.mbox.max) * 0.5;
                // Rotations turn about the model, not about its origin.
                w.BOXCENTER = w.ORG;
                // Half the diagonal of the model box, as ORG is its centre. A box from (0,0,0) to
                // (6,8,0) has its centre at (3,4,0) and a distance of 5.
                w.CLIPDIST = (model.mbox.min - w.ORG).GetLength();
                w.EYE = w.ORG + d * (w.EYEFACTOR * w.CLIPDIST);
                gl.view = w;
            }
        }
        gl.markupMode = 1;
        if (spinOn)
            gl.rotateRefX = gl.rotateRefY = 0;
        Invalidate();
        handlers.ActivateEH(VD_MRK_EH_SELECT, 1, 1, 0);
    } else {
        // Saving comes before any state changes, so a cancel can return with markup mode fully
        // intact.
        saved = SaveModifiedMarkups();
        if (saved == VD_MARKUP_CANCELLED)
            return saved;
        gl.syncDraw = 0;
        if (model.undoList)
            model.undoList->DeleteAllMarkupItems();
        gl.markupMode = 0;
        // Leaving markup needs a viewing tool in place of the markup one: dynamic for 3D models,
        // pan for HWP, zoom window for the rest.
        const short type = model.Is3DFile()               ? VD_EH_DYNAMIC
                           : model.fileType == VD_DOC_HWP ? VD_EH_PAN
                                                          : VD_EH_ZOOMWINDOW;
        handlers.ActivateEH(type, 0, 1, 0);
        Invalidate();
    }
    Host().ShowColorToolBar(on);
    Host().MarkupChanged();
    return saved;
}

// The mode must be on before the tool starts. SetMarkupMode ends by activating the select tool, so
// the other order would replace the tool just chosen.
void VcView::OnMarkupTool(short type) {
    if (gl.markupMode != 1)
        SetMarkupMode(true);
    handlers.ActivateEH(type, 1, 1, 0);
}

// The dialog comes from the markup library and receives the handlers. A missing library, a missing
// entry or a nonzero result leaves the mode and the tool as they were.
void VcView::OnMarkupText() {
    dvp::DvModule redpen = vgGVariable.library.GetInstance(VD_PLUGIN_REDPEN, 0);
    auto* show = redpen ? DV_FIND_ENTRY(redpen, ShowMarkupTextDlg) : nullptr;
    if (!show || show(&handlers) != 0)
        return;
    if (gl.markupMode != 1)
        SetMarkupMode(true);
    else
        Invalidate();
    // Comes after SetMarkupMode, which would otherwise leave the select tool active.
    handlers.ActivateEH(VD_MRK_EH_TEXT, 1, 1, 0);
}

void VcView::OnMarkupHyperlink() {
    dvp::DvModule redpen = vgGVariable.library.GetInstance(VD_PLUGIN_REDPEN, 0);
    auto* show = redpen ? DV_FIND_ENTRY(redpen, ShowMarkupHyperLinkDlg) : nullptr;
    if (!show || show(&handlers) != 0)
        return;
    if (gl.markupMode != 1)
        SetMarkupMode(true);
    handlers.ActivateEH(VD_MRK_EH_HYPERLINK, 1, 1, 0);
}

void VcView::OnMarkupSymbol() {
    if (handlers.GetActiveEHType() == VD_MRK_EH_SYMBOL)
        if (VcEH* active = handlers.GetActiveEH()) {
            // A symbol tool that is still active is deactivated before a new symbol is chosen,
            // even if the dialog is then cancelled. The device context is borrowed for that call
            // and must be given back.
            dvp::DvDC* dc = handlers.GetDC();
            active->Deactivated(dc);
            handlers.ReleaseDC(dc);
        }
    std::string path;
    std::unique_ptr<VcFile> symbol;
    // Without a host dialog the plain file question is used. It yields just a path, and LoadSymbol
    // reads the file later.
    if (std::unique_ptr<VcModalDialog> made =
            ToolWindows().MakeDialog(VD_DLG_MARKUP_SYMBOL, this)) {
        // The host's dialog shows each file's picture and keeps what it loaded.
        auto* dialog = dynamic_cast<VcSymbolFileDialog*>(made.get());
        // A dialog of another class is treated like a cancel.
        if (!dialog || dialog->DoModal() != dvp::IDOK)
            return;
        path = dialog->ChosenPath();
        symbol = dialog->TakeDocument();
    } else if (!dvui::DvAskOpenFile(this, VD_SYMBOL_FILTER, "Select Symbol File...", &path)) {
        return;
    }
    // Only tests that the file can be opened; the temporary stream closes at once.
    if (!std::ifstream(path, std::ios::binary)) {
        VgMessageBox(kFileUnreadable);
        return;
    }
    if (!symbol && !LoadSymbol(path, &symbol))
        return;
    // A reserved symbol tool holds the symbol it was made with.
    if (handlers.reservedEH && handlers.GetReservedEHType() == VD_MRK_EH_SYMBOL) {
        // The pointer and type are cleared with the delete, so that no later call meets the freed
        // tool.
        delete handlers.reservedEH;
        handlers.reservedEH = nullptr;
        handlers.reservedType = 0;
    }
    // The raw pointer is taken before the move, after which symbol is empty. symbols_ owns the
    // document from then on, and earlier symbols stay in the list, so attachedDoc does not dangle
    // when another is chosen.
    handlers.attachedDoc = symbol.get();
    symbols_.push_back(std::move(symbol));
    if (gl.markupMode != 1)
        SetMarkupMode(true);
    else
        Invalidate();
    handlers.ActivateEH(VD_MRK_EH_SYMBOL, 1, 1, 0);
}

// Picks the plug-in by file type, loads through it and reports each failure itself, so the caller
// just stops on false. *out is set only on success.
bool VcView::LoadSymbol(const std::string& path, std::unique_ptr<VcFile>* out) {
    // Pictures are read by the image plug-in, plots by the HP-GL plug-in.
    VcString p(path.c_str());
    short plugin = 0;
    VgGetFileType(p, &plugin, 0);
    dvp::DvModule module = plugin == VD_PLUGIN_PICTPORT || plugin == VD_PLUGIN_PENPLOT
                               ? vgGVariable.library.GetInstance(plugin, 0)
                               : nullptr;
    VcFile* doc = nullptr;
    // Stays at this value when the library or its entry is missing, so both cases end in the same
    // message below.
    short result = VD_LOAD_NO_PLUGIN;
    if (plugin == VD_PLUGIN_PICTPORT) {
        if (auto* load = module ? DV_FIND_ENTRY(module, LoadIMAGE) : nullptr)
            result = load(const_cast<char*>(p.GetString()), &doc, nullptr);
    } else if (plugin == VD_PLUGIN_PENPLOT) {
        if (auto* load = module ? DV_FIND_ENTRY(module, LoadHPGL) : nullptr) {
            // The plot loader needs a VcGL. A temporary one keeps the view's own gl out of it.
            VcGL plot;
            result = load(const_cast<char*>(p.GetString()), &doc, &plot);
        }
    } else {
        char text[] = "A symbol is a picture or an HP-GL plot file.";
        VgMessageBox(text);
        return false;
    }
    // Takes ownership before the result is examined, so a document that comes with an error code
    // is freed on the way out.
    std::unique_ptr<VcFile> symbol(doc);
    if (result == VD_LOAD_NO_PLUGIN) {
        VcString name = vgGVariable.library.GetInstanceName(plugin);
        std::string text = "The symbol cannot be read: the plug-in library ";
        text += name.GetString() ? name.GetString() : "";
        text += " is missing.";
        VgMessageBox(text.data());
        return false;
    }
    // A result of 0 without a document counts as a failure too.
    if (result != 0 || !symbol) {
        VgMessageBox(kFileUnreadable);
        return false;
    }
    *out = std::move(symbol);
    return true;
}

void VcView::OnMarkupSave() {
    // The draw thread has to finish before the markup database is written. The host is told
    // afterwards even when the view has no database.
    gl.WaitUntilDrawThread();
    if (model.markup)
        model.markup->SaveMarkupDB();
    Host().MarkupSaved();
}

// The change goes to the select tool if it is the active one; with another tool nothing is
// recoloured, but a pending list change is still reported.
void VcView::OnMarkupColor() {
    if (handlers.GetActiveEHType() == VD_MRK_EH_SELECT)
        if (VcEH* active = handlers.GetActiveEH())
            active->SetMarkupColor();
    MarkupListFollows();
}

void VcView::OnMarkupWidth() {
    if (handlers.GetActiveEHType() == VD_MRK_EH_SELECT)
        if (VcEH* active = handlers.GetActiveEH())
            active->SetMarkupWidth();
    MarkupListFollows();
}

void VcView::MarkupListFollows() {
    if (handlers.markupListChanged) {
        // Cleared before the host is called, so a change flagged during that call is kept for the
        // next time.
        handlers.markupListChanged = 0;
        Host().MarkupChanged();
    }
}

// Deletes the file, so the caller must not use the pointer afterwards. The list, the current file
// and the document's back pointer are detached first, as each could otherwise still point at it.
void VcView::DropMarkupFile(VcMarkupFile* file) {
    VcMarkupDB* db = model.markup;
    if (!db || !file)
        return;
    if (unsigned int* at = db->files.Find(file, nullptr))
        db->files.RemoveAt(at);
    // Done after the removal, so that the head of the list is a different file.
    if (db->curFile == file)
        db->curFile = static_cast<VcMarkupFile*>(db->files.GetHead());
    if (file->document && file->document->markupFile == file)
        file->document->markupFile = nullptr;
    delete file;
}

// ---- command lines ----------------------------------------------------------------

bool VcView::OnCopyData(const dvui::DvCopyData& data) {
    if (data.dwData != kMarkupCopyData)
        return DvWnd::OnCopyData(data);
    // Returning false refuses an empty or oversized block before any byte of it is read.
    if (!data.lpData || data.cbData == 0 || data.cbData > kMaxCommandBytes)
        return false;
    // What a peer's line did here goes no further: no echo.
    if (applyingPeer_)
        return true;
    // Built from the byte count, so the sender's data needs no closing NUL.
    Host().MarkupCommand(std::string(static_cast<const char*>(data.lpData), data.cbData));
    return true;
}

// The peer is checked before its line is looked at. Then the line is split into a word and the
// rest and handed to the markup library, whose result is returned. An overlong line or one with a
// NUL returns 2, the code that also reports a line the library could not read.
short VcView::ReceiveMarkupCommand(const std::string& peer, const std::string& line) {
    if (!Host().TrustsPeer(peer))
        return VD_MARKUP_UNTRUSTED;
    // A line holds no NUL: what follows one is not part of it.
    if (line.size() > kMaxCommandBytes || line.find('\0') != std::string::npos)
        return 2;
    dvp::DvModule redpen = vgGVariable.library.GetInstance(VD_PLUGIN_REDPEN, 0);
    auto* receive = redpen ? DV_FIND_ENTRY(redpen, ReceiveComInMarkup) : nullptr;
    if (!receive)
        return VD_MARKUP_NO_LIBRARY;
    const size_t blank = line.find(' ');
    const std::string word = line.substr(0, blank);
    // The rest keeps its leading blank: "WORD 1 2" splits into "WORD" and " 1 2". Without a blank
    // the whole line is the word and the rest is empty.
    std::string rest = blank == std::string::npos ? std::string() : line.substr(blank);
    // While this is set, OnCopyData swallows the lines the tools send, so a peer's command is not
    // sent back out. It must be cleared straight after the call, or the user's own markup would no
    // longer be passed on.
    applyingPeer_ = true;
    const short result = receive(&gl, VcString(word.c_str()), rest.data(), &handlers);
    applyingPeer_ = false;
    if (result == 2)
        OutputText("A markup command from a peer was refused: it does not read.\r\n");
    MarkupListFollows();
    return result;
}
