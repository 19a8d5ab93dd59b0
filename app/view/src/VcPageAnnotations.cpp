// What every printed page carries besides the model: the header and footer
// lines with their tokens filled, and the page overlays (lines, arcs,
// images, texts and the nine grid texts) placed in millimetres on the
// paper. Office documents get header and footer stamped onto their pages by
// the watermark plug-in instead.
#include "dravelin_view/VcView.h"

#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstring>
#include <ctime>
#include <locale.h>
#include <string>

#include "dvpaint/DvPaint.h"
#include "dvplatform/DvModule.h"
#include "dvplatform/DvUser.h"

#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

namespace {

// The outside entries of the page annotations; results are not used.
using DrawImageRectFn = short (*)(const char* path, VcGL* gl, int x, int y, int width, int height);

// The tail points at the link to be filled next, so the copies keep the order of the list and a
// null list gives null. The copied node brings its source's link along; clearing it keeps the new
// list from running into the old one.
template <typename T> T* CopyList(const T* list) {
    T* head = nullptr;
    T** tail = &head;
    for (; list; list = list->next) {
        *tail = new T(*list);
        (*tail)->next = nullptr;
        tail = &(*tail)->next;
    }
    return head;
}

// The link is read before its node is deleted. A null list is fine.
template <typename T> void FreeList(T* list) {
    while (list) {
        T* next = list->next;
        delete list;
        list = next;
    }
}

// A device coordinate of a paper position; positions far off the paper
// stay far off without overflowing.
int DeviceInt(double v) {
    // NaN and the infinities give 0, since casting them to int is undefined. Other values are held
    // to 100 million either way, which an int can carry.
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::clamp(v, -1e8, 1e8));
}

// The time as the header shows it, in English whatever the locale.
std::string TimeText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // Zeroed first, so the text is empty when the "C" locale cannot be made.
    char text[128] = {};
    if (locale_t c = ::newlocale(LC_ALL_MASK, "C", nullptr)) {
        ::strftime_l(text, sizeof text, "%I : %M%p, %a, %b %d, %Y", &local, c);
        ::freelocale(c);
    }
    return text;
}

// Every token of the text replaced by its value, in one pass: a value is
// never read for tokens itself (a file named "R&D &lab" stays so).
std::string FillTokens(const std::string& text, const std::string& user, const std::string& time,
                       const std::string& file, const std::string& key, const std::string& page) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An ampersand at the end of the text, or before a letter that is no token, is copied as
        // it stands. There is no escape: on page 3 "&&p" gives "&3", as the first ampersand is
        // copied and the second is then read with its p.
        if (text[i] == '&' && i + 1 < text.size()) {
            const std::string* value = nullptr;
            switch (text[i + 1]) {
            case 'u':
                value = &user;
                break;
            case 't':
                value = &time;
                break;
            case 'f':
                value = &file;
                break;
            case 'l':
                value = &key;
                break;
            case 'p':
                value = &page;
                break;
            default:
                break;
            }
            if (value) {
                out += *value;
                // Steps over the token's letter; the loop itself steps over the ampersand.
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Takes at most 31 bytes, so the ending zero fits; a longer name is cut.
void CopyFace(char (&to)[32], const char* from) {
    std::size_t n = strnlen(from, sizeof to - 1);
    std::memcpy(to, from, n);
    to[n] = '\0';
}

// DrawText alignments of the view's record (1 left, 2 centre, 3 right) or,
// when it has none, of the application's (1 centre, 2 right).
unsigned Alignment(const VcHeaderFooter* own, const VcHeaderFooter* app, bool header) {
    // One alignment set in the view's record makes the whole record count, and a 0 beside it then
    // means left. With header 2 and footer 0 the header is centred and the footer stands left,
    // whatever the application says.
    if (own && (own->headerAlign != 0 || own->footerAlign != 0)) {
        const int a = header ? own->headerAlign : own->footerAlign;
        return a == 2 ? dvp::DV_DT_CENTER : a == 3 ? dvp::DV_DT_RIGHT : dvp::DV_DT_LEFT;
    }
    const int a = app ? (header ? app->headerAlign : app->footerAlign) : 0;
    return a == 1 ? dvp::DV_DT_CENTER : a == 2 ? dvp::DV_DT_RIGHT : dvp::DV_DT_LEFT;
}

// One line of page text in its rectangle. The annotations draw their texts
// through here, in the printer's fonts.
void VgDrawPageText(dvp::DvDC* dc, const std::string& text, int left, int top, int right,
                    int bottom, unsigned format) {
    dc->DrawText(text.c_str(), static_cast<int>(text.size()), left, top, right, bottom, format);
}

// A grey of the shade (percent of black).
dvp::DvColorRef Grey(int g) {
    // The callers have turned the shade into a channel level by now, 0 for black and 255 for
    // white. A shade of 0 percent arrives as 256 and is clamped to 255.
    const unsigned v = static_cast<unsigned>(std::clamp(g, 0, 255));
    return dvp::DvRGB(v, v, v);
}

// The paper's millimetres on the printer: units per millimetre, and the
// printable area's place on the paper.
struct PaperMap {
    explicit PaperMap(dvp::DvDC* dc)
        : width(dc->GetDeviceCaps(dvp::DV_HORZRES)), height(dc->GetDeviceCaps(dvp::DV_VERTRES)),
          offsetX(dc->GetDeviceCaps(dvp::DV_PHYSICALOFFSETX)),
          offsetY(dc->GetDeviceCaps(dvp::DV_PHYSICALOFFSETY)) {
        // A printable area 4800 units wide and 200 mm across gives 24 units per millimetre. A
        // device that reports no size gets a scale of 0 instead of a division by zero.
        const int w = dc->GetDeviceCaps(dvp::DV_HORZSIZE), h = dc->GetDeviceCaps(dvp::DV_VERTSIZE);
        px = w > 0 ? double(width) / w : 0.0;
        py = h > 0 ? double(height) / h : 0.0;
    }
    // From the paper's lower left to device units.
    int X(double x) const { return DeviceInt(x * px - offsetX); }
    // Paper y grows upwards and device y downwards. The paper's lower edge is taken to lie offsetY
    // below the printable area: with height 7000, offsetY 100 and 24 units per millimetre, y = 10
    // gives 7100 - 240 = 6860.
    int Y(double y) const { return DeviceInt(offsetY + height - y * py); }
    int width, height, offsetX, offsetY;
    double px = 0.0, py = 0.0;
};

} // namespace

// The copy has nodes of its own, made with new. The caller owns them and gives them back through
// VgFreeOverlays.
VS_BATCH_TEXT* VgCopyOverlays(const VS_BATCH_TEXT* list) {
    return CopyList(list);
}
VS_BATCH_IMAGE* VgCopyOverlays(const VS_BATCH_IMAGE* list) {
    return CopyList(list);
}
VS_BATCH_LINE* VgCopyOverlays(const VS_BATCH_LINE* list) {
    return CopyList(list);
}
VS_BATCH_ARC* VgCopyOverlays(const VS_BATCH_ARC* list) {
    return CopyList(list);
}
// Frees the node given and those after it. The caller's pointer is not cleared, so it must not be
// used again.
void VgFreeOverlays(VS_BATCH_TEXT* list) {
    FreeList(list);
}
void VgFreeOverlays(VS_BATCH_IMAGE* list) {
    FreeList(list);
}
void VgFreeOverlays(VS_BATCH_LINE* list) {
    FreeList(list);
}
void VgFreeOverlays(VS_BATCH_ARC* list) {
    FreeList(list);
}

// ---- header and footer ------------------------------------------------------------

void VcView::BuildHeaderFooterText(std::string& header, std::string& footer) const {
    const VcHeaderFooter* app = Host().HeaderFooter();
    // The choice is made for each field by itself: the header may come from the view while the
    // footer falls back to the application's text. An empty text in the view's record counts as
    // not set.
    auto pick = [&](const VcString VcHeaderFooter::*field) -> std::string {
        if (headerFooter && !(headerFooter->*field).IsEmpty())
            return (headerFooter->*field).GetString();
        if (app && (app->*field).GetString())
            return (app->*field).GetString();
        return {};
    };
    header = pick(&VcHeaderFooter::headerText);
    footer = pick(&VcHeaderFooter::footerText);
    // With neither text set, the user, the time and the registry key are not asked for.
    if (header.empty() && footer.empty())
        return;
    // The file token shows the frame's title unless the model holds exactly one file that has a
    // path; then it shows that path.
    std::string file = FrameTitle();
    if (model.files.GetSize() == 1)
        if (auto* only = static_cast<VcFile*>(model.files.GetHead());
            only && only->path.GetString())
            file = only->path.GetString();
    const std::string user = dvp::LogonUserName().substr(0, 256), time = TimeText(),
                      key = Host().RegistryKeyName();
    const std::string page = std::to_string(printPage_);
    if (!header.empty())
        header = FillTokens(header, user, time, file, key, page);
    if (!footer.empty())
        footer = FillTokens(footer, user, time, file, key, page);
}

// The header fills a strip as high as the text at the top of the printable area and the footer one
// at its bottom, both over the full width, so the alignment works against the printable edges.
void VcView::PrintHeaderFooter(dvp::DvDC* dc) {
    std::string header, footer;
    BuildHeaderFooterText(header, footer);
    if (header.empty() && footer.empty())
        return;
    const VcHeaderFooter* app = Host().HeaderFooter();
    const bool office = model.fileType == VD_DOC_WATERMARK;
    const int width = dc->GetDeviceCaps(dvp::DV_HORZRES);
    const int height = dc->GetDeviceCaps(dvp::DV_VERTRES);
    int text = 0;
    // The view's own height is used only above 1. It is taken as device units here and as
    // millimetres in the next branch, depending on the host's setting.
    if (headerFontHeight > 1 && !Host().FooterHeightInMillimetres()) {
        text = headerFontHeight;
    } else if (headerFontHeight > 1) {
        const int vertSize = std::max(1, dc->GetDeviceCaps(dvp::DV_VERTSIZE));
        // 5 mm on a page 7000 units and 280 mm high gives 125 units. The product is formed in 64
        // bits so that a large height does not overflow.
        text = static_cast<int>(int64_t(headerFontHeight) * height / vertSize);
    } else {
        // Without a height in the view the application's point size decides, or 10 when it has
        // none; office documents take 10 in either case. At 600 units per inch 10 points give 83
        // units.
        int points = app && app->pointSize > 0 ? app->pointSize : 10;
        if (office)
            points = 10;
        text = static_cast<int>(
            std::lround(double(points) * dc->GetDeviceCaps(dvp::DV_LOGPIXELSY) / 72.0));
    }
    dvp::DvLogFont lf;
    lf.lfHeight = text;
    if (office) {
        CopyFace(lf.lfFaceName, "Arial");
        lf.lfCharSet = app ? app->charSet : 0;
    } else {
        // The view's face comes first, then the application's, then Arial. An empty name counts as
        // none.
        CopyFace(lf.lfFaceName, headerFontFace[0]         ? headerFontFace
                                : app && app->faceName[0] ? app->faceName
                                                          : "Arial");
        if (app) {
            lf.lfItalic = app->italic;
            lf.lfUnderline = app->underline;
            lf.lfStrikeOut = app->strikeOut;
            lf.lfCharSet = app->charSet;
        }
    }
    dvp::DvFont* font = dvp::DvCreateFontIndirect(&lf);
    dvp::DvFont* before = dc->SelectFont(font);
    dc->SetTextColor(app ? app->textColor : 0);
    dc->SetBkMode(dvp::DV_TRANSPARENT);
    // Without clipping, strokes that reach beyond the strip, which is just as high as the font,
    // are still drawn.
    const unsigned single = dvp::DV_DT_SINGLELINE | dvp::DV_DT_NOCLIP;
    if (!header.empty())
        VgDrawPageText(dc, header, 0, 0, width, text, Alignment(headerFooter, app, true) | single);
    if (!footer.empty())
        VgDrawPageText(dc, footer, 0, height - text, width, height,
                       Alignment(headerFooter, app, false) | single);
    // The earlier font is selected again first, so the one deleted is no longer in use by the
    // device context. The text colour goes back to black, not to what it was before.
    dc->SelectFont(before);
    dvp::DvDeleteObject(font);
    dc->SetTextColor(0);
}

void VcView::AddHeaderFooterToDocPages(VcFile* document, dvp::DvModule stampport) {
    if (!document)
        return;
    std::string header, footer;
    BuildHeaderFooterText(header, footer);
    if (header.empty() && footer.empty())
        return;
    // Without the plug-in or its entry this stays null and the loop below stamps nothing.
    auto* stamp = stampport ? DV_FIND_ENTRY(stampport, WmkAddWaterMarkPage) : nullptr;
    dvp::DvLogFont lf;
    lf.lfHeight = 13;
    CopyFace(lf.lfFaceName, "Arial");
    // A one-pixel image is enough to get a device context for measuring text; nothing is drawn on
    // it.
    dvp::DvImage sheet(1, 1);
    std::unique_ptr<dvp::DvDC> measure(dvp::DvDC::CreateForImage(&sheet));
    dvp::DvFont* font = dvp::DvCreateFontIndirect(&lf);
    // The widths are measured in the same font record that is handed to the plug-in with each
    // stamp.
    dvp::DvFont* before = measure->SelectFont(font);
    const unsigned headerAlign = Alignment(headerFooter, Host().HeaderFooter(), true);
    const unsigned footerAlign = Alignment(headerFooter, Host().HeaderFooter(), false);
    const double dpi = measure->GetDeviceCaps(dvp::DV_LOGPIXELSX);
    auto widthOf = [&](const std::string& text) {
        int w = 0;
        measure->GetTextExtent(text.c_str(), static_cast<int>(text.size()), &w, nullptr);
        // Pixels become millimetres at 25.4 to the inch, and texts under 100 mm get 5 percent more
        // room: 96 pixels at 96 per inch are 25.4 mm and count as 26.67.
        double mm = w * 25.4 / dpi;
        return mm < 100.0 ? mm * 1.05 : mm;
    };
    auto placeX = [](unsigned align, double page, double text) {
        // On a page 210 mm wide a text of 50 mm starts at 80 when centred, at 150 when
        // right-aligned and at 10 when left-aligned.
        return align == dvp::DV_DT_CENTER  ? (page - text) / 2.0
               : align == dvp::DV_DT_RIGHT ? page - (text + 10.0)
                                           : 10.0;
    };
    // Cut to 255 bytes, so that the copy into the record takes at most 256 with its ending zero.
    const std::string headCut = header.substr(0, 255), footCut = footer.substr(0, 255);
    for (int p = 1; p <= document->pageCount; ++p) {
        // Page sizes come in 1440ths of an inch: 11906 is about 210 mm.
        const double pageW = document->GetPageWidth(p) * 25.4 / 1440.0;
        const double pageH = document->GetPageHeight(p) * 25.4 / 1440.0;
        for (int which = 0; which < 2; ++which) {
            const std::string& text = which == 0 ? headCut : footCut;
            if (text.empty() || !stamp)
                continue;
            auto* record = new VS_BATCH_TEXT{};
            record->x = placeX(which == 0 ? headerAlign : footerAlign, pageW, widthOf(text));
            // Heights count from the lower edge: on a page of 297 mm the header stands at 287 and
            // the footer at 13.
            record->y = which == 0 ? pageH - 10.0 : 13.0;
            record->height = 3.0;
            record->angle = 0.0;
            record->shade = 100.0;
            std::memcpy(record->text, text.c_str(), text.size() + 1);
            stamp(document, p, record, 0, &lf, 0);
            // The record lives only for the one call; each stamp gets a new one.
            delete record;
        }
    }
    measure->SelectFont(before);
    dvp::DvDeleteObject(font);
}

// ---- overlays ---------------------------------------------------------------------

void VcView::PrintOverlayLines(dvp::DvDC* dc) {
    // The scales are read from the device once for the whole list.
    const PaperMap map(dc);
    for (const VS_BATCH_LINE* l = overlayLines; l; l = l->next) {
        dc->MoveTo(map.X(l->x1), map.Y(l->y1));
        dc->LineTo(map.X(l->x2), map.Y(l->y2));
    }
}

void VcView::PrintOverlayArcs(dvp::DvDC* dc) {
    const PaperMap map(dc);
    constexpr double kDegree = 3.14159265358979323846 / 180.0;
    for (const VS_BATCH_ARC* a = overlayArcs; a; a = a->next) {
        // Whole millimetres and degrees.
        const double cx = std::trunc(a->x), cy = std::trunc(a->y), r = std::trunc(a->radius);
        const double start = std::trunc(a->start), end = std::trunc(a->end);
        // A single NaN or infinity makes the sum non-finite, so this one test covers all five
        // values. Such an arc is left out and the next one is drawn.
        if (!std::isfinite(cx + cy + r + start + end))
            continue;
        const double middle = (start + end) / 2.0;
        auto at = [&](double degrees, int* x, int* y) {
            *x = map.X(cx + r * std::cos(degrees * kDegree));
            *y = map.Y(cy + r * std::sin(degrees * kDegree));
        };
        int sx, sy, mx, my, ex, ey;
        at(start, &sx, &sy);
        at(middle, &mx, &my);
        at(end, &ex, &ey);
        // The arc is given by the box around its circle. The top takes cy + r because y points up
        // on the paper.
        const int left = map.X(cx - r), top = map.Y(cy + r);
        const int right = map.X(cx + r), bottom = map.Y(cy - r);
        // The ends are compared as device points, because 0 and 360 degrees differ as numbers but
        // meet on the paper. The middle, 180 in that case, then splits the circle.
        if (sx != ex || sy != ey) {
            dc->Arc(left, top, right, bottom, sx, sy, ex, ey);
        } else {
            // A full circle: its two halves.
            dc->Arc(left, top, right, bottom, sx, sy, mx, my);
            dc->Arc(left, top, right, bottom, mx, my, ex, ey);
        }
    }
}

void VcView::PrintOverlayImagesAndTexts(dvp::DvDC* dc) {
    const PaperMap map(dc);
    if (overlayImages) {
        // The plug-in is asked for only when there are images. If it or its entry is missing, the
        // images are left out and the texts are still drawn.
        dvp::DvModule pictport = vgGVariable.library.GetInstance(VD_PLUGIN_PICTPORT, 0);
        auto draw =
            pictport
                ? reinterpret_cast<DrawImageRectFn>(dvp::ModuleSymbol(pictport, "DrawImageRect"))
                : nullptr;
        // Width and height are lengths, so they are only scaled; the printer's offset belongs to
        // positions.
        for (const VS_BATCH_IMAGE* i = overlayImages; i && draw; i = i->next)
            draw(i->path, &gl, map.X(i->x), map.Y(i->y), DeviceInt(i->width * map.px),
                 DeviceInt(i->height * map.py));
    }
    auto fontFailed = [] {
        char text[] = "TTF Creation failed !";
        VgMessageBox(text);
    };
    for (const VS_BATCH_TEXT* t = overlayTexts; t; t = t->next) {
        const double height = t->height * map.py;
        // Checked before the casts below, which are undefined for values an integer cannot hold. A
        // failure ends the method: the remaining texts and the grid texts are not drawn.
        if (!std::isfinite(height) || !std::isfinite(t->angle) || std::fabs(height) > 1e6) {
            fontFailed();
            return;
        }
        dvp::DvLogFont lf;
        lf.lfHeight = static_cast<int32_t>(height);
        // Font angles count in tenths of a degree, and the remainder keeps them within one turn:
        // 450 degrees become 90 and are stored as 900. Both fields get the same angle, so the
        // letters turn with their line.
        lf.lfEscapement = lf.lfOrientation = static_cast<int32_t>(std::fmod(t->angle, 360.0) * 10);
        lf.lfWeight = 400;
        lf.lfOutPrecision = 7; // TrueType
        dvp::DvFont* font = dvp::DvCreateFontIndirect(&lf);
        if (!font) {
            fontFailed();
            return;
        }
        dvp::DvFont* before = dc->SelectFont(font);
        // A shade of 100 gives 0, 50 gives 128 and 0 gives 256. The value is clamped before the
        // cast, and one that is not finite turns black.
        const double g = (1.0 - t->shade / 100.0) * 256.0;
        dc->SetTextColor(Grey(std::isfinite(g) ? static_cast<int>(std::clamp(g, -1.0, 256.0)) : 0));
        dc->SetBkMode(dvp::DV_TRANSPARENT);
        // The length stops at 256 bytes even if the text has no ending zero.
        dc->TextOut(map.X(t->x), map.Y(t->y), t->text, static_cast<int>(strnlen(t->text, 256)));
        dc->SelectFont(before);
        dvp::DvDeleteObject(font);
    }
    // The slots run row by row from the top left: slot 5 is row 1, column 2, the right end of the
    // middle row.
    for (int slot = 0; slot < 9; ++slot) {
        const VS_GRID_TEXT& grid = gridTexts[slot];
        // Written as a negated range so that NaN, which fails every comparison, is skipped too.
        if (grid.text.empty() || !(grid.size >= 0.0 && grid.size <= 100.0) ||
            !(grid.shade >= 0.0 && grid.shade <= 100.0))
            continue;
        // The size is a percentage of the printable height: 2 on 7000 units gives lines of 140.
        const int line = static_cast<int>(map.height * grid.size / 100.0);
        const int lines =
            1 + static_cast<int>(std::count(grid.text.begin(), grid.text.end(), '\n'));
        const int row = slot / 3, col = slot % 3;
        const int extent = lines * line;
        // The block of lines is placed as a whole. Three lines of 140 make 420, so on 7000 units
        // the middle row starts at 3290 and the bottom row at 6580.
        const int top = row == 0 ? 0 : row == 1 ? map.height / 2 - extent / 2 : map.height - extent;
        unsigned format = col == 0   ? dvp::DV_DT_LEFT
                          : col == 1 ? dvp::DV_DT_CENTER
                                     : dvp::DV_DT_RIGHT;
        // Set for one line only, since in this mode line breaks would not start new lines.
        if (lines == 1)
            format |= dvp::DV_DT_SINGLELINE;
        dvp::DvLogFont lf;
        lf.lfHeight = line;
        dvp::DvFont* font = dvp::DvCreateFontIndirect(&lf);
        if (!font) {
            fontFailed();
            return;
        }
        dvp::DvFont* before = dc->SelectFont(font);
        dc->SetTextColor(Grey(256 - static_cast<int>(grid.shade * 256.0 / 100.0)));
        dc->SetBkMode(dvp::DV_TRANSPARENT);
        VgDrawPageText(dc, grid.text, 0, top, map.width, top + extent, format | dvp::DV_DT_NOCLIP);
        dc->SelectFont(before);
        dvp::DvDeleteObject(font);
    }
}
