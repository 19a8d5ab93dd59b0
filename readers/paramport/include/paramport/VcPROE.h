#pragma once
// The Pro/ENGINEER reader's document (type 88): one group per feature of the
// model, each holding a surface entity per face with its trimming loops and
// the mesh Granite's triangulator made of it. Read through the Granite kit
// (granite/Granite.h); without a kit installed no file opens.
//
// Entries of plug-in 57 (contract VdLoadIntoModelIntFn, VdSaveConvertedFn):
//     int LoadPROE(const char* path, VcModel* model, VcFile** out, VcGL* gl);
//         0 with a new VcPROE in *out (a part, or a Granite neutral file
//         when the extension is .g); 1 when the file cannot be opened,
//         holds no model, no kit is installed or no face could be made;
//         nothing is handed back then.
//     int LoadPROEAssem(const char* path, VcModel* model, VcFile** out, VcGL* gl);
//         adds one VcPROE per component to the model itself (nothing in
//         *out); 0 when at least one component loaded, else 1. A component
//         that fails ends the load with 1; those loaded before stay.
//     short SaveProEtoIges(const char* source, const char* iges);
//         0 when Granite's translator wrote the part as IGES at iges; 1,
//         and nothing at iges, for an assembly, a missing kit or a failure.
// What a load leaves out (faces without surface, edges without curve, ...)
// is counted in its trace lines.
#include "corvane/VcFile.h"
#include "paramport/paramport_export.h"

class PARAMPORT_EXPORT VcPROE : public VcFile {
public:
    VcPROE();

    // Factor from Granite's lengths to millimetres (1 / GetLengthUnits).
    double lengthScale = 1.0;
    // The triangulator's angle (times 1000 when handed on).
    double angularTolerance = 0.01;

    // What the walk made and left out.
    int facesMade = 0;
    int facesWithoutSurface = 0;
    int facesNotConverted = 0;
    int edgesLeftOut = 0;
    int facesWithoutMesh = 0;
};
