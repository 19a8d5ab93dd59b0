#include "corvane/VgFileType.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "corvane/VgGVariable.h"
#include "corvane/VgUtil.h"
#include "VgInitFile.h"

namespace {

struct ExtRow {
    const char* ext;
    short type;
    short id;
};

// Extensions compared without regard to letter case.
constexpr ExtRow kExtensions[] = {
    {"igs", 1, 11},    {"iges", 1, 11},   {"jama", 1, 11},   {"stp", 2, 15},
    {"step", 2, 15},   {"stl", 3, 13},    {"model", 4, 14},  {"mod", 4, 14},
    {"cat", 4, 14},    {"exp", 4, 14},    {"mdr", 5, 33},    {"mdl", 6, 34},
    {"dxf", 9, 31},    {"dxb", 9, 31},    {"gbr", 16, 37},   {"gb", 16, 37},
    {"gbx", 16, 37},   {"gl", 19, 30},    {"hpgl", 19, 30},  {"hpg", 19, 30},
    {"hp", 19, 30},    {"plt", 19, 30},   {"gl2", 19, 30},   {"hgl", 19, 30},
    {"prn", 19, 30},   {"hpp", 19, 30},   {"x_t", 22, 20},   {"xmt_txt", 22, 20},
    {"x_b", 22, 20},   {"xmt_bin", 22, 20}, {"wrl", 27, 54}, {"vrml", 27, 54},
    {"mdw", 29, 34},   {"udw", 29, 34},   {"mdv", 30, 39},   {"gul", 32, 40},
    {"bkg", 32, 40},   {"hwp", 33, 41},   {"hml", 33, 58},   {"hwpml", 33, 58},
    {"mrk", 34, 2},    {"hwd", 37, 42},   {"hgn", 37, 42},   {"dgn", 38, 35},
    {"dwf", 43, 32},   {"iso", 44, 12},   {"nc", 44, 12},    {"obj", 45, 55},
    {"sat", 46, 10},   {"3ds", 48, 55},   {"sldprt", 50, 16}, {"sldasm", 50, 16},
    {"sldlfp", 50, 16}, {"slddrw", 51, 16}, {"raw", 52, 55}, {"mi", 54, 38},
    {"txt", 65, 43},   {"htm", 66, 59},   {"html", 66, 59},  {"xml", 66, 59},
    {"cgm", 67, 63},   {"zip", 69, 43},   {"ps", 70, 43},    {"eps", 70, 43},
    {"epsi", 70, 43},  {"tif", 82, 50},   {"tiff", 82, 50},  {"cals", 82, 50},
    {"bmp", 83, 50},   {"wmf", 83, 50},   {"gif", 84, 50},   {"jpeg", 85, 50},
    {"jpg", 85, 50},   {"vda", 86, 56},   {"smf", 87, 55},   {"asm", 88, 57},
    {"g", 88, 57},     {"gs", 88, 57},    {"iam", 89, 61},   {"ipt", 89, 61},
    {"idw", 90, 61},   {"dvm", 95, 21},   {"asc", 96, 62},   {"idi", 98, 64},
};

constexpr const char* kMedia[] = {
    "avi", "wav", "mpeg", "mpg", "mp3", "asf", "asx", "wm", "wma", "wax", "wmv",
    "wvx", "mpe", "mlv", "mp2", "mpv2", "mpa", "m3u", "mid", "midi", "rmi",
};

constexpr const char* kRaster[] = {
    "afx", "att", "brk", "clp", "cut", "dcx", "ddb", "dib", "exif", "gx2", "ico",
    "iff", "img", "kfx", "msp", "ncr", "pbm", "pcd", "pcx", "pgm", "pic", "png",
    "pnm", "ppm", "sgi", "sun", "tga", "wpg", "xbm", "xpm", "xwd", "pac",
};

bool Is(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

template <size_t N> bool In(const char* ext, const char* const (&list)[N]) {
    for (const char* e : list)
        if (Is(ext, e))
            return true;
    return false;
}

// Only a regular file is opened to be examined: opening a FIFO waits for a
// writer, and a folder or a device has no content to tell its type by.
std::FILE* OpenRegularFile(const char* path) {
    const int fd = path ? open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (fd < 0)
        return nullptr;
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    std::FILE* f = fdopen(fd, "rb");
    if (!f)
        close(fd);
    return f;
}

// A path that names something other than a regular file (a folder, a FIFO,
// a device) cannot be examined; a path that names nothing may still be
// typed by its extension.
bool NamesSpecialFile(const char* path) {
    struct stat st{};
    return path && stat(path, &st) == 0 && !S_ISREG(st.st_mode);
}

short DwgType(const char* path, short* pluginId) {
    std::FILE* f = OpenRegularFile(path);
    if (!f) {
        *pluginId = 43;
        return 91;
    }
    unsigned char b[8] = {};
    if (std::fread(b, 1, sizeof b, f) < sizeof b) {
        // A short file leaves the missing bytes zero.
    }
    std::fclose(f);
    std::uint32_t first = b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24);
    std::uint32_t second = b[4] | (b[5] << 8) | (b[6] << 16) | (std::uint32_t(b[7]) << 24);
    if (first != 16 && first != 12)
        second = (second >> 24) | ((second >> 8) & 0xFF00) | ((second << 8) & 0xFF0000) |
                 (second << 24);
    if (second == 0x7FFF) {
        *pluginId = 62;
        return 97;
    }
    *pluginId = 31;
    return 8;
}

} // namespace

short VgGetFileType(VcString& path, short* pluginId, short flag) {
    if (NamesSpecialFile(path.GetString()))
        return -1;
    short type = VgGetFileTypeByExt(path, pluginId, flag);
    if (type == 0 || type == 40)
        type = VgGetFileTypeByContent(path, *pluginId);
    return type;
}

short VgGetFileTypeByExt(VcString& path, short* pluginId, short flag) {
    // The name is used as given: a blank at either end is part of it.
    const char* text = path.GetString() ? path.GetString() : "";
    std::string ext(std::strlen(text) + 1, '\0');
    if (VgGetFileExtension(text, ext.data()) != 1)
        return 40;
    const char* e = ext.c_str();
    *pluginId = 0;
    VS_GVARIABLE& g = vgGVariable;
    VgClearUninstalledOffice(g);

    if (Is(e, "dwg"))
        return DwgType(text, pluginId);
    if (Is(e, "pdf")) {
        if (flag == 1) {
            *pluginId = 59;
            return 66;
        }
        if (flag == 0 && g.acrobat != 0) {
            *pluginId = 59;
            return 64;
        }
        if (g.acrobat == 0 || g.officeMode) {
            *pluginId = 43;
            return 64;
        }
        *pluginId = 59;
        return 66;
    }
    struct Office {
        const char* ext;
        std::int32_t setting;
        short type;
    };
    const Office office[] = {
        {"xls", g.msExcel, 61}, {"ppt", g.msPowerPoint, 63}, {"doc", g.msWord, 62},
        {"rtf", g.msWord, 68}};
    for (const Office& o : office) {
        if (!Is(e, o.ext))
            continue;
        if (o.setting == 0 || g.officeMode) {
            *pluginId = 43;
            return o.type;
        }
        *pluginId = 59;
        return 66;
    }
    if (In(e, kMedia)) {
        *pluginId = 51;
        return 49;
    }
    if (In(e, kRaster)) {
        *pluginId = 50;
        return 80;
    }
    for (const ExtRow& row : kExtensions) {
        if (Is(e, row.ext)) {
            *pluginId = row.id;
            return row.type;
        }
    }
    *pluginId = 43;
    return 0;
}

namespace {

// The file as a stream opened in text mode on the system the formats come
// from: CR LF reads as LF.
class TextStream {
public:
    explicit TextStream(std::FILE* f) : f_(f) {}

    int Get() {
        int c = std::fgetc(f_);
        if (c == '\r') {
            int d = std::fgetc(f_);
            if (d == '\n')
                return '\n';
            if (d != EOF)
                std::ungetc(d, f_);
        }
        return c;
    }
    void Rewind() { std::rewind(f_); }

    // Up to n bytes from the start, zero-filled past the end.
    std::string Prefix(size_t n) {
        Rewind();
        std::string out(n, '\0');
        for (size_t i = 0; i < n; ++i) {
            int c = Get();
            if (c == EOF)
                break;
            out[i] = static_cast<char>(c);
        }
        return out;
    }

    // Line `n` (from 1) as fgets with a buffer of max + 1 bytes gives it,
    // from the start of the file, without its line break and cut at a zero
    // byte; empty when the file has fewer lines.
    std::string Line(int n, size_t max) {
        Rewind();
        std::string line;
        for (int i = 0; i < n; ++i) {
            line.clear();
            int c = 0;
            bool any = false;
            while (line.size() < max && (c = Get()) != EOF) {
                any = true;
                line += static_cast<char>(c);
                if (c == '\n')
                    break;
            }
            if (!any)
                return {};
        }
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        return std::string(line.c_str());
    }

    // The rest of the current line, then line breaks skipped as fgets would.
    std::string NextLine(size_t max) {
        std::string line;
        int c;
        while (line.size() < max && (c = Get()) != EOF && c != '\n')
            line += static_cast<char>(c);
        return line;
    }

private:
    std::FILE* f_;
};

bool BeginsNoCase(const std::string& s, const char* prefix) {
    return strncasecmp(s.c_str(), prefix, std::strlen(prefix)) == 0;
}

// Reads `text` at the stream's position, letter case ignored.
bool Follows(TextStream& in, const char* text) {
    for (const char* p = text; *p; ++p) {
        int c = in.Get();
        if (c == EOF || std::tolower(c) != std::tolower(static_cast<unsigned char>(*p)))
            return false;
    }
    return true;
}

// The DXF version: 10 for AC1009, 12 for AC1012 or a CLASSES section, 9 when
// the end of the file comes first.
short DxfType(TextStream& in) {
    in.Rewind();
    for (;;) {
        int c = in.Get();
        if (c == EOF)
            return 9;
        if (c == '$') {
            if (!Follows(in, "ACADVER"))
                continue;
            in.NextLine(79);                    // rest of the $ACADVER line
            in.NextLine(79);                    // its group code
            std::string value = in.NextLine(79); // the version
            if (BeginsNoCase(value, "AC1009"))
                return 10;
            if (BeginsNoCase(value, "AC1012"))
                return 12;
        } else if (c == 'C' || c == 'c') {
            if (Follows(in, "LASSES"))
                return 12;
        }
    }
}

bool IsHpglLine(const std::string& line) {
    static const char* const kStarts[] = {"PAPERINDEX", ";",  "IN", "SP", "VS", "PA", "RO",
                                          "SC",         "IP", "..R", "LT", "\x1b%-1B", "%-12345"};
    for (const char* s : kStarts)
        if (BeginsNoCase(line, s))
            return true;
    return false;
}

short ByContent(TextStream& in, short& id) {
    auto result = [&](short type, short plugin) {
        id = plugin;
        return type;
    };
    std::string raw = in.Prefix(64);
    std::string head = std::string(raw.c_str(), strnlen(raw.c_str(), 30)); // 30 bytes as a string
    auto& b = raw;

    if (static_cast<unsigned char>(b[0]) == 0x1F && static_cast<unsigned char>(b[1]) == 0x9D)
        return result(14, 38);
    if (strncasecmp(b.c_str() + 1, "beta1.1", 7) == 0)
        return result(5, 34);
    if (strcasecmp(head.c_str(), "pElOrIaN mDlFiLe") == 0)
        return result(6, 34);
    if (strcasecmp(head.c_str(), "bRiSk pEn mOdEl fIlE") == 0)
        return result(7, 34);
    if (strncasecmp(b.c_str(), "Tarnel-Win File", 15) == 0)
        return result(29, 34);
    if (BeginsNoCase(head, "II") || BeginsNoCase(head, "MM"))
        return result(80, 50);
    if (b[0] == '\0')
        return result(0, 0);
    if (BeginsNoCase(head, "BM") || BeginsNoCase(head, "srcdocid"))
        return result(80, 50);
    if (BeginsNoCase(head, "AC"))
        return result(8, 31);
    if (strcasecmp(in.Line(2, 29).c_str(), "SECTION") == 0)
        return result(DxfType(in), 31);
    if (in.Line(1, 29).find("(DWF V") != std::string::npos)
        return result(43, 32);

    std::string line1 = in.Line(1, 79);
    if (line1.size() >= 73 && (line1[72] == 'S' || line1[72] == 'G'))
        return result(1, 11);
    if (strcasecmp(line1.c_str(), "#~1") == 0 || strcasecmp(line1.c_str(), "#~2") == 0)
        return result(14, 38);
    if ((BeginsNoCase(line1, "G") && !line1.empty() && line1.back() == '*') ||
        (line1.size() >= 2 && line1.front() == '%' && line1.back() == '%'))
        return result(16, 37);
    if (BeginsNoCase(line1, "O") || BeginsNoCase(line1, ":"))
        return result(44, 12);
    for (int n = 1; n <= 20; ++n)
        if (IsHpglLine(in.Line(n, 79)))
            return result(19, 30);
    if (BeginsNoCase(in.Line(5, 79), "I-DEAS"))
        return result(96, 62);
    if (strncasecmp(b.c_str() + 28, "I-DEAS", 6) == 0)
        return result(97, 62);
    if (BeginsNoCase(line1, "11.0") || BeginsNoCase(line1, "22.0"))
        return result(18, 0);
    if (b.compare(2, 4, "UGII") == 0)
        return result(21, 19);
    if (b.compare(0, 4, "#UGC") == 0)
        return result(88, 57);
    if (in.Line(1, 127).find("xml version") != std::string::npos &&
        in.Line(2, 127).find("<!-- #SDRC_IDI_V") != std::string::npos)
        return result(98, 64);
    return result(0, 0);
}

} // namespace

short VgGetFileTypeByContent(VcString& path, short& pluginId) {
    std::FILE* f = OpenRegularFile(path.GetString());
    if (!f)
        return -1;
    TextStream in(f);
    short type = ByContent(in, pluginId);
    std::fclose(f);
    return type;
}

short VgGetDimByFileType(short type) {
    switch (type) {
    case 1: case 2: case 4: case 21: case 22: case 38: case 44: case 46: case 86: case 88:
    case 89: case 93:
        return 4;
    case 3: case 27: case 45: case 48: case 50: case 52: case 87: case 95: case 98:
        return 5;
    case 29: case 30: case 31: case 42: case 43: case 51: case 54: case 67: case 90: case 92:
    case 96: case 97:
        return 1;
    case 32: case 33: case 34: case 37: case 60: case 61: case 62: case 63: case 64: case 65:
    case 66: case 68:
        return 3;
    default:
        if (type >= 5 && type <= 20)
            return 1;
        if (type >= 80 && type <= 85)
            return 2;
        return 0;
    }
}

short VgGetDgnDimType(VcString path) {
    std::FILE* f = OpenRegularFile(path.GetString());
    if (!f)
        return 1;
    int c = std::fgetc(f);
    std::fclose(f);
    return (c != EOF && (c & 0x80)) ? 4 : 1;
}

short VgMakeLongFileName(const char* path, char* longPath) {
    if (!longPath || !path)
        return 1;
    struct stat st{};
    if (stat(path, &st) != 0)
        return 1;
    return 1;
}
