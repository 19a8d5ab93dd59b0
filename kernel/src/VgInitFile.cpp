#include "VgInitFile.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "dvplatform/DvError.h"
#include "dvplatform/DvPaths.h"
#include "dvplatform/DvSafeFile.h"

namespace {

// The sections of the settings file, each named once.
constexpr const char* kBackColor = "[BACK_COLOR]";
constexpr const char* kEntityColor = "[ENTITY_COLOR]";
constexpr const char* kBlackWhite = "[BLACK_WHITE]";
constexpr const char* kZoomRatio = "[ZOOM_RATIO]";
constexpr const char* kMarkupColor = "[MARKUP_COLOR]";
constexpr const char* kMarkupWidth = "[MARKUP_WIDTH]";
constexpr const char* kMarkuptextFont = "[MARKUPTEXT_FONT]";
constexpr const char* kMarkupdimFont = "[MARKUPDIM_FONT]";
constexpr const char* kAutocadFontPath = "[AUTOCAD_FONT_PATH]";
constexpr const char* kAutocadXrefPath = "[AUTOCAD_XREF_PATH]";
constexpr const char* kAutocadDefaultFont = "[AUTOCAD_DEFAULT_FONT]";
constexpr const char* kAutocadFontList = "[AUTOCAD_FONT_LIST]";
constexpr const char* kVectorFontPath = "[VECTOR_FONT_PATH]";
constexpr const char* kPenSet = "[PEN_SET]";
constexpr const char* kUsePenwidth = "[USE_PENWIDTH]";
constexpr const char* kAppPath = "[APP_PATH]";
constexpr const char* kTmpPath = "[TMP_PATH]";
constexpr const char* kDocReadFont = "[DOC_READ_FONT]";
constexpr const char* kLanguage = "[LANGUAGE]";
constexpr const char* kSoftwareBuffering = "[SOFTWARE_BUFFERING]";
constexpr const char* kIgesReadByMemcopy = "[IGES_READ_BY_MEMCOPY]";
constexpr const char* kIgesWriteGroup = "[IGES_WRITE_GROUP]";
constexpr const char* kEventRecursive = "[EVENT_RECURSIVE]";
constexpr const char* kRegenAll = "[REGEN_ALL]";
constexpr const char* kCharset = "[CHARSET]";
constexpr const char* kEncodingHtml = "[ENCODING_HTML]";
constexpr const char* kApertureDefine = "[APERTURE_DEFINE]";
constexpr const char* kGerberIntegers = "[GERBER_INTEGERS]";
constexpr const char* kGerberDecimal = "[GERBER_DECIMAL]";
constexpr const char* kPemvishTolerance = "[PEMVISH_TOLERANCE]";
constexpr const char* kAcisScale = "[ACIS_SCALE]";
constexpr const char* kAcrobat = "[ACROBAT]";
constexpr const char* kMsword = "[MSWORD]";
constexpr const char* kMsexel = "[MSEXEL]";
constexpr const char* kMsppt = "[MSPPT]";
constexpr const char* kScanUi = "[SCAN_UI]";
constexpr const char* kAliasSetting = "[ALIAS_SETTING]";
constexpr const char* kFtpSession = "[FTP_SESSION]";
constexpr const char* kIlsServer = "[ILS_SERVER]";
constexpr const char* kPrintBlack = "[PRINT_BLACK]";
constexpr const char* k3DFILERender = "[3DFILE_RENDER]";
constexpr const char* kAnimation = "[ANIMATION]";
constexpr const char* kMarkupText = "[MARKUP_TEXT]";
constexpr const char* kArrowSize = "[ARROW_SIZE]";
constexpr const char* kFixedFlag = "[FIXED_FLAG]";
constexpr const char* kFixedSize = "[FIXED_SIZE]";
constexpr const char* kDimColor = "[DIM_COLOR]";
constexpr const char* kTextColor = "[TEXT_COLOR]";
constexpr const char* kColorLayer = "[COLOR_LAYER]";
constexpr const char* kPlugindllPath = "[PLUGINDLL_PATH]";
constexpr const char* kHeaderfooterOption = "[HEADERFOOTER_OPTION]";
constexpr const char* kPrintpenInfo = "[PRINTPEN_INFO]";

// A line beginning with one of them starts that section.
const char* const kSections[] = {
    kBackColor,
    kEntityColor,
    kBlackWhite,
    kZoomRatio,
    kMarkupColor,
    kMarkupWidth,
    kMarkuptextFont,
    kMarkupdimFont,
    kAutocadFontPath,
    kAutocadXrefPath,
    kAutocadDefaultFont,
    kAutocadFontList,
    kVectorFontPath,
    kPenSet,
    kUsePenwidth,
    kAppPath,
    kTmpPath,
    kDocReadFont,
    kLanguage,
    kSoftwareBuffering,
    kIgesReadByMemcopy,
    kIgesWriteGroup,
    kEventRecursive,
    kRegenAll,
    kCharset,
    kEncodingHtml,
    kApertureDefine,
    kGerberIntegers,
    kGerberDecimal,
    kPemvishTolerance,
    kAcisScale,
    kAcrobat,
    kMsword,
    kMsexel,
    kMsppt,
    kScanUi,
    kAliasSetting,
    kFtpSession,
    kIlsServer,
    kPrintBlack,
    k3DFILERender,
    kAnimation,
    kMarkupText,
    kArrowSize,
    kFixedFlag,
    kFixedSize,
    kDimColor,
    kTextColor,
    kColorLayer,
    kPlugindllPath,
    kHeaderfooterOption,
    kPrintpenInfo,
};

constexpr size_t kMaxLine = 254;

bool Starts(const std::string& line, const char* prefix) {
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

bool IsSectionLine(const std::string& line) {
    if (line.empty() || line[0] != '[')
        return false;
    for (const char* s : kSections)
        if (Starts(line, s))
            return true;
    return false;
}

// Lines of the file without their line break (CR LF or LF), cut to 254
// characters; a section line met where a value was expected is handed back,
// so a section with missing lines loses nothing that follows it.
class LineReader {
public:
    explicit LineReader(std::FILE* f) : f_(f) {}

    bool Next(std::string& line) {
        if (pushed_) {
            line = std::move(*pushed_);
            pushed_.reset();
            return true;
        }
        line.clear();
        int c;
        bool any = false;
        while ((c = std::fgetc(f_)) != EOF) {
            any = true;
            if (c == '\n')
                break;
            if (line.size() < kMaxLine + 1) // one more, to see a CR before LF
                line += static_cast<char>(c);
        }
        if (!any)
            return false;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > kMaxLine)
            line.resize(kMaxLine);
        return true;
    }

    // The next value line; false at the end of the file or at a section line.
    bool Value(std::string& line) {
        if (!Next(line))
            return false;
        if (IsSectionLine(line)) {
            pushed_ = line;
            return false;
        }
        return true;
    }

private:
    std::FILE* f_;
    std::optional<std::string> pushed_;
};

// Numbers parsed one after another from a line, as sscanf would, but without
// its undefined behaviour on out-of-range values and independent of locale.
class Numbers {
public:
    explicit Numbers(const std::string& line) : p_(line.c_str()), end_(p_ + line.size()) {}

    bool Int(std::int64_t& v) { return Parse(v); }
    bool Double(double& v) { return Parse(v); }
    // Up to n integers; how many were read.
    int Ints(std::int64_t* v, int n) {
        int i = 0;
        while (i < n && Int(v[i]))
            ++i;
        return i;
    }

private:
    template <typename T> bool Parse(T& v) {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t'))
            ++p_;
        if (p_ < end_ && *p_ == '+')
            ++p_;
        auto [next, ec] = std::from_chars(p_, end_, v);
        if (ec != std::errc() || next == p_)
            return false;
        p_ = next;
        return true;
    }
    const char* p_;
    const char* end_;
};

template <typename T> bool Fits(std::int64_t v) {
    return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
}

bool ReadColor(LineReader& in, DvColorRef& color) {
    std::string line;
    if (!in.Value(line))
        return false;
    std::int64_t v[3];
    if (Numbers(line).Ints(v, 3) == 3)
        color = dvp::DvRGB(static_cast<unsigned>(v[0]), static_cast<unsigned>(v[1]),
                           static_cast<unsigned>(v[2]));
    return true;
}

template <typename T> void ReadNumber(LineReader& in, T& field) {
    std::string line;
    std::int64_t v;
    if (in.Value(line) && Numbers(line).Int(v) && Fits<T>(v))
        field = static_cast<T>(v);
}

// A number checked against a range; out of range gives `fallback`.
void ReadRanged(LineReader& in, std::int16_t& field, int lo, int hi, std::int16_t fallback) {
    std::string line;
    std::int64_t v;
    if (in.Value(line) && Numbers(line).Int(v))
        field = (v >= lo && v <= hi) ? static_cast<std::int16_t>(v) : fallback;
}

void ReadText(LineReader& in, char* field, size_t size, bool evenEmpty) {
    std::string line;
    if (in.Value(line) && (evenEmpty || !line.empty()))
        VgCopyField(field, size, line);
}

// Converted, unpacked and downloaded files go to the temporary folder, and a
// restricted model deletes its copies there: a folder named in the file is
// taken only when it is as private as the program's own. Otherwise the
// program's own private folder stays in use.
void ReadTempPath(LineReader& in, VS_GVARIABLE& g) {
    std::string line;
    if (!in.Value(line) || line.empty())
        return;
    std::string dir = dvp::NativePath(line);
    if (dir.back() != '/')
        dir += '/';
    if (dir.size() < sizeof g.tempDirectory && dvp::IsPrivateDirectory(dir)) {
        VgCopyField(g.tempDirectory, sizeof g.tempDirectory, dir);
        return;
    }
    const std::string own = dvp::TempDirectory();
    if (!own.empty())
        VgCopyField(g.tempDirectory, sizeof g.tempDirectory, own);
}

void ReadFont(LineReader& in, VS_FONTINFO& font, std::int32_t& shared) {
    std::string line;
    if (!in.Value(line))
        return;
    if (!line.empty())
        VgCopyField(font.faceName, sizeof font.faceName, line);
    if (!in.Value(line))
        return;
    std::int64_t v[7];
    int n = Numbers(line).Ints(v, 7);
    if (n > 0 && Fits<std::int32_t>(v[0]))
        font.height = static_cast<std::int32_t>(v[0]);
    std::uint8_t* bytes[4] = {&font.italic, &font.underline, &font.strikeOut, &font.charSet};
    for (int i = 0; i < 4 && i + 1 < n; ++i)
        *bytes[i] = static_cast<std::uint8_t>(v[i + 1] & 0xFF);
    if (n > 5 && Fits<std::int32_t>(v[5]))
        font.size = static_cast<std::int32_t>(v[5]);
    if (n > 6 && Fits<std::int32_t>(v[6]))
        shared = static_cast<std::int32_t>(v[6]);
    ReadColor(in, font.color);
}

// Whitespace-separated words of a line.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

void FreeFtpSites(VcList& list) {
    auto pos = list.GetHeadPosition();
    while (pos)
        delete static_cast<VcFtpSite*>(list.GetNext(pos));
    list.RemoveAll();
}

void FreeIls(VS_GVARIABLE& g) {
    if (g.ilsServers) {
        for (int i = 0; i < g.ilsServerCount; ++i)
            std::free(g.ilsServers[i]);
        std::free(g.ilsServers);
    }
    g.ilsServers = nullptr;
    g.ilsServerCount = 0;
}

void ReadFtpSessions(LineReader& in, VS_GVARIABLE& g) {
    std::string line;
    std::int64_t count = 0;
    if (!in.Value(line) || !Numbers(line).Int(count))
        return;
    FreeFtpSites(g.ftpSessions);
    for (std::int64_t i = 0; i < count; ++i) {
        std::string names, numbers, user;
        if (!in.Value(names) || !in.Value(numbers) || !in.Value(user))
            return;
        std::vector<std::string> w = Words(names);
        if (w.empty())
            continue;
        auto* site = new VcFtpSite{};
        // Every text is cut to its field; a long word never spills into the next.
        VgCopyField(site->name, sizeof site->name, w[0]);
        if (w.size() > 1)
            VgCopyField(site->host, sizeof site->host, w[1]);
        std::int64_t v[2];
        int n = Numbers(numbers).Ints(v, 2);
        if (n > 0 && Fits<std::int16_t>(v[0]))
            site->anonymous = static_cast<std::int16_t>(v[0]);
        site->port = (n > 1 && Fits<std::int32_t>(v[1])) ? static_cast<std::int32_t>(v[1]) : 21;
        std::vector<std::string> u = Words(user);
        if (!u.empty())
            VgCopyField(site->user, sizeof site->user, u[0]);
        g.ftpSessions.AddTail(site);
    }
}

void ReadIlsServers(LineReader& in, VS_GVARIABLE& g) {
    std::string line;
    std::int64_t count = 0;
    if (!in.Value(line) || !Numbers(line).Int(count))
        return;
    FreeIls(g);
    std::vector<std::string> names;
    for (std::int64_t i = 0; i < count && i < std::numeric_limits<std::int16_t>::max(); ++i) {
        if (!in.Value(line))
            break;
        names.push_back(line);
    }
    if (names.empty())
        return;
    g.ilsServers = static_cast<char**>(std::calloc(names.size(), sizeof(char*)));
    if (!g.ilsServers)
        return;
    for (const std::string& n : names)
        g.ilsServers[g.ilsServerCount++] = strdup(n.c_str());
}

void ReadApertures(LineReader& in, VS_GVARIABLE& g) {
    std::string line;
    while (in.Value(line)) {
        Numbers nums(line);
        std::int64_t number;
        double inch, mm;
        if (!nums.Int(number))
            continue;
        if (number == 0)
            return;
        if (!Fits<std::int32_t>(number) || !nums.Double(inch) || !nums.Double(mm))
            continue;
        g.apertureList.AddHead(new VS_GBR_APER{static_cast<std::int32_t>(number), inch, mm});
    }
}

void ReadFontList(LineReader& in, VS_GVARIABLE& g) {
    std::string name, number, file;
    if (!in.Value(name) || !in.Value(number) || !in.Value(file) || name.empty())
        return;
    auto* entry = static_cast<VS_FONT_SUBST*>(std::calloc(1, sizeof(VS_FONT_SUBST)));
    if (!entry)
        return;
    VgCopyField(entry->fontName, sizeof entry->fontName, name);
    std::int64_t v;
    if (Numbers(number).Int(v) && Fits<std::int16_t>(v))
        entry->use = static_cast<std::int16_t>(v);
    VgCopyField(entry->substitute, sizeof entry->substitute, file);
    entry->next = g.fontSubstList;
    g.fontSubstList = entry;
}

void ReadOffice(LineReader& in, std::int32_t& field, short application) {
    ReadNumber(in, field);
    if (field == 1 && !GetInstallInform(application))
        field = 0;
}

void Skip(LineReader& in, int lines) {
    std::string line;
    while (lines-- > 0 && in.Value(line)) {
    }
}

} // namespace

void VgCopyField(char* dst, size_t size, const std::string& src) {
    size_t n = src.size() < size - 1 ? src.size() : size - 1;
    src.copy(dst, n);
    dst[n] = '\0';
}

void VgReadInitFile(VS_GVARIABLE& g, std::FILE* f) {
    LineReader in(f);
    std::string line;
    while (in.Next(line)) {
        auto is = [&](const char* name) { return Starts(line, name); };
        if (is(kBackColor)) {
            ReadColor(in, g.backColor);
        } else if (is(kEntityColor)) {
            ReadColor(in, g.entityColor);
        } else if (is(kBlackWhite)) {
            ReadNumber(in, g.blackWhite);
        } else if (is(kZoomRatio)) {
            if (in.Value(line)) {
                Numbers nums(line);
                for (double& z : g.zoomRatio)
                    if (!nums.Double(z))
                        break;
            }
        } else if (is(kMarkupColor)) {
            ReadColor(in, g.markupColor);
        } else if (is(kMarkupWidth)) {
            ReadNumber(in, g.markupWidth);
        } else if (is(kMarkuptextFont)) {
            ReadFont(in, g.markupTextFont, g.markupTextFont.weight);
        } else if (is(kMarkupdimFont)) {
            // Its seventh number is the shared value kept with the text font.
            ReadFont(in, g.markupDimFont, g.markupTextFont.weight);
        } else if (is(kAutocadFontPath)) {
            ReadText(in, g.acadFontPath, sizeof g.acadFontPath, true);
        } else if (is(kAutocadXrefPath)) {
            ReadText(in, g.acadXrefPath, sizeof g.acadXrefPath, true);
        } else if (is(kAutocadDefaultFont)) {
            ReadText(in, g.acadDefaultFont, sizeof g.acadDefaultFont, true);
        } else if (is(kAutocadFontList)) {
            ReadFontList(in, g);
        } else if (is(kVectorFontPath)) {
            ReadText(in, g.vectorFontPath, sizeof g.vectorFontPath, true);
        } else if (is(kPenSet)) {
            for (int i = 0; i < 17; ++i) {
                if (!in.Value(line))
                    break;
                Numbers nums(line);
                std::int64_t v[3];
                if (nums.Ints(v, 3) != 3)
                    continue;
                g.penColor[i] = dvp::DvRGB(static_cast<unsigned>(v[0]),
                                           static_cast<unsigned>(v[1]),
                                           static_cast<unsigned>(v[2]));
                nums.Double(g.penWidth[i]);
            }
        } else if (is(kUsePenwidth)) {
            if (in.Value(line) && !line.empty())
                g.usePenWidth = Starts(line, "FALSE") ? 0 : 1;
        } else if (is(kAppPath)) {
            ReadText(in, g.appPath, sizeof g.appPath, false);
        } else if (is(kTmpPath)) {
            ReadTempPath(in, g);
        } else if (is(kDocReadFont)) {
            if (in.Value(line) && !line.empty())
                g.docFont = line.c_str();
        } else if (is(kLanguage)) {
            ReadRanged(in, g.language, 0, 4, 0);
        } else if (is(kSoftwareBuffering)) {
            ReadNumber(in, g.softwareBuffering);
        } else if (is(kIgesReadByMemcopy)) {
            ReadNumber(in, g.igesReadByMemCopy);
        } else if (is(kIgesWriteGroup)) {
            ReadNumber(in, g.igesWriteGroup);
        } else if (is(kEventRecursive)) {
            ReadNumber(in, g.eventRecursive);
        } else if (is(kRegenAll)) {
            ReadNumber(in, g.regenAll);
        } else if (is(kCharset)) {
            ReadRanged(in, g.charSet, 4000, 4014, 4011);
        } else if (is(kEncodingHtml)) {
            ReadRanged(in, g.encodingHtml, 1101, 1117, 1115);
        } else if (is(kApertureDefine)) {
            ReadApertures(in, g);
        } else if (is(kGerberIntegers)) {
            ReadNumber(in, g.gerberIntegers);
        } else if (is(kGerberDecimal)) {
            ReadNumber(in, g.gerberDecimal);
        } else if (is(kPemvishTolerance)) {
            double v;
            if (in.Value(line) && Numbers(line).Double(v))
                g.tolerance = v;
        } else if (is(kAcisScale)) {
            double v;
            if (in.Value(line) && Numbers(line).Double(v))
                g.acisScale = v;
        } else if (is(kAcrobat)) {
            ReadOffice(in, g.acrobat, 0);
        } else if (is(kMsword)) {
            ReadOffice(in, g.msWord, 1);
        } else if (is(kMsexel)) {
            ReadOffice(in, g.msExcel, 2);
        } else if (is(kMsppt)) {
            ReadOffice(in, g.msPowerPoint, 3);
        } else if (is(kScanUi)) {
            std::int64_t v;
            if (in.Value(line) && Numbers(line).Int(v))
                g.scanUi = v == 1 ? 1 : 0;
        } else if (is(kAliasSetting)) {
            if (in.Value(line)) {
                std::int64_t v[3];
                int n = Numbers(line).Ints(v, 3);
                for (int i = 0; i < n; ++i)
                    if (Fits<std::int32_t>(v[i]))
                        g.aliasSetting[i] = static_cast<std::int32_t>(v[i]);
            }
        } else if (is(kFtpSession)) {
            ReadFtpSessions(in, g);
        } else if (is(kIlsServer)) {
            ReadIlsServers(in, g);
        } else if (is(kPrintBlack)) {
            if (in.Value(line)) {
                if (Starts(line, "TRUE"))
                    g.printBlack = 1;
                else if (Starts(line, "FALSE"))
                    g.printBlack = 0;
            }
        } else if (is(k3DFILERender)) {
            ReadNumber(in, g.render3D);
        } else if (is(kAnimation)) {
            ReadNumber(in, g.animation);
        } else if (is(kMarkupText) || is(kArrowSize) || is(kFixedFlag) || is(kFixedSize) ||
                   is(kDimColor) || is(kTextColor)) {
            Skip(in, 1);
        }
    }
}

namespace {

class Writer {
public:
    Writer& operator<<(const char* s) {
        text_ += s;
        return *this;
    }
    Writer& operator<<(const std::string& s) {
        text_ += s;
        return *this;
    }
    Writer& Int(std::int64_t v) {
        text_ += std::to_string(v);
        return *this;
    }
    Writer& Fixed(double v, int decimals) {
        char buf[400];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
        text_.append(buf, ec == std::errc() ? end : buf);
        return *this;
    }
    Writer& Color(DvColorRef c) {
        Int(dvp::DvRed(c)) << " ";
        Int(dvp::DvGreen(c)) << " ";
        return Int(dvp::DvBlue(c)) << "\n";
    }
    Writer& Section(const char* name) { return *this << name << "\n"; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

void WriteFont(Writer& w, const VS_FONTINFO& font, const std::int32_t* seventh) {
    w << font.faceName << "\n";
    w.Int(font.height) << " ";
    w.Int(font.italic) << " ";
    w.Int(font.underline) << " ";
    w.Int(font.strikeOut) << " ";
    w.Int(font.charSet) << " ";
    w.Int(font.size);
    if (seventh)
        w << " ", w.Int(*seventh);
    w << "\n";
    w.Color(font.color);
}

} // namespace

bool VgWriteInitFileTo(const VS_GVARIABLE& g, const std::string& path, std::string& error) {
    Writer w;
    w.Section(kBackColor).Color(g.backColor);
    w.Section(kEntityColor).Color(g.entityColor);
    w.Section(kBlackWhite).Int(g.blackWhite) << "\n";
    w.Section(kZoomRatio).Fixed(g.zoomRatio[0], 2) << " ";
    w.Fixed(g.zoomRatio[1], 2) << " ";
    w.Fixed(g.zoomRatio[2], 2) << "\n";
    w.Section(kMarkupColor).Color(g.markupColor);
    w.Section(kMarkupWidth).Int(g.markupWidth) << "\n";
    w.Section(kMarkuptextFont);
    WriteFont(w, g.markupTextFont, nullptr);
    w.Section(kMarkupdimFont);
    WriteFont(w, g.markupDimFont, &g.markupTextFont.weight);
    w.Section(kAutocadFontPath) << g.acadFontPath << "\n";
    w.Section(kAutocadXrefPath) << g.acadXrefPath << "\n";
    w.Section(kAutocadDefaultFont) << g.acadDefaultFont << "\n";
    for (const VS_FONT_SUBST* e = g.fontSubstList; e; e = e->next) {
        w.Section(kAutocadFontList) << e->fontName << "\n";
        w.Int(e->use) << "\n" << e->substitute << "\n";
    }
    w.Section(kVectorFontPath) << g.vectorFontPath << "\n";
    w.Section(kPenSet);
    for (int i = 0; i < 17; ++i) {
        w.Int(dvp::DvRed(g.penColor[i])) << " ";
        w.Int(dvp::DvGreen(g.penColor[i])) << " ";
        w.Int(dvp::DvBlue(g.penColor[i])) << " ";
        w.Fixed(g.penWidth[i], 2) << "\n";
    }
    w.Section(kUsePenwidth) << (g.usePenWidth ? "TRUE\n" : "FALSE\n");
    w.Section(kAppPath) << g.appPath << "\n";
    w.Section(kTmpPath) << g.tempDirectory << "\n";
    w.Section(kDocReadFont) << (g.docFont.GetString() ? g.docFont.GetString() : "") << "\n";
    w.Section(kLanguage).Int(g.language) << "\n";
    w.Section(kSoftwareBuffering).Int(g.softwareBuffering) << "\n";
    w.Section(kIgesReadByMemcopy).Int(g.igesReadByMemCopy) << "\n";
    w.Section(kIgesWriteGroup).Int(g.igesWriteGroup) << "\n";
    w.Section(kEventRecursive).Int(g.eventRecursive) << "\n";
    w.Section(kRegenAll).Int(g.regenAll) << "\n";
    w.Section(kCharset).Int(g.charSet) << "\n";
    w.Section(kEncodingHtml).Int(g.encodingHtml) << "\n";
    w.Section(kApertureDefine);
    auto pos = g.apertureList.GetHeadPosition();
    while (pos) {
        auto* a = static_cast<const VS_GBR_APER*>(g.apertureList.GetNext(pos));
        w.Int(a->number) << " ";
        w.Fixed(a->inch, 6) << " ";
        w.Fixed(a->mm, 6) << "\n";
    }
    w << "0 0.000000 0.000000\n";
    w.Section(kGerberIntegers).Int(g.gerberIntegers) << "\n";
    w.Section(kGerberDecimal).Int(g.gerberDecimal) << "\n";
    w.Section(kPemvishTolerance).Fixed(g.tolerance, 9) << "\n";
    w.Section(kAcisScale).Fixed(g.acisScale, 6) << "\n";
    w.Section(kAcrobat).Int(g.acrobat) << "\n";
    w.Section(kMsword).Int(g.msWord) << "\n";
    w.Section(kMsexel).Int(g.msExcel) << "\n";
    w.Section(kMsppt).Int(g.msPowerPoint) << "\n";
    w.Section(kScanUi).Int(g.scanUi) << "\n";
    w.Section(kAliasSetting).Int(g.aliasSetting[0]) << " ";
    w.Int(g.aliasSetting[1]) << " ";
    w.Int(g.aliasSetting[2]) << "\n";
    if (!g.ftpSessions.IsEmpty()) {
        w.Section(kFtpSession).Int(g.ftpSessions.GetSize()) << "\n";
        pos = g.ftpSessions.GetHeadPosition();
        while (pos) {
            auto* s = static_cast<const VcFtpSite*>(g.ftpSessions.GetNext(pos));
            w << s->name << " " << s->host << "\n";
            w.Int(s->anonymous) << " ";
            w.Int(s->port) << "\n" << s->user << "\n";
        }
    }
    if (g.ilsServerCount != 0) {
        w.Section(kIlsServer).Int(g.ilsServerCount) << "\n";
        for (int i = 0; g.ilsServers && i < g.ilsServerCount; ++i)
            w << g.ilsServers[i] << "\n";
    } else {
        w << "\n";
    }
    if (g.printBlack != 0)
        w.Section(kPrintBlack) << (g.printBlack == 1 ? "TRUE\n" : "FALSE\n");
    w.Section(k3DFILERender).Int(g.render3D) << "\n";
    w.Section(kAnimation).Int(g.animation) << "\n";

    // Written beside the old file and renamed over it only when complete.
    dvp::SafeFile out(path.c_str());
    std::FILE* f = out.Stream();
    const std::string& text = w.Text();
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    int err = errno;
    if (ok)
        ok = out.Commit();
    if (!ok)
        error = !out.Reason().empty() ? out.Reason() : dvp::ErrorText(dvp::ErrorCodeFromErrno(err));
    return ok;
}

void VgReleaseSettingsLists(VS_GVARIABLE& g) {
    while (VS_FONT_SUBST* e = g.fontSubstList) {
        g.fontSubstList = e->next;
        std::free(e);
    }
    auto pos = g.apertureList.GetHeadPosition();
    while (pos)
        delete static_cast<VS_GBR_APER*>(g.apertureList.GetNext(pos));
    g.apertureList.RemoveAll();
    FreeFtpSites(g.ftpSessions);
    FreeIls(g);
}

void VgClearUninstalledOffice(VS_GVARIABLE& g) {
    std::int32_t* settings[4] = {&g.acrobat, &g.msWord, &g.msExcel, &g.msPowerPoint};
    for (short app = 0; app < 4; ++app)
        if (!GetInstallInform(app))
            *settings[app] = 0;
}
