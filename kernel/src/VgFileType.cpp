/*
 * Finds a document's type and the plug-in that reads it, first from the name's extension and then,
 * when that settles nothing, from the first bytes and lines of the file. A path that names a
 * folder, FIFO or device is refused before either step. The content tests run in a fixed order and
 * the first match wins, so the order is part of the rules. The type then gives a kind (3D, facet,
 * 2D, raster, document), which is compared with a current kind when a file is to be added. Plug-in
 * ids go out through the caller's variable, and some early returns leave it as it was.
 */
#include "corvane/VgFileType.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <zlib.h>

#include "corvane/VcPluginContract.h"
#include "dvplatform/DvBytes.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgUtil.h"
#include "VgInitFile.h"

namespace {

// Rows are searched from the top, after the special cases, kMedia and kRaster, so an extension
// that also stood in one of those would never get this far.
struct ExtRow {
    const char* ext;
    short type;
    short id;
};

// Extensions compared without regard to letter case.
constexpr ExtRow kExtensions[] = {
    {"igs", VD_DOC_IGES, VD_PLUGIN_NEUTRALIS},
    {"iges", VD_DOC_IGES, VD_PLUGIN_NEUTRALIS},
    {"jama", VD_DOC_IGES, VD_PLUGIN_NEUTRALIS},
    {"stp", VD_DOC_STEP, VD_PLUGIN_PARTCOURIER},
    {"step", VD_DOC_STEP, VD_PLUGIN_PARTCOURIER},
    {"stl", VD_DOC_STL, VD_PLUGIN_STEREOPORT},
    {"model", VD_DOC_CATIA, VD_PLUGIN_AEROFOLD},
    {"mod", VD_DOC_CATIA, VD_PLUGIN_AEROFOLD},
    {"cat", VD_DOC_CATIA, VD_PLUGIN_AEROFOLD},
    {"exp", VD_DOC_CATIA, VD_PLUGIN_AEROFOLD},
    {"mdr", VD_DOC_MDR, VD_PLUGIN_MODELPORT},
    {"mdl", VD_DOC_MDL, VD_PLUGIN_TARNELPORT},
    {"dxf", VD_DOC_DXF, VD_PLUGIN_ACADPORT},
    {"dxb", VD_DOC_DXF, VD_PLUGIN_ACADPORT},
    {"gbr", VD_DOC_GERBER, VD_PLUGIN_PHOTOPLOT},
    {"gb", VD_DOC_GERBER, VD_PLUGIN_PHOTOPLOT},
    {"gbx", VD_DOC_GERBER, VD_PLUGIN_PHOTOPLOT},
    {"gl", VD_DOC_HPGL, VD_PLUGIN_PENPLOT},
    {"hpgl", VD_DOC_HPGL, VD_PLUGIN_PENPLOT},
    {"hpg", VD_DOC_HPGL, VD_PLUGIN_PENPLOT},
    {"hp", VD_DOC_HPGL, VD_PLUGIN_PENPLOT},
    {"plt", VD_DOC_HPGL, VD_PLUGIN_PENPLOT},
    {"gl2", VD_DOC_HPGL, VD_PLUGIN_PENPLOT},
    {"hgl", VD_DOC_HPGL, VD_PLUGIN_PENPLOT},
    {"prn", VD_DOC_HPGL, VD_PLUGIN_PENPLOT},
    {"hpp", VD_DOC_HPGL, VD_PLUGIN_PENPLOT},
    {"x_t", VD_DOC_PARASOLID, VD_PLUGIN_KERNPORT_PARASOLID},
    {"xmt_txt", VD_DOC_PARASOLID, VD_PLUGIN_KERNPORT_PARASOLID},
    {"x_b", VD_DOC_PARASOLID, VD_PLUGIN_KERNPORT_PARASOLID},
    {"xmt_bin", VD_DOC_PARASOLID, VD_PLUGIN_KERNPORT_PARASOLID},
    {"wrl", VD_DOC_VRML, VD_PLUGIN_WORLDSCAN},
    {"vrml", VD_DOC_VRML, VD_PLUGIN_WORLDSCAN},
    {"wrz", VD_DOC_VRML, VD_PLUGIN_WORLDSCAN},
    {"mdw", VD_DOC_MDW, VD_PLUGIN_TARNELPORT},
    {"udw", VD_DOC_MDW, VD_PLUGIN_TARNELPORT},
    {"mdv", VD_DOC_MDV, VD_PLUGIN_VECTOR_IMAGE},
    {"gul", VD_DOC_WATERMARK, VD_PLUGIN_STAMPPORT},
    {"bkg", VD_DOC_WATERMARK, VD_PLUGIN_STAMPPORT},
    {"hwp", VD_DOC_HWP, VD_PLUGIN_HANGULPORT},
    {"hml", VD_DOC_HWP, VD_PLUGIN_HWPCONV},
    {"hwpml", VD_DOC_HWP, VD_PLUGIN_HWPCONV},
    {"mrk", VD_DOC_MRK, VD_PLUGIN_MRK},
    {"hwd", VD_DOC_QWL, VD_PLUGIN_QUILLPORT},
    {"hgn", VD_DOC_QWL, VD_PLUGIN_QUILLPORT},
    {"dgn", VD_DOC_DGN, VD_PLUGIN_CELLPLAN},
    {"dwf", VD_DOC_DWF, VD_PLUGIN_NETSHEET},
    {"iso", VD_DOC_ISO_NC, VD_PLUGIN_NORMPORT},
    {"nc", VD_DOC_ISO_NC, VD_PLUGIN_NORMPORT},
    {"obj", VD_DOC_OBJ, VD_PLUGIN_TRISPORT},
    {"sat", VD_DOC_SAT, VD_PLUGIN_BREPSCAN},
    {"3ds", VD_DOC_3DS, VD_PLUGIN_TRISPORT},
    {"sldprt", VD_DOC_SOLIDWORKS, VD_PLUGIN_SWIFTPART},
    {"sldasm", VD_DOC_SOLIDWORKS, VD_PLUGIN_SWIFTPART},
    {"sldlfp", VD_DOC_SOLIDWORKS, VD_PLUGIN_SWIFTPART},
    {"slddrw", VD_DOC_SOLIDWORKS_DRAWING, VD_PLUGIN_SWIFTPART},
    {"raw", VD_DOC_RAW, VD_PLUGIN_TRISPORT},
    {"mi", VD_DOC_MI, VD_PLUGIN_DRAFTPORT},
    {"txt", VD_DOC_TXT, VD_PLUGIN_PAGEFILTER},
    {"htm", VD_DOC_HTML, VD_PLUGIN_WEBLET},
    {"html", VD_DOC_HTML, VD_PLUGIN_WEBLET},
    {"xml", VD_DOC_HTML, VD_PLUGIN_WEBLET},
    {"cgm", VD_DOC_CGM, VD_PLUGIN_METAPORT},
    {"zip", VD_DOC_ZIP, VD_PLUGIN_PAGEFILTER},
    {"ps", VD_DOC_POSTSCRIPT, VD_PLUGIN_PAGEFILTER},
    {"eps", VD_DOC_POSTSCRIPT, VD_PLUGIN_PAGEFILTER},
    {"epsi", VD_DOC_POSTSCRIPT, VD_PLUGIN_PAGEFILTER},
    {"tif", VD_DOC_TIFF, VD_PLUGIN_PICTPORT},
    {"tiff", VD_DOC_TIFF, VD_PLUGIN_PICTPORT},
    {"cals", VD_DOC_TIFF, VD_PLUGIN_PICTPORT},
    {"bmp", VD_DOC_BMP, VD_PLUGIN_PICTPORT},
    {"wmf", VD_DOC_BMP, VD_PLUGIN_PICTPORT},
    {"gif", VD_DOC_GIF, VD_PLUGIN_PICTPORT},
    {"jpeg", VD_DOC_JPEG, VD_PLUGIN_PICTPORT},
    {"jpg", VD_DOC_JPEG, VD_PLUGIN_PICTPORT},
    {"vda", VD_DOC_VDA, VD_PLUGIN_AUTOSURFPORT},
    {"smf", VD_DOC_SMF, VD_PLUGIN_TRISPORT},
    {"asm", VD_DOC_PROE, VD_PLUGIN_PARAMPORT},
    {"g", VD_DOC_PROE, VD_PLUGIN_PARAMPORT},
    {"gs", VD_DOC_PROE, VD_PLUGIN_PARAMPORT},
    {"iam", VD_DOC_INVENTOR, VD_PLUGIN_ASSEMBLO},
    {"ipt", VD_DOC_INVENTOR, VD_PLUGIN_ASSEMBLO},
    {"idw", VD_DOC_INVENTOR_DRAWING, VD_PLUGIN_ASSEMBLO},
    {"dvm", VD_DOC_DVM, VD_PLUGIN_DVMPORT},
    {"asc", VD_DOC_IDEAS_ASCII, VD_PLUGIN_RAVELPORT},
    {"idi", VD_DOC_IDEAS_IDI, VD_PLUGIN_RAVELPORT_3D},
};

constexpr const char* kMedia[] = {
    "avi", "wav", "mpeg", "mpg", "mp3",  "asf", "asx", "wm",  "wma",  "wax", "wmv",
    "wvx", "mpe", "mlv",  "mp2", "mpv2", "mpa", "m3u", "mid", "midi", "rmi",
};

// Formats with a type of their own, such as gif, jpg and tif, stand in kExtensions instead.
// Listing one here too would turn it into VD_DOC_RASTER, since this list is searched first.
constexpr const char* kRaster[] = {
    "afx", "att", "brk", "clp", "cut", "dcx", "ddb", "dib", "exif", "gx2", "ico",
    "iff", "img", "kfx", "msp", "ncr", "pbm", "pcd", "pcx", "pgm",  "pic", "png",
    "pnm", "ppm", "sgi", "sun", "tga", "wpg", "xbm", "xpm", "xwd",  "pac",
};

bool Is(const char* a, const char* b) {
    return strcasecmp(a, b) == 0;
}

template <size_t N> bool In(const char* ext, const char* const (&list)[N]) {
    for (const char* e : list)
        if (Is(ext, e))
            return true;
    return false;
}

// Only a regular file is opened to be examined: opening a FIFO waits for a
// writer, and a folder or a device has no content to tell its type by.
std::FILE* OpenRegularFile(const char* path) {
    // O_NONBLOCK makes the open of a FIFO return at once, so that fstat below can turn it down. A
    // null path takes the same way out as a failed open.
    const int fd = path ? open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (fd < 0)
        return nullptr;
    struct stat st{};
    // The check is made on the open descriptor, not on the path, so it speaks of the very file
    // that will be read even if the name passes to another file meanwhile.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    // From here the stream owns the descriptor and fclose closes both. When fdopen fails nothing
    // owns it, hence the close by hand.
    std::FILE* f = fdopen(fd, "rb");
    if (!f)
        close(fd);
    return f;
}

// A path that names something other than a regular file (a folder, a FIFO,
// a device) cannot be examined; a path that names nothing may still be
// typed by its extension.
bool NamesSpecialFile(const char* path) {
    // stat follows symbolic links, so a link to a folder counts as the folder.
    struct stat st{};
    return path && stat(path, &st) == 0 && !S_ISREG(st.st_mode);
}

// Tells two formats with the same extension apart by eight bytes. With 10 00 00 00 FF 7F 00 00 the
// first word is 16, so the second is read low byte first and gives 0x7FFF: VD_DOC_IDEAS_DRAWING.
// With 00 00 00 10 00 00 7F FF the first word is neither 16 nor 12, so the second is read high
// byte first and gives 0x7FFF again. Other values of the second word mean DWG, and so does an
// empty file, whose bytes stay zero.
short DwgType(const char* path, short* pluginId) {
    std::FILE* f = OpenRegularFile(path);
    if (!f) {
        *pluginId = VD_PLUGIN_PAGEFILTER;
        return VD_DOC_NONE;
    }
    unsigned char b[8] = {};
    if (std::fread(b, 1, sizeof b, f) < sizeof b) {
        // A short file leaves the missing bytes zero.
    }
    std::fclose(f);
    // The second word is in the byte order the first one shows.
    const std::uint32_t first = dvp::LoadLE<std::uint32_t>(b);
    const std::uint32_t second = first == 16 || first == 12 ? dvp::LoadLE<std::uint32_t>(b + 4)
                                                            : dvp::LoadBE<std::uint32_t>(b + 4);
    if (second == 0x7FFF) {
        *pluginId = VD_PLUGIN_RAVELPORT;
        return VD_DOC_IDEAS_DRAWING;
    }
    *pluginId = VD_PLUGIN_ACADPORT;
    return VD_DOC_DWG;
}

// A gzip stream whose text starts as a VRML world does. Only the first
// bytes are inflated, whatever the stream would unpack to.
bool GzipVrml(const char* path) {
    std::FILE* f = OpenRegularFile(path);
    if (!f)
        return false;
    unsigned char magic[2] = {};
    // Checked by hand because gzread passes a file without a gzip header through unchanged; a
    // plain text starting with #VRML would otherwise count as compressed.
    const bool gzip = std::fread(magic, 1, 2, f) == 2 && magic[0] == 0x1F && magic[1] == 0x8B;
    // The stream reads the file already opened and checked.
    const int fd = gzip && std::fseek(f, 0, SEEK_SET) == 0 ? dup(fileno(f)) : -1;
    // fd is a duplicate, so it outlives this fclose. Both share one file position, which is why
    // the stream was put back to the start before dup.
    std::fclose(f);
    if (fd < 0)
        return false;
    // On success the gz stream takes fd over and gzclose closes it; on failure it still has to be
    // closed here.
    gzFile z = gzdopen(fd, "rb");
    if (!z) {
        close(fd);
        return false;
    }
    char head[5] = {};
    // A short stream gives fewer than five bytes and a damaged one may give -1; the test of n
    // turns both down. head has no ending zero, so memcmp is used and not a string function.
    const int n = gzread(z, head, sizeof head);
    gzclose(z);
    return n == int(sizeof head) && std::memcmp(head, "#VRML", sizeof head) == 0;
}

// "scene.wrl.gz": the extension the name has under its ".gz".
bool GzipOfVrmlName(const char* path) {
    // For scene.wrl.gz n is 12, the last three characters match, and the remaining nine,
    // scene.wrl, give wrl. The path must not be null. A name under three characters is turned down
    // before path + n - 3 could point ahead of it.
    const size_t n = std::strlen(path);
    if (n < 3 || strcasecmp(path + n - 3, ".gz") != 0)
        return false;
    const std::string inner(path, n - 3);
    std::string ext(inner.size() + 1, '\0');
    if (VgGetFileExtension(inner.c_str(), ext.data()) != 1)
        return false;
    return Is(ext.c_str(), "wrl") || Is(ext.c_str(), "vrml");
}

} // namespace

// Returns -1 for a special file, with *pluginId untouched. Otherwise the extension decides, so a
// missing part.stp is still VD_DOC_STEP. pluginId must not be null, since it is used without a
// test. flag has an effect on pdf names alone.
short VgGetFileType(VcString& path, short* pluginId, short flag) {
    if (NamesSpecialFile(path.GetString()))
        return -1;
    short type = VgGetFileTypeByExt(path, pluginId, flag);
    // The content step replaces the plug-in chosen by extension, except when the file cannot be
    // opened: then VD_DOC_UNREADABLE comes back with the earlier *pluginId.
    if (type == VD_DOC_UNKNOWN || type == VD_DOC_NO_EXTENSION)
        type = VgGetFileTypeByContent(path, *pluginId);
    return type;
}

// Goes from the special to the general: dwg, gz, pdf, office files, media, raster, then the table.
// A name without an extension returns before *pluginId is set.
short VgGetFileTypeByExt(VcString& path, short* pluginId, short flag) {
    // The name is used as given: a blank at either end is part of it.
    const char* text = path.GetString() ? path.GetString() : "";
    std::string ext(std::strlen(text) + 1, '\0');
    if (VgGetFileExtension(text, ext.data()) != 1)
        return VD_DOC_NO_EXTENSION;
    const char* e = ext.c_str();
    *pluginId = VD_PLUGIN_NONE;
    VS_GVARIABLE& g = vgGVariable;
    // Takes the live settings by reference, so it has to come before acrobat, msWord, msExcel and
    // msPowerPoint are read below.
    VgClearUninstalledOffice(g);

    if (Is(e, "dwg"))
        return DwgType(text, pluginId);
    // A gzip-compressed world goes to the VRML reader, which unpacks it.
    if (Is(e, "gz") && (GzipOfVrmlName(text) || GzipVrml(text))) {
        *pluginId = VD_PLUGIN_WORLDSCAN;
        return VD_DOC_VRML;
    }
    if (Is(e, "pdf")) {
        // A flag of 1 gives the HTML type whatever the settings say. With flag 0 the type is
        // VD_DOC_PDF either way, through WEBLET when acrobat is set and through PAGEFILTER when it
        // is 0.
        if (flag == 1) {
            *pluginId = VD_PLUGIN_WEBLET;
            return VD_DOC_HTML;
        }
        if (flag == 0 && g.acrobat != 0) {
            *pluginId = VD_PLUGIN_WEBLET;
            return VD_DOC_PDF;
        }
        // With acrobat set, this point is reached just for flags other than 0 and 1, so officeMode
        // matters for those alone. Flag 2, acrobat 1 and officeMode 0 end in VD_DOC_HTML below.
        if (g.acrobat == 0 || g.officeMode) {
            *pluginId = VD_PLUGIN_PAGEFILTER;
            return VD_DOC_PDF;
        }
        *pluginId = VD_PLUGIN_WEBLET;
        return VD_DOC_HTML;
    }
    struct Office {
        const char* ext;
        // Copied from g when the table is built, which happens on each call that gets this far. A
        // static table would freeze the first values and miss later changes of the settings.
        std::int32_t setting;
        short type;
    };
    // The word processor's, spreadsheet's and presentation program's files,
    // in their old, their open-document and their XML forms.
    const Office office[] = {
        {"xls", g.msExcel, VD_DOC_XLS},       {"xlsx", g.msExcel, VD_DOC_XLS},
        {"ods", g.msExcel, VD_DOC_XLS},       {"ppt", g.msPowerPoint, VD_DOC_PPT},
        {"pptx", g.msPowerPoint, VD_DOC_PPT}, {"odp", g.msPowerPoint, VD_DOC_PPT},
        {"doc", g.msWord, VD_DOC_DOC},        {"docx", g.msWord, VD_DOC_DOC},
        {"odt", g.msWord, VD_DOC_DOC},        {"rtf", g.msWord, VD_DOC_RTF}};
    for (const Office& o : office) {
        if (!Is(e, o.ext))
            continue;
        // Either condition keeps the file's own type. So report.xlsx with msExcel 1 and officeMode
        // 0 becomes VD_DOC_HTML for WEBLET, while msExcel 0 makes it VD_DOC_XLS for PAGEFILTER.
        if (o.setting == 0 || g.officeMode) {
            *pluginId = VD_PLUGIN_PAGEFILTER;
            return o.type;
        }
        *pluginId = VD_PLUGIN_WEBLET;
        return VD_DOC_HTML;
    }
    if (In(e, kMedia)) {
        *pluginId = VD_PLUGIN_MOVIEPORT;
        return VD_DOC_MEDIA;
    }
    if (In(e, kRaster)) {
        *pluginId = VD_PLUGIN_PICTPORT;
        return VD_DOC_RASTER;
    }
    for (const ExtRow& row : kExtensions) {
        if (Is(e, row.ext)) {
            *pluginId = row.id;
            return row.type;
        }
    }
    *pluginId = VD_PLUGIN_PAGEFILTER;
    // A gz name that holds no VRML world ends here too. The plug-in just set stands for a caller
    // that stops at the extension; VgGetFileType goes on to the content.
    return VD_DOC_UNKNOWN;
}

namespace {

// The file as a stream opened in text mode on the system the formats come
// from: CR LF reads as LF.
class TextStream {
public:
    // The FILE is borrowed: the class never closes it, and the caller must keep it open while the
    // stream is in use.
    explicit TextStream(std::FILE* f) : f_(f) {}

    // Looks one byte past a CR and pushes it back unless it is LF, so A CR LF B reads as A, LF, B,
    // while A CR B keeps its CR. One byte is all that ungetc is sure to take back.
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
    // rewind also clears the end-of-file mark and a pushed-back byte, so reading can begin again
    // after a scan that ran to the end.
    void Rewind() { std::rewind(f_); }

    // Up to n bytes from the start, zero-filled past the end.
    std::string Prefix(size_t n) {
        Rewind();
        // The string has length n even for an empty file, so callers can index it without a size
        // test. Positions count characters after CR LF folding, not bytes in the file.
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
            // Nothing read means the file ended before this line. An empty line still had its
            // break read, so it sets any.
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
        // The break is taken from the stream but not stored. At max characters the loop stops
        // early and leaves the remainder for the next call.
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
    // After a match the stream stands right behind the text, and DxfType counts on that to read
    // what comes after $ACADVER.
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
            return VD_DOC_DXF;
        if (c == '$') {
            if (!Follows(in, "ACADVER"))
                continue;
            in.NextLine(79);                     // rest of the $ACADVER line
            in.NextLine(79);                     // its group code
            // When $ACADVER, 1 and AC1009 stand on three lines, the first call returns the empty
            // rest, the second the 1 and this one AC1009. Another version, AC1015 for one, matches
            // neither test, and the scan goes on in search of CLASSES.
            std::string value = in.NextLine(79); // the version
            if (BeginsNoCase(value, "AC1009"))
                return VD_DOC_DXF_AC1009;
            if (BeginsNoCase(value, "AC1012"))
                return VD_DOC_DXF_AC1012;
        } else if (c == 'C' || c == 'c') {
            if (Follows(in, "LASSES"))
                return VD_DOC_DXF_AC1012;
        }
    }
}

bool IsHpglLine(const std::string& line) {
    static const char* const kStarts[] = {"PAPERINDEX", ";",        "IN",     "SP", "VS",
                                          "PA",         "RO",       "SC",     "IP", "..R",
                                          "LT",         "\x1b%-1B", "%-12345"};
    // A prefix is enough, and some are two letters or a single semicolon, so a good deal of
    // ordinary text would match. ByContent has to try DXF, IGES and its first Gerber test before
    // this one.
    for (const char* s : kStarts)
        if (BeginsNoCase(line, s))
            return true;
    return false;
}

// A Gerber text whose first line is no statement of its own: after blanks,
// stars and G04 comments comes a statement, a parameter block ("%" and a
// two-letter code) or a data word (G, D, X, Y with a number), ended by "*".
bool GerberAfterComments(TextStream& in) {
    std::string text = in.Prefix(4096);
    // Cutting at the first zero byte also matters to strchr below, which would find a zero at the
    // end of its own list and accept it.
    text.resize(strnlen(text.c_str(), text.size()));
    size_t at = 0;
    bool skipped = false; // a star or a comment: a first line that is no statement
    auto blank = [&](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    auto upper = [](char c) { return char(std::toupper(static_cast<unsigned char>(c))); };
    for (;;) {
        for (; at < text.size() && (blank(text[at]) || text[at] == '*'); ++at)
            if (text[at] == '*')
                skipped = true;
        // G04 and its short form G4 open a comment that runs to the next star. A digit after G4
        // makes it another code, as in G41, which is left for the statement tests. The size test
        // covers text[at + 2], the furthest character looked at.
        if (at + 2 < text.size() && upper(text[at]) == 'G' &&
            (text.compare(at + 1, 2, "04") == 0 || (text[at + 1] == '4' && !digit(text[at + 2])))) {
            const size_t star = text.find('*', at);
            if (star == std::string::npos)
                return false;
            at = star + 1;
            skipped = true;
            continue;
        }
        break;
    }
    // Nothing skipped means the text starts with its statement, a case left to the first-line test
    // in ByContent.
    if (!skipped || at >= text.size())
        return false;
    const size_t star = text.find('*', at);
    if (star == std::string::npos || star == at)
        return false;
    // For "G04 test*" followed by "%FSLAX24Y24*%" the comment is skipped and this is %FSLAX24Y24,
    // accepted for the two letters after the percent sign.
    const std::string statement = text.substr(at, star - at);
    // A line break is not among the characters let through, so a statement spread over two lines
    // is refused.
    for (char c : statement)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || std::strchr("%+-.,$ ", c)))
            return false;
    const char c0 = upper(statement[0]);
    if (c0 == '%')
        return statement.size() >= 3 && std::isalpha(static_cast<unsigned char>(statement[1])) &&
               std::isalpha(static_cast<unsigned char>(statement[2]));
    if (c0 == 'G' || c0 == 'D')
        return statement.size() >= 2 && digit(statement[1]);
    // Coordinates may carry a sign, so X-100Y20D02 passes here, while G and D need a digit at
    // once.
    if (c0 == 'X' || c0 == 'Y')
        return statement.size() >= 2 &&
               (digit(statement[1]) || statement[1] == '-' || statement[1] == '+');
    return false;
}

// Returns at the first signature that fits, with id set by result. Tests that look at the text by
// lines rewind the stream themselves, so they do not depend on where the one before stopped.
short ByContent(TextStream& in, short& id) {
    auto result = [&](short type, short plugin) {
        id = plugin;
        return type;
    };
    std::string raw = in.Prefix(64);
    // raw, also called b, keeps 64 characters with any zeros, for tests at an offset. head ends at
    // the first zero or after 30 characters, for tests on the text as a whole.
    std::string head = std::string(raw.c_str(), strnlen(raw.c_str(), 30)); // 30 bytes as a string
    auto& b = raw;

    // The mark of files packed by compress. The casts are needed where char is signed: 0x9D would
    // be negative there and never equal the constant.
    if (static_cast<unsigned char>(b[0]) == 0x1F && static_cast<unsigned char>(b[1]) == 0x9D)
        return result(VD_DOC_DRAFT, VD_PLUGIN_DRAFTPORT);
    // Looks from the second character on, whatever the first one is, even zero. It has to stay
    // above the zero test further down, which would give up on such a file.
    if (strncasecmp(b.c_str() + 1, "beta1.1", 7) == 0)
        return result(VD_DOC_MDR, VD_PLUGIN_TARNELPORT);
    // The whole of head is compared, so a zero byte or the end of the file must come right after
    // the text.
    if (strcasecmp(head.c_str(), "pElOrIaN mDlFiLe") == 0)
        return result(VD_DOC_MDL, VD_PLUGIN_TARNELPORT);
    if (strcasecmp(head.c_str(), "bRiSk pEn mOdEl fIlE") == 0)
        return result(VD_DOC_MDL_BRISK, VD_PLUGIN_TARNELPORT);
    if (strncasecmp(b.c_str(), "Tarnel-Win File", 15) == 0)
        return result(VD_DOC_MDW, VD_PLUGIN_TARNELPORT);
    // II and MM are the byte order marks that open a TIFF file. The result is the general raster
    // type, not VD_DOC_TIFF.
    if (BeginsNoCase(head, "II") || BeginsNoCase(head, "MM"))
        return result(VD_DOC_RASTER, VD_PLUGIN_PICTPORT);
    if (b[0] == '\0')
        return result(VD_DOC_UNKNOWN, VD_PLUGIN_NONE);
    if (BeginsNoCase(head, "BM") || BeginsNoCase(head, "srcdocid"))
        return result(VD_DOC_RASTER, VD_PLUGIN_PICTPORT);
    if (BeginsNoCase(head, "AC"))
        return result(VD_DOC_DWG, VD_PLUGIN_ACADPORT);
    // A DXF file opens with a group code on its first line and SECTION on the second, so the
    // second line tells it.
    if (strcasecmp(in.Line(2, 29).c_str(), "SECTION") == 0)
        return result(DxfType(in), VD_PLUGIN_ACADPORT);
    if (in.Line(1, 29).find("(DWF V") != std::string::npos)
        return result(VD_DOC_DWF, VD_PLUGIN_NETSHEET);

    std::string line1 = in.Line(1, 79);
    // IGES lines have their section letter in column 73, index 72 here: S for the start section, G
    // for the global one. The 79 characters of line1 reach past that column, and the size test
    // guards the index.
    if (line1.size() >= 73 && (line1[72] == 'S' || line1[72] == 'G'))
        return result(VD_DOC_IGES, VD_PLUGIN_NEUTRALIS);
    if (strcasecmp(line1.c_str(), "#~1") == 0 || strcasecmp(line1.c_str(), "#~2") == 0)
        return result(VD_DOC_DRAFT, VD_PLUGIN_DRAFTPORT);
    if ((BeginsNoCase(line1, "G") && !line1.empty() && line1.back() == '*') ||
        (line1.size() >= 2 && line1.front() == '%' && line1.back() == '%'))
        return result(VD_DOC_GERBER, VD_PLUGIN_PHOTOPLOT);
    // One leading character is all this asks, as in the program number O1000. It must stay below
    // the IGES test, since an IGES start line is free text and may begin with O.
    if (BeginsNoCase(line1, "O") || BeginsNoCase(line1, ":"))
        return result(VD_DOC_ISO_NC, VD_PLUGIN_NORMPORT);
    // Line starts from the top on each call, so twenty lines cost up to 210 line reads (1 + 2 +
    // ... + 20), at no more than 79 characters apiece.
    for (int n = 1; n <= 20; ++n)
        if (IsHpglLine(in.Line(n, 79)))
            return result(VD_DOC_HPGL, VD_PLUGIN_PENPLOT);
    if (BeginsNoCase(in.Line(5, 79), "I-DEAS"))
        return result(VD_DOC_IDEAS_ASCII, VD_PLUGIN_RAVELPORT);
    // The text would end at character 34, past the 30 that head can hold, hence b.
    if (strncasecmp(b.c_str() + 28, "I-DEAS", 6) == 0)
        return result(VD_DOC_IDEAS_DRAWING, VD_PLUGIN_RAVELPORT);
    if (BeginsNoCase(line1, "11.0") || BeginsNoCase(line1, "22.0"))
        return result(VD_DOC_VERSIONED_TEXT, VD_PLUGIN_NONE);
    if (b.compare(2, 4, "UGII") == 0)
        return result(VD_DOC_UG, VD_PLUGIN_KERNPORT_UG);
    if (b.compare(0, 4, "#UGC") == 0)
        return result(VD_DOC_PROE, VD_PLUGIN_PARAMPORT);
    if (in.Line(1, 127).find("xml version") != std::string::npos &&
        in.Line(2, 127).find("<!-- #SDRC_IDI_V") != std::string::npos)
        return result(VD_DOC_IDEAS_IDI, VD_PLUGIN_RAVELPORT_3D);
    if (GerberAfterComments(in))
        return result(VD_DOC_GERBER, VD_PLUGIN_PHOTOPLOT);
    return result(VD_DOC_UNKNOWN, VD_PLUGIN_NONE);
}

} // namespace

short VgGetFileTypeByContent(VcString& path, short& pluginId) {
    // A failed open returns before pluginId is touched. GzipVrml opens the path a second time for
    // itself, so f is still at its start for the text tests.
    std::FILE* f = OpenRegularFile(path.GetString());
    if (!f)
        return VD_DOC_UNREADABLE;
    // Compressed bytes could pass for any of the text signatures below.
    if (GzipVrml(path.GetString())) {
        std::fclose(f);
        pluginId = VD_PLUGIN_WORLDSCAN;
        return VD_DOC_VRML;
    }
    TextStream in(f);
    short type = ByContent(in, pluginId);
    std::fclose(f);
    return type;
}

// Named cases are checked before the ranges under default, so a type whose number falls inside a
// range can still be given another kind by a case of its own.
short VgGetDimByFileType(short type) {
    switch (type) {
    case VD_DOC_IGES:
    case VD_DOC_STEP:
    case VD_DOC_CATIA:
    case VD_DOC_UG:
    case VD_DOC_PARASOLID:
    case VD_DOC_DGN:
    case VD_DOC_ISO_NC:
    case VD_DOC_SAT:
    case VD_DOC_VDA:
    case VD_DOC_PROE:
    case VD_DOC_INVENTOR:
    case VD_DOC_DGN_3D:
        return VD_KIND_3D;
    case VD_DOC_STL:
    case VD_DOC_VRML:
    case VD_DOC_OBJ:
    case VD_DOC_3DS:
    case VD_DOC_SOLIDWORKS:
    case VD_DOC_RAW:
    case VD_DOC_SMF:
    case VD_DOC_DVM:
    case VD_DOC_IDEAS_IDI:
        return VD_KIND_FACET;
    case VD_DOC_MDW:
    case VD_DOC_MDV:
    case VD_DOC_DRAWING_31:
    case VD_DOC_DRAWING_42:
    case VD_DOC_DWF:
    case VD_DOC_SOLIDWORKS_DRAWING:
    case VD_DOC_MI:
    case VD_DOC_CGM:
    case VD_DOC_INVENTOR_DRAWING:
    case VD_DOC_DGN_2D:
    case VD_DOC_IDEAS_ASCII:
    case VD_DOC_IDEAS_DRAWING:
        return VD_KIND_2D;
    case VD_DOC_WATERMARK:
    case VD_DOC_HWP:
    case VD_DOC_MRK:
    case VD_DOC_QWL:
    case VD_DOC_PAGES:
    case VD_DOC_XLS:
    case VD_DOC_DOC:
    case VD_DOC_PPT:
    case VD_DOC_PDF:
    case VD_DOC_TXT:
    case VD_DOC_HTML:
    case VD_DOC_RTF:
        return VD_KIND_DOCUMENT;
    default:
        // The range tests rest on the numeric order of the VD_DOC_ constants, so renumbering a
        // type can change its kind without any change here.
        if (VdTypeBetween(type, VD_DOC_MDR, VD_DOC_DRAWING_LAST))
            return VD_KIND_2D;
        if (VdTypeBetween(type, VD_DOC_RASTER, VD_DOC_JPEG))
            return VD_KIND_RASTER;
        return VD_KIND_UNKNOWN;
    }
}

// Returns 1 for raster and document kinds and the types listed, whatever currentKind is, 0 when
// the kind goes with currentKind, and 2 for the rest. An STL file is a facet and gives 0 beside a
// 3D model; a DWF file is 2D and gives 2 there.
short VgCheckAddDimension(VcString& path, short currentKind) {
    short plugin = 0;
    const short type = VgGetFileType(path, &plugin, 0);
    // For DGN the fixed answer by type is passed over and the file itself is asked. The 1 or 4
    // that comes back is used as a VD_KIND_ value, so the numbers have to agree.
    const short kind = type == VD_DOC_DGN ? VgGetDgnDimType(path) : VgGetDimByFileType(type);
    if (kind == VD_KIND_RASTER || kind == VD_KIND_DOCUMENT ||
        VdTypeIn(type, {VD_DOC_MDW, VD_DOC_HTML, VD_DOC_MDL, VD_DOC_POSTSCRIPT, VD_DOC_MEDIA}))
        return 1;
    auto model = [](short k) { return k == VD_KIND_3D || k == VD_KIND_FACET; };
    if (model(kind))
        return model(currentKind) ? 0 : 2;
    if (kind == VD_KIND_2D)
        return currentKind == VD_KIND_2D ? 0 : 2;
    return 2;
}

short VgGetDgnDimType(VcString path) {
    std::FILE* f = OpenRegularFile(path.GetString());
    if (!f)
        return 1;
    int c = std::fgetc(f);
    std::fclose(f);
    // The top bit of the first byte decides: 0xC8 has it and gives 4, 0x08 does not and gives 1.
    // An empty file gives 1, as does one that cannot be opened.
    return (c != EOF && (c & 0x80)) ? 4 : 1;
}

short VgMakeLongFileName(const char* path, char* longPath) {
    if (!longPath || !path)
        return 1;
    struct stat st {};
    if (stat(path, &st) != 0)
        return 1;
    return 1;
}

// These texts are file dialog filters: label and pattern in turn, with a bar after both, so that
// several can be joined end to end.
const char vgSaveRAWType[] = "RAW (*.raw)|*.raw|";
// Both entries have the same pattern, so the extension of the chosen name cannot tell ASCII from
// binary; that takes the entry picked. The two VRML versions below are alike in this.
const char vgSaveSTLType[] = "STL Ascii (*.stl)|*.stl|STL Binary (*.stl)|*.stl|";
const char vgSaveVRMLType[] = "VRML 1.0 (*.wrl)|*.wrl|VRML 2.0 (*.wrl)|*.wrl|";
const char vgSave3DSType[] = "3D Studio R3 (*.3ds)|*.3ds|";
const char vgSaveSTEPType[] = "STEP AP203 (*.stp)|*.stp|";
const char vgSaveIGESType[] = "IGES (*.igs;*.iges)|*.igs;*.iges|";
const char vgSaveDVSType[] = "Dravelin Assembly (*.dvs)|*.dvs|";
const char vgSaveDVZType[] = "Dravelin ZIP (*.dvz)|*.dvz|ZIP (*.zip)|*.zip|";
