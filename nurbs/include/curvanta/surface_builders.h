#pragma once
// Exact primitive surfaces (frusta of cylinders and cones, spheres, tori)
// and the sweeps they are built from: revolution of a curve about an axis and
// extrusion along a direction.
//
// The builders fill a surface record the caller owns, its arrays from the
// pool (a null pool means heap blocks), and return 0, or 1 on failure (the
// record may then hold partial arrays). The curves they sweep are not
// changed: a 2D curve counts as lying in z = 0, a curve without weights as
// having weight 1 where weights are needed. Angles are degrees; the arc
// kinds are those of conics.h.
#include "curvanta/memory.h"

// The profile revolved about the line through O along A by theta (at most
// 360) counter-clockwise about A: u runs around the axis (arcs of the kind,
// 2 or 5), v along the profile. 1 for theta <= 0, a zero axis, another kind,
// or a profile that lies wholly on the axis.
CURVANTA_EXPORT short VK_NURB_MakeRevolvSfCore(const VK_CURVE* profile, VK_POINT O, VK_POINT A,
                                               double theta, short kind, VK_SURFACE* sf,
                                               vk_mem* pool);
// The curve turned to the start angle and revolved about the axis through A0
// and A1 from start to end (at most 360 apart), then u and v exchanged so
// that the revolution runs in v. 1 unless end > start.
CURVANTA_EXPORT short VK_NURB_MakeRevolvSf(VK_POINT A0, VK_POINT A1, const VK_CURVE* curve,
                                           double start, double end, VK_SURFACE* sf, vk_mem* pool);
// The curve swept by length along the unit direction: layout 1 puts the
// sweep along u (two rows), layout 2 along v (two columns). 1 for a zero
// direction or another layout.
CURVANTA_EXPORT short VK_NURB_MakeExtrudSfDirLen(const VK_CURVE* curve, VK_POINT direction,
                                                 double length, short layout, VK_SURFACE* sf,
                                                 vk_mem* pool);
// The frustum between the arc of radius r1 about O and the arc of radius r2
// about O + h unit(X x Y), both from a0 to a1 in the plane of X and Y (a
// radius of at most 1e-7 makes that end an apex). layout 1: the arcs along u,
// the height along v; layout 2 the other way round. 1 when both radii are at
// most 1e-7 or X x Y has no length.
CURVANTA_EXPORT short VK_NURB_MakeCylinderSf(VK_POINT O, VK_POINT X, VK_POINT Y, double r1,
                                             double r2, double a0, double a1, double h, short kind,
                                             short layout, VK_SURFACE* sf, vk_mem* pool);
// The meridian arc of radius r about O from the angle start to end (0 <=
// start < end <= 180, from the pole O + r (0, 0, 1) toward +y) revolved about
// the z axis through O by sweep.
CURVANTA_EXPORT short VK_NURB_MakeSphereSf(VK_POINT O, double r, double start, double end,
                                           double sweep, short profileKind, short sweepKind,
                                           VK_SURFACE* sf, vk_mem* pool);
// The tube circle of radius r about C (in the plane of the axis through O
// along A and C) from start to end revolved about that axis by sweep. 1 when
// C lies on the axis.
CURVANTA_EXPORT short VK_NURB_MakeTorusSf(VK_POINT O, VK_POINT A, VK_POINT C, double r,
                                          double start, double end, double sweep, short profileKind,
                                          short sweepKind, VK_SURFACE* sf, vk_mem* pool);
