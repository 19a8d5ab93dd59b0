#pragma once
#include "PnEntitiesLayer.h"
// The four-corner surface records: traces and solids (corners in the
// object coordinates of the entity's extrusion, joined p0 p1 p3 p2) and 3D
// faces (world corners in outline order with an edge word hiding edges),
// and the 2D output of filled and outlined polygons they share with meshes.
#include "pnshape/PnGeLine.h"
#include "pnstore/PsSurf.h"

class PNSTORE_EXPORT PsQuad : public PsSurf {
public:
    PsQuad();
    PsQuad(const PsQuad& other);
    PsQuad& operator=(const PsQuad& other);

    // Four times x, y and z (z in a 3D model).
    void Serialize(PnArchive& ar) override;
    // Four points of three f64.
    void MdbSerialize(PnMdbFiler* filer) override;
    short Draw3D(PnGL* gl, short colour, PnDbLinetypeTableRecord* ltype, double width, double scale,
                 double thickness, const PnGeVector& extrusion) override;
    void Xform(const PnGeMatrix& m) override;
    short IsOn(const PnGePoint& p, double tol, double thickness,
               const PnGeVector& extrusion) override;
    short TwoPointPick(int, const PnGePoint&, const PnGePoint&, short&, double) override {
        return 0;
    }
    int RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& which,
                 unsigned short** stretch) override;
    short Stretch(short which, const PnGeVector& delta, unsigned short* indexes) override;
    void GetMBox(PnGePoint& min, PnGePoint& max) override;
    short SnapVertex(PnGePoint& p, int& index, PnGePoint& snapped, double tol) override;

    // The outline: the stored corners in the order p0, p1, p3, p2.
    void Outline(PnGePoint q[4]) const;

    PnGePoint m_pt[4];

protected:
    // The corners as drawn: through the surface's matrix when it is on.
    void Placed(const PnGL* gl, PnGePoint out[4]) const;
    // The 2D fill by GDI or the plotter (the path without OpenGL).
    void DrawFilled(PnGL* gl, short colour) const;
};

class PNSTORE_EXPORT PsTrace : public PsQuad {
public:
    PsTrace() = default;
    PsTrace(const PsTrace&) = default;
    PsTrace& operator=(const PsTrace&) = default;
    PsSurf* Copy() const override { return new PsTrace(*this); }
    short EntType() const override { return kPsTrace; }
    short Draw(PnGL* gl, short colour, PnDbLinetypeTableRecord* ltype, double width, double scale,
               long entity) override;
};

class PNSTORE_EXPORT PsSolid : public PsQuad {
public:
    PsSolid() = default;
    PsSolid(const PsSolid&) = default;
    PsSolid& operator=(const PsSolid&) = default;
    PsSurf* Copy() const override { return new PsSolid(*this); }
    short EntType() const override { return kPsSolid; }
    // On OpenGL a bow tie (p1-p3 crossing p2-p0) is two triangles.
    short Draw(PnGL* gl, short colour, PnDbLinetypeTableRecord* ltype, double width, double scale,
               long entity) override;
};

class PNSTORE_EXPORT PsFace3D : public PsSurf {
public:
    // Bits of the edge word: a set bit hides p0-p1, p1-p2, p2-p3, p3-p0.
    static constexpr std::int16_t kHide01 = 1;
    static constexpr std::int16_t kHide12 = 2;
    static constexpr std::int16_t kHide23 = 4;
    static constexpr std::int16_t kHide30 = 8;

    PsFace3D();
    PsFace3D(const PsFace3D& other);
    PsFace3D& operator=(const PsFace3D& other);

    PsSurf* Copy() const override { return new PsFace3D(*this); }
    // Four points (z in a 3D model), then the edge word.
    void Serialize(PnArchive& ar) override;
    void MdbSerialize(PnMdbFiler* filer) override;
    short EntType() const override { return kPsFace3D; }
    short Draw3D(PnGL* gl, short colour, PnDbLinetypeTableRecord* ltype, double width, double scale,
                 double thickness, const PnGeVector& extrusion) override;
    short Draw(PnGL* gl, short colour, PnDbLinetypeTableRecord* ltype, double width, double scale,
               long entity) override;
    void Xform(const PnGeMatrix& m) override;
    // The four edges, hidden or not; never the inside.
    short IsOn(const PnGePoint& p, double tol, double thickness,
               const PnGeVector& extrusion) override;
    short TwoPointPick(int, const PnGePoint&, const PnGePoint&, short&, double) override {
        return 0;
    }
    int RectPick(int, PnGePoint&, PnGePoint&, PnGePoint&, int&, unsigned short** stretch) override;
    short Stretch(short, const PnGeVector&, unsigned short*) override { return 0; }
    void GetMBox(PnGePoint& min, PnGePoint& max) override;
    short SnapVertex(PnGePoint& p, int& index, PnGePoint& snapped, double tol) override;

    bool EdgeVisible(int k) const { return (m_nEdges & (1 << k)) == 0; }

    PnGePoint m_pt[4];
    std::int16_t m_nEdges = 0;
};

// The 2D output of the surface records. A segment clipped to the view
// (plotted while plotting, and drawn on the device context).
PNSTORE_EXPORT void GfDrawClippedSegment(PnGL* gl, const PnGeLine& segment, short colour);
// An open polyline: whole when inside the view, else segment by segment.
PNSTORE_EXPORT void GfDrawOpenPolyline(PnGL* gl, const PnGePoint* points, int count, short colour);
// Four corners in outline order on the device context, filled or outlined
// by the fill setting with the pen and brush the caller selected.
PNSTORE_EXPORT void GfDrawFilledQuad(PnGL* gl, const PnGePoint* corners);
// The same on the plotter.
PNSTORE_EXPORT void GfPlotFilledQuad(PnGL* gl, const PnGePoint* corners, short colour);
// An HP-GL/2 polygon-mode fill in the colour's pen.
PNSTORE_EXPORT void GfPlotFilledPolygon(int count, const PnGePoint* points, short colour);
// Unit normal at corner a of the polygon a, b, ..., d: (b - a) x (d - a),
// next and previous around the outline; zero when they are parallel.
PNSTORE_EXPORT PnGeVector GfCornerNormal(const PnGePoint& a, const PnGePoint& next,
                                         const PnGePoint& previous);
