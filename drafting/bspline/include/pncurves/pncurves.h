#pragma once
// Everything of the drafting B-spline kernel in one include.
#include "pncurves/records.h"
#include "pncurves/vector.h"
#include "pncurves/matrix.h"
#include "pncurves/knots.h"
#include "pncurves/basis.h"
#include "pncurves/derivatives.h"
#include "pncurves/refine.h"
#include "pncurves/inquiry.h"
#include "pncurves/construction.h"
#include "pncurves/conics.h"
#include "pncurves/fairness.h"
#include "pncurves/nearest.h"
