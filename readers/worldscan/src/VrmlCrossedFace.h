#pragma once
// A face whose outline crosses itself at so many points that cutting it
// where its edges cross would hold the load for minutes and take gigabytes:
// it is kept as its outline and cut when first meshed or drawn, on the draw
// thread, stopping when the pass is aborted (and cut again by the next).
// Until then its box is its outline's. Every writer, measure and pick cuts
// it first, so nothing reads it empty.
#include <vector>

#include "VrmlMesh.h"
#include "tessaline/VcFacetList.h"

namespace worldscan::detail {

class CrossedFace : public VcFacetList {
public:
    CrossedFace(std::vector<Pt> outline, bool ccw);

    // Cut now unless it is (stopped by the view's abort when there is one);
    // true once cut.
    bool Cut(VcGL* gl);
    bool IsCut() const { return cut_; }

    short MakeMesh(VcGL* gl, double tolerance) override;
    short Draw(VcGL* gl) override;
    short DrawTransparency(VcGL* gl) override;
    short DrawForPicking(VcGL* gl) override;
    short Pick(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out) override;
    short SetMBox() override;
    short GetMBox(VcMinMax* box) override;
    short Transform(VcTMat& m) override;
    unsigned GetFacetProperty(VcGL* gl, VcPoint3D* corners, VcString* text) override;
    unsigned GetSurfaceInfo(int& surfaces, int& facets, double& area, double& volume,
                            VcPoint3D* moment) override;
    int32_t IsSame(VcEntity* other, VcGL* gl, double tol, unsigned char flag) override;
    short Intersect(VcGL* gl, double* plane, VcList* kept, VcList* lines) override;
    short Multi_Intersect(VcGL* gl, VS_POLYLINE fence, VcList* kept, VcList* lines) override;
    short SaveAsSTL(FILE* f) override;
    short SaveAsRAW(FILE* f) override;
    short SaveAsVRML1(FILE* f) override;
    short SaveAsVRML2(FILE* f) override;
    short SaveAsSTLB(int handle, int& count) override;
    int32_t SaveAs3DS(FILE* f, int32_t length, int& object) override;
    int32_t SaveAs3DSMat(FILE* f, int32_t length, int& material) override;
    short SaveAsSTEP(FILE* f, VcList* list, int& next) override;
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t reserved) override;
    short ExportToDVM(std::fstream& out) override;

private:
    std::vector<Pt> outline_;
    bool ccw_;
    bool cut_ = false;
};

} // namespace worldscan::detail
