// An add-on library for the registered application tests: it writes where
// it was loaded from when it loads, and each message its entry point gets,
// to the file PNSTORE_ADDON_LOG names.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Log(const char* text, long value) {
    const char* path = std::getenv("PNSTORE_ADDON_LOG");
    if (!path)
        return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s %ld\n", text, value);
        std::fclose(f);
    }
}

struct Loaded {
    Loaded() {
        Dl_info info{};
        const char* self =
            dladdr(reinterpret_cast<void*>(&Log), &info) && info.dli_fname ? info.dli_fname : "?";
        Log(self, 0);
    }
} gvLoaded;

} // namespace

namespace {
void (*gvReentry)() = nullptr;
}

extern "C" __attribute__((visibility("default"))) void pncEntryPoint(std::int32_t message,
                                                                     std::int32_t param) {
    Log("message", static_cast<long>(message) * 1000 + param);
    if (message == 4 && gvReentry)
        gvReentry();
}

// A command the host registers for the add-on.
extern "C" __attribute__((visibility("default"))) void PncTestCommand() {
    Log("command", 1);
}

// What the add-on calls while it handles an escape (a host's escape again).
extern "C" __attribute__((visibility("default"))) void PncSetReentry(void (*f)()) {
    gvReentry = f;
}

// The raster library's entries, for the image tests: image objects pass
// through untouched.
extern "C" __attribute__((visibility("default"))) void* GfSerialize(void* image, void*) {
    return image;
}
extern "C" __attribute__((visibility("default"))) int GfStretchDIBits(void*, int, int, int, int,
                                                                      void*) {
    return 1;
}
extern "C" __attribute__((visibility("default"))) void* GfCopyImage(void*, void* image) {
    return image;
}
extern "C" __attribute__((visibility("default"))) void GfDeleteImage(void*) {}
