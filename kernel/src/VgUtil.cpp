#include "corvane/VgUtil.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dvplatform/DvError.h"
#include "dvplatform/DvImplode.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Index of the last separator, -1 when none.
long LastSeparator(const char* path) {
    long last = -1;
    for (long i = 0; path[i]; ++i)
        if (IsSeparator(path[i]))
            last = i;
    return last;
}

} // namespace

short VgGetFileName(const char* path, char* name) {
    if (!path || !*path || !name)
        return -1;
    long sep = LastSeparator(path);
    if (sep == 0)
        return -1;
    std::strcpy(name, path + sep + 1);
    return 0;
}

short VgGetFilePath(const char* path, char* dir) {
    if (!path || !dir)
        return 1;
    const char* sep = std::strrchr(path, '\\');
    if (!sep)
        sep = std::strrchr(path, '/');
    if (!sep)
        return 1;
    size_t n = static_cast<size_t>(sep - path);
    std::memmove(dir, path, n);
    dir[n] = '\0';
    return 0;
}

short VgGetFileExtension(const char* path, char* ext, short upper) {
    if (!path || !*path || !ext)
        return -1;
    const char* dot = std::strrchr(path, '.');
    if (!dot || LastSeparator(path) > dot - path)
        return -1;
    std::strcpy(ext, dot + 1);
    if (upper)
        VgMakeUpper(ext);
    return 0;
}

short VgGetFileExtension(const char* path, char* ext) {
    if (!path || !ext)
        return 40;
    long len = static_cast<long>(std::strlen(path));
    const char* dot = std::strrchr(path, '.');
    if (!dot)
        return 40;
    long at = dot - path;
    if (at <= LastSeparator(path) || at < 1 || at > len - 2)
        return 40;
    std::strcpy(ext, dot + 1);
    return 1;
}

short VgGetFileNameExceptExtension(const char* path, char* out) {
    if (!path || !out)
        return 0;
    size_t n = std::strlen(path);
    const char* dot = std::strrchr(path, '.');
    if (dot && dot - path >= 1 && dot - path > LastSeparator(path))
        n = static_cast<size_t>(dot - path);
    std::memmove(out, path, n);
    out[n] = '\0';
    return 0;
}

char* VgMakeUpper(char* s) {
    if (!s)
        return nullptr;
    for (char* p = s; *p; ++p)
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return s;
}

static void Reverse(char* p, int n) {
    for (int i = 0; i < n / 2; ++i) {
        char t = p[i];
        p[i] = p[n - 1 - i];
        p[n - 1 - i] = t;
    }
}

short VgSwapShort(char* p) {
    Reverse(p, 2);
    return 0;
}

short VgSwapLong(char* p) {
    Reverse(p, 4);
    return 0;
}

short VgSwapDouble(char* p) {
    Reverse(p, 8);
    return 0;
}

short VgGetSystemVersion() { return 0; }

short VgDisplaySystemVersion() { return VgGetSystemVersion(); }

char* AllocLPTSTR(std::uint32_t size) { return static_cast<char*>(std::malloc(size ? size : 1)); }

std::int32_t FreeLPTSTR(char* p) {
    std::free(p);
    return dvp::S_OK;
}

std::int32_t LPTSTR_to_BSTR(dvp::BSTR* out, const char* s) {
    if (!out || !s)
        return dvp::E_UNEXPECTED;
    std::u16string wide = dvp::WideFromMultiByte(s);
    dvp::BSTR b = dvp::SysAllocStringLen(wide.data(), static_cast<unsigned>(wide.size()));
    if (!b)
        return dvp::E_OUTOFMEMORY;
    *out = b;
    return dvp::S_OK;
}

std::int32_t BSTR_to_LPTSTR(char** out, dvp::BSTR w) {
    if (!out)
        return dvp::E_UNEXPECTED;
    if (!w) {
        *out = AllocLPTSTR(1);
        if (*out)
            **out = '\0';
        return dvp::E_UNEXPECTED;
    }
    std::string text = dvp::MultiByteFromWide(std::u16string_view(w));
    char* buf = AllocLPTSTR(static_cast<std::uint32_t>(text.size() + 1));
    if (!buf)
        return dvp::E_OUTOFMEMORY;
    std::memcpy(buf, text.c_str(), text.size() + 1);
    *out = buf;
    return dvp::S_OK;
}

short VgCheckDigit(const char* s) {
    if (!s)
        return 0;
    for (; *s; ++s) {
        char c = *s;
        if (!(c >= '0' && c <= '9') && c != '.' && c != '+' && c != '-' && c != 'e')
            return 1;
    }
    return 0;
}

namespace {

struct ImplodeFiles {
    FILE* in;
    FILE* out;
    bool writeFailed = false;
};

unsigned ReadInput(char* buf, unsigned* size, void* param) {
    return static_cast<unsigned>(std::fread(buf, 1, *size, static_cast<ImplodeFiles*>(param)->in));
}

void WriteOutput(char* buf, unsigned* size, void* param) {
    auto* files = static_cast<ImplodeFiles*>(param);
    if (std::fwrite(buf, 1, *size, files->out) != *size)
        files->writeFailed = true;
}

} // namespace

short VgImplode(const char* in, const char* out) {
    FILE* fin = in ? std::fopen(in, "rb") : nullptr;
    if (!fin) {
        dvp::DebugOutput("Unable to open input file\n");
        return 1;
    }
    FILE* fout = out ? std::fopen(out, "wb") : nullptr;
    if (!fout) {
        std::fclose(fin);
        return 1;
    }
    char* work = static_cast<char*>(std::malloc(dvp::CMP_BUFFER_SIZE));
    if (!work) {
        dvp::DebugOutput("Unable to allocate work buffer\n");
        std::fclose(fin);
        std::fclose(fout);
        return 1;
    }
    ImplodeFiles files{fin, fout};
    unsigned type = dvp::CMP_BINARY;
    unsigned dict = 4096;
    dvp::DebugOutput("Calling Implode\n");
    unsigned result = dvp::implode(ReadInput, WriteOutput, work, &files, &type, &dict);
    dvp::DebugOutput("Done Compressing\n");
    std::free(work);
    bool readFailed = std::ferror(fin) != 0;
    std::fclose(fin);
    // A short write (a full disk) must not pass for a finished file.
    if (std::fclose(fout) != 0 || files.writeFailed || readFailed)
        return 1;
    return static_cast<short>(result);
}
