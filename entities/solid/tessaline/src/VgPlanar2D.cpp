#include "VgPlanar2D.h"

#include <cstdlib>

#include "corvane/VgLinePlane.h"

short CheckInPolygon2D(int n, VcPoint2D* polygon, VcPoint2D P, VcPoint2D R) {
    const VcPoint2D Q(R.x - 8.4, R.y - 12.2);
    const int last = n - 2; // index of the last edge
    auto before = [&](int i) { return i == 0 ? polygon[n - 2] : polygon[i - 1]; };
    auto after = [&](int i) { return i == last ? polygon[1] : polygon[i + 2]; };
    // Where Q -> P runs through a vertex or along an edge, the boundary
    // crosses it when the vertices on either side lie on opposite sides of
    // its line. (Whether the segment joining them meets Q -> P says the
    // same only when P lies beyond that segment.)
    const VcPoint2D dir = P - Q;
    const double length = dir.GetLength();
    auto side = [&](const VcPoint2D& q) {
        const double distance = (dir ^ (q - Q)) / length;
        return distance > 1e-7 ? 1 : (distance < -1e-7 ? -1 : 0);
    };
    auto opposite = [&](const VcPoint2D& a, const VcPoint2D& b) { return side(a) * side(b) < 0; };
    int count = 0;
    for (int i = 0; i <= last; ++i) {
        const VcPoint2D& a = polygon[i];
        const VcPoint2D& b = polygon[i + 1];
        switch (VgX2Lines2D(a, b, Q, P)) {
        case -101:
        case -160:
        case -180:
            return 0;
        case -200:
        case -300:
        case -500:
            count += opposite(before(i), after(i));
            break;
        case -50:
            // A vertex inside Q -> P is met twice, as the start of one edge
            // and the end of the one before (-51); it is judged once, here.
            count += opposite(before(i), b);
            break;
        case 1:
            ++count;
            break;
        default:
            break;
        }
    }
    return (count & 1) ? -1 : 1;
}

short CheckInTriangle2D(VcPoint2D A, VcPoint2D B, VcPoint2D C, VcPoint2D P) {
    auto onBorderSeenFrom = [&](const VcPoint2D& from) {
        const short ab = VgX2Lines2D(A, B, from, P);
        if (ab == -101 || ab == -160 || ab == -180)
            return true;
        const short ac = VgX2Lines2D(A, C, from, P);
        if (ac == -101 || ac == -180)
            return true;
        return VgX2Lines2D(B, C, from, P) == -101;
    };
    const VcPoint2D M(std::min(A.x, std::min(B.x, C.x)), std::min(A.y, std::min(B.y, C.y)));
    if (onBorderSeenFrom(VcPoint2D(M.x - 11.2, M.y - 8.4)))
        return 0;
    const VcPoint2D G = (A + B + C) / 3.0;
    if (onBorderSeenFrom(G))
        return 0;
    auto contact = [&](const VcPoint2D& a, const VcPoint2D& b) {
        const short c = VgX2Lines2D(a, b, G, P);
        return c != 0 && c != 20;
    };
    return contact(A, B) || contact(A, C) || contact(B, C) ? 1 : -1;
}

short CheckSelfCross2D(int n, VcPoint2D* polygon) {
    // Every pair of edges, the closing edge (point n - 2 to n - 1) included.
    for (int a = 0; a + 1 < n; ++a)
        for (int b = a + 1; b + 1 < n; ++b)
            if (VgX2Lines2D(polygon[a], polygon[a + 1], polygon[b], polygon[b + 1]) == 1)
                return 1;
    return 0;
}

short CheckPolylineCrossTri2D(int n, VcPoint2D* polyline, VcPoint2D* triangle) {
    for (int i = 0; i + 1 < n; ++i)
        for (int k = 0; k < 3; ++k)
            if (VgX2Lines2D(polyline[i], polyline[i + 1], triangle[k], triangle[(k + 1) % 3]) == 1)
                return 1;
    return 0;
}

short X2Segments2D(VcPoint2D P1, VcPoint2D P2, VcPoint2D P3, VcPoint2D P4, VcPoint2D* X) {
    const double den = (P4.y - P3.y) * (P2.x - P1.x) - (P4.x - P3.x) * (P2.y - P1.y);
    if (den != 0.0) {
        const double t = ((P1.y - P3.y) * (P4.x - P3.x) - (P1.x - P3.x) * (P4.y - P3.y)) / den;
        const double u = ((P1.y - P3.y) * (P2.x - P1.x) - (P1.x - P3.x) * (P2.y - P1.y)) / den;
        if (t >= -1e-7 && t <= 1 + 1e-7 && u >= -1e-7 && u <= 1 + 1e-7) {
            if (X)
                *X = P1 + (P2 - P1) * t;
            return 1;
        }
        return 0;
    }
    return (P1 == P3 || P1 == P4 || P2 == P3 || P2 == P4) ? 1 : 0;
}

VS_POLYLINE TriangulatePolygon2D(int n, VcPoint2D* polygon) {
    VS_POLYLINE out{0, nullptr};
    if (n < 4 || !polygon)
        return out;
    VcPoint2D M(1e30, 1e30);
    for (int i = 0; i < n; ++i) {
        M.x = std::min(M.x, polygon[i].x);
        M.y = std::min(M.y, polygon[i].y);
    }
    out.points = static_cast<VcPoint2D*>(std::malloc(sizeof(VcPoint2D) * (3 * size_t(n) + 6)));
    if (!out.points)
        return out;
    auto emit = [&](int a, int b, int c) {
        out.points[out.count++] = polygon[a];
        out.points[out.count++] = polygon[b];
        out.points[out.count++] = polygon[c];
    };

    int m = n;
    int a = 0, b = 1, c = 2;
    // Candidates rejected since the last ear; a whole round of them (one per
    // vertex) without an ear means none will ever be found.
    int rejected = 0;
    while (m > 3) {
        if (m == 4) {
            emit(a, b, c);
            break;
        }
        bool accept = CheckInPolygon2D(m, polygon, (polygon[a] * 3.0 + polygon[c]) / 4.0, M) != 1;
        for (int k = 0; accept && k + 1 < m; ++k) {
            // A vertex inside the diagonal (-100, -101) would touch the cut
            // polygon's new edge and leave it without a simple remainder.
            const short x = VgX2Lines2D(polygon[a], polygon[c], polygon[k], polygon[k + 1]);
            if (x == -500 || x == 10 || x == 1 || x == -100 || x == -101)
                accept = false;
            else if (k != a && k != b && k != c &&
                     CheckInTriangle2D(polygon[a], polygon[b], polygon[c], polygon[k]) == -1)
                accept = false;
        }
        if (accept) {
            emit(a, b, c);
            for (int i = b; i + 1 < m; ++i)
                polygon[i] = polygon[i + 1];
            --m;
            polygon[m - 1] = polygon[0]; // keeps the list closed when b was the first point
            a = 0;
            b = 1;
            c = 2;
            rejected = 0;
            continue;
        }
        if (++rejected >= m - 1) {
            std::free(out.points);
            return VS_POLYLINE{0, nullptr};
        }
        auto advance = [m](int i) { return i + 1 >= m - 1 ? 0 : i + 1; };
        a = advance(a);
        b = advance(b);
        c = advance(c);
    }
    if (out.count == 0) {
        std::free(out.points);
        out.points = nullptr;
        return out;
    }
    void* shrunk = std::realloc(out.points, sizeof(VcPoint2D) * size_t(out.count));
    if (shrunk)
        out.points = static_cast<VcPoint2D*>(shrunk);
    return out;
}
