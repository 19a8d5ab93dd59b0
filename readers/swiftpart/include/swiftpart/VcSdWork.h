#pragma once
// SolidWorks documents: parts and library features (VcSdWorkPart),
// assemblies (VcSdWorkAssm) and drawings (VcSdWork2D), filled from the
// display lists SolidWorks stored in the file: edge polylines and face
// facets in millimetres for parts and assemblies (assemblies as groups
// named after their components), one entity list per sheet for drawings.
//
// The load entry of plug-in 16:
//     short LoadSdWork(const char* path, VcFile** out);
// 0 with the new document in *out. 1 when the file's extension names no
// SolidWorks kind (*out untouched), or when the file is no compound file,
// holds display lists older than version 629 or none, cannot be read, or
// holds nothing to show (nothing is handed back then; the reason is
// traced). What a load leaves out is traced by kind and count.
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcList.h"
#include "corvane/VcString.h"
#include "corvane/VgReaderKit.h"
#include "swiftpart/swiftpart_export.h"

// What the file's extension says it holds.
enum class VdSdKind { None = 0, Part = 1, Assembly = 2, Drawing = 3 };

// The kind by the lower-cased end of the path: ".sldprt", ".sldasm",
// ".slddrw", ".sldlfp", then ".prt", ".asm", ".drw", ".lfp".
SWIFTPART_EXPORT VdSdKind VgGetSdFileKind(const char* path);

class SWIFTPART_EXPORT VcSdWorkPart : public VcFile {
public:
    VcSdWorkPart();
    // Deletes the entities of the current entity list.
    ~VcSdWorkPart() override;

    // Reads the display lists of the file into the entity list; what is not
    // Made has its reason in messages.
    VdReadResult Load(VcString& path);
    short GetMBox(VcMinMax* box) override;
    short Move() override;

    // What the last load left out, and why it failed.
    std::vector<std::string> messages;
};

class SWIFTPART_EXPORT VcSdWorkAssm : public VcSdWorkPart {
public:
    VcSdWorkAssm();
    ~VcSdWorkAssm() override;
};

class SWIFTPART_EXPORT VcSdWork2D : public VcFile {
public:
    VcSdWork2D();
    // Deletes every sheet's entities and list.
    ~VcSdWork2D() override;

    VdReadResult Load(VcString& path);
    // Page 1 .. page count: that sheet's list becomes the current one and
    // the box is computed from it; 0. 1 for a page outside the sheets.
    short SetPage(int page) override;
    // The name of sheet index (1-based) into name (at most 256 bytes with
    // the terminator): 0; 1 for an index outside the sheets.
    short GetSheetName(int index, char* name) override;
    short GetMBox(VcMinMax* box) override;
    short Move() override;

    // Appends a sheet (the document owns the list and its entities).
    void AddSheet(VcList* list, const std::string& name);
    int SheetCount() const { return int(sheetIndex.size()); }
    VcList* Sheet(int index) const; // 0-based; null outside

    VcList sheetLists;   // of VcList*, one per sheet
    int currentPage = 0; // 0 until a page is chosen
    std::vector<int> sheetIndex;
    std::vector<std::string> sheetNames;
    std::vector<unsigned int*> sheetPositions;

    std::vector<std::string> messages;
};
