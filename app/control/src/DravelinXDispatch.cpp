// The control's dispatch interface: its members in their fixed order, the
// bodies of those that belong to the control itself, and its events.
#include <chrono>
#include <strings.h>
#include <thread>
#include <unistd.h>

#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "dravelin_control/DravelinX.h"
#include "dvplatform/DvModule.h"
#include "dvui/DvApp.h"
#include "dvui/DvMessageBox.h"
#include "VcControlDialogs.h"
#include "VcControlFrame.h"
#include "VcDispatchArgs.h"

namespace {

const std::vector<VcDispatchMember> kMembers = {
    {VD_MEMBER_TOOL_BAR, "ToolBar", 'p', 'b', ""},
    {VD_MEMBER_CONTEXT_MENU, "ContextMenu", 'p', 'b', ""},
    {VD_MEMBER_STATUS_BAR, "StatusBar", 'p', 'b', ""},
    {VD_MEMBER_MARK_UP_LAYER_NAME, "MarkUpLayerName", 'p', 's', ""},
    {VD_MEMBER_MARK_UP_LAYER_USER, "MarkUpLayerUser", 'p', 's', ""},
    {VD_MEMBER_MARK_UP_LAYER_DATE, "MarkUpLayerDate", 'p', 's', ""},
    {VD_MEMBER_MARK_UP_LAYER_COLOR, "MarkUpLayerColor", 'p', 'l', ""},
    {VD_MEMBER_MARK_UP_LAYER_SHOW, "MarkUpLayerShow", 'p', 'i', ""},
    {VD_MEMBER_MARK_UP_LAYER_NUM, "MarkUpLayerNum", 'p', 'l', ""},
    {VD_MEMBER_MARK_UP_LAYER_WORK, "MarkUpLayerWork", 'p', 'i', ""},
    {VD_MEMBER_KID, "KID", 'p', 's', ""},
    {VD_MEMBER_FAIL_LOG_NAME, "FailLogName", 'p', 's', ""},
    {VD_MEMBER_FILE_NAME, "FileName", 'p', 's', ""},
    {VD_MEMBER_MATCH_CASE, "MatchCase", 'g', 'b', ""},
    {VD_MEMBER_READ_ONLY, "ReadOnly", 'g', 'b', ""},
    {VD_MEMBER_LOAD_FILE, "LoadFile", 'm', 'i', "s"},
    {VD_MEMBER_ENABLE_TOOL_BAR, "EnableToolBar", 'm', 'b', "b"},
    {VD_MEMBER_ENABLE_STATUS_BAR, "EnableStatusBar", 'm', 'b', "b"},
    {VD_MEMBER_SEARCH_DIALOG, "SearchDialog", 'm', 'b', ""},
    {VD_MEMBER_SEARCH, "Search", 'm', 'b', "s"},
    {VD_MEMBER_FIRST, "First", 'm', 'b', ""},
    {VD_MEMBER_LAST, "Last", 'm', 'b', ""},
    {VD_MEMBER_NEXT, "Next", 'm', 'b', ""},
    {VD_MEMBER_PREV, "Prev", 'm', 'b', ""},
    {VD_MEMBER_PRINT, "Print", 'm', 'v', ""},
    {VD_MEMBER_OPEN_URL, "OpenURL", 'm', 'b', "s"},
    {VD_MEMBER_OPEN_URL_EX, "OpenURLEx", 'm', 'b', "siiii"},
    {VD_MEMBER_PROTECT_FILE, "ProtectFile", 'm', 'i', "s"},
    {VD_MEMBER_SET_HEADER, "SetHeader", 'm', 'b', "s"},
    {VD_MEMBER_SET_PICK_MODE, "SetPickMode", 'm', 'b', ""},
    {VD_MEMBER_LOAD_MVL_PAGE, "LoadMVLPage", 'm', 'b', "ss"},
    {VD_MEMBER_GOTO_PAGEIN_MVL, "GotoPageinMVL", 'm', 'b', "s"},
    {VD_MEMBER_LOAD_DXF, "LoadDXF", 'm', 'b', "s"},
    {VD_MEMBER_DISPLAY_COORD, "DisplayCoord", 'm', 'b', "b"},
    {VD_MEMBER_SEND_MESSAGE, "SendMessage", 'm', 'b', "s"},
    {VD_MEMBER_ENABLE_CONTEXT_MENU, "EnableContextMenu", 'm', 'b', "b"},
    {VD_MEMBER_SET_FOOTER, "SetFooter", 'm', 'b', "s"},
    {VD_MEMBER_SET_PRINT_SCALE, "SetPrintScale", 'm', 'b', "bd"},
    {VD_MEMBER_SET_FOOTER_HEIGHT, "SetFooterHeight", 'm', 'b', "i"},
    {VD_MEMBER_SET_FOOTER_FONT, "SetFooterFont", 'm', 'b', "s"},
    {VD_MEMBER_GET_READ_OPTION, "GetReadOption", 'm', 'b', ""},
    {VD_MEMBER_SET_READ_OPTION, "SetReadOption", 'm', 'b', "i"},
    {VD_MEMBER_GET_TOTAL_PAGE, "GetTotalPage", 'm', 'i', ""},
    {VD_MEMBER_GET_CURRENT_PAGE, "GetCurrentPage", 'm', 'i', ""},
    {VD_MEMBER_SET_CURRENT_PAGE, "SetCurrentPage", 'm', 'b', "i"},
    {VD_MEMBER_SET_DWG_READ_OPTION, "SetDWGReadOption", 'm', 'i', "i"},
    {VD_MEMBER_DIRECT_PRINT, "DirectPrint", 'm', 'b', ""},
    {VD_MEMBER_SET_D_PRINT_AS_FILE, "SetDPrintAsFile", 'm', 'b', "s"},
    {VD_MEMBER_SET_D_PRINT_PAPER, "SetDPrintPaper", 'm', 'b', "s"},
    {VD_MEMBER_SET_D_PRINTER, "SetDPrinter", 'm', 'b', "s"},
    {VD_MEMBER_SET_PRINT_OFFSET, "SetPrintOffset", 'm', 'b', "dd"},
    {VD_MEMBER_SET_D_PAPER_ORIENTATION, "SetDPaperOrientation", 'm', 'b', "i"},
    {VD_MEMBER_SET_D_FAX_NUMBER, "SetDFaxNumber", 'm', 'b', "s"},
    {VD_MEMBER_SET_D_FAX_SERVER, "SetDFaxServer", 'm', 'b', "s"},
    {VD_MEMBER_UNLOAD, "Unload", 'm', 'i', ""},
    {VD_MEMBER_ADD_WATER_MARK, "AddWaterMark", 'm', 'i', "ddddds"},
    {VD_MEMBER_REMOVE_ALL_WATER_MARK, "RemoveAllWaterMark", 'm', 'i', ""},
    {VD_MEMBER_ADD_WATER_IMAGE, "AddWaterImage", 'm', 'i', "dddds"},
    {VD_MEMBER_REMOVE_ALL_WATER_IMAGE, "RemoveAllWaterImage", 'm', 'i', ""},
    {VD_MEMBER_SET_FOOTER_HEIGHT_BY_MM, "SetFooterHeightByMM", 'm', 'i', "i"},
    {VD_MEMBER_ADD_LINE, "AddLine", 'm', 'i', "dddd"},
    {VD_MEMBER_ADD_ARC, "AddArc", 'm', 'i', "ddddd"},
    {VD_MEMBER_SET_MARKUP_EDIT, "SetMarkupEdit", 'm', 'i', "i"},
    {VD_MEMBER_NEW_MARKUP_LAYER, "NewMarkupLayer", 'm', 'i', "ss"},
    {VD_MEMBER_SET_PRINTING_AREA, "SetPrintingArea", 'm', 'i', "llll"},
    {VD_MEMBER_FILE_ADD, "FileAdd", 'm', 'i', "s"},
    {VD_MEMBER_FILE_COMPARE, "FileCompare", 'm', 'i', "ss"},
    {VD_MEMBER_GET_STATUS, "GetStatus", 'm', 'b', ""},
    {VD_MEMBER_GET_STATUS_WAIT, "GetStatusWait", 'm', 'b', ""},
    {VD_MEMBER_SET_SILENT_MODE, "SetSilentMode", 'm', 'i', "i"},
    {VD_MEMBER_SET_MATRIX_MODE, "SetMatrixMode", 'm', 'i', "lll"},
    {VD_MEMBER_SAVE_AS_3DS, "SaveAs3DS", 'm', 'i', "s"},
    {VD_MEMBER_SAVE_AS_VRML, "SaveAsVRML", 'm', 'i', "si"},
    {VD_MEMBER_SAVE_AS_STL, "SaveAsSTL", 'm', 'i', "si"},
    {VD_MEMBER_SAVE_AS_IGES, "SaveAsIGES", 'm', 'i', "s"},
    {VD_MEMBER_SAVE_AS_DVM, "SaveAsDVM", 'm', 'i', "s"},
    {VD_MEMBER_SAVE_AS_DWF, "SaveAsDWF", 'm', 'i', "s"},
    {VD_MEMBER_GET_DGN_DIM_TYPE, "GetDGNDimType", 'm', 'i', "s"},
    {VD_MEMBER_SAVE_TO_IMAGE, "SaveToImage", 'm', 'i', "llllls"},
    {VD_MEMBER_ENABLE_OUTPUT_BAR, "EnableOutputBar", 'm', 'i', "i"},
    {VD_MEMBER_GET_MARKUP_LAYER_COUNT, "GetMarkupLayerCount", 'm', 'i', ""},
    {VD_MEMBER_GET_MARKUP_LAYER_INFO, "GetMarkupLayerInfo", 'm', 'i', "lSSLSILI"},
    {VD_MEMBER_GET_WORKING_MARKUP_LAYER, "GetWorkingMarkupLayer", 'm', 's', ""},
    {VD_MEMBER_DELETE_MARKUP_LAYER, "DeleteMarkupLayer", 'm', 'i', "s"},
    {VD_MEMBER_SET_MARKUP_LAYER_COLOR, "SetMarkupLayerColor", 'm', 'i', "sl"},
    {VD_MEMBER_SET_MARKUP_LAYER_VISIBLE, "SetMarkupLayerVisible", 'm', 'i', "si"},
    {VD_MEMBER_SET_MARKUP_LAYER_USER, "SetMarkupLayerUser", 'm', 'i', "ss"},
    {VD_MEMBER_SET_MARKUP_LAYER_NAME, "SetMarkupLayerName", 'm', 'i', "ss"},
    {VD_MEMBER_SET_WORKING_MARKUP_LAYER, "SetWorkingMarkupLayer", 'm', 'i', "s"},
    {VD_MEMBER_SET_MARKUP_USER, "SetMarkupUser", 'm', 'i', "s"},
    {VD_MEMBER_IS_MARKUP_MODIFIED, "IsMarkupModified", 'm', 'i', ""},
    {VD_MEMBER_GET_ATTRIBUTE_FOR_DWG, "GetAttributeForDwg", 'm', 'i', "ss"},
    {VD_MEMBER_GET_TEXT_FOR_DWG, "GetTextForDwg", 'm', 's', "dddddd"},
    {VD_MEMBER_GET_TOTAL_NUM_OF_BLOCK_FOR_DWG, "GetTotalNumOfBlockForDwg", 'm', 'l', ""},
    {VD_MEMBER_GET_NAMEOF_BLOCK_FOR_DWG, "GetNameofBlockForDwg", 'm', 's', "l"},
    {VD_MEMBER_SEEK_BLOCK_FOR_DWG, "SeekBlockForDwg", 'm', 'i', "s"},
    {VD_MEMBER_END_SEEK_BLOCK_FOR_DWG, "EndSeekBlockForDwg", 'm', 'i', ""},
    {VD_MEMBER_NEW_CALL, "NewCall", 'm', 'i', "sii"},
    {VD_MEMBER_IS_PAPER_SPACE, "IsPaperSpace", 'm', 'i', ""},
    {VD_MEMBER_RE_DRAW, "ReDraw", 'm', 'i', ""},
    {VD_MEMBER_SET_LOCK_EVENT, "SetLockEvent", 'm', 'i', "i"},
    {VD_MEMBER_CLOSE_ALL_DIALOG, "CloseAllDialog", 'm', 'i', ""},
    {VD_MEMBER_ADD_SPECIAL_WATER_MARK, "AddSpecialWaterMark", 'm', 'i', "iiis"},
    {VD_MEMBER_SAVE_SECTION_2_DXF, "SaveSection2DXF", 'm', 'i', "is"},
    {VD_MEMBER_GET_OPEN_FILE_NAME, "GetOpenFileName", 'm', 's', ""},
    {VD_MEMBER_LOAD_FILE_EX, "LoadFileEx", 'm', 'i', "sbi"},
    {VD_MEMBER_SET_CURRENT_FILE, "SetCurrentFile", 'm', 'i', "s"},
    {VD_MEMBER_CLOSE_FILE, "CloseFile", 'm', 'i', "s"},
    {VD_MEMBER_CLOSE_ALL_FILE, "CloseAllFile", 'm', 'i', ""},
    {VD_MEMBER_TEXT, "Text", 'm', 'i', "is"},
    {VD_MEMBER_SNAP_TO_IMAGE, "SnapToImage", 'm', 'i', "llls"},
    {VD_MEMBER_IMAGE_INVERT, "ImageInvert", 'm', 'i', ""},
    {VD_MEMBER_NEXT_TEXT, "NextText", 'm', 'b', ""},
    {VD_MEMBER_PREV_TEXT, "PrevText", 'm', 'b', ""},
    {VD_MEMBER_SET_DOC_OPTION, "SetDocOption", 'm', 'v', "iiiii"},
    {VD_MEMBER_RESET_DOC_READ_OPTION, "ResetDocReadOption", 'm', 'v', "IIIII"},
    {VD_MEMBER_SET_MARKUP_DIR, "SetMarkupDir", 'm', 'i', "s"},
    {VD_MEMBER_SET_MARKUP_FILE_NAME, "SetMarkupFileName", 'm', 'i', "s"},
    {VD_MEMBER_GET_MARKUP_FILE_NAME, "GetMarkupFileName", 'm', 's', ""},
    {VD_MEMBER_SCAN_SELECT_SOURCE, "ScanSelectSource", 'm', 'v', ""},
    {VD_MEMBER_SCAN_ACQUIRE, "ScanAcquire", 'm', 'v', ""},
    {VD_MEMBER_DELETE_BOX, "DeleteBox", 'm', 'i', "llll"},
    {VD_MEMBER_ON_IP_ROTATE, "OnIPRotate", 'm', 'v', ""},
    {VD_MEMBER_ON_IP_ADJUST, "OnIPAdjust", 'm', 'v', ""},
    {VD_MEMBER_ON_IP_NOISE, "OnIPNoise", 'm', 'v', ""},
    {VD_MEMBER_ON_IP_SAVE, "OnIPSave", 'm', 'i', ""},
    {VD_MEMBER_ON_IP_ANTI_ALIAS, "OnIPAntiAlias", 'm', 'v', ""},
    {VD_MEMBER_ON_IP_UNDO, "OnIPUndo", 'm', 'v', ""},
    {VD_MEMBER_ON_IP_REDO, "OnIPRedo", 'm', 'v', ""},
    {VD_MEMBER_IS_CHANGED, "IsChanged", 'm', 'i', ""},
    {VD_MEMBER_IS_EXPORT_ON_CLOSE, "IsExportOnClose", 'm', 'i', ""},
    {VD_MEMBER_IS_3D_FILE, "Is3DFile", 'm', 'i', ""},
    {VD_MEMBER_IS_2D_FILE, "Is2DFile", 'm', 'i', ""},
    {VD_MEMBER_GET_SYNC_MODE, "GetSyncMode", 'm', 'i', ""},
    {VD_MEMBER_SET_SYNC_MODE, "SetSyncMode", 'm', 'i', "i"},
    {VD_MEMBER_RECEIVE_COMMAND, "ReceiveCommand", 'm', 'i', "s"},
    {VD_MEMBER_GET_COMMAND, "GetCommand", 'm', 's', ""},
    {VD_MEMBER_ALLOC_MARKUP_LAYER_INFO, "AllocMarkupLayerInfo", 'm', 'v', "i"},
    {VD_MEMBER_SET_SERVER_IP_N_PORT, "SetServerIPNPORT", 'm', 'v', "ss"},
    {VD_MEMBER_SEND_FILE, "SendFile", 'm', 'i', "ssi"},
    {VD_MEMBER_SAVE_MARKUP, "SaveMarkup", 'm', 'v', ""},
    {VD_MEMBER_SET_MARKUP_DOWN_MODE, "SetMarkupDownMode", 'm', 'v', "i"},
    {VD_MEMBER_SET_WORKING_MARKUP_USER, "SetWorkingMarkupUser", 'm', 'i', "s"},
    {VD_MEMBER_SET_KID, "SetKID", 'm', 'v', "s"},
    {VD_MEMBER_SET_HEADER_FOOTER_POS, "SetHeaderFooterPos", 'm', 'v', "ii"},
    {VD_MEMBER_PAGE_UP, "PageUp", 'm', 'v', ""},
    {VD_MEMBER_PAGE_DOWN, "PageDown", 'm', 'v', ""},
    {VD_MEMBER_ARROW_UP, "ArrowUp", 'm', 'v', ""},
    {VD_MEMBER_ARROW_DOWN, "ArrowDown", 'm', 'v', ""},
    {VD_MEMBER_ARROW_LEFT, "ArrowLeft", 'm', 'v', ""},
    {VD_MEMBER_ARROW_RIGHT, "ArrowRight", 'm', 'v', ""},
    {VD_MEMBER_EXIT, "Exit", 'm', 'v', ""},
    {VD_MEMBER_SET_WORKING_DIR, "SetWorkingDir", 'm', 'i', "s"},
    {VD_MEMBER_ABOUT_BOX, "AboutBox", 'm', 'v', ""},
};

const std::vector<VcDispatchMember> kEvents = {
    {VD_EVENT_PICK_POSITION, "PickPosition", 'e', 'v', "ddd"},
    {VD_EVENT_PICK_PROPERTY, "PickProperty", 'e', 'v', "llss"},
    {VD_EVENT_SECTION_SAVE_2_DXF, "SectionSave2DXF", 'e', 'v', "s"},
    {VD_EVENT_VIEW_L_BUTTON_DOWN, "ViewLButtonDown", 'e', 'v', "lll"},
    {VD_EVENT_VIEW_R_BUTTON_DOWN, "ViewRButtonDown", 'e', 'v', "lll"},
    {VD_EVENT_VIEW_L_BUTTON_DBL_CLK, "ViewLButtonDblClk", 'e', 'v', "lll"},
    {VD_EVENT_SEND_COMMAND, "SendCommand", 'e', 'v', ""},
    {VD_EVENT_MARKUP_IS_SAVED, "MarkupIsSaved", 'e', 'v', ""},
    {VD_EVENT_MARKUP_MODE, "MarkupMode", 'e', 'v', "i"},
    {VD_EVENT_FAIL_LOG, "FailLog", 'e', 'v', ""},
    {VD_EVENT_SET_USER_DEFINED_VIEW, "SetUserDefinedView", 'e', 'v', "s"},
    {VD_EVENT_TAB_CHANGE, "tabChange", 'e', 'v', ""},
};

const VcDispatchMember* FindMember(int dispid) {
    for (const VcDispatchMember& m : kMembers)
        if (m.dispid == dispid)
            return &m;
    return nullptr;
}

// The commands some members send to the view.
constexpr unsigned ID_SEARCH_DIALOG = 32914;
constexpr unsigned ID_SEARCH_PREVIOUS = 32915;
constexpr unsigned ID_SEARCH_NEXT = 32916;
constexpr unsigned ID_FILE_PRINT = 57607;

// The command to the view, when there is one to take it.
void SendToView(VcView* view, unsigned command) {
    if (view && view->IsCreated())
        view->SendCommand(command);
}

} // namespace

const std::vector<VcDispatchMember>& VgControlMembers() {
    return kMembers;
}

const std::vector<VcDispatchMember>& VgControlEvents() {
    return kEvents;
}

std::int32_t DravelinX::GetIDOfName(const std::string& name, int* dispid) const {
    for (const VcDispatchMember& m : kMembers)
        if (strcasecmp(m.name, name.c_str()) == 0) {
            if (dispid)
                *dispid = m.dispid;
            return DV_S_OK;
        }
    return DV_DISP_E_UNKNOWNNAME;
}

std::int32_t DravelinX::Invoke(const std::string& name, unsigned kind, std::vector<DvVariant>& args,
                               DvVariant* result) {
    int dispid = 0;
    if (const std::int32_t found = GetIDOfName(name, &dispid); found != DV_S_OK)
        return found;
    return Invoke(dispid, kind, args, result);
}

std::int32_t DravelinX::Invoke(int dispid, unsigned kind, std::vector<DvVariant>& args,
                               DvVariant* result) {
    const VcDispatchMember* member = FindMember(dispid);
    if (!member)
        return DV_DISP_E_MEMBERNOTFOUND;
    const bool property = member->kind != 'm';
    std::string signature = member->params;
    if (property) {
        if (kind & DV_DISPATCH_PROPERTYPUT)
            signature = std::string(1, member->result);
        else if (!(kind & DV_DISPATCH_PROPERTYGET))
            return DV_DISP_E_MEMBERNOTFOUND;
    } else if (!(kind & DV_DISPATCH_METHOD)) {
        return DV_DISP_E_MEMBERNOTFOUND;
    }
    if (args.size() != signature.size())
        return DV_DISP_E_BADPARAMCOUNT;
    // Every argument in the member's type before the body sees it.
    for (size_t i = 0; i < args.size(); ++i) {
        DvVariant converted;
        if (!args[i].ConvertTo(signature[i], &converted))
            return DV_DISP_E_TYPEMISMATCH;
        args[i] = converted;
    }
    DvVariant out;
    if (!Call(*member, property ? kind & (DV_DISPATCH_PROPERTYGET | DV_DISPATCH_PROPERTYPUT) : kind,
              args, &out))
        return DV_E_NOTIMPL;
    if (result) {
        *result = DvVariant();
        if (member->result != 'v' && !(property && (kind & DV_DISPATCH_PROPERTYPUT)))
            out.ConvertTo(member->result, result);
    }
    return DV_S_OK;
}

int DravelinX::Advise(EventSink sink) {
    const int cookie = nextCookie_++;
    sinks_.emplace_back(cookie, std::move(sink));
    return cookie;
}

void DravelinX::Unadvise(int cookie) {
    std::erase_if(sinks_, [cookie](const auto& s) { return s.first == cookie; });
}

void DravelinX::FireEvent(int dispid, const std::vector<DvVariant>& args) {
    // A sink may unadvise itself while it hears the event.
    const auto sinks = sinks_;
    for (const auto& [cookie, sink] : sinks)
        if (sink)
            sink(dispid, args);
}

void DravelinX::TabChanged() {
    const std::vector<std::string> paths = DocumentPaths(current_);
    if (!paths.empty()) {
        const size_t slash = paths.front().rfind('/');
        props.fileName =
            slash == std::string::npos ? paths.front() : paths.front().substr(slash + 1);
        props.kid =
            filesAndPrint.KeyOf(static_cast<const VcFile*>(current_->view->model.files.GetHead()));
    }
    if (tabs_->IsCreated() && current_) {
        for (size_t i = 0; i < tabFrames_.size(); ++i)
            if (tabFrames_[i] == current_)
                tabs_->SetCurSel(static_cast<int>(i));
    }
    FireEvent(VD_EVENT_TAB_CHANGE);
}

// The properties: the bars, the markup layer's fields, the names and the
// search and read-only settings.
bool DravelinX::CallProperties(const VcDispatchMember& member, unsigned kind,
                               std::vector<DvVariant>& args, DvVariant* result) {
    const bool put = kind & DV_DISPATCH_PROPERTYPUT;
    VcView* view = current_ ? current_->view : nullptr;
    auto text = [&](std::string& field) {
        if (put)
            field = args[0].ToString();
        else
            *result = DvVariant(field);
    };
    auto number = [&](auto& field) {
        using T = std::remove_reference_t<decltype(field)>;
        if (put)
            field = static_cast<T>(VgArgLong(args[0]));
        else
            *result = DvVariant(field);
    };
    switch (member.dispid) {
    case VD_MEMBER_TOOL_BAR:
        if (put)
            EnableToolBar(VgArgFlag(args[0]));
        *result = DvVariant(props.toolBar);
        return true;
    case VD_MEMBER_CONTEXT_MENU:
        if (put)
            props.contextMenu = VgArgFlag(args[0]);
        *result = DvVariant(props.contextMenu);
        return true;
    case VD_MEMBER_STATUS_BAR:
        if (put)
            EnableStatusBar(VgArgFlag(args[0]));
        *result = DvVariant(props.statusBar);
        return true;
    case VD_MEMBER_MARK_UP_LAYER_NAME:
        text(props.markUpLayerName);
        return true;
    case VD_MEMBER_MARK_UP_LAYER_USER:
        text(props.markUpLayerUser);
        return true;
    case VD_MEMBER_MARK_UP_LAYER_DATE:
        text(props.markUpLayerDate);
        return true;
    case VD_MEMBER_MARK_UP_LAYER_COLOR:
        number(props.markUpLayerColor);
        return true;
    case VD_MEMBER_MARK_UP_LAYER_SHOW:
        number(props.markUpLayerShow);
        return true;
    case VD_MEMBER_MARK_UP_LAYER_NUM:
        number(props.markUpLayerNum);
        return true;
    case VD_MEMBER_MARK_UP_LAYER_WORK:
        number(props.markUpLayerWork);
        return true;
    case VD_MEMBER_KID:
        text(props.kid);
        return true;
    case VD_MEMBER_FAIL_LOG_NAME:
        text(props.failLogName);
        return true;
    case VD_MEMBER_FILE_NAME:
        text(props.fileName);
        return true;
    case VD_MEMBER_MATCH_CASE:
        if (!view) {
            *result = DvVariant(false);
            return true;
        }
        if (put)
            matchCase = VgArgFlag(args[0]);
        *result = DvVariant(matchCase);
        return true;
    case VD_MEMBER_READ_ONLY:
        if (put && current_)
            current_->protectionLevel = VgArgShort(args[0]);
        *result = DvVariant(static_cast<std::int16_t>(current_ ? current_->protectionLevel : 0));
        return true;
    default:
        return false;
    }
}

// The members that search the shown document's text.
bool DravelinX::CallSearch(const VcDispatchMember& member, std::vector<DvVariant>& args,
                           DvVariant* result) {
    VcView* view = current_ ? current_->view : nullptr;
    switch (member.dispid) {
    case VD_MEMBER_SEARCH_DIALOG:
        if (!view) {
            *result = DvVariant(false);
            return true;
        }
        SendToView(view, ID_SEARCH_DIALOG);
        *result = DvVariant(true);
        return true;
    case VD_MEMBER_SEARCH:
        *result =
            DvVariant(view && view->Search(args[0].ToString().c_str(), matchCase ? 1 : 0, 0) == 0);
        return true;
    case VD_MEMBER_FIRST: // and Prev: one body
    case VD_MEMBER_PREV:
        SendToView(view, ID_SEARCH_PREVIOUS);
        *result = DvVariant(true);
        return true;
    case VD_MEMBER_LAST: // and Next: one body
    case VD_MEMBER_NEXT:
        SendToView(view, ID_SEARCH_NEXT);
        *result = DvVariant(true);
        return true;
    case VD_MEMBER_NEXT_TEXT:
    case VD_MEMBER_PREV_TEXT: {
        VcFile* first = view ? static_cast<VcFile*>(view->model.files.GetHead()) : nullptr;
        dvp::DvModule module =
            first ? vgGVariable.library.GetInstance(VD_PLUGIN_PAGEFILTER, 0) : nullptr;
        using Step = short (*)(VcFile*);
        auto step =
            module ? reinterpret_cast<Step>(dvp::ModuleSymbol(
                         module, member.dispid == VD_MEMBER_NEXT_TEXT ? "NextText" : "PrevText"))
                   : nullptr;
        *result = DvVariant(step && step(first) == 0);
        return true;
    }
    default:
        return false;
    }
}

// The members of the control itself: opening, the bars, status, sync and
// about.
bool DravelinX::CallControl(const VcDispatchMember& member, std::vector<DvVariant>& args,
                            DvVariant* result) {
    VcView* view = current_ ? current_->view : nullptr;
    switch (member.dispid) {
    case VD_MEMBER_LOAD_FILE: {
        const std::string path = args[0].ToString();
        if (::access(path.c_str(), R_OK) != 0) {
            VgMessageBox(61658);
            *result = DvVariant(static_cast<std::int16_t>(1));
            return true;
        }
        *result = DvVariant(OpenFile(VcString(path.c_str()), 0, nullptr, 0, securedLevel));
        return true;
    }
    case VD_MEMBER_ENABLE_TOOL_BAR:
        EnableToolBar(VgArgFlag(args[0]));
        *result = DvVariant(props.toolBar);
        return true;
    case VD_MEMBER_ENABLE_STATUS_BAR:
        EnableStatusBar(VgArgFlag(args[0]));
        *result = DvVariant(props.statusBar);
        return true;
    case VD_MEMBER_PRINT:
        SendToView(view, ID_FILE_PRINT);
        return true;
    case VD_MEMBER_OPEN_URL:
        *result = DvVariant(OpenURL(args[0].ToString().c_str()));
        return true;
    case VD_MEMBER_OPEN_URL_EX:
        *result =
            DvVariant(OpenURLEx(args[0].ToString().c_str(), VgArgShort(args[1]),
                                VgArgShort(args[2]), VgArgShort(args[3]), VgArgShort(args[4])));
        return true;
    case VD_MEMBER_GET_READ_OPTION: // the shown frame's level
        *result = DvVariant(current_ && current_->protectionLevel != 0);
        return true;
    case VD_MEMBER_SET_READ_OPTION:
        readOption = VgArgShort(args[0]);
        *result = DvVariant(true);
        return true;
    case VD_MEMBER_GET_STATUS_WAIT: {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(5000);
        while (!created_ && std::chrono::steady_clock::now() < end) {
            dvui::DvPumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        *result = DvVariant(created_);
        return true;
    }
    case VD_MEMBER_LOAD_FILE_EX:
        *result =
            DvVariant(OpenFile(VcString(args[0].ToString().c_str()), VgArgFlag(args[1]) ? 1 : 0,
                               nullptr, VgArgShort(args[2]), securedLevel));
        return true;
    case VD_MEMBER_SET_MARKUP_DOWN_MODE:
        markupDownloadMode = VgArgShort(args[0]);
        return true;
    case VD_MEMBER_GET_SYNC_MODE:
        *result = DvVariant(GetSyncMode());
        return true;
    case VD_MEMBER_SET_SYNC_MODE:
        SetSyncMode(VgArgShort(args[0]));
        *result = DvVariant(static_cast<std::int16_t>(0));
        return true;
    case VD_MEMBER_RECEIVE_COMMAND: // the host learns nothing of the outcome
        ReceiveCommandFrom(syncPeer, args[0].ToString());
        *result = DvVariant(static_cast<std::int16_t>(0));
        return true;
    case VD_MEMBER_GET_COMMAND:
        *result = DvVariant(GetCommand());
        return true;
    case VD_MEMBER_ABOUT_BOX: {
        VcControlAboutDlg about;
        about.DoModal(this);
        return true;
    }
    default:
        return false;
    }
}

bool DravelinX::Call(const VcDispatchMember& member, unsigned kind, std::vector<DvVariant>& args,
                     DvVariant* result) {
    return CallFilesAndPrint(member, kind, args, result) ||
           CallExportAndMarkup(member, kind, args, result) ||
           CallPanes(member, kind, args, result) || CallProperties(member, kind, args, result) ||
           CallSearch(member, args, result) || CallControl(member, args, result);
}
