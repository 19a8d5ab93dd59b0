#pragma once
// The document of one DGN design file (MicroStation V7 / ISFF): 2D entities
// of flatwork, or 3D wires, texts and NURBS faces of a 3D design file, in
// the file's master units, on the file's levels, with the levels that view
// 1 switches off hidden.
//
// The plug-in (id 35, "cellplan.dll") exports the contract's load entry
//     short LoadDGN(const char* path, VcFile** out, VcGL* gl);
// 0 with a new VcDGN in *out (document type 92 for a 2D file, 93 for a 3D
// one); 1 with *out null when the file cannot be read, is no design file
// (its first element is no design file header), gives no working units, or
// holds no element it draws. Elements it leaves out are told, by type and
// count, through the trace function. The file is read whole by the first
// pass and closed before any element is converted.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cellplan/cellplan_export.h"
#include "corvane/VcFile.h"
#include "corvane/VcList.h"
#include "corvane/VcPoint2D.h"
#include "dgnfile/DgnFile.h"

class VcGL;

class CELLPLAN_EXPORT VcDGN : public VcFile {
public:
    VcDGN(const char* path, VcGL* gl);
    ~VcDGN() override;
    VcDGN(const VcDGN&) = delete;
    VcDGN& operator=(const VcDGN&) = delete;

    // 0 for a 2D design file, 1 for a 3D one.
    virtual short GetDimension();

    // The first pass: opens the file for the file model, which counts its elements up to the
    // end-of-design marker (or the last whole element when there is none) and reads the design file
    // header element. 0, or 1 with the reason in Problem().
    short Scan();
    short OpenDesignFile();
    short CloseDesignFile();
    // Steps over the next element of the bytes read; -1 at the end marker,
    // at the end of the bytes or at an element that does not fit in them.
    int SkipElement();
    short ReadHeaderElement();
    short CheckDimension();
    void ApplyViewLevels(int view);

    // The file model of the first pass: the bytes, elements and header.
    const cellplan::detail::DgnFile& GetFile() const { return file; }
    // Once the entities are made: the file model keeps its counts and
    // header, not the file's bytes.
    void DropFileBytes() { file.DropBytes(); }
    // Why Scan failed, named (Ok when it did not).
    cellplan::detail::DgnReadStatus GetScanStatus() const { return scanStatus; }
    int GetElementCount() const { return elementTotal; }
    // Units of resolution per master unit: every coordinate is divided by it.
    double GetScale() const { return double(resolution) * double(subUnits); }
    // The global origin in master units: drawing coordinates are relative
    // to it, as the file's own program shows them.
    VcPoint2D GetGlobalOrigin() const { return globalOrigin; }
    // Its height in a 3D file (0 in a 2D one).
    double GetGlobalOriginZ() const { return file.Header().originZ; }
    bool HasEndMarker() const { return file.HasEndMarker(); }
    const std::string& Problem() const { return problem; }
    VcGL* GetGL() const { return gl; }

    // Levels 1 to 64 (list i holds level i + 1); not owning.
    VcList levelLists[64];
    // Views 1 to 8 by levels 1 to 64: 1 = shown.
    short levelDisplay[8][64] = {};
    // Views 1 to 8: there (an extent not empty), and their rotations (rows
    // are the view's axes: 2 by 2 in a 2D file, 3 by 3 in 3D).
    bool viewPresent[8] = {};
    double viewRotation[8][9] = {};
    int subUnits = 0;
    int resolution = 0;
    char masterUnitName[3] = {};
    char subUnitName[3] = {};
    VcPoint2D globalOrigin;

private:
    FILE* designFile = nullptr;
    int elementTotal = 0;
    short dimension = 0;
    cellplan::detail::DgnFile file;
    cellplan::detail::DgnElementCursor skip; // SkipElement's place
    cellplan::detail::DgnReadStatus scanStatus = cellplan::detail::DgnReadStatus::Ok;
    std::string problem;
    VcGL* gl = nullptr;
};
