#pragma once
// Resources held by a module: strings, menus, tool bars and bitmaps.
//
// A resource module (textpack, test modules) exports plain entry points that
// hand out its tables (kStringTableEntry, kMenuTableEntry,
// kToolBarTableEntry) and its bitmaps (kBitmapEntry); the functions below
// read from them the way the viewer reads resources by number.
#include <cstdint>
#include <vector>

#include "dvplatform/DvModule.h"
#include "dvplatform/dvplatform_export.h"

namespace dvp {

struct StringResource {
    std::uint32_t id;
    const char* text;
};

// extern "C" const dvp::StringResource* DvStringTable(std::uint32_t* count)
using StringTableFunc = const StringResource* (*)(std::uint32_t* count);
inline constexpr const char* kStringTableEntry = "DvStringTable";

// Copies string `id` of the module into buffer (at most size - 1 bytes, then
// a terminating zero) and gives the number of bytes copied; 0 when the
// module, its table or the string is missing or size is below 1.
DVPLATFORM_EXPORT int LoadString(DvModule module, unsigned id, char* buffer, int size);

// One row of a menu table. A menu is the run of rows with its number, in
// order: level 0 rows are the entries of the menu bar, a row of level n + 1
// belongs to the nearest row of level n above it. A row with a text and
// command 0 opens a popup; a row without text is a separator. A text may
// name its shortcut after a tab ("&Open...\tCtrl+O").
struct MenuResource {
    std::uint32_t menu;
    std::uint32_t level;
    std::uint32_t command;
    const char* text;
};
// extern "C" const dvp::MenuResource* DvMenuTable(std::uint32_t* count)
using MenuTableFunc = const MenuResource* (*)(std::uint32_t* count);
inline constexpr const char* kMenuTableEntry = "DvMenuTable";

// A tool bar: the size of its button images and the commands of its
// buttons, left to right (0 for a separator).
struct ToolBarResource {
    std::uint32_t id;
    std::uint16_t width;
    std::uint16_t height;
    const std::uint32_t* commands;
    std::uint32_t count;
};
// extern "C" const dvp::ToolBarResource* DvToolBarTable(std::uint32_t* count)
using ToolBarTableFunc = const ToolBarResource* (*)(std::uint32_t* count);
inline constexpr const char* kToolBarTableEntry = "DvToolBarTable";

// A bitmap as the bytes of a Windows BMP file, valid while the module is
// loaded; null when the module has no bitmap of that number.
// extern "C" const std::uint8_t* DvBitmap(std::uint32_t id, std::uint32_t* size)
using BitmapFunc = const std::uint8_t* (*)(std::uint32_t id, std::uint32_t* size);
inline constexpr const char* kBitmapEntry = "DvBitmap";

// The rows of menu `id` (empty when the module has none).
DVPLATFORM_EXPORT std::vector<MenuResource> LoadMenu(DvModule module, unsigned id);
// Tool bar `id`; false when the module has none.
DVPLATFORM_EXPORT bool LoadToolBar(DvModule module, unsigned id, ToolBarResource* out);
// The BMP bytes of bitmap `id` and their count; null when missing.
DVPLATFORM_EXPORT const std::uint8_t* LoadBitmapBytes(DvModule module, unsigned id,
                                                      std::uint32_t* size);

} // namespace dvp
