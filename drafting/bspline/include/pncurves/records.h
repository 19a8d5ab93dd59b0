#pragma once
// The B-spline records of the drafting family, their boxes and their text
// form on a C stream.
//
// Control points are stored homogeneous: a point p of weight w is
// (w p.x, w p.y, w p.z, w). A curve of n control points and order k has
// n + k non-decreasing knots and is defined on [knot[k-1], knot[n]]. Records
// own their arrays, which come from malloc and go back with free.
#include <cstdio>

#include "pncurves/pncurves_export.h"

namespace pncurves {

struct SsPOINT {
    double x;
    double y;
    double z;
};

struct SsCONTROL {
    double x; // x times w
    double y;
    double z;
    double w;
};

// xmin, ymin, zmin, xmax, ymax, zmax; empty: minima +1e30, maxima -1e30.
struct BOX {
    double xmin;
    double ymin;
    double zmin;
    double xmax;
    double ymax;
    double zmax;
};

// Form codes of a curve.
enum : int {
    BSP_FORM_FREE = 0,
    BSP_FORM_LINE = 1,
    BSP_FORM_CIRCULAR = 2,
};

struct CURVE {
    int n;              // control points
    int k;              // order (degree + 1)
    double* knot;       // n + k
    SsCONTROL* control; // n
    int form;
    short full_circle; // a whole circle from bsp_makecircle
};

// The net is stored row by row: point (i in u, j in v) is control[j * nu + i].
struct SURFACE {
    int nu;
    int ku;
    double* uknot; // nu + ku
    int nv;
    int kv;
    double* vknot;      // nv + kv
    SsCONTROL* control; // nu * nv
    int type;           // 0 general, 1 plane, 2 cylinder, 3 cone, 4 sphere, 5 torus
    short uclosed;
    short vclosed;
    short spare_flag;
};

// Highest order the evaluation routines take (their basis tables are 20 by 20).
constexpr int BSP_MAX_ORDER = 20;

// A new curve with zeroed arrays, form 1 when n is 2; null when n or k is
// below 1, n + k does not fit an int, or memory runs out.
PNCURVES_EXPORT CURVE* bsp_cvnew(int n, int k);
// Frees the arrays and the record; null is ignored.
PNCURVES_EXPORT void bsp_cvdel(CURVE* cv);
// A new surface with zeroed arrays, type and flags 0; null as for bsp_cvnew
// (and when nu * nv does not fit an int).
PNCURVES_EXPORT SURFACE* bsp_sfnew(int nu, int ku, int nv, int kv);
PNCURVES_EXPORT void bsp_sfdel(SURFACE* sf);

// 1 when the record can be evaluated: 1 <= k <= 20, n >= k, arrays present,
// finite non-decreasing knots with a non-empty range, finite coordinates and
// positive finite weights. The text readers refuse what fails this.
PNCURVES_EXPORT int bsp_cvcheck(const CURVE* cv);
PNCURVES_EXPORT int bsp_sfcheck(const SURFACE* sf);

// Box of the Cartesian control points (empty for n <= 0); the 2D form has
// zmin = zmax = 0.
PNCURVES_EXPORT BOX minmax_box3d(int n, const SsCONTROL* c);
PNCURVES_EXPORT BOX minmax_box2d(int n, const SsCONTROL* c);
// b grows to hold a.
PNCURVES_EXPORT void comparebox(const BOX* a, BOX* b);
PNCURVES_EXPORT void updatebox(BOX* box, const SsPOINT* p);
PNCURVES_EXPORT void updatebox2d(BOX* box, const SsPOINT* p);

// Text form: counts, knots seven to a line, one control point a line, each
// real with six decimals, always with a decimal point whatever the locale.
PNCURVES_EXPORT void bsp_cvwrite(FILE* fp, const CURVE* cv);
PNCURVES_EXPORT void bsp_sfwrite(FILE* fp, const SURFACE* sf);
// The next record of the stream, or null: silently at the end of the stream
// before the first count; with one line "> Error : ..." on standard output
// when the record is cut short, holds something that is not a number, or
// fails bsp_cvcheck / bsp_sfcheck (memory grows only with the numbers read,
// whatever the counts claim).
PNCURVES_EXPORT CURVE* bsp_cvread(FILE* fp);
PNCURVES_EXPORT SURFACE* bsp_sfread(FILE* fp);

// The number of the window message "WM_DLG_UPDATE", registered when the
// library is loaded.
PNCURVES_EXPORT extern const unsigned gnDlgUpdateMessage;

} // namespace pncurves
