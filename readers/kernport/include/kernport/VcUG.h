#pragma once
// The Unigraphics and Parasolid reader's document (types 21 and 22): one
// group per body, holding a surface entity per face (analytic faces as
// primitive surfaces, every other face as a trimmed NURBS surface); an
// assembly's instances are groups moved into place. Read through the
// Parasolid kit (ugfile/Parasolid.h); without one installed no file opens.
//
// Entry of plug-ins 19 and 20 (contract VdLoadFn):
//     short LoadUG(char* path, VcFile** out, VcGL* gl);
//         0 with a new VcUG in *out when at least one face was made; 10 when
//         a Unigraphics part file holds no Parasolid partition, no kit is
//         installed or nothing could be made without a kit code to tell;
//         else the kit's code (its low 16 bits, 1 when those are 0).
//         Nothing is handed back on failure. What the load left out is
//         counted in its trace lines.
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcPoint3D.h"
#include "corvane/VgReaderKit.h"
#include "kernport/kernport_export.h"
#include "ugfile/Parasolid.h"

class VcGL;
class VcList;
class VcLoop;
struct VK_CURVE;
struct VK_SURFACE;

class KERNPORT_EXPORT VcUG : public VcFile {
public:
    VcUG();
    ~VcUG() override;
    VcUG(const VcUG&) = delete;
    VcUG& operator=(const VcUG&) = delete;

    short Move() override { return 0; }

    // Reads the file through the kit: Made when a face was made; else the
    // code the entry hands back is in failureCode.
    VdReadResult Load(const char* path, VcGL* gl, kernport::detail::PkKit& kit);
    // The kit's code of the last load that made nothing (10 when the kit
    // gave none).
    int failureCode = 0;

    // The walks (kit codes; 0 on success).
    int SetDataUG(int kind);
    int SetDataPK();
    int TransData(const std::vector<int>& faces, VcList* list);
    int GetFaceColor(int face);
    void ErrorControl(int code);

    // Analytic faces.
    int TransPlane(int face, int surface, VcList* list, unsigned char orientation, int cls);
    int TransCylinder(int face, int surface, VcList* list, unsigned char orientation, int cls);
    int TransCone(int face, int surface, VcList* list, unsigned char orientation, int cls);
    int TransSphere(int face, int surface, VcList* list, unsigned char orientation, int cls);
    int TransTorus(int face, int surface, VcList* list, unsigned char orientation, int cls);
    int MakeLoop(const std::vector<int>& loops, VcLoop* outer, VcLoop** inner, int innerRoom,
                 int& innerMade);
    int MakePrimLoop(const std::vector<int>& fins, VcList* list);

    // Free-form faces and the builders the analytic faces share.
    int TransNurbSurf(int face, int surface, VcList* list, int cls);
    int MakeSurf(int bsurf, VK_SURFACE** out);
    int Make3DLoop(const std::vector<int>& loops, VcLoop* outer, VcLoop** inner, int innerRoom,
                   int& innerMade);
    int Make3DLoopSub(const std::vector<int>& fins, VcLoop* loop);
    int MakeCurveData(int curve, kernport::detail::PK_INTERVAL_t interval, bool sense,
                      VcLoop* loop);
    int Fill3DLoop(int bcurve, bool sense, VcList* list);
    int MakeLoopPoint(const std::vector<int>& vertices, VcList* list);
    int MakeUVLoop(const kernport::detail::PK_SURF_trim_data_t& trim, VcLoop* outer, VcLoop** inner,
                   int innerMade, int winding);
    int MakeUVLoopSub(const kernport::detail::PK_SPCURVE_sf_t& spcurve, VcList* list);

    // The kit's parts of the last receive.
    std::vector<int> parts;
    int colourDefinition = 0;
    VcPoint3D faceColour;
    short colourMissing = 0;
    int partitionCount = 0;
    int currentPartition = 0;
    int progressPartCount = 1;
    int currentPart = 0;
    int instanceCount = 1;
    int currentInstance = 0;
    VcGL* progress = nullptr;

    // What the load made and left out.
    int facesMade = 0;
    int facesFailed = 0;
    int facesOfOtherSurfaces = 0;
    int innerLoopsDropped = 0;
    int lastKitCode = 0;
    std::vector<std::string> messages;

private:
    int Prim(int face, VcList* list, unsigned char orientation, int cls, void* record, short kind);
    kernport::detail::PkKit* kit_ = nullptr;
};
