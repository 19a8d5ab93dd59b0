#pragma once
// The translator: the bodies of a read SAT file into entities of a
// document. Each shell becomes a group "Body[n]" in its body's colour and
// transform, holding one surface entity per face with the face's trimming
// loops; the loops hold one curve per coedge, built from its edge.
//
// A translator lives for one load, beside the file model it reads; what it
// cannot convert it leaves out and says so in the model's messages.
#include <cstdint>
#include <string>
#include <vector>

#include "corvane/VgReaderKit.h"
#include "curvanta/types.h"
#include "satfile/SatModel.h"

class VcFile;
class VcGroup;
class VcLoop;

namespace brepscan::detail {

// The factor that takes the file's lengths to millimetres: the header's unit
// where it gives a positive number, else the setting (acisScale), else 1000.
double SatLengthScale(const SatHeader& header, double acisScale);
// What the load says of a scale that is not the header's own ("the header
// states no units: lengths are multiplied by 1000, the ACIS scale
// setting"); empty when the header gives the unit.
std::string SatScaleNote(const SatHeader& header, double acisScale);

// A face's loops in the order the surface entity takes them: outer first.
struct SatLoops {
    std::vector<VcLoop*> loops; // owned until handed over
    SatLoops() = default;
    SatLoops(const SatLoops&) = delete;
    SatLoops& operator=(const SatLoops&) = delete;
    ~SatLoops();
    // The loops released to a surface entity: the outer loop (null for none),
    // a new[] array of the others (null for none) and their count.
    void HandOver(VcLoop*& outer, VcLoop**& inner, int& innerCount);
};

class SatTranslator {
public:
    SatTranslator(VcACISMain& model, double scale) : m_(model), scale_(scale) {}

    // Every body, shell by shell, into the document: Made, or NothingMade
    // when no shell gave a group.
    VdReadResult Translate(VcFile& doc);

    // Surface entities made, and faces that made none.
    int FacesMade() const { return facesMade_; }
    int FacesLeftOut() const { return facesLeftOut_; }

    // The face's loops, each with its coedges' curves in coedge direction.
    void BuildLoops(const SatFace& face, SatLoops& out);
    // The curve of one coedge's edge in the coedge's direction; null (with a
    // message) when it cannot be built.
    VK_CURVE* EdgeCurve(const SatEdge& edge, int coedgeSense);
    // Every loop reversed: the order of its curves and each curve.
    static void ReverseLoops(SatLoops& loops);
    // The loop with the largest box diagonal (the later one of equal ones)
    // moved to the front, the others keeping their order.
    static void ChooseOuterLoop(SatLoops& loops);

    // The records of a B-spline of the file, lengths scaled; null (with a
    // message naming `where`) when its knots, points or weights do not make
    // one.
    VK_CURVE* SplineCurve(const SatCurveSpline& spline, const std::string& where);
    VK_SURFACE* SplineSurface(const SatSurfaceSpline& spline, const std::string& where);

private:
    void FaceWalk(const SatShell& shell, VcGroup* group);
    bool ConvertFace(const SatFace& face, VcGroup* group);
    bool PlaneFace(const SatFace& face, const SatPlane& plane, VcGroup* group);
    bool ConeFace(const SatFace& face, const SatCone& cone, VcGroup* group);
    bool SphereFace(const SatFace& face, const SatSphere& sphere, VcGroup* group);
    bool TorusFace(const SatFace& face, const SatTorus& torus, VcGroup* group);
    bool SplineFace(const SatFace& face, SatSplineSurface surface, VcGroup* group, int depth);
    bool SumFace(const SatFace& face, const SatSplineSurface& surface, VcGroup* group);
    bool BoundaryFace(const SatFace& face, const SatSplineSurface& surface, VcGroup* group);
    // Curve k of a sum surface; null (with a message) when it gives none.
    VK_CURVE* SubCurve(const SatSplineSurface& surface, int k, const std::string& where);
    // The NURBS face of the surface (taken) with the loops, named; and the
    // group "Boundary Surface" of the first count patches (taken with their
    // array).
    bool AddNurbsFace(const SatFace& face, VK_SURFACE* surface, SatLoops& loops, const char* format,
                      int number, VcGroup* group);
    bool AddBoundaryGroup(const SatFace& face, VK_SURFACE** patches, int count, int number,
                          VcGroup* group);
    // The loops of a face for a surface of `surfaceSense`: reversed when the
    // two senses are equal, the outer one chosen by size when asked.
    // kNoSurfaceSense keeps them as the file gives them.
    void FaceLoops(const SatFace& face, int surfaceSense, bool bySize, SatLoops& out);
    static constexpr int kNoSurfaceSense = -1;

    VK_CURVE* IntcurveCurve(const SatIntcurve& curve, const SatEdge& edge, int coedgeSense,
                            int depth);
    // A point of the file in millimetres.
    VK_POINT Scaled(const SatVec3& p) const;
    void Note(const std::string& text);

    VcACISMain& m_;
    double scale_;
    int facesMade_ = 0;
    int facesLeftOut_ = 0;
};

} // namespace brepscan::detail
