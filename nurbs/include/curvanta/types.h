#pragma once
// The records of the NURBS kernel. Plain structures without behaviour, passed
// by pointer between curvanta, its callers in other libraries and the readers.
//
// Sizes are last indexes (element count minus 1, -1 when empty). Weighted
// control points are stored homogeneous (x, y, z already multiplied by w).
#include <cfloat>

#include "curvanta/curvanta_export.h"

// Weight of a control point that carries no weight (its coordinates are
// Cartesian). Compared exactly.
constexpr double VK_NO_WEIGHT = -DBL_MAX;
// z of a point that has no z (a 2D point). Compared exactly.
constexpr double VK_NO_Z = DBL_MAX;

// Kernel tolerances: coincident points; equal knots, parameters, parallel
// directions and near-zero lengths; the smallest accepted pivot.
constexpr double VK_POINT_TOL = 1e-7;
constexpr double VK_ZERO_TOL = 1e-12;
constexpr double VK_PIVOT_TOL = 1e-9;
// Highest degree (and curve derivative order) the evaluation tables hold.
constexpr int VK_MAX_DEGREE = 28;
// Iteration limit of the Newton projections and the equal-spacing sampler.
constexpr int VK_MAX_ITER = 50;

struct VK_POINT {
    double x;
    double y;
    double z;
};

struct VK_CPOINT {
    double x; // x times w (x itself without weight)
    double y;
    double z; // VK_NO_Z for a 2D point
    double w; // VK_NO_WEIGHT for a point without weight
};

// One-dimensional array record: control points, knots, coefficients, points.
template <class T> struct VK_ARRAY1D {
    int last;
    T* data;
};

// Two-dimensional array record. The rows lie in one block, row after row, so
// rows[0] is also the block's address.
template <class T> struct VK_ARRAY2D {
    int lastRow;
    int lastCol;
    T** rows;
};

// Analytic form codes of a curve record.
enum : short {
    VK_FORM_GENERAL = 0,
    VK_FORM_LINE = 1,
    VK_FORM_CIRCLE = 2,
    VK_FORM_ELLIPSE = 13,
    VK_FORM_ARC = 14,
};

// NURBS curve: degree p, last control-point index n, last knot index n + p + 1.
struct VK_CURVE {
    VK_ARRAY1D<VK_CPOINT>* cpts;
    int degree; // -1 in an empty record
    VK_ARRAY1D<double>* knots;
    short form;
    VK_POINT formCentre;
    VK_POINT formAxis;
    VK_POINT formRefDir;
};

// Scalar B-spline function; the same head as VK_CURVE.
struct VK_NURBFN {
    VK_ARRAY1D<double>* coefs;
    int degree;
    VK_ARRAY1D<double>* knots;
};

// NURBS surface: rows of the net run in u, columns in v.
struct VK_SURFACE {
    VK_ARRAY2D<VK_CPOINT>* net;
    int degreeU;
    int degreeV;
    VK_ARRAY1D<double>* knotsU; // last index lastRow + degreeU + 1
    VK_ARRAY1D<double>* knotsV; // last index lastCol + degreeV + 1
};

// One power-basis polynomial segment; coefs holds degree + 1 points, lowest
// power first.
struct VK_POWERFUNC {
    int degree;
    VK_CPOINT* coefs;
    double t0;
    double t1;
};

struct VK_BOX {
    double xmin;
    double ymin;
    double zmin;
    double xmax;
    double ymax;
    double zmax;
};

// A line (bounded 0) or the segment origin .. origin + dir (bounded 1).
struct VK_LINE {
    VK_POINT origin;
    VK_POINT dir;
    short bounded;
};

struct VK_AXIS2PLACE {
    VK_POINT location;
    VK_POINT axis;
    VK_POINT refDirection;
};

// Parameter range (a, b) and parameter rectangle (u0, u1, v0, v1).
struct VK_REAL2 {
    double a;
    double b;
};

struct VK_REAL4 {
    double u0;
    double u1;
    double v0;
    double v1;
};

// Work record of the global point projection onto a curve.
struct VK_PROJWORK {
    int spanCount;      // -1 while empty
    int samplesPerSpan; // -1 while empty
    double*** boxes;    // [span][2][3]
    double* spanStart;
    VK_POINT* centroids;
    VK_POINT* samples;
    short* sampled;
};

// Storage kinds of a dense real matrix.
enum : int {
    VK_RMAT_FULL = 0,
    VK_RMAT_LOWER = 1,
    VK_RMAT_UPPER = 2,
    VK_RMAT_BAND = 3,
};

// Dense real matrix. Band storage keeps columns i - c .. i + c of row i at
// positions j - i + c, c = band / 2. pivot is the row order of the last
// factorisation; it is allocated together with storage made by the kernel
// (whose band rows then also have room for the fill-in of pivoting), and is
// null for storage a caller attached itself (full storage of that kind is
// factorised by plane rotations, band storage without row interchanges).
struct rmatrix {
    int rows; // last row index, -1 when empty
    int cols; // last column index, -1 when empty
    double** data;
    int kind;
    int band;
    int* pivot;
};

// Block pool: one singly linked list of blocks per kind of block.
constexpr int VK_MEM_LISTS = 37;

struct VK_MEMNODE {
    void* block;
    VK_MEMNODE* next;
};

struct vk_mem {
    VK_MEMNODE* head[VK_MEM_LISTS];
};
