#pragma once
// The records of an IGES file as the reader holds them: the Global section's
// fields, one directory entry, one transformation matrix, and the problems
// found while reading. They know no entities of the viewer.
#include <cstdint>
#include <string>

namespace neutralis::detail {

// What a load of the file's sections came to. Anything but Ok leaves the
// file model empty.
enum class IgesStatus : uint8_t {
    Ok,
    CannotOpen, // no path, not readable, or too large to hold
    Empty,      // no line carries a section letter: not an IGES file
    Compressed, // the compressed ASCII form ('C' in column 73 of the first line)
    Binary,     // the binary form ('B' in column 73 of the first record)
};

const char* IgesStatusText(IgesStatus status);

// Each problem has a stable key (IgesProblemKey) so that callers and tests
// tell them apart without parsing the message text.
enum class IgesProblem : uint8_t {
    LineSection,      // a line without a section letter: skipped
    SectionOrder,     // a section letter after a later section
    TerminateMissing, // no Terminate record
    TerminateCounts,  // the Terminate record's counts differ from the lines found
    GlobalSyntax,     // the Global section could not be read in full
    GlobalField,      // a Global field of the wrong kind: its default kept
    GlobalUnits,      // units flag and name not known: inches assumed
    DirectoryOdd,     // an odd number of directory lines: the last dropped
    EntryField,       // a directory field that is not a number: entry skipped
    EntryMismatch,    // the two lines of an entry name different types: skipped
    EntryDefaulted,   // a directory field of no consequence that is not a number: 0
    ParameterRange,   // parameter pointer or line count outside the section
    ParameterOwner,   // the first parameter line names another entry
    ParameterSyntax,  // the parameter record cannot be tokenised
    ParameterType,    // the record does not start with the entry's type
    ParameterOpen,    // no record delimiter within the declared lines
    MatrixPointer,    // a matrix pointer that names no matrix entity
    MatrixValues,     // a matrix entity without twelve finite numbers
    MatrixCycle,      // a chain of matrices that loops
};

const char* IgesProblemKey(IgesProblem problem);

struct VcIgesMessage {
    IgesProblem problem;
    int de = 0;    // directory sequence number (2i + 1) concerned, 0 for none
    long line = 0; // line of the file (from 1) concerned, 0 for none
    std::string text;
};

// The Global section. Fields left out in the file keep these defaults,
// which are the format's own.
struct VS_IGES_GLOBAL {
    char parameterDelimiter = ',';
    char recordDelimiter = ';';
    std::string senderProductId;
    std::string fileName;
    std::string nativeSystemId;
    std::string preprocessorVersion;
    int integerBits = 0;
    int singleMaxPower = 0;
    int singleDigits = 0;
    int doubleMaxPower = 0;
    int doubleDigits = 0;
    std::string receiverProductId;
    double modelScale = 1.0;
    int unitsFlag = 1;
    std::string unitsName;
    int lineWeightGradations = 1;
    double maxLineWeight = 0.0;
    std::string fileDate;
    double minResolution = 0.0;
    double maxCoordinate = 0.0;
    std::string author;
    std::string organisation;
    int versionFlag = 0;
    int draftingStandard = 0;
    std::string modelDate;
    std::string applicationProtocol;
};

// Millimetres per model unit for a units flag (1 inch ... 11 microinch) or,
// for flag 3 and unknown flags, for the units name ("IN", "INCH", "MM", "FT",
// "MI", "M", "KM", "MIL", "UM", "CM", "UIN"). 0 when neither is known.
double IgesUnitScale(int flag, const std::string& name);

// One directory entry. Numeric fields read as integers from their eight
// columns (a blank field is 0).
struct VS_IGES_DE {
    int type = 0;         // field 1
    int parameter = 0;    // field 2: first parameter line, from 1
    int structure = 0;    // field 3
    int lineFont = 0;     // field 4: pattern, or a negated pointer
    int level = 0;        // field 5
    int view = 0;         // field 6
    int matrix = 0;       // field 7: directory pointer of a 124 entity, or 0
    int labelDisplay = 0; // field 8
    // Field 9, the status number, by its four pairs of digits.
    int blank = 0;       // 0 visible, 1 blanked
    int subordinate = 0; // 0 independent, 1 physically, 2 logically, 3 both dependent
    int use = 0;         // entity use flag
    int hierarchy = 0;   // 0 global top down, 1 global defer, 2 use property
    int sequence = 0;    // field 10: the entry's own pointer, 2i + 1
    int lineWeight = 0;  // field 12
    int color = 0;       // field 13: colour number, or a negated pointer
    int lineCount = 0;   // field 14: number of parameter lines
    int form = 0;        // field 15
    std::string label;   // field 18, blanks trimmed
    int subscript = 0;   // field 19
    // False when a field that decides how the entry reads is not a number,
    // its parameter lines lie outside the section, or its two lines disagree:
    // the entry is then skipped (the reason is among the messages).
    bool valid = false;

    bool IsBlanked() const { return blank == 1; }
    // Physically or logically dependent: drawn through its parent only.
    bool IsDependent() const { return subordinate >= 1 && subordinate <= 3; }
};

// One transformation matrix entity (type 124), in the kernel's matrix layout:
// row vectors multiplied on the left, element (r, c) at m[4r + c], the
// translation in m[12], m[13], m[14].
struct VS_IGES_TMAT {
    double m[16];
    int sequence = 0;  // directory pointer of the 124 entity
    int parameter = 0; // its parameter pointer
};

} // namespace neutralis::detail
