// The 3D view: construction, lights and material, the frame (clear, modes,
// projection and camera, axis triad, model, working planes), mappings
// between pixels and the working plane, and the zoom overrides.
#include "pnstore/Pn3DGL.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdint>

#include "pnstore/PnGLColors.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnSystem.h"

namespace {

// This is 1/255, so a colour byte of 0 to 255 becomes an OpenGL intensity of 0 to 1.
constexpr double kByte = 0.00392156862745098;

PnDbModel* CurModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

// Not-a-number fails the test v == v and gives 0. Other values are limited to 1e15 either way and
// lose their fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
long Trunc(double v) {
    constexpr double kLimit = 1e15;
    if (!(v == v))
        return 0;
    return static_cast<long>(std::trunc(std::fmax(-kLimit, std::fmin(kLimit, v))));
}

// What gluLookAt does: the camera at eye looking at target, up on screen.
void LookAt(const PnGePoint& eye, const PnGePoint& target, const PnGePoint& up) {
    // Up need not be square to the view direction, only not parallel to it, or the cross product
    // vanishes. Eye (0,0,100), target (0,0,0) and up (0,1,0) give f = (0,0,-1), s = (1,0,0) and u
    // = (0,1,0).
    const PnGeVector f = (target - eye).Normal();
    const PnGeVector s = (f ^ PnGeVector(up)).Normal();
    const PnGeVector u = s ^ f;
    const double m[16] = {s.x, u.x, -f.x, 0, s.y, u.y, -f.y, 0, s.z, u.z, -f.z, 0, 0, 0, 0, 1};
    glMultMatrixd(m);
    // Issued after the rotation, so it acts on points first: the eye moves to the origin before
    // the axes are turned.
    glTranslated(-eye.x, -eye.y, -eye.z);
}

// What gluPickMatrix does, for a turned rectangle too: the area (device
// pixels, y down) fills the clip volume. Clip x and y are taken affinely
// onto the area's own axes, so clipping against it is exact.
void PickRegion(const Pn3DGL::PickArea& a, const GLint vp[4]) {
    // OpenGL window y runs upwards, so the centre and the axis both change sign in y before they
    // are used with the viewport.
    const double cx = a.cx;
    const double cy = vp[3] - a.cy;
    const double ux = a.ux;
    const double uy = -a.uy;
    const double ox = vp[0] + vp[2] / 2.0 - cx;
    const double oy = vp[1] + vp[3] / 2.0 - cy;
    const double hl = std::fmax(a.halfLength, 0.5);
    const double hw = std::fmax(a.halfWidth, 0.5);
    const double sx = vp[2] / 2.0;
    const double sy = vp[3] / 2.0;
    // A clip position X, Y lies at (sx * X + ox, sy * Y + oy) pixels from the area's centre. Each
    // row projects that onto one area axis and divides by the half size, so the area's edges land
    // on -1 and 1. In a 500 x 500 viewport with a level area centred at (250, 250) and a half
    // length of 5, pixel x = 255 has X = 0.02 and becomes 0.02 * 250 / 5 = 1. The last term
    // multiplies w, so this holds before the perspective divide too.
    const double along[4] = {ux * sx / hl, uy * sy / hl, 0, (ux * ox + uy * oy) / hl};
    const double across[4] = {-uy * sx / hw, ux * sy / hw, 0, (-uy * ox + ux * oy) / hw};
    // Column-major for OpenGL: clip x along the area, y across it.
    double m[16] = {};
    for (int col = 0; col < 4; ++col) {
        m[4 * col] = along[col];
        m[4 * col + 1] = across[col];
    }
    // Depth and w pass through unchanged, so a pick sees the same depth range as a drawn frame.
    m[10] = 1;
    m[15] = 1;
    glMultMatrixd(m);
}

// The axis letters as strokes in a box of 8 x 10 pixels from its lower
// left corner.
void Letter(char c, double x, double y) {
    // Four numbers make one stroke: start x, start y, end x, end y. X has two strokes, the others
    // three; any character but X and Y is drawn as Z.
    static const double kX[] = {0, 0, 8, 10, 0, 10, 8, 0};
    static const double kY[] = {0, 10, 4, 5, 8, 10, 4, 5, 4, 5, 4, 0};
    static const double kZ[] = {0, 10, 8, 10, 8, 10, 0, 0, 0, 0, 8, 0};
    const double* s = c == 'X' ? kX : c == 'Y' ? kY : kZ;
    const int n = c == 'X' ? 2 : 3;
    glBegin(GL_LINES);
    for (int i = 0; i < n; ++i) {
        glVertex2d(x + s[4 * i], y + s[4 * i + 1]);
        glVertex2d(x + s[4 * i + 2], y + s[4 * i + 3]);
    }
    glEnd();
}

bool ValidLight(int light) {
    if (light >= 0 && light <= 2)
        return true;
    GfShowHostMessage(107);
    return false;
}

} // namespace

// Sends the colours and switches the light on, but not its position. OpenGL transforms a position
// by the modelview matrix current at the call, so SetPosition is separate and SetViewMatrix picks
// the moment for it.
void PsGLLight::Apply(int light) const {
    if (!ValidLight(light))
        return;
    const GLenum l = GL_LIGHT0 + static_cast<GLenum>(light);
    glLightfv(l, GL_AMBIENT, m_ambient);
    glLightfv(l, GL_DIFFUSE, m_diffuse);
    glLightfv(l, GL_SPECULAR, m_specular);
    glEnable(l);
}

void PsGLLight::SetPosition(int light) const {
    if (!ValidLight(light))
        return;
    glLightfv(GL_LIGHT0 + static_cast<GLenum>(light), GL_POSITION, m_position);
}

void PsGLMaterial::Apply() const {
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, m_ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m_diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, m_emission);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m_specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m_shininess);
}

Pn3DGL::Pn3DGL()
    : PnGL(-100.0, -100.0, 100.0, 100.0, 1280, 1024), m_shadeModel(GL_SMOOTH),
      m_drawingBuffer(gvDisplay.m_nGLMode == 2 ? kBack : kFrontAndBack) {
    m_light1.m_position[0] = -m_light0.m_position[0];
    m_light1.m_position[1] = -m_light0.m_position[1];
    // The place in the list is the plane's kind, and SetActiveDatumPlane finds planes by that
    // place, so the order must stay 0, 1, 2. The list holds raw pointers that the destructor
    // deletes; m_pActiveDatumPlane only points into it.
    for (int kind = 0; kind < 3; ++kind)
        m_datumPlanes.AddTail(new PnDatumPlane(kind));
    m_pActiveDatumPlane = m_datumPlanes.GetHead();
    m_pActiveDatumPlane->SetActiveColor();
}

Pn3DGL::~Pn3DGL() {
    for (POSITION p = m_datumPlanes.GetHeadPosition(); p;)
        delete m_datumPlanes.GetNext(p);
    m_datumPlanes.RemoveAll();
}

bool Pn3DGL::MakeCurrent() {
    // The base version is named outright because this class's own OpenDisplay calls MakeCurrent in
    // 3D, and a virtual call here could come back round. Success is read from the state the base
    // leaves behind.
    PnGL::OpenDisplay(m_pDC, 0);
    return m_nDisplayState == kGLOpen;
}

void Pn3DGL::Done(short swap) {
    PnGL::CloseDisplay(m_pDC, swap);
}

void Pn3DGL::InitDisplay(short clear) {
    const std::uint32_t bk = pngl::Background();
    if (m_bPrinting)
        m_bkColor.Set(1.0, 1.0, 1.0);
    else
        m_bkColor.Set((bk & 0xFF) * kByte, ((bk >> 8) & 0xFF) * kByte, ((bk >> 16) & 0xFF) * kByte);
    glClearColor(static_cast<float>(m_bkColor.x), static_cast<float>(m_bkColor.y),
                 static_cast<float>(m_bkColor.z), 1.0f);
    // One off-screen picture stands for the front and back buffers: the
    // buffer setting decides when to clear, not where to draw.
    if (clear || (m_drawingBuffer == kBack && gvDisplay.m_nGLMode == 1))
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The triad switches lighting off and, in mode 3, sets the fill mode, so it is drawn before
    // the state for the current display mode is set below.
    if (m_showAxes)
        DisplayCoordinates();
    glShadeModel(static_cast<GLenum>(m_shadeModel));
    // Modes 1 and 2 draw bare lines without depth test, so nothing hides anything else. The other
    // modes fill polygons and test depth; mode 3 adds lights and material, mode 5 textures.
    if (m_displayMode == 1 || m_displayMode == 2) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
    } else {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        if (m_displayMode == 3) {
            glDisable(GL_TEXTURE_2D);
            m_light0.Apply(0);
            if (m_cullBackFaces == 0)
                m_light1.Apply(1);
            m_material.Apply();
            glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        } else if (m_displayMode == 5) {
            // Texture rows are read without padding: a row of three RGB pixels takes 9 bytes,
            // where the default alignment of 4 would step 12.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            glEnable(GL_TEXTURE_2D);
            glShadeModel(GL_FLAT);
        }
        // Equal depth passes, so something drawn later at the same depth as a face still shows
        // over it.
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_AUTO_NORMAL);
        // Normals are brought back to unit length after the modelview transform, which lighting
        // relies on.
        glEnable(GL_NORMALIZE);
    }
    glEnable(GL_LINE_STIPPLE);
    if (m_cullBackFaces == 1) {
        glCullFace(GL_BACK);
        glEnable(GL_CULL_FACE);
    } else {
        glCullFace(GL_FRONT_AND_BACK);
        glDisable(GL_CULL_FACE);
    }
}

Pn3DGL::PickArea Pn3DGL::AreaOf(PnDevPoint p1, PnDevPoint p2) {
    // One and the same point twice, a plain click, becomes a square of 5 x 5 pixels. Points
    // (10,20) and (30,20) give centre (20,20), half length 10 and half width 0.5.
    double w = std::labs(p1.x - p2.x);
    double h = std::labs(p1.y - p2.y);
    if (p1.x == p2.x && p1.y == p2.y)
        w = h = 5.0;
    // A region thin in one direction still has a pixel's width.
    return {(p1.x + p2.x) / 2.0,   (p1.y + p2.y) / 2.0,  1, 0,
            std::fmax(w, 1.0) / 2, std::fmax(h, 1.0) / 2};
}

void Pn3DGL::SetViewMatrix(unsigned mode, PnDevPoint p1, PnDevPoint p2) {
    SetViewMatrix(mode, AreaOf(p1, p2));
}

void Pn3DGL::SetViewMatrix(unsigned mode, const PickArea& area) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The pick matrix must come before the projection: OpenGL multiplies on the right, so the
    // first matrix loaded acts last, on finished clip coordinates.
    if (mode == kSelect) {
        GLint vp[4];
        glGetIntegerv(GL_VIEWPORT, vp);
        PickRegion(area, vp);
    }
    const PnWindowControl& c = m_windowControl;
    const double s = c.Scale();
    const double W = s * c.m_width;
    const double H = s * c.m_height;
    // The depth range reaches one box diagonal to each side of a target that lies m_eyeFactor
    // diagonals from the eye. With the default 1.5 and 692.82 it runs from 346.41 to 1039.23. The
    // factor must stay above 1 for the perspective case, as glFrustum needs a positive near
    // distance.
    const double zNear = (c.m_eyeFactor - 1.0) * c.m_boxDiagonal;
    const double zFar = (c.m_eyeFactor + 1.0) * c.m_boxDiagonal;
    if (m_viewMode == 2) {
        glOrtho(-W / 2, W / 2, -H / 2, H / 2, zNear, zFar);
    } else {
        // zNear + zFar is twice the target distance, so the frustum is exactly W by H at the
        // target and both projections show that plane at the same size. With factor 1.5, k is 1/6:
        // a half width of W/6 at half a diagonal grows to W/2 at one and a half.
        const double k = zNear / (zNear + zFar);
        glFrustum(-W * k, W * k, -H * k, H * k, zNear, zFar);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The modelview matrix is still the identity here, so the lights are placed relative to the
    // camera and stay with the viewer as the model turns. Setting them after LookAt would fix them
    // in the model instead.
    if (mode == kRender && m_displayMode == 3) {
        m_light0.SetPosition(0);
        m_light1.SetPosition(1);
    }
    LookAt(c.m_eyePt, c.m_org, c.m_upVec);
}

void Pn3DGL::DisplayCoordinates() {
    if (!ArrowFlag())
        return;
    const PnWindowControl& c = m_windowControl;
    PnGePoint2D o, x, y, z, up;
    c.GetDeviceCoordFrom3DPt(PnGePoint(0, 0, 0), &o);
    c.GetDeviceCoordFrom3DPt(PnGePoint(1, 0, 0), &x);
    c.GetDeviceCoordFrom3DPt(PnGePoint(0, 1, 0), &y);
    c.GetDeviceCoordFrom3DPt(PnGePoint(0, 0, 1), &z);
    PnGePoint u = c.m_upVec;
    c.GetDeviceCoordFrom3DPt(u.UnitVector(), &up);
    // The up vector lies across the view, so its length in pixels is that of a unit seen without
    // foreshortening. f stretches it to 60: at 0.5 units per pixel d is 2 and f is 30. An axis
    // pointing at the viewer shrinks towards a dot.
    const double d = o.DistanceTo(up);
    const double f = d > 0.0 ? 60.0 / d : 0.0;
    // A full pattern keeps the axes solid whatever stipple was left set, since stippling stays
    // enabled between frames.
    glLineStipple(1, 0xFFFF);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The origin sits 70 units in from the left and bottom edges, which leaves room for the
    // 60-unit axes in either direction.
    glOrtho(-70, c.m_width, -70, c.m_height, 0, 10);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    struct Axis {
        PnGePoint2D end;
        float r, g, b;
        char name;
    } axes[3] = {
        {f * (x - o), 1, 0, 0, 'X'}, {f * (y - o), 0, 1, 0, 'Y'}, {f * (z - o), 0, 0, 1, 'Z'}};
    for (const Axis& a : axes) {
        glColor3f(a.r, a.g, a.b);
        glBegin(GL_LINES);
        glVertex3d(0, 0, 0);
        // Device y runs down but this projection's y runs up, hence the minus sign here and for
        // the letter.
        glVertex3d(a.end.x, -a.end.y, 0);
        glEnd();
        glPushMatrix();
        Letter(a.name, a.end.x, -a.end.y);
        glPopMatrix();
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    if (m_displayMode == 3) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        m_light0.Apply(0);
        if (m_cullBackFaces == 0)
            m_light1.Apply(1);
        m_material.Apply();
    }
}

void Pn3DGL::DisplayDatumPlane() {
    if (!ArrowFlag())
        return;
    const GLboolean lit = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    // In a view along the world Z axis just the active plane is drawn; in other views the whole
    // list is.
    if (IsDatumPlaneXY()) {
        if (m_pActiveDatumPlane)
            m_pActiveDatumPlane->Draw(static_cast<short>(m_displayMode));
    } else {
        for (POSITION p = m_datumPlanes.GetHeadPosition(); p;)
            m_datumPlanes.GetNext(p)->Draw(static_cast<short>(m_displayMode));
    }
    if (lit)
        glEnable(GL_LIGHTING);
}

void Pn3DGL::Frame(PnDbModel* model, bool drawModel) {
    SyncMode();
    SelectPalette(1);
    if (!MakeCurrent())
        return;
    // The order matters: InitDisplay clears the picture and sets the mode state, SetViewMatrix
    // then loads the camera, and only after that can the model and the planes be drawn in place.
    InitDisplay(1);
    SetViewMatrix(kRender, {}, {});
    if (drawModel && m_displayMode == 4 && m_useDisplayLists) {
        glDisable(GL_LIGHTING);
    } else if (drawModel && model) {
        model->Draw3D(this);
    }
    if (m_showDatumPlanes)
        DisplayDatumPlane();
    // The off-screen picture is shown at the end of every frame: front
    // buffer drawing would have been seen at once.
    Done(1);
    SelectPalette(0);
}

void Pn3DGL::Display(PnDbModel* model) {
    if (!model)
        model = CurModel();
    if (m_drawMode == 2) {
        DisplayOnlyMinMaxBox();
        return;
    }
    if (m_useDisplayLists == 0) {
        DisplayNotUsingDisplayLists(model);
        return;
    }
    // InitialUpdate and OnInitialUpdate reset this flag when display lists are on, so the model
    // gets one preparatory pass at the next Display and none in later frames.
    if (m_displayListsValid != 1) {
        if (m_displayMode != 4)
            MakeDisplayLists(model);
        m_displayListsValid = 1;
        model = CurModel();
    }
    Frame(model, true);
}

void Pn3DGL::DisplayNotUsingDisplayLists(PnDbModel* model) {
    if (!model)
        model = CurModel();
    if (!model || !model->TopPart())
        return;
    // The flag is cleared for this one frame so that Frame draws the model in mode 4 too, then put
    // back as it was.
    const int saved = m_useDisplayLists;
    m_useDisplayLists = 0;
    Frame(model, true);
    m_useDisplayLists = saved;
}

void Pn3DGL::MakeDisplayLists(PnDbModel* model) {
    if (!model)
        model = CurModel();
    if (!model || !model->TopPart())
        return;
    if (!MakeCurrent())
        return;
    // Runs the model's drawing with the context current but without clearing, and closes without a
    // swap; Display follows it with a proper frame.
    model->Draw3D(this);
    Done(0);
}

void Pn3DGL::DisplayOnlyMinMaxBox() {
    SelectPalette(1);
    if (!MakeCurrent())
        return;
    InitDisplay(1);
    glColor3f(0.0f, 0.0f, 1.0f);
    SetViewMatrix(kRender, {}, {});
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    // With back faces culled and the polygons drawn as outlines, only the edges of faces turned to
    // the viewer appear. This depends on the winding in the table below.
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    const PnGePoint& a = m_windowControl.m_minMaxBox.m_minPt;
    const PnGePoint& b = m_windowControl.m_minMaxBox.m_maxPt;
    // The bits of i choose the maximum for x (1), y (2) and z (4): corner 5 is maximum x, minimum
    // y, maximum z.
    auto corner = [&](int i) {
        return PnGePoint(i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z);
    };
    // Each face counter-clockwise as seen from outside.
    static const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                    {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        glBegin(GL_QUADS);
        for (int i : f) {
            const PnGePoint p = corner(i);
            glVertex3d(p.x, p.y, p.z);
        }
        glEnd();
    }
    glDisable(GL_CULL_FACE);
    Done(1);
    SelectPalette(0);
}

void Pn3DGL::SetGLAttrib(short colour, PnDbLinetypeTableRecord*, double width, double) {
    // -5 leaves colour, width and material as they are. -8 is the background, -4 and -3 are table
    // entries 258 and 257, and anything else outside 0 to 259 falls back to entry 0.
    if (colour == -5)
        return;
    const PnDbColorTable* table = pngl::Colors();
    std::uint32_t value;
    if (colour == -8)
        value = pngl::Background();
    else if (colour == -4)
        value = table->NdxToColor(258);
    else if (colour == -3)
        value = table->NdxToColor(257);
    else {
        const short index = colour < 0 || colour >= 260 ? 0 : colour;
        value = table->NdxToColor(index);
        if (index == colour)
            if (PnDbModel* model = CurModel())
                if (pngl::Rgb(value) == pngl::Rgb(table->NdxToColor(model->BkColor())))
                    value = colour == 9 || colour == 255 ? 0x2000000u : 0x2FFFFFFu;
    }
    // Printed paper is white, so white outlines turn black. Filled white areas stay white, which
    // is why the polygon mode is asked first.
    if (m_bPrinting && value == 0x2FFFFFFu) {
        GLint modes[2] = {GL_FILL, GL_FILL};
        glGetIntegerv(GL_POLYGON_MODE, modes);
        if (modes[1] == GL_LINE)
            value = 0x2000000u;
    }
    const float r = static_cast<float>((value & 0xFF) * kByte);
    const float g = static_cast<float>(((value >> 8) & 0xFF) * kByte);
    const float b = static_cast<float>(((value >> 16) & 0xFF) * kByte);
    glColor3f(r, g, b);
    // Widths are converted to pixels, at least 1, only in 2D; in 3D the width of 1 set by
    // OpenDisplay stays.
    if (!m_bGL3D) {
        long pixels = 0;
        VDLtoDL(width, pixels);
        glLineWidth(pixels > 1 ? static_cast<float>(pixels) : 1.0f);
    }
    // Lit surfaces take their colour from the material rather than from glColor, so the colour is
    // set there as well.
    if (m_displayMode == 3) {
        const float diffuse[4] = {r, g, b, 1.0f};
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    }
}

void Pn3DGL::OnCreate(dvp::DvDC* dc) {
    PnGL::OnCreate(dc);
}

void Pn3DGL::OpenDisplay(dvp::DvDC* dc, short mode) {
    if (!m_bGL3D) {
        PnGL::OpenDisplay(dc, mode);
        return;
    }
    // A display still open is closed first, without showing its picture. A null dc then keeps the
    // device context used before.
    if (m_nDisplayState == kGLOpen || m_nDisplayState == kGdiOpen)
        CloseDisplay(m_pDC, 0);
    if (dc)
        m_pDC = dc;
    if (gvDisplay.m_nGLMode == 0 || m_bPrinting) {
        SelectPalette(1);
        m_nDisplayState = kGdiOpen;
        return;
    }
    SelectPalette(1);
    if (!MakeCurrent())
        return;
    glLineWidth(1.0f);
    // Mode 0 only makes the context current; other modes also set up the state and camera, and 2
    // does so without asking for a clear.
    if (mode != 0) {
        InitDisplay(mode != 2 ? 1 : 0);
        SetViewMatrix(kRender, {}, {});
    }
    gvDisplay.m_bGLActive = 1;
}

void Pn3DGL::CloseDisplay(dvp::DvDC* dc, short swap) {
    PnGL::CloseDisplay(dc, swap);
}

void Pn3DGL::OnSize(int cx, int cy) {
    if (gvDisplay.m_nGLMode == 0)
        return;
    PnGL::OnSize(cx, cy);
    // A window without size would give the camera a division by zero.
    if (cx <= 0 || cy <= 0)
        return;
    // The size is kept twice and both must agree: UpdateMinMax maps corners from m_nWidth and
    // m_nHeight, while the camera computes with its own pair.
    m_nWidth = cx;
    m_nHeight = cy;
    m_windowControl.m_width = cx;
    m_windowControl.m_height = cy;
}

void Pn3DGL::DestroyGL() {
    PnGL::DestroyGL();
}

void Pn3DGL::OnInitialUpdate() {
    if (m_useDisplayLists)
        m_displayListsValid = 0;
    m_windowControl.InitData(nullptr);
    UpdateMinMax();
}

void Pn3DGL::InitialUpdate(PnDbModel* model) {
    if (m_useDisplayLists)
        m_displayListsValid = 0;
    m_windowControl.InitData(model);
    // The extent starts as the whole model box; the next UpdateMinMax replaces it with what the
    // window shows.
    m_vdcMin = m_windowControl.m_minMaxBox.m_minPt;
    m_vdcMax = m_windowControl.m_minMaxBox.m_maxPt;
}

// Mappings.

void Pn3DGL::DCtoVDC(long x, long y, PnGePoint& out) const {
    if (!m_bGL3D) {
        PnGL::DCtoVDC(x, y, out);
        return;
    }
    const PnWindowControl& c = m_windowControl;
    PnGePoint q;
    c.DCToVDC(static_cast<double>(x), static_cast<double>(y), q);
    // The point on the view plane is the answer when no working plane is active. Otherwise it is
    // moved along the line from target to eye, the same direction for every pixel, to the active
    // plane.
    out = q;
    if (m_pActiveDatumPlane)
        m_pActiveDatumPlane->GetIntPtWithLine(q, c.m_eyePt - c.m_org, out);
}

void Pn3DGL::VDCtoDC(const PnGePoint& p, long& x, long& y) const {
    if (!m_bGL3D) {
        PnGL::VDCtoDC(p, x, y);
        return;
    }
    double fx = 0.0;
    double fy = 0.0;
    m_windowControl.VDCToDC(p, &fx, &fy);
    x = Trunc(fx);
    y = Trunc(fy);
}

long Pn3DGL::VDLtoDL(double length, long& out) const {
    if (!m_bGL3D)
        return PnGL::VDLtoDL(length, out);
    // The fraction is dropped, not rounded: 3.7 units at 0.5 units per pixel give 7 pixels, and
    // DLtoVDL turns those back into 3.5.
    out = Trunc(length / m_windowControl.Scale());
    return 1;
}

long Pn3DGL::DLtoVDL(long pixels, double& out) const {
    if (!m_bGL3D)
        return PnGL::DLtoVDL(pixels, out);
    out = static_cast<double>(pixels) * m_windowControl.Scale();
    return 1;
}

PnGeVector Pn3DGL::Normal() const {
    return m_pActiveDatumPlane ? m_pActiveDatumPlane->Normal() : PnGeVector(0.0, 0.0, 1.0);
}

void Pn3DGL::UCSToWCS(PnGePoint& p) const {
    if (m_bGL3D) {
        if (m_pActiveDatumPlane)
            m_pActiveDatumPlane->UCSToWCS(p);
        return;
    }
    // Both results are computed before p is written, since each needs the old x and y. With a
    // quarter turn (1,0) becomes (0,1) plus the grid base.
    const double x = p.x * m_cosTheta - p.y * m_sinTheta + m_gridBase.x;
    const double y = p.y * m_cosTheta + p.x * m_sinTheta + m_gridBase.y;
    p.x = x;
    p.y = y;
}

PnGePoint Pn3DGL::WCSToUCS(PnGePoint& p) const {
    if (m_bGL3D)
        return m_pActiveDatumPlane ? m_pActiveDatumPlane->WCSToUCS(p) : p;
    // The offset from the grid base is measured along the model's axes, or the world axes without
    // a model. z passes through unchanged.
    const PnGeVector w = p - m_gridBase;
    PnGeVector u(1.0, 0.0, 0.0);
    PnGeVector v(0.0, 1.0, 0.0);
    if (PnDbModel* model = CurModel()) {
        u = model->UAxis();
        v = model->VAxis();
    }
    return {w.DotProduct(u), w.DotProduct(v), p.z};
}

void Pn3DGL::RotateByTheta(double theta) {
    PnGePoint& up = m_windowControl.m_upVec;
    // Only the up vector turns, about world Z and against theta; the eye stays. With theta a
    // quarter turn, up (0,1,0) becomes (1,0,0).
    GfRotatePointAboutArbitraryAxis(up, PnGePoint(0, 0, 0), PnGePoint(0, 0, 1), -theta, &up);
    PnGL::RotateByTheta(theta);
    UpdateMinMax();
}

void Pn3DGL::UpdateMinMax() {
    PnGePoint lo;
    PnGePoint hi;
    // Maps the lower left and upper right pixels to the working plane. In a turned view either
    // corner may hold the larger value on an axis, so each axis is sorted on its own. Call it
    // after the camera or window size changes, as both extents come from them.
    DCtoVDC(0, m_nHeight, lo);
    DCtoVDC(m_nWidth, 0, hi);
    for (int i = 0; i < 3; ++i) {
        double& a = i == 0 ? lo.x : i == 1 ? lo.y : lo.z;
        double& b = i == 0 ? hi.x : i == 1 ? hi.y : hi.z;
        if (a > b)
            std::swap(a, b);
    }
    m_vdcMin = lo;
    m_vdcMax = hi;
    UpdateClipRegion();
}

// Zooms.

short Pn3DGL::VDCExtent(double x1, double y1, double x2, double y2) {
    const short r = PnGL::VDCExtent(x1, y1, x2, y2);
    m_bExtentChanged = 1;
    return r;
}

short Pn3DGL::_VDCExtent(double x1, double y1, double x2, double y2) {
    const short r = PnGL::_VDCExtent(x1, y1, x2, y2);
    m_bExtentChanged = 1;
    return r;
}

short Pn3DGL::ZoomPan(double dx, double dy) {
    if (!m_bGL3D)
        return PnGL::ZoomPan(dx, dy);
    long px = 0;
    long py = 0;
    VDLtoDL(dx, px);
    VDLtoDL(dy, py);
    // Device y runs down, so the vertical shift changes sign: a pan of (10, 5) at 0.5 units per
    // pixel is a move of (20, -10) pixels.
    m_windowControl.Translate(static_cast<int>(px), static_cast<int>(-py));
    UpdateMinMax();
    m_bExtentChanged = 1;
    return 1;
}

short Pn3DGL::ZoomFactor(double factor) {
    if (!m_bGL3D)
        return PnGL::ZoomFactor(factor);
    // A factor of 0, below 0 or not a number would leave no view.
    if (!(factor > 0.0) || !std::isfinite(factor))
        return 0;
    // Scale is proportional to m_viewSize, so a factor of 2 halves the units per pixel and the
    // model looks twice as large.
    m_windowControl.m_viewSize /= factor;
    UpdateMinMax();
    m_bExtentChanged = 1;
    return 1;
}

void Pn3DGL::ZoomNew(const PnGePoint& p1, const PnGePoint& p2) {
    if (!m_bGL3D) {
        PnGL::ZoomNew(p1, p2);
        return;
    }
    long x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    VDCtoDC(p1, x1, y1);
    VDCtoDC(p2, x2, y2);
    if (!m_windowControl.ZoomWindow(static_cast<int>(x1), static_cast<int>(y1),
                                    static_cast<int>(x2), static_cast<int>(y2)))
        return;
    UpdateMinMax();
    m_bExtentChanged = 1;
}

short Pn3DGL::ZoomCenter(const PnGePoint& p) {
    return PnGL::ZoomCenter(p);
}

short Pn3DGL::ZoomLast() {
    return PnGL::ZoomLast();
}

short Pn3DGL::ZoomNext() {
    return PnGL::ZoomNext();
}

// Camera.

void Pn3DGL::SetMinMaxBox(PnDbModel* model) {
    // The camera calls from here to ZoomWindow change m_windowControl and then refresh the extent
    // with UpdateMinMax. Unlike the zoom overrides above, they leave m_bExtentChanged alone.
    m_windowControl.SetMinMaxBox(model);
    UpdateMinMax();
}

void Pn3DGL::SetVCFromMinMaxBox() {
    m_windowControl.SetVCFromMinMaxBox();
    UpdateMinMax();
}

void Pn3DGL::ZoomFit() {
    m_windowControl.ZoomFit();
    UpdateMinMax();
}

void Pn3DGL::Rotate(int dx, int dy) {
    m_windowControl.Rotate(dx, dy);
    UpdateMinMax();
}

void Pn3DGL::Translate(int dx, int dy) {
    m_windowControl.Translate(dx, dy);
    UpdateMinMax();
}

void Pn3DGL::Zoom(int steps) {
    m_windowControl.Zoom(steps);
    UpdateMinMax();
}

short Pn3DGL::ZoomWindow(int x1, int y1, int x2, int y2) {
    const short done = m_windowControl.ZoomWindow(x1, y1, x2, y2);
    UpdateMinMax();
    return done;
}

PnGeVector Pn3DGL::ViewDir() const {
    // Points from the target towards the eye, the direction SetViewDir expects.
    return (m_windowControl.m_eyePt - m_windowControl.m_org).Normal();
}

void Pn3DGL::SetViewDir(PnGeVector dir, const PnGeVector* up) {
    PnWindowControl& c = m_windowControl;
    dir = dir.Normal();
    PnGeVector u = up ? up->Normal() : PnGeVector(0.0, 0.0, 1.0);
    // An up vector parallel to the view would leave LookAt without a screen right. A helper axis
    // not parallel to dir is taken, and its cross product with dir is square to the view: dir
    // (0,0,1) with X gives Y up, the usual plan view.
    if (dir == u || dir == -u) {
        const PnGeVector x(1.0, 0.0, 0.0);
        u = dir == x || dir == -x ? PnGeVector(0.0, 1.0, 0.0) : x;
        u = dir ^ u;
    }
    c.m_upVec = PnGePoint(u);
    // This distance puts the target midway between the near and far planes of SetViewMatrix.
    c.m_eyePt = c.m_org + dir * (c.m_eyeFactor * c.m_boxDiagonal);
}

// Working planes.

short Pn3DGL::IsDatumPlaneXY() const {
    const PnGeVector dir = ViewDir();
    // The absolute value accepts views from above and from below alike.
    return std::fabs(std::fabs(dir.DotProduct(PnGeVector(0.0, 0.0, 1.0))) - 1.0) < gvGeoTol ? 1 : 0;
}

void Pn3DGL::SetActiveDatumPlane(int kind) {
    if (m_pActiveDatumPlane)
        m_pActiveDatumPlane->SetNormalColor();
    int index = 0;
    for (POSITION p = m_datumPlanes.GetHeadPosition(); p; ++index) {
        PnDatumPlane* plane = m_datumPlanes.GetNext(p);
        // A kind outside the list leaves the active plane as it was, and the camera below then
        // takes the view of kind 0.
        if (index == kind)
            m_pActiveDatumPlane = plane;
        plane->SetType(index);
    }
    PnWindowControl& c = m_windowControl;
    // Kind 0 looks from +Z with Y up, kind 1 from +X with Z up, kind 2 from +Y with X up. Screen
    // right is then X, Y and Z in turn.
    PnGePoint e(0.0, 0.0, 1.0);
    PnGePoint up(0.0, 1.0, 0.0);
    if (kind == 1) {
        e.Set(1.0, 0.0, 0.0);
        up.Set(0.0, 0.0, 1.0);
    } else if (kind == 2) {
        e.Set(0.0, 1.0, 0.0);
        up.Set(1.0, 0.0, 0.0);
    }
    c.m_org = c.m_center;
    c.m_eyePt = c.m_center + e * c.m_boxDiagonal;
    c.m_upVec = up;
    if (m_pActiveDatumPlane)
        m_pActiveDatumPlane->SetActiveColor();
}

void Pn3DGL::GetOtherRectanglePts(const PnGePoint& p1, const PnGePoint& p2, PnGePoint& p3,
                                  PnGePoint& p4) const {
    if (!m_pActiveDatumPlane)
        return;
    PnGeVector u;
    PnGeVector v;
    m_pActiveDatumPlane->GetUVVec(u, v);
    // The diagonal from p1 to p2 is split along the plane's axes, which must be unit vectors. In
    // the plane's own coordinates, (0,0) and (4,3) give p3 = (4,0) and p4 = (0,3). Without an
    // active plane p3 and p4 are left untouched.
    const PnGeVector d = p2 - p1;
    p3 = p1 + u * d.DotProduct(u);
    p4 = p1 + v * d.DotProduct(v);
}
