// Printing the document view: the print and preview commands choose the
// road by document type; the print loop runs the view's printing overrides
// page by page, which set the printer up, map the area to print onto the
// paper (fitted, or at a scale, over as many sheets as that scale needs)
// and draw the model there with the page annotations.
#include "dravelin_view/VcView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "dvpaint/DvPaint.h"
#include "dvpaint/DvPrinter.h"
#include "dvplatform/DvMessageBox.h"
#include "dvplatform/DvModule.h"
#include "dvplatform/DvPaths.h"
#include "dvplatform/DvSafeFile.h"

#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "corvane/VgUtil.h"

#include "dvui/DvPrint.h"
#include "dravelin_view/VcPrinter.h"

namespace {

// The plug-in entries of the print roads of paged documents and web
// pages; their results are not used.
using VgDocGetPageFn = short (*)(VcFile* document);
using HTMLPrintFileFn = short (*)(VcFile* document, int preview);

// Printer units per paper millimetre where a printer reports none.
constexpr double kMillimetresPerInch = 25.4;
// The border a fitted office document keeps: one over 1.05.
constexpr double kDocumentBorder = 0.9523809523809523;

// The list hands out untyped entries, so the cast holds only while every entry is a VcFile.
// Callers test the result for null.
VcFile* FirstDocument(const VcModel& model) {
    return static_cast<VcFile*>(model.files.GetHead());
}

// Models whose own pages the loop prints one by one.
bool PagedModel(const VcModel& model) {
    // Both the page range and the tiling depend on this answer: a paged model gets one sheet for
    // each of its pages and is never spread over several sheets, even at a scale.
    return model.IsImageFile() ||
           VdTypeIn(model.fileType, {VD_DOC_HWP, VD_DOC_PAGES, VD_DOC_WATERMARK, VD_DOC_PAGED_72});
}

// Null means either that the plug-in did not load or that it lacks the entry; callers treat both
// alike. The cast is unchecked, so Fn has to match the signature the plug-in really exports.
template <typename Fn> Fn PluginEntry(short id, const char* name) {
    dvp::DvModule module = vgGVariable.library.GetInstance(id, 0);
    return module ? reinterpret_cast<Fn>(dvp::ModuleSymbol(module, name)) : nullptr;
}

// Some of these texts serve as printf formats, so a resource must keep the conversions of its
// fallback: one %s for 61504, one %u for 61507.
std::string Text(unsigned id, const char* fallback) {
    VcString s;
    return s.LoadStringA(id) && s.GetString() ? std::string(s.GetString()) : std::string(fallback);
}

// The message box takes a writable buffer, hence the copy of the constant text.
void Say(const std::string& text) {
    std::string copy = text;
    VgMessageBox(copy.data());
}

} // namespace

// ---- the commands -------------------------------------------------------------

bool VcView::MayPrint() {
    // Levels 1 and 3 refuse the print. Both outcomes are logged, a refusal before its message box
    // is shown.
    const short level = Host().ProtectionLevel();
    if (level == 1 || level == 3) {
        Host().FailLog("PF");
        VgMessageBox(kProtectedMessage);
        return false;
    }
    Host().FailLog("P");
    return true;
}

// Web pages and watermark documents are handed to their plug-ins, and 0 then says only that the
// job was handed over. The other types go through DoFilePrint, whose 0 means that the job was
// completed.
short VcView::PrintDocument(bool direct) {
    if (!MayPrint())
        return 1;
    // A flag left at 1 by an earlier job would keep SetUpPrintView from reading the area the
    // window shows now.
    printOriginSet = 0;
    VcFile* first = FirstDocument(model);
    if (model.fileType == VD_DOC_PAGES) {
        // The document brings its pages up to date first.
        if (auto getPage = PluginEntry<VgDocGetPageFn>(VD_PLUGIN_PAGEFILTER, "VgDocGetPage"))
            if (first)
                getPage(first);
        if (first) {
            // The page count and page may have changed in the call above, so the model takes them
            // over again. Values below 1 are raised before the cast, where a negative one would
            // become huge.
            model.pageCount = static_cast<uint32_t>(std::max(1, first->pageCount));
            model.curPage = static_cast<uint32_t>(std::max(1, first->curPage));
            model.SetMBox();
            gl.view.InitData(model.mbox);
        }
    } else if (model.fileType == VD_DOC_WATERMARK) {
        if (!first || first->fileType != VD_DOC_WATERMARK)
            return 1;
        dvp::DvModule stampport = vgGVariable.library.GetInstance(VD_PLUGIN_STAMPPORT, 0);
        auto* mark = stampport ? DV_FIND_ENTRY(stampport, WmkAddWaterMark) : nullptr;
        auto* print = stampport ? DV_FIND_ENTRY(stampport, PrintFile) : nullptr;
        auto* unmark = stampport ? DV_FIND_ENTRY(stampport, WmkRemoveAllWatermarkDll) : nullptr;
        auto* stamp = stampport ? DV_FIND_ENTRY(stampport, WmkAddWaterMarkPage) : nullptr;
        // Without its watermark plug-in the document is not printed at all:
        // a print without the page's watermarks would pass for the real one.
        if (!mark || !print || !unmark || !stamp) {
            // Only the first missing entry is named, in the order of these tests; a null name
            // stands for a library that did not load.
            const char* missing = !stampport ? nullptr
                                  : !mark    ? "WmkAddWaterMark"
                                  : !print   ? "PrintFile"
                                  : !unmark  ? "WmkRemoveAllWatermarkDll"
                                             : "WmkAddWaterMarkPage";
            Say(missing ? std::string("The watermark plug-in has no entry ") + missing +
                              "; nothing was printed."
                        : std::string("The watermark plug-in cannot be loaded; nothing was "
                                      "printed."));
            Host().FailLog("PF");
            return 1;
        }
        AddHeaderFooterToDocPages(first, stampport);
        // The marks are put on the open document itself, not on a copy, so the call that takes
        // them off has to follow the print, whatever the print answered.
        mark(first, overlayTexts, overlayImages);
        print(first, direct ? 1 : 0);
        unmark(first);
        return 0;
    } else if (model.fileType == VD_DOC_HTML) {
        auto html = PluginEntry<HTMLPrintFileFn>(VD_PLUGIN_WEBLET, "HTMLPrintFile");
        if (!first || first->fileType != VD_DOC_HTML || !html)
            return 1;
        html(first, 0);
        return 0;
    }
    gl.imageValid = 1;
    // OnEndPrinting puts the view back from this copy, so it must be taken before the job starts,
    // and after InitData above, or the restore would bring back the box from before the page
    // update.
    gl.savedView = gl.view;
    return DoFilePrint(direct);
}

void VcView::OnPrintPreview() {
    if (!MayPrint())
        return;
    printOriginSet = 0;
    // The same copy as for a print: each redraw of the preview ends in OnEndPrinting, which
    // restores the view from it.
    gl.savedView = gl.view;
    VcFile* first = FirstDocument(model);
    if (model.fileType == VD_DOC_HTML) {
        if (auto html = PluginEntry<HTMLPrintFileFn>(VD_PLUGIN_WEBLET, "HTMLPrintFile"))
            if (first && first->fileType == VD_DOC_HTML)
                html(first, 1);
        return;
    }
    VcPrintInfo info;
    // The flag makes DoPreparePrinting skip the dialog and take a device on the host's default
    // printer.
    info.preview = true;
    if (!OnPreparePrinting(&info))
        return;
    // The preview asks for its pages when it shows and whenever its paper
    // turns; each time they are drawn as a job of their own.
    dvui::DvPrintPreview(
        Host().MainWindow(), *info.Printer(), [this, &info](dvp::DvPrinter& shown) {
            std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreatePrinterDC(&shown));
            // Every redraw starts from the screen's view, which the last OnEndPrinting put back,
            // so the origin flag is cleared to read the shown area again. info is held by
            // reference and must outlive the preview.
            printOriginSet = 0;
            info.continuePrinting = true;
            OnBeginPrinting(dc.get(), &info);
            if (dc->StartDoc("preview", nullptr) > 0) {
                // The range is read after OnBeginPrinting, which may raise the last page when a
                // scaled print needs several sheets.
                for (unsigned page = info.GetMinPage(); page <= info.GetMaxPage(); ++page) {
                    info.curPage = page;
                    OnPrepareDC(dc.get(), &info);
                    if (!info.continuePrinting || dc->StartPage() <= 0)
                        break;
                    // The paper is measured after OnPrepareDC, since that may have turned it for a
                    // landscape page.
                    info.rectDraw = {0, 0, dc->GetDeviceCaps(dvp::DV_HORZRES),
                                     dc->GetDeviceCaps(dvp::DV_VERTRES)};
                    OnPrepareDC(dc.get(), &info);
                    OnPrint(dc.get(), &info);
                    if (!info.problem.empty()) {
                        Say("The preview cannot show the page: " + info.problem + ".");
                        break;
                    }
                    if (dc->EndPage() <= 0)
                        break;
                }
                dc->EndDoc();
            }
            // This runs even when StartDoc failed, because OnBeginPrinting has already changed the
            // state that it puts back.
            OnEndPrinting(dc.get(), &info);
        });
    Invalidate();
}

// ---- the print loop -------------------------------------------------------------

short VcView::DoFilePrint(bool direct) {
    // The result is 0 only when the job was completed. Every failure gives 1 and tells the user
    // why, except an empty model and a refusal by OnPreparePrinting, which covers the dialog's
    // Cancel.
    if (model.files.IsEmpty())
        return 1;
    VcPrintInfo info;
    if (direct) {
        // A printer named by the host must exist, or nothing is printed. The view's own
        // printerName is only a preference: when it cannot be opened, the default printer takes
        // its place.
        const std::string printTo = Host().PrintToPrinter();
        if (!printTo.empty()) {
            info.dialog.device = OpenNamedPrinterDC(printTo.c_str());
            if (!info.dialog.device) {
                Say("The printer " + printTo + " cannot be found; nothing was printed.");
                return 1;
            }
        } else {
            if (printerName[0])
                info.dialog.device = OpenNamedPrinterDC(printerName);
            if (!info.dialog.device)
                info.dialog.device = OpenDefaultPrinterDC();
        }
        // ResetDC has to follow the paper settings, as the device takes over the printer's changed
        // settings there. Zero for both means that the printer keeps its own.
        if (info.DC() && (printPaper != 0 || printOrientation != 0)) {
            VgApplyPaperSettings(*info.Printer(), printPaper, printOrientation);
            info.DC()->ResetDC();
        }
        info.direct = true;
    }
    if (!OnPreparePrinting(&info))
        return 1;
    dvp::DvDC* dc = info.DC();
    dvp::DvPrinter* printer = info.Printer();

    // The job goes to a file when the printer writes files or the settings
    // name one; it is written beside its place and put there once whole.
    std::string output = printer->OutputFile();
    if (printOutputPath[0])
        output = printOutputPath;
    // A file nobody named never replaces one that is there.
    std::string taken;
    const bool defaulted = output.empty() && printer->IsPdf();
    if (defaulted) {
        // When the plain name is in use, taken holds it and output gets a numbered one; an empty
        // output means that no name was free. A filled taken also triggers the closing message
        // that tells where the print went.
        output = VgFreePrintFile(*this, dvp::CurrentDirectory(), &taken);
        if (output.empty()) {
            Say("The print would be written to " + taken +
                ", which already exists, as do its numbered names; nothing was printed. Choose "
                "the file to print to in the print dialog.");
            return 1;
        }
    }
    std::unique_ptr<dvp::SafeFile> file;
    if (!output.empty()) {
        // The file is opened before the job begins, so a place that cannot be written is reported
        // before any page is drawn.
        file = std::make_unique<dvp::SafeFile>(output.c_str());
        if (!file->IsOpen()) {
            Say(file->Message());
            return 1;
        }
    }

    std::string title = FrameTitle();
    if (title.empty())
        if (VcFile* first = FirstDocument(model)) {
            char base[VD_FILENAME_SIZE] = {};
            if (VgGetFileName(first->path.GetString(), base) == 0)
                title = base;
        }
    // The cut to 31 characters holds for the job name, the status window and the messages alike.
    title = title.substr(0, 31);
    const std::string device = printer->IsPdf() ? "PDF" : printer->PrinterName();
    // An empty port marks a print to a file, and the status window then shows the path: "on
    // /tmp/a.pdf" instead of "on" and the printer's name.
    const std::string port = output.empty() ? device : std::string();

    OnBeginPrinting(dc, &info);
    dvui::DvWnd* main = Host().MainWindow();
    const bool hold = main && Host().HoldsMainWindowWhilePrinting();
    if (hold)
        main->EnableWindow(false);
    VcPrintingDlg status;
    status.CreateModeless(main ? main : this);
    // The flag is global: left set by an earlier cancelled job, it would have this one reported as
    // cancelled too.
    vgUserAbort = false;
    status.SetItemText(VcPrintingDlg::kDocument, title);
    status.SetItemText(VcPrintingDlg::kPrinter, device);
    {
        // A path too long for the buffer is cut in the status window only; the output name itself
        // stays whole.
        char text[300];
        std::snprintf(text, sizeof text, Text(61504, "on %s").c_str(),
                      (port.empty() ? output : port).c_str());
        status.SetItemText(VcPrintingDlg::kPort, text);
    }
    status.ShowWindow(dvui::SW_SHOW);
    status.UpdateWindow();
    // Every way out after OnBeginPrinting passes here exactly once, and before any message is
    // shown, so that no message box opens while the main window is still disabled.
    auto finish = [&] {
        if (hold)
            main->EnableWindow(true);
        OnEndPrinting(dc, &info);
        status.DestroyWindow();
        Invalidate();
    };

    // A null path sends the job to the printer itself; otherwise the pages go to the temporary
    // file that Commit later puts in place.
    if (dc->StartDoc(title.c_str(), file ? file->TempPath().c_str() : nullptr) <= 0) {
        const std::string why = dc->JobError();
        finish();
        Say(Text(61702, "Printing could not be started") + ": " + why + ".");
        return 1;
    }

    // The pages, clamped into the job's range, in either direction.
    unsigned from = std::clamp(info.GetFromPage(), info.GetMinPage(), info.GetMaxPage());
    unsigned to = std::clamp(info.GetToPage(), info.GetMinPage(), info.GetMaxPage());
    // The end lies one step past the last page: 2 to 5 runs up and stops at 6, 5 to 2 runs down
    // and stops at 1. The loop compares with !=, so step and end must agree in direction.
    const int step = to >= from ? 1 : -1;
    // 0xFFFF stands for a job of unknown length. It gets no step added, and OnPrepareDC ends such
    // a job after page 1.
    const unsigned end = to == 0xFFFF ? 0xFFFF : to + step;
    std::string why;
    for (info.curPage = from; info.curPage != end; info.curPage += step) {
        OnPrepareDC(dc, &info);
        // Stopping here is no failure: why stays empty, and the job is ended in the normal way
        // with the pages it has.
        if (!info.continuePrinting)
            break;
        char pageText[80];
        std::snprintf(pageText, sizeof pageText, Text(61507, "Page %u").c_str(), info.curPage);
        status.SetItemText(VcPrintingDlg::kPage, pageText);
        info.rectDraw = {0, 0, dc->GetDeviceCaps(dvp::DV_HORZRES),
                         dc->GetDeviceCaps(dvp::DV_VERTRES)};
        if (dc->StartPage() <= 0) {
            why = dc->JobError();
            break;
        }
        OnPrepareDC(dc, &info);
        OnPrint(dc, &info);
        if (!info.problem.empty()) {
            why = info.problem;
            break;
        }
        if (dc->EndPage() <= 0) {
            why = dc->JobError();
            break;
        }
        // Cancel is noticed between pages, once the current one is finished. The text set here
        // makes the code below abort the job instead of ending it.
        if (!PrintAbortProc(dc, 0)) {
            why = "cancelled";
            break;
        }
    }
    // The outcome of the loop is fixed before EndDoc can fill why: a job that broke off is
    // aborted, while one that fails in EndDoc is only reported.
    const bool failed = !why.empty();
    if (failed) {
        dc->AbortDoc();
    } else if (dc->EndDoc() != 0) {
        why = dc->JobError();
    }
    finish();
    // This is tested before why, so a cancelled job gets its own message. A cancel noted after the
    // last page also returns here, before Commit, and no file is put in place.
    if (vgUserAbort) {
        Say("Printing " + title + " was cancelled; nothing of it was printed.");
        return 1;
    }
    if (!why.empty()) {
        Say("Printing " + title + " failed (" + why + "); nothing of it was printed.");
        return 1;
    }
    if (defaulted) {
        // The name was free when the print began; a file that came meanwhile
        // stays too.
        std::error_code ec;
        // symlink_status does not follow links, so even a link that leads nowhere counts as a file
        // that is there. A status that cannot be read is not not_found either and stops the print
        // as well.
        if (std::filesystem::symlink_status(output, ec).type() !=
            std::filesystem::file_type::not_found) {
            Say("Printing " + title + " stopped: " + output +
                " appeared while it printed and is not replaced; nothing of it was printed.");
            return 1;
        }
    }
    // The finished print takes its name only here; every return above leaves a file of that name
    // as it was.
    if (file && !file->Commit()) {
        Say(file->Message());
        return 1;
    }
    if (!taken.empty())
        Say("The print was written to " + output + ", since " + taken + " already exists.");
    return 0;
}

// Asks the user, or picks a device without asking for a preview, a direct print or a document
// object. A true result guarantees a device, which DoFilePrint uses without testing it.
bool VcView::DoPreparePrinting(VcPrintInfo* info) {
    dvui::DvPrintDlgData& d = info->dialog.data;
    // The clamping in DoFilePrint needs a lower bound that is not above the upper one.
    if (d.minPage > d.maxPage)
        d.maxPage = d.minPage;
    const dvp::DvPrinter* defaults = Host().PrinterDefaults();
    bool asked = false;
    if (!info->preview && !info->direct && !info->docObject) {
        d.fromPage = d.minPage;
        d.toPage = d.maxPage;
        dvp::DvPrinter chosen = defaults ? *defaults : dvp::DvPrinter();
        std::string taken;
        std::string suggested = VgFreePrintFile(*this, dvp::CurrentDirectory(), &taken);
        if (suggested.empty())
            suggested = taken;
        if (dvui::DvPrintDialog(Host().MainWindow(), chosen, d, suggested.c_str()) != dvp::IDOK)
            return false;
        info->dialog.device = VcPrinterDC::On(chosen);
        asked = true;
    } else if (!info->DC()) {
        info->dialog.device = VcPrinterDC::On(defaults ? *defaults : dvp::DvPrinter());
    }
    // DoFilePrint has done this for a device it opened itself; one made just above, when it could
    // open none, gets the settings here.
    if (info->direct && info->DC() && (printPaper != 0 || printOrientation != 0)) {
        VgApplyPaperSettings(*info->Printer(), printPaper, printOrientation);
        info->DC()->ResetDC();
    }
    // The pages the user chose in the dialog stay chosen.
    if (!asked || !(d.flags & dvui::PD_PAGENUMS)) {
        // This replaces the current page that OnPreparePrinting entered. On page 3 of 8 it sets 3
        // to 3, but a direct print, a preview, or a dialog left without a page range prints 1 to
        // 8.
        d.fromPage = d.minPage;
        d.toPage = d.maxPage;
    }
    if (!info->DC())
        return false;
    info->numPreviewPages = 1;
    info->pageDesc = Text(61508, "Page %u\nPages %u-%u\n");
    return true;
}

// ---- the printing overrides ---------------------------------------------------------

bool VcView::OnPreparePrinting(VcPrintInfo* info) {
    dvui::DvPrintDlgData& d = info->dialog.data;
    // Printing a selection is offered, and chosen beforehand, only while the area window has an
    // area set. SetUpPrintView checks PD_SELECTION again and uses that area only if the flag still
    // stands after the dialog.
    if (printAreaWindow && printAreaWindow->IsWindow() && printAreaWindow->areaMode != 0) {
        d.flags &= ~dvui::PD_NOSELECTION;
        d.flags |= dvui::PD_SELECTION;
    }
    if (PagedModel(model)) {
        info->numPreviewPages = model.pageCount;
        // A model that reports no page at all is treated like one of a single page, so the range
        // is never empty.
        if (model.pageCount < 2) {
            d.flags |= dvui::PD_NOPAGENUMS;
            d.fromPage = d.toPage = d.minPage = d.maxPage = 1;
        } else {
            d.fromPage = d.toPage = static_cast<int>(model.curPage);
            d.minPage = 1;
            d.maxPage = static_cast<int>(model.pageCount);
            d.flags &= ~dvui::PD_NOPAGENUMS;
        }
    } else {
        info->numPreviewPages = 1;
        d.fromPage = d.toPage = d.minPage = d.maxPage = 1;
        d.flags |= dvui::PD_NOPAGENUMS;
    }
    info->curPage = model.curPage;
    d.flags |= dvui::PD_HIDEPRINTTOFILE;
    // OnEndPrinting returns the model to this page. It is also the page that every sheet of a
    // tiled print draws, because curPage then counts sheets.
    printSavedPage = static_cast<int32_t>(model.curPage);
    return DoPreparePrinting(info);
}

void VcView::OnBeginPrinting(dvp::DvDC* dc, VcPrintInfo* info) {
    gl.imageValid = 0;
    printTiles_[0] = printTiles_[1] = 1;
    if (!dc || PagedModel(model) || info->GetMaxPage() != 1)
        return;
    // A print at a scale that does not fit one sheet takes as many as it
    // needs, laid side by side; the page loop prints them in rows from the
    // top left.
    const VcWindowControl kept = gl.view;
    // The sheets are counted by a trial run of SetUpPrintView, which changes the view and may set
    // this flag. If the flag stayed set, the first real page would no longer read the area shown
    // in the window.
    const short keptOrigin = printOriginSet;
    const unsigned keptPage = info->curPage;
    info->curPage = 1;
    bool keepScale = true;
    SetUpPrintView(dc, info, &keepScale);
    if (printScaled == 1) {
        VcPoint3D lo = gl.view.BOXMIN, hi = gl.view.BOXMAX;
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        // The bits of i choose the corner: 5 takes the high x, the low y and the high z. All eight
        // are needed, since in a turned view two opposite corners need not bound the picture.
        for (int i = 0; i < 8; ++i) {
            VcPoint3D c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
            VcPoint2D p = gl.view.GC2DC(c);
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        int top = 0, bottom = 0;
        PrintBand(dc, &top, &bottom);
        const double width = dc->GetDeviceCaps(dvp::DV_HORZRES);
        const double height = bottom - top;
        // Sheets by the thousand are no print anybody wants: such a scale
        // prints its middle sheet only.
        constexpr double kMostSheets = 1000;
        if (width > 0 && height > 0 && std::isfinite(x1 - x0) && std::isfinite(y1 - y0)) {
            // A picture 2.3 sheets wide takes 3 columns. The small deduction absorbs rounding, so
            // 2.0000001 sheets take 2 and not a third, empty column.
            const double cols = std::max(1.0, std::ceil((x1 - x0) / width - 1e-6));
            const double rows = std::max(1.0, std::ceil((y1 - y0) / height - 1e-6));
            // The limit is tested on the doubles, before the casts, so a huge count cannot
            // overflow an int. Beyond it the grid stays at one sheet.
            if (cols * rows <= kMostSheets) {
                printTiles_[0] = static_cast<int>(cols);
                printTiles_[1] = static_cast<int>(rows);
            }
        }
        const int sheets = printTiles_[0] * printTiles_[1];
        // The page loop now counts sheets: a grid of 3 by 2 makes a job of pages 1 to 6, replacing
        // the range set before.
        info->SetMaxPage(static_cast<unsigned>(sheets));
        info->dialog.data.fromPage = 1;
        info->dialog.data.toPage = sheets;
    }
    gl.view = kept;
    printOriginSet = keptOrigin;
    info->curPage = keptPage;
}

void VcView::OnPrepareDC(dvp::DvDC* dc, VcPrintInfo* info) {
    // An office document page prints in its own orientation.
    if (model.fileType == VD_DOC_WATERMARK && dc && dc->IsPrinting() && info) {
        // 0 stands until the printer has accepted an orientation; then it is 2 for landscape and 1
        // for portrait.
        printDevMode = 0;
        if (VcFile* first = FirstDocument(model)) {
            const int page = static_cast<int>(info->curPage);
            const bool landscape =
                VgPageIsLandscape(first->GetPageWidth(page), first->GetPageHeight(page));
            if (dvp::DvPrinter* printer = dc->GetPrinter()) {
                printer->SetLandscape(landscape);
                if (dc->ResetDC())
                    printDevMode = landscape ? 2 : 1;
            }
        }
    }
    // The framework's rule: one page while the length of the job is unknown.
    if (info)
        info->continuePrinting = info->GetMaxPage() != 0xFFFF || info->curPage == 1;
}

// Gives the part of the sheet between header and footer. At 10 points and 600 dots per inch the
// text takes 83 dots, so a header moves the top to 88 and a footer lifts the bottom of a 7000 dot
// sheet to 6912. Counting the sheets and placing them both use this band; with different ones the
// sheets would not join.
void VcView::PrintBand(dvp::DvDC* dc, int* top, int* bottom) const {
    const int height = dc->GetDeviceCaps(dvp::DV_VERTRES);
    *top = 0;
    *bottom = height;
    const VcHeaderFooter* app = Host().HeaderFooter();
    if (!app)
        return;
    const int points = app->pointSize > 0 ? app->pointSize : 10;
    const int text = static_cast<int>(
        std::lround(double(points) * dc->GetDeviceCaps(dvp::DV_LOGPIXELSY) / 72.0));
    if (!app->headerText.IsEmpty())
        *top = text + 5;
    if (!app->footerText.IsEmpty())
        *bottom = height - text - 5;
}

// Runs once for each page and once more for the count in OnBeginPrinting. It overwrites the box,
// centre and scale of gl.view, which the callers' job has to restore afterwards.
void VcView::SetUpPrintView(dvp::DvDC* dc, VcPrintInfo* info, bool* keepScale) {
    const int horz = dc->GetDeviceCaps(dvp::DV_HORZRES);
    const int vert = dc->GetDeviceCaps(dvp::DV_VERTRES);
    const int vertSize = dc->GetDeviceCaps(dvp::DV_VERTSIZE);
    if (vertSize > 0)
        vgGVariable.printerPixelsPerMM = double(vert) / vertSize;

    // The area to print, as corners A and B.
    *keepScale = true;
    VcPoint3D a = gl.view.BOXMAX, b = gl.view.BOXMIN;
    if (printAreaWindow && printAreaWindow->IsWindow()) {
        const bool selection = (info->dialog.data.flags & dvui::PD_SELECTION) != 0;
        if (printAreaWindow->areaMode == 1 && selection) {
            a = printAreaWindow->corner1;
            b = printAreaWindow->corner2;
            *keepScale = false;
        } else if (printAreaWindow->areaMode == 2 && selection) {
            *keepScale = false;
            // The window's corners can be converted only while gl.view still maps the screen, that
            // is on the first page, because SetForPrinting below replaces that mapping. Later
            // pages start from the box as it then stands in the view.
            if (printOriginSet == 0) {
                // The picture the view shows, the same on every page.
                a = gl.view.DC2GC(0, 0);
                b = gl.view.DC2GC(gl.view.WIDTH, gl.view.HEIGHT);
                printOriginSet = 1;
            }
        }
    }
    gl.view.BOXMIN = b;
    gl.view.BOXMAX = a;
    VcPoint3D centre = (a + b) * 0.5;
    gl.view.SetForPrinting(centre, static_cast<int>(horz * 0.5), static_cast<int>(vert * 0.5), 1.0,
                           horz, vert);

    printScaled = 0;
    if (printAreaWindow && printAreaWindow->IsWindow()) {
        // While the area window is open it alone decides about the scale: without its flag the
        // print is fitted, even if printScale is set.
        if (printAreaWindow->scaleFlag == 1) {
            printScaled = 1;
            printScaleValue = printAreaWindow->scale;
        }
    } else if (printScale > 0.0) {
        // The view's scale holds for its every print, so the preview shows
        // what the print gives.
        printScaled = 1;
        printScaleValue = printScale;
    }
    // Zero, a negative, an infinite or a NaN scale falls back to a fitted print; the formula below
    // divides by this value. The comparison is negated so that NaN is caught too.
    if (printScaled == 1 && !(printScaleValue > 0.0 && std::isfinite(printScaleValue)))
        printScaled = 0;

    if (printScaled == 1) {
        // A scale is paper length over model length: at 1 a millimetre of
        // the model is a millimetre on the paper.
        const int dpi = dc->GetDeviceCaps(dvp::DV_LOGPIXELSX);
        // At 254 dots per inch a scale of 1 multiplies INITSCALE by 25.4 / 254 = 0.1, and a scale
        // of 2 by 0.05.
        gl.view.SCALE = gl.view.INITSCALE * kMillimetresPerInch / (dpi * printScaleValue);
    } else if (*keepScale && model.IsDocFile()) {
        gl.view.SCALE *= kDocumentBorder;
        gl.view.FITSCALE = gl.view.SCALE;
    }
}

void VcView::OnPrint(dvp::DvDC* dc, VcPrintInfo* info) {
    const unsigned page = info->curPage;
    printPage_ = page;
    VcFile* first = FirstDocument(model);
    // A paged document of one box per page shows the page's box.
    if (model.fileType == VD_DOC_PAGES && model.pageCount > 1 && first &&
        first->pageBoxKind == VD_PAGEBOX_PER_PAGE) {
        VcMinMax box;
        if (first->GetPageMBox(static_cast<int>(page), &box) == 0) {
            model.mbox = box;
            first->mbox = box;
            gl.view.InitData(box);
        }
    }
    dvp::DvPrinter* printer = dc->GetPrinter();
    const bool preview = printer && printer->IsPreview();
    // 3 marks a preview and 2 a print; OnEndPrinting sets it back to 1.
    gl.outputKind = preview ? 3 : 2;
    printRectRight = info->rectDraw.right;
    const bool tiled = printTiles_[0] * printTiles_[1] > 1;
    // The sheets of a scaled print all show the model's one page.
    const unsigned modelPage = tiled ? static_cast<unsigned>(printSavedPage) : page;
    if ((model.fileType == VD_DOC_WATERMARK || model.fileType == VD_DOC_RASTER) && preview) {
        model.SetPage(modelPage);
        gl.box.InitValue();
        if (first) {
            first->GetMBox(&gl.box);
            first->SetMBox();
        }
    }

    const int horz = dc->GetDeviceCaps(dvp::DV_HORZRES);
    const int vert = dc->GetDeviceCaps(dvp::DV_VERTRES);
    bool keepScale = true;
    SetUpPrintView(dc, info, &keepScale);
    if (preview) {
        // The preview maps the paper to the screen itself.
        gl.printSizeX = horz;
        gl.printSizeY = vert;
    }
    gl.PrintBegin(dc);
    model.SetPage(modelPage);
    int top = 0, bottom = vert;
    PrintBand(dc, &top, &bottom);
    if (tiled) {
        // This sheet's part: the picture moves by whole sheets from the
        // middle of the grid.
        const int index = static_cast<int>(page) - 1;
        const int col = index % printTiles_[0], row = index / printTiles_[0];
        const double dx = ((printTiles_[0] - 1) / 2.0 - col) * horz;
        const double dy = ((printTiles_[1] - 1) / 2.0 - row) * (bottom - top) +
                          ((top + bottom) / 2.0 - vert / 2.0);
        gl.view.Translate(static_cast<int>(std::lround(dx)), static_cast<int>(std::lround(dy)));
    }

    // Drawing goes to the printer's device from here to the end of the method, where the view's
    // own is put back. A return in between would leave the view drawing on the printer.
    dvp::DvDC* own = gl.GetHDC();
    gl.SetHDC(dc);
    auto overlays = [&] {
        PrintOverlayImagesAndTexts(dc);
        PrintOverlayLines(dc);
        PrintOverlayArcs(dc);
    };
    if ((gl.renderMode == 3 || gl.renderMode == 5) && model.Is3DFile()) {
        // A failed picture sets problem, which makes the page loop abort the job. Header, footer
        // and overlays are drawn only after a picture that succeeded.
        if (!gl.Print(dc, 0)) {
            info->problem = gl.printProblem ? gl.printProblem : "the 3D picture cannot be drawn";
        } else {
            PrintHeaderFooter(dc);
            overlays();
        }
    } else if (model.fileType == VD_DOC_RASTER || model.fileType == VD_DOC_PAGES) {
        // The order decides what covers what: here the document is drawn over the header, footer
        // and overlays, while a watermark document gets its header and footer last.
        PrintHeaderFooter(dc);
        overlays();
        model.Draw(0);
    } else if (model.fileType == VD_DOC_WATERMARK) {
        overlays();
        model.Draw(0);
        PrintHeaderFooter(dc);
    } else {
        dc->SetBkMode(dvp::DV_TRANSPARENT);
        PrintHeaderFooter(dc);
        overlays();
        // The clip is set after the header, footer and overlays, which may lie outside the band
        // and would be cut off; only the model is held inside it.
        if (Host().HeaderFooter())
            dc->IntersectClipRect(0, top, horz, bottom);
        model.Draw(0);
    }
    gl.SetHDC(own);
}

// Pairs with OnBeginPrinting and relies on two values set earlier: savedView from the command and
// printSavedPage from OnPreparePrinting. Neither argument is used.
void VcView::OnEndPrinting(dvp::DvDC*, VcPrintInfo*) {
    gl.PrintEnd();
    gl.view = gl.savedView;
    gl.outputKind = 1;
    model.SetPage(static_cast<unsigned>(printSavedPage));
}
