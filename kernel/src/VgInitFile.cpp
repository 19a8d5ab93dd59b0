#include "VgInitFile.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "corvane/VcListWalk.h"
#include "dvplatform/DvError.h"
#include "dvplatform/DvPaths.h"
#include "dvplatform/DvSafeFile.h"

namespace {

constexpr size_t kMaxLine = 254;

bool Starts(const std::string& line, const char* prefix) {
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

// A line beginning with a section's name starts that section.
bool IsSectionLine(const std::string& line);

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
        // In file order: the writer writes from the front, so a save and a
        // load keep the table as the user made it.
        g.apertureList.AddTail(new VS_GBR_APER{static_cast<std::int32_t>(number), inch, mm});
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
    // Appended, so that a save and a read keep the user's order (the first match wins).
    VS_FONT_SUBST** tail = &g.fontSubstList;
    while (*tail)
        tail = &(*tail)->next;
    *tail = entry;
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
        auto [end, ec] =
            std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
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

void WriteText(Writer& w, const char* name, const char* text) {
    w.Section(name) << text << "\n";
}

// The sections of the settings file, in the order they are written: each
// with what reads its lines and what writes it (null: the program neither
// reads nor writes it, or reads it only).
struct Section {
    const char* name;
    void (*read)(LineReader& in, VS_GVARIABLE& g);
    void (*write)(Writer& w, const VS_GVARIABLE& g, const char* name);
};

// The lines of sections kept for other versions of the program.
void SkipOne(LineReader& in, VS_GVARIABLE&) {
    Skip(in, 1);
}

const Section
    kSections[] =
        {
            {"[BACK_COLOR]", [](LineReader& in, VS_GVARIABLE& g) { ReadColor(in, g.backColor); },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Color(g.backColor);
             }},
            {"[ENTITY_COLOR]",
             [](LineReader& in, VS_GVARIABLE& g) { ReadColor(in, g.entityColor); },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Color(g.entityColor);
             }},
            {"[BLACK_WHITE]", [](LineReader& in, VS_GVARIABLE& g) { ReadNumber(in, g.blackWhite); },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Int(g.blackWhite) << "\n";
             }},
            {"[ZOOM_RATIO]",
             [](LineReader& in, VS_GVARIABLE& g) {
                 std::string line;
                 if (in.Value(line)) {
                     Numbers nums(line);
                     for (double& z : g.zoomRatio)
                         if (!nums.Double(z))
                             break;
                 }
             },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Fixed(g.zoomRatio[0], 2) << " ";
                 w.Fixed(g.zoomRatio[1], 2) << " ";
                 w.Fixed(g.zoomRatio[2], 2) << "\n";
             }},
            {"[MARKUP_COLOR]",
             [](LineReader& in, VS_GVARIABLE& g) { ReadColor(in, g.markupColor); },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Color(g.markupColor);
             }},
            {"[MARKUP_WIDTH]",
             [](LineReader& in, VS_GVARIABLE& g) { ReadNumber(in, g.markupWidth); },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Int(g.markupWidth) << "\n";
             }},
            {"[MARKUPTEXT_FONT]",
             [](LineReader& in, VS_GVARIABLE& g) {
                 ReadFont(in, g.markupTextFont, g.markupTextFont.weight);
             },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n);
                 WriteFont(w, g.markupTextFont, nullptr);
             }},
            // Its seventh number is the shared value kept with the text font.
            {"[MARKUPDIM_FONT]",
             [](LineReader& in, VS_GVARIABLE& g) {
                 ReadFont(in, g.markupDimFont, g.markupTextFont.weight);
             },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n);
                 WriteFont(w, g.markupDimFont, &g.markupTextFont.weight);
             }},
            {"[AUTOCAD_FONT_PATH]",
             [](LineReader& in, VS_GVARIABLE& g) {
                 ReadText(in, g.acadFontPath, sizeof g.acadFontPath, true);
             },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 WriteText(w, n, g.acadFontPath);
             }},
            {"[AUTOCAD_XREF_PATH]",
             [](LineReader& in, VS_GVARIABLE& g) {
                 ReadText(in, g.acadXrefPath, sizeof g.acadXrefPath, true);
             },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 WriteText(w, n, g.acadXrefPath);
             }},
            {"[AUTOCAD_DEFAULT_FONT]",
             [](LineReader& in, VS_GVARIABLE& g) {
                 ReadText(in, g.acadDefaultFont, sizeof g.acadDefaultFont, true);
             },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 WriteText(w, n, g.acadDefaultFont);
             }},
            // One section for each substitution.
            {"[AUTOCAD_FONT_LIST]", ReadFontList,
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 for (const VS_FONT_SUBST* e = g.fontSubstList; e; e = e->next) {
                     w.Section(n) << e->fontName << "\n";
                     w.Int(e->use) << "\n" << e->substitute << "\n";
                 }
             }},
            {"[VECTOR_FONT_PATH]",
             [](LineReader& in, VS_GVARIABLE& g) {
                 ReadText(in, g.vectorFontPath, sizeof g.vectorFontPath, true);
             },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 WriteText(w, n, g.vectorFontPath);
             }},
            {"[PEN_SET]",
             [](LineReader& in, VS_GVARIABLE& g) {
                 std::string line;
                 for (int i = 0; i < 17; ++i) {
                     if (!in.Value(line))
                         break;
                     Numbers nums(line);
                     std::int64_t v[3];
                     if (nums.Ints(v, 3) != 3)
                         continue;
                     g.penColor[i] =
                         dvp::DvRGB(static_cast<unsigned>(v[0]), static_cast<unsigned>(v[1]),
                                    static_cast<unsigned>(v[2]));
                     nums.Double(g.penWidth[i]);
                 }
             },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n);
                 for (int i = 0; i < 17; ++i) {
                     w.Int(dvp::DvRed(g.penColor[i])) << " ";
                     w.Int(dvp::DvGreen(g.penColor[i])) << " ";
                     w.Int(dvp::DvBlue(g.penColor[i])) << " ";
                     w.Fixed(g.penWidth[i], 2) << "\n";
                 }
             }},
            {"[USE_PENWIDTH]",
             [](LineReader& in, VS_GVARIABLE& g) {
                 std::string line;
                 if (in.Value(line) && !line.empty())
                     g.usePenWidth = Starts(line, "FALSE") ? 0 : 1;
             },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 WriteText(w, n, g.usePenWidth ? "TRUE" : "FALSE");
             }},
            {"[APP_PATH]",
             [](LineReader& in, VS_GVARIABLE& g) {
                 ReadText(in, g.appPath, sizeof g.appPath, false);
             },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) { WriteText(w, n, g.appPath); }},
            {"[TMP_PATH]", ReadTempPath,
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 WriteText(w, n, g.tempDirectory);
             }},
            {"[DOC_READ_FONT]",
             [](LineReader& in, VS_GVARIABLE& g) {
                 std::string line;
                 if (in.Value(line) && !line.empty())
                     g.docFont = line.c_str();
             },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 WriteText(w, n, g.docFont.GetString() ? g.docFont.GetString() : "");
             }},
            {"[LANGUAGE]",
             [](LineReader& in, VS_GVARIABLE& g) { ReadRanged(in, g.language, 0, 4, 0); },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Int(g.language) << "\n";
             }},
            {"[SOFTWARE_BUFFERING]",
             [](LineReader& in, VS_GVARIABLE& g) { ReadNumber(in, g.softwareBuffering); },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Int(g.softwareBuffering) << "\n";
             }},
            {"[IGES_READ_BY_MEMCOPY]",
             [](LineReader& in, VS_GVARIABLE& g) { ReadNumber(in, g.igesReadByMemCopy); },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Int(g.igesReadByMemCopy) << "\n";
             }},
            {"[IGES_WRITE_GROUP]",
             [](LineReader& in, VS_GVARIABLE& g) { ReadNumber(in, g.igesWriteGroup); },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Int(g.igesWriteGroup) << "\n";
             }},
            {"[EVENT_RECURSIVE]",
             [](LineReader& in, VS_GVARIABLE& g) { ReadNumber(in, g.eventRecursive); },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Int(g.eventRecursive) << "\n";
             }},
            {"[REGEN_ALL]", [](LineReader& in, VS_GVARIABLE& g) { ReadNumber(in, g.regenAll); },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Int(g.regenAll) << "\n";
             }},
            {"[CHARSET]",
             [](LineReader& in, VS_GVARIABLE& g) { ReadRanged(in, g.charSet, 4000, 4014, 4011); },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Int(g.charSet) << "\n";
             }},
            {"[ENCODING_HTML]",
             [](LineReader& in, VS_GVARIABLE& g) {
                 ReadRanged(in, g.encodingHtml, 1101, 1117, 1115);
             },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Int(g.encodingHtml) << "\n";
             }},
            // The list ends with a zero aperture.
            {"[APERTURE_DEFINE]", ReadApertures,
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n);
                 VgForEach<const VS_GBR_APER>(g.apertureList, [&](const VS_GBR_APER& a) {
                     w.Int(a.number) << " ";
                     w.Fixed(a.inch, 6) << " ";
                     w.Fixed(a.mm, 6) << "\n";
                 });
                 w << "0 0.000000 0.000000\n";
             }},
            {"[GERBER_INTEGERS]",
             [](LineReader& in, VS_GVARIABLE& g) { ReadNumber(in, g.gerberIntegers); },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Int(g.gerberIntegers) << "\n";
             }},
            {"[GERBER_DECIMAL]",
             [](LineReader& in, VS_GVARIABLE& g) { ReadNumber(in, g.gerberDecimal); },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Int(g.gerberDecimal) << "\n";
             }},
            {"[PEMVISH_TOLERANCE]",
             [](LineReader& in, VS_GVARIABLE& g) {
                 std::string line;
                 double v;
                 if (in.Value(line) && Numbers(line).Double(v))
                     g.tolerance = v;
             },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Fixed(g.tolerance, 9) << "\n";
             }},
            {"[ACIS_SCALE]",
             [](LineReader& in, VS_GVARIABLE& g) {
                 std::string line;
                 double v;
                 if (in.Value(line) && Numbers(line).Double(v))
                     g.acisScale = v;
             },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Fixed(g.acisScale, 6) << "\n";
             }},
            {"[ACROBAT]", [](LineReader& in, VS_GVARIABLE& g) { ReadOffice(in, g.acrobat, 0); },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Int(g.acrobat) << "\n";
             }},
            {"[MSWORD]", [](LineReader& in, VS_GVARIABLE& g) { ReadOffice(in, g.msWord, 1); },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Int(g.msWord) << "\n";
             }},
            {"[MSEXEL]", [](LineReader& in, VS_GVARIABLE& g) { ReadOffice(in, g.msExcel, 2); },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Int(g.msExcel) << "\n";
             }},
            {"[MSPPT]", [](LineReader& in, VS_GVARIABLE& g) { ReadOffice(in, g.msPowerPoint, 3); },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Int(g.msPowerPoint) << "\n";
             }},
            {"[SCAN_UI]",
             [](LineReader& in, VS_GVARIABLE& g) {
                 std::string line;
                 std::int64_t v;
                 if (in.Value(line) && Numbers(line).Int(v))
                     g.scanUi = v == 1 ? 1 : 0;
             },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Int(g.scanUi) << "\n";
             }},
            {"[ALIAS_SETTING]",
             [](LineReader& in, VS_GVARIABLE& g) {
                 std::string line;
                 if (in.Value(line)) {
                     std::int64_t v[3];
                     int count = Numbers(line).Ints(v, 3);
                     for (int i = 0; i < count; ++i)
                         if (Fits<std::int32_t>(v[i]))
                             g.aliasSetting[i] = static_cast<std::int32_t>(v[i]);
                 }
             },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Int(g.aliasSetting[0]) << " ";
                 w.Int(g.aliasSetting[1]) << " ";
                 w.Int(g.aliasSetting[2]) << "\n";
             }},
            // Written only when there are sites.
            {"[FTP_SESSION]", ReadFtpSessions,
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 if (g.ftpSessions.IsEmpty())
                     return;
                 w.Section(n).Int(g.ftpSessions.GetSize()) << "\n";
                 VgForEach<const VcFtpSite>(g.ftpSessions, [&](const VcFtpSite& s) {
                     w << s.name << " " << s.host << "\n";
                     w.Int(s.anonymous) << " ";
                     w.Int(s.port) << "\n" << s.user << "\n";
                 });
             }},
            // Without servers, an empty line stands in its place.
            {
                "[ILS_SERVER]", ReadIlsServers,
                [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                    if (g.ilsServerCount == 0) {
                        w << "\n";
                        return;
                    }
                    w.Section(n).Int(g.ilsServerCount) << "\n";
                    for (int i = 0; g.ilsServers && i < g.ilsServerCount; ++i)
                        w << g.ilsServers[i] << "\n";
                }},
            // Written only when it was set either way.
            {"[PRINT_BLACK]",
             [](LineReader& in, VS_GVARIABLE& g) {
                 std::string line;
                 if (in.Value(line)) {
                     if (Starts(line, "TRUE"))
                         g.printBlack = 1;
                     else if (Starts(line, "FALSE"))
                         g.printBlack = 0;
                 }
             },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 if (g.printBlack != 0)
                     WriteText(w, n, g.printBlack == 1 ? "TRUE" : "FALSE");
             }},
            {"[3DFILE_RENDER]", [](LineReader& in, VS_GVARIABLE& g) { ReadNumber(in, g.render3D); },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Int(g.render3D) << "\n";
             }},
            {"[ANIMATION]", [](LineReader& in, VS_GVARIABLE& g) { ReadNumber(in, g.animation); },
             [](Writer& w, const VS_GVARIABLE& g, const char* n) {
                 w.Section(n).Int(g.animation) << "\n";
             }},
            {"[MARKUP_TEXT]", SkipOne, nullptr},
            {"[ARROW_SIZE]", SkipOne, nullptr},
            {"[FIXED_FLAG]", SkipOne, nullptr},
            {"[FIXED_SIZE]", SkipOne, nullptr},
            {"[DIM_COLOR]", SkipOne, nullptr},
            {"[TEXT_COLOR]", SkipOne, nullptr},
            {"[COLOR_LAYER]", nullptr, nullptr},
            {"[PLUGINDLL_PATH]", nullptr, nullptr},
            {"[HEADERFOOTER_OPTION]", nullptr, nullptr},
            {"[PRINTPEN_INFO]", nullptr, nullptr},
};

const Section* SectionOf(const std::string& line) {
    if (line.empty() || line[0] != '[')
        return nullptr;
    for (const Section& s : kSections)
        if (Starts(line, s.name))
            return &s;
    return nullptr;
}

bool IsSectionLine(const std::string& line) {
    return SectionOf(line) != nullptr;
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
    while (in.Next(line))
        if (const Section* section = SectionOf(line); section && section->read)
            section->read(in, g);
}

bool VgWriteInitFileTo(const VS_GVARIABLE& g, const std::string& path, std::string& error) {
    Writer w;
    for (const Section& section : kSections)
        if (section.write)
            section.write(w, g, section.name);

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
