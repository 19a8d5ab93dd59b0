/*
 * Drives one view: it sets up the OpenGL context, the view matrices and state for a drawing pass,
 * brings the finished picture to a device context, and prints or captures it. A pass runs from
 * InitDisplay to EndDisplay; display type 2 draws straight on the device context and skips the
 * OpenGL steps. The view commands that stop the draw thread do so through two events, then change
 * the view, mark the kept picture stale and redraw if asked. Printing needs PrintBegin, Print and
 * PrintEnd in that order, and while its memory DC exists the drawing goes to the print target
 * instead of the window. Progress and status reports go to the program's callbacks, by way of a
 * hand-over when made on the draw thread.
 */
#include "corvane/VcGL.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <string>

#include "dvgl/DvGLContext.h"
#include "dvpaint/DvPaint.h"

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "VcModelDraw.h"
#include "VgHandOver.h"

namespace {

void FreeSections(VS_POLYLINE*& dev, VS_3DPOLYLINE*& model) {
    if (dev) {
        // The points are freed before the record that holds their address. Both pointers are
        // cleared through the references, so a repeated call finds nothing to free.
        delete[] dev->points;
        delete dev;
        dev = nullptr;
    }
    if (model) {
        delete[] model->points;
        delete model;
        model = nullptr;
    }
}

} // namespace

VcGL::VcGL() {
    InitDisplayFlag();
    abortEvent = dvp::DvCreateEvent(true, false);
    // This event starts raised because no pass is running yet. KillDrawThread waits for it without
    // a time limit, so a view closed before its first drawing would otherwise hang.
    doneEvent = dvp::DvCreateEvent(true, true);
}

VcGL::~VcGL() {
    // A pass still running would go on drawing through this context.
    KillDrawThread();
    DropLayers();
    // The model outlives this view and must not keep a pointer to it; a model already attached to
    // another view is left as it is.
    if (model && model->gl == this)
        model->gl = nullptr;
    ExitGL();
    // PrintEnd comes while the OpenGL context still exists, since it needs it to delete the print
    // target. It does nothing in render modes other than 3 and 5, so the memory bitmap and the
    // record are freed again below.
    PrintEnd();
    FreeMemoryBitmap();
    // Targets die with the OpenGL context; only the record is left.
    delete printRC;
    printRC = nullptr;
    delete hglrc;
    hglrc = nullptr;
    delete[] hpalette;
    // The events go last: KillDrawThread at the top still waits on them.
    dvp::DvCloseEvent(abortEvent);
    dvp::DvCloseEvent(doneEvent);
}

short VcGL::InitDisplayFlag() {
    outputKind = 1;
    // Type 2 is the plain device-context display, so a new view touches no OpenGL until this is
    // changed.
    displayType = 2;
    // The OpenGL context stays ours; the next InitOpenGL makes a fresh one.
    glReady = 0;
    pixelFormatKind = 2;
    renderMode = 1;
    shadeFlag = 1;
    perspective = 0;
    cullBack = 0;
    boxOnly = 0;
    drawBuffer = VD_GL_BACK;
    showAxes = 1;
    markupMode = 0;
    lineStipple = 1;
    showEntBox = 0;
    severalObjects = 0;
    backColor = vgGVariable.backColor;
    entityColor = vgGVariable.entityColor;
    material.SetData(0xCCCC00);
    // The second light is placed exactly opposite the first; if the first is moved, this one does
    // not follow by itself.
    for (int i = 0; i < 3; ++i)
        lights[1].position[i] = -lights[0].position[i];
    pickAperture = 10.0;
    penColor = 0xCCCC00;
    brushColor = 0xCCCC00;
    MakeDefaultWorkPlane();
    clearOnInit = 1;
    // The device context is forgotten but not deleted, as it belongs to the caller; SetHDC has to
    // supply one again.
    hdc = nullptr;
    return 0;
}

void VcGL::MakeDefaultWorkPlane() {
    // An existing plane is kept, so the methods that need one can call this freely, even after
    // ExitGL has deleted it.
    if (workPlane)
        return;
    VcPlane plane(0.0, 0.0, 1.0, 0.0);
    VcPoint3D p, q;
    workPlane = new VcWorkPlane(plane, p, q, 50.0);
}

// The OpenGL context is not released here; the destructor does that later, because deleting the
// print target still needs it.
short VcGL::ExitGL() {
    dvp::DvDeleteObject(pen);
    dvp::DvDeleteObject(brush);
    pen = oldPen = nullptr;
    brush = oldBrush = nullptr;
    delete workPlane;
    workPlane = nullptr;
    FreeSections(sectionPolyDev, sectionPolyModel);
    return 0;
}

short VcGL::SetHDC(dvp::DvDC* dc) {
    hdc = dc;
    return 0;
}

dvp::DvDC* VcGL::TargetDC() const {
    // During a print the memory DC takes precedence, so a pass cannot land on the window by
    // mistake.
    return memDC ? memDC : hdc;
}

bool VcGL::MakeCurrent() {
    if (!hglrc || !hglrc->MakeCurrent())
        return false;
    // The context must be current before a target can be bound. In a print the target has its own
    // size, which may be a third of the view's; otherwise the screen target is bound at the size
    // of the view.
    if (memDC && printRC)
        return hglrc->Bind(printRC, printRC->width, printRC->height);
    return hglrc->Bind(hglrc->screen, view.WIDTH, view.HEIGHT);
}

void VcGL::ReleaseCurrent() {
    // Only this view's context is released; one that another view has made current on this thread
    // stays.
    if (hglrc && hglrc->IsCurrent())
        dvp::DvGLContext::Release();
}

short VcGL::ReSize(int cx, int cy) {
    // A running pass reads the view's width and height, so it has to end before they change.
    KillDrawThread();
    imageValid = 0;
    // A window folded to 0 by 0 counts as 10 by 10, so the sizes used for the matrices and targets
    // are never zero or negative.
    view.WIDTH = cx > 0 ? cx : 10;
    view.HEIGHT = cy > 0 ? cy : 10;
    // Making the context current binds the screen target at the new size; nothing is drawn here. A
    // print in progress keeps its own target and is left alone.
    if (glReady == 1 && !memDC && MakeCurrent())
        ReleaseCurrent();
    return 0;
}

short VcGL::InitOpenGL() {
    if (displayType == 2 || glReady == 1 || memDC)
        return 0;
    // The old context is let go on this thread before it is deleted.
    ReleaseCurrent();
    delete hglrc;
    std::string problem;
    hglrc = dvp::DvGLContext::Create(&problem);
    if (!hglrc) {
        // glReady stays 0 after a failure, so the next pass tries again.
        VgObjTrace(problem.data());
        return 1;
    }
    glReady = 1;
    return 0;
}

short VcGL::SetupLogicalPalette() {
    static const unsigned char kLevels[8] = {0, 36, 72, 109, 145, 182, 218, 255};
    static const unsigned char kBlue[4] = {0, 85, 170, 255};
    if (!hpalette)
        hpalette = new dvp::DvColorRef[256];
    // The index is read as bits: the low three choose red, the next three green and the top two
    // blue. Index 77 is 01 001 101 in binary: red level 5, green level 1, blue level 1, that is
    // (182, 36, 85).
    for (int i = 0; i < 256; ++i)
        hpalette[i] = dvp::DvRGB(kLevels[i & 7], kLevels[(i >> 3) & 7], kBlue[i >> 6]);
    return 0;
}

// ---- a drawing pass ---------------------------------------------------------

short VcGL::InitDisplay() {
    if (displayType == 2) {
        if (outputKind == 1 && hdc) {
            int l, t, r, b;
            hdc->GetClipBox(&l, &t, &r, &b);
            dvp::DvBrush* fill = dvp::DvCreateSolidBrush(backColor);
            hdc->FillRect(l, t, r, b, fill);
            dvp::DvDeleteObject(fill);
            hdc->SetBkColor(backColor);
        }
        return 0;
    }
    InitOpenGL();
    // In a print the context must already be current, as Print arranges; here only its being
    // current is checked.
    if (!memDC && !MakeCurrent())
        return 0;
    // A picture that is still valid is neither cleared nor set up again; this is why the commands
    // that change the view reset imageValid.
    if (!hglrc || !hglrc->IsCurrent() || imageValid)
        return 0;
    glClearColor(float(dvp::DvRed(backColor)) / 255.0f, float(dvp::DvGreen(backColor)) / 255.0f,
                 float(dvp::DvBlue(backColor)) / 255.0f, 1.0f);
    // One colour buffer stands for front and back: what is drawn is shown
    // when the pass ends.
    if (clearOnInit == 1)
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glShadeModel(shadeFlag == 1 ? GL_SMOOTH : GL_FLAT);
    const bool shaded = renderMode == 3 || renderMode == 4;
    if (shaded) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glEnable(GL_LIGHTING);
        glEnable(GL_COLOR_MATERIAL);
        lights[0].Activate(0);
        if (cullBack == 1)
            glDisable(GL_LIGHT1);
        else
            glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
        material.Activate();
    } else {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
    // Both branches come out unlit, so code that draws lit faces has to enable lighting itself.
    glDisable(GL_LIGHTING);
    glPointSize(3.0f);
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so an edge drawn after the face it lies on is not rejected merely for
    // being at the same distance.
    glDepthFunc(GL_LEQUAL);
    if (lineStipple)
        glEnable(GL_LINE_STIPPLE);
    else
        glDisable(GL_LINE_STIPPLE);
    if (shaded) {
        glEnable(GL_AUTO_NORMAL);
        glEnable(GL_NORMALIZE);
    }
    if (cullBack == 1) {
        glCullFace(GL_BACK);
        glEnable(GL_CULL_FACE);
    } else {
        glCullFace(GL_FRONT_AND_BACK);
        glDisable(GL_CULL_FACE);
    }
    SetViewMatrix(VD_GL_RENDER, VcPoint2D(0, 0), VcPoint2D(0, 0));
    DrawCoordinates();
    return 0;
}

short VcGL::SetViewMatrix(unsigned mode, VcPoint2D p1, VcPoint2D p2) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The pick matrix has to be set before the projection is multiplied on, as it narrows the
    // finished picture to the rectangle.
    if (mode == VD_GL_SELECT) {
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        double w = std::fabs(p1.x - p2.x), h = std::fabs(p1.y - p2.y);
        // Two equal points are a click, not a rectangle: the region becomes pickAperture pixels
        // square, 10 by default.
        if (p1 == p2)
            w = h = pickAperture;
        // Device rows count downwards and OpenGL's upwards, so y is turned over: in a viewport 600
        // high, row 100 becomes 500.
        gluPickMatrix((p1.x + p2.x) / 2.0, viewport[3] - (p1.y + p2.y) / 2.0, w, h, viewport);
    }
    // The ratio is the model length of one pixel: 800 pixels at a ratio of 0.5 show a width of 400
    // units.
    const double r = view.SCALE / view.INITSCALE;
    const double w = view.WIDTH * r, h = view.HEIGHT * r;
    // A box of no extent still gets a depth range.
    const double depth = view.CLIPDIST > 1e-9 ? view.CLIPDIST : 1.0;
    const double eye = view.EYEFACTOR * depth;
    // The near plane stays in front of the eye even when the eye stands
    // inside the box (an eye factor of 1 or less).
    double nearPlane = (view.EYEFACTOR - 1.0) * depth;
    // With an eye factor of 3 and a depth of 10 the planes stand at 20 and 40 and the eye at 30,
    // so the box fits between them. With a factor of 0.5 the near plane would be at -5 and is
    // raised to 0.01.
    const double farPlane = (view.EYEFACTOR + 1.0) * depth;
    if (nearPlane < depth * 1e-3)
        nearPlane = depth * 1e-3;
    if (perspective == 0) {
        glOrtho(-w / 2, w / 2, -h / 2, h / 2, nearPlane, farPlane);
    } else {
        // The same width as the orthographic view at the eye's distance.
        const double k = eye > nearPlane ? nearPlane / (2.0 * eye) : 0.5;
        // With the near plane at 20 and the eye at 30, k is 1/3: a width of 90 gives 30 to each
        // side at the near plane, which grows to 45 at distance 30, just as glOrtho would show it.
        glFrustum(-w * k, w * k, -h * k, h * k, nearPlane, farPlane);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Light positions are transformed by the matrix current when they are set. Placed before
    // gluLookAt, the lights stay fixed to the viewer; placed after it, they would turn with the
    // model.
    if (mode == VD_GL_RENDER && renderMode == 3) {
        lights[0].Locate(0);
        lights[1].Locate(1);
    }
    glColor3ub(GLubyte(dvp::DvRed(backColor)), GLubyte(dvp::DvGreen(backColor)),
               GLubyte(dvp::DvBlue(backColor)));
    // The point sits at the eye itself, closer than the near plane, so it is clipped and leaves no
    // mark.
    glBegin(GL_POINTS);
    glVertex3d(0.0, 0.0, 0.0);
    glEnd();
    // That colour reached OpenGL behind the caches' back.
    penColor = brushColor = 0xFFFFFFFFu;
    gluLookAt(view.EYE.x, view.EYE.y, view.EYE.z, view.ORG.x, view.ORG.y, view.ORG.z, view.UPVEC.x,
              view.UPVEC.y, view.UPVEC.z);
    return 0;
}

void VcGL::Present() {
    dvp::DvDC* dc = TargetDC();
    if (!hglrc || !hglrc->bound || !dc)
        return;
    // Drawing has to be complete before the pixels are read.
    glFinish();
    dvp::DvGLTarget* target = hglrc->bound;
    dvp::DvImage* bitmap = dc->GetBitmap();
    // With equal sizes the pixels go straight into the DC's bitmap; otherwise they pass through a
    // temporary picture drawn at the corner. A failed read is only noted here, and Print looks at
    // the note after its pass.
    if (bitmap && bitmap->Width() == target->width && bitmap->Height() == target->height) {
        if (!hglrc->ReadPixels(target, bitmap))
            readFailed_ = true;
    } else {
        dvp::DvImage picture(target->width, target->height);
        if (hglrc->ReadPixels(target, &picture))
            dc->DrawImage(0, 0, &picture);
        else
            readFailed_ = true;
    }
    if (!passPresents_)
        dc->Present();
}

short VcGL::EndDisplay() {
    if (displayType == 2) {
        if (pen) {
            // The old pen is selected back first, so the DC is not left holding a pen that has
            // been deleted.
            if (hdc)
                hdc->SelectPen(oldPen);
            dvp::DvDeleteObject(pen);
            pen = nullptr;
        }
        return 0;
    }
    // When InitDisplay could not make the context current, there is nothing to show or release.
    if (hglrc && hglrc->IsCurrent()) {
        Present();
        dvp::DvGLContext::Release();
    }
    return 0;
}

short VcGL::SwapImageBuffer() {
    if (displayType == 2)
        return 1;
    // Shows again what the target already holds, without drawing the model.
    if (MakeCurrent()) {
        Present();
        dvp::DvGLContext::Release();
    }
    return 0;
}

short VcGL::InitTransparency() {
    if (displayType == 2)
        return 0;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Faces are still tested against the depth buffer but no longer written to it, so transparent
    // faces do not hide one another. EndTransparency must follow, as glClear too leaves the depth
    // buffer alone while the mask is off.
    glDepthMask(GL_FALSE);
    return 0;
}

short VcGL::EndTransparency() {
    if (displayType == 2)
        return 0;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    return 0;
}

// ---- the draw thread --------------------------------------------------------

short VcGL::KillDrawThread() {
    if (!abortEvent)
        return 0;
    // The pass is asked to stop, not forced: it ends when it next polls DrawAborted. The event is
    // lowered only after the pass has reported its end, so the request cannot be missed, nor can
    // it stop the next pass.
    dvp::DvSetEvent(abortEvent);
    if (dvp::DvWaitForEvent(doneEvent, dvp::DV_INFINITE) == dvp::DV_WAIT_OBJECT_0)
        dvp::DvResetEvent(abortEvent);
    return 0;
}

bool VcGL::DrawAborted() const {
    if (loadPoll && loadPoll(loadPollData))
        return true;
    // A wait of zero only looks at the event, so this can be polled between entities at little
    // cost.
    return abortEvent && dvp::DvWaitForEvent(abortEvent, 0) == dvp::DV_WAIT_OBJECT_0;
}

short VcGL::WaitUntilDrawThread() {
    // Unlike KillDrawThread this raises no abort, so the pass runs to its end.
    if (dvp::DvWaitForEvent(doneEvent, dvp::DV_INFINITE) == dvp::DV_WAIT_OBJECT_0)
        dvp::DvResetEvent(abortEvent);
    return 0;
}

short VcGL::SetTransValue(float value) {
    transValue = value;
    return 0;
}

// ---- view commands ----------------------------------------------------------

void VcGL::DrawOwnModel() {
    // A model attached to another view would be drawn there, not here, so it is skipped.
    if (model && model->gl == this)
        VgDrawPassProc(model);
}

void VcGL::Redraw(short threaded) {
    if (model)
        model->Draw(threaded);
}

short VcGL::ZoomFit(short redraw) {
    KillDrawThread();
    imageValid = 0;
    VcMinMax b;
    if (model) {
        model->GetMBox(&b);
    } else {
        // Without a model the box the view last stored is fitted again.
        b.min = view.BOXMIN;
        b.max = view.BOXMAX;
    }
    view.SetVCFromMinMaxBox(&b);
    view.ZoomFit(model && (model->fileType == VD_DOC_HWP || model->fileType == VD_DOC_PAGED_72));
    if (redraw)
        Redraw(1);
    return 0;
}

short VcGL::ZoomWindow(int x1, int y1, int x2, int y2, short redraw) {
    KillDrawThread();
    imageValid = 0;
    view.ZoomWindow(x1, y1, x2, y2);
    if (redraw)
        Redraw(1);
    return 0;
}

short VcGL::Translate(int dx, int dy, short redraw) {
    KillDrawThread();
    imageValid = 0;
    view.Translate(dx, dy);
    // Only the plain display redraws on the draw thread here; an OpenGL view is redrawn within the
    // call, so the picture has followed before this returns.
    if (redraw)
        Redraw(displayType == 2 ? 1 : 0);
    return 0;
}

short VcGL::Rotate(int x, int y, VcPoint3D* centre, short redraw) {
    KillDrawThread();
    imageValid = 0;
    view.Rotate(x, y, centre);
    if (redraw)
        Redraw(displayType == 2 ? 1 : 0);
    return 0;
}

short VcGL::Zoom(int step, int redraw) {
    KillDrawThread();
    imageValid = 0;
    view.Zoom(step);
    if (redraw)
        Redraw(displayType == 2 ? 1 : 0);
    return 0;
}

short VcGL::Rotate(int degrees) {
    KillDrawThread();
    // The up vector turns about the viewing direction by a cross product. Looking down the z axis
    // with y up, d is (0, 0, -1) and 90 degrees makes up (-1, 0, 0), so the picture turns
    // clockwise. Other angles return 1 and leave the view as it was. The caller has to redraw.
    VcPoint3D d = (view.ORG - view.EYE).UnitVec();
    switch (degrees) {
    case 90:
        view.UPVEC = view.UPVEC ^ d;
        break;
    case 180:
        view.UPVEC = view.UPVEC * -1.0;
        break;
    case 270:
        view.UPVEC = d ^ view.UPVEC;
        break;
    default:
        return 1;
    }
    imageValid = 0;
    return 0;
}

short VcGL::SetDefaultView(int v, int) {
    imageValid = 0;
    view.SetDefaultView(v);
    return 0;
}

short VcGL::SetViewMode(int p) {
    imageValid = 0;
    perspective = short(p);
    return 0;
}

short VcGL::CalcOffset() {
    double* lo[3] = {&box.min.x, &box.min.y, &box.min.z};
    double* hi[3] = {&box.max.x, &box.max.y, &box.max.z};
    for (int i = 0; i < 3; ++i) {
        // The margin is one hundredth of the root of both squares, so it depends on the distance
        // from the origin: 3 to 4 gives 5 and becomes 2.95 to 4.05. A flat axis away from zero
        // gains some extent, one at zero stays flat. Repeated calls keep widening the box.
        double s = std::sqrt(*lo[i] * *lo[i] + *hi[i] * *hi[i]);
        if (s != 0.0) {
            *lo[i] -= s * 0.01;
            *hi[i] += s * 0.01;
        }
    }
    return 0;
}

double VcGL::GetCurWinDrawTol() {
    // The model length of one pixel, the same ratio the view matrix uses, times a coarsening that
    // MakeMesh raises while a model has too many triangles.
    return view.SCALE / view.INITSCALE * meshCoarsening;
}

double VcGL::GetRefOfLOD() {
    // Gives 1 when the view is at its fitted scale and less when zoomed in.
    return view.SCALE / view.FITSCALE;
}

// ---- printing and capture ---------------------------------------------------

void VcGL::FreeMemoryBitmap() {
    if (memDC) {
        // The DC gets its first bitmap back before it is deleted, so it no longer holds dibBitmap
        // when that is deleted next.
        memDC->SelectBitmap(oldBitmap);
        delete memDC;
        memDC = nullptr;
    }
    dvp::DvDeleteObject(dibBitmap);
    dibBitmap = oldBitmap = nullptr;
    delete dibHeader;
    dibHeader = nullptr;
    // These bits lie inside the bitmap just deleted, so they are cleared, not freed.
    dibBits = nullptr;
}

void VcGL::PrintBegin(dvp::DvDC* dc) {
    int w = view.WIDTH, h = view.HEIGHT;
    // A page of 2400 by 3000 is drawn at 800 by 1000 to save memory and time; Print stretches it
    // back for output kinds 2 and 3.
    if (outputKind != 1) {
        w /= 3;
        h /= 3;
    }
    // Ends an earlier print that was never finished, so its target and bitmap are not lost when
    // new ones are made.
    PrintEnd();
    if (renderMode != 3 && renderMode != 5)
        return;
    FreeMemoryBitmap();
    ReleaseCurrent();
    if (!dc || w < 1 || h < 1)
        return;
    memDC = dvp::DvDC::CreateMemoryDC();
    dibBitmap = new dvp::DvImage(w, h);
    dibBits = dibBitmap->Bits();
    // The height is negative to say that the rows run from top to bottom, as they do in the image.
    dibHeader = new VS_BITMAPINFO{
        40, w, -h, 1, 32, 0, uint32_t(dibBitmap->BytesPerLine()) * uint32_t(h), {0}};
    oldBitmap = memDC->SelectBitmap(dibBitmap);
    // The print target lives in the view's own OpenGL context.
    if (!hglrc)
        hglrc = dvp::DvGLContext::Create();
    if (hglrc && hglrc->MakeCurrent()) {
        // A missing target is not reported here. Print finds printRC null and gives the reason
        // then.
        if (!hglrc->Bind(printRC, w, h))
            printRC = nullptr;
        dvp::DvGLContext::Release();
    }
}

namespace {

// A picture of the ground alone, or still the black of a new bitmap: nothing
// of the model reached it. (One face filling the picture is not blank.)
bool Blank(const dvp::DvImage& image, dvp::DvColorRef ground) {
    const int w = image.Width(), h = image.Height();
    const auto* bits = reinterpret_cast<const std::uint8_t*>(image.Bits());
    // The top byte is forced on in both values, so a differing alpha does not count as a
    // difference in colour. With a white ground the pixel to match is 0xFFFFFFFF.
    const std::uint32_t first = image.Bits()[0] | 0xFF000000u;
    const std::uint32_t groundPixel = 0xFF000000u | (dvp::DvRed(ground) << 16) |
                                      (dvp::DvGreen(ground) << 8) | dvp::DvBlue(ground);
    // A first pixel of some other colour already proves that something was drawn, and saves the
    // scan.
    if (first != groundPixel && first != 0xFF000000u)
        return false;
    for (int y = 0; y < h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(bits + std::size_t(y) * image.BytesPerLine());
        for (int x = 0; x < w; ++x)
            if ((row[x] | 0xFF000000u) != first)
                return false;
    }
    return true;
}

// A shown document of the model has a box: its picture holds something.
bool SomethingToDraw(VcModel* model) {
    bool any = false;
    if (model)
        VgForEach<VcFile>(model->files, [&](VcFile* doc) {
            VcMinMax b;
            // A box whose min.x lies above its max.x has gathered nothing, so an empty document
            // does not make a blank picture an error.
            if (doc->shown != 0 && doc->GetMBox(&b) == 0 && b.min.x <= b.max.x)
                any = true;
        });
    return any;
}

} // namespace

bool VcGL::Print(dvp::DvDC* dc, short option) {
    printProblem = nullptr;
    if (!dc)
        return false;
    // PrintBegin has to come first and succeed: it makes both the memory DC and the target tested
    // here.
    if (!memDC || !printRC) {
        printProblem = "the 3D picture cannot be drawn: no off-screen OpenGL target could be made";
        return false;
    }
    const short savedBuffer = drawBuffer;
    const short savedAxes = showAxes;
    const dvp::DvColorRef savedBack = backColor;
    // The view is copied whole, because the scale and size are changed for the markup further
    // down; the copy is put back at the end.
    const VcWindowControl savedParams = view;
    drawBuffer = VD_GL_FRONT;
    showAxes = 0;
    // Made current here because InitDisplay skips that step while a memory DC exists.
    const bool current = MakeCurrent();
    readFailed_ = false;
    // Option 0 prints on white. It is set before the pass, and the blank test compares with the
    // same colour.
    if (option == 0)
        backColor = 0xFFFFFF;
    // The picture counts as drawn only when the model had something to draw
    // and the read-back shows more than its ground.
    const bool something = SomethingToDraw(model);
    auto drawn = [&] {
        if (!current)
            printProblem = "the 3D picture cannot be drawn: its OpenGL context cannot be made "
                           "current";
        else if (readFailed_)
            printProblem = "the 3D picture cannot be drawn: OpenGL refused to read it back";
        else if (something && Blank(*dibBitmap, backColor))
            printProblem = "the 3D picture came out blank: nothing of the model was drawn";
        return printProblem == nullptr;
    };
    dc->SetStretchBltMode(dvp::DV_BLACKONWHITE);
    // Everything of the pass goes to the print target: the model and then
    // the markup, into the bitmap with option 1 (hdc must not keep pointing
    // at a DC that PrintEnd deletes), else onto dc. The screen's picture is
    // left alone.
    dvp::DvDC* own = hdc;
    dvp::DvDC* target = option == 1 ? memDC : dc;
    bool ok = true;
    if (option == 1) {
        hdc = memDC;
        if (current)
            DrawOwnModel();
        ok = drawn();
    } else {
        if (current)
            DrawOwnModel();
        ok = drawn();
        // For these kinds the reduced picture is stretched back to the full view, for example from
        // 800 by 1000 to 2400 by 3000; otherwise it is copied pixel for pixel.
        if (ok && (outputKind == 2 || outputKind == 3))
            dc->StretchImage(0, 0, view.WIDTH, view.HEIGHT, dibBitmap, 0, 0, dibBitmap->Width(),
                             dibBitmap->Height());
        else if (ok)
            dc->BitBlt(0, 0, dibBitmap->Width(), dibBitmap->Height(), memDC, 0, 0);
    }
    ReleaseCurrent();
    if (ok && model && model->markup) {
        // The bitmap of a printer or an image is a third of the page: the
        // markup is drawn to its scale there.
        const int bw = dibBitmap->Width(), bh = dibBitmap->Height();
        // The width times the scale must stay the same: going from 2400 to 800 pixels triples the
        // scale, so the markup covers the same part of the model as the picture under it.
        if (target == memDC && (bw != view.WIDTH || bh != view.HEIGHT) && bw > 0) {
            view.SCALE *= double(view.WIDTH) / bw;
            view.WIDTH = bw;
            view.HEIGHT = bh;
        }
        hdc = target;
        model->markup->Draw(this);
    }
    // Put back on failure as well, since a failed drawing sets ok to false and does not return
    // early.
    hdc = own;
    view = savedParams;
    drawBuffer = savedBuffer;
    showAxes = savedAxes;
    backColor = savedBack;
    return ok;
}

void VcGL::PrintEnd() {
    // The test mirrors the one in PrintBegin, so call this before renderMode is changed; otherwise
    // the target and the bitmap stay until a later call or the destructor.
    if (renderMode != 3 && renderMode != 5)
        return;
    ReleaseCurrent();
    // The target's OpenGL objects can only be deleted with their context current. The record is
    // deleted separately, even when the context could not be had.
    if (printRC && hglrc && hglrc->MakeCurrent()) {
        hglrc->Delete(printRC);
        dvp::DvGLContext::Release();
    }
    delete printRC;
    printRC = nullptr;
    FreeMemoryBitmap();
}

short VcGL::WriteCurrentToDIB(int width, int height) {
    if (!hdc || !hdc->GetBitmap() || width < 1 || height < 1)
        return 1;
    // The copy replaces an earlier one; the memory DC goes at once so that
    // the context keeps drawing on its window.
    if (!printRC)
        FreeMemoryBitmap();
    else
        dvp::DvDeleteObject(dibBitmap);
    dvp::DvDC* copy = dvp::DvDC::CreateMemoryDC();
    dibBitmap = new dvp::DvImage(width, height);
    dvp::DvImage* previous = copy->SelectBitmap(dibBitmap);
    copy->BitBlt(0, 0, width, height, hdc, 0, 0);
    // The bitmap is taken out of the temporary DC before that is deleted, because it is kept as
    // the captured picture.
    copy->SelectBitmap(previous);
    delete copy;
    dibBits = dibBitmap->Bits();
    return 0;
}

// ---- reports ----------------------------------------------------------------

short VcGL::PrintpWndSet(void* progress, void* status, void* output) {
    // The handles are not used here, only given back to the matching callbacks.
    progressHandle = progress;
    statusHandle = status;
    outputHandle = output;
    return 0;
}

// On the draw thread the program's callbacks run later on the
// user-interface thread, with copies of the texts (VgDrawThread.h).

short VcGL::PrintTitleOnProgressDlg(VcString& text, int32_t value) {
    if (!titleCallback)
        return 1;
    if (corvane::detail::MustHandOver()) {
        // The callback and its handle are taken as they are now, so a later change does not affect
        // a report already waiting. The callback receives a copy of the text, and what it writes
        // there does not reach the caller.
        corvane::detail::HandOver([f = titleCallback, h = progressHandle, copy = VcString(text),
                                   value]() mutable { f(h, copy, value); });
        return 0;
    }
    titleCallback(progressHandle, text, value);
    return 0;
}

short VcGL::PrintOnProgressDlg(short mode, int32_t a, int32_t b, int32_t c, int32_t d) {
    if (!progressCallback)
        return 1;
    if (corvane::detail::MustHandOver()) {
        corvane::detail::HandOver([f = progressCallback, h = progressHandle, mode, a, b, c, d] {
            f(h, mode, a, b, c, d);
        });
        return 0;
    }
    progressCallback(progressHandle, mode, a, b, c, d);
    return 0;
}

short VcGL::PrintOnStatusBar(int pane, VcString& text) {
    if (!statusCallback)
        return 1;
    if (corvane::detail::MustHandOver()) {
        // A null text must arrive as null, but std::string cannot hold one, so a flag travels with
        // the copy.
        const char* chars = text.GetString();
        corvane::detail::HandOver([f = statusCallback, h = statusHandle, pane,
                                   null = chars == nullptr,
                                   copy = std::string(chars ? chars : "")] {
            f(pane, null ? nullptr : copy.c_str(), h);
        });
        return 0;
    }
    statusCallback(pane, text.GetString(), statusHandle);
    return 0;
}

short VcGL::PrintOnOutPutWnd(VcString& text, short kind, int32_t a, int32_t b, const char* s1,
                             const char* s2) {
    if (!outputCallback)
        return 1;
    if (corvane::detail::MustHandOver()) {
        // Each optional text has its own null flag. The pointers handed to the callback point into
        // the copies and end with the call, so a callback that wants the text later must copy it.
        corvane::detail::HandOver([f = outputCallback, h = outputHandle, copy = VcString(text),
                                   kind, a, b, n1 = s1 == nullptr, t1 = std::string(s1 ? s1 : ""),
                                   n2 = s2 == nullptr, t2 = std::string(s2 ? s2 : "")]() mutable {
            f(h, copy, kind, a, b, n1 ? nullptr : t1.c_str(), n2 ? nullptr : t2.c_str());
        });
        return 0;
    }
    outputCallback(outputHandle, text, kind, a, b, s1, s2);
    return 0;
}

// ---- the work plane ---------------------------------------------------------

short VcGL::SetParallWorkPlaneByPoint(VcPoint3D& p) {
    MakeDefaultWorkPlane();
    // e points from the model to the eye, u to the right and v upwards on the screen. v is
    // computed from the other two, so it is square to e even if UPVEC is not.
    VcPoint3D e = (view.EYE - view.ORG).UnitVec();
    VcPoint3D u = (view.UPVEC ^ e).UnitVec();
    VcPoint3D v = (e ^ u).UnitVec();
    // The plane faces the viewer and passes through p, its offset being the length of p along e:
    // with e (0, 0, 1) and p (1, 2, 5) it is 5.
    return workPlane->Set(p, v, e.x, e.y, e.z, e * p);
}

short VcGL::GetVDCPointOnWorkPlane(int x, int y, VcPoint3D* out) {
    MakeDefaultWorkPlane();
    // The device point is carried onto the work plane, and the view's own result code is returned.
    return view.DC2GC(x, y, VcPoint3D(workPlane->a, workPlane->b, workPlane->c), workPlane->d, out);
}

short VcGL::GetCenterFromOutBoundedPoint(VcPoint2D device, VcPoint3D* p, VcPoint3D* out) {
    if (!p)
        return 1;
    VcPoint3D e = (view.EYE - view.ORG).UnitVec();
    // Only the distance along the line of sight counts. With a CLIPDIST of 10, a point 15 in front
    // of ORG is out of range: out gets the position of the device point and the result is 0. A
    // point within range gives 1 and leaves out untouched.
    if (std::fabs(e * (*p - view.ORG)) > view.CLIPDIST) {
        if (out)
            *out = view.DC2GC(device);
        return 0;
    }
    return 1;
}
