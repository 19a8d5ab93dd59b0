// dvhost: the kernel's test host. Runs one kernel job on a file from the
// command line, without the user interface:
//   dvhost type FILE   prints "type=T kind=K plugin=P" (document type, its
//                      kind and the plug-in id that reads it)
//   dvhost load FILE   loads FILE through the model (Commands.h)
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "corvane/VcString.h"
#include "corvane/VgFileType.h"
#include "corvane/VgGVariable.h"
#include "Commands.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: dvhost type|load FILE\n");
    return 2;
}

// True when the file can be opened and read; otherwise says why.
bool Readable(const char* path) {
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

int TypeCommand(int argc, char** argv) {
    if (argc != 1)
        return Usage();
    if (!Readable(argv[0]))
        return 1;
    VcString path(argv[0]);
    short plugin = 0;
    short type = VgGetFileType(path, &plugin, 0);
    if (type < 0) {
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
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    LoadInitFile(nullptr);
    vgGVariable.messageMode = 1; // no user interface: messages go to stderr
    for (const Command& c : kCommands)
        if (std::strcmp(argv[1], c.name) == 0)
            return c.run(argc - 2, argv + 2);
    return Usage();
}
