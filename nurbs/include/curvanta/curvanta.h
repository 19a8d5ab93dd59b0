#pragma once
// Everything of the NURBS kernel in one include.
#include "curvanta/types.h"
#include "curvanta/memory.h"
#include "curvanta/records.h"
#include "curvanta/homogeneous.h"
#include "curvanta/vector.h"
#include "curvanta/matrix.h"
#include "curvanta/record_tests.h"
#include "curvanta/basis.h"
#include "curvanta/evaluation.h"
#include "curvanta/bezier.h"
