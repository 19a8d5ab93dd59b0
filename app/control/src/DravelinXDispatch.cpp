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
    {1, "ToolBar", 'p', 'b', ""},
    {2, "ContextMenu", 'p', 'b', ""},
    {3, "StatusBar", 'p', 'b', ""},
    {4, "MarkUpLayerName", 'p', 's', ""},
    {5, "MarkUpLayerUser", 'p', 's', ""},
    {6, "MarkUpLayerDate", 'p', 's', ""},
    {7, "MarkUpLayerColor", 'p', 'l', ""},
    {8, "MarkUpLayerShow", 'p', 'i', ""},
    {9, "MarkUpLayerNum", 'p', 'l', ""},
    {10, "MarkUpLayerWork", 'p', 'i', ""},
    {11, "KID", 'p', 's', ""},
    {12, "FailLogName", 'p', 's', ""},
    {13, "FileName", 'p', 's', ""},
    {14, "MatchCase", 'g', 'b', ""},
    {15, "ReadOnly", 'g', 'b', ""},
    {16, "LoadFile", 'm', 'i', "s"},
    {17, "EnableToolBar", 'm', 'b', "b"},
    {18, "EnableStatusBar", 'm', 'b', "b"},
    {19, "SearchDialog", 'm', 'b', ""},
    {20, "Search", 'm', 'b', "s"},
    {21, "First", 'm', 'b', ""},
    {22, "Last", 'm', 'b', ""},
    {23, "Next", 'm', 'b', ""},
    {24, "Prev", 'm', 'b', ""},
    {25, "Print", 'm', 'v', ""},
    {26, "OpenURL", 'm', 'b', "s"},
    {27, "OpenURLEx", 'm', 'b', "siiii"},
    {28, "ProtectFile", 'm', 'i', "s"},
    {29, "SetHeader", 'm', 'b', "s"},
    {30, "SetPickMode", 'm', 'b', ""},
    {31, "LoadMVLPage", 'm', 'b', "ss"},
    {32, "GotoPageinMVL", 'm', 'b', "s"},
    {33, "LoadDXF", 'm', 'b', "s"},
    {34, "DisplayCoord", 'm', 'b', "b"},
    {35, "SendMessage", 'm', 'b', "s"},
    {36, "EnableContextMenu", 'm', 'b', "b"},
    {37, "SetFooter", 'm', 'b', "s"},
    {38, "SetPrintScale", 'm', 'b', "bd"},
    {39, "SetFooterHeight", 'm', 'b', "i"},
    {40, "SetFooterFont", 'm', 'b', "s"},
    {41, "GetReadOption", 'm', 'b', ""},
    {42, "SetReadOption", 'm', 'b', "i"},
    {43, "GetTotalPage", 'm', 'i', ""},
    {44, "GetCurrentPage", 'm', 'i', ""},
    {45, "SetCurrentPage", 'm', 'b', "i"},
    {46, "SetDWGReadOption", 'm', 'i', "i"},
    {47, "DirectPrint", 'm', 'b', ""},
    {48, "SetDPrintAsFile", 'm', 'b', "s"},
    {49, "SetDPrintPaper", 'm', 'b', "s"},
    {50, "SetDPrinter", 'm', 'b', "s"},
    {51, "SetPrintOffset", 'm', 'b', "dd"},
    {52, "SetDPaperOrientation", 'm', 'b', "i"},
    {53, "SetDFaxNumber", 'm', 'b', "s"},
    {54, "SetDFaxServer", 'm', 'b', "s"},
    {55, "Unload", 'm', 'i', ""},
    {56, "AddWaterMark", 'm', 'i', "ddddds"},
    {57, "RemoveAllWaterMark", 'm', 'i', ""},
    {58, "AddWaterImage", 'm', 'i', "dddds"},
    {59, "RemoveAllWaterImage", 'm', 'i', ""},
    {60, "SetFooterHeightByMM", 'm', 'i', "i"},
    {61, "AddLine", 'm', 'i', "dddd"},
    {62, "AddArc", 'm', 'i', "ddddd"},
    {63, "SetMarkupEdit", 'm', 'i', "i"},
    {64, "NewMarkupLayer", 'm', 'i', "ss"},
    {65, "SetPrintingArea", 'm', 'i', "llll"},
    {66, "FileAdd", 'm', 'i', "s"},
    {67, "FileCompare", 'm', 'i', "ss"},
    {68, "GetStatus", 'm', 'b', ""},
    {69, "GetStatusWait", 'm', 'b', ""},
    {70, "SetSilentMode", 'm', 'i', "i"},
    {71, "SetMatrixMode", 'm', 'i', "lll"},
    {72, "SaveAs3DS", 'm', 'i', "s"},
    {73, "SaveAsVRML", 'm', 'i', "si"},
    {74, "SaveAsSTL", 'm', 'i', "si"},
    {75, "SaveAsIGES", 'm', 'i', "s"},
    {76, "SaveAsDVM", 'm', 'i', "s"},
    {77, "SaveAsDWF", 'm', 'i', "s"},
    {78, "GetDGNDimType", 'm', 'i', "s"},
    {79, "SaveToImage", 'm', 'i', "llllls"},
    {80, "EnableOutputBar", 'm', 'i', "i"},
    {81, "GetMarkupLayerCount", 'm', 'i', ""},
    {82, "GetMarkupLayerInfo", 'm', 'i', "lSSLSILI"},
    {83, "GetWorkingMarkupLayer", 'm', 's', ""},
    {84, "DeleteMarkupLayer", 'm', 'i', "s"},
    {85, "SetMarkupLayerColor", 'm', 'i', "sl"},
    {86, "SetMarkupLayerVisible", 'm', 'i', "si"},
    {87, "SetMarkupLayerUser", 'm', 'i', "ss"},
    {88, "SetMarkupLayerName", 'm', 'i', "ss"},
    {89, "SetWorkingMarkupLayer", 'm', 'i', "s"},
    {90, "SetMarkupUser", 'm', 'i', "s"},
    {91, "IsMarkupModified", 'm', 'i', ""},
    {92, "GetAttributeForDwg", 'm', 'i', "ss"},
    {93, "GetTextForDwg", 'm', 's', "dddddd"},
    {94, "GetTotalNumOfBlockForDwg", 'm', 'l', ""},
    {95, "GetNameofBlockForDwg", 'm', 's', "l"},
    {96, "SeekBlockForDwg", 'm', 'i', "s"},
    {97, "EndSeekBlockForDwg", 'm', 'i', ""},
    {98, "NewCall", 'm', 'i', "sii"},
    {99, "IsPaperSpace", 'm', 'i', ""},
    {100, "ReDraw", 'm', 'i', ""},
    {101, "SetLockEvent", 'm', 'i', "i"},
    {102, "CloseAllDialog", 'm', 'i', ""},
    {103, "AddSpecialWaterMark", 'm', 'i', "iiis"},
    {104, "SaveSection2DXF", 'm', 'i', "is"},
    {105, "GetOpenFileName", 'm', 's', ""},
    {106, "LoadFileEx", 'm', 'i', "sbi"},
    {107, "SetCurrentFile", 'm', 'i', "s"},
    {108, "CloseFile", 'm', 'i', "s"},
    {109, "CloseAllFile", 'm', 'i', ""},
    {110, "Text", 'm', 'i', "is"},
    {111, "SnapToImage", 'm', 'i', "llls"},
    {112, "ImageInvert", 'm', 'i', ""},
    {113, "NextText", 'm', 'b', ""},
    {114, "PrevText", 'm', 'b', ""},
    {115, "SetDocOption", 'm', 'v', "iiiii"},
    {116, "ResetDocReadOption", 'm', 'v', "IIIII"},
    {117, "SetMarkupDir", 'm', 'i', "s"},
    {118, "SetMarkupFileName", 'm', 'i', "s"},
    {119, "GetMarkupFileName", 'm', 's', ""},
    {120, "ScanSelectSource", 'm', 'v', ""},
    {121, "ScanAcquire", 'm', 'v', ""},
    {122, "DeleteBox", 'm', 'i', "llll"},
    {123, "OnIPRotate", 'm', 'v', ""},
    {124, "OnIPAdjust", 'm', 'v', ""},
    {125, "OnIPNoise", 'm', 'v', ""},
    {126, "OnIPSave", 'm', 'i', ""},
    {127, "OnIPAntiAlias", 'm', 'v', ""},
    {128, "OnIPUndo", 'm', 'v', ""},
    {129, "OnIPRedo", 'm', 'v', ""},
    {130, "IsChanged", 'm', 'i', ""},
    {131, "IsExportOnClose", 'm', 'i', ""},
    {132, "Is3DFile", 'm', 'i', ""},
    {133, "Is2DFile", 'm', 'i', ""},
    {134, "GetSyncMode", 'm', 'i', ""},
    {135, "SetSyncMode", 'm', 'i', "i"},
    {136, "ReceiveCommand", 'm', 'i', "s"},
    {137, "GetCommand", 'm', 's', ""},
    {138, "AllocMarkupLayerInfo", 'm', 'v', "i"},
    {139, "SetServerIPNPORT", 'm', 'v', "ss"},
    {140, "SendFile", 'm', 'i', "ssi"},
    {141, "SaveMarkup", 'm', 'v', ""},
    {142, "SetMarkupDownMode", 'm', 'v', "i"},
    {143, "SetWorkingMarkupUser", 'm', 'i', "s"},
    {144, "SetKID", 'm', 'v', "s"},
    {145, "SetHeaderFooterPos", 'm', 'v', "ii"},
    {146, "PageUp", 'm', 'v', ""},
    {147, "PageDown", 'm', 'v', ""},
    {148, "ArrowUp", 'm', 'v', ""},
    {149, "ArrowDown", 'm', 'v', ""},
    {150, "ArrowLeft", 'm', 'v', ""},
    {151, "ArrowRight", 'm', 'v', ""},
    {152, "Exit", 'm', 'v', ""},
    {153, "SetWorkingDir", 'm', 'i', "s"},
    {-552, "AboutBox", 'm', 'v', ""},
};

const std::vector<VcDispatchMember> kEvents = {
    {1, "PickPosition", 'e', 'v', "ddd"},      {2, "PickProperty", 'e', 'v', "llss"},
    {3, "SectionSave2DXF", 'e', 'v', "s"},     {4, "ViewLButtonDown", 'e', 'v', "lll"},
    {5, "ViewRButtonDown", 'e', 'v', "lll"},   {6, "ViewLButtonDblClk", 'e', 'v', "lll"},
    {7, "SendCommand", 'e', 'v', ""},          {8, "MarkupIsSaved", 'e', 'v', ""},
    {9, "MarkupMode", 'e', 'v', "i"},          {10, "FailLog", 'e', 'v', ""},
    {11, "SetUserDefinedView", 'e', 'v', "s"}, {12, "tabChange", 'e', 'v', ""},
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
constexpr short kOfficePlugin = 43;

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
    FireEvent(12);
}

bool DravelinX::Call(const VcDispatchMember& member, unsigned kind, std::vector<DvVariant>& args,
                     DvVariant* result) {
    if (CallFilesAndPrint(member, kind, args, result) ||
        CallExportAndMarkup(member, kind, args, result) || CallPanes(member, kind, args, result))
        return true;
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
    auto sendToView = [&](unsigned command) {
        if (view && view->IsCreated())
            view->SendCommand(command);
    };
    switch (member.dispid) {
    case 1:
        if (put)
            EnableToolBar(VgArgFlag(args[0]));
        *result = DvVariant(props.toolBar);
        return true;
    case 2:
        if (put)
            props.contextMenu = VgArgFlag(args[0]);
        *result = DvVariant(props.contextMenu);
        return true;
    case 3:
        if (put)
            EnableStatusBar(VgArgFlag(args[0]));
        *result = DvVariant(props.statusBar);
        return true;
    case 4:
        text(props.markUpLayerName);
        return true;
    case 5:
        text(props.markUpLayerUser);
        return true;
    case 6:
        text(props.markUpLayerDate);
        return true;
    case 7:
        number(props.markUpLayerColor);
        return true;
    case 8:
        number(props.markUpLayerShow);
        return true;
    case 9:
        number(props.markUpLayerNum);
        return true;
    case 10:
        number(props.markUpLayerWork);
        return true;
    case 11:
        text(props.kid);
        return true;
    case 12:
        text(props.failLogName);
        return true;
    case 13:
        text(props.fileName);
        return true;
    case 14: // MatchCase
        if (!view) {
            *result = DvVariant(false);
            return true;
        }
        if (put)
            matchCase = VgArgFlag(args[0]);
        *result = DvVariant(matchCase);
        return true;
    case 15: // ReadOnly
        if (put && current_)
            current_->protectionLevel = VgArgShort(args[0]);
        *result = DvVariant(static_cast<std::int16_t>(current_ ? current_->protectionLevel : 0));
        return true;
    case 16: { // LoadFile
        const std::string path = args[0].ToString();
        if (::access(path.c_str(), R_OK) != 0) {
            VgMessageBox(61658);
            *result = DvVariant(static_cast<std::int16_t>(1));
            return true;
        }
        *result = DvVariant(OpenFile(VcString(path.c_str()), 0, nullptr, 0, securedLevel));
        return true;
    }
    case 17:
        EnableToolBar(VgArgFlag(args[0]));
        *result = DvVariant(props.toolBar);
        return true;
    case 18:
        EnableStatusBar(VgArgFlag(args[0]));
        *result = DvVariant(props.statusBar);
        return true;
    case 19: // SearchDialog
        if (!view) {
            *result = DvVariant(false);
            return true;
        }
        sendToView(ID_SEARCH_DIALOG);
        *result = DvVariant(true);
        return true;
    case 20: // Search
        *result =
            DvVariant(view && view->Search(args[0].ToString().c_str(), matchCase ? 1 : 0, 0) == 0);
        return true;
    case 21: // First and Prev: one body
    case 24:
        sendToView(ID_SEARCH_PREVIOUS);
        *result = DvVariant(true);
        return true;
    case 22: // Last and Next: one body
    case 23:
        sendToView(ID_SEARCH_NEXT);
        *result = DvVariant(true);
        return true;
    case 25:
        sendToView(ID_FILE_PRINT);
        return true;
    case 26:
        *result = DvVariant(OpenURL(args[0].ToString().c_str()));
        return true;
    case 27:
        *result =
            DvVariant(OpenURLEx(args[0].ToString().c_str(), VgArgShort(args[1]),
                                VgArgShort(args[2]), VgArgShort(args[3]), VgArgShort(args[4])));
        return true;
    case 41: // GetReadOption: the shown frame's level
        *result = DvVariant(current_ && current_->protectionLevel != 0);
        return true;
    case 42:
        readOption = VgArgShort(args[0]);
        *result = DvVariant(true);
        return true;
    case 69: { // GetStatusWait
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(5000);
        while (!created_ && std::chrono::steady_clock::now() < end) {
            dvui::DvPumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        *result = DvVariant(created_);
        return true;
    }
    case 106: // LoadFileEx
        *result =
            DvVariant(OpenFile(VcString(args[0].ToString().c_str()), VgArgFlag(args[1]) ? 1 : 0,
                               nullptr, VgArgShort(args[2]), securedLevel));
        return true;
    case 113:   // NextText
    case 114: { // PrevText
        VcFile* first = view ? static_cast<VcFile*>(view->model.files.GetHead()) : nullptr;
        dvp::DvModule module = first ? vgGVariable.library.GetInstance(kOfficePlugin, 0) : nullptr;
        using Step = short (*)(VcFile*);
        auto step = module ? reinterpret_cast<Step>(dvp::ModuleSymbol(
                                 module, member.dispid == 113 ? "NextText" : "PrevText"))
                           : nullptr;
        *result = DvVariant(step && step(first) == 0);
        return true;
    }
    case 118: // SetMarkupFileName
        markupFileName = args[0].ToString();
        *result = DvVariant(static_cast<std::int16_t>(0));
        return true;
    case 119:
        *result = DvVariant(markupFileName);
        return true;
    case 142: // SetMarkupDownMode
        markupDownloadMode = VgArgShort(args[0]);
        return true;
    case 134:
        *result = DvVariant(GetSyncMode());
        return true;
    case 135:
        SetSyncMode(VgArgShort(args[0]));
        *result = DvVariant(static_cast<std::int16_t>(0));
        return true;
    case 136: // ReceiveCommand: the host learns nothing of the outcome
        ReceiveCommandFrom(syncPeer, args[0].ToString());
        *result = DvVariant(static_cast<std::int16_t>(0));
        return true;
    case 137:
        *result = DvVariant(GetCommand());
        return true;
    case -552: { // AboutBox
        VcControlAboutDlg about;
        about.DoModal(this);
        return true;
    }
    default:
        return false;
    }
}
