// Drawing, picking and snapping of symbol instances: the instance's
// placement goes onto the display surface, the definition's entities draw,
// pick or snap in their own coordinates, and the surface is put back.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "PnEntityForms.h"
#include "dvplatform/DvStack.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeMatrix3D.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSymEnt.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

namespace {

// The display mask bit that lets symbol instances show.
constexpr std::uint32_t kSymMaskBit = 1u << 10;

// Without a global gp the mode is -9, which the code below treats as the ordinary one: entities of
// a definition are then asked about visibility, and the definition is drawn with 0 as its mode
// argument instead of 1.
std::int16_t SymDrawMode() {
    return gp ? gp->m_nSymDrawMode : static_cast<std::int16_t>(-9);
}

// What an instance changes on the surface, put back when it goes.
class SurfaceState {
public:
    // Reads through gl at once, so gl must not be null, and it has to outlive this object. Build
    // it before LendAttrib or a Compose call, or their changes are what gets saved.
    explicit SurfaceState(PnGL* gl)
        : m_gl(gl), m_flag(gl->m_nFlag), m_owner(gl->m_nOwnerColor), m_matrix(gl->m_matrix),
          m_matrix3D(gl->m_matrix3D) {}
    ~SurfaceState() {
        m_gl->m_nFlag = m_flag;
        m_gl->m_nOwnerColor = m_owner;
        m_gl->m_matrix = m_matrix;
        m_gl->m_matrix3D = m_matrix3D;
    }
    // A copy would put the same surface back a second time, possibly after someone else had
    // changed it.
    SurfaceState(const SurfaceState&) = delete;
    SurfaceState& operator=(const SurfaceState&) = delete;
    std::int16_t Flag() const { return m_flag; }
    short Owner() const { return m_owner; }
    const PnGeMatrix& Matrix() const { return m_matrix; }

private:
    PnGL* m_gl;
    std::int16_t m_flag;
    short m_owner;
    PnGeMatrix m_matrix;
    PnGeMatrix3D m_matrix3D;
};

// An entity of a definition on layer "0" takes the instance's layer while it
// is asked something; it gets its own back after.
class LayerLend {
public:
    // Nothing is lent without a layer to lend. With force the entity's own layer doesn't matter;
    // otherwise only one named "0" gives way.
    LayerLend(PnDbEntity* e, PnDbLayerTableRecord* layer, bool force = false)
        : m_e(e), m_layer(e->Layer()) {
        m_lent = layer && (force || (m_layer && m_layer->Name() == "0"));
        if (m_lent)
            e->SetLayer(layer, 0);
    }
    // The entity belongs to the definition, which other instances may share, so the borrowed layer
    // must not stay on it. Inside a ForEach callback this runs before the next entity is visited.
    ~LayerLend() {
        if (m_lent)
            m_e->SetLayer(m_layer, 0);
    }
    LayerLend(const LayerLend&) = delete;
    LayerLend& operator=(const LayerLend&) = delete;

private:
    PnDbEntity* m_e;
    PnDbLayerTableRecord* m_layer;
    bool m_lent = false;
};

PnDbEntList* EntitiesOf(const PnDbSymDefTableRecord* def) {
    return def ? def->EntListPtr() : nullptr;
}

bool HasEntities(const PnDbSymDefTableRecord* def) {
    const PnDbEntList* ents = EntitiesOf(def);
    return ents && !ents->IsEmpty();
}

// Calls f on entities in list order until it returns true. GetNext moves p on before f runs, and a
// null list counts as empty.
template <class F> void ForEach(PnDbEntList* ents, F f) {
    if (!ents)
        return;
    for (POSITION p = ents->GetHeadPosition(); p;)
        if (f(static_cast<PnDbEntity*>(ents->GetNext(p))))
            return;
}

// The inverse placement; false for a singular one.
bool Inverse(const PnGeMatrix& m, PnGeMatrix& inv) {
    return m.Inverse(inv) != 0;
}

// The plan (x, y) part of the extrusion's coordinate system at elevation z:
// what an instance that is not along Z looks like from above.
PnGeMatrix PlanOfExtrusion(const PnGeVector& extrusion, double z) {
    // The elevation is a constant for the instance, so the third column times z becomes a shift in
    // the plan: with u[0][2] = 0.6 and z = 5, x moves by 3.
    double u[3][3];
    extrusion.GetUcsMat(u);
    return {u[0][0], u[0][1], u[0][2] * z, u[1][0], u[1][1], u[1][2] * z};
}

} // namespace

// ---- entry, attributes and composition ----------------------------------

bool PnDbSymEnt::EntryChecks(PnGL* gl) const {
    // Instances nested in definitions deeper than the stack holds are not
    // drawn below that depth.
    if (!m_pSymDef || !gl || !dvp::StackHasRoom())
        return false;
    // A hidden external instance stops here in any mode. Another hidden one stops only in mode -9
    // with a layer that is on; in the remaining cases it still passes.
    if (const_cast<PnDbSymEnt*>(this)->SkipDispWDI(gl, 1)) {
        if (IsExternal())
            return false;
        if (SymDrawMode() == -9 && Layer() && !Layer()->IsOff())
            return false;
    }
    return true;
}

// Needs a non-null gl, which EntryChecks has established for both callers. With a matrix on, the
// box is not yet in the surface's coordinates and the surface's own test must judge it; otherwise
// it is compared directly, and a box that just touches the edge counts as in view.
bool PnDbSymEnt::InView(PnGL* gl) const {
    PnGePoint lo;
    PnGePoint hi;
    GetMBox(lo, hi);
    if (gl->m_nFlag & PnGL::kMatrixOn)
        return gl->_CoarseMinMaxTest(lo, hi) != 0;
    return !(hi.x < gl->m_vdcMin.x || hi.y < gl->m_vdcMin.y || lo.x > gl->m_vdcMax.x ||
             lo.y > gl->m_vdcMax.y);
}

// Resolves the instance's colour, linetype and width and writes them into the shared definition.
// SurfaceState does not undo that part, so this must run right before the definition is used, once
// per instance. A null gl is allowed: then only the definition is told.
void PnDbSymEnt::LendAttrib(PnGL* gl) const {
    std::int16_t c = (gl && (gl->m_nFlag & PnGL::kDependentColor) && gl->m_nOwnerColor != -9)
                         ? gl->m_nOwnerColor
                         : Color();
    PnDbLinetypeTableRecord* lt = nullptr;
    GetCurColorLinetype(c, lt);
    double width = 0.0;
    GetCurWidth(width);
    // The flag decides whether nested instances take the colour handed down here. Modes other than
    // -9 and colour -4 turn it on, -3 and -8 leave it as it was, and other colours turn it off.
    if (gl) {
        if (SymDrawMode() != -9 || c == -4)
            gl->m_nFlag |= PnGL::kDependentColor;
        else if (c != -3 && c != -8)
            gl->m_nFlag &= ~PnGL::kDependentColor;
        gl->m_nOwnerColor = c;
    }
    PsAttrib lent;
    lent.color = c;
    lent.linetype = lt;
    lent.width = width;
    lent.scale = LineScale();
    m_pSymDef->SetAttrib(lent);
}

// The outer matrix stands on the left, so a point goes through this instance's placement first.
// With an own scale of 2 inside an outer shift of (10, 0), the point (1, 0) becomes (2, 0) and
// then (12, 0).
void PnDbSymEnt::Compose2D(PnGL* gl) const {
    PnGeMatrix placement = m_matrix;
    if (!(EntFlags() & kNotExtruded))
        placement = PlanOfExtrusion(Extrusion(), m_origin.z) * placement;
    if (gl->m_nFlag & PnGL::kMatrixOn) {
        gl->m_matrix = gl->m_matrix * placement;
    } else {
        // With the flag off, what m_matrix holds is not in force, so it is replaced rather than
        // multiplied.
        gl->m_matrix = placement;
        gl->m_nFlag |= PnGL::kMatrixOn;
    }
    if (gl->m_matrix == PnGeMatrix::m_Identity)
        gl->m_nFlag &= ~PnGL::kMatrixOn;
}

// Must run before Compose2D: when it starts a 3D matrix it lifts gl->m_matrix as the placement
// outside this instance, and after Compose2D that matrix would already contain the instance's own.
void PnDbSymEnt::Compose3D(PnGL* gl) const {
    const bool extruded = !(EntFlags() & kNotExtruded);
    PnGeMatrix3D e;
    if (extruded) {
        double urs[3][3];
        PnGePoint o;
        ExtrusionPlacement(urs, o);
        e = PnGeMatrix3D(urs, o);
        e(3, 3) = 1.0;
    }
    if (gl->m_nFlag & PnGL::kMatrix3DOn) {
        gl->m_matrix3D = gl->m_matrix3D * e;
    } else if (extruded) {
        const PnGeMatrix m =
            (gl->m_nFlag & PnGL::kMatrixOn) ? gl->m_matrix : PnGeMatrix::m_Identity;
        PnGeMatrix3D lifted;
        // The planar shift moves from column 2 to column 3, since column 2 of the 3D matrix
        // belongs to z: a shift m(0, 2) = 5 ends up in lifted(0, 3).
        lifted(0, 0) = m(0, 0);
        lifted(0, 1) = m(0, 1);
        lifted(0, 3) = m(0, 2);
        lifted(1, 0) = m(1, 0);
        lifted(1, 1) = m(1, 1);
        lifted(1, 3) = m(1, 2);
        gl->m_matrix3D = lifted * e;
        gl->m_nFlag |= PnGL::kMatrix3DOn;
    }
}

// ---- drawing ------------------------------------------------------------

short PnDbSymEnt::Draw(PnGL* gl) {
    if (gl && gl->m_n3DMode == 1)
        return Draw3D(gl);
    // EntryChecks comes first because it also turns away a null gl and a missing definition, which
    // the lines below use unchecked.
    if (!EntryChecks(gl) || BoxOutTest(gl))
        return 0;
    SurfaceState saved(gl);
    const std::int16_t mode = SymDrawMode();
    LendAttrib(gl);
    Compose3D(gl);
    Compose2D(gl);
    if ((gl->m_nFlag & PnGL::kMatrix3DOn) && gl->m_matrix3D.IsIdentity())
        gl->m_nFlag &= ~PnGL::kMatrix3DOn;
    m_pSymDef->Draw(gl, Layer(), mode != -9 ? 1 : 0, 1);
    // These entities draw while the instance's placement is still on the surface, unlike the
    // attribute texts further down. Returning false keeps the loop going to the end of the list.
    ForEach(m_pAttribs, [gl](PnDbEntity* e) {
        e->Draw(gl);
        return false;
    });
    // Attribute texts lie in the owner's coordinates: they go through the
    // transformation in force before this instance, and draw in the colour
    // the instance had been handed.
    gl->m_nFlag = saved.Flag();
    gl->m_matrix = saved.Matrix();
    gl->m_nOwnerColor = saved.Owner();
    DrawAttribTexts(gl);
    return 1;
}

short PnDbSymEnt::Draw3D(PnGL* gl) {
    if (!EntryChecks(gl))
        return 0;
    // Only the outermost instance pushes a selection name. The switch is off while the definition
    // draws, so instances nested in it push none and a hit is reported for the outer one; the pop
    // at the end turns it on again.
    const bool named = gp && gp->m_bGLSelectName;
    if (named) {
        glPushName(static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(this)));
        gp->m_bGLSelectName = 0;
    }
    {
        SurfaceState saved(gl);
        LendAttrib(gl);
        // Below another instance the OpenGL stack already holds the outer
        // placements: only this instance's own goes onto it, while m_matrix
        // keeps the whole product for the box tests of the entities.
        const bool outer = (gl->m_nFlag & PnGL::kMatrixOn) != 0;
        // Non-zero while some instance further up is inside its definition's Draw3D, which means
        // its placement is already on the OpenGL stack.
        const bool nested = gvSymEnt3DDraw != 0;
        const bool extruded = !(EntFlags() & kNotExtruded);
        // Three cases: at the top with no matrix on, base is the identity and the own placement is
        // pushed; nested with the flag off, base is the outer product but only the own placement
        // is pushed; with the flag on, the 2D matrix is not on the OpenGL stack yet, so it is
        // pushed along with the own one.
        const PnGeMatrix base = (outer || nested) ? gl->m_matrix : PnGeMatrix::m_Identity;
        const PnGeMatrix pushed = (nested && !outer) ? m_matrix : base * m_matrix;
        // The box tests see the placement from above, extrusion included.
        gl->m_matrix =
            base * (extruded ? PlanOfExtrusion(Extrusion(), m_origin.z) * m_matrix : m_matrix);
        // A cleared flag tells nested instances that what m_matrix holds has already gone onto the
        // OpenGL stack; left on, they would apply it a second time.
        gl->m_nFlag &= ~PnGL::kMatrixOn;
        if (extruded) {
            double ucs[16];
            Extrusion().GetUcsMat(ucs);
            glPushMatrix();
            glMultMatrixd(ucs);
        }
        // The whole affine placement, exact for shear as well; z by the
        // elevation and the z scale.
        const double place[16] = {pushed(0, 0), pushed(1, 0), 0.0,        0.0,
                                  pushed(0, 1), pushed(1, 1), 0.0,        0.0,
                                  0.0,          0.0,          m_dScaleZ,  0.0,
                                  pushed(0, 2), pushed(1, 2), m_origin.z, 1.0};
        // OpenGL reads the array column by column, hence the shift in elements 12 to 14.
        // Multiplied after the extrusion's system, this placement acts on the points before it.
        glPushMatrix();
        glMultMatrixd(place);
        // The earlier value is put back, not 0, so that an outer instance's remaining entities
        // still count as nested.
        const int was = gvSymEnt3DDraw;
        gvSymEnt3DDraw = 1;
        m_pSymDef->Draw3D(gl, Layer(), SymDrawMode() != -9 ? 1 : 0);
        gvSymEnt3DDraw = was;
        glPopMatrix();
        // The second pop matches the push made for the extrusion. Pushes and pops must stay
        // paired, or everything drawn afterwards is displaced.
        if (extruded)
            glPopMatrix();
    }
    if (named) {
        glPopName();
        gp->m_bGLSelectName = 1;
    }
    return 1;
}

void PnDbSymEnt::DrawByStyle(PnDbSymbolTableRecord* style, int flags, PnGL* gl,
                             PnDbSymbolTableRecord* newStyle) {
    // InView reads through gl, so the order of the two tests matters.
    if (!EntryChecks(gl) || !InView(gl))
        return;
    SurfaceState saved(gl);
    LendAttrib(gl);
    Compose2D(gl);
    m_pSymDef->DrawByStyle(style, flags, gl, newStyle, Layer(), SymDrawMode() != -9 ? 1 : 0);
}

void PnDbSymEnt::UpdateLayer(PnGL* gl, PnDbLayerTableRecord* layer) {
    if (!EntryChecks(gl) || !InView(gl))
        return;
    SurfaceState saved(gl);
    LendAttrib(gl);
    Compose2D(gl);
    // The definition receives the layer the caller is updating, not the instance's own as in the
    // drawing calls.
    m_pSymDef->UpdateLayer(gl, layer);
}

// ---- attribute texts ----------------------------------------------------

namespace {

struct AttribText {
    PnGePoint first;
    double height = 0.0;
    double angle = 0.0;
    double width = 1.0;
    double slant = 0.0;
    int h = 0;
    int v = 0;
    PnGePoint second;
    std::string text;
    bool hasColour = false;
    std::int16_t colour = 0;
};

// ok is only ever cleared here, so one flag can collect the outcome of a whole run of reads and be
// looked at once at the end.
double Number(const PsUdItem* item, bool& ok) {
    switch (item->type) {
    case PsUdItem::kDouble:
        return item->value.d;
    case PsUdItem::kShort:
        return item->value.s;
    case PsUdItem::kLong:
        return item->value.l;
    case PsUdItem::kByte:
        return item->value.b;
    default:
        ok = false;
        return 0.0;
    }
}

// The items of one attribute, counted from the application name as 1; false
// when one that is read is missing or of a kind that cannot hold it.
bool ReadAttrib(const PnUdList& list, AttribText& out) {
    // The pointers are borrowed from the list and are good only as long as its items are.
    std::vector<const PsUdItem*> items;
    for (POSITION p = list.GetHeadPosition(); p;)
        items.push_back(list.GetNext(p));
    // This guards the reads below: num(15) is the highest numeric item, and the text is item 18,
    // index 17.
    if (items.size() < 18 || !items[17]->IsString())
        return false;
    bool ok = true;
    // n counts from 1 with the application name, so num(7) reads items[6].
    const auto num = [&](std::size_t n) { return Number(items[n - 1], ok); };
    out.first = PnGePoint(num(2), num(3), 0.0);
    out.height = num(7);
    out.angle = num(8);
    out.width = num(9);
    out.slant = num(10);
    // Only the low byte of the two alignment codes counts: 258 is read as 2.
    out.h = static_cast<int>(static_cast<std::int64_t>(num(12)) & 0xFF);
    out.v = static_cast<int>(static_cast<std::int64_t>(num(13)) & 0xFF);
    out.second = PnGePoint(num(14), num(15), 0.0);
    // Copied into the string, so the text survives the release of the item buffer in
    // DrawAttribTexts.
    out.text = items[17]->Text();
    // The nineteenth item is optional. Missing or of another kind, it leaves hasColour false and
    // does not make the attribute unusable.
    if (items.size() >= 19 && items[18]->type == PsUdItem::kShort) {
        out.hasColour = true;
        out.colour = items[18]->value.s;
    }
    const double values[] = {out.first.x, out.first.y, out.height,   out.angle,
                             out.width,   out.slant,   out.second.x, out.second.y};
    for (double d : values)
        ok = ok && std::isfinite(d) && std::abs(d) <= pnent::kRecordValueLimit;
    return ok && out.height > 0.0;
}

} // namespace

// Turns the alignment pair into the text style's adjust code and picks the point it refers to. For
// h 3 and 5 that is the midpoint: (0, 0) and (4, 2) give (2, 1) with code 2. Only h = 0 with v = 0
// uses the first point itself.
short GfAttribAdjust(int h, int v, const PnGePoint& first, const PnGePoint& second, PnGePoint& at) {
    if (h == 3 || h == 5) {
        at = PnGePoint((first.x + second.x) / 2, (first.y + second.y) / 2, 0.0);
        return 2;
    }
    if (h == 4) {
        at = second;
        return 5;
    }
    if (h == 0 && v == 0) {
        at = first;
        return 1;
    }
    // From here on the second point counts. The code is 7 + h for v = 3 and 4 + h for v = 2, so h
    // = 1, v = 3 gives 8 and h = 2, v = 2 gives 6. Other values of v give 2 or 3 for h of 1 or 2,
    // and what is left gets 1.
    at = second;
    if (h <= 2 && v == 3)
        return static_cast<short>(7 + h);
    if (h <= 2 && v == 2)
        return static_cast<short>(4 + h);
    if (v != 2 && v != 3 && (h == 1 || h == 2))
        return static_cast<short>(h == 1 ? 2 : 3);
    return 1;
}

void PnDbSymEnt::DrawAttribTexts(PnGL* gl) {
    // Attributes are stored under keys that grow by one digit: the bare name, then with "1", "12",
    // "123" appended, and "0" as the tenth digit. The first key without a list ends the loop, so
    // an attribute after a gap is not drawn, while an unusable one is merely passed over.
    std::string key = kAttribApp;
    for (int n = 1;; ++n) {
        std::unique_ptr<PnUdList> list(UdBufList(key));
        if (!list)
            return;
        AttribText a;
        const bool usable = ReadAttrib(*list, a);
        // Frees what the items hold, and the unique_ptr frees the list itself; from here on only
        // the copies in a may be used.
        PnDbObject::FreePnUdBuf(*list);
        if (usable) {
            PnGePoint first = a.first;
            PnGePoint second = a.second;
            // When the instance itself sits in a definition, its texts follow the shift of its
            // placement, but not its rotation or scale.
            if (dynamic_cast<const PnDbSymDefTableRecord*>(Owner())) {
                const PnGeVector t(m_matrix(0, 2), m_matrix(1, 2), 0.0);
                first = first + t;
                second = second + t;
            }
            PnDbTextStyleTableRecord style(nullptr, "", 0, 0, 3.0, 3.0, 1, 0.0, 0.0, 1.0, 1, 0);
            style.SetHeight(a.height);
            // The attribute holds a width factor while the style wants a width: height 3 and
            // factor 0.8 give 2.4.
            style.SetWidth(a.height * a.width);
            style.SetSlant(a.slant);
            PnGePoint at;
            // This call also fills in at, which the box and the drawing below depend on.
            style.SetAdjust(GfAttribAdjust(a.h, a.v, first, second, at));
            // Drawing leaves the user data as it is: a missing colour is the
            // instance's own for this drawing only.
            std::int16_t c = a.hasColour ? a.colour : Color();
            // A colour handed down by an outer instance wins over both the attribute's own and the
            // instance's.
            if ((gl->m_nFlag & PnGL::kDependentColor) && gl->m_nOwnerColor != -9)
                c = gl->m_nOwnerColor;
            GetCurColor(c);
            PnGePoint box[4];
            PnGePoint offset;
            PnDbText::CalcTextBox(a.text, &style, 0, box, offset);
            // The box is computed without an insertion point, so its corners have to be moved to
            // where the text goes.
            for (PnGePoint& corner : box)
                corner = corner + PnGeVector(at.x, at.y, 0.0);
            const PnGeMatrix through =
                (gl->m_nFlag & PnGL::kMatrixOn) ? gl->m_matrix : PnGeMatrix::m_Identity;
            gl->DrawDbText(a.text, &style, a.angle, 0, at, at, box, through, c);
        }
        key += static_cast<char>('0' + n % 10);
    }
}

// ---- hidden and unpickable ----------------------------------------------

short PnDbSymEnt::OwnSkip(PnGL* gl) const {
    // The result has three values: -1 leaves the decision to the base class, 1 means hidden, and 0
    // means that nothing about the instance itself hides it and the caller may go on to the
    // entities.
    if (SymDrawMode() == -2 || IsExternal())
        return -1;
    if (!Visible())
        return 1;
    std::int16_t c = Color();
    GetCurColor(c);
    // The display mask is asked only for a resolved colour of 0 or more and with a surface at
    // hand; otherwise the instance passes.
    return c >= 0 && gl && !(gl->DisplayMask(c) & kSymMaskBit) ? 1 : 0;
}

short PnDbSymEnt::SkipDispWDI(PnGL* gl, short drawing) {
    const short own = OwnSkip(gl);
    if (own < 0)
        return PnDbEntity::SkipDispWDI(gl, drawing);
    // In modes other than -9 the instance's own state settles it, and the entities are not asked.
    if (own || SymDrawMode() != -9)
        return own;
    bool visible = false;
    // One visible entity is enough and ends the search. A definition without entities leaves
    // visible false, so its instance is skipped.
    ForEach(EntitiesOf(m_pSymDef), [&](PnDbEntity* e) {
        LayerLend lend(e, Layer());
        visible = !e->SkipDispWDI(gl, 1);
        return visible;
    });
    return visible ? 0 : 1;
}

short PnDbSymEnt::SkipPickWDI(PnGL* gl) {
    const short own = OwnSkip(gl);
    if (own < 0)
        return PnDbEntity::SkipPickWDI(gl);
    if (own || !HasEntities(m_pSymDef))
        return 1;
    // The entities' answers can depend on the colour handed down, so the attributes are lent as
    // for drawing and the surface is put back on return. Without a surface there is nothing to
    // save.
    std::unique_ptr<SurfaceState> saved(gl ? new SurfaceState(gl) : nullptr);
    LendAttrib(gl);
    bool pickable = false;
    ForEach(EntitiesOf(m_pSymDef), [&](PnDbEntity* e) {
        LayerLend lend(e, Layer());
        pickable = !e->SkipPickWDI(gl);
        return pickable;
    });
    return pickable ? 0 : 1;
}

// ---- picking and snapping -----------------------------------------------

short PnDbSymEnt::IsOn(const PnGePoint& p, double tol) {
    PnGeMatrix inv;
    if (!m_pSymDef || pnent::OutsideBox(*this, p, tol) || !Inverse(m_matrix, inv))
        return 0;
    PnGePoint origin;
    double sx = 1.0;
    double sy = 1.0;
    double angle = 0.0;
    inv.GetFactor(origin, sx, sy, angle);
    // The smaller factor is taken so that the tolerance is not exceeded in either direction. A
    // placement scaled by 2 and 4 has inverse factors 0.5 and 0.25, and a tolerance of 1 becomes
    // 0.25. The absolute values take care of mirrored placements.
    const double t = tol * std::min(std::abs(sx), std::abs(sy));
    const PnGePoint q = inv * p;
    PnGL* pickGL = GfCurrentGL();
    bool hit = false;
    ForEach(EntitiesOf(m_pSymDef), [&](PnDbEntity* e) {
        LayerLend lend(e, Layer());
        hit = !e->SkipPickWDI(pickGL) && e->IsOn(q, t);
        return hit;
    });
    // The attribute entities draw under the same placement, so the same point and tolerance serve
    // them; they keep their own layer.
    if (!hit)
        ForEach(m_pAttribs, [&](PnDbEntity* e) {
            hit = !e->SkipPickWDI(pickGL) && e->IsOn(q, t);
            return hit;
        });
    return hit ? 1 : 0;
}

int PnDbSymEnt::RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& count,
                         unsigned short** stretch) {
    // Cleared before the first return, so the caller finds null on every path; nested entities are
    // not asked for stretch data either.
    if (stretch)
        *stretch = nullptr;
    PnGeMatrix inv;
    if (!m_pSymDef || !Inverse(m_matrix, inv))
        return 0;
    // 0x20 is the fence: its two points stay a segment; the other kinds'
    // window becomes the box of its corners in definition coordinates.
    const int decided = pnent::BoxPick(*this, mode, p1, p2, p3);
    // Zero or more is a final answer from the box alone; a negative one means the entities have to
    // decide.
    if (decided >= 0)
        return decided;
    PnGePoint q1 = inv * p1;
    PnGePoint q2 = inv * p2;
    PnGePoint q3 = inv * p3;
    if ((mode & 0x30) != 0x20) {
        // The fourth corner is needed because a rotated window is no longer upright. A unit window
        // under a placement turned by 45 degrees becomes a box about 1.414 wide and high, so
        // entities near its corners may be tested against more than the real window.
        const PnGePoint q4 = inv * PnGePoint(p2.x, p3.y, 0.0);
        PnGePoint lo(GfEmptyBoxMin());
        PnGePoint hi(GfEmptyBoxMax());
        for (const PnGePoint& q : {q1, q2, q3, q4})
            GfWidenBox(lo, hi, q);
        q1 = PnGePoint(lo.x, lo.y, 0.0);
        q2 = PnGePoint(hi.x, lo.y, 0.0);
        q3 = PnGePoint(lo.x, hi.y, 0.0);
    }
    PnGL* pickGL = GfCurrentGL();
    int result = 0;
    ForEach(EntitiesOf(m_pSymDef), [&](PnDbEntity* e) {
        LayerLend lend(e, Layer());
        if (e->SkipPickWDI(pickGL))
            return false;
        // RectPick takes its points by reference and may change them, so each entity gets fresh
        // copies.
        PnGePoint a = q1;
        PnGePoint b = q2;
        PnGePoint c = q3;
        result = e->RectPick(mode, a, b, c, count, nullptr);
        return result != 0;
    });
    return result;
}

short PnDbSymEnt::Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                        int& kind) {
    PnGeMatrix inv;
    // The null test must precede OutsideBox, which is given pts[0]. Two points are read from pts
    // below, so the caller has to supply both.
    if (!m_pSymDef || !pts || pnent::OutsideBox(*this, pts[0], aperture) || !Inverse(m_matrix, inv))
        return 0;
    // Lengths into definition units by the inverse's first column.
    const double unit = std::hypot(inv(0, 0), inv(1, 0));
    // Written as a negation so that a NaN is turned away too; unit is a divisor later on.
    if (!(unit > 0.0) || !std::isfinite(unit))
        return 0;
    // With a placement scaled by 2, unit is 0.5: an aperture of 4 becomes 2 in the definition, and
    // a distance of 1 found there goes back as 1 / 0.5 = 2.
    const double ap = aperture * unit;
    // Kept because pts[0] is overwritten by the first snap found, while distances are still
    // measured from the picked point.
    const PnGePoint pick = pts[0];
    const PnGePoint p0 = inv * pts[0];
    PnGePoint q[2] = {p0, inv * pts[1]};
    const PnGeMatrix mt = m * m_matrix;
    short result = 0;
    bool insertion = false;
    // Intersections are the snap engine's: a curve that offers only one
    // (kind 5) found nothing here.
    ForEach(EntitiesOf(m_pSymDef), [&](PnDbEntity* e) {
        // Taken anew from dist for each entity, so a later one starts from the best distance found
        // so far. The caller's values change only once a snap is accepted.
        double d = dist * unit;
        int k = kind;
        const auto took = [&] {
            if (!e->Osnap(mt, q, mode, ap, d, k) || k == 5)
                return false;
            pts[0] = m_matrix * q[0];
            dist = d / unit;
            kind = k;
            result = 1;
            return true;
        };
        // For this entity type the first accepted snap ends the search; for the others the loop
        // runs on, so a later entity can still replace the result.
        if (e->EntType() == 10)
            return took();
        // The insertion point is offered once, by the first entity found under the point, and is
        // the instance's own origin, not a point of that entity.
        if ((mode & 0x40) && !insertion && e->IsOn(q[0], ap)) {
            kind = k = 15;
            pts[0] = PnGePoint(m_origin.x, m_origin.y, pts[0].z);
            dist = pick.DistanceTo(pts[0]);
            d = dist * unit;
            insertion = true;
            result = 1;
        }
        // An earlier Osnap may have left its result in q[0], so the search starts again from the
        // picked point.
        q[0] = p0;
        took();
        return false;
    });
    return result;
}
