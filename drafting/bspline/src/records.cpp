/*
 * Creates, frees, checks and bounds curve and surface records, and carries them to and from a
 * whitespace-separated text form. A reader takes the counts first, then as many numbers as they
 * call for, and allocates the record after the last number has arrived. It then runs bsp_cvcheck
 * or bsp_sfcheck, so what it returns has finite values, knots that do not decrease and positive
 * weights. Record and arrays come from calloc and go back through bsp_cvdel or bsp_sfdel, which
 * also accept a half-built record.
 */
#include "pncurves/records.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dvplatform/DvMessages.h"
#include "dvplatform/DvNumbers.h"
#include "pncurves/vector.h"

namespace pncurves {

const unsigned gnDlgUpdateMessage = dvp::RegisterWindowMessage("WM_DLG_UPDATE");

namespace {

// The count is long long so that a caller's sum or product arrives unwrapped and is tested before
// it is multiplied by the element size. The array is zero-filled; a count of zero or less gives
// null.
template <class T> T* allocArray(long long count) {
    if (count <= 0 || static_cast<unsigned long long>(count) > SIZE_MAX / sizeof(T))
        return nullptr;
    return static_cast<T*>(std::calloc(static_cast<size_t>(count), sizeof(T)));
}

// Knots are indexed by int, so n + k must fit one. For n = 2147483647 and k = 1 the sum is formed
// in long long and refused.
bool countsFit(int n, int k) {
    return n >= 1 && k >= 1 && static_cast<long long>(n) + k <= INT_MAX;
}

// The counts must be checked first, since they decide how far U is read. Equal neighbours pass, as
// multiple knots are legal. The last test demands a range of some length: n = k = 4 with knots 0 0
// 0 0 1 1 1 1 compares U[3] = 0 with U[4] = 1.
bool knotsUsable(const double* U, int n, int k) {
    for (int i = 0; i < n + k; ++i) {
        if (!std::isfinite(U[i]) || (i > 0 && U[i] < U[i - 1]))
            return false;
    }
    return U[k - 1] < U[n];
}

bool controlUsable(const SsCONTROL* P, long long count) {
    for (long long i = 0; i < count; ++i) {
        const SsCONTROL& c = P[i];
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z) ||
            !std::isfinite(c.w) || !(c.w > 0.0))
            return false;
        const SsPOINT p = makevec(c);
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return false;
    }
    return true;
}

} // namespace

// Knots and weights are still zero, so bsp_cvcheck refuses the new curve until both are filled in.
// A count below the order is accepted here, though not by that check.
CURVE* bsp_cvnew(int n, int k) {
    if (!countsFit(n, k))
        return nullptr;
    CURVE* cv = static_cast<CURVE*>(std::calloc(1, sizeof(CURVE)));
    if (!cv)
        return nullptr;
    cv->n = n;
    cv->k = k;
    cv->knot = allocArray<double>(static_cast<long long>(n) + k);
    cv->control = allocArray<SsCONTROL>(n);
    if (!cv->knot || !cv->control) {
        // calloc left unset pointers null and free accepts null, so the half-built record can be
        // released like a finished one.
        bsp_cvdel(cv);
        return nullptr;
    }
    cv->form = n == 2 ? BSP_FORM_LINE : BSP_FORM_FREE;
    cv->full_circle = 0;
    return cv;
}

void bsp_cvdel(CURVE* cv) {
    if (!cv)
        return;
    std::free(cv->knot);
    std::free(cv->control);
    std::free(cv);
}

SURFACE* bsp_sfnew(int nu, int ku, int nv, int kv) {
    // The size of the net is limited too, because nets are walked with int counts elsewhere.
    if (!countsFit(nu, ku) || !countsFit(nv, kv) || static_cast<long long>(nu) * nv > INT_MAX)
        return nullptr;
    SURFACE* sf = static_cast<SURFACE*>(std::calloc(1, sizeof(SURFACE)));
    if (!sf)
        return nullptr;
    sf->nu = nu;
    sf->ku = ku;
    sf->nv = nv;
    sf->kv = kv;
    sf->uknot = allocArray<double>(static_cast<long long>(nu) + ku);
    sf->vknot = allocArray<double>(static_cast<long long>(nv) + kv);
    sf->control = allocArray<SsCONTROL>(static_cast<long long>(nu) * nv);
    if (!sf->uknot || !sf->vknot || !sf->control) {
        bsp_sfdel(sf);
        return nullptr;
    }
    return sf;
}

void bsp_sfdel(SURFACE* sf) {
    if (!sf)
        return;
    std::free(sf->uknot);
    std::free(sf->vknot);
    std::free(sf->control);
    std::free(sf);
}

// Pointers and counts are tested before any array is read. The arrays' lengths cannot be tested:
// they are taken to be n + k knots and n points.
int bsp_cvcheck(const CURVE* cv) {
    if (!cv || !cv->knot || !cv->control || cv->k < 1 || cv->k > BSP_MAX_ORDER || cv->n < cv->k ||
        !countsFit(cv->n, cv->k))
        return 0;
    return knotsUsable(cv->knot, cv->n, cv->k) && controlUsable(cv->control, cv->n);
}

int bsp_sfcheck(const SURFACE* sf) {
    if (!sf || !sf->uknot || !sf->vknot || !sf->control || sf->ku < 1 || sf->ku > BSP_MAX_ORDER ||
        sf->kv < 1 || sf->kv > BSP_MAX_ORDER || sf->nu < sf->ku || sf->nv < sf->kv ||
        !countsFit(sf->nu, sf->ku) || !countsFit(sf->nv, sf->kv) ||
        static_cast<long long>(sf->nu) * sf->nv > INT_MAX)
        return 0;
    return knotsUsable(sf->uknot, sf->nu, sf->ku) && knotsUsable(sf->vknot, sf->nv, sf->kv) &&
           controlUsable(sf->control, static_cast<long long>(sf->nu) * sf->nv);
}

// The box starts inside out, so the first point sets its sides. With n = 0 it stays that way.
// Where weights are positive, a curve or surface lies within the hull of its control points, so
// the box encloses the shape as well as the net.
BOX minmax_box3d(int n, const SsCONTROL* c) {
    BOX box{1e30, 1e30, 1e30, -1e30, -1e30, -1e30};
    for (int i = 0; i < n; ++i) {
        const SsPOINT p = makevec(c[i]);
        updatebox(&box, &p);
    }
    return box;
}

BOX minmax_box2d(int n, const SsCONTROL* c) {
    BOX box{1e30, 1e30, 0.0, -1e30, -1e30, 0.0};
    for (int i = 0; i < n; ++i) {
        const SsPOINT p = makevec(c[i]);
        updatebox2d(&box, &p);
    }
    return box;
}

void comparebox(const BOX* a, BOX* b) {
    b->xmin = std::min(b->xmin, a->xmin);
    b->ymin = std::min(b->ymin, a->ymin);
    b->zmin = std::min(b->zmin, a->zmin);
    b->xmax = std::max(b->xmax, a->xmax);
    b->ymax = std::max(b->ymax, a->ymax);
    b->zmax = std::max(b->zmax, a->zmax);
}

void updatebox2d(BOX* box, const SsPOINT* p) {
    // The two sides are tested independently, since an inside-out box needs its first point as
    // minimum and maximum at once: x = 3 replaces both 1e30 and -1e30.
    if (box->xmin > p->x)
        box->xmin = p->x;
    if (box->xmax < p->x)
        box->xmax = p->x;
    if (box->ymin > p->y)
        box->ymin = p->y;
    if (box->ymax < p->y)
        box->ymax = p->y;
}

void updatebox(BOX* box, const SsPOINT* p) {
    updatebox2d(box, p);
    if (box->zmin > p->z)
        box->zmin = p->z;
    if (box->zmax < p->z)
        box->zmax = p->z;
}

// ---- text form ----

namespace {

// "%f" of the C locale, whatever the process's locale is.
void putReal(FILE* fp, double v, const char* after) {
    // Room for the longest finite value: a sign, 309 digits, the point and 6 decimals make 317.
    // The six decimals also limit a round trip: 0.1234567 is written as 0.123457.
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    if (ec != std::errc())
        std::fputs("nan", fp);
    else
        std::fwrite(buf, 1, static_cast<size_t>(end - buf), fp);
    std::fputs(after, fp);
}

void putKnots(FILE* fp, const double* U, int count) {
    for (int i = 0; i < count; ++i) {
        putReal(fp, U[i], "  ");
        if (i % 7 == 6)
            std::fputs("\n", fp);
    }
    // Ends a row that is not full. With 14 knots the loop has already written the newline at i =
    // 13; with 15 one is still due.
    if (count % 7 != 0)
        std::fputs("\n", fp);
}

void putControl(FILE* fp, const SsCONTROL* P, long long count) {
    for (long long i = 0; i < count; ++i) {
        putReal(fp, P[i].x, "  ");
        putReal(fp, P[i].y, "  ");
        putReal(fp, P[i].z, "  ");
        putReal(fp, P[i].w, " \n");
    }
}

// Whitespace-separated numbers of a record, read one token at a time, so
// that what the counts promise is only believed as far as the stream holds.
class TokenReader {
public:
    TokenReader(FILE* fp, const char* what) : fp_(fp), what_(what) {}

    // False at the end of the stream before any character of a token.
    bool token(std::string* out) {
        out->clear();
        int c;
        do {
            c = std::fgetc(fp_);
        } while (c != EOF &&
                 (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'));
        while (c != EOF &&
               !(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v')) {
            // The rest of a longer token is consumed but not stored, so input without whitespace
            // cannot grow the string without bound.
            if (out->size() < 64)
                out->push_back(static_cast<char>(c));
            c = std::fgetc(fp_);
        }
        return !out->empty();
    }

    template <class T> bool number(T* value, const char* field) {
        std::string text;
        if (!token(&text))
            return fail(std::string("the stream ends before its ") + field);
        if (!dvp::ParseNumber(text, *value))
            return fail(std::string("its ") + field + " is not a number: \"" + text + "\"");
        return true;
    }

    bool fail(const std::string& why) {
        std::printf("> Error : %s: %s\n", what_, why.c_str());
        return false;
    }

private:
    FILE* fp_;
    const char* what_;
};

// Order within what evaluation takes, and at least as many points as the order.
bool countsUsable(TokenReader& in, int n, int k, const char* direction) {
    if (k < 1 || k > BSP_MAX_ORDER)
        return in.fail(std::string("its ") + direction + "order " + std::to_string(k) +
                       " lies outside 1 .. 20");
    if (n < k || !countsFit(n, k))
        return in.fail(std::string("its ") + direction + "count " + std::to_string(n) +
                       " is below its order " + std::to_string(k));
    return true;
}

// The vector grows as numbers arrive and nothing is reserved for count, which comes from the
// record's header. A huge count over a short stream therefore fails at the first missing number
// instead of allocating for all of them.
bool readReals(TokenReader& in, long long count, const char* field, std::vector<double>* out) {
    out->clear();
    for (long long i = 0; i < count; ++i) {
        double v;
        if (!in.number(&v, field))
            return false;
        out->push_back(v);
    }
    return true;
}

} // namespace

// bsp_cvread depends on this order of counts, knots, points and form. Control points go out as
// stored, weight last. full_circle is not written, so a curve read back has the 0 that bsp_cvnew
// gave it.
void bsp_cvwrite(FILE* fp, const CURVE* cv) {
    std::fprintf(fp, "%d  %d \n", cv->n, cv->k);
    putKnots(fp, cv->knot, cv->n + cv->k);
    putControl(fp, cv->control, cv->n);
    std::fprintf(fp, "%d\n", cv->form);
}

void bsp_sfwrite(FILE* fp, const SURFACE* sf) {
    std::fprintf(fp, "%d  %d  %d  %d \n", sf->nu, sf->ku, sf->nv, sf->kv);
    putKnots(fp, sf->uknot, sf->nu + sf->ku);
    putKnots(fp, sf->vknot, sf->nv + sf->kv);
    putControl(fp, sf->control, static_cast<long long>(sf->nu) * sf->nv);
    std::fprintf(fp, "%d  %d\n", sf->type, sf->spare_flag);
}

// A stream already at its end gives null without a message, while the other failures print one.
// For n = k = 4 the record is 2 counts, 8 knots, 16 control values and the form, 27 numbers in
// all.
CURVE* bsp_cvread(FILE* fp) {
    TokenReader in(fp, "bsp_cvread");
    std::string first;
    if (!in.token(&first))
        return nullptr;
    int n = 0, k = 0;
    if (!dvp::ParseNumber(first, n)) {
        in.fail("its count is not a number: \"" + first + "\"");
        return nullptr;
    }
    if (!in.number(&k, "order") || !countsUsable(in, n, k, ""))
        return nullptr;
    std::vector<double> knots, control;
    int form = 0;
    if (!readReals(in, static_cast<long long>(n) + k, "knots", &knots) ||
        !readReals(in, 4LL * n, "control points", &control) || !in.number(&form, "form"))
        return nullptr;
    CURVE* cv = bsp_cvnew(n, k);
    if (!cv) {
        in.fail("no memory for " + std::to_string(n) + " control points");
        return nullptr;
    }
    std::memcpy(cv->knot, knots.data(), knots.size() * sizeof(double));
    // Relies on SsCONTROL being four doubles in the order x, y, z, w.
    std::memcpy(cv->control, control.data(), control.size() * sizeof(double));
    cv->form = form;
    if (!bsp_cvcheck(cv)) {
        in.fail("its knots decrease, its range is empty, or a value or weight is unusable "
                "(not finite, or a weight not above 0)");
        bsp_cvdel(cv);
        return nullptr;
    }
    return cv;
}

SURFACE* bsp_sfread(FILE* fp) {
    TokenReader in(fp, "bsp_sfread");
    std::string first;
    if (!in.token(&first))
        return nullptr;
    int nu = 0, ku = 0, nv = 0, kv = 0;
    if (!dvp::ParseNumber(first, nu)) {
        in.fail("its u count is not a number: \"" + first + "\"");
        return nullptr;
    }
    if (!in.number(&ku, "u order") || !countsUsable(in, nu, ku, "u ") ||
        !in.number(&nv, "v count") || !in.number(&kv, "v order") || !countsUsable(in, nv, kv, "v "))
        return nullptr;
    const long long points = static_cast<long long>(nu) * nv;
    // bsp_sfnew has the same limit; testing it here refuses the net before its numbers are read.
    if (points > INT_MAX) {
        in.fail("its net of " + std::to_string(nu) + " by " + std::to_string(nv) +
                " points is too large");
        return nullptr;
    }
    std::vector<double> uknots, vknots, control;
    int type = 0, spare = 0;
    if (!readReals(in, static_cast<long long>(nu) + ku, "u knots", &uknots) ||
        !readReals(in, static_cast<long long>(nv) + kv, "v knots", &vknots) ||
        !readReals(in, 4 * points, "control points", &control) || !in.number(&type, "type") ||
        !in.number(&spare, "spare flag"))
        return nullptr;
    SURFACE* sf = bsp_sfnew(nu, ku, nv, kv);
    if (!sf) {
        in.fail("no memory for " + std::to_string(points) + " control points");
        return nullptr;
    }
    std::memcpy(sf->uknot, uknots.data(), uknots.size() * sizeof(double));
    std::memcpy(sf->vknot, vknots.data(), vknots.size() * sizeof(double));
    std::memcpy(sf->control, control.data(), control.size() * sizeof(double));
    sf->type = type;
    // Keeps the low 16 bits, so that 65535 and -1 both become -1.
    sf->spare_flag = static_cast<short>(spare & 0xFFFF);
    if (!bsp_sfcheck(sf)) {
        in.fail("its knots decrease, a range is empty, or a value or weight is unusable "
                "(not finite, or a weight not above 0)");
        bsp_sfdel(sf);
        return nullptr;
    }
    return sf;
}

} // namespace pncurves
