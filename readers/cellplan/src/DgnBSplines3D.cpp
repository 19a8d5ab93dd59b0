// B-spline curves and surfaces of a 3D design file: a header followed by
// its knot, boundary, pole and weight elements, each checked for its type
// and size before it is used.
#include <cmath>
#include <vector>

#include "DgnGeometry.h"
#include "VcDGNReader3D.h"
#include "curvanta/iges_builders.h"
#include "curvanta/interpolation.h"
#include "curvanta/knot_clamp.h"
#include "curvanta/record_exports.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"
#include "massform/VcLoop.h"

using namespace cellplan::detail;

namespace {

// Turns the B-spline element groups of a 3D design file into kernel curves and surfaces. A header
// gives orders, counts and flags; the elements after it are taken strictly in file order through
// NextOfType, which moves current_ on and counts what was used. ReadBSplineCurve serves both
// standalone curves and components of a larger element, while MakeBSplineSurface also reads
// trimming boundaries. A missing or short element ends the attempt, and the elements already read
// stay consumed.
constexpr double kFraction = 1.0 / 2147483647.0;
constexpr int kPoleElement = 21, kBoundaryElement = 25, kKnotElement = 26, kWeightElement = 28;

// Scales a signed file integer so that 2147483647 becomes 1.0 and 0 stays 0. Knots, weights and
// boundary coordinates are all stored this way.
double Fraction(const DgnElement& e, size_t at) {
    return e.FileInt(at) * kFraction;
}

// The knot vector of p poles of order k: k zeros, the interior values, k
// ones; uniform interior values where none are given.
std::vector<double> Knots(int p, int k, const std::vector<double>* interior) {
    // With 5 poles of order 4 this makes 9 knots: 0 0 0 0 0.5 1 1 1 1. Given interior values must
    // number at least p - k; when p equals k there are none and only the zeros and ones remain.
    std::vector<double> u(static_cast<size_t>(p + k), 0.0);
    for (int i = 1; i <= p - k; ++i)
        u[size_t(k - 1 + i)] =
            interior ? (*interior)[size_t(i - 1)] : double(i) / double(p - k + 1);
    for (int i = 0; i < k; ++i)
        u[size_t(p + i)] = 1.0;
    return u;
}

} // namespace

// Peeks before reading, so an element of another type stays unread for the next step. The count
// grows only when an element was really read.
bool VcDGNReader3D::NextOfType(int type, int* consumed) {
    if (PeekElementType() != type || ReadElement() != 0)
        return false;
    ++*consumed;
    return true;
}

// Returns a curve the caller owns, or null. On failure consumed still tells how many elements
// after the header were used, and attrib is set only once a good pole element has been found.
VK_CURVE* VcDGNReader3D::ReadBSplineCurve(int* consumed, VS_ATTRIB* attrib) {
    // Kept apart because each NextOfType below replaces current_.
    const DgnElement header = current_;
    // The low four bits hold the order less 2: byte 0x42 is a rational curve of order 4, a cubic.
    const int k = (header.Byte(40) & 0x0f) + 2;
    const bool rational = (header.Byte(40) & 0x40) != 0;
    const bool closed = (header.Byte(40) & 0x80) != 0;
    const int n = int16_t(header.Word(42));
    const bool knots = int16_t(header.Word(44)) != 0;
    // Counts are read as signed words, so 0x8000 and above turn negative and fail n < 2. With n >=
    // k ensured for open curves, n - k below cannot wrap when cast to size_t.
    if (!header.Has(36, 10) || n < 2 || n > kDgn3DMaxVertices || (!closed && n < k))
        return nullptr;
    std::vector<double> interior;
    if (knots) {
        if (!NextOfType(kKnotElement, consumed))
            return nullptr;
        // A closed curve's knot element is stepped over to reach the poles, but its values are not
        // used; uniform knots are made further down.
        if (!closed) {
            if (!current_.Has(36, 4 * size_t(n - k)))
                return nullptr;
            for (int i = 0; i < n - k; ++i)
                interior.push_back(Fraction(current_, 36 + 4 * size_t(i)));
        }
    }
    if (!NextOfType(kPoleElement, consumed) || !current_.Has(38, 12 * size_t(n)))
        return nullptr;
    *attrib = VgDgnElementAttrib(current_);
    std::vector<VK_POINT> poles;
    for (int i = 0; i < n; ++i)
        poles.push_back(PointAt(current_, 38 + 12 * size_t(i)));
    // Weights of 1 let a non-rational curve take the same path as a rational one.
    std::vector<double> w(static_cast<size_t>(n), 1.0);
    if (rational) {
        if (!NextOfType(kWeightElement, consumed) || !current_.Has(36, 4 * size_t(n)))
            return nullptr;
        for (int i = 0; i < n; ++i)
            w[size_t(i)] = Fraction(current_, 36 + 4 * size_t(i));
    }
    // One NaN or infinite coordinate makes the sum non-finite. The negated comparison rejects a
    // NaN weight along with zero and negative ones.
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(poles[size_t(i)].x + poles[size_t(i)].y + poles[size_t(i)].z) ||
            !(w[size_t(i)] > 0.0))
            return nullptr;
    if (!closed) {
        VK_CURVE* cv = bsp_cvnew(n, k);
        if (!cv)
            return nullptr;
        const std::vector<double> u = Knots(n, k, interior.empty() ? nullptr : &interior);
        for (size_t i = 0; i < u.size(); ++i)
            cv->knots->data[i] = u[i];
        for (int i = 0; i < n; ++i) {
            const VK_POINT& p = poles[size_t(i)];
            const double wi = w[size_t(i)];
            // Control points are stored already multiplied by their weight: (2, 4, 6) with weight
            // 0.5 becomes (1, 2, 3, 0.5).
            cv->cpts->data[i] = {p.x * wi, p.y * wi, p.z * wi, wi};
        }
        return cv;
    }
    // Closed: a vertex repeated in a row, and the last when it repeats the
    // first, are kept once; the first k - 1 then wrap round, each with its
    // weight.
    std::vector<size_t> kept{0};
    for (int i = 1; i < n; ++i) {
        const double a[3] = {poles[size_t(i)].x, poles[size_t(i)].y, poles[size_t(i)].z};
        const VK_POINT& q = i + 1 < n ? poles[kept.back()] : poles[0];
        const double b[3] = {q.x, q.y, q.z};
        if (!VgDgnSamePoint3D(a, b))
            kept.push_back(size_t(i));
    }
    // Checked after repeats are dropped, since only distinct vertices count towards the order; it
    // also makes sure that k - 1 vertices exist to wrap.
    if (int(kept.size()) < k)
        return nullptr;
    // For vertices A B C D A and order 4, A to D are kept and A B C appended, giving m = 7 poles.
    for (int i = 0; i < k - 1; ++i)
        kept.push_back(kept[size_t(i)]);
    const int m = int(kept.size());
    VK_CURVE* cv = bsp_cvnew(m, k);
    if (!cv)
        return nullptr;
    // Evenly spaced knots give every span the same basis, which is what lets the wrapped poles
    // join smoothly at the seam.
    for (int i = 0; i < m + k; ++i)
        cv->knots->data[i] = double(i);
    for (int i = 0; i < m; ++i) {
        const VK_POINT& p = poles[kept[size_t(i)]];
        const double wi = w[kept[size_t(i)]];
        cv->cpts->data[i] = {p.x * wi, p.y * wi, p.z * wi, wi};
    }
    // Only between knots k - 1 and m do k poles act on every span. In the example that is 3 to 7:
    // four spans, one for each kept vertex.
    const double range[2] = {double(k - 1), double(m)};
    if (ClampCurveParam(cv, range, nullptr) != 0) {
        // The curve has not been handed on yet, so it must be freed here.
        bsp_cvdel(cv);
        return nullptr;
    }
    return cv;
}

short VcDGNReader3D::MakeBSplineCurve() {
    // Taken before the read, which leaves current_ on a later element. The level thus comes from
    // the header, colour and width from the pole element.
    const short level = short(current_.Level());
    int consumed = 0;
    VS_ATTRIB a{0, 0.0, 0};
    VK_CURVE* cv = ReadBSplineCurve(&consumed, &a);
    if (!cv) {
        // A damaged curve is reported and skipped; the result is still 0.
        LeaveOut(27, "B-spline curves whose knot, pole or weight elements are missing or damaged");
        return 0;
    }
    AddToLevel(new VcNurbCv(cv, 0, a.color, a.width), level);
    return 0;
}

short VcDGNReader3D::MakeClosedBSplineCurve() {
    // The closed flag is in the header byte, so the shared reader tells the two kinds apart by
    // itself.
    return MakeBSplineCurve();
}

short VcDGNReader3D::BSplineComponent(int& remaining, VcNurbCv** out) {
    *out = nullptr;
    int consumed = 0;
    VS_ATTRIB a{0, 0.0, 0};
    VK_CURVE* cv = ReadBSplineCurve(&consumed, &a);
    // Subtracted even when no curve came out, so the caller's count of components left stays in
    // step with the file. A failed component shows only as a null *out.
    remaining -= consumed;
    if (cv)
        *out = new VcNurbCv(cv, a.lineType, a.color, 0.0);
    return 0;
}

short VcDGNReader3D::ClosedBSplineComponent(int& remaining, VcNurbCv** out) {
    return BSplineComponent(remaining, out);
}

// Reads knots, then boundaries, then one pole element per v index with its weights. Returns 0 with
// the surface added to the header's level, or 1 after reporting why it was left out.
short VcDGNReader3D::MakeBSplineSurface() {
    const DgnElement header = current_;
    const short level = short(header.Level());
    const int ku = (header.Byte(40) & 0x0f) + 2, kv = (header.Byte(48) & 0x0f) + 2;
    const bool rational = (header.Byte(40) & 0x40) != 0;
    const int nu = int16_t(header.Word(42)), nv = int16_t(header.Word(50));
    const bool knotsU = int16_t(header.Word(44)) != 0, knotsV = int16_t(header.Word(52)) != 0;
    const int b = int16_t(header.Word(56));
    int consumed = 0;
    // Only reports and returns 1. Once boundary lists exist, freeBoundaries has to be called
    // before it.
    auto fail = [&](const char* why) {
        LeaveOut(24, why);
        return short(1);
    };
    if (!header.Has(36, 22) || nu < ku || nv < kv || nu > kDgn3DMaxVertices ||
        nv > kDgn3DMaxVertices || b < 0)
        return fail("damaged B-spline surfaces (counts or orders out of range)");
    std::vector<double> iu, iv;
    if (knotsU || knotsV) {
        if (!NextOfType(kKnotElement, &consumed))
            return fail(
                "B-spline surfaces whose knot, pole or weight elements are missing or damaged");
        size_t at = 36;
        // One element holds the interior knots of both directions, u first. For nu = 6, nv = 5 and
        // both orders 4 with both flags set, that is (2 + 1) * 4 = 12 bytes; a direction whose
        // flag is off adds nothing.
        const size_t need = 4 * size_t((knotsU ? nu - ku : 0) + (knotsV ? nv - kv : 0));
        if (!current_.Has(36, need))
            return fail(
                "B-spline surfaces whose knot, pole or weight elements are missing or damaged");
        // The offset runs on into the v loop, so v values start right where the u values end.
        for (int i = 0; knotsU && i < nu - ku; ++i, at += 4)
            iu.push_back(Fraction(current_, at));
        for (int i = 0; knotsV && i < nv - kv; ++i, at += 4)
            iv.push_back(Fraction(current_, at));
    }
    // Boundaries: (u, v) chains, one or more elements each, numbered from 1.
    std::vector<VcList*> boundaries;
    auto freeBoundaries = [&]() { FreeCurveLists(boundaries); };
    int lostBoundaries = 0;
    if (b > 0 && NextOfType(kBoundaryElement, &consumed)) {
        for (int i = 0; i < b; ++i) {
            std::vector<int32_t> raw;
            // Appends the element's pairs to the chain, stopping at the stated count or at the
            // last pair that fits, whichever comes first.
            auto take = [&]() {
                const int m = int16_t(current_.Word(38));
                for (int j = 0; j < m && current_.Has(40 + 8 * size_t(j), 8); ++j) {
                    raw.push_back(current_.FileInt(40 + 8 * size_t(j)));
                    raw.push_back(current_.FileInt(44 + 8 * size_t(j)));
                }
            };
            take();
            // Further elements bearing the same boundary number continue this chain. Peeking
            // leaves the first element of the next boundary, or the first pole element, unread.
            for (DgnElement next = PeekElement();
                 next.Type() == kBoundaryElement && next.Word(36) == i + 1; next = PeekElement()) {
                if (!NextOfType(kBoundaryElement, &consumed))
                    break;
                take();
            }
            std::vector<VK_POINT> pts;
            // Drops a point equal to the one before it, which matters where a chain goes on in a
            // new element that repeats the last point. Comparing the raw integers keeps the test
            // exact.
            for (size_t j = 0; j + 1 < raw.size(); j += 2)
                if (j == 0 || raw[j] != raw[j - 2] || raw[j + 1] != raw[j - 1])
                    pts.push_back({raw[j] * kFraction, raw[j + 1] * kFraction, 0.0});
            VK_CURVE* cv = pts.size() >= 2 ? bsp_cvnew() : nullptr;
            if (cv && FCvIntpWithNRCubicCv(pts.data(), int(pts.size()), cv) == 0) {
                auto* l = new VcList();
                l->AddTail(new VcNurbCv(cv, 0, 0, 1.0));
                boundaries.push_back(l);
            } else {
                bsp_cvdel(cv);
                // A lost boundary does not cost the surface: it is counted here and reported once
                // the surface is built.
                ++lostBoundaries;
            }
            // Moves to the next boundary's first element. After the last boundary nothing is read,
            // so the poles come next.
            if (i + 1 < b && !NextOfType(kBoundaryElement, &consumed))
                break;
        }
    }
    // Poles, a pole element per v index, each followed by its weights.
    const size_t cu = static_cast<size_t>(nu), cv = static_cast<size_t>(nv);
    // Indexed [u][v], while the file delivers all u poles for one v at a time; the kernel call
    // below wants a row per u.
    std::vector<std::vector<VK_POINT>> poles(cu, std::vector<VK_POINT>(cv));
    std::vector<std::vector<double>> weights(cu, std::vector<double>(cv, 1.0));
    VS_ATTRIB a = VgDgnElementAttrib(header);
    for (int j = 0; j < nv; ++j) {
        if (!NextOfType(kPoleElement, &consumed) || !current_.Has(38, 12 * size_t(nu))) {
            freeBoundaries();
            return fail(
                "B-spline surfaces whose knot, pole or weight elements are missing or damaged");
        }
        // Overwritten for each v index, so the last pole element decides the colour.
        a = VgDgnElementAttrib(current_);
        for (int k = 0; k < nu; ++k)
            poles[size_t(k)][size_t(j)] = PointAt(current_, 38 + 12 * size_t(k));
        if (rational) {
            if (!NextOfType(kWeightElement, &consumed) || !current_.Has(36, 4 * size_t(nu))) {
                freeBoundaries();
                return fail(
                    "B-spline surfaces whose knot, pole or weight elements are missing or damaged");
            }
            for (int k = 0; k < nu; ++k)
                weights[size_t(k)][size_t(j)] = Fraction(current_, 36 + 4 * size_t(k));
        }
    }
    const std::vector<double> u = Knots(nu, ku, iu.empty() ? nullptr : &iu);
    const std::vector<double> v = Knots(nv, kv, iv.empty() ? nullptr : &iv);
    std::vector<const VK_POINT*> prow;
    std::vector<const double*> wrow;
    // These rows point into poles and weights, which must not be resized before MakeRBSf has
    // returned.
    for (int i = 0; i < nu; ++i) {
        prow.push_back(poles[size_t(i)].data());
        wrow.push_back(weights[size_t(i)].data());
    }
    const double range[2] = {0.0, 1.0};
    VK_SURFACE* sf = bsp_sfnew(nu, ku, nv, kv);
    // The kernel takes the highest pole index and the degree, not the count and the order: 4 poles
    // of order 4 are passed as 3 and 3.
    if (!sf || MakeRBSf(nu - 1, nv - 1, ku - 1, kv - 1, u.data(), v.data(), wrow.data(),
                        prow.data(), range, range, sf) != 0) {
        bsp_sfdel(sf);
        freeBoundaries();
        return fail("B-spline surfaces the kernel could not build");
    }
    VcLoop* outer = nullptr;
    VcLoop** inner = nullptr;
    // The first list is the outer loop and the others are holes: three lists give two holes.
    // Without boundaries both loop pointers stay null and the surface is untrimmed.
    const int holes = boundaries.empty() ? 0 : int(boundaries.size()) - 1;
    if (!boundaries.empty()) {
        outer = new VcLoop();
        outer->paramCurves = boundaries[0];
        if (holes > 0)
            inner = new VcLoop*[size_t(holes)];
        for (int i = 0; i < holes; ++i) {
            inner[i] = new VcLoop();
            inner[i]->paramCurves = boundaries[size_t(i + 1)];
        }
        // The loops now hold these lists, so the vector lets go of them.
        boundaries.clear();
    }
    if (lostBoundaries > 0)
        LeaveOut(25, "B-spline surface boundaries of fewer than two points");
    AddToLevel(new VcNurbSf(sf, VcPoint3D(a.color), 0, outer, inner, holes), level);
    return 0;
}
