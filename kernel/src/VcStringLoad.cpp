// Loading a VcString from the resource library's string table.
#include "corvane/VcString.h"

#include <cstdlib>

#include "dvplatform/DvResource.h"

#include "VgResource.h"

int VcString::LoadStringA(unsigned id) {
    dvp::DvModule module = VgResourceInstance();
    char probe[96];
    if (dvp::LoadString(module, id, probe, sizeof probe) == 0)
        return 0;
    constexpr int kMax = 16384; // longer texts are cut at 16383 characters
    char* buffer = static_cast<char*>(std::malloc(kMax));
    if (!buffer)
        return 0;
    dvp::LoadString(module, id, buffer, kMax);
    *this = buffer;
    std::free(buffer);
    return 1;
}
