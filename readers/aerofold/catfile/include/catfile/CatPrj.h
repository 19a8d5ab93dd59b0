#pragma once
// The reader's settings file CATIA4.PRJ: the font table that drafting texts
// look their sizes up in, and the hatching table of the hatches, each with
// its built-in defaults. The file holds sections that start at a line
// containing "[FONT TYPE WIDTH HEIGHT TABLE]" or "[HATCHING TYPE TABLE]";
// a section's entries run to the end of the file or to the first line that
// begins with "[" or "#". Numbers are read the same in every locale.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace aerofold::detail {

struct CatFontEntry {
    int16_t number = 0;
    float first = 3.5f;   // height factor
    float second = 2.56f; // width value
    int16_t square = 0;   // 1: the width is taken equal to the height
};

struct CatHatchEntry {
    int16_t pattern = 0;
    float angle = 0.0f; // degrees
    float spacing = 1.0f;
    float third = 0.0f; // the line width of the hatch
};

inline constexpr int kCatFontCount = 100;
inline constexpr int kCatHatchCount = 1024;

struct CatPrjTables {
    std::array<CatFontEntry, kCatFontCount> fonts;
    std::array<CatHatchEntry, kCatHatchCount> hatches;
    bool fromFile = false;             // a CATIA4.PRJ was read
    std::vector<std::string> messages; // what reading it showed
};

// The built-in tables.
CatPrjTables CatDefaultPrjTables();
// The sections of a CATIA4.PRJ text over the tables. Entries whose index
// lies outside its table, and lines that do not read as entries, change
// nothing; a font section of more than 100 entries is told once.
void CatReadPrj(std::string_view text, CatPrjTables& tables);

} // namespace aerofold::detail
