/*
 * Maps Windows-style module names to shared libraries, loads them and tells which file a module or
 * an address belongs to. LoadModule resolves the name first, searching the folder given in it or,
 * for a bare name, AppDirectory. When that or dlopen fails, it leaves a text for ModuleLoadError
 * and sets the last error code.
 */
#include "dvplatform/DvModule.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dvplatform/DvError.h"
#include "dvplatform/DvPaths.h"

namespace dvp {

namespace {

constexpr std::uint32_t kModuleNotFound = 126;

// Kept per thread and not cleared by a later success, so it means something only right after
// LoadModule returned null.
thread_local std::string tLoadError;

bool IsFile(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A name that is just ".dll" does not count, as it would leave an empty stem.
bool EndsWithDll(const std::string& name) {
    return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".dll") == 0;
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Candidate files for a module name in `dir`, best first.
std::string FindIn(const std::string& dir, const std::string& file) {
    std::string prefix = dir.empty() ? std::string() : dir + "/";
    if (!EndsWithDll(file))
        return IsFile(prefix + file) ? prefix + file : std::string();
    // For Foo.dll in /app the order is /app/libFoo.so, /app/Foo.so, /app/libfoo.so, /app/foo.so.
    std::string stem = file.substr(0, file.size() - 4);
    // Windows names ignore letter case; our targets are lower case.
    for (const std::string& s : {stem, Lower(stem)}) {
        for (const std::string& candidate : {prefix + "lib" + s + ".so", prefix + s + ".so"})
            if (IsFile(candidate))
                return candidate;
    }
    return {};
}

} // namespace

std::string ResolveModuleName(const char* name) {
    if (!name || !*name)
        return {};
    std::string path = NativePath(name);
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return FindIn(AppDirectory(), path);
    // For "/x.dll" the folder must stay "/"; an empty one would make FindIn look in the current
    // directory.
    return FindIn(path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1));
}

DvModule LoadModule(const char* name) {
    std::string path = ResolveModuleName(name);
    if (path.empty()) {
        tLoadError = std::string("no module file for \"") + (name ? name : "") + "\"";
        SetLastErrorCode(kModuleNotFound);
        return nullptr;
    }
    // RTLD_NOW makes missing functions fail here instead of at their first call, and RTLD_LOCAL
    // keeps the module's symbols from satisfying libraries loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Reading the message also clears it, so it is fetched once.
        const char* why = dlerror();
        tLoadError = why ? why : "the module cannot be loaded";
        SetLastErrorCode(kModuleNotFound);
        return nullptr;
    }
    return static_cast<DvModule>(handle);
}

bool FreeModule(DvModule module) {
    return module && dlclose(module) == 0;
}

void* ModuleSymbol(DvModule module, const char* name) {
    if (!module || !name)
        return nullptr;
    return dlsym(module, name);
}

std::string ModuleLoadError() { return tLoadError; }

static std::string ProgramFile() {
    char buf[PATH_MAX];
    // readlink adds no terminating null; the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    return std::string(buf, static_cast<size_t>(n));
}

static std::string RealPath(const char* path) {
    if (char* real = realpath(path, nullptr)) {
        std::string out = real;
        free(real);
        return out;
    }
    return path;
}

std::string ModuleFileName(DvModule module) {
    if (!module)
        return ProgramFile();
    link_map* map = nullptr;
    // The main program's entry has an empty name, so its handle leads to the program file too.
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name || !*map->l_name)
        return ProgramFile();
    return RealPath(map->l_name);
}

std::string ModuleFileNameOf(const void* address) {
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    return RealPath(info.dli_fname);
}

void KeepModulesForLeakCheck(const char* part) {
#if defined(__SANITIZE_ADDRESS__)
    // strstr finds an empty part in every name, which would pin every module.
    if (!part || !*part)
        return;
    struct Wanted {
        const char* part;
        std::vector<std::string> names;
    } wanted{part, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            auto* w = static_cast<Wanted*>(out);
            if (info->dlpi_name && std::strstr(info->dlpi_name, w->part))
                w->names.push_back(info->dlpi_name);
            return 0;
        },
        &wanted);
    // Done after the walk, so that the loader's list is not touched from its own callback.
    // RTLD_NOLOAD finds only modules already loaded, and RTLD_NODELETE keeps them mapped after
    // their last dlclose.
    for (const std::string& name : wanted.names)
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#else
    (void)part;
#endif
}

} // namespace dvp
