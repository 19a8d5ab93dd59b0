// Model-space curves, surfaces and text: lines, conics, composite
// power-basis curves, power-patch and trimmed surfaces, 3D texts.
#include <cfloat>
#include <cmath>

#include "VcCATIATranslator.h"
#include "corvane/VcGroup.h"
#include "corvane/VcTMat.h"
#include "corvane/VgLinePlane.h"
#include "curvanta/eval_exports.h"
#include "curvanta/iges_builders.h"
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "curvanta/sampling.h"
#include "curvanta/surface_grids.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"
#include "knotform/VcPowerCv.h"
#include "massform/Vc3DArc.h"
#include "massform/Vc3DEllipse.h"
#include "massform/Vc3DLine.h"
#include "massform/Vc3DText.h"
#include "massform/VcLoop.h"

namespace aerofold::detail {

namespace {

// Patches of one power-patch surface.
constexpr int kMaxPatches = 100'000;
constexpr uint32_t kWhite = 0xFFFFFF;

// An empty array passes.
bool Finite(const std::vector<double>& v) {
    for (double d : v)
        if (!std::isfinite(d))
            return false;
    return true;
}

// Reads 24 bytes from offset at, so the block must have been read at least that far. The factor f
// converts coordinates; directions are read with the default of 1.
VcPoint3D Point(const CatBlock& b, std::size_t at, double f = 1.0) {
    return VcPoint3D(b.F64(at) * f, b.F64(at + 8) * f, b.F64(at + 16) * f);
}

bool FinitePoint(const VcPoint3D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// A power function of order k over [s, e] from coefficient arrays; the third
// array may be null (a planar curve).
VK_POWERFUNC* PowerFunction(int k, double s, double e, const std::vector<double>& x,
                            const std::vector<double>& y, const std::vector<double>* z, double f) {
    VK_POWERFUNC* pf = bsp_pwcvnew(k);
    if (!pf)
        return nullptr;
    // Only the coefficients are scaled by f. The range is a parameter range and stays as read, and
    // a missing third coordinate gets its marker unscaled. Each array must hold at least k values.
    pf->t0 = s;
    pf->t1 = e;
    for (int j = 0; j < k; ++j)
        pf->coefs[j] = {f * x[j], f * y[j], z ? f * (*z)[j] : VK_NO_Z, VK_NO_WEIGHT};
    return pf;
}

} // namespace

VcEntity* VcCATIATranslator::Line3D(CatAddress data) {
    CatBlock b;
    // Two points of 24 bytes each. The check for finite values comes after scaling, so it also
    // catches an overflow caused by the factor.
    if (!b.Read(lib, data, 48)) {
        LeftOut("3D lines whose data cannot be read");
        return nullptr;
    }
    VcPoint3D p1 = Point(b, 0, inch), p2 = Point(b, 24, inch);
    if (!FinitePoint(p1) || !FinitePoint(p2)) {
        LeftOut("3D lines with coordinates that are not numbers");
        return nullptr;
    }
    return new Vc3DLine(p1, p2, VS_ATTRIB{0, 0.0, kWhite});
}

// Builds a circle, ellipse or parabola arc according to the eccentricity e. The centre (cx, cy) is
// given in the plane of origin o and axes u and v, and the last axis ends at byte 128, the size
// read.
VcEntity* VcCATIATranslator::Conic3D(CatAddress data) {
    CatBlock b;
    if (!b.Read(lib, data, 128)) {
        LeftOut("3D conics whose data cannot be read");
        return nullptr;
    }
    const double e = b.F64(0), cx = b.F64(8), cy = b.F64(16), phi = b.F64(32);
    const double start = b.F64(40), end = b.F64(48);
    double a = b.F64(24);
    const VcPoint3D o = Point(b, 56), u = Point(b, 80), v = Point(b, 104);
    // The centre is put together in model units and then scaled once as a whole. With o at x = 10,
    // u along x, cx = 2 and a factor of 25.4, its x is 304.8. The axes u and v are directions and
    // are not scaled.
    VcPoint3D c = o + u * cx + v * cy;
    c = c * inch;
    a *= inch;
    for (double d : {e, cx, cy, phi, start, end, a})
        if (!std::isfinite(d)) {
            LeftOut("3D conics with values that are not numbers");
            return nullptr;
        }
    if (!FinitePoint(c) || !FinitePoint(u) || !FinitePoint(v)) {
        LeftOut("3D conics with values that are not numbers");
        return nullptr;
    }
    // This comes before the angles are added to each other or used in a rotation.
    if (!CatSaneAngle(phi) || !CatSaneAngle(start) || !CatSaneAngle(end)) {
        LeftOut("3D conics with angles beyond any turn");
        return nullptr;
    }
    const VS_ATTRIB white{0, 0.0, kWhite};
    // A circle looks the same however its axes are turned, so phi is added to the angles instead:
    // a range of 0 to 1 with phi 0.5 becomes 0.5 to 1.5.
    if (e == 0.0) {
        VS_3DARC arc{a, start + phi, end + phi, c, u, v};
        return new Vc3DArc(arc, white, 1);
    }
    const VcPoint3D n = u ^ v;
    // The axes are turned about the zero point because they are directions; turning them about the
    // centre would move them.
    const VcPoint3D origin(0, 0, 0);
    const VcPoint3D u2 = u.Rotate(origin, n, phi), v2 = v.Rotate(origin, n, phi);
    // The limits on e keep the root real. With a = 10 and e = 0.6 the second half-axis is 10 *
    // sqrt(0.64) = 8.
    if (e > 0.0 && e < 1.0) {
        VS_3DELLIPSE el{a, a * std::sqrt(1 - e * e), start, end, c, u2, v2};
        return new Vc3DEllipse(el, white);
    }
    // The arc is built in the conic's own plane from points (a t², a t), which satisfy a x - y² =
    // 0. For a = 2 and t = 3 the point is (18, 6), and 2 * 18 equals 6 squared. The lengths are
    // scaled already, so the transform to model space must not scale again.
    if (e == 1.0) {
        VcTMat toFrame, toModel;
        VgGetTMat(c, u2, v2, &toFrame, &toModel);
        const double t0 = start, t1 = end;
        VK_CURVE* curve = nullptr;
        const short status =
            ConicArc(0, 0, -1, a, 0, 0, 0, a * t0 * t0, a * t0, a * t1 * t1, a * t1, 0, &curve);
        if (!CatUsableCurve(status, curve)) {
            LeftOut("parabolic 3D conics the NURBS kernel cannot build");
            return nullptr;
        }
        // Copies the flat matrix row by row into the form TransformCv takes: m[1][2] is element 6.
        double m[4][4];
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                m[r][k] = toModel.m[r * 4 + k];
        TransformCv(curve, m);
        return new VcNurbCv(curve, 0, 0, 1.0);
    }
    LeftOut("3D conics that are hyperbolas or of a negative eccentricity");
    return nullptr;
}

VcEntity* VcCATIATranslator::CompositeCurve(CatAddress data) {
    std::vector<CatPowerSegment> segments;
    int bad = 0;
    if (!CatReadPowerSegments(lib, data, CatSegmentLayout::Curve3D, segments, bad)) {
        LeftOut("3D curves whose segment list cannot be read");
        return nullptr;
    }
    // Bad segments are counted and left out, and the good ones still make the curve. The group is
    // returned even when it ends up with no children.
    if (bad)
        LeftOut("3D curve segments that cannot be read, of an order outside 1 to 29 or with "
                "values that are not numbers",
                bad);
    auto* group = new VcGroup();
    for (const CatPowerSegment& seg : segments) {
        // The power function goes on to the VcPowerCv and is not deleted here, unlike in TrimLoop,
        // which only converts it and then frees it.
        VK_POWERFUNC* pf = PowerFunction(static_cast<int>(seg.c[0].size()), seg.from, seg.to,
                                         seg.c[0], seg.c[1], &seg.c[2], inch);
        if (pf)
            group->children.AddTail(new VcPowerCv(pf, 0, 0, 1.0));
    }
    // The box is set after the children are added, since it has to enclose them.
    group->SetMBox();
    return group;
}

// Converts a grid of nu by nv polynomial patches to one B-spline surface, which the caller then
// owns. It returns null at the first patch that fails, without a message; the callers report the
// loss in their own terms.
VK_SURFACE* VcCATIATranslator::BuildPowerPatch(CatAddress data, double scale) {
    CatBlock b;
    if (!b.Read(lib, data, 12))
        return nullptr;
    const int nu = b.I16(2), nv = b.I16(4);
    // The lower limits are tested first, so two negative counts cannot pass as a positive product.
    // Two 16-bit counts multiply to at most 32767 squared, which fits in an int.
    if (nu < 1 || nv < 1 || nu * nv > kMaxPatches)
        return nullptr;
    std::vector<CatAddress> patches;
    if (!CatReadAddresses(lib, b.Ptr(8), static_cast<int64_t>(nu) * nv, patches))
        return nullptr;
    // Slots start as null, so release can run at any point of the loop. It also passes the
    // unfilled slots to bsp_sfdel, which must accept null.
    std::vector<VK_SURFACE*> flat(patches.size(), nullptr);
    auto release = [&] {
        for (VK_SURFACE* s : flat)
            bsp_sfdel(s);
    };
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            CatBlock p;
            if (!p.Read(lib, patches[static_cast<std::size_t>(i * nv + j)], 20)) {
                release();
                return nullptr;
            }
            const int du = p.I16(2), dv = p.I16(4);
            // The orders are bounded before their product is charged to the work limit; a 4 by 4
            // patch costs 16.
            if (du < 1 || dv < 1 || du > kCatMaxOrder || dv > kCatMaxOrder || !Spend(du * dv)) {
                release();
                return nullptr;
            }
            // Each table: dv rows of du coefficients.
            std::vector<double> coef[3];
            // The addresses of the x, y and z tables stand at bytes 8, 12 and 16, which is why 20
            // bytes are read.
            for (int t = 0; t < 3; ++t) {
                std::vector<CatAddress> rows;
                if (!CatReadAddresses(lib, p.Ptr(8 + 4 * static_cast<std::size_t>(t)), dv, rows)) {
                    release();
                    return nullptr;
                }
                for (int r = 0; r < dv; ++r) {
                    std::vector<double> row;
                    if (!CatReadDoubles(lib, rows[static_cast<std::size_t>(r)], du, row) ||
                        !Finite(row)) {
                        release();
                        return nullptr;
                    }
                    coef[t].insert(coef[t].end(), row.begin(), row.end());
                }
            }
            VK_SURFACE* power = bsp_sfnew(du, du, dv, dv);
            if (!power) {
                release();
                return nullptr;
            }
            for (int a = 0; a < du; ++a)
                for (int c = 0; c < dv; ++c) {
                    // The tables run through the u powers first, while the net has u as its first
                    // index. With du = 4, the coefficient for a = 3, c = 1 is number 7.
                    const std::size_t at = static_cast<std::size_t>(c * du + a);
                    power->net->rows[a][c] = {scale * coef[0][at], scale * coef[1][at],
                                              scale * coef[2][at], VK_NO_WEIGHT};
                }
            // The patch polynomials are taken over 0 to 1 in both directions.
            power->knotsU->data[0] = 0;
            power->knotsU->data[1] = 1;
            power->knotsV->data[0] = 0;
            power->knotsV->data[1] = 1;
            VK_SURFACE* row[1] = {power};
            VK_SURFACE** grid[1] = {row};
            VK_SURFACE* patch = VK_NURB_Sfnpower2bsp(grid, 1, 1);
            // Freed before the result is tested, so the failing path does not have to do it.
            bsp_sfdel(power);
            if (!patch) {
                release();
                return nullptr;
            }
            // Patch (i, j) is moved to the parameter square from (i, j) to (i + 1, j + 1).
            // TrimLoop shifts its curves by whole patch numbers in the same way, so the two must
            // stay in step for trimming to fit the surface.
            bsp_sfreparameter(patch, i, i + 1, j, j + 1);
            flat[static_cast<std::size_t>(i * nv + j)] = patch;
        }
    // These are pointers into flat, which must not be resized while they are in use. With nv = 3,
    // row 1 starts at patch 3.
    std::vector<VK_SURFACE**> rows(static_cast<std::size_t>(nu));
    for (int i = 0; i < nu; ++i)
        rows[static_cast<std::size_t>(i)] = flat.data() + static_cast<std::size_t>(i * nv);
    VK_SURFACE* surface = nullptr;
    if (nu == 1 && nv == 1) {
        // A single patch is itself the result. Clearing its slot keeps the release below from
        // deleting the surface being returned.
        surface = flat[0];
        flat[0] = nullptr;
    } else {
        // The status is not consulted: a surface still null after the call is what tells the
        // caller that joining failed. The separate patches are released either way.
        composite_patch2(nu, nv, rows.data(), &surface);
    }
    release();
    return surface;
}

VcEntity* VcCATIATranslator::PowerPatchSurface(CatAddress data) {
    VK_SURFACE* surface = BuildPowerPatch(data, inchF);
    if (!surface) {
        LeftOut("power-patch surfaces whose patches cannot be read or joined");
        return nullptr;
    }
    return new VcNurbSf(surface, nullptr, nullptr, 0);
}

// Never returns null. Curves that cannot be read or converted are reported and skipped, so the
// loop can hold fewer curves than the data lists, or none.
VcLoop* VcCATIATranslator::TrimLoop(const std::vector<CatAddress>& groups) {
    auto* loop = new VcLoop();
    auto* curves = new VcList;
    for (CatAddress g : groups) {
        std::vector<CatPowerSegment> segments;
        int bad = 0;
        if (!CatReadPowerSegments(lib, g, CatSegmentLayout::Trim, segments, bad))
            LeftOut("trim groups whose data cannot be read");
        if (bad)
            LeftOut("trim curves whose coefficients cannot be read", bad);
        // The extra one charges a group even when it has no segments, so a long list of empty
        // groups also uses up the limit. The curves gathered so far are kept.
        if (!Spend(static_cast<int64_t>(segments.size()) + 1))
            break;
        for (const CatPowerSegment& seg : segments) {
            // Trim curves are planar and hold surface parameters, not lengths, so they get no
            // third coordinate and no unit factor.
            VK_POWERFUNC* pf = PowerFunction(static_cast<int>(seg.c[0].size()), seg.from, seg.to,
                                             seg.c[0], seg.c[1], nullptr, 1.0);
            VK_CURVE* curve = nullptr;
            const short status = pf ? ConvertPowerToNurb(pf, &curve) : 1;
            bsp_pwcvdel(pf);
            if (!CatUsableCurve(status, curve)) {
                LeftOut("trim curves the NURBS kernel cannot convert");
                continue;
            }
            // Segments are stored relative to their patch. With pu = 2 and pv = 1, the point
            // (0.25, 0.5) moves to (2.25, 1.5).
            TransformCv(curve,
                        VK_POINT{static_cast<double>(seg.pu), static_cast<double>(seg.pv), 0.0});
            curves->AddTail(new VcNurbCv(curve, 0, 0, 1.0));
        }
    }
    loop->paramCurves = curves;
    return loop;
}

// A plane has no edges of its own, so its size is taken from the outer loop: the trim curves are
// sampled, their extent is widened and a flat surface is built over it. Unreadable segments are
// not reported here, because TrimLoop reads the same groups again and reports them.
VK_SURFACE* VcCATIATranslator::TrimPlane(CatAddress plane, const std::vector<CatAddress>& outer) {
    CatBlock pb;
    if (!pb.Read(lib, plane, 72))
        return nullptr;
    // The limits start inverted, so with no sample at all the minimum stays above the maximum and
    // the test after the loop rejects the plane.
    double umin = 1e30, vmin = 1e30, umax = -1e30, vmax = -1e30;
    for (CatAddress g : outer) {
        std::vector<CatPowerSegment> segments;
        int bad = 0;
        CatReadPowerSegments(lib, g, CatSegmentLayout::Trim, segments, bad);
        if (!Spend(static_cast<int64_t>(segments.size()) + 1))
            break;
        for (const CatPowerSegment& seg : segments) {
            const std::vector<double>&u = seg.c[0], &v = seg.c[1];
            // Eleven samples per segment, both ends included: a range of 0 to 2 is sampled at 0,
            // 0.2 and so on up to 2.
            const double step = (seg.to - seg.from) * 0.1;
            for (int q = 0; q <= 10; ++q) {
                const double t = seg.from + step * q;
                double uu = 0, vv = 0;
                // Evaluates both polynomials from the highest power down, with the constant term
                // at index 0. Coefficients {1, 2, 3} at t = 2 give 3, then 8, then 17. The loop
                // runs on the size of u, so v must be as long.
                for (std::size_t j = u.size(); j-- > 0;) {
                    uu = uu * t + u[j];
                    vv = vv * t + v[j];
                }
                // Trim curves lie in patch (pu, pv) of the parameter plane.
                uu += seg.pu;
                vv += seg.pv;
                umin = std::min(umin, uu);
                umax = std::max(umax, uu);
                vmin = std::min(vmin, vv);
                vmax = std::max(vmax, vv);
            }
        }
    }
    if (!(umin <= umax && vmin <= vmax)) {
        LeftOut("trimmed planes whose outer loop gives no extent");
        return nullptr;
    }
    // Adds a fifth of the extent on each side, so 0 to 10 becomes -2 to 12. This leaves room for
    // parts of a curve that bulge out between two samples.
    const double du = 0.2 * (umax - umin), dv = 0.2 * (vmax - vmin);
    umin -= du;
    umax += du;
    vmin -= dv;
    vmax += dv;
    const VcPoint3D o = Point(pb, 0), x = Point(pb, 24), y = Point(pb, 48);
    // The plane's points in millimetres; its parameters stay those of the
    // trim curves, so the loops keep their place on it.
    auto corner = [&](double u, double v) {
        const VcPoint3D p = (o + x * u + y * v) * inch;
        return VK_POINT{p.x, p.y, p.z};
    };
    // The corners run through u first and then v, and the two knots give the lowest and highest
    // parameters for the same rectangle.
    const VK_POINT corners[4] = {corner(umin, vmin), corner(umax, vmin), corner(umin, vmax),
                                 corner(umax, vmax)};
    for (const VK_POINT& c : corners)
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z))
            return nullptr;
    const VK_POINT knots[2] = {{umin, vmin, 0}, {umax, vmax, 0}};
    VK_SURFACE* surface = nullptr;
    if (MakePlaneWCptKnot(corners, knots, &surface) != 0) {
        bsp_sfdel(surface);
        return nullptr;
    }
    return surface;
}

// Builds the base surface first and the loops after it, so the early returns have no loops to
// free. A kind of 0 at byte 4 means a plane, which needs an outer loop for its size; other values
// mean a power-patch surface.
VcEntity* VcCATIATranslator::TrimmedSurface(CatAddress data) {
    CatBlock b;
    if (!b.Read(lib, data, 20)) {
        LeftOut("trimmed surfaces whose data cannot be read");
        return nullptr;
    }
    std::vector<CatAddress> outer, innerRecords;
    if (!CatReadAddresses(lib, b.Ptr(8), b.I16(6), outer) ||
        !CatReadAddresses(lib, b.Ptr(16), b.I16(12), innerRecords)) {
        LeftOut("trimmed surfaces whose loop lists cannot be read");
        return nullptr;
    }
    VK_SURFACE* base = nullptr;
    if (b.I16(4) == 0) {
        if (outer.empty()) {
            LeftOut("trimmed planes without an outer loop");
            return nullptr;
        }
        base = TrimPlane(b.Ptr(0), outer);
    } else {
        base = BuildPowerPatch(b.Ptr(0), inchF);
    }
    if (!base) {
        LeftOut("trimmed surfaces whose base surface cannot be built");
        return nullptr;
    }
    VcLoop* outerLoop = TrimLoop(outer);
    // The array has room for all the inner records, but only the first h slots are filled. If the
    // second of three records cannot be read, the third goes into slot 1 and h ends at 2, so there
    // are no gaps.
    auto** inner = innerRecords.empty() ? nullptr : new VcLoop*[innerRecords.size()];
    int h = 0;
    for (CatAddress r : innerRecords) {
        // Once the work limit is used up, the remaining inner loops are dropped and the surface is
        // still returned with those already built.
        if (spent_)
            break;
        CatBlock rb;
        std::vector<CatAddress> groups;
        if (!rb.Read(lib, r, 8) || !CatReadAddresses(lib, rb.Ptr(4), rb.I16(0), groups)) {
            LeftOut("inner trimming loops whose data cannot be read");
            continue;
        }
        inner[h++] = TrimLoop(groups);
    }
    return new VcNurbSf(base, outerLoop, inner, h);
}

VcEntity* VcCATIATranslator::Text3D(CatAddress data) {
    CatBlock b;
    // The position takes the first 24 bytes and the address of the characters the last 4. The
    // position is scaled to the document's unit, and the limit of 4096 bounds the read when no
    // terminator is found.
    if (!b.Read(lib, data, 28)) {
        LeftOut("3D texts whose data cannot be read");
        return nullptr;
    }
    const VcPoint3D p = Point(b, 0, inch);
    if (!FinitePoint(p)) {
        LeftOut("3D texts with a position that is not a number");
        return nullptr;
    }
    const std::string text = CatReadCString(lib, b.Ptr(24), 4096);
    return new Vc3DText(text.c_str(), p);
}

} // namespace aerofold::detail
