// The drawing primitives of the rendering context, its pens and brushes,
// device-space clipping and the overlays it draws itself.
#include "corvane/VcGL.h"

#include <GL/gl.h>

#include <cmath>

#include "dvpaint/DvPaint.h"

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcModel.h"
#include "corvane/VgGVariable.h"

#include "VgDeviceInt.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kWhite = 0xFFFFFF;

// Device doubles to GDI integers, rounded to the nearest pixel; far-off
// points are held where the drawing layer can still clip them.
int Dev(double v) {
    return VgClampToInt(v);
}

// glColor3ub also sets the current alpha to full, so a colour set here ends a transparency left by
// Colour4.
void Colour3(uint32_t c) {
    glColor3ub(GLubyte(dvp::DvRed(c)), GLubyte(dvp::DvGreen(c)), GLubyte(dvp::DvBlue(c)));
}

void Colour4(uint32_t c, float alpha) {
    glColor4f(float(dvp::DvRed(c)) / 255.0f, float(dvp::DvGreen(c)) / 255.0f,
              float(dvp::DvBlue(c)) / 255.0f, alpha);
}

void Vertex(const VcPoint3D& p) {
    glVertex3d(p.x, p.y, p.z);
}

// The mark colours of compared meshes.
uint32_t MarkColour(unsigned char mark) {
    // Zero doubles as "no mark": DrawFacet tests the result for nonzero before it touches the
    // colour, so black cannot serve as a mark colour.
    switch (mark) {
    case 1:
        return 0xFF0000;
    case 2:
        return 0x0000FF;
    case 3:
        return 0x00FFFF;
    default:
        return 0;
    }
}

// Kinds 2 and 3 follow the paper rules of PenColour and SettingPen: a white background, pen widths
// from the printer table, and white lines turned black.
bool Printing(short outputKind) {
    return outputKind == 2 || outputKind == 3;
}

} // namespace

// ---- pens and brushes -------------------------------------------------------

bool VcGL::PenColour(uint32_t colour, uint32_t* out, bool* background) {
    // While HighLight draws an entity the lock makes the colour choice fail, so SettingPen returns
    // before it selects anything and the highlight pen survives the entity's own pen requests.
    if (highlightLock)
        return false;
    uint32_t c = colour;
    bool bg = false;
    // A file's override colour skips the black-white, contrast and markup rules of the other
    // branch, but still goes through the background, print-black and final white steps below.
    if (curFile && curFile->colorOverride == 1) {
        c = curFile->overrideColor;
    } else {
        if (!model || model->compareMode == 0) {
            if (vgGVariable.blackWhite == 1)
                c = vgGVariable.entityColor;
            // In a 2D file a colour that would vanish against the background is swapped. The test
            // for black on black has to come first: with backColor 0 and c 0 the last test would
            // pick 0 again and the line would stay invisible.
            if (vgGVariable.blackWhite != 0 && model && model->Is2DFile()) {
                if (backColor == 0 && c == 0)
                    c = kWhite;
                else if (backColor == 0xF0FBFF && c == kWhite)
                    c = 0;
                else if (c == backColor)
                    c = 0;
            }
        }
        // Markup over an image or document keeps the colour the caller asked for, undoing both the
        // entity colour and the contrast swap above.
        if (markupMode && model && (model->IsImageFile() || model->IsDocFile()))
            c = colour;
    }
    // VD_BACKGROUND_COLOR is a placeholder, resolved only after the substitutions above. The flag
    // travels with the result because the resolved colour alone no longer tells background from an
    // ordinary line of the same colour; callers use it to erase on layers and to keep white on
    // paper.
    if (c == VD_BACKGROUND_COLOR) {
        c = Printing(outputKind) ? kWhite : backColor;
        bg = true;
    }
    if (vgGVariable.printBlack && Printing(outputKind))
        c = 0;
    // The slot is marked before the white substitution below, so the table records the resolved
    // colour and not the white that replaces it. The mask keeps the index within 0 to 255.
    vgGVariable.colorUsed[GetColorID(c) & 0xFF] = 1;
    if (vgGVariable.blackWhite == 0 && !bg)
        c = kWhite;
    *out = c;
    *background = bg;
    return true;
}

// Holds one pen, keyed by style, width and colour. A request with the same key creates nothing,
// but the pen is still selected again, since another one may have been selected into the context
// meanwhile.
void VcGL::SelectGdiPen(int style, int width, uint32_t colour) {
    if (pen && penStyle == style && penWidth == width && penColor == colour) {
        if (hdc)
            hdc->SelectPen(pen);
        return;
    }
    // The pen leaves the context before it is deleted: selecting oldPen, which the context held
    // before ours, releases it. Deleting a pen that is still selected would leave the context
    // holding a dead object.
    if (pen) {
        if (hdc)
            hdc->SelectPen(oldPen);
        dvp::DvDeleteObject(pen);
    }
    // Styles 101 and 102 choose the end cap of an extended pen, round or square, and are not
    // passed on as styles; other values go to the plain pen unchanged.
    if (style == 101 || style == 102)
        pen = dvp::DvExtCreatePen(style == 101 ? dvp::DvEndCap::Round : dvp::DvEndCap::Square,
                                  width, colour);
    else
        pen = dvp::DvCreatePen(style, width, colour);
    oldPen = hdc ? hdc->SelectPen(pen) : nullptr;
    penStyle = style;
    penWidth = width;
    // Besides being part of the key, penColor is what the filling methods hand to SettingBrush, so
    // a filled shape takes the colour of the pen set before it.
    penColor = colour;
}

// Resolves the colour through PenColour and applies it to whichever output is active: a GDI pen
// for displayType 2, otherwise the material in renderMode 3 or the current OpenGL colour, followed
// by width and stipple. The result is 0 even when the highlight lock left the pen alone.
short VcGL::SettingPen(short lineType, int width, uint32_t colour) {
    uint32_t c;
    bool bg;
    if (!PenColour(colour, &c, &bg))
        return 0;
    // On paper the table's width replaces the caller's: an entry of 0.5 at 12 pixels per
    // millimetre gives a pen 6 pixels wide, held to kVgPenWidthLimit.
    if (Printing(outputKind) && vgGVariable.printPensOn)
        width = VgClampToInt(vgGVariable.printPenWidth[GetColorID(c) & 0xFF] *
                                 vgGVariable.printerPixelsPerMM,
                             kVgPenWidthLimit);
    if (displayType == 2) {
        // White lines would not show on paper and are printed black; a background colour is
        // exempt, because it is there to blank out what lies beneath.
        if (Printing(outputKind) && c == kWhite && !bg)
            c = 0;
        SelectGdiPen(lineType, width, c);
        // On a layer the background is what was not drawn.
        if (hdc)
            hdc->SetErase(bg && InLayer());
        return 0;
    }
    if (bg && InLayer()) {
        // On a layer the background is what was not drawn: transparent.
        glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
        // Both caches get a value outside the 24-bit colours, so the next such colour differs from
        // them and is sent to OpenGL again.
        penColor = brushColor = 0xFF000000u;
    } else if (renderMode == 3) {
        // In OpenGL brushColor remembers the colour last given to the material, while in GDI it is
        // the brush's. An unchanged colour costs no call, which is why DrawFacet invalidates
        // brushColor after its hidden-line fill.
        if (c != brushColor) {
            material.ColorSet(c);
            brushColor = c;
        }
    } else {
        if (Printing(outputKind) && c == kWhite && !bg)
            c = 0;
        if (c != penColor) {
            Colour3(c);
            penColor = c;
        }
    }
    GlLineStyle(lineType, width);
    return 0;
}

// With an opacity the colour comes from PlainColour, so PenColour's contrast, background and print
// rules do not apply in OpenGL, nor do the printer's pen widths. GDI falls back to the opaque
// overload and gets them all.
short VcGL::SettingPen(short lineType, int width, uint32_t colour, float a) {
    if (highlightLock)
        return 0;
    // Opacity means nothing to GDI pens.
    if (displayType == 2)
        return SettingPen(lineType, width, colour);
    const uint32_t c = PlainColour(colour);
    if (renderMode == 3)
        material.ColorSet(c, a);
    else
        Colour4(c, a);
    GlLineStyle(lineType, width);
    return 0;
}

// The blackWhite setting is tested last and so wins over the file's override colour: 0 gives white
// and 1 gives entityColor, while any other value leaves the colour chosen so far.
uint32_t VcGL::PlainColour(uint32_t colour) const {
    uint32_t c = colour;
    if (curFile && curFile->colorOverride == 1)
        c = curFile->overrideColor;
    if (vgGVariable.blackWhite == 0)
        c = kWhite;
    else if (vgGVariable.blackWhite == 1)
        c = entityColor;
    return c;
}

void VcGL::GlLineStyle(short lineType, int width) {
    // glLineWidth rejects widths of zero or less, so GDI's zero-width hairline becomes 1 here. The
    // stipple factor of 2 stretches each pattern bit over two pixels, making the 16-bit pattern
    // repeat every 32.
    glLineWidth(GLfloat(width > 0 ? width : 1));
    glLineStipple(2, GLushort(GetOpenglLT(lineType)));
}

// Patterns are read from the lowest bit. 0x27FF is 11 bits on, 2 off, 1 on, 2 off, a dash and a
// dot; doubled by GlLineStyle's factor that is 22, 4, 2 and 4 pixels. 0x57FF has two dots after
// the dash, and unknown types come out solid.
int VcGL::GetOpenglLT(short lineType) {
    switch (lineType) {
    case 1:
        return 0x0F0F;
    case 2:
        return 0x5555;
    case 3:
        return 0x27FF;
    case 4:
        return 0x57FF;
    default:
        return 0xFFFF;
    }
}

// Leaves before touching anything outside GDI, where brushColor tracks the material instead.
// Callers can therefore ask for a brush without checking the display type. The brush is cached and
// released in the same order as the pen in SelectGdiPen.
short VcGL::SettingBrush(uint32_t colour) {
    const uint32_t c = PlainColour(colour);
    if (displayType != 2)
        return 0;
    if (brush && brushColor == c) {
        if (hdc)
            hdc->SelectBrush(brush);
        return 0;
    }
    if (brush) {
        if (hdc)
            hdc->SelectBrush(oldBrush);
        dvp::DvDeleteObject(brush);
    }
    brush = dvp::DvCreateSolidBrush(c);
    oldBrush = hdc ? hdc->SelectBrush(brush) : nullptr;
    brushColor = c;
    return 0;
}

// Goes straight to SelectGdiPen, so neither the file's override nor the black-white and print
// rules can change the highlight colour.
short VcGL::SettingHighLightPen() {
    SelectGdiPen(0, 1, 0x00FFFF);
    return 0;
}

// ---- clipping ---------------------------------------------------------------

short VcGL::TestClipping(double p, double q, double* t0, double* t1) {
    // One edge of a Liang-Barsky clip: the part of the segment where p * t <= q lies inside. With
    // p zero the segment runs parallel to the edge, and the sign of q alone decides whether it is
    // rejected with 1.
    if (p == 0.0)
        return q < 0.0 ? 1 : 0;
    double r = q / p;
    // For negative p the segment enters across this edge and can only raise t0; for positive p it
    // leaves and can only lower t1. Once the two would cross, nothing of the segment is inside.
    if (p < 0.0) {
        if (r > *t1)
            return 1;
        if (r > *t0)
            *t0 = r;
    } else {
        if (r < *t0)
            return 1;
        if (r < *t1)
            *t1 = r;
    }
    return 0;
}

// Returns 0 when part of the segment is left and 1 when there is nothing to draw, the reverse of
// Clipping. The output is zeroed first, so a rejected segment leaves no stale coordinates behind.
short VcGL::ClipRectangle(VcPoint2D* p1, VcPoint2D* p2, VS_LINE* out) {
    if (!out)
        return 1;
    *out = VS_LINE{};
    if (!p1 || !p2)
        return 1;
    // The window is one pixel larger on each side, so cut ends fall outside the visible area. With
    // WIDTH 99, a horizontal line from x -51 to 149 gets t0 = 50 / 200 = 0.25 and t1 = 151 / 200 =
    // 0.755, which puts its ends at -1 and 100.
    const double xmax = view.WIDTH + 1, ymax = view.HEIGHT + 1;
    double t0 = 0.0, t1 = 1.0;
    const VcPoint2D d = *p2 - *p1;
    if (TestClipping(-d.x, p1->x + 1.0, &t0, &t1) || TestClipping(d.x, xmax - p1->x, &t0, &t1) ||
        TestClipping(-d.y, p1->y + 1.0, &t0, &t1) || TestClipping(d.y, ymax - p1->y, &t0, &t1))
        return 1;
    out->start = *p1 + d * t0;
    out->end = *p1 + d * t1;
    return 0;
}

// Puts the four window corners into the equation of the line through both points. Opposite signs
// at two neighbouring corners mean that the line passes between them. The line is taken as
// endless, so the end points themselves play no part.
short VcGL::LineClipping(VcPoint2D p1, VcPoint2D p2) {
    const double xmax = view.WIDTH + 1, ymax = view.HEIGHT + 1;
    const VcPoint2D corners[4] = {{-1, -1}, {-1, ymax}, {xmax, ymax}, {xmax, -1}};
    double f[4];
    for (int i = 0; i < 4; ++i)
        f[i] = (p1.y - p2.y) * corners[i].x + (p2.x - p1.x) * corners[i].y +
               (p1.x * p2.y - p2.x * p1.y);
    for (int i = 0; i < 4; ++i)
        if (f[i] * f[(i + 1) % 4] < 0.0)
            return 1;
    return 0;
}

// Answers whether to draw, 1 for yes, and never shortens the segment; what runs past the window is
// left to Dev's limit and the drawing layer. A nonzero flag skips the line test, which
// DrawFloatArc needs: it passes the corners of a bounding box, whose diagonal says nothing about
// where the arc runs.
short VcGL::Clipping(VcPoint2D p1, VcPoint2D p2, short flag) {
    const double xmax = view.WIDTH + 1, ymax = view.HEIGHT + 1;
    if (p1.x > -1 && p1.y > -1 && p2.x < xmax && p2.y < ymax)
        return 1;
    if ((p1.x > xmax && p1.y > ymax) || (p2.x < -1 && p2.y < -1) || (p1.x > xmax && p2.y < -1) ||
        (p2.x < -1 && p1.y > ymax))
        return 0;
    return flag == 0 ? LineClipping(p1, p2) : 1;
}

// ---- lines and polylines ----------------------------------------------------

VcPoint2D VcGL::ToDevice(VcPoint2D& p) {
    VcPoint2D d;
    view.GC2DC(p, &d);
    return d;
}

// OpenGL gets the coordinates as they are, at depth zero, and leaves the view to its matrices; GDI
// needs them converted to device space and cut here. The other line methods divide the work the
// same way, though not all of them cut or test the segment.
short VcGL::DrawLine(VcPoint2D& p1, VcPoint2D& p2) {
    if (displayType != 2) {
        glBegin(GL_LINES);
        glVertex3d(p1.x, p1.y, 0.0);
        glVertex3d(p2.x, p2.y, 0.0);
        glEnd();
        return 0;
    }
    VcPoint2D a = ToDevice(p1), b = ToDevice(p2);
    VS_LINE clipped;
    if (hdc && ClipRectangle(&a, &b, &clipped) == 0) {
        hdc->MoveTo(Dev(clipped.start.x), Dev(clipped.start.y));
        hdc->LineTo(Dev(clipped.end.x), Dev(clipped.end.y));
    }
    return 0;
}

short VcGL::DrawLine(VS_LINE* line) {
    return line ? DrawLine(line->start, line->end) : 0;
}

short VcGL::DrawLine(VcPoint3D& p1, VcPoint3D& p2) {
    if (displayType != 2) {
        glBegin(GL_LINES);
        Vertex(p1);
        Vertex(p2);
        glEnd();
        return 0;
    }
    VcPoint2D a = view.GC2DC(p1), b = view.GC2DC(p2);
    // Unlike the 2D version, the segment is drawn whole or not at all; no cut end points are
    // worked out.
    if (hdc && Clipping(a, b, 0)) {
        hdc->MoveTo(Dev(a.x), Dev(a.y));
        hdc->LineTo(Dev(b.x), Dev(b.y));
    }
    return 0;
}

short VcGL::DrawPolyline(VS_POLYLINE* pl, short filled) {
    if (!pl || pl->count < 2 || !pl->points)
        return 1;
    const int n = pl->count;
    if (displayType != 2) {
        // OpenGL fills GL_POLYGON correctly only for convex outlines. Lighting is switched off
        // afterwards whatever its state was before.
        if (filled == 1) {
            glEnable(GL_LIGHTING);
            glBegin(GL_POLYGON);
        } else {
            glBegin(GL_LINE_STRIP);
        }
        for (int i = 0; i < n; ++i)
            glVertex3d(pl->points[i].x, pl->points[i].y, 0.0);
        glEnd();
        if (filled == 1)
            glDisable(GL_LIGHTING);
        return 0;
    }
    if (!hdc)
        return 0;
    if (filled == 1) {
        SettingBrush(penColor);
        dvp::DvPoint tri[3];
        VcPoint2D d[3] = {ToDevice(pl->points[0]), ToDevice(pl->points[1]), VcPoint2D()};
        for (int i = 0; i + 2 < n; ++i) {
            d[2] = ToDevice(pl->points[i + 2]);
            for (int k = 0; k < 3; ++k)
                tri[k] = {Dev(d[k].x), Dev(d[k].y)};
            hdc->Polygon(tri, 3);
            // Moving the last two device points down means each point is converted just once: five
            // points give the triangles 0-1-2, 1-2-3 and 2-3-4.
            d[0] = d[1];
            d[1] = d[2];
        }
        return 0;
    }
    VcPoint2D prev = ToDevice(pl->points[0]);
    hdc->MoveTo(Dev(prev.x), Dev(prev.y));
    for (int i = 1; i < n; ++i) {
        // A segment that is skipped still moves the current position to its end; otherwise the
        // next visible one would start from the last drawn point and leave a false line across the
        // window.
        VcPoint2D cur = ToDevice(pl->points[i]);
        if (Clipping(prev, cur, 0) == 0)
            hdc->MoveTo(Dev(cur.x), Dev(cur.y));
        else
            hdc->LineTo(Dev(cur.x), Dev(cur.y));
        prev = cur;
    }
    return 0;
}

// There is no visibility test here: all segments go to the drawing layer, with only Dev's limit
// holding far-off points. A single point is accepted, where DrawPolyline demands two.
short VcGL::Draw3DPolyline(VS_3DPOLYLINE& pl) {
    if (pl.count < 1 || !pl.points)
        return 0;
    if (displayType != 2) {
        glBegin(GL_LINE_STRIP);
        for (int i = 0; i < pl.count; ++i)
            Vertex(pl.points[i]);
        glEnd();
        return 0;
    }
    if (!hdc)
        return 0;
    VcPoint2D d = view.GC2DC(pl.points[0]);
    hdc->MoveTo(Dev(d.x), Dev(d.y));
    for (int i = 1; i < pl.count; ++i) {
        d = view.GC2DC(pl.points[i]);
        hdc->LineTo(Dev(d.x), Dev(d.y));
    }
    return 0;
}

short VcGL::Draw3DPolygon(VS_3DPOLYLINE& pl, short filled) {
    if (pl.count < 1 || !pl.points)
        return 0;
    if (displayType != 2) {
        const bool shaded = renderMode == 3 || renderMode == 4;
        if (shaded) {
            glEnable(GL_LIGHTING);
            VcPoint3D n(0.0, 0.0, 0.0);
            // The first three points give the normal for the whole face, which is therefore taken
            // as flat. Points (0,0,0), (1,0,0), (1,1,0) give (0,0,1): counter-clockwise order
            // faces the viewer. With fewer than three points the normal stays zero.
            if (pl.count > 2)
                n = ((pl.points[2] - pl.points[1]) ^ (pl.points[0] - pl.points[1])).UnitVec();
            glNormal3d(n.x, n.y, n.z);
        }
        glBegin(GL_POLYGON);
        for (int i = 0; i < pl.count; ++i)
            Vertex(pl.points[i]);
        glEnd();
        if (shaded)
            glDisable(GL_LIGHTING);
        return 0;
    }
    if (!hdc)
        return 0;
    if (filled) {
        // Between BeginPath and EndPath the lines are collected, not drawn, so the outline is
        // filled as one shape with the brush and stroked with the pen.
        SettingBrush(penColor);
        hdc->BeginPath();
    }
    const VcPoint2D first = view.GC2DC(pl.points[0]);
    hdc->MoveTo(Dev(first.x), Dev(first.y));
    for (int i = 1; i < pl.count; ++i) {
        const VcPoint2D d = view.GC2DC(pl.points[i]);
        hdc->LineTo(Dev(d.x), Dev(d.y));
    }
    // The outline is closed.
    hdc->LineTo(Dev(first.x), Dev(first.y));
    if (filled) {
        hdc->EndPath();
        hdc->StrokeAndFillPath();
    }
    return 0;
}

// A pen value of 0 lifts the pen to that point and starts a new stroke, 1 joins it to the one
// before. Values 1, 1, 0, 1 draw 0-1 and 2-3. The first point's value is not read, since there is
// nothing to join it to.
short VcGL::DrawFloatPolyline(VS_FLOAT_PNT* pts, int32_t count) {
    if (!pts || count < 2)
        return 1;
    if (displayType != 2) {
        glBegin(GL_LINE_STRIP);
        for (int32_t i = 0; i < count; ++i) {
            if (i > 0 && pts[i].pen == 0) {
                glEnd();
                glBegin(GL_LINE_STRIP);
            }
            glVertex3f(pts[i].x, pts[i].y, 0.0f);
        }
        glEnd();
        return 0;
    }
    if (!hdc)
        return 0;
    VcPoint2D p(pts[0].x, pts[0].y);
    VcPoint2D prev = ToDevice(p);
    hdc->MoveTo(Dev(prev.x), Dev(prev.y));
    for (int32_t i = 1; i < count; ++i) {
        p.Set(pts[i].x, pts[i].y);
        VcPoint2D cur = ToDevice(p);
        if (Clipping(prev, cur, 0) == 0 || pts[i].pen == 0)
            hdc->MoveTo(Dev(cur.x), Dev(cur.y));
        else if (pts[i].pen == 1)
            hdc->LineTo(Dev(cur.x), Dev(cur.y));
        prev = cur;
    }
    return 0;
}

// The chain has no pen values, so it is one unbroken stroke. When DrawFloatPolygon calls this with
// a path open, the MoveTo at the head starts a new figure in that path.
short VcGL::DrawFloatPolyline(VS_LINEKED_FLOAT_PNT* chain) {
    if (!chain)
        return 0;
    if (displayType != 2) {
        glBegin(GL_LINE_STRIP);
        for (VS_LINEKED_FLOAT_PNT* p = chain; p; p = p->next)
            glVertex3f(p->x, p->y, 0.0f);
        glEnd();
        return 0;
    }
    if (!hdc)
        return 0;
    bool first = true;
    for (VS_LINEKED_FLOAT_PNT* p = chain; p; p = p->next) {
        VcPoint2D m(p->x, p->y);
        VcPoint2D d = ToDevice(m);
        if (first)
            hdc->MoveTo(Dev(d.x), Dev(d.y));
        else
            hdc->LineTo(Dev(d.x), Dev(d.y));
        first = false;
    }
    return 0;
}

// ---- arcs and polygons ------------------------------------------------------

short VcGL::DrawFloatArc(VS_LINEKED_FLOAT_ARC* chain) {
    // Angles are in degrees, and each arc in the chain is drawn on its own, so one without a
    // device context or outside the window does not stop the rest.
    for (VS_LINEKED_FLOAT_ARC* a = chain; a; a = a->next) {
        const double cx = a->centerX, cy = a->centerY, r = a->radius;
        const double s = a->startAngle * kPi / 180.0, e = a->endAngle * kPi / 180.0;
        if (displayType != 2) {
            glBegin(GL_LINE_STRIP);
            // OpenGL always gets ten chords, whatever the radius. An arc from 0 to 90 degrees has
            // points at 0, 9 and so on to 81 from the loop, and the last point is taken from the
            // end angle itself.
            for (int i = 0; i < 10; ++i) {
                const float t =
                    float((a->startAngle + i * (a->endAngle - a->startAngle) * 0.1) * kPi / 180.0);
                glVertex3f(float(cx + r * std::cos(t)), float(cy + r * std::sin(t)), 0.0f);
            }
            glVertex3f(float(cx + r * std::cos(e)), float(cy + r * std::sin(e)), 0.0f);
            glEnd();
            continue;
        }
        if (!hdc)
            continue;
        // GDI describes an arc by its bounding box and two points that give the start and end
        // directions, hence four conversions instead of a centre and radius.
        VcPoint2D lo(cx - r, cy - r), hi(cx + r, cy + r);
        VcPoint2D ps(cx + r * std::cos(s), cy + r * std::sin(s));
        VcPoint2D pe(cx + r * std::cos(e), cy + r * std::sin(e));
        VcPoint2D dlo = ToDevice(lo), dhi = ToDevice(hi), ds = ToDevice(ps), de = ToDevice(pe);
        if (Clipping(dlo, dhi, 1))
            hdc->Arc(Dev(dlo.x), Dev(dlo.y), Dev(dhi.x), Dev(dhi.y), Dev(ds.x), Dev(ds.y),
                     Dev(de.x), Dev(de.y));
    }
    return 0;
}

// Works only in GDI and returns 1 elsewhere, so the caller can tell that nothing was drawn. The
// first two points are corners of the bounding box, the last two the start and end of the arc.
short VcGL::DrawArc(VcPoint2D& a, VcPoint2D& b, VcPoint2D& c, VcPoint2D& d, short filled,
                    short dotCheck) {
    if (displayType != 2)
        return 1;
    if (!hdc)
        return 0;
    VcPoint2D da = ToDevice(a), db = ToDevice(b), dc = ToDevice(c), dd = ToDevice(d);
    const int sx = Dev(dc.x), sy = Dev(dc.y), ex = Dev(dd.x), ey = Dev(dd.y);
    // GDI draws a complete ellipse when start and end coincide, so a tiny arc rounded to one pixel
    // would turn into a full one. The dot replaces it only when dotCheck, or filled, is exactly 1;
    // other values keep the closed figure, as a real full circle needs.
    const bool dot = sx == ex && sy == ey;
    if (!filled) {
        if (dotCheck == 1 && dot)
            hdc->SetPixel(sx, sy, penColor);
        else
            hdc->Arc(Dev(da.x), Dev(da.y), Dev(db.x), Dev(db.y), sx, sy, ex, ey);
        return 0;
    }
    SettingBrush(penColor);
    if (filled == 1 && dot)
        hdc->SetPixel(sx, sy, brushColor);
    else
        hdc->Chord(Dev(da.x), Dev(da.y), Dev(db.x), Dev(db.y), sx, sy, ex, ey);
    return 0;
}

short VcGL::DrawFloatPolygon(VS_FLOAT_POLYGON* list, short filled) {
    if (!list)
        return 0;
    if (filled)
        SettingBrush(penColor);
    // All rings and arcs go into one path, so they are filled together and inner rings can leave
    // holes. In OpenGL no path is opened and the rings come out as outlines, whatever filled says.
    const bool gdi = displayType == 2 && hdc;
    if (gdi)
        hdc->BeginPath();
    for (VS_FLOAT_POLYGON* r = list; r; r = r->next) {
        DrawFloatPolyline(r->points);
        DrawFloatArc(r->arcs);
    }
    if (gdi) {
        hdc->EndPath();
        if (filled)
            hdc->StrokeAndFillPath();
        else
            hdc->StrokePath();
    }
    return 0;
}

// ---- text and points --------------------------------------------------------

short VcGL::DrawPoint(VcPoint2D& p) {
    // Depends on the device context alone, not on displayType, and uses a fixed colour in place of
    // the pen's.
    if (!hdc)
        return 0;
    VcPoint2D d = ToDevice(p);
    hdc->SetPixel(Dev(d.x), Dev(d.y), 0xFFFF00);
    return 0;
}

// Positions and sizes are device pixels, passed on without the view's conversion. Zero or negative
// sizes are refused with 1, so a picture cannot be mirrored by a negative width.
short VcGL::DrawPicture(const dvp::DvImage* picture, int x, int y, int width, int height, int sx,
                        int sy, int sw, int sh) {
    if (!hdc || !picture || width <= 0 || height <= 0 || sw <= 0 || sh <= 0)
        return 1;
    hdc->StretchImage(x, y, width, height, picture, sx, sy, sw, sh);
    return 0;
}

// ---- triangle sets ----------------------------------------------------------

short VcGL::DrawFacet(VS_FACET_LIST& facets) {
    // Chooses the drawing mode for the overload below: 0 is GDI wireframe, 1 OpenGL wireframe, 2
    // shaded for renderMode 3, and 3 hidden-line fill for renderMode 6.
    short mode;
    if (displayType == 2)
        mode = 0;
    else if (displayType == 1 || displayType == 3)
        mode = renderMode == 3 ? 2 : renderMode == 6 ? 3 : 1;
    else
        return 1;
    return DrawFacet(facets, mode);
}

short VcGL::DrawFacet(VS_FACET_LIST& facets, short mode) {
    const VcFacetSource* set = facets.set;
    if (mode < 0 || mode > 3 || !set)
        return 0;
    const unsigned nf = set->FacetCount();
    const int nv = int(set->VertexCount());
    // Fetches a facet's corners, and reports failure if an index lies outside the vertex list; the
    // loops then skip that facet whole and carry on with the next.
    auto corners = [&](unsigned i, VcPoint3D p[3], VcPoint3D n[3], unsigned char* mark) {
        int c[3];
        set->GetFacet(i, c, mark);
        for (int k = 0; k < 3; ++k) {
            if (c[k] < 0 || c[k] >= nv)
                return false;
            set->GetVertex(unsigned(c[k]), &p[k], &n[k]);
        }
        return true;
    };
    VcPoint3D p[3], n[3];
    unsigned char mark = 0;
    // A rasteriser that bins a frame's triangles holds all of them until the
    // frame is drawn: large meshes go in batches it draws as they come, so
    // what it holds is one batch, not the mesh.
    constexpr unsigned kBatch = 1u << 16;
    // Must be called between triangles, inside an open glBegin, because it closes and reopens it.
    // A mesh of 200000 facets is flushed at 65536, 131072 and 196608.
    auto batch = [](unsigned i) {
        if (i > 0 && i % kBatch == 0) {
            glEnd();
            glFlush();
            glBegin(GL_TRIANGLES);
        }
    };
    if (mode == 0) {
        if (!hdc)
            return 0;
        for (unsigned i = 0; i < nf; ++i) {
            if (!corners(i, p, n, &mark))
                continue;
            VcPoint2D d[3] = {view.GC2DC(p[0]), view.GC2DC(p[1]), view.GC2DC(p[2])};
            hdc->MoveTo(Dev(d[0].x), Dev(d[0].y));
            for (int k = 1; k <= 3; ++k)
                hdc->LineTo(Dev(d[k % 3].x), Dev(d[k % 3].y));
        }
        return 0;
    }
    // Marked facets change the colour (and in shaded drawing the material);
    // the set's own comes back for the unmarked ones.
    GLfloat ownColour[4] = {1, 1, 1, 1}, ownDiffuse[4] = {0, 0, 0, 1};
    // Both values are read before the first glBegin, since OpenGL does not allow queries inside
    // one.
    glGetFloatv(GL_CURRENT_COLOR, ownColour);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, ownDiffuse);
    // Uses only glColor and glMaterial, which OpenGL permits between glBegin and glEnd, so the
    // shaded loop can call it in the middle of its triangles.
    auto restore = [&] {
        glColor4fv(ownColour);
        if (mode == 2)
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, ownDiffuse);
    };
    if (mode == 1) {
        bool marked = false;
        for (unsigned i = 0; i < nf; ++i) {
            // Each outline is its own primitive here, so the flush needs no glEnd and glBegin
            // around it.
            if (i > 0 && i % kBatch == 0)
                glFlush();
            if (!corners(i, p, n, &mark))
                continue;
            // The set's own colour is restored only on the step from a marked facet to an unmarked
            // one: marks 1, 1, 0, 0 restore once, at the third.
            if (MarkColour(mark)) {
                Colour3(MarkColour(mark));
                marked = true;
            } else if (marked) {
                restore();
                marked = false;
            }
            glBegin(GL_LINE_LOOP);
            for (int k = 0; k < 3; ++k)
                Vertex(p[k]);
            glEnd();
        }
        if (marked)
            restore();
        return 0;
    }
    if (mode == 2) {
        glEnable(GL_LIGHTING);
        if (shadeFlag == 0 || shadeFlag == 1)
            glShadeModel(shadeFlag == 1 ? GL_SMOOTH : GL_FLAT);
        bool marked = false;
        glBegin(GL_TRIANGLES);
        for (unsigned i = 0; i < nf; ++i) {
            batch(i);
            if (!corners(i, p, n, &mark))
                continue;
            // This runs inside an open glBegin, so material.ColorSet may only make calls that
            // OpenGL accepts there.
            if (MarkColour(mark)) {
                if (transparentPass)
                    material.ColorSet(MarkColour(mark), alpha);
                else
                    material.ColorSet(MarkColour(mark));
                marked = true;
            } else if (marked) {
                restore();
                marked = false;
            }
            for (int k = 0; k < 3; ++k) {
                glNormal3d(n[k].x, n[k].y, n[k].z);
                Vertex(p[k]);
            }
        }
        glEnd();
        // If the last facet was marked, the loop never reached an unmarked one, and the mark's
        // colour would carry over into whatever is drawn next.
        if (marked)
            restore();
        glDisable(GL_LIGHTING);
        return 0;
    }
    // Hidden-line fill: surfaces in the background colour, pushed back a
    // little so the outlines drawn afterwards win at equal depth.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.5f, 0.5f);
    Colour3(backColor);
    GLfloat back[4] = {float(dvp::DvRed(backColor)) / 255.0f,
                       float(dvp::DvGreen(backColor)) / 255.0f,
                       float(dvp::DvBlue(backColor)) / 255.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, back);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, back);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBegin(GL_TRIANGLES);
    for (unsigned i = 0; i < nf; ++i) {
        batch(i);
        if (!corners(i, p, n, &mark))
            continue;
        for (int k = 0; k < 3; ++k)
            Vertex(p[k]);
    }
    glEnd();
    // Polygon mode is left on lines, not put back to what it was; later code that wants filled
    // faces has to set GL_FILL itself, as DrawFilledLoops does.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColor4fv(ownColour);
    // The material no longer holds the cached colour.
    brushColor = 0xFFFFFFFFu;
    return 0;
}

// ---- overlays ---------------------------------------------------------------

short VcGL::DrawBox(double& x1, double& y1, double& z, double& x2, double& y2, double&) {
    if (displayType == 2)
        return 0;
    glDisable(GL_LIGHTING);
    glLineStipple(2, 0xFFFF);
    glLineWidth(2.0f);
    glColor3f(1.0f, 0.0f, 0.0f);
    // The fifth entry repeats the first, so four steps close the rectangle. It is flat: both
    // corners use the first z, and the last parameter is ignored.
    const double xs[5] = {x1, x2, x2, x1, x1}, ys[5] = {y1, y1, y2, y2, y1};
    glBegin(GL_LINES);
    for (int i = 0; i < 4; ++i) {
        glVertex3d(xs[i], ys[i], z);
        glVertex3d(xs[i + 1], ys[i + 1], z);
    }
    glEnd();
    glLineWidth(1.0f);
    // The colour was changed without SettingPen, so the cache gets a value outside the 24-bit
    // colours; otherwise a later request for the cached colour would be skipped and drawn in red.
    penColor = 0xFFFFFFFFu;
    return 0;
}

// Each pair of numbers is a pixel offset, and each pair of points a stroke. Converting them back
// from device space keeps the letter facing the screen at a constant size. For X with its tip at
// (100, 100) the first stroke runs from (106, 85) to (115, 94).
void VcGL::DrawAxisLetter(char letter, const VcPoint2D& tip) {
    // Strokes in pixels right of and above the tip.
    static const double kX[] = {6, -15, 15, -6, 6, -6, 15, -15};
    static const double kY[] = {6, -15, 10.5, -10.5, 15, -15, 10.5, -10.5, 10.5, -10.5, 10.5, -6};
    static const double kZ[] = {6, -15, 15, -15, 15, -15, 6, -6, 6, -6, 15, -6};
    const double* s = letter == 'X' ? kX : letter == 'Y' ? kY : kZ;
    const int n = letter == 'X' ? 4 : 6;
    glBegin(GL_LINES);
    for (int i = 0; i < n; ++i) {
        VcPoint2D d(tip.x + s[2 * i], tip.y + s[2 * i + 1]);
        Vertex(view.DC2GC(d));
    }
    glEnd();
}

// Returns 1 only when the axes were drawn; another output kind, hidden axes or GDI give 0.
short VcGL::DrawCoordinates() {
    if (outputKind != 1 || !showAxes || displayType == 2)
        return 0;
    // The origin is fixed in device space, 55 pixels from the left and bottom edges, so the axes
    // stay in their corner as the view moves. With HEIGHT 600 it lies at (55, 545).
    VcPoint2D originDevice(55.0, view.HEIGHT - 55.0);
    VcPoint3D o = view.DC2GC(originDevice);
    const double len = 40.0 * GetCurWinDrawTol();
    glDisable(GL_LIGHTING);
    glLineStipple(2, 0xFFFF);
    glLineWidth(2.0f);
    const VcPoint3D axes[3] = {{len, 0, 0}, {0, len, 0}, {0, 0, len}};
    const float colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    const char letters[3] = {'X', 'Y', 'Z'};
    for (int i = 0; i < 3; ++i) {
        VcPoint3D tip = o + axes[i];
        glColor3fv(colours[i]);
        glBegin(GL_LINES);
        Vertex(o);
        Vertex(tip);
        glEnd();
        DrawAxisLetter(letters[i], view.GC2DC(tip));
    }
    glLineWidth(1.0f);
    penColor = 0xFFFFFFFFu;
    return 1;
}

void VcGL::DrawBoxQuads(const VcPoint3D& lo, const VcPoint3D& hi) {
    // Six faces, each counter-clockwise seen from outside.
    static const int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                     {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // The bits of the index choose the corner: 1 takes the high x, 2 the high y, 4 the high z, so
    // corner 5 is (hi.x, lo.y, hi.z). The face table relies on this numbering, and on lo being
    // below hi, since swapping one axis would reverse the winding.
    VcPoint3D c[8];
    for (int i = 0; i < 8; ++i)
        c[i].Set((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    // Culling the faces turned away from the viewer leaves only the near edges of the box.
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glBegin(GL_QUADS);
    for (const auto& f : kFaces)
        for (int k : f)
            Vertex(c[k]);
    glEnd();
    // Culling stays on, for back faces, only where cullBack asks for it.
    if (cullBack != 1) {
        glCullFace(GL_FRONT_AND_BACK);
        glDisable(GL_CULL_FACE);
    }
    penColor = 0xFFFFFFFFu;
}

short VcGL::DrawEntBox() {
    if (displayType == 2)
        return 0;
    glDisable(GL_LIGHTING);
    glLineWidth(2.0f);
    glColor3f(1.0f, 0.0f, 0.0f);
    DrawBoxQuads(box.min, box.max);
    glLineWidth(1.0f);
    return 0;
}

// OpenGL shows only the near faces through DrawBoxQuads, while GDI draws all twelve edges. The
// corners are numbered by the same bits, and each edge joins two that differ in one bit.
short VcGL::DrawMinMaxBox() {
    if (displayType != 2) {
        glColor3f(1.0f, 0.0f, 1.0f);
        DrawBoxQuads(view.BOXMIN, view.BOXMAX);
        return 0;
    }
    if (!hdc)
        return 0;
    VcPoint2D d[8];
    for (int i = 0; i < 8; ++i) {
        VcPoint3D c((i & 1) ? view.BOXMAX.x : view.BOXMIN.x,
                    (i & 2) ? view.BOXMAX.y : view.BOXMIN.y,
                    (i & 4) ? view.BOXMAX.z : view.BOXMIN.z);
        d[i] = view.GC2DC(c);
    }
    // The box uses a pen of its own, so the cached pen and its key stay valid. The previous pen
    // goes back into the context before this one is deleted.
    dvp::DvPen* magenta = dvp::DvCreatePen(dvp::DV_PS_SOLID, 1, 0xFF00FF);
    dvp::DvPen* previous = hdc->SelectPen(magenta);
    static const int kEdges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                      {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : kEdges) {
        hdc->MoveTo(Dev(d[e[0]].x), Dev(d[e[0]].y));
        hdc->LineTo(Dev(d[e[1]].x), Dev(d[e[1]].y));
    }
    hdc->SelectPen(previous);
    dvp::DvDeleteObject(magenta);
    return 0;
}

// Draws the entity once more through its own Draw, with GDI output and renderMode 1 forced for the
// duration, then puts both back. The pen is chosen first, and the lock then holds it against the
// entity's own colours. The lock is cleared at the end, not restored to an earlier value.
short VcGL::HighLight(VcEntity* entity) {
    if (!entity)
        return 0;
    const short keptType = displayType;
    const short keptMode = renderMode;
    displayType = 2;
    renderMode = 1;
    if (hdc)
        hdc->SetBkColor(backColor);
    SettingHighLightPen();
    highlightLock = 1;
    entity->Draw(this);
    displayType = keptType;
    highlightLock = 0;
    renderMode = keptMode;
    return 0;
}
