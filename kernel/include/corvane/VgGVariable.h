#pragma once
// The settings and state block that every viewer library shares
// (vgGVariable): the values of the settings file dravelin.ini, the
// program's paths, the plug-in table, the colour table, the entity counter
// and flags the program and the plug-ins exchange.
//
// The settings file: a section is a line beginning with its name in square
// brackets ("[BACK_COLOR]"), its values on the following lines. The program
// reads it once at start-up (LoadInitFile) and writes it back at exit
// (WriteInitFile). It is read from the user's configuration folder
// (dvp::ConfigDirectory()), or from the application directory when the user
// has no copy yet, and always written to the user's copy.
#include <cstdint>

#include "dvplatform/DvModule.h"
#include "dvplatform/DvTypes.h"

#include "corvane/VcLibrary.h"
#include "corvane/VcList.h"
#include "corvane/VcString.h"
#include "corvane/corvane_export.h"

using dvp::DvColorRef;

inline constexpr int VG_MAX_PATH = 260;

// A markup font record (276 bytes).
struct VS_FONTINFO {
    char faceName[256];
    std::int32_t height; // as a Windows font height: negative for a character height
    std::uint8_t italic;
    std::uint8_t underline;
    std::uint8_t strikeOut;
    std::uint8_t charSet;
    DvColorRef color;
    std::int32_t size; // points
    std::int32_t weight;
};

// A Gerber aperture of the settings: D code (never 0 in the list), sizes.
struct VS_GBR_APER {
    std::int32_t number;
    double inch;
    double mm;
};

// One entry of the AutoCAD font substitution chain.
struct VS_FONT_SUBST {
    char fontName[260];
    std::int16_t use;
    char substitute[262];
    VS_FONT_SUBST* next;
};

// One FTP site of the settings; the password is never written to the file.
struct VcFtpSite {
    char name[24];
    char host[64];
    std::int16_t anonymous;
    std::int16_t connected;
    char user[64];
    char password[24];
    std::int32_t port;
};

struct CORVANE_EXPORT VS_GVARIABLE {
    // The lists and texts empty, the plug-in table filled; the settings take
    // their defaults in InitGlobalVar1.
    VS_GVARIABLE();
    // Frees the plug-in table with its modules; list elements are left to
    // WriteInitFile.
    ~VS_GVARIABLE();
    VS_GVARIABLE(const VS_GVARIABLE&) = delete;
    VS_GVARIABLE& operator=(const VS_GVARIABLE&) = delete;

    std::int16_t programValue[2]{};  // kept for the program
    std::int16_t officeMode{};       // non-zero: office files go to the document plug-in
    std::int32_t programNumber{};    // kept for the program
    DvColorRef backColor{};          // [BACK_COLOR]
    DvColorRef entityColor{};        // [ENTITY_COLOR]
    std::int16_t blackWhite{};       // [BLACK_WHITE]: 0 white pens, 1 entity colour, 2 real colours
    std::int16_t language{};         // [LANGUAGE] 0 to 4
    std::int16_t charSet{};          // [CHARSET] 4000 to 4014
    std::int16_t messageMode{};      // 0 boxes, 1 debugger output, else dropped
    double zoomRatio[3]{};           // [ZOOM_RATIO]: in, out, third
    std::int16_t printBlack{};       // [PRINT_BLACK]
    std::int16_t conference{};       // set while in a conference
    DvColorRef markupColor{};        // [MARKUP_COLOR]
    std::int16_t markupWidth{};      // [MARKUP_WIDTH]
    VS_FONTINFO markupTextFont{};    // [MARKUPTEXT_FONT]; its weight is the shared font value
    VS_FONTINFO markupDimFont{};     // [MARKUPDIM_FONT]; its weight is not in the file
    char markupPath[VG_MAX_PATH]{};  // folder of markup files when not empty
    char programText[VG_MAX_PATH]{}; // kept for the program
    char acadFontPath[VG_MAX_PATH]{};    // [AUTOCAD_FONT_PATH]
    char acadXrefPath[VG_MAX_PATH]{};    // [AUTOCAD_XREF_PATH]
    char acadDefaultFont[VG_MAX_PATH]{}; // [AUTOCAD_DEFAULT_FONT]
    VS_FONT_SUBST* fontSubstList{};      // [AUTOCAD_FONT_LIST], first entry
    DvColorRef penColor[17]{};           // [PEN_SET]
    double penWidth[17]{};
    std::int16_t hpglPenWidth{};    // HP-GL pens take their widths from the pen table
    std::int16_t usePenWidth{};     // [USE_PENWIDTH]
    std::int16_t programFlag[18]{}; // kept for the program
    char appPath[VG_MAX_PATH]{};    // [APP_PATH]
    char moduleFileName[VG_MAX_PATH]{};
    char appDirectory[VG_MAX_PATH]{};  // plug-ins load from here
    char tempDirectory[VG_MAX_PATH]{}; // [TMP_PATH]; ends with a separator
    char fontDirectory[VG_MAX_PATH]{};
    char vectorFontPath[VG_MAX_PATH]{}; // [VECTOR_FONT_PATH]
    std::int16_t softwareBuffering{};   // [SOFTWARE_BUFFERING]
    std::int16_t igesReadByMemCopy{};   // [IGES_READ_BY_MEMCOPY]
    std::int16_t igesWriteGroup{};      // [IGES_WRITE_GROUP]
    std::int16_t eventRecursive{};      // [EVENT_RECURSIVE]
    std::int16_t markupCommand{};       // non-zero: markup changes are announced as commands
    std::int16_t regenAll{};            // [REGEN_ALL]
    std::int16_t encodingHtml{};        // [ENCODING_HTML] 1101 to 1117
    double tolerance{};                 // [PEMVISH_TOLERANCE]
    double acisScale{};                 // [ACIS_SCALE]
    VcList apertureList{};              // [APERTURE_DEFINE], of VS_GBR_APER*
    std::int32_t gerberIntegers{};      // [GERBER_INTEGERS]
    std::int32_t gerberDecimal{};       // [GERBER_DECIMAL]
    std::int16_t animation{};           // [ANIMATION]
    VcList ftpSessions{};               // [FTP_SESSION], of VcFtpSite* (new/delete)
    char printPenText[256]{};
    std::int16_t printPensOn{};
    double printPenWidth[256]{}; // millimetres by colour index
    std::int16_t colorUsed[256]{};
    double printerPixelsPerMM{};
    std::int16_t ilsServerCount{}; // [ILS_SERVER]
    char** ilsServers{};           // malloc'ed array of malloc'ed names
    VcLibrary library{};           // the shared plug-in table
    std::uint32_t nextEntityId{};
    DvColorRef colorTable[256]{};                     // AutoCAD Color Index
    double angularStep{3.14159265358979323846 / 9.0}; // facetting step, radians
    char userName[VG_MAX_PATH]{};
    VcString docFont{};             // [DOC_READ_FONT]
    std::int32_t acrobat{};         // [ACROBAT]
    std::int32_t msWord{};          // [MSWORD]
    std::int32_t msExcel{};         // [MSEXEL]
    std::int32_t msPowerPoint{};    // [MSPPT]
    std::int32_t scanUi{};          // [SCAN_UI]
    std::int32_t aliasSetting[3]{}; // [ALIAS_SETTING]
    std::int16_t render3D{};        // [3DFILE_RENDER]
    std::int16_t collaboration{};   // sync mode of the control
    std::int16_t reloadFlag{};      // next opening reloads a shown file
    VcString programString[3]{};    // kept for the program
};

CORVANE_EXPORT extern VS_GVARIABLE vgGVariable;

// Defaults, then the settings file. A null module stands for the kernel
// library itself; the application directory is the module file's folder.
CORVANE_EXPORT void LoadInitFile(dvp::DvModule module);
// The defaults of every field, the paths, the colour and pen tables and the
// vector font table; 0.
CORVANE_EXPORT short InitGlobalVar1(dvp::DvModule module);
// Rewrites the user's settings file whole and releases the font
// substitution entries, apertures, FTP sites and ILS server names. 0, or 1
// when the file cannot be written (reported through VgMessageBox; an
// existing file is then left as it was).
CORVANE_EXPORT short WriteInitFile();
// The settings file read and written: the user's copy.
CORVANE_EXPORT VcString VgInitFilePath();

// The smallest index of c in the colour table; 254 when absent. Looked up
// in an index of the table (drawing asks for every pen); code that changes
// colorTable calls VgColorTableChanged after.
CORVANE_EXPORT int GetColorID(DvColorRef c);
CORVANE_EXPORT void VgColorTableChanged();
// The first aperture with that number, or null.
CORVANE_EXPORT VS_GBR_APER* VgListLookUpGbrAper(VcList* list, int number);
// 1 when the office application (0 Acrobat Reader, 1 Word, 2 Excel,
// 3 PowerPoint) is installed, after the key store; the word processor,
// spreadsheet and presentation program also when LibreOffice (soffice) is
// on the search path. Else 0.
CORVANE_EXPORT int GetInstallInform(short application);
// Value `name` of the key "SOFTWARE\KVT\Dravelin\4.0\EnvPath" of the local
// machine (up to 255 bytes) into value (at least 256 bytes); 0, or 1.
CORVANE_EXPORT short VgGetRegPath(const char* name, char* value);
