// Scanning through SANE: the scanner chosen, one page acquired into memory
// for an image document, and that page written as a PNG file the program
// then opens like any picture. Pages are held here, by document, until
// they are written.
#include <sane/sane.h>
#include <sane/saneopts.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "corvane/VcPluginContract.h"
#include "corvane/VgReaderKit.h"
#include "dvpaint/DvPaint.h"
#include "dvplatform/DvModule.h"

namespace {

struct Page {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0xFFRRGGBB, rows top first
};

struct Settings {
    std::string device;          // chosen by ScanSOURCESELECT; empty: the first one
    std::int32_t resolution = 0; // dots per inch; 0 the scanner's own
    std::int32_t colorBits = 0;  // 1, 8 or 24; 0 the scanner's own
};

std::mutex gLock;
Settings gSettings;
std::map<const VcFile*, Page> gPages;

// Sanitizer builds: SANE's library and the backends it has loaded stay
// loaded to the end, so that the leak check names the backends' own leaks;
// unloaded first (the plug-in goes, a new start drops the old backends),
// they would have none.
void KeepSaneLoadedForLeakCheck() {
    dvp::KeepModulesForLeakCheck("libsane");
}

// SANE is started once and not ended after each call: several backends
// keep state past sane_exit that a second sane_init then frees again. It is
// started afresh only when its configuration has changed (SANE reads which
// backends to load when it starts). A session holds the
// device one call opened.
class Session {
public:
    Session() {
        static std::mutex lock;
        std::lock_guard guard(lock);
        static bool started = false;
        static std::string startedWith;
        const std::string now = Configuration();
        if (started && now != startedWith) {
            sane_exit();
            started = false;
        }
        if (!started) {
            started = sane_init(nullptr, nullptr) == SANE_STATUS_GOOD;
            startedWith = now;
            KeepSaneLoadedForLeakCheck();
        }
        ok_ = started;
    }
    ~Session() {
        if (handle_)
            sane_close(handle_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    bool Ok() const { return ok_; }
    // The device of that name, or the first one there is.
    std::string Pick(const std::string& wanted) const {
        const SANE_Device** list = nullptr;
        const bool listed = ok_ && sane_get_devices(&list, SANE_TRUE) == SANE_STATUS_GOOD;
        // The backends are loaded as the devices are asked for.
        KeepSaneLoadedForLeakCheck();
        if (!listed || !list)
            return {};
        for (int i = 0; list[i]; ++i)
            if (wanted.empty() || wanted == list[i]->name)
                return list[i]->name;
        return {};
    }
    SANE_Handle Open(const std::string& name) {
        if (ok_ && !name.empty() && sane_open(name.c_str(), &handle_) != SANE_STATUS_GOOD)
            handle_ = nullptr;
        KeepSaneLoadedForLeakCheck();
        return handle_;
    }

private:
    // The folder SANE reads and the list of backends it loads from there.
    static std::string Configuration() {
        const char* dir = std::getenv("SANE_CONFIG_DIR");
        std::string key = dir ? dir : "";
        const std::string list = (dir && *dir ? std::string(dir) : std::string("/etc/sane.d")) +
                                 "/dll.conf";
        if (std::FILE* f = std::fopen(list.c_str(), "rb")) {
            key += '\n';
            char buffer[4096];
            size_t n = 0;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && key.size() < (1u << 20))
                key.append(buffer, n);
            std::fclose(f);
        }
        return key;
    }

    bool ok_ = false;
    SANE_Handle handle_ = nullptr;
};

// Sets the named option when the device has it and lets it be set.
void SetOption(SANE_Handle h, const char* name, const void* value) {
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
        if (!d)
            return;
        if (d->name && std::strcmp(d->name, name) == 0 && SANE_OPTION_IS_SETTABLE(d->cap)) {
            std::vector<char> buffer(static_cast<size_t>(std::max<SANE_Int>(d->size, 4)));
            if (d->type == SANE_TYPE_STRING) {
                std::strncpy(buffer.data(), static_cast<const char*>(value), buffer.size() - 1);
            } else {
                // Numbers come as whole numbers; a fixed-point option takes them so.
                SANE_Word w = *static_cast<const SANE_Int*>(value);
                if (d->type == SANE_TYPE_FIXED)
                    w = SANE_FIX(w);
                std::memcpy(buffer.data(), &w, sizeof w);
            }
            sane_control_option(h, i, SANE_ACTION_SET_VALUE, buffer.data(), nullptr);
            return;
        }
    }
}

// True when the device's source option offers that value.
bool SourceHas(SANE_Handle h, const char* value) {
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
        if (!d)
            return false;
        if (d->name && std::strcmp(d->name, SANE_NAME_SCAN_SOURCE) == 0 &&
            d->constraint_type == SANE_CONSTRAINT_STRING_LIST)
            for (const SANE_String_Const* v = d->constraint.string_list; v && *v; ++v)
                if (std::strcmp(*v, value) == 0)
                    return true;
    }
}

// The device's resolution in dots per inch; 0 when it does not say.
double Resolution(SANE_Handle h) {
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
        if (!d)
            return 0;
        if (d->name && std::strcmp(d->name, SANE_NAME_SCAN_RESOLUTION) == 0 &&
            d->size == sizeof(SANE_Word) &&
            (d->type == SANE_TYPE_INT || d->type == SANE_TYPE_FIXED)) {
            SANE_Word w = 0;
            if (sane_control_option(h, i, SANE_ACTION_GET_VALUE, &w, nullptr) != SANE_STATUS_GOOD)
                return 0;
            return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : w;
        }
    }
}

// One sample of a line at x in channel c of n channels, scaled to 8 bits.
std::uint32_t Sample(const unsigned char* line, int x, int c, int n, int depth) {
    const int index = x * n + c;
    if (depth == 1)
        return (line[index / 8] >> (7 - index % 8)) & 1 ? 0 : 255; // 1 is black
    if (depth == 16)
        return line[index * 2 + 1];
    return line[index];
}

// The page the device scans, or why not (noPages: the feeder is empty).
bool Acquire(SANE_Handle h, Page* page, std::string* why, bool* noPages = nullptr) {
    const SANE_Status started = sane_start(h);
    if (started != SANE_STATUS_GOOD) {
        if (noPages)
            *noPages = started == SANE_STATUS_NO_DOCS;
        *why = started == SANE_STATUS_NO_DOCS ? "no page is in the feeder"
                                              : "the scanner did not start";
        return false;
    }
    SANE_Parameters p{};
    if (sane_get_parameters(h, &p) != SANE_STATUS_GOOD || p.bytes_per_line <= 0 ||
        p.pixels_per_line <= 0 || !p.last_frame ||
        (p.format != SANE_FRAME_GRAY && p.format != SANE_FRAME_RGB) ||
        (p.depth != 1 && p.depth != 8 && p.depth != 16)) {
        sane_cancel(h);
        *why = "the scanner sends a picture of a form this program does not read";
        return false;
    }
    std::vector<unsigned char> data;
    std::vector<unsigned char> block(32768);
    // A hand scanner does not know its length: at most a long page.
    const size_t limit = static_cast<size_t>(p.bytes_per_line) * 40000;
    for (;;) {
        SANE_Int got = 0;
        const SANE_Status s = sane_read(h, block.data(), static_cast<SANE_Int>(block.size()), &got);
        if (s == SANE_STATUS_EOF)
            break;
        if (s != SANE_STATUS_GOOD || data.size() + static_cast<size_t>(got) > limit) {
            sane_cancel(h);
            *why = "the scan broke off";
            return false;
        }
        data.insert(data.end(), block.begin(), block.begin() + got);
    }
    sane_cancel(h);
    const size_t bpl = static_cast<size_t>(p.bytes_per_line);
    const int lines = static_cast<int>(data.size() / bpl);
    if (lines < 1) {
        *why = "the scanner sent no line";
        return false;
    }
    const int n = p.format == SANE_FRAME_RGB ? 3 : 1;
    page->width = p.pixels_per_line;
    page->height = lines;
    page->pixels.resize(static_cast<size_t>(page->width) * static_cast<size_t>(lines));
    for (int y = 0; y < lines; ++y) {
        const unsigned char* line = data.data() + static_cast<size_t>(y) * bpl;
        for (int x = 0; x < page->width; ++x) {
            const std::uint32_t r = Sample(line, x, 0, n, p.depth);
            const std::uint32_t g = n == 3 ? Sample(line, x, 1, n, p.depth) : r;
            const std::uint32_t b = n == 3 ? Sample(line, x, 2, n, p.depth) : r;
            page->pixels[static_cast<size_t>(y) * static_cast<size_t>(page->width) +
                         static_cast<size_t>(x)] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    return true;
}

} // namespace

// 0 when a scanner is there to use (the first, unless one was chosen), 1
// when there is none.
DV_PLUGIN_ENTRY(ScanSOURCESELECT)(dvui::DvWnd*) {
    Session sane;
    std::lock_guard guard(gLock);
    const std::string name = sane.Pick(gSettings.device);
    if (name.empty()) {
        VgTraceLoad("pictport", "scanner", "no scanner was found");
        return 1;
    }
    gSettings.device = name;
    return 0;
}

DV_PLUGIN_ENTRY(ScanCAPABILITIESSET)(int32_t resolution, int32_t colorBits, int32_t) {
    std::lock_guard guard(gLock);
    gSettings.resolution = std::max<int32_t>(0, resolution);
    gSettings.colorBits = colorBits == 1 || colorBits == 8 || colorBits == 24 ? colorBits : 0;
    return 0;
}

namespace {

// The chosen scanner opened with the chosen resolution and depth.
SANE_Handle OpenScanner(Session& sane) {
    Settings settings;
    {
        std::lock_guard guard(gLock);
        settings = gSettings;
    }
    SANE_Handle h = sane.Open(sane.Pick(settings.device));
    if (!h) {
        VgTraceLoad("pictport", "scanner", "no scanner could be opened");
        return nullptr;
    }
    // The scanner's own resolution, unless one was chosen or its own is
    // one no page can be scanned at.
    SANE_Int dpi = settings.resolution;
    if (dpi <= 0 && Resolution(h) < 10)
        dpi = 75;
    if (dpi > 0)
        SetOption(h, SANE_NAME_SCAN_RESOLUTION, &dpi);
    if (settings.colorBits != 0)
        SetOption(h, SANE_NAME_SCAN_MODE,
                  settings.colorBits == 24  ? SANE_VALUE_SCAN_MODE_COLOR
                  : settings.colorBits == 8 ? SANE_VALUE_SCAN_MODE_GRAY
                                            : SANE_VALUE_SCAN_MODE_LINEART);
    return h;
}

bool WriteTiffPages(const std::vector<Page>& pages, const char* path) {
    TIFF* tif = TIFFOpen(path, "w");
    if (!tif)
        return false;
    bool ok = true;
    for (const Page& page : pages) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(page.width));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(page.height));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_DEFLATE);
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        std::vector<unsigned char> row(static_cast<size_t>(page.width) * 3);
        for (int y = 0; y < page.height && ok; ++y) {
            for (int x = 0; x < page.width; ++x) {
                const std::uint32_t p = page.pixels[static_cast<size_t>(y) * page.width + x];
                row[static_cast<size_t>(x) * 3] = static_cast<unsigned char>(p >> 16);
                row[static_cast<size_t>(x) * 3 + 1] = static_cast<unsigned char>(p >> 8);
                row[static_cast<size_t>(x) * 3 + 2] = static_cast<unsigned char>(p);
            }
            ok = TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0) == 1;
        }
        ok = ok && TIFFWriteDirectory(tif) == 1;
    }
    TIFFClose(tif);
    return ok;
}

} // namespace

DV_PLUGIN_ENTRY(ScanACQUIRE)(VcFile* image, dvui::DvWnd*, int32_t) {
    if (!image)
        return 1;
    {
        std::lock_guard guard(gLock);
        gPages.erase(image);
    }
    Session sane;
    SANE_Handle h = OpenScanner(sane);
    if (!h)
        return 1;
    Page page;
    std::string why;
    if (!Acquire(h, &page, &why)) {
        VgTraceLoad("pictport", "scanner", why);
        return 1;
    }
    std::lock_guard guard(gLock);
    gPages[image] = std::move(page);
    return 0;
}

// Every page of the feeder (a scanner without one: one page) into one
// TIFF file at path. 0 when written.
DV_PLUGIN_ENTRY(ScanPAGES)(dvui::DvWnd*, const char* path, int) {
    if (!path || !*path)
        return 1;
    Session sane;
    SANE_Handle h = OpenScanner(sane);
    if (!h)
        return 1;
    const char* feeder = "Automatic Document Feeder";
    const bool fed = SourceHas(h, feeder);
    if (fed)
        SetOption(h, SANE_NAME_SCAN_SOURCE, feeder);
    std::vector<Page> pages;
    // A feeder holds a pile of pages, not an endless one.
    constexpr size_t kMostPages = 500;
    for (;;) {
        Page page;
        std::string why;
        bool empty = false;
        if (!Acquire(h, &page, &why, &empty)) {
            if (empty && !pages.empty())
                break;
            VgTraceLoad("pictport", "scanner", why);
            return 1;
        }
        pages.push_back(std::move(page));
        if (!fed || pages.size() >= kMostPages)
            break;
    }
    return WriteTiffPages(pages, path) ? 0 : 1;
}

// The acquired page as a PNG file (whatever format is asked: the program
// opens it as a picture); the page is let go once written.
DV_PLUGIN_ENTRY(SaveSCANIMAGE)(VcFile* image, const char* path, int, int) {
    Page page;
    {
        std::lock_guard guard(gLock);
        auto at = gPages.find(image);
        if (at == gPages.end() || !path)
            return 1;
        page = std::move(at->second);
        gPages.erase(at);
    }
    dvp::DvImage out(page.width, page.height);
    for (int y = 0; y < page.height; ++y)
        std::memcpy(reinterpret_cast<unsigned char*>(out.Bits()) +
                        static_cast<size_t>(y) * static_cast<size_t>(out.BytesPerLine()),
                    page.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(page.width),
                    static_cast<size_t>(page.width) * 4);
    return out.SavePng(path) ? 0 : 1;
}
