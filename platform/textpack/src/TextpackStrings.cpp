// The string table of the resource library, by resource number.
#include "dvplatform/DvResource.h"

#include "textpack/textpack_export.h"

namespace {

// Rows are grouped by use and not sorted by number: 62884 is followed by 61658, and 62935 by
// 32994, so a binary search over the table would miss entries. Each number occurs once, and a new
// row has to keep it so. Some texts are fragments: "Cannot load the plug-in library ", "Tool path
// trace " and "Measure " end in a space that keeps apart whatever is appended. Number 62893 holds
// one %s, which a reworded text must keep exactly once. Rows such as "txt.shx" and "4011" are
// values, not wording to be translated.
const dvp::StringResource kStrings[] = {
    // Kernel
    {61647, "Cannot load the plug-in library "},
    {62706, "The output file cannot be created."},
    {62879, "txt.shx"},
    {62881, "4011"},
    {62882, "1115"},
    {62883, "1"},
    {62884, "DejaVu Sans"},

    // Program: files, help, mail
    {61658, "The file cannot be opened."},
    {61659, "Too many files are selected at once."},
    {61661, "The help file Dravelin.hlp cannot be found."},
    {61662, "The help file cannot be shown."},
    {61663, "This tool works on 3D models only."},
    {61664, "The mail could not be sent."},
    {61665, "No mail session could be opened."},
    {61666, "There is no package to mail."},
    {61670, "The block list of the drawing cannot be filled."},
    {61678, "Files of this type cannot be opened on this system."},
    {61680, "The plug-in library for this format is not installed."},
    {62701, "The resource library textpack cannot be loaded. Dravelin stops."},

    // Program: export and adding files
    {62705, "The model holds no 3D file to export."},
    {62707, "The plug-in library lacks the export entry point."},
    {62709, "The drawing cannot be written in this format."},
    {62711, "This file can never share a view with the open drawing."},
    {62712, "This file is of another kind than the open drawing."},
    {62716, "The markup has changed. Save it?"},
    {62729, "Put the markup into the mailed package too?"},
    {62730, "Dravelin 4.0"},
    {62731, "Viewer of engineering drawings, 3D models and documents."},
    {62734, "The markup file cannot be created."},
    {62735, "The STEP file uses a schema that cannot be read."},
    {62789, "Nothing was picked."},
    {62790, "The picked entity cannot be measured."},
    {62792, "The file is held open by its application. Close this view?"},
    {62794, "View"},
    {62832, "This document type cannot be written in this format."},
    {62835, "Page"},
    {62862, "The path must hold 1 to 255 characters."},
    {62872, "The file exists. Replace it?"},
    {62876, "The model holds no section lines."},
    {62878, "Tool path trace "},
    {62886, "Only the 3D geometry of the model is written to the STEP file."},
    {62893, "The image %s has unsaved changes. Save them?"},
    {62896, "The file is in use and cannot be replaced."},
    {62898, "No image document could be processed."},
    {62900, "No image could be saved back."},
    {62910, "No application is associated with this file type."},
    {62911, "The application cannot be started: its file is missing."},
    {62912, "The application cannot be started: its path is missing."},
    {62913, "The application cannot be started."},
    {62918, "Open"},
    {62919, "Output"},
    {62920, "Files"},
    {62928, "Measure "},
    {62938, "The scanner cannot be used."},
    {62943, "The drawing is too large for this format."},
    {62947, "Finish the measurement in progress first."},
    {62957, "This model is restricted and cannot be exported."},

    // Program: results of the load entry points
    {62831, "The file holds no geometry that can be shown."},
    {62834, "The file is of a version that cannot be read."},
    {62871, "The file is protected and cannot be opened."},
    {62887, "Not enough memory to read the file."},
    {62901, "The file is damaged."},
    {62929, "The file holds no entities."},
    {62934, "The file format is not recognised."},
    {62935, "The file is cut short."},

    // Program: tooltips of the child frame's buttons
    {32994, "Model list"},
    {61616, "Workspace"},
    {61617, "Page number"},
    {61618, "First page"},
    {61619, "Previous page"},
    {61620, "Next page"},
    {61621, "Last page"},
    {61623, "Invert the image"},
    {61624, "Image size"},
    {61625, "Section window"},
    {61626, "Box while moving"},
    {61631, "Trace the tool path"},
    {61639, "Model space"},
    {62764, "Measure"},
    {62765, "Standard views"},
    {62766, "Snap"},
    {62767, "Render mode"},
    {62768, "Rotate 270 degrees"},
    {62769, "Rotate 90 degrees"},
    {62771, "Pick and hide"},
    {62772, "Swap shown and hidden"},
    {62773, "Show all"},
    {62780, "Sheet"},
    {62781, "Sheet number"},
    {62902, "Brightness and contrast"},
    {62904, "Save the image"},
    {62905, "Median filter"},
    {62908, "Rotate the image"},
    {62930, "First sheet"},
    {62931, "Previous sheet"},
    {62932, "Last sheet"},
    {62933, "Next sheet"},
};

} // namespace

// The table has internal linkage, so this function is the way to it from outside, under an
// undecorated name that suits a lookup at run time. A caller finds a text by comparing the first
// field of the rows. The numbers are separate from the command numbers of the menus even where the
// wording agrees: the tooltip "Section window" is 61625, while the menu command of that name is
// 32791.
extern "C" TEXTPACK_EXPORT const dvp::StringResource* DvStringTable(std::uint32_t* count) {
    // A null count is allowed and merely skips the length. The quotient follows the table by
    // itself when rows are added or removed, and the cast makes the narrowing from size_t to 32
    // bits explicit.
    if (count)
        *count = static_cast<std::uint32_t>(sizeof kStrings / sizeof kStrings[0]);
    // No end row closes the table, so a search has to stop at the count when a number is not
    // listed, or it reads past the array. The caller borrows the rows: they are constant, must not
    // be freed and go away with the library, so a text needed after unloading has to be copied
    // first.
    return kStrings;
}
