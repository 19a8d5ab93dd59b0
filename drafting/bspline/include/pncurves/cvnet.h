#pragma once
// One bicubic surface through a network of curves: a first family crossed
// by every curve of a second family. The network is prepared here (crossings
// found, curves oriented, trimmed, cut at the crossings and refitted as
// compatible cubic pieces meeting at the corner grid) and fitted cell by
// cell by bsp_sfgen_cvnet_patches. Two point-grid interpolators, the
// multiple-knot test and the moving of a cubic's ends go with it.
#include <vector>

#include "pncurves/records.h"

namespace pncurves {

// The crossings of a network of a second-family and b first-family curves:
// entry [j * b + i] for second-family curve j and first-family curve i.
struct CvnetTables {
    int a = 0;
    int b = 0;
    std::vector<double> tFirst;  // parameter on the first-family curve
    std::vector<double> tSecond; // parameter on the second-family curve
    std::vector<SsPOINT> point;
};

// Pieces of the prepared network: first[i][j] is piece j of first-family
// curve i (a - 1 pieces), second[j][i] piece i of second-family curve j
// (b - 1 pieces). Owned; freed with the record.
struct CvnetPieces {
    std::vector<std::vector<CURVE*>> first;
    std::vector<std::vector<CURVE*>> second;
    CvnetPieces() = default;
    CvnetPieces(const CvnetPieces&) = delete;
    CvnetPieces& operator=(const CvnetPieces&) = delete;
    ~CvnetPieces();
};

// The network surface; type 1 takes the patches fitted to the first
// family's sweeps, 2 the second's, any other their average. The reference
// indices count from 1. The curves are handed to the preparation, which may
// reverse, cut, stretch or replace them: the arrays receive the final
// curves (the old records are freed), which stay the caller's. Null when
// the network cannot be built.
PNCURVES_EXPORT SURFACE* bsp_sfgen_cvnet(int type, int a, int b, int refFirst, int refSecond,
                                         CURVE** first, CURVE** second);
// The preparation: reference indices from 0; *gridU, *gridV the numbers of
// patch breaks along the first family (u) and the second (v), whose values
// go to ubreak and vbreak. 1 built, 0 failed (one line says why).
PNCURVES_EXPORT short bsp_cvnet_prepare(int a, int b, int refFirst, int refSecond, CURVE** first,
                                        CURVE** second, CvnetTables* tables, int* gridU, int* gridV,
                                        CvnetPieces* pieces, std::vector<double>* ubreak,
                                        std::vector<double>* vbreak);
// The network surface through the rows (m points each, n rows, row by row)
// and the columns of the grid, each interpolated by a cubic.
PNCURVES_EXPORT SURFACE* bsp_sfinterpol_cvnet(int m, int n, const SsPOINT* grid);
// The C1 bicubic interpolant of the grid: (m + 2) by (n + 2) control points,
// modified chord-length knots averaged over the rows and the columns,
// chords as end tangents, zero corner twists. Null for fewer than two points
// a direction or a system that cannot be solved.
PNCURVES_EXPORT SURFACE* bspsf_cubic_interpol(int m, int n, const SsPOINT* grid);
// The m + 6 knots of the cubic through p[0], p[stride], ... by chord
// lengths widened at the corners.
PNCURVES_EXPORT void bsp_param_modchord(int m, const SsPOINT* p, int stride, double* knot);
// 1 when an interior knot has multiplicity above 1.
PNCURVES_EXPORT short bsp_cvinq_multiknot(const CURVE* cv);
// In place: the cubic blended from its copies moved onto A and onto B so
// that it runs from A to B (or from B to A, whichever is nearer its
// start). 0 for another order or a multiple interior knot (said in two
// lines), else 1.
PNCURVES_EXPORT short bsp_cvmove_ends(CURVE* cv, SsPOINT A, SsPOINT B);

} // namespace pncurves
