/*
 * Tells what kind of file a path holds from its first bytes and lines, and makes private copies of
 * files to be unpacked or open as a model. GfCheckFile refuses what is not a regular file with
 * content, then hands a TextReader to Sniff, whose tests run in a fixed order and end at the first
 * match. These tests share the reader's position and end mark, so each one rewinds or relies on
 * where the last read stopped. GfIsCompressedFile and GfGetTmpFileName both use PrivateCopy, which
 * leaves a new file for the caller.
 */
#include "pnstore/PnFileSniff.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "dvplatform/DvPaths.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnSystem.h"

namespace {

// The file as the family's sniffers read it: CR LF is one LF, the byte 1A
// ends the data, and a character read past the end is FF.
class TextReader {
public:
    explicit TextReader(const char* path) : m_file(std::fopen(path, "rb")) {}
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;
    ~TextReader() {
        if (m_file)
            std::fclose(m_file);
    }
    bool IsOpen() const { return m_file != nullptr; }

    void Rewind() {
        std::rewind(m_file);
        // Without this, a 1A met by one test would make each later test see an empty file.
        m_end = false;
    }

    int Get() {
        if (m_end)
            return EOF;
        int c = std::getc(m_file);
        // A lone CR is kept and the character read ahead is put back: CR CR LF comes out as CR,
        // LF.
        if (c == '\r') {
            const int next = std::getc(m_file);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                std::ungetc(next, m_file);
        }
        if (c == EOF || c == 0x1A) {
            m_end = true;
            return EOF;
        }
        return c;
    }

    // A character stored into a byte: the end reads as FF.
    unsigned char Byte() { return static_cast<unsigned char>(Get()); }

    // Up to n bytes from the start, terminated at the first NUL.
    std::string Block(std::size_t n) {
        Rewind();
        std::string s;
        for (std::size_t i = 0; i < n; ++i) {
            const int c = Get();
            if (c == EOF)
                break;
            s.push_back(static_cast<char>(c));
        }
        return s.substr(0, s.find('\0'));
    }

    // At most n characters, ending after a line feed; empty at the end.
    std::string Line(std::size_t n) {
        std::string s;
        // A blank line comes back as a single line feed, so for n above 0 an empty result can only
        // mean the end of the data. A longer line is cut at n and its rest is returned by the next
        // call.
        while (s.size() < n) {
            const int c = Get();
            if (c == EOF)
                break;
            s.push_back(static_cast<char>(c));
            if (c == '\n')
                break;
        }
        return s;
    }

    // A line read with its last character (normally the line feed) taken off.
    std::string Stripped(std::size_t n = 79) {
        std::string s = Line(n);
        if (!s.empty())
            s.pop_back();
        return s.substr(0, s.find('\0'));
    }

    std::string FirstLine() {
        Rewind();
        return Stripped();
    }

private:
    std::FILE* m_file;
    bool m_end = false;
};

bool BeginsNoCase(const std::string& s, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    return s.size() >= n && strncasecmp(s.data(), prefix, n) == 0;
}

bool Begins(const std::string& s, const char* prefix) {
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// The number behind "AC10" as a signed decimal after white space; -1 when
// there is none.
long ReleaseAfterAc10(const std::string& s) {
    // Callers have already matched AC10, so the offset stays inside the string. AC1009 gives 9 and
    // AC1015 gives 15, as base 10 is fixed and a leading zero does not mean octal.
    const char* from = s.c_str() + 4;
    char* end = nullptr;
    const long v = std::strtol(from, &end, 10);
    return end == from ? -1 : v;
}

// The code of a drawing's release; DWG and DXF differ for 9, 12 and 13/14.
int ReleaseCode(long release, bool dxf) {
    switch (release) {
    case 9:
        return dxf ? kPnFileDxf9 : kPnFileDwg9;
    case 12:
        return dxf ? kPnFileDxf12 : kPnFileDwg12;
    case 13:
    case 14:
        return dxf ? kPnFileDxf13 : kPnFileDwg13;
    case 15:
        return kPnFileDwg15;
    default:
        return kPnFileDwgOther;
    }
}

// A leading decimal number, written the same in every locale; 0 when none.
double LeadingNumber(const std::string& s) {
    std::size_t i = s.find_first_not_of(" \t");
    if (i == std::string::npos)
        return 0.0;
    if (s[i] == '+')
        ++i;
    double v = 0.0;
    const auto r = std::from_chars(s.data() + i, s.data() + s.size(), v);
    return r.ec == std::errc() ? v : 0.0;
}

// The version found below the "#~3" line of a "#~1" or "#~2" file.
int HashFileCode(TextReader& in) {
    // The caller has just read the first line, so this goes on from the second.
    std::string line;
    for (;;) {
        line = in.Line(79);
        if (line.empty())
            return kPnFileHash;
        line.pop_back();
        if (Begins(line, "#~3"))
            break;
    }
    std::string last = line;
    // Up to twelve lines are read and the last one counts. If the file ends sooner its last line
    // is used; with nothing below it, the #~3 line itself gives 0 and so kPnFileHash. A last line
    // of 2.3 gives kPnFileHash22.
    for (int i = 0; i < 12; ++i) {
        std::string next = in.Line(79);
        if (next.empty())
            break;
        next.pop_back();
        last = next;
    }
    return LeadingNumber(last) >= 2.2 ? kPnFileHash22 : kPnFileHash;
}

// Short prefixes such as IN or SP also begin ordinary words; a file caught here never reaches the
// tests that Sniff makes later.
bool IsPlotterLine(const std::string& s) {
    static const char* const kPrefixes[] = {
        "PAPERINDEX", ";",  "N\x80", "IN",    "SP",     "VS",    "PA",     "PU",      "PR",
        "RO",         "SC", "IP",    "\033E", "\033.R", "\033.", " \033%", "\033%-1B"};
    for (const char* p : kPrefixes)
        if (BeginsNoCase(s, p))
            return true;
    return (s.size() > 1 && BeginsNoCase(s.substr(1), "%-12345")) || BeginsNoCase(s, "LT");
}

bool IsGerberLine(const std::string& s) {
    if (s.empty())
        return false;
    return s.find("*%") != std::string::npos || (s.front() == 'G' && s.back() == '*') ||
           (s.front() == '%' && s.back() == '%');
}

int Sniff(TextReader& in) {
    // A compound file: D0 CF 11 E0 A1 B1 1A E1, whose 1A ends the text.
    static constexpr unsigned char kOle[7] = {0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0xFF, 0xFF};
    in.Rewind();
    // The first byte is dropped uncompared. For the compound signature the seven reads then give
    // CF 11 E0 A1 B1, and the 1A stops the reader, so both it and the E1 behind it come out as FF.
    in.Get();
    std::array<unsigned char, 7> head{};
    for (unsigned char& b : head)
        b = in.Byte();
    if (std::equal(head.begin(), head.end(), kOle))
        return kPnFileCompound;
    if (strncasecmp(reinterpret_cast<const char*>(head.data()), "beta1.1", 7) == 0)
        return kPnFileBeta;
    if (strcasecmp(in.Block(30).c_str(), "pElOrIaN mDlFiLe") == 0)
        return kPnFileOldModel;
    if (strcasecmp(in.Block(30).c_str(), "bRiSk pEn mOdEl fIlE") == 0)
        return kPnFileBriskModel;
    // Fifteen characters are exactly the title, so anything may follow it. The 30-character blocks
    // above match only when a NUL or the end of the data comes right after their title.
    if (strcasecmp(in.Block(15).c_str(), "Tarnel-Win File") == 0)
        return kPnFileMdb;
    const std::string block = in.Block(30);
    if (!block.empty() && (BeginsNoCase(block, "II") || BeginsNoCase(block, "MM")))
        return kPnFileTiff;
    if (BeginsNoCase(block, "BM"))
        return kPnFileBmp;
    if (BeginsNoCase(block, "srcdocid"))
        return kPnFileSrcDoc;
    if (BeginsNoCase(block, "AC10"))
        return ReleaseCode(ReleaseAfterAc10(block), false);

    in.Rewind();
    for (int i = 0; i < 30; ++i) {
        std::string s = in.Line(29);
        if (s.empty())
            break;
        s.pop_back();
        if (BeginsNoCase(s, "AC10"))
            return ReleaseCode(ReleaseAfterAc10(s), true);
        if (s.find("SECTION") != std::string::npos)
            return kPnFileDxf9;
    }
    const std::string first = in.FirstLine();
    // An IGES record carries its section letter in column 73, index 72, which the 78 characters
    // kept from a long first line still cover.
    if (first.size() >= 73 && (first[72] == 'S' || first[72] == 'G'))
        return kPnFileIges;
    // HashFileCode needs the reader just behind the first line, so no rewind may come between
    // FirstLine() and this call.
    if (strcasecmp(first.c_str(), "#~2") == 0 || strcasecmp(first.c_str(), "#~1") == 0)
        return HashFileCode(in);
    if (IsPlotterLine(first))
        return kPnFilePlot;
    in.Rewind();
    for (int i = 0; i < 30; ++i) {
        std::string s = in.Line(79);
        if (s.empty())
            break;
        s.pop_back();
        if (IsGerberLine(s))
            return kPnFileGerber;
    }
    static const char* const kNumbers[] = {"         9", "         8", "         7", "         6"};
    // Two fields of ten columns: the second must be 32767, the first 6 to 9, both right-aligned.
    // The size test comes first because compare() throws when its start lies past the end.
    if (first.size() >= 20 && first.compare(10, 10, "     32767") == 0)
        for (const char* n : kNumbers)
            if (first.compare(0, 10, n) == 0)
                return kPnFileNumbers;
    if (BeginsNoCase(first, "11.0") || BeginsNoCase(first, "22.0"))
        return kPnFileVersion11;
    // Called for its position only: it leaves the reader behind the first line, where the next
    // test goes on.
    in.FirstLine();
    if (Begins(in.Stripped(), "@CATIA"))
        return kPnFileCatia;
    return kPnFileUnknown;
}

// Private copies go to the system's temporary folder (TMPDIR), never to a
// folder the host may share, whatever the host's own setting.
std::string TempFolder() {
    std::error_code ec;
    const std::string folder = std::filesystem::temp_directory_path(ec).string();
    return folder.empty() ? std::string("/tmp") : folder;
}

// A new file of the owner only, made exclusively (mkstemp); its descriptor,
// -1 when none could be made.
int PrivateFile(const std::string& prefix, std::string& path) {
    std::string pattern = (std::filesystem::path(TempFolder()) / (prefix + "XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd >= 0)
        path = name.data();
    return fd;
}

bool WriteAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w <= 0)
            return false;
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Unpacks (gzip) or copies the file into a new private file; its path, or
// empty (nothing left behind) when the source cannot be read whole.
std::string PrivateCopy(const std::string& from, bool unpack) {
    std::string to;
    const int out = PrivateFile(unpack ? "dvplain-" : "tar", to);
    if (out < 0)
        return std::string();
    bool ok = true;
    std::vector<char> buf(1 << 16);
    if (unpack) {
        gzFile in = gzopen(from.c_str(), "rb");
        ok = in != nullptr;
        // gzread gives 0 at the end, which stops the loop with ok unchanged, and a negative number
        // on an error, which enters the body and clears ok.
        for (int n = 0; ok && (n = gzread(in, buf.data(), static_cast<unsigned>(buf.size())));)
            ok = n > 0 && WriteAll(out, buf.data(), static_cast<std::size_t>(n));
        if (in) {
            // A stream cut short reads as far as it goes: that is damage.
            int err = Z_OK;
            gzerror(in, &err);
            ok = ok && err == Z_OK;
            gzclose(in);
        }
    } else {
        std::FILE* in = std::fopen(from.c_str(), "rb");
        ok = in != nullptr;
        for (std::size_t n = 0; ok && (n = std::fread(buf.data(), 1, buf.size(), in));)
            ok = WriteAll(out, buf.data(), n);
        if (in) {
            ok = ok && !std::ferror(in);
            std::fclose(in);
        }
    }
    // close() stands first so that it runs even after a failure; its own failure counts as well,
    // since a delayed write error can show up there.
    ok = ::close(out) == 0 && ok;
    if (!ok) {
        ::unlink(to.c_str());
        return std::string();
    }
    return to;
}

} // namespace

int GfCheckFile(const char* path) {
    struct stat st {};
    if (!path || ::stat(path, &st) != 0 || st.st_size == 0 || !S_ISREG(st.st_mode))
        return kPnFileUnreadable;
    TextReader in(path);
    if (!in.IsOpen())
        return kPnFileUnreadable;
    return Sniff(in);
}

int GfIsProperSymLib(const char* path) {
    TextReader in(path ? path : "");
    if (!path || !in.IsOpen()) {
        // The box may change the current model: it is kept across it.
        PnDbModel* current = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
        GfShowHostMessage(56, path ? path : "");
        if (gpDbSystem)
            gpDbSystem->SetCurModel(current);
        return 0;
    }
    if (strcasecmp(in.Block(30).c_str(), "Tarnel-Win File") == 0)
        return 3;
    static constexpr char kOldLib[16] = {'p', 'E', 'l', 'o', 'R', 'i', 'A', 'n',
                                         ' ', 's', 'Y', 'm', 'L', 'i', 'B', '\0'};
    in.Rewind();
    char head[20] = {};
    for (char& c : head) {
        const int v = in.Get();
        if (v == EOF)
            break;
        c = static_cast<char>(v);
    }
    // The 16 bytes include the NUL and the case must match. 1 is the answer for any other file
    // that opens, even an empty one.
    return std::memcmp(head, kOldLib, sizeof kOldLib) == 0 ? 2 : 1;
}

// Answers 1 only for the kPacked signature. A gzip file gives 0 whether or not it was unpacked:
// the caller learns of the copy from plainCopy, which is left alone on failure, and nothing here
// removes that copy later.
int GfIsCompressedFile(const char* path, std::string* plainCopy) {
    static constexpr unsigned char kGzip[10] = {0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 0x0B};
    static constexpr unsigned char kPacked[10] = {0x07, 0x05, 0x00, 0x01, 0x01,
                                                  0x00, 0x02, 0x01, 0x05, 0x00};
    if (!path || !*path)
        return 0;
    unsigned char head[10];
    {
        // The scope closes the file before PrivateCopy opens it again. Neither signature holds 0A,
        // 0D, 1A or FF, so the reader's changes to line ends and end of data cannot fake a match.
        TextReader in(path);
        if (!in.IsOpen())
            return 0;
        for (unsigned char& b : head)
            b = in.Byte();
    }
    if (std::memcmp(head, kPacked, sizeof head) == 0)
        return 1;
    if (std::memcmp(head, kGzip, sizeof head) == 0 && plainCopy) {
        const std::string copy = PrivateCopy(path, true);
        if (copy.empty())
            GfTrace(std::string(path) + " cannot be unpacked; it is read as it stands");
        else
            *plainCopy = copy;
    }
    return 0;
}

short GfGetTmpFileName(const std::string& name, std::string& tmpName) {
    if (gpDbSystem) {
        const PnListTemplate<PnDbModel*>& models = gpDbSystem->ModelList();
        for (POSITION p = models.GetHeadPosition(); p;) {
            const PnDbModel* m = models.GetNext(p);
            if (!m || !m->Document() || m->PathName() != name)
                continue;
            const std::string copy = PrivateCopy(name, false);
            // A failed copy also answers 0, but tmpName keeps what the caller passed in.
            if (copy.empty())
                return 0;
            tmpName = copy;
            return 1;
        }
    }
    tmpName = name;
    return 0;
}

void GfSwapDouble(char* p) {
    std::reverse(p, p + 8);
}

// Four bytes whatever the size of the platform's long, which may be 8.
void GfSwapLong(char* p) {
    std::reverse(p, p + 4);
}

void GfSwapShort(char* p) {
    std::reverse(p, p + 2);
}
