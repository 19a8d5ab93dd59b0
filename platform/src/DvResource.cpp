#include "dvplatform/DvResource.h"

#include <cstring>

namespace dvp {

int LoadString(DvModule module, unsigned id, char* buffer, int size) {
    if (!buffer || size < 1)
        return 0;
    buffer[0] = '\0';
    auto table = reinterpret_cast<StringTableFunc>(ModuleSymbol(module, kStringTableEntry));
    if (!table)
        return 0;
    std::uint32_t count = 0;
    const StringResource* rows = table(&count);
    for (std::uint32_t i = 0; rows && i < count; ++i) {
        if (rows[i].id != id || !rows[i].text)
            continue;
        size_t n = std::strlen(rows[i].text);
        if (n > static_cast<size_t>(size - 1))
            n = static_cast<size_t>(size - 1);
        std::memcpy(buffer, rows[i].text, n);
        buffer[n] = '\0';
        return static_cast<int>(n);
    }
    return 0;
}

} // namespace dvp
