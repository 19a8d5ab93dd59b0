#pragma once
#include "pnshape/pnshape_export.h"

// Process-wide tolerances of the geometry engine. Callers may read and change
// them at run time; the engine is used from one thread at a time.

// Numeric zero: divisors, lengths before normalising, determinants, angles.
PNSHAPE_EXPORT extern double gvMathTol;
// Geometric coincidence of points, vectors and control points.
PNSHAPE_EXPORT extern double gvGeoTol;
// Classification of 2D matrices into rotations and mirrorings.
PNSHAPE_EXPORT extern double gvNormalMatTol;
