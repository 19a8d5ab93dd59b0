#pragma once
// The server's bodies into entities: "Body" and "Shell" groups, a surface
// entity per face with its loops and its facets, lengths in millimetres.
#include <string>
#include <vector>

#include "apprentice/Apprentice.h"

class VcGL;
class VcGroup;
class VcLoop;
class VcFile;
struct VK_CURVE;

namespace assemblo::detail {

// What a load carries through the walk: the unit, and what it made and
// left out. A failing server call sets failed and ends the walk.
struct InvWalk {
    double mm = 1.0;
    VcGL* gl = nullptr;
    bool failed = false;
    std::string failure;
    int facesMade = 0;
    int facesOfOtherTypes = 0;
    int facesWithoutFacets = 0;
    int curvesLeftOut = 0;
    int negativeCones = 0;
    bool Fail(const char* what) {
        if (!failed)
            failure = what;
        failed = true;
        return false;
    }
};

// Bodies into the document (parts) or into the occurrence's group.
bool ConvertPartBodies(ICollection<IBody>& bodies, VcFile& doc, InvWalk& w, bool facets);
bool ConvertOccurrenceBodies(ICollection<IBody>& bodies, VcGroup& group, InvWalk& w);
bool ConvertShellFaces(ICollection<IFace>& faces, VcGroup& shell, bool facets, InvWalk& w,
                       bool progress);

// The face's loops, the outer first when one is flagged; count out.
std::vector<VcLoop*> MakeFaceLoops(ICollection<ILoop>& loops, InvWalk& w);
// The loop with the largest box to the front.
void ChooseOuterLoop(std::vector<VcLoop*>& loops);

// One converter per face type; the loops are taken.
bool ConvertFace(int type, IFace& face, ISurface& geometry, std::vector<VcLoop*>& loops,
                 bool reversed, bool facets, VcGroup& shell, InvWalk& w);
// The edge's curve; null for a type without one.
VK_CURVE* MakeEdgeCurve(int type, ICurve* geometry, const IPoint& start, const IPoint& stop,
                        bool reverse, InvWalk& w);

// The reference direction of the axis (or normal) n: 1 when none can be made.
int MakeReferenceFrame(const IPoint& n, IPoint& ref, IPoint& x);
void NormalizeVector(IPoint& v);

} // namespace assemblo::detail
