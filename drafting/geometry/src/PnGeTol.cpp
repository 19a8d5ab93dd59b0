#include "pnshape/PnGeTol.h"

double gvMathTol = 1e-7;
double gvGeoTol = 1e-7;
double gvNormalMatTol = 1e-5;
