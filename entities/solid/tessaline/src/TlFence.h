#pragma once
// The fence cut of one mesh triangle. Private to the library (exported for
// its tests only).
//
// The triangle is seen in the view plane (origin 0, axes u and v of the
// plane normal to the view direction w = eye - target) and its picture is
// compared there with the fence, a closed polyline whose retained side is
// the one VgCheckSide answers -1 for. The part of the triangle whose picture
// lies on that side is kept, as whole triangles whose corners keep the
// triangle's turning sense, and red lines go where the fence runs through
// it:
//  - a picture the fence does not run through (it may touch its outline) is
//    kept whole or dropped by its centroid;
//  - a crossed picture is cut by the library's 2D section routines (split,
//    triangulate, lift), checked against the exact cut by the lines of the
//    fence segments through the picture into convex cells, each kept or
//    dropped by its centre; where those routines give up or keep another
//    part, the cells are kept, so that the kept part is never lost;
//  - a triangle seen edge-on (its plane holds the view direction) is cut
//    along w wherever the fence meets the line it is seen as: the strips
//    between those places whose middles lie on the retained side are kept,
//    and a line crosses the triangle where the side changes.
#include <vector>

#include "corvane/VcList.h"
#include "corvane/VcPoint2D.h"
#include "corvane/VcPoint3D.h"
#include "corvane/VcWindowControl.h"
#include "corvane/VsRecords2D.h"
#include "TlSection.h"
#include "tessaline/tessaline_export.h"

class VcGL;

namespace tl {

class TESSALINE_EXPORT FenceView {
public:
    explicit FenceView(VcGL& gl);
    VcPoint2D Image(VcPoint3D p) const;

    VcWindowControl& view_;
    VcPoint3D w_, u_, v_;
};

class TESSALINE_EXPORT TriangleFence {
public:
    // record: the face normal, then the three corners.
    TriangleFence(const FenceView& view, const VS_POLYLINE& fence, const VcPoint3D* record);
    // The kept corners go to kept (three per triangle), the lines to lines
    // (none when null).
    void Cut(std::vector<VcPoint3D>& kept, VcList* lines) const;
    // The cut by convex cells alone (the fall-back of Cut).
    void CutByCells(std::vector<VcPoint3D>& kept, VcList* lines) const;
    bool EdgeOn() const { return edgeOn_; }

    // Whether the fence divides the picture: it crosses an edge, or a run of
    // it goes from the border through the inside to another border point.
    bool FenceRunsThrough() const;

private:
    bool OnBorder(const VcPoint2D& q) const;
    void CutEdgeOn(std::vector<VcPoint3D>& kept, std::vector<Segment3D>& lines) const;
    // The 2D routines' cut; false when they give up.
    bool Triangulated(std::vector<VcPoint3D>& kept, std::vector<Segment3D>& lines) const;
    void Cells(std::vector<VcPoint3D>& kept, std::vector<Segment3D>& lines) const;
    // The area of the triangles' pictures.
    double PictureArea(const std::vector<VcPoint3D>& corners) const;
    VcPoint3D Lift(const VcPoint2D& p) const;
    void KeepWhole(std::vector<VcPoint3D>& kept) const;
    void KeepPicture(const VcPoint2D& a, const VcPoint2D& b, const VcPoint2D& c,
                     std::vector<VcPoint3D>& kept) const;
    bool Retained(const VcPoint2D& p) const;

    const FenceView& view_;
    VS_POLYLINE fence_;
    VcPoint3D record_[4];
    VcPoint2D image_[3];
    VcPoint3D unit_;
    double plane_[4];
    bool edgeOn_ = false;
};

} // namespace tl
