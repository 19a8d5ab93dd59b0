// dvhost: the kernel's test host. Runs one kernel job on a file from the
// command line, without the user interface:
//   dvhost type FILE   prints "type=T kind=K plugin=P" (document type, its
//                      kind and the plug-in id that reads it)
//   dvhost load FILE   loads FILE through the model (Commands.h)
//   dvhost save FILE OUT  loads FILE and writes it by OUT's extension
//   dvhost draw FILE OUT.png [--gdi|--gl] [--size WxH | --dpi N] [--mode N]
//                      [--no-axes]
//                      loads FILE and draws it headless into a PNG (without
//                      the axis cross after --no-axes)
//
// Before the command, "--plugin ID=LIBRARY" (repeatable) serves plug-in id ID
// by the plug-in library LIBRARY of the application directory (a name such
// as "neutralis.dll"), so a reader can be tried under another id; after
// "--modules DIR" a library that DIR holds (the tests' own modules) is taken
// from there instead.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "dvplatform/DvPaths.h"

#include "corvane/VcPluginContract.h"
#include "corvane/VcString.h"
#include "corvane/VgFileType.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "dvplatform/DvModule.h"
#include "Commands.h"

namespace {

int Usage() {
    std::fprintf(
        stderr,
        "usage: dvhost [--modules DIR] [--plugin ID=LIBRARY]... type FILE | load FILE | save "
        "FILE OUT | draw FILE OUT.png [--gdi|--gl] [--size WxH | --dpi N] "
        "[--mode N] [--no-axes]\n");
    return 2;
}

} // namespace

bool OutputIsInput(const char* input, const char* output) {
    // The same file under another name (a link, "./") is the same file.
    if (!dvp::SameFile(input, output))
        return false;
    std::fprintf(stderr, "dvhost: %s is the input file; the output must be another file\n", output);
    return true;
}

// True when the file can be opened and read; otherwise says why.
bool Readable(const char* path) {
    // Opening a FIFO would wait for a writer; only regular files are read.
    const std::string why = dvp::NotAFileReason(path);
    if (why.rfind("is ", 0) == 0) {
        std::fprintf(stderr, "dvhost: cannot read %s: it %s, not a regular file\n", path,
                     why.c_str());
        return false;
    }
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        std::fprintf(stderr, "dvhost: cannot open %s: %s\n", path, std::strerror(errno));
        return false;
    }
    std::fgetc(f);
    int err = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (err) {
        std::fprintf(stderr, "dvhost: cannot read %s: %s\n", path, std::strerror(err));
        return false;
    }
    return true;
}

namespace {

int TypeCommand(int argc, char** argv) {
    if (argc != 1)
        return Usage();
    if (!Readable(argv[0]))
        return 1;
    VcString path(argv[0]);
    short plugin = 0;
    short type = VgGetFileType(path, &plugin, 0);
    if (type < VD_DOC_UNKNOWN) {
        std::fprintf(stderr, "dvhost: cannot examine %s\n", argv[0]);
        return 1;
    }
    std::printf("type=%d kind=%d plugin=%d\n", type, VgGetDimByFileType(type), plugin);
    return 0;
}

struct Command {
    const char* name;
    int (*run)(int argc, char** argv);
};

constexpr Command kCommands[] = {
    {"type", TypeCommand},
    {"load", LoadCommand},
    {"save", SaveCommand},
    {"draw", DrawCommand},
};

// "ID=LIBRARY": the library's bare file name, found in the application
// directory as every plug-in is; a name with a folder in it (either
// separator) is refused.
bool AddPlugin(const char* spec, const std::string& modules) {
    const char* eq = std::strchr(spec, '=');
    if (!eq || eq == spec || !eq[1] || std::strpbrk(eq + 1, "/\\"))
        return false;
    char* end = nullptr;
    long id = std::strtol(spec, &end, 10);
    if (end != eq || id < 0 || id > 32767)
        return false;
    std::string name(eq + 1);
    if (!modules.empty() && !dvp::ResolveModuleName((modules + "/" + name).c_str()).empty())
        name = modules + "/" + name;
    vgGVariable.library.AddDLL(static_cast<short>(id), name.data());
    return true;
}

// What the readers trace (what a load left out, and why one failed) is for
// the user: on stderr, a line each.
void TraceToStderr(char* text) {
    if (!text || !*text)
        return;
    std::fputs(text, stderr);
    if (text[std::strlen(text) - 1] != '\n')
        std::fputc('\n', stderr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    LoadInitFile(nullptr);
    vgGVariable.messageMode = 1; // no user interface: messages go to stderr
    VgTraceFunc = TraceToStderr;
    int at = 1;
    std::string modules;
    if (at + 1 < argc && std::strcmp(argv[at], "--modules") == 0) {
        modules = argv[at + 1];
        at += 2;
    }
    while (at + 1 < argc && std::strcmp(argv[at], "--plugin") == 0) {
        if (!AddPlugin(argv[at + 1], modules)) {
            std::fprintf(stderr, "dvhost: bad plug-in %s (want ID=LIBRARY)\n", argv[at + 1]);
            return 2;
        }
        at += 2;
    }
    if (at >= argc)
        return Usage();
    for (const Command& c : kCommands)
        if (std::strcmp(argv[at], c.name) == 0)
            return c.run(argc - at - 1, argv + at + 1);
    return Usage();
}
