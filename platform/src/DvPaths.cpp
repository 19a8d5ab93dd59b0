#include "dvplatform/DvPaths.h"

#include <dlfcn.h>

namespace dvp {

std::string AppDirectory() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&AppDirectory), &info) == 0 || !info.dli_fname)
        return ".";
    std::string path = info.dli_fname;
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace dvp
