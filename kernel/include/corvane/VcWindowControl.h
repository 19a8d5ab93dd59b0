#pragma once
// The camera of a view: window size in pixels, the model length that fills
// it, eye, target and up direction, and the box of the model shown. Every
// conversion between device pixels, the view plane and model coordinates
// goes through it, and every zoom, pan, rotation and standard view changes
// it. Lengths are model units (millimetres); device coordinates have x to
// the right and y downward from the window's top left.
//
// Derived quantities: the view direction n = EYE - ORG (target to eye), the
// screen axes u = unit(UPVEC x n) (right) and v = unit(n x u) (up), and the
// pixel size k = SCALE / INITSCALE in model units.
//
// Operations return 0 unless stated.
#include <cstdio>

#include "corvane/VcMinMax.h"
#include "corvane/VcPoint2D.h"
#include "corvane/VcPoint3D.h"
#include "corvane/corvane_export.h"

// The widest extent, in model units, that ZoomFit fits a view to.
inline constexpr double VD_FIT_LIMIT = 429496729.5;

class CORVANE_EXPORT VcWindowControl {
public:
    double CLIPDIST = 200.0; // depth scale: the diagonal of the box
    double SCALE = 1.0;      // model length across INITSCALE pixels
    double INITSCALE = 1.0;  // the smaller window side at the last InitData
    double FITSCALE = 0.8;   // 0.8 times the SCALE of the last fit
    int WIDTH = 100;
    int HEIGHT = 100;
    double EYEFACTOR = 1.5; // eye distance in units of CLIPDIST
    VcPoint3D EYE{0.0, 0.0, 100.0};
    VcPoint3D ORG{0.0, 0.0, 0.0}; // the target; it maps to the window centre
    VcPoint3D UPVEC{0.0, 1.0, 0.0};
    VcPoint3D BOXMIN{-100.0, -100.0, -100.0};
    VcPoint3D BOXMAX{100.0, 100.0, 100.0};
    VcPoint3D BOXCENTER{0.0, 0.0, 0.0};

    VcWindowControl() = default;
    VcWindowControl(const VcWindowControl& other) = default;
    // A copy of *other (the defaults for null).
    explicit VcWindowControl(const VcWindowControl* other);
    VcWindowControl& operator=(const VcWindowControl& other) = default;
    ~VcWindowControl() = default;
    // Equal when the scales, sizes, depth scale and eye factor differ by at
    // most 1e-7 and the six points are equal within 1e-7 per coordinate.
    int operator==(const VcWindowControl& other) const;
    int operator!=(const VcWindowControl& other) const;

    // After a load: the top view of the box fitted into the window.
    short InitData(VcMinMax box);
    // Box, centre and depth scale from the box; the target moves along the
    // view direction into the plane of the box centre, the eye follows.
    short SetVCFromMinMaxBox(VcMinMax* box);
    // Centres the box and fits it with a 5 % margin; fitWidth non-zero fits
    // the width and puts the box's top at the window's top (pages). 1 for an
    // empty, huge or degenerate box: SCALE then stays (the view is still
    // centred).
    short ZoomFit(short fitWidth);
    // Pans the rectangle's centre to the window centre and zooms so the
    // rectangle fills the window; ignored below 1e-5 model units per pixel.
    // 1 when SCALE is below 1e-20.
    short ZoomWindow(int x1, int y1, int x2, int y2);
    // SCALE divided by |step| / 1000: 1100 magnifies by 1.1. 1 for step 0.
    short Zoom(int step);
    // Pans by device pixels so the picture follows the mouse; 1 for (0, 0).
    short Translate(int dx, int dy);
    // Turns the camera by a mouse movement (600 pixels turn by 180 degrees)
    // about an axis through the centre, or through BOXCENTER when null;
    // 1 for (0, 0).
    short Rotate(int dx, int dy, VcPoint3D* centre);
    // Spins the camera about the vertical model axis through BOXCENTER.
    short Rotate(int degrees);
    // The standard views 1 to 8 (top, bottom, right, left, back, front and
    // the two isometric ones); 1 for other numbers.
    short SetDefaultView(int view);
    // For another device of width x height units: p comes to device (x, y)
    // and the picture is scaled by 1 / factor relative to a fit (printing)
    // or to the current scale (image saving).
    short SetForPrinting(VcPoint3D p, int x, int y, double factor, int width, int height);
    short SetForImageSave(VcPoint3D p, int x, int y, double factor, int width, int height);

    // Model point to device point (doubles; orthographic in every mode).
    VcPoint2D GC2DC(VcPoint3D& p);
    // The same, rounded to the nearest pixel.
    short GC2DC(VcPoint3D& p, int* x, int* y);
    // A 2D model point (z = 0) to device doubles.
    short GC2DC(VcPoint2D& p, double* x, double* y);
    short GC2DC(VcPoint2D& p, VcPoint2D* out);
    // The model point under a pixel on the plane through ORG perpendicular
    // to the view direction.
    VcPoint3D DC2GC(int x, int y);
    VcPoint3D DC2GC(VcPoint2D& p);
    // The point where the view ray through the pixel meets the plane
    // {q : unit(normal) . q = d}; 1 when the ray is parallel to the plane.
    short DC2GC(int x, int y, VcPoint3D normal, double d, VcPoint3D* out);
    // View-plane offsets from the device point of the model origin (v grows
    // downward).
    short DC2VDC(int x, int y, double* u, double* v);
    // Pixels to model length, and model length to pixels (truncated).
    short DL2VDL(int pixels, double* length);
    short VDL2DL(double length, int* pixels);
    // The point in the frame (origin; uAxis, vAxis).
    VcPoint2D GC2UV(VcPoint3D& p, VcPoint3D origin, VcPoint3D uAxis, VcPoint3D vAxis);

    short GetUvUnitVec(VcPoint3D* u, VcPoint3D* v);
    // out = p + m (d - m . p) with m = (a, b, c): the projection onto the
    // plane m . q = d when m is a unit vector.
    short ProjectPointToPlane(VcPoint3D p, double a, double b, double c, double d, VcPoint3D* out);
    // p turned by angle (radians) about the line through axisPoint along
    // axisDirection. Below 5 degrees a linearised matrix is used, made
    // orthonormal again so repeated small turns keep lengths and angles.
    short RotatePointAboutArbitraryAxis(VcPoint3D p, VcPoint3D axisPoint, VcPoint3D axisDirection,
                                        double angle, VcPoint3D* out);
    // Writes nothing.
    short PrintData(FILE* f);

private:
    short SetForDevice(VcPoint3D p, int x, int y, double factor, int width, int height, bool fit);
    // ORG, EYE and UPVEC turned about the axis (EYE then put back at its
    // distance); BOXCENTER too when it is not the pivot.
    void TurnCamera(const VcPoint3D& pivot, const VcPoint3D& direction, double angle,
                    bool turnBoxCenter);
};
