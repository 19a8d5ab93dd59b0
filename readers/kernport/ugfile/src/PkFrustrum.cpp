// The Parasolid kit's file callbacks: names, headers and the stream table.
#include "ugfile/PkFrustrum.h"

#include <sys/vfs.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <list>
#include <new>

namespace kernport::detail {

namespace {

constexpr int kStreams = 32;
constexpr std::size_t kNameLimit = 256;
constexpr long kMsdosMagic = 0x4d44; // FAT

// One open stream. Destroying a record does not close its file, so the code that erases it calls
// fclose first.
struct OpenFile {
    int id = 0;
    int guise = 0;
    int format = 0;
    int mode = 0; // 1 read, 2 write
    std::FILE* file = nullptr;
    std::string name;
    std::string key;
};

struct State {
    // Slot k holds k + 1 while that stream is open and 0 when it is free, so no stream has the id
    // 0.
    std::array<int, kStreams> ids{};
    // A list, because Find and NewRecord hand out pointers to its elements, which stay valid while
    // other streams open and close.
    std::list<OpenFile> files; // in opening order
    std::string scratch;
    // Empty until FrustrumStart builds them. Writing puts them in the header; reading compares
    // line1 to recognise one.
    std::string line1, line2, endLine;
    std::string applicationFolder;
};

State& S() {
    static State s;
    return s;
}

// Also serves for formats. The header word goes into the GUISE= and FORMAT= lines, the other two
// are appended to file names.
struct GuiseRow {
    const char* header;
    const char* ext;
    const char* shortExt;
};

GuiseRow Guise(int g) {
    switch (g) {
    case 1:
        return {"rollback", "", ""};
    case 2:
        return {"snapshot", ".snp", ".N"};
    case 3:
        return {"journal", ".jnl", ".J"};
    case 4:
        return {"transmit", ".xmt", ".X"};
    case 5:
        return {"unknown", ".xmt", ".xmt"};
    case 6:
        return {"schema", ".sch", ".S"};
    case 8:
        return {"transmit_partition", ".xmp", ".P"};
    case 9:
        return {"transmit_deltas", ".xmd", ".D"};
    default:
        return {"unknown", "", ""};
    }
}

GuiseRow Format(int f) {
    switch (f) {
    case 1:
        return {"binary", "_bin", "_B"};
    case 2:
        return {"text", "_txt", "_T"};
    default:
        return {"unknown", "", ""};
    }
}

OpenFile* Find(int id) {
    for (OpenFile& f : S().files)
        if (f.id == id)
            return &f;
    return nullptr;
}

// The lowest free id, or 0 when the table is full: with 1 and 3 in use it gives 2.
int FreeId() {
    for (int k = 0; k < kStreams; ++k)
        if (S().ids[std::size_t(k)] == 0)
            return k + 1;
    return 0;
}

void BuildHeaderLines() {
    State& s = S();
    s.line1 = std::string("**") + "ABCDEFGHIJKLMNOPQRSTUVWXYZ" + "abcdefghijklmnopqrstuvwxyz" +
              "**************************" + "\n";
    s.line2 = std::string("**") + "PARASOLID" + " !" + "\"" + "#$%&'()*+,-./:;<=>?@[" + "\\" +
              "]^_`{|}~" + "0123456789" + "**************************" + "\n";
    // The mark's 15 characters and 65 asterisks fill 80 columns; FrustrumOpenRead looks for those
    // 15 alone.
    s.endLine = "**END_OF_HEADER" + std::string(65, '*') + "\n";
}

// Output is buffered, so a full disk may show up only at a later flush or at fclose.
int WriteText(OpenFile& f, const std::string& text) {
    if (std::fputs(text.c_str(), f.file) < 0)
        return kFrWriteFail;
    return kFrNoErrors;
}

std::string Lower(std::string s) {
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char above 127 can have.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}
std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// Either slash separates folders. The npos cases come first because npos is the largest size_t,
// and max would pick it over a real position.
std::size_t LastSeparator(const std::string& s) {
    const std::size_t a = s.rfind('/'), b = s.rfind('\\');
    if (a == std::string::npos)
        return b;
    if (b == std::string::npos)
        return a;
    return std::max(a, b);
}

} // namespace

void FrustrumSetApplicationFolder(const std::string& folder) {
    S().applicationFolder = folder;
}

// Asks about the folder, since the file itself may not exist yet: "a/b" asks about "a", "/b" about
// "/", and "b" about the current folder. A folder that cannot be queried counts as one of short
// names.
bool FrustrumShortNames(const std::string& name) {
    std::string folder = ".";
    const std::size_t sep = LastSeparator(name);
    if (sep != std::string::npos)
        folder = sep == 0 ? "/" : name.substr(0, sep);
    struct statfs st {};
    if (statfs(folder.c_str(), &st) != 0)
        return true;
    if (long(st.f_type) == kMsdosMagic)
        return true;
    return st.f_namelen == 0 || st.f_namelen <= 12;
}

namespace {

// Builds the name in steps: split off the key's extension, place schema files, fold the case, add
// an extension. Reading guise 4 with key "/d/Part.x_t" and long names gives "/d/part.x_t". Writing
// it in format 2 with key "/d/Part" gives "/d/part.xmt_txt", or "/d/PART.X_T" with short names.
int NameOf(int guise, int format, const std::string& key, bool reading, bool shortNames, bool fold,
           std::string& name) {
    name = key;
    std::string keyExt;
    if (reading) {
        const std::size_t dot = name.rfind('.');
        const std::size_t sep = LastSeparator(name);
        // A dot before the last separator belongs to a folder: "/a.b/part" has no extension.
        if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) {
            keyExt = name.substr(dot + 1);
            name.resize(dot);
        }
    }
    // Schema files are looked up under the application folder. When the joined path exceeds 254
    // characters the name stays relative to the key. An extension in the key is dropped when
    // reading, as the schema extension is added below.
    if (guise == 6) {
        if (reading)
            name = Lower(name);
        const std::string inFolder = S().applicationFolder + "/schema/" + name;
        if (inFolder.size() <= 254)
            name = inFolder;
    }
    const std::size_t sep = LastSeparator(name);
    const std::size_t last = sep == std::string::npos ? 0 : sep + 1;
    const std::string tail = name.substr(last);
    // Only the last component is folded; folder names keep their case, which matters on
    // case-sensitive volumes.
    if (fold)
        name = name.substr(0, last) + (shortNames ? Upper(tail) : Lower(tail));
    if (reading && (guise == 4 || guise == 8 || guise == 9)) {
        // A key without an extension names its file as it stands.
        if (!keyExt.empty())
            name += "." + keyExt;
    } else {
        const GuiseRow g = Guise(guise);
        name += shortNames ? g.shortExt : g.ext;
        // Guise 5 takes its extension without a format suffix.
        if (guise != 5) {
            const GuiseRow f = Format(format);
            name += shortNames ? f.shortExt : f.ext;
        }
    }
    return name.size() >= kNameLimit ? kFrBadName : kFrNoErrors;
}

} // namespace

int FrustrumFileName(int guise, int format, const std::string& key, bool reading, bool shortNames,
                     std::string& name) {
    return NameOf(guise, format, key, reading, shortNames, true, name);
}

void FrustrumStartSession(PkKit& kit) {
    // This struct is gone when the function returns, so a kit has to copy it to keep the
    // callbacks. It is registered before the start because the kit can reach files only through
    // it.
    PK_SESSION_frustrum_t f;
    f.fstart = FrustrumStart;
    f.fabort = FrustrumAbort;
    f.fstop = FrustrumStop;
    f.fmallo = FrustrumAlloc;
    f.fmfree = FrustrumFree;
    f.ffoprd = FrustrumOpenRead;
    f.ffopwr = FrustrumOpenWrite;
    f.ffclos = FrustrumClose;
    f.ffread = FrustrumRead;
    f.ffwrit = FrustrumWrite;
    kit.PK_SESSION_register_frustrum(f);
    if (kit.PK_SESSION_start(PK_SESSION_start_o_t{}) == 0)
        kit.PK_ERROR_register_callbacks(FrustrumErrorHandler);
}

void FrustrumStopSession(PkKit& kit) {
    kit.PK_SESSION_stop();
}

int FrustrumErrorHandler(const PK_ERROR_sf_t* error) {
    return error ? error->code : 0;
}

// Has to run before any stream is opened: the header lines are empty until then, and a written
// header would lack its opening lines and end mark.
void FrustrumStart(int* ifail) {
    S().ids.fill(0);
    BuildHeaderLines();
    *ifail = kFrNoErrors;
}

void FrustrumAbort(int* ifail) {
    *ifail = kFrNoErrors;
}

void FrustrumStop(int* ifail) {
    State& s = S();
    // Swapping with an empty string releases the memory, which clear() may keep.
    std::string().swap(s.scratch);
    // Streams the kit left open are closed here, and what was written to them stays on disk.
    for (OpenFile& f : s.files)
        if (f.file)
            std::fclose(f.file);
    s.files.clear();
    s.ids.fill(0);
    *ifail = kFrNoErrors;
}

// A size of 0 still yields a block that is not null and must be freed; a negative size reports
// kFrMemoryFull. The nothrow form keeps an exception from passing through the kit.
void FrustrumAlloc(int* nbytes, char** block, int* ifail) {
    *block = *nbytes >= 0 ? new (std::nothrow) char[std::size_t(*nbytes)] : nullptr;
    *ifail = *block ? kFrNoErrors : kFrMemoryFull;
}

// Takes only blocks from FrustrumAlloc, as delete[] must match its new[]. A null block is
// accepted.
void FrustrumFree(int*, char** block, int* ifail) {
    delete[] * block;
    *block = nullptr;
    *ifail = kFrNoErrors;
}

namespace {

// On success the record takes over the file. On null the caller still owns it and closes it.
OpenFile* NewRecord(std::FILE* file, int guise, int format, int mode, const std::string& name,
                    const std::string& key) {
    const int id = FreeId();
    if (id == 0)
        return nullptr;
    State& s = S();
    s.ids[std::size_t(id - 1)] = id;
    s.files.push_back(OpenFile{id, guise, format, mode, file, name, key});
    return &s.files.back();
}

// The key need not end in a null: at most keylen characters are read, fewer if a null comes first.
// A null pointer or negative length gives an empty key.
std::string KeyText(const char* key, const int* keylen) {
    if (!key || !keylen || *keylen < 0)
        return {};
    return std::string(key, strnlen(key, std::size_t(*keylen)));
}

} // namespace

// The failure values are set first, so every early return leaves strid at -1; the real id is
// stored only at the end.
void FrustrumOpenRead(const int* guise, const int* format, const char* key, const int* keylen,
                      const int* skipHeader, int* strid, int* ifail) {
    *ifail = kFrUnspecified;
    *strid = -1;
    if (FrustrumOpenCount() >= kStreams) {
        *ifail = kFrOpenFail;
        return;
    }
    const std::string k = KeyText(key, keylen);
    std::string name;
    const bool shortNames = FrustrumShortNames(k);
    if ((*ifail = FrustrumFileName(*guise, *format, k, true, shortNames, name)) != 0)
        return;
    const char* mode = *format == 1 ? "rb" : "r";
    std::FILE* file = std::fopen(name.c_str(), mode);
    if (!file) {
        // The kit folds the name's case; a file written by another system
        // may keep the case of its key.
        std::string asGiven;
        // The result needs no check: folding never changes the length, and the folded name has
        // already passed the limit.
        NameOf(*guise, *format, k, true, shortNames, false, asGiven);
        file = std::fopen(asGiven.c_str(), mode);
        if (file)
            name = asGiven;
    }
    if (!file) {
        *ifail = kFrNotFound;
        return;
    }
    OpenFile* f = NewRecord(file, *guise, *format, 1, name, k);
    if (!f) {
        std::fclose(file);
        *ifail = kFrOpenFail;
        return;
    }
    if (skipHeader && *skipHeader == 1) {
        // Fits the longest keyword line FrustrumOpenWrite makes from the kit's header: 285
        // characters, ";", the newline and the closing null make 288.
        char line[288];
        bool firstLine = true;
        while (std::fgets(line, sizeof line, file)) {
            // Compared without line1's newline. A file that does not open with this line has no
            // header, so it is rewound and its first line reaches the kit as data. Otherwise lines
            // are consumed through the end mark, and the first read starts after it.
            if (firstLine && std::strncmp(line, S().line1.c_str(), S().line1.size() - 1) != 0) {
                std::rewind(file);
                break;
            }
            firstLine = false;
            if (std::strncmp(line, "**END_OF_HEADER", 15) == 0)
                break;
        }
    }
    *strid = f->id;
    *ifail = kFrNoErrors;
}

void FrustrumOpenWrite(const int* guise, const int* format, const char* key, const int* keylen,
                       const char* header, const int* headerlen, int* strid, int* ifail) {
    *ifail = kFrUnspecified;
    *strid = -1;
    if (FrustrumOpenCount() >= kStreams) {
        *ifail = kFrOpenFail;
        return;
    }
    const std::string k = KeyText(key, keylen);
    std::string name;
    if ((*ifail = FrustrumFileName(*guise, *format, k, false, FrustrumShortNames(k), name)) != 0)
        return;
    // Truncates a file already there.
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (!file) {
        *ifail = kFrOpenFail;
        return;
    }
    OpenFile* f = NewRecord(file, *guise, *format, 2, name, k);
    if (!f) {
        std::fclose(file);
        *ifail = kFrOpenFail;
        return;
    }
    State& s = S();
    std::string text = s.line1 + s.line2 + "**PART1;\n" + "MC=unknown;\n" + "MC_MODEL=unknown;\n" +
                       "MC_ID=unknown;\n" + "OS=unknown;\n" + "OS_RELEASE=unknown;\n" +
                       "FRU=sdl_parasolid_customer_support;\n" +
                       "APPL=parasolid_acceptance_tests;\n" + "SITE=unknown;\n" + "USER=unknown;\n";
    text += std::string("FORMAT=") + Format(*format).header + ";\n";
    text += std::string("GUISE=") + Guise(*guise).header + ";\n";
    text += "KEY=" + k + ";\n" + "FILE=" + name + ";\n" + "DATE=unknown;\n" + "**PART2;\n";
    const std::string h = header && headerlen && *headerlen > 0
                              ? std::string(header, std::size_t(*headerlen))
                              : std::string();
    std::size_t from = 0;
    // Gives each field of the kit's header its own line, cut to 285 characters. Only text closed
    // by a semicolon is copied: "A=1;B=2;C" yields "A=1;" and "B=2;".
    for (std::size_t semi; (semi = h.find(';', from)) != std::string::npos; from = semi + 1)
        text += h.substr(from, std::min<std::size_t>(semi - from, 285)) + ";\n";
    text += "**PART3;\n" + s.endLine;
    if ((*ifail = WriteText(*f, text)) != 0)
        return;
    *strid = f->id;
    *ifail = kFrNoErrors;
}

// Action 2 deletes the file, but only for a stream opened for writing.
void FrustrumClose(const int*, const int* strid, const int* action, int* ifail) {
    State& s = S();
    auto it = std::find_if(s.files.begin(), s.files.end(),
                           [&](const OpenFile& f) { return f.id == *strid; });
    if (it == s.files.end()) {
        *ifail = kFrCloseFail;
        return;
    }
    s.ids[std::size_t(it->id - 1)] = 0;
    // fclose flushes what is still buffered, so an earlier write can fail here. The id and the
    // record are released either way.
    const bool closed = std::fclose(it->file) == 0;
    const bool remove = it->mode == 2 && action && *action == 2;
    // Copied because erasing the record destroys its name, which the removal still needs.
    const std::string name = it->name;
    s.files.erase(it);
    if (!closed || (remove && std::remove(name.c_str()) != 0)) {
        *ifail = kFrCloseFail;
        return;
    }
    *ifail = kFrNoErrors;
}

// Format 2 is read a line at a time, all others as raw blocks. The guise must match the one the
// stream was opened with.
void FrustrumRead(const int* guise, const int* strid, const int* nmax, char* buffer, int* nactual,
                  int* ifail) {
    *nactual = 0;
    OpenFile* f = Find(*strid);
    if (!f || f->guise != *guise || f->mode != 1 || *nmax < 0) {
        *ifail = kFrUnspecified;
        return;
    }
    std::size_t n = 0;
    if (f->format != 2) {
        n = std::fread(buffer, 1, std::size_t(*nmax), f->file);
    } else if (*nmax == 1) {
        const int c = std::fgetc(f->file);
        if (c != EOF) {
            buffer[0] = char(c);
            n = 1;
        }
    } else {
        std::string& scratch = S().scratch;
        // fgets adds a null that the kit's buffer has no room for, so the line lands here first.
        // With nmax 80 the scratch holds 81 bytes and at most 80 are copied, newline included.
        scratch.assign(std::size_t(*nmax) + 1, '\0');
        if (std::fgets(scratch.data(), *nmax + 1, f->file)) {
            n = std::strlen(scratch.c_str());
            std::memcpy(buffer, scratch.data(), n);
        }
    }
    // A short block is a success; the end is reported by the next read, which gets nothing. In
    // binary, 100 bytes read with nmax 80 give 80, then 20, then kFrEndOfFile.
    if (n == 0) {
        *ifail = std::feof(f->file) ? kFrEndOfFile : kFrReadFail;
        return;
    }
    *nactual = int(n);
    *ifail = kFrNoErrors;
}

void FrustrumWrite(const int* guise, const int* strid, const int* nchars, const char* buffer,
                   int* ifail) {
    OpenFile* f = Find(*strid);
    if (!f || f->guise != *guise || f->mode != 2 || *nchars < 0) {
        *ifail = kFrUnspecified;
        return;
    }
    // A count of 0 writes nothing and succeeds.
    const std::size_t n = std::size_t(*nchars);
    if (f->format != 2) {
        if (std::fwrite(buffer, 1, n, f->file) != n) {
            *ifail = kFrWriteFail;
            return;
        }
    } else if (n == 1) {
        if (std::fputc(buffer[0], f->file) == EOF) {
            *ifail = kFrWriteFail;
            return;
        }
    } else if (WriteText(*f, std::string(buffer, n).c_str()) != 0) {
        *ifail = kFrWriteFail;
        return;
    }
    // Journal text is flushed after each write, so it has left the process's buffer if the process
    // dies.
    if (f->guise == 3)
        std::fflush(f->file);
    *ifail = kFrNoErrors;
}

int FrustrumOpenCount() {
    return int(S().files.size());
}

} // namespace kernport::detail
