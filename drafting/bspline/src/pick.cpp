// Picks by OpenGL selection and by a ray through the window point, and the
// control nets and outlines drawn on a 3D view's front buffer.
#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bspobject.h"
#include "pncurves/PsNurbC.h"
#include "pncurves/PsTrimSurf.h"
#include "pncurves/pickview.h"
#include "pncurves/pncurves.h"

using namespace pncurves;

namespace {

// The context made current for the scope.
class Current {
public:
    // A null view leaves m_ok false without calling MakeCurrent, so callers test this object
    // instead of the view, and the destructor releases a context only when one was taken.
    explicit Current(PnBspPickView* view) : m_view(view), m_ok(view && view->MakeCurrent()) {}
    ~Current() {
        if (m_ok)
            m_view->ReleaseContext();
    }
    // A copy would release the same context a second time.
    Current(const Current&) = delete;
    Current& operator=(const Current&) = delete;
    explicit operator bool() const { return m_ok; }

private:
    PnBspPickView* m_view;
    bool m_ok;
};

// The innermost name of every hit record, in record order, of what draw
// sends under selection around the window point. The buffer is larger than
// a hundred entries: a dense control net under the pick region would
// overflow that and lose every hit.
template <class Fn>
std::vector<GLuint> Selected(PnBspPickView* view, const PnDevPoint& at, Fn draw) {
    std::vector<GLuint> buffer(4096);
    // GL needs the buffer before selection mode is entered.
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    // glLoadName is an error on an empty name stack, so a placeholder is pushed for draw to
    // replace.
    glPushName(static_cast<GLuint>(-1));
    view->SetViewMatrix(GL_SELECT, at);
    draw();
    // The count is -1 when the buffer overflowed; the loop then does not run and the result looks
    // like a miss.
    const GLint hits = glRenderMode(GL_RENDER);
    std::vector<GLuint> names;
    size_t i = 0;
    for (GLint h = 0; h < hits && i < buffer.size(); ++h) {
        // A record holds the name count, two depths, then the names from the bottom of the stack
        // up. For {2, z0, z1, 0, 7} at i = 0 the name taken is buffer[4] = 7, and the next record
        // starts at 5.
        const GLuint count = buffer[i];
        if (count > 0 && i + 2 + count < buffer.size())
            names.push_back(buffer[i + 2 + count]);
        i += 3 + count;
    }
    return names;
}

#ifndef GL_FRAMEBUFFER_BINDING
#define GL_FRAMEBUFFER_BINDING 0x8CA6
#endif

// Drawing on the view's front buffer; a view drawn off screen (a
// framebuffer object bound) has none, and takes the drawing in the picture
// it shows next.
template <class Fn> void OnFront(PnBspPickView* view, Fn draw) {
    Current current(view);
    if (!current)
        return;
    view->SetViewMatrix(GL_RENDER, PnDevPoint{});
    // Stays zero if GL rejects the query, which then counts as drawing to the window itself.
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    if (framebuffer == 0)
        glDrawBuffer(GL_FRONT);
    draw();
    // Front-buffer drawing has no buffer swap to push it out, so the commands are flushed here.
    glFlush();
    if (framebuffer == 0)
        glDrawBuffer(GL_BACK);
}

// Point i goes out under the name i + 1, pushed above a 0, so Selected reports i + 1 as the
// innermost name. Names cannot change between glBegin and glEnd, hence a pair for each point.
void PointsAsNames(int n, const SsCONTROL* c) {
    glLoadName(0);
    for (int i = 0; i < n; ++i) {
        glPushName(static_cast<GLuint>(i + 1));
        glBegin(GL_POINTS);
        const SsPOINT p = makevec(c[i]);
        glVertex3d(p.x, p.y, p.z);
        glEnd();
        glPopName();
    }
}

// The stride lets one loop follow either direction of a net: starting at control 1 with stride 4
// it visits 1, 5 and 9.
void Strip(int n, const SsCONTROL* c, int stride) {
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < n; ++i) {
        const SsPOINT p = makevec(c[i * stride]);
        glVertex3d(p.x, p.y, p.z);
    }
    glEnd();
}

void Points(int n, const SsCONTROL* c) {
    glPointSize(4);
    glBegin(GL_POINTS);
    for (int i = 0; i < n; ++i) {
        const SsPOINT p = makevec(c[i]);
        glVertex3d(p.x, p.y, p.z);
    }
    glEnd();
}

// Takes the first usable name in record order without comparing depths, so of several points under
// the pick the one drawn first wins. *index is zero-based and is written only on success.
template <class Fn>
short PickControlOf(PnBspPickView* view, const PnDevPoint& at, int* index, Fn drawNames) {
    std::vector<GLuint> names;
    {
        Current current(view);
        if (!current)
            return 0;
        names = Selected(view, at, drawNames);
    }
    for (GLuint name : names)
        if (name > 0 && name != static_cast<GLuint>(-1)) {
            *index = static_cast<int>(name) - 1;
            return 1;
        }
    return 0;
}

// (x, y, z) of window coordinates back through the matrices; false when
// they cannot be inverted.
bool UnProject(double x, double y, double z, const double model[16], const double proj[16],
               const GLint viewport[4], SsPOINT* out) {
    // Gauss-Jordan elimination on the 4 x 8 matrix [P M | I]: once the left half is the identity,
    // the right half is the inverse.
    double m[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Column-major: element (r, c) of P M.
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += proj[k * 4 + r] * model[c * 4 + k];
            m[r][c] = s;
            m[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[pivot][c]))
                pivot = r;
        // Written as a negation so that a NaN pivot fails too.
        if (!(std::fabs(m[pivot][c]) > 1e-300))
            return false;
        std::swap(m[c], m[pivot]);
        const double f = m[c][c];
        for (double& e : m[c])
            e /= f;
        for (int r = 0; r < 4; ++r)
            if (r != c) {
                // Copied first, because the loop overwrites m[r][c] with its k = c step.
                const double g = m[r][c];
                for (int k = 0; k < 8; ++k)
                    m[r][k] -= g * m[c][k];
            }
    }
    // Window coordinates to the -1..1 cube: with viewport {0, 0, 800, 600}, the point (400, 150,
    // 0) becomes (0, -0.5, -1).
    const double in[4] = {2 * (x - viewport[0]) / viewport[2] - 1,
                          2 * (y - viewport[1]) / viewport[3] - 1, 2 * z - 1, 1};
    double o[4] = {0, 0, 0, 0};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            o[r] += m[r][k + 4] * in[k];
    if (!(std::fabs(o[3]) > 1e-300))
        return false;
    *out = {o[0] / o[3], o[1] / o[3], o[2] / o[3]};
    // *out is already written when this test fails, so it means something only after a true
    // result.
    return std::isfinite(out->x) && std::isfinite(out->y) && std::isfinite(out->z);
}

} // namespace

// The curve ---------------------------------------------------------------------

short PsNurbC::Pick(PnBspPickView* view, const PnDevPoint& at, double* t) {
    // Bisection by selection: the curve is split at mid-parameter, the halves are drawn under
    // names 1 and 2, and the search goes on in the half that was hit. The parameter found serves
    // for the whole curve, so the pieces must keep its knot values. From a range of 1, 17 halvings
    // bring the span below 1e-5.
    if (!m_pCurve || !view || !t)
        return 0;
    // The loop replaces part each round, so it works on a copy and leaves m_pCurve alone.
    bspobj::CurvePtr part(bsp_cvcopy(m_pCurve));
    if (!part)
        return 0;
    for (;;) {
        // The valid range of a curve of order k with n controls: for k = 4 and n = 7 it runs from
        // knot[3] to knot[7].
        const double s = part->knot[part->k - 1], e = part->knot[part->n], m = 0.5 * (s + e);
        if (std::fabs(e - s) < 1e-5) {
            *t = m;
            return 1;
        }
        CURVE *a = nullptr, *b = nullptr;
        if (!bsp_cvsplit(part.get(), m, &a, &b)) {
            view->ShowMessage(" Error in CK2NurbCv::GetParaOfPickPointOnCurve() : Cannot "
                              "Subdivide Curve Cv2SubDivide()\n");
            return 0;
        }
        PsNurbC first, second;
        first.SetData(a);
        second.SetData(b);
        std::vector<GLuint> names;
        {
            Current current(view);
            if (!current)
                return 0;
            names = Selected(view, at, [&] {
                glLoadName(1);
                first.DrawPoly();
                glLoadName(2);
                second.DrawPoly();
            });
        }
        bool one = false, two = false;
        for (GLuint n : names) {
            one = one || n == 1;
            two = two || n == 2;
        }
        if (!one && !two)
            return 0;
        // Both halves touch the pick region, so the split parameter is taken as the answer.
        if (one && two) {
            *t = m;
            return 1;
        }
        PsNurbC& hit = one ? first : second;
        // Copied before first and second are destroyed at the end of the round.
        part.reset(bsp_cvcopy(hit.Curve()));
        if (!part)
            return 0;
    }
}

void PsNurbC::DrawControlForPicking() {
    if (m_pCurve)
        PointsAsNames(m_pCurve->n, m_pCurve->control);
}

// A null view is not tested here; Current turns false on it and the pick returns 0.
short PsNurbC::PickControl(PnBspPickView* view, const PnDevPoint& at, int* index) {
    if (!m_pCurve || !index)
        return 0;
    return PickControlOf(view, at, index, [this] { DrawControlForPicking(); });
}

void PsNurbC::ShowControl(PnBspPickView* view) {
    if (!m_pCurve)
        return;
    OnFront(view, [this] {
        glColor3d(1, 1, 0);
        Strip(m_pCurve->n, m_pCurve->control, 1);
        Points(m_pCurve->n, m_pCurve->control);
    });
}

void PsNurbC::DrawTemp(PnBspPickView* view) {
    if (!m_pCurve)
        return;
    OnFront(view, [this] {
        glColor3d(1, 0, 0);
        DrawPoly();
    });
}

// The trimmed surface -------------------------------------------------------------

short PsTrimSurf::Pick(PnBspPickView* view, const PnDevPoint& at, double* u, double* v) {
    // The window point is mapped back to the near plane, a line along the viewing direction is
    // laid through it, and of its crossings with the surface the one nearest the eye that passes
    // the trim test gives u and v.
    if (!m_pTrimSf || !m_pTrimSf->sf || !view || !u || !v)
        return 0;
    GLint viewport[4];
    double model[16], proj[16];
    SsPOINT p{};
    {
        Current current(view);
        if (!current)
            return 0;
        view->SetViewMatrix(GL_RENDER, at);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        // Device y is flipped for GL, which counts from the bottom: height 600 and at.y 100 give
        // 500. Depth 0 is the near plane.
        if (!UnProject(static_cast<double>(at.x), static_cast<double>(view->HeightPixels() - at.y),
                       0.0, model, proj, viewport, &p)) {
            view->ShowMessage(" Error : can't map window coordinates to object coordinates ... ");
            return 0;
        }
    }
    PnGePoint lo, hi;
    GetMBox(lo, hi);
    const SsPOINT m0 = bspobj::ToSs(lo), m1 = bspobj::ToSs(hi);
    const double L = magvec(subvec(m1, m0));
    const SsPOINT c = mulvec(0.5, addvec(m0, m1));
    const SsPOINT toEye = subvec(bspobj::ToSs(view->Eye()), bspobj::ToSs(view->Target()));
    // Without a viewing direction or a box of some size no line can be built; the negated tests
    // turn NaN away too.
    if (!(magvec(toEye) > 0) || !(L > 0))
        return 0;
    const SsPOINT d = unitvec(toEye);
    // Slides p along d into the plane through the box centre c: for c = (0, 0, 0), d = (0, 0, 1)
    // and p = (3, 2, 50), q is (3, 2, 0). A box point lies within L / 2 of c, so a line reaching L
    // to both sides of q spans the box's depth.
    const SsPOINT q = addvec(p, mulvec(dot(subvec(c, p), d), d));
    bspobj::CurvePtr ray(bsp_makeline(subvec(q, mulvec(L, d)), addvec(q, mulvec(L, d))));
    if (!ray)
        return 0;
    int n = 0;
    CVSFXP* list = nullptr;
    bsp_xintcvsf(ray.get(), m_pTrimSf->sf, 1e-6, &n, &list);
    // The line runs towards the eye, so the largest t is the nearest crossing: of 0.3 and 0.7, 0.7
    // wins.
    double best = -1e30;
    bool found = false;
    for (CVSFXP* x = list; x; x = x->next) {
        const short in = bsp_trimsf_chkinout(m_pTrimSf, x->u, x->v);
        if ((in == 1 || in == 2) && x->t > best) {
            best = x->t;
            *u = x->u;
            *v = x->v;
            found = true;
        }
    }
    del_cvsfxp(list);
    return found ? 1 : 0;
}

// The net is named in storage order, so a picked index is j * nu + i: for nu = 4, i = 1 and j = 2
// it is 9.
void PsTrimSurf::DrawControlForPicking() {
    if (Base())
        PointsAsNames(Base()->nu * Base()->nv, Base()->control);
}

short PsTrimSurf::PickControl(PnBspPickView* view, const PnDevPoint& at, int* index) {
    if (!Base() || !index)
        return 0;
    return PickControlOf(view, at, index, [this] { DrawControlForPicking(); });
}

void PsTrimSurf::ShowControl(PnBspPickView* view) {
    const SURFACE* s = Base();
    if (!s)
        return;
    OnFront(view, [s] {
        glColor3d(1, 1, 0);
        // The u index runs fastest in control, so a strip along v steps by nu, while a strip along
        // u takes neighbouring entries.
        for (int i = 0; i < s->nu; ++i)
            Strip(s->nv, s->control + i, s->nu);
        for (int j = 0; j < s->nv; ++j)
            Strip(s->nu, s->control + static_cast<size_t>(j) * s->nu, 1);
        Points(s->nu * s->nv, s->control);
    });
}

void PsTrimSurf::DrawTemp(PnBspPickView* view) {
    if (!m_pTrimSf)
        return;
    OnFront(view, [this] {
        glColor3d(1, 0, 0);
        if (m_nType == kTrimmed)
            bsp_trimsf_draw(m_pTrimSf);
        else
            DrawBaseSurfSmooth(5, 5);
    });
}
