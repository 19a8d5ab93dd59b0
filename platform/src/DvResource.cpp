/*
 * Reads strings, menus, tool bars and bitmaps from tables that a module exports through functions
 * with fixed names. Each loader finds the function with ModuleSymbol, calls it and picks out the
 * wanted id; a module without the function is treated like one without the id.
 */
#include "dvplatform/DvResource.h"

#include <cstring>

namespace dvp {

int LoadString(DvModule module, unsigned id, char* buffer, int size) {
    if (!buffer || size < 1)
        return 0;
    // Done before the lookup, so a missing string leaves an empty text.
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
        // Leaves room for the null: "Toolbar" into a buffer of 5 gives "Tool" and returns 4.
        if (n > static_cast<size_t>(size - 1))
            n = static_cast<size_t>(size - 1);
        std::memcpy(buffer, rows[i].text, n);
        buffer[n] = '\0';
        return static_cast<int>(n);
    }
    return 0;
}

// Collects all rows of the menu in table order; an unknown id gives an empty list.
std::vector<MenuResource> LoadMenu(DvModule module, unsigned id) {
    std::vector<MenuResource> out;
    auto table = reinterpret_cast<MenuTableFunc>(ModuleSymbol(module, kMenuTableEntry));
    std::uint32_t count = 0;
    const MenuResource* rows = table ? table(&count) : nullptr;
    for (std::uint32_t i = 0; rows && i < count; ++i)
        if (rows[i].menu == id)
            out.push_back(rows[i]);
    return out;
}

// A null out just asks whether the tool bar exists. On false, *out is left as it was.
bool LoadToolBar(DvModule module, unsigned id, ToolBarResource* out) {
    auto table = reinterpret_cast<ToolBarTableFunc>(ModuleSymbol(module, kToolBarTableEntry));
    std::uint32_t count = 0;
    const ToolBarResource* bars = table ? table(&count) : nullptr;
    for (std::uint32_t i = 0; bars && i < count; ++i) {
        if (bars[i].id != id)
            continue;
        if (out)
            *out = bars[i];
        return true;
    }
    return false;
}

// Returns the module's own pointer without copying, so do not use it after the module is unloaded.
// A bitmap of zero length counts as missing.
const std::uint8_t* LoadBitmapBytes(DvModule module, unsigned id, std::uint32_t* size) {
    if (size)
        *size = 0;
    auto bitmap = reinterpret_cast<BitmapFunc>(ModuleSymbol(module, kBitmapEntry));
    std::uint32_t n = 0;
    const std::uint8_t* bytes = bitmap ? bitmap(id, &n) : nullptr;
    if (!bytes || n == 0)
        return nullptr;
    if (size)
        *size = n;
    return bytes;
}

} // namespace dvp
