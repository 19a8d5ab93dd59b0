// The view's small services around the drawing: status texts (title, the
// active tool's prompt, the coordinates under the cursor), output lines,
// scroll bars and scroll requests, keys, activation and the context menu.
#include "dravelin_view/VcView.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VcUndoList.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "dvui/DvControls.h"
#include "dvui/DvDraw.h"
#include "dvui/DvFrame.h"
#include "dvui/DvQt.h"
#include "handlerkit/VcEH.h"

namespace {

// The command string whose last line is the prompt of a handler type.
unsigned PromptString(short ehType) {
    // The facet measuring tools share one string and are tested before the switch, which therefore
    // has no case for them.
    if (VgIsFacetMeasureEH(ehType))
        return 32815;
    switch (ehType) {
    case VD_EH_DYNAMIC:
        return 32773;
    case VD_EH_ZOOM:
        return 32774;
    case VD_EH_ROTATE:
        return 32776;
    case VD_EH_PAN:
        return 32775;
    case VD_EH_ZOOMWINDOW:
        return 32777;
    case VD_EH_PICKHIDE:
        return 32804;
    case VD_EH_MAGNIFIER:
        return 32790;
    case VD_EH_COORDINATE:
        return 32893;
    case VD_EH_MEASURE_DISTANCE:
        return 32810;
    case VD_EH_MEASURE_POINT:
        return 32811;
    case VD_EH_MEASURE_CURVATURE:
        return 32813;
    case VD_EH_MEASURE_POLYLINE:
        return 32812;
    case VD_EH_MEASURE_LENGTH:
        return 32816;
    case VD_EH_ENTITY_PICK:
        return 32817;
    case VD_EH_OVERVIEW:
        return 32929;
    case VD_MRK_EH_SELECT:
        return 32938;
    case VD_MRK_EH_DELETE:
        return 32910;
    case VD_MRK_EH_LINE:
        return 32822;
    case VD_MRK_EH_CIRCLE:
        return 32823;
    case VD_MRK_EH_RECT:
        return 32824;
    case VD_MRK_EH_LEADER:
        return 32826;
    case VD_MRK_EH_TEXT:
        return 32827;
    case VD_MRK_EH_COMPLEX:
        return 32828;
    case VD_MRK_EH_HYPERLINK:
        return 32829;
    case VD_MRK_EH_HYPERGO:
        return 32830;
    case VD_MRK_EH_SYMBOL:
        return 32912;
    case VD_MRK_EH_DIM_LIN:
        return 32831;
    case VD_MRK_EH_DIM_RAD:
        return 32833;
    case VD_MRK_EH_DIM_DIA:
        return 32832;
    case VD_MRK_EH_DIM_ANG:
        return 32834;
    case VD_MRK_EH_CLOUD:
        return 32825;
    case VD_MRK_EH_FREEHAND:
        return 32952;
    default:
        // 0 stands for a tool without a prompt: ShowEHPrompt then writes an empty text and returns
        // -1.
        return 0;
    }
}

// The panes written from here are 1 for the tool's prompt, 2 for the title and 3 for the
// coordinates.
void StatusText(VcGL& gl, int pane, const std::string& text) {
    VcString s(text.c_str());
    gl.PrintOnStatusBar(pane, s);
}

// Right-aligned in a field of `width` characters.
std::string Padded(std::string s, int width) {
    // The width is a minimum: a longer text comes back whole, and cutting it is left to the
    // caller.
    if (static_cast<int>(s.size()) < width)
        s.insert(0, width - s.size(), ' ');
    return s;
}

std::string Fixed(double v, int width, int decimals) {
    // Room for the longest double in fixed notation, 309 digits before the point, with sign, point
    // and the at most 10 decimals FormatCoordinate asks for. to_chars writes no closing null, so
    // the string is built from the two pointers.
    char buffer[400];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
    return Padded(std::string(buffer, r.ptr), width);
}

// Exponent notation with three decimals and an exponent of at least three
// digits ("1.235e+005"), whatever the C library writes.
std::string Exponent(double v) {
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 3);
    std::string s(buffer, r.ptr);
    const auto e = s.find('e');
    // Infinity and NaN are written without an exponent and go back as they are.
    if (e == std::string::npos || e + 2 > s.size())
        return s;
    // The digits start two places after the 'e', past the sign: 123456 gives "1.235e+05", whose
    // "05" is filled up to "005".
    std::string digits = s.substr(e + 2);
    while (digits.size() < 3)
        digits.insert(0, "0");
    return s.substr(0, e + 2) + digits;
}

// The view's context menu in the resource library.
constexpr unsigned kContextMenu = 228;

bool IsToolWindowCommand(unsigned id) {
    return id == ID_OVERVIEW_WINDOW || id == ID_MAGNIFIER;
}

} // namespace

// ---- status texts ----

void VcView::GetTitleText() {
    std::string text;
    // Without a parent frame the text starts empty, and without a document nothing is added in
    // brackets. A null kindText is replaced by "", since a std::string cannot be made from a null
    // pointer.
    if (dvui::DvFrameWnd* frame = GetParentFrame())
        text = frame->GetTitle();
    if (auto* doc = static_cast<VcFile*>(model.files.GetHead()))
        text += std::string("  [ ") + (doc->kindText.GetString() ? doc->kindText.GetString() : "") +
                " ]";
    StatusText(gl, 2, text);
}

int VcView::ShowEHPrompt() {
    // The return value tells which string belongs to the tool, or -1 for none. It does not tell
    // whether a text was loaded: the id is returned even if VgMsg2Char gave null.
    const unsigned id = PromptString(handlers.GetActiveEHType());
    std::string prompt;
    if (id) {
        if (char* s = VgMsg2Char(id)) {
            // The loaded text belongs to the caller, so it is copied before it is freed.
            std::string all = s;
            std::free(s);
            // Only what follows the last line break is shown. A string without a break leaves the
            // prompt empty, and writing that empty text still clears the previous tool's prompt.
            const auto nl = all.rfind('\n');
            if (nl != std::string::npos)
                prompt = all.substr(nl + 1);
        }
    }
    StatusText(gl, 1, prompt);
    return id ? static_cast<int>(id) : -1;
}

std::string VcView::FormatCoordinate(double v) {
    const double a = std::fabs(v);
    std::string s;
    // Zero lies below the lower bound and so takes the exponent form, " 0.000e+000", which keeps
    // log10 away from 0.
    if (a >= 1e-5 && a <= 100000.0) {
        // The more digits before the point, the fewer decimals: 1234.5 has a log10 of 3.09, so d
        // is 3 and 8 decimals give "1234.50000000", cut below to "1234.500000". A negative value
        // gets one decimal less to make room for its sign. Values under 10 would give d of 0 or
        // less, hence the floor of 1.
        int d = static_cast<int>(std::trunc(std::log10(a)));
        if (d < 2)
            d = 1;
        s = v >= 0 ? Fixed(v, 11, 11 - d) : Fixed(v, 10, 10 - d);
    } else {
        s = " " + Exponent(v);
    }
    // The cut drops digits without rounding. In fixed notation it takes decimals only, as at most
    // six digits stand before the point.
    return s.substr(0, 11);
}

std::string VcView::CoordinateText(const VcPoint3D& p) {
    return FormatCoordinate(p.x) + ", " + FormatCoordinate(p.y) + ", " + FormatCoordinate(p.z);
}

void VcView::ShowCursorCoordinates(int x, int y) {
    StatusText(gl, 3, CoordinateText(gl.view.DC2GC(x, y)));
}

void VcView::OutputText(const char* text) {
    VcString s(text ? text : "");
    gl.PrintOnOutPutWnd(s, 0, 0, 0, nullptr, nullptr);
}

// ---- activation ----

void VcView::OnActivateView(bool activate, VcView* activated, VcView*) {
    // The flag is cleared on losing activation as well as on gaining it, and for the activated
    // view too, which may be a different object from this one. The title and prompt are written
    // only on gaining it, as they describe the active view.
    gl.imageValid = 0;
    if (activate) {
        if (activated)
            activated->gl.imageValid = 0;
        GetTitleText();
        ShowEHPrompt();
    }
}

// ---- scrolling ----

dvui::DvScrollBar* VcView::GetViewScrollBar(int) {
    // On null, OnHScroll and OnVScroll fall back on the bar that came with the message, and
    // OnScrollBy moves no bar and returns false.
    return nullptr;
}

void VcView::PanBy(int dx, int dy) {
    gl.Translate(dx, dy, 1);
    ToolRedrawn();
    // Recorded after the move, so the item holds the view that was panned to.
    if (model.undoList)
        model.undoList->AddUndoItem(&gl);
}

void VcView::ScrollWith(dvui::DvScrollBar* bar, unsigned code, int pos, bool horizontal) {
    if (IsContainer() || !bar)
        return;
    int low = 0, high = 0;
    bar->GetScrollRange(&low, &high);
    const int old = bar->GetScrollPos();
    int now = old;
    switch (code) {
    case dvui::SB_LINEUP:
        now = old - 10;
        break;
    case dvui::SB_LINEDOWN:
        now = old + 10;
        break;
    case dvui::SB_PAGEUP:
        now = old - 50;
        break;
    case dvui::SB_PAGEDOWN:
        now = old + 50;
        break;
    case dvui::SB_THUMBPOSITION:
        // The one code that uses pos. Codes not listed here end in the default case and leave both
        // view and bar alone.
        now = pos;
        break;
    case dvui::SB_TOP:
        now = 0;
        break;
    case dvui::SB_BOTTOM:
        now = high;
        break;
    default:
        return;
    }
    // The drawing moves against the bar: a page down from 100 to 150 gives -50, which shifts the
    // picture up by 50. An unchanged position returns early, so that no undo item is added for it.
    const int a = old - now;
    if (a == 0)
        return;
    if (horizontal)
        PanBy(a, 0);
    else
        PanBy(0, a);
    SetFocus();
    bar->SetScrollPos(now);
}

void VcView::OnHScroll(unsigned code, int pos, dvui::DvScrollBar* bar) {
    dvui::DvScrollBar* own = GetViewScrollBar(0);
    ScrollWith(own ? own : bar, code, pos, true);
    // The base class gets the bar of the message, not the one chosen above.
    DvWnd::OnHScroll(code, pos, bar);
}

void VcView::OnVScroll(unsigned code, int pos, dvui::DvScrollBar* bar) {
    dvui::DvScrollBar* own = GetViewScrollBar(1);
    ScrollWith(own ? own : bar, code, pos, false);
    DvWnd::OnVScroll(code, pos, bar);
}

// The result tells whether a scroll bar changed its position, not whether the drawing moved.
// Unlike PanBy, this adds no undo item.
bool VcView::OnScrollBy(int cx, int cy, bool doScroll) {
    if (IsContainer())
        return false;
    if (doScroll && (cx != 0 || cy != 0)) {
        gl.Translate(-cx, -cy, 1);
        ToolRedrawn();
    }
    bool moved = false;
    auto move = [&moved](dvui::DvScrollBar* bar, int by) {
        if (!bar || by == 0 || !bar->IsWindowVisible() || !bar->IsWindowEnabled())
            return;
        int low = 0, high = 0;
        bar->GetScrollRange(&low, &high);
        const int old = bar->GetScrollPos();
        int now = old + by;
        // With an upper end of 100, a bar at 90 moved by 20 stops at 100 and counts as moved; a
        // second call leaves it there and does not.
        now = now < 0 ? 0 : now > high ? high : now;
        if (now != old) {
            bar->SetScrollPos(now);
            moved = true;
        }
    };
    move(GetViewScrollBar(0), cx);
    move(GetViewScrollBar(1), cy);
    return moved;
}

bool VcView::OnScroll(unsigned, unsigned, bool) {
    return true;
}

// ---- keys ----

void VcView::OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) {
    const short type = handlers.GetActiveEHType();
    switch (vk) {
    case dvui::VK_DELETE:
        // Only the selection tool has something to delete, but the markup list is brought up to
        // date whichever tool is active.
        if (type == VD_MRK_EH_SELECT)
            if (VcEH* eh = handlers.GetActiveEH())
                eh->DeleteEntity();
        MarkupListFollows();
        break;
    case dvui::VK_ESCAPE:
        // Escape steps back to a base tool: from drawing markup to selecting it, from a view or
        // entity measuring tool to the zoom window. The range test depends on the order of the
        // VD_EH_ values, and VD_EH_MARKUP_BASE is excepted from it. Other tools stay active.
        if (VgIsMarkupDrawEH(type))
            handlers.ActivateEH(VD_MRK_EH_SELECT, 1, 1, 0);
        else if ((type >= VD_EH_DYNAMIC && type <= VD_EH_MAGNIFIER && type != VD_EH_MARKUP_BASE) ||
                 VgIsEntityMeasureEH(type))
            handlers.ActivateEH(VD_EH_ZOOMWINDOW, 1, 1, 0);
        break;
    case dvui::VK_LEFT:
    case dvui::VK_RIGHT:
    case dvui::VK_UP:
    case dvui::VK_DOWN: {
        // In this mode an arrow key only redraws: no pan and no undo item.
        if (gl.renderMode == 4) {
            ToolRedrawn();
            break;
        }
        const dvui::DvRect r = GetClientRect();
        // The step is a share of the window: at a ratio of 0.25, a client 800 wide pans by 200.
        // The left arrow shifts the drawing to the right, so that more of its left side comes into
        // sight.
        const double ratio = vgGVariable.zoomRatio[2];
        const int dx = static_cast<int>(ratio * r.Width());
        const int dy = static_cast<int>(ratio * r.Height());
        // The view is recorded before the pan and again after it, so that undo has the starting
        // view to return to.
        if (model.undoList)
            model.undoList->AddUndoItem(&gl);
        if (vk == dvui::VK_LEFT)
            gl.Translate(dx, 0, 1);
        else if (vk == dvui::VK_RIGHT)
            gl.Translate(-dx, 0, 1);
        else if (vk == dvui::VK_UP)
            gl.Translate(0, dy, 1);
        else
            gl.Translate(0, -dy, 1);
        if (model.undoList)
            model.undoList->AddUndoItem(&gl);
        if (!IsContainer())
            ToolRedrawn();
        break;
    }
    // F7 and F8 zoom in and out like the plus and minus keys of the number pad.
    case dvui::VK_F1 + 6:
    case dvui::VK_ADD:
        OnZoomIn();
        ToolRedrawn();
        break;
    case dvui::VK_F1 + 7:
    case dvui::VK_SUBTRACT:
        OnZoomOut();
        ToolRedrawn();
        break;
    case dvui::VK_NEXT:
        SendCommand(ID_NEXT_PAGE);
        break;
    case dvui::VK_PRIOR:
        SendCommand(ID_PREVIOUS_PAGE);
        break;
    default:
        break;
    }
    // Handled keys reach the base class too, as the cases above break instead of returning.
    DvWnd::OnKeyDown(vk, repeat, flags);
}

// ---- the context menu ----

std::vector<dvp::MenuResource> VcView::ContextMenuRows(const std::vector<dvp::MenuResource>& menu,
                                                       bool shortList, bool noToolWindows) {
    std::vector<dvp::MenuResource> rows;
    // The rows are a flat list in which a popup's entries follow it one level deeper. Two or more
    // top rows are taken unchanged, and shortList has no effect on them; without a top row the
    // result is empty.
    const auto tops = std::count_if(menu.begin(), menu.end(),
                                    [](const dvp::MenuResource& r) { return r.level == 0; });
    if (tops >= 2) {
        rows = menu;
    } else if (tops == 1) {
        // The entries of the one popup, a level up; its last three (the
        // compare layouts) only while all linked views show.
        auto top = std::find_if(menu.begin(), menu.end(),
                                [](const dvp::MenuResource& r) { return r.level == 0; });
        for (auto it = top + 1; it != menu.end() && it->level > 0; ++it) {
            dvp::MenuResource r = *it;
            --r.level;
            rows.push_back(r);
        }
        if (shortList) {
            // Counts back over three rows of level 0, separators included, and drops nested rows
            // on the way: levels 0 0 1 0 0 keep just the first row. With fewer than three such
            // rows nothing is left.
            size_t keep = rows.size();
            for (int left = 3; left > 0 && keep > 0;)
                if (rows[--keep].level == 0)
                    --left;
            rows.resize(keep);
        }
    }
    if (!noToolWindows)
        return rows;
    std::vector<dvp::MenuResource> kept;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (IsToolWindowCommand(rows[i].command))
            continue;
        const bool separator = !rows[i].text;
        // A separator goes with the tool window command right after it. The look ahead uses the
        // unfiltered rows, where that command still stands.
        if (separator && i + 1 < rows.size() && IsToolWindowCommand(rows[i + 1].command))
            continue;
        kept.push_back(rows[i]);
    }
    return kept;
}

void VcView::ShowContextMenu(dvui::DvPoint p) {
    const bool noTools = model.IsDocFile() || model.fileType == VD_DOC_MEDIA;
    const bool shortList = linkedLayout == 1 || linkedLayout == 2 || linkedCount == 2;
    PopupMenuRows(ContextMenuRows(dvp::LoadMenu(dvui::DvGetResourceModule(), kContextMenu),
                                  shortList, noTools),
                  p);
}

void VcView::PopupMenuRows(const std::vector<dvp::MenuResource>& rows, dvui::DvPoint p) {
    QWidget* client = dvui::DvClientWidget(this);
    if (!client || rows.empty())
        return;
    auto* menu = new QMenu(client);
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    std::vector<QMenu*> open{menu}; // the popup of each level
    for (const dvp::MenuResource& row : rows) {
        if (row.level >= open.size())
            continue; // no popup above it
        // Closes the popups deeper than this row, so that the last one left is its parent. After a
        // submenu at level 0 two are open: a row of level 1 goes into the submenu, one of level 0
        // shrinks the list and returns to the top menu.
        open.resize(row.level + 1);
        QMenu* parent = open.back();
        if (!row.text) {
            parent->addSeparator();
            continue;
        }
        QString text = QString::fromUtf8(row.text);
        // The shortcut text after the tab is left out: "Zoom\tF7" would show as "Zoom".
        if (int tab = text.indexOf('\t'); tab >= 0)
            text = text.left(tab);
        // A row with text but no command opens a submenu, which becomes the parent for rows one
        // level deeper.
        if (row.command == 0) {
            open.push_back(parent->addMenu(text));
            continue;
        }
        const unsigned id = row.command;
        dvui::DvCmdUI ui(id);
        // Asks for the command's state once, while the menu is built. A command nobody answers for
        // stays greyed.
        const bool handled = OnCmdMsg(id, &ui);
        QAction* action = parent->addAction(text);
        // Peers cannot follow the overview and the magnifier.
        const bool offInStep = (id == ID_OVERVIEW_WINDOW || id == ID_MAGNIFIER) && Host().Syncing();
        action->setEnabled(handled && ui.enabled && !offInStep);
        // A nonzero state makes the entry checkable, but only 1 ticks it.
        action->setCheckable(ui.check != 0);
        action->setChecked(ui.check == 1);
        // The id is captured by value because the entry is chosen after this function has
        // returned. Setting the tick above sends no command, since that does not emit triggered.
        QObject::connect(action, &QAction::triggered, [this, id] { SendCommand(id); });
    }
    // Not modal: the view goes on drawing while the menu is open.
    menu->popup(client->mapToGlobal(QPoint(p.x, p.y)));
}
