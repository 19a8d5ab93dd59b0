// The menus and tool bars of the resource library, by resource number.
#include "dvplatform/DvResource.h"

#include "textpack/textpack_export.h"

namespace {

// Menu 128: the main frame without a document; menu 129: with one.
const dvp::MenuResource kMenus[] = {
    {128, 0, 0, "&File"},
    {128, 1, 57600, "&New\tCtrl+N"},
    {128, 1, 57601, "&Open...\tCtrl+O"},
    {128, 1, 0, nullptr},
    {128, 1, 57606, "P&rint Setup..."},
    {128, 1, 0, nullptr},
    {128, 1, 57616, "Recent File"},
    {128, 1, 0, nullptr},
    {128, 1, 57665, "E&xit"},
    {128, 0, 0, "&View"},
    {128, 1, 59392, "&Toolbar"},
    {128, 1, 59393, "&Status Bar"},
    {128, 1, 32950, "&Explorer Bar"},
    {128, 1, 32899, "&Output Bar"},
    {128, 0, 0, "&Tools"},
    {128, 1, 32866, "&Compare..."},
    {128, 1, 32897, "&FTP Transfer..."},
    {128, 1, 0, nullptr},
    {128, 1, 0, "Sc&anner"},
    {128, 2, 32996, "&Select Source..."},
    {128, 2, 32997, "&Acquire..."},
    {128, 1, 0, nullptr},
    {128, 1, 32917, "&Options..."},
    {128, 1, 32851, "Co&lours..."},
    {128, 1, 32852, "S&HX Fonts..."},
    {128, 1, 32963, "A&pertures..."},
    {128, 0, 0, "&Window"},
    {128, 1, 32919, "Close &All"},
    {128, 0, 0, "&Help"},
    {128, 1, 32920, "&Help Topics\tF1"},
    {128, 1, 0, nullptr},
    {128, 1, 57664, "&About Dravelin..."},

    {129, 0, 0, "&File"},
    {129, 1, 57600, "&New\tCtrl+N"},
    {129, 1, 57601, "&Open...\tCtrl+O"},
    {129, 1, 57602, "&Close"},
    {129, 1, 0, nullptr},
    {129, 1, 57607, "&Print...\tCtrl+P"},
    {129, 1, 57606, "P&rint Setup..."},
    {129, 1, 0, nullptr},
    {129, 1, 32980, "File &Information..."},
    {129, 1, 0, nullptr},
    {129, 1, 57616, "Recent File"},
    {129, 1, 0, nullptr},
    {129, 1, 57665, "E&xit"},
    {129, 0, 0, "&View"},
    {129, 1, 59392, "&Toolbar"},
    {129, 1, 59393, "&Status Bar"},
    {129, 1, 32950, "&Explorer Bar"},
    {129, 1, 32899, "&Output Bar"},
    {129, 1, 0, nullptr},
    {129, 1, 32778, "Zoom &All\tHome"},
    {129, 1, 32779, "Zoom &In"},
    {129, 1, 32780, "Zoom O&ut"},
    {129, 1, 32777, "Zoom &Window"},
    {129, 1, 0, nullptr},
    {129, 1, 32774, "&Zoom"},
    {129, 1, 32775, "&Pan"},
    {129, 1, 32776, "&Rotate"},
    {129, 1, 32773, "&Dynamic"},
    {129, 1, 0, nullptr},
    {129, 1, 0, "&Standard Views"},
    {129, 2, 32793, "&Front"},
    {129, 2, 32794, "&Back"},
    {129, 2, 32795, "&Left"},
    {129, 2, 32796, "&Right"},
    {129, 2, 32797, "&Top"},
    {129, 2, 32798, "B&ottom"},
    {129, 2, 32799, "&Isometric"},
    {129, 1, 0, "Render &Mode"},
    {129, 2, 32784, "&Wireframe"},
    {129, 2, 32785, "&Facets"},
    {129, 2, 32786, "&Hidden Lines"},
    {129, 2, 32787, "&Shaded"},
    {129, 1, 0, "Pro&jection"},
    {129, 2, 32800, "&Orthographic"},
    {129, 2, 32801, "&Perspective"},
    {129, 1, 0, nullptr},
    {129, 1, 32836, "Rotate &90 Degrees"},
    {129, 1, 32837, "Rotate &180 Degrees"},
    {129, 1, 32835, "Rotate &270 Degrees"},
    {129, 1, 0, nullptr},
    {129, 1, 32789, "&Box While Moving"},
    {129, 1, 32804, "Pic&k and Hide"},
    {129, 1, 32805, "S&wap Shown and Hidden"},
    {129, 1, 32806, "Show A&ll"},
    {129, 1, 32791, "Se&ction Window"},
    {129, 0, 0, "&Markup"},
    {129, 1, 32842, "&Markup Mode"},
    {129, 1, 0, nullptr},
    {129, 1, 32938, "&Select"},
    {129, 1, 32910, "&Delete"},
    {129, 1, 32822, "&Line"},
    {129, 1, 32823, "&Circle"},
    {129, 1, 32824, "&Rectangle"},
    {129, 1, 32825, "Clo&ud"},
    {129, 1, 32952, "&Freehand"},
    {129, 1, 32826, "Lea&der"},
    {129, 1, 32827, "&Text..."},
    {129, 1, 0, nullptr},
    {129, 1, 32906, "La&yers..."},
    {129, 1, 32911, "Sa&ve Markup"},
    {129, 0, 0, "Mea&sure"},
    {129, 1, 32810, "&Distance"},
    {129, 1, 32811, "&Position"},
    {129, 1, 32812, "P&roperties"},
    {129, 1, 32813, "&Curvature"},
    {129, 1, 32816, "&Length"},
    {129, 1, 32817, "&Two Entities"},
    {129, 1, 32815, "&Options..."},
    {129, 1, 0, nullptr},
    {129, 1, 0, "&Snap"},
    {129, 2, 32818, "&Entity"},
    {129, 2, 32819, "E&nd Point"},
    {129, 2, 32820, "&Middle Point"},
    {129, 2, 32821, "&Centre"},
    {129, 0, 0, "&Tools"},
    {129, 1, 32866, "&Compare..."},
    {129, 1, 32897, "&FTP Transfer..."},
    {129, 1, 0, nullptr},
    {129, 1, 32917, "&Options..."},
    {129, 1, 32851, "Co&lours..."},
    {129, 1, 32852, "S&HX Fonts..."},
    {129, 1, 32963, "A&pertures..."},
    {129, 0, 0, "&Window"},
    {129, 1, 57650, "&Cascade"},
    {129, 1, 57651, "&Tile"},
    {129, 1, 57649, "&Arrange Icons"},
    {129, 1, 0, nullptr},
    {129, 1, 32919, "Close &All"},
    {129, 0, 0, "&Help"},
    {129, 1, 32920, "&Help Topics\tF1"},
    {129, 1, 0, nullptr},
    {129, 1, 57664, "&About Dravelin..."},
};

// Tool bar 128: the main tool bar (images of bitmaps 131 and 132). The
// view's own tools sit on the child frames' strips.
const std::uint32_t kMainBar[] = {57600, 57601, 57607, 0, 32950, 32899, 0, 32842, 0, 32917, 32920};
// Tool bar 147: the markup tools, colour and width (images of bitmap 300).
const std::uint32_t kMarkupBar[] = {32938, 32910, 0,     32822, 32823, 32824, 32825, 32952, 32826,
                                    32827, 32828, 32912, 32829, 32830, 0,     32831, 32833, 32832,
                                    32834, 0,     32970, 32971, 0,     32906, 32911};

// A row carries the length of its command list beside the pointer because the lists have no end
// mark, and a 0 inside them is a separator between buttons. The sizeof quotients count those zeros
// too: kMainBar gives 44 / 4 = 11 entries, 8 commands and 3 separators, and kMarkupBar gives 25
// entries, 4 of them separators. The division holds only while the names are real arrays in this
// scope; on a pointer it would measure the pointer. Commands can be added to a list without
// touching its row.
const dvp::ToolBarResource kToolBars[] = {
    {128, 20, 20, kMainBar, sizeof kMainBar / sizeof kMainBar[0]},
    {147, 16, 16, kMarkupBar, sizeof kMarkupBar / sizeof kMarkupBar[0]},
};

} // namespace

// Both menus come back as one flat run of rows, so a reader has to select by the first field and
// keep the order. The second field is the nesting depth: a row belongs to the nearest shallower
// row above it. "Sc&anner" stands at depth 1 with command 0, the rows 32996 and 32997 at depth 2
// form its submenu, and the separator at depth 1 ends it. Moving a row can therefore put it under
// another heading. C linkage keeps the exported name undecorated, so it can be looked up by name
// at run time.
extern "C" TEXTPACK_EXPORT const dvp::MenuResource* DvMenuTable(std::uint32_t* count) {
    // The count is optional: with a null pointer the table is still returned, but the caller then
    // learns nothing of its length.
    if (count)
        *count = static_cast<std::uint32_t>(sizeof kMenus / sizeof kMenus[0]);
    // The rows are static constants of this library: the caller neither frees nor changes them,
    // and the pointer is good only while the library stays loaded. No closing row follows the last
    // one, and a null text cannot serve as an end mark, since it already marks a separator, as in
    // the fourth row of menu 128.
    return kMenus;
}

// A row leads on to a second array, the command list, which is static here as well and lives as
// long as the table. The commands share their numbers with the menu rows, 57600 being New in both,
// so a renumbered command has to change in both tables.
extern "C" TEXTPACK_EXPORT const dvp::ToolBarResource* DvToolBarTable(std::uint32_t* count) {
    // This counts bars, not buttons: it yields 2 here, while the number of buttons and separators
    // stands in the row of each bar.
    if (count)
        *count = static_cast<std::uint32_t>(sizeof kToolBars / sizeof kToolBars[0]);
    // Rows are told apart by their first field, 128 or 147, and not by their index.
    return kToolBars;
}
