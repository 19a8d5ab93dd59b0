// The print members: they store what a host asks for in the current view's
// print settings, which the view's print command reads; DirectPrint runs it.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "dravelin_control/DravelinX.h"
#include "dravelin_control/VcControlFilesPrint.h"
#include "dravelin_control/VcControlModule.h"
#include "corvane/VgMessage.h"
#include "dravelin_view/VcHeaderFooter.h"
#include "dravelin_view/VcPrinter.h"
#include "dvpaint/DvPrinter.h"
#include "dvplatform/DvMessageBox.h"
#include "dvplatform/DvPaths.h"
#include "dvui/DvMessageBox.h"
#include "VcControlFrame.h"
#include "VcFilesAndPrint.h"

namespace {

// Windows' paper names without their common prefix, numbered from 1.
constexpr const char* kPapers[] = {
    "LETTER",
    "LETTERSMAL",
    "TABLOID",
    "LEDGER",
    "LEGAL",
    "STATEMENT",
    "EXECUTIVE",
    "A3",
    "A4",
    "A4SMALL",
    "A5",
    "B4",
    "B5",
    "FOLIO",
    "QUARTO",
    "10X14",
    "11X17",
    "NOTE",
    "ENV_9",
    "ENV_10",
    "ENV_11",
    "ENV_12",
    "ENV_14",
    "CSHEET",
    "DSHEET",
    "ESHEET",
    "ENV_DL",
    "ENV_C5",
    "ENV_C3",
    "ENV_C4",
    "ENV_C6",
    "ENV_C65",
    "ENV_B4",
    "ENV_B5",
    "ENV_B6",
    "ENV_ITALY",
    "ENV_MONARCH",
    "ENV_PERSONAL",
    "FANFOLD_US",
    "FANFOLD_STD_GERMAN",
    "FANFOLD_LGL_GERMAN",
};

constexpr const char* kFaxPrinter = "Telvex Manager Printer";

// The view's fixed text fields take a text only whole: one that does not
// fit is refused, never cut.
template <size_t N> bool Store(char (&field)[N], const std::string& text) {
    if (text.size() >= N || text.find('\0') != std::string::npos)
        return false;
    std::memcpy(field, text.c_str(), text.size() + 1);
    return true;
}

VcHeaderFooter& Record(VcView* view) {
    if (!view->headerFooter)
        view->headerFooter = new VcHeaderFooter;
    return *view->headerFooter;
}

// The file a direct print writes: the print-to-file name, else a printer
// name that names a file; empty for a printer.
std::string OutputFile(const VcView* view) {
    if (view->printOutputPath[0])
        return view->printOutputPath;
    if (view->printerName[0] && VgPrinterNamesFile(view->printerName))
        return view->printerName;
    return {};
}

// The file a print writes when no file is named and no printer of the
// system takes the job: the document's name as a PDF in the current folder
// (a downloaded document's name is the server's). Empty for a printer.
std::string DefaultOutputFile(const VcView* view) {
    if (view->printerName[0])
        for (const std::string& printer : dvp::DvPrinter::SystemPrinters())
            if (strcasecmp(printer.c_str(), view->printerName) == 0)
                return {};
    const dvp::DvPrinter printer;
    return printer.IsPdf() ? VgDefaultPrintFile(*view, dvp::CurrentDirectory()) : std::string();
}

// A file a script names for the print is written only into a folder the
// host allowed.
bool MayWrite(const DravelinX& x, const std::string& path) {
    if (x.filesAndPrint.IsApproved(path))
        return true;
    std::string text = "The file " + path + " lies outside the folders this page may write to.";
    VgAfxMessageBox(text.c_str(), dvp::MB_OK | dvp::MB_ICONERROR);
    return false;
}

// An existing file is replaced only when the user says so; the default is
// No.
bool MayReplace(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return true;
    const std::string question = path + " already exists.\nDo you want to replace it?";
    return dvui::DvMessageBox(question.c_str(), dvp::MB_YESNO | dvui::MB_DEFBUTTON2) == dvp::IDYES;
}

// The view's print without its dialog into the file or printer the
// members named; false when nothing or not all was printed.
bool DirectPrint(DravelinX& x, VcView* view) {
    const std::string out = OutputFile(view);
    if (!out.empty() && (!MayWrite(x, out) || !MayReplace(out)))
        return false;
    // A file nobody named never replaces one that is there.
    std::error_code ec;
    if (const std::string file = out.empty() ? DefaultOutputFile(view) : std::string();
        !file.empty() && std::filesystem::exists(file, ec)) {
        const std::string text = "The print would be written to " + file +
                                 ", which already exists; it is not replaced. Name the "
                                 "file to print to (SetDPrintAsFile) to print.";
        VgAfxMessageBox(text.c_str(), dvp::MB_OK | dvp::MB_ICONERROR);
        return false;
    }
    return view->PrintDocument(true) == 0;
}

template <typename T> T* Push(T*& head, T* record) {
    record->next = head;
    head = record;
    return record;
}

// A watermark record with its text, at the head of its list; false (and
// nothing added) when the text does not fit.
template <typename T, size_t N>
bool AddOverlay(T*& head, char (T::*field)[N], const std::string& text, const T& values) {
    auto record = std::make_unique<T>(values);
    if (!Store((*record).*field, text))
        return false;
    Push(head, record.release());
    return true;
}

} // namespace

short VgPaperNumber(const std::string& name) {
    for (size_t i = 0; i < std::size(kPapers); ++i)
        if (strcasecmp(kPapers[i], name.c_str()) == 0)
            return static_cast<short>(i + 1);
    return 0;
}

// The members of the printed page: header, footer and scale.
bool VcFilesAndPrint::PrintPageMembers(DravelinX& x, const VcDispatchMember& member,
                                       std::vector<DvVariant>& args, DvVariant* result) {
    VcView* view = View(x);
    auto text = [&](size_t i) { return args[i].ToString(); };
    switch (member.dispid) {
    case VD_MEMBER_SET_HEADER:
    case VD_MEMBER_SET_FOOTER:
        if (view) {
            VcHeaderFooter& record = Record(view);
            (member.dispid == VD_MEMBER_SET_HEADER ? record.headerText : record.footerText) =
                text(0).c_str();
        }
        *result = DvVariant(view != nullptr);
        return true;
    case VD_MEMBER_SET_PRINT_SCALE: { // a scale the print takes, or none
        const double scale = VgArgReal(args[1]);
        if (!view || !(scale >= 0.000001) || !std::isfinite(scale)) {
            *result = DvVariant(false);
            return true;
        }
        const bool scaled = VgArgFlag(args[0]);
        view->printScaled = scaled ? 0 : 1;
        view->printScaleValue = scale;
        view->printScale = scaled ? scale : -1.0;
        *result = DvVariant(true);
        return true;
    }
    case VD_MEMBER_SET_FOOTER_HEIGHT:
    case VD_MEMBER_SET_FOOTER_HEIGHT_BY_MM:
        if (view) {
            view->headerFontHeight = std::max<std::int32_t>(VgArgShort(args[0]), 1);
            x.filesAndPrint.footerHeightUnit =
                member.dispid == VD_MEMBER_SET_FOOTER_HEIGHT_BY_MM ? 1 : 0;
        }
        *result = member.dispid == VD_MEMBER_SET_FOOTER_HEIGHT_BY_MM ? VgI2(view ? 1 : 0)
                                                                     : DvVariant(view != nullptr);
        return true;
    case VD_MEMBER_SET_FOOTER_FONT:
        *result = DvVariant(view && !text(0).empty() && Store(view->headerFontFace, text(0)));
        return true;
    case VD_MEMBER_SET_HEADER_FOOTER_POS:
        if (view && view->headerFooter) {
            view->headerFooter->headerAlign = VgArgShort(args[0]);
            view->headerFooter->footerAlign = VgArgShort(args[1]);
        }
        return true;
    default:
        return false;
    }
}

// The members of the direct print: its printer, paper, offset and file.
bool VcFilesAndPrint::PrinterMembers(DravelinX& x, const VcDispatchMember& member,
                                     std::vector<DvVariant>& args, DvVariant* result) {
    VcView* view = View(x);
    auto text = [&](size_t i) { return args[i].ToString(); };
    switch (member.dispid) {
    case VD_MEMBER_DIRECT_PRINT: {
        *result = DvVariant(true);
        if (!view)
            return true;
        x.lastPrintNotices.clear();
        // The failure is logged once: by the view where it logs one.
        const std::string logged = std::exchange(x.props.failLogName, std::string());
        const bool printed = [&] {
            VcQuietNotices quiet(&x.lastPrintNotices);
            return DirectPrint(x, view);
        }();
        if (!printed && x.current_ && x.props.failLogName != "PF")
            x.current_->FailLog("PF");
        else if (x.props.failLogName.empty())
            x.props.failLogName = logged;
        *result = DvVariant(printed);
        return true;
    }
    case VD_MEMBER_SET_D_PRINT_AS_FILE:
    case VD_MEMBER_SET_D_PRINTER:
    case VD_MEMBER_SET_D_FAX_NUMBER:
    case VD_MEMBER_SET_D_FAX_SERVER: {
        *result = DvVariant(true);
        if (!view)
            return true;
        const std::string value = text(0);
        bool stored = false;
        switch (member.dispid) {
        case VD_MEMBER_SET_D_PRINT_AS_FILE:
            stored = (value.empty() || MayWrite(x, value)) && Store(view->printOutputPath, value);
            break;
        case VD_MEMBER_SET_D_PRINTER:
            stored = (!VgPrinterNamesFile(value) || MayWrite(x, value)) &&
                     Store(view->printerName, value);
            // Once a fax printer was named the print stays a fax.
            if (stored && value == kFaxPrinter)
                view->faxMode = 1;
            break;
        case VD_MEMBER_SET_D_FAX_NUMBER:
            stored = Store(view->faxNumber, value);
            break;
        default:
            stored = Store(view->faxName, value);
            break;
        }
        *result = DvVariant(stored);
        return true;
    }
    case VD_MEMBER_SET_D_PRINT_PAPER:
        if (view)
            view->printPaper = VgPaperNumber(text(0));
        *result = DvVariant(true);
        return true;
    case VD_MEMBER_SET_PRINT_OFFSET:
        if (view) {
            view->printOffsetX = VgArgReal(args[0]);
            view->printOffsetY = VgArgReal(args[1]);
        }
        *result = DvVariant(true);
        return true;
    case VD_MEMBER_SET_D_PAPER_ORIENTATION:
        if (view)
            view->printOrientation = VgArgShort(args[0]);
        *result = DvVariant(true);
        return true;
    case VD_MEMBER_SET_PRINTING_AREA: // stores nothing
        *result = VgI2(view ? 1 : 0);
        return true;
    default:
        return false;
    }
}

// The members that put watermarks, images, lines and arcs over the print.
bool VcFilesAndPrint::OverlayMembers(DravelinX& x, const VcDispatchMember& member,
                                     std::vector<DvVariant>& args, DvVariant* result) {
    VcView* view = View(x);
    auto text = [&](size_t i) { return args[i].ToString(); };
    auto real = [&](size_t i) { return VgArgReal(args[i]); };
    switch (member.dispid) {
    case VD_MEMBER_ADD_WATER_MARK:
        *result =
            VgI2(view && AddOverlay(view->overlayTexts, &VS_BATCH_TEXT::text, text(5),
                                    {real(0), real(1), real(2), real(3), real(4), {}, nullptr}));
        return true;
    case VD_MEMBER_ADD_WATER_IMAGE:
        *result = VgI2(view && AddOverlay(view->overlayImages, &VS_BATCH_IMAGE::path, text(4),
                                          {real(0), real(1), real(2), real(3), {}, nullptr}));
        return true;
    case VD_MEMBER_REMOVE_ALL_WATER_MARK:
    case VD_MEMBER_REMOVE_ALL_WATER_IMAGE:
        if (view) {
            if (member.dispid == VD_MEMBER_REMOVE_ALL_WATER_MARK) {
                VgFreeOverlays(view->overlayTexts);
                view->overlayTexts = nullptr;
            } else {
                VgFreeOverlays(view->overlayImages);
                view->overlayImages = nullptr;
            }
        }
        *result = VgI2(view ? 1 : 0);
        return true;
    case VD_MEMBER_ADD_LINE:
        if (view)
            Push(view->overlayLines,
                 new VS_BATCH_LINE{VgArgReal(args[0]), VgArgReal(args[1]), VgArgReal(args[2]),
                                   VgArgReal(args[3]), nullptr});
        *result = VgI2(view ? 1 : 0);
        return true;
    case VD_MEMBER_ADD_ARC:
        if (view)
            Push(view->overlayArcs,
                 new VS_BATCH_ARC{VgArgReal(args[0]), VgArgReal(args[1]), VgArgReal(args[2]),
                                  VgArgReal(args[3]), VgArgReal(args[4]), nullptr});
        *result = VgI2(view ? 1 : 0);
        return true;
    case VD_MEMBER_ADD_SPECIAL_WATER_MARK: {
        const int slot = VgArgShort(args[0]), size = VgArgShort(args[1]),
                  shade = VgArgShort(args[2]);
        const std::string given = text(3);
        *result = VgI2(0);
        if (!view || slot < 0 || slot > 8 || given.empty() || size < 0 || size > 100 || shade < 0 ||
            shade > 100)
            return true;
        std::string mark;
        for (size_t i = 0; i < given.size(); ++i) {
            const bool lineBreak = given[i] == '\\' && i + 1 < given.size() && given[i + 1] == 'n';
            mark += lineBreak ? '\n' : given[i];
            i += lineBreak ? 1 : 0;
        }
        VS_GRID_TEXT& grid = view->gridTexts[slot];
        grid.size = size;
        grid.shade = shade;
        grid.text = std::move(mark);
        *result = VgI2(1);
        return true;
    }
    default:
        return false;
    }
}

bool VcFilesAndPrint::Print(DravelinX& x, const VcDispatchMember& member,
                            std::vector<DvVariant>& args, DvVariant* result) {
    return PrintPageMembers(x, member, args, result) || PrinterMembers(x, member, args, result) ||
           OverlayMembers(x, member, args, result);
}
