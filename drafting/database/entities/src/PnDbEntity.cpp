/*
 * Implements the behaviour drawing entities share: attributes, layer membership, bounding box,
 * thickness and extrusion, with neutral defaults for what a concrete kind overrides. Colour, line
 * type and width may hold markers meaning "by layer" or "by owner", which the GetCur methods
 * resolve through the layer, attributes lent by a symbol instance, or the holding entity. Edits
 * journal the old state before they change a member, and replaying an undo record journals the
 * present state first, so that undo and redo mirror each other. Layers count their entities, so
 * loading, copying and undo change layer through MoveToLayer. The archive and database forms each
 * read fields in exactly the order they write them.
 */
#include "pnstore/PnDbEntity.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeLine.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnEntityModelLink.h"
#include "pnstore/PnTableLinks.h"
#include "pnstore/PnDbObjList.h"
// UPWARD PnDbPart.h
#include "pnstore/PnDbStubManager.h"
// UPWARD PnDbSymEnt.h
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnMdbFiler.h"
// UPWARD PnPickList.h
// UPWARD PnSnap.h
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbEntity, PnDbObject, 0)

std::int16_t PnDbEntity::m_bUndoRecord = 0;

namespace {

// Kept as a double for box arithmetic, yet still within the range of a float.
constexpr double kFloatMax = static_cast<double>(FLT_MAX);

// Null while no database system exists. The lookups below pass that null straight on and test only
// the table or stub manager that comes back.
PnDbModel* CurModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

// All bits set, except that 0x08 is cleared when the current thickness exceeds the tolerance. A
// thickness of 0 gives 0xFF, one well above gvGeoTol gives 0xF7. The constructors take
// m_dThickness from the same setting, so flag and value agree from the start.
std::uint8_t NewFlags() {
    return gp && std::abs(gp->m_dCurThickness) > gvGeoTol ? 0xF7 : 0xFF;
}

// Moves the entity to a layer keeping both layers' counts right.
void MoveToLayer(PnDbEntity* e, PnDbLayerTableRecord* layer) {
    // Covers null to null as well, and spares a pointless subtract and add on the same layer.
    if (e->Layer() == layer)
        return;
    // The old layer is left before the new one is joined, while Layer() still names the old one.
    if (PnDbLayerTableRecord* old = e->Layer())
        old->SubtractEntity(e);
    // This function sets the layer pointer itself only when there is no new layer. The 0 keeps
    // that step out of the journal, since callers such as UndoDataIO have already recorded the
    // change.
    if (layer)
        layer->AddEntity(e);
    else
        e->SetLayer(static_cast<const PnDbLayerTableRecord*>(nullptr), 0);
}

// The checked cast turns a handle that belongs to some other kind of object into null instead of a
// wrongly typed pointer.
PnDbLayerTableRecord* LayerFromHandle(std::int32_t h) {
    PnDbModel* model = CurModel();
    PnDbStubManager* table = GfStubsOf(model);
    return table ? dynamic_cast<PnDbLayerTableRecord*>(table->At(h)) : nullptr;
}

// Fallback for Serialize when a stored layer handle finds no layer. May itself be null, and the
// entity then ends up on no layer.
PnDbLayerTableRecord* ModelLayerZero() {
    PnDbModel* model = CurModel();
    PnDbLayerTable* layers =
        static_cast<PnDbLayerTable*>(GfTableOf(model, PnTableModelLink::Table::Layers));
    return layers ? static_cast<PnDbLayerTableRecord*>(layers->GetAt("0")) : nullptr;
}

// Formats after 3.00 are not known: their records are refused, not guessed.
void RefuseNewerFormat() {
    constexpr double kNewest = 3.00;
    PnDbModel* model = CurModel();
    // The small margin lets a version that is 3.00 up to rounding pass, while 3.01 throws. Without
    // a current model nothing is checked.
    if (model && GfModelVersion() > kNewest + 1e-9)
        throw PnArchiveException(PnArchiveException::badData,
                                 "an entity record of format version " +
                                     GfTableModelLink()->Version(model) +
                                     ", newer than 3.00, which this reader knows");
}

// An unknown name gives null, which the rest of this code treats as a continuous line, shown as
// "SOLID".
PnDbLinetypeTableRecord* LinetypeNamed(const std::string& name) {
    PnDbModel* model = CurModel();
    PnDbLinetypeTable* table =
        static_cast<PnDbLinetypeTable*>(GfTableOf(model, PnTableModelLink::Table::Linetypes));
    return table ? dynamic_cast<PnDbLinetypeTableRecord*>(table->GetAt(name)) : nullptr;
}

PnDbLayerTableRecord* LayerNamed(const std::string& name) {
    PnDbModel* model = CurModel();
    PnDbLayerTable* table =
        static_cast<PnDbLayerTable*>(GfTableOf(model, PnTableModelLink::Table::Layers));
    return table ? dynamic_cast<PnDbLayerTableRecord*>(table->GetAt(name)) : nullptr;
}

// The content of out counts only when this returns true. The resolvers ask here first and turn to
// the holding entity only on false.
bool LentAttrib(const PnDbObject* owner, PsAttrib& out) {
    PnEntityModelLink* link = GfEntityModelLink();
    return link && link->LentAttrib(owner, out);
}

} // namespace

int gvSymEnt3DDraw = 0;

// Colour -5 is excluded even while GL is active. GetCurColor likewise passes -5 through
// unresolved.
bool GfGLDraws(std::int16_t colour) {
    return gvDisplay.m_bGLActive && colour != -5;
}

// An empty box is inverted in x and y, so the first point given to GfWidenBox becomes both
// corners. z starts at 0, so the z range includes 0: widening with (3, 4, 5) gives (3, 4, 0) to
// (3, 4, 5).
PnGePoint GfEmptyBoxMin() {
    return {kFloatMax, kFloatMax, 0.0};
}

PnGePoint GfEmptyBoxMax() {
    return {-kFloatMax, -kFloatMax, 0.0};
}

// The result is flattened to z = 0, whereas GfScalePoints leaves z as it was.
PnGePoint GfScalePoint(double sx, double sy, const PnGePoint& base, PnGePoint p) {
    GfScalePoints(sx, sy, base, 1, &p);
    p.z = 0.0;
    return p;
}

void GfScalePoints(double sx, double sy, const PnGePoint& base, int n, PnGePoint* points) {
    const PnGeMatrix m = PnGeMatrix::Scaling(sx, sy, base);
    // A null array or a count of zero or less does nothing. Only the two scale terms and the
    // offsets in column 2 are used, since a scaling has no cross terms between x and y.
    for (int i = 0; points && i < n; ++i) {
        PnGePoint& p = points[i];
        const double x = m(0, 0) * p.x + m(0, 2);
        p.y = m(1, 1) * p.y + m(1, 2);
        p.x = x;
    }
}

void GfWidenBox(PnGePoint& min, PnGePoint& max, const PnGePoint& p) {
    min.x = std::min(min.x, p.x);
    min.y = std::min(min.y, p.y);
    min.z = std::min(min.z, p.z);
    max.x = std::max(max.x, p.x);
    max.y = std::max(max.y, p.y);
    max.z = std::max(max.z, p.z);
}

// Joins no layer. _Copy and the loaders fill such an entity in afterwards through SetDataFrom or a
// serial form.
PnDbEntity::PnDbEntity()
    : m_minPt(GfEmptyBoxMin()), m_maxPt(GfEmptyBoxMax()), m_nFlags(NewFlags()),
      m_dThickness(gp ? gp->m_dCurThickness : 0.0) {}

PnDbEntity::PnDbEntity(const PnDbObject* owner, std::int16_t colour,
                       const PnDbLinetypeTableRecord* ltype, double width, double scale,
                       const PnDbLayerTableRecord* layer)
    : PnDbObject(owner), m_minPt(GfEmptyBoxMin()), m_maxPt(GfEmptyBoxMax()), m_nFlags(NewFlags()),
      m_dThickness(gp ? gp->m_dCurThickness : 0.0) {
    m_attrib.color = colour;
    m_attrib.linetype = const_cast<PnDbLinetypeTableRecord*>(ltype);
    m_attrib.width = width;
    m_attrib.scale = scale;
    // A null layer asks for the current one. Without a database system, or without a current
    // layer, the entity stays on none.
    PnDbLayerTableRecord* on = const_cast<PnDbLayerTableRecord*>(layer);
    if (!on && gpDbSystem)
        on = gpDbSystem->CurLayer();
    // Only the PnDbEntity part exists at this point, so a virtual call made on the entity from
    // here reaches this class's version, not a derived one.
    if (on)
        on->AddEntity(this);
}

PnDbEntity::PnDbEntity(const PnDbObject* owner, std::int16_t colour, const std::string& ltypeName,
                       double width, double scale, const std::string& layerName)
    : PnDbObject(owner), m_minPt(GfEmptyBoxMin()), m_maxPt(GfEmptyBoxMax()), m_nFlags(NewFlags()),
      m_dThickness(gp ? gp->m_dCurThickness : 0.0) {
    m_attrib.color = colour;
    // Names that are not found are not replaced by current settings: the line type becomes null
    // and the entity joins no layer, unlike the constructor that takes pointers.
    m_attrib.linetype = LinetypeNamed(ltypeName);
    m_attrib.width = width;
    m_attrib.scale = scale;
    if (PnDbLayerTableRecord* on = LayerNamed(layerName))
        on->AddEntity(this);
}

// One slot for the whole program. While it is null the destructor skips the notice.
PnDbEntity::GoneHook PnDbEntity::m_pfnGone = nullptr;

// The derived part is already destroyed when the hook runs, so a hook can use the pointer to find
// and drop its entries but not to ask for the entity's kind or geometry.
PnDbEntity::~PnDbEntity() {
    // Neither the snap engine's candidates, a remembered selection nor a
    // pick record ever hold a freed entity, however it went (the
    // interaction layer, which keeps them, sets the hook).
    if (m_pfnGone)
        m_pfnGone(this);
    // Keeps the layer's count right. An entity cleared by InitMiscData(nullptr) has no layer
    // pointer left and skips this.
    if (m_pLayer)
        m_pLayer->SubtractEntity(this);
}

// Must run before the change it records, because UndoDataIO writes the members as they stand.
// Without a link or a journal it silently does nothing, so edits work with undo absent.
void PnDbEntity::Journal(char op, PnDbEntity* entity, void* extra) {
    PnDbModelLink* link = GfModelLink();
    if (PnUndo* journal = link ? link->Journal() : nullptr)
        journal->WriteUndoEnt(op, entity, extra);
}

// ---- attributes -------------------------------------------------------

std::int16_t PnDbEntity::SetColor(std::int16_t colour, short journal) {
    if (journal)
        Journal(PnUndo::kEntAttributes, this, nullptr);
    // The former colour goes back to the caller, unlike the sibling setters, which return 1.
    const std::int16_t old = m_attrib.color;
    m_attrib.color = colour;
    return old;
}

short PnDbEntity::SetLineType(const PnDbLinetypeTableRecord* ltype, short journal) {
    if (journal)
        Journal(PnUndo::kEntAttributes, this, nullptr);
    m_attrib.linetype = const_cast<PnDbLinetypeTableRecord*>(ltype);
    return 1;
}

short PnDbEntity::SetLineWidth(double width, short journal) {
    if (journal)
        Journal(PnUndo::kEntAttributes, this, nullptr);
    // Stored unchecked, since -1 (by layer) and -2 (by owner) are valid here. GetCurWidth turns
    // them into a real width.
    m_attrib.width = width;
    return 1;
}

short PnDbEntity::SetLineScale(double scale, short journal) {
    if (journal)
        Journal(PnUndo::kEntAttributes, this, nullptr);
    m_attrib.scale = scale;
    return 1;
}

short PnDbEntity::SetAttrib(const PsAttrib& attrib, short journal) {
    // One record covers colour, line type, width and scale together, so a single undo step
    // restores all four.
    if (journal)
        Journal(PnUndo::kEntAttributes, this, nullptr);
    m_attrib = attrib;
    return 1;
}

short PnDbEntity::SetLayer(const PnDbLayerTableRecord* layer, short journal) {
    if (journal)
        Journal(PnUndo::kEntLayer, this, nullptr);
    // Changes the pointer only. Neither layer's count is touched, so a caller that moves an entity
    // between layers must see to the counts, as MoveToLayer does.
    m_pLayer = const_cast<PnDbLayerTableRecord*>(layer);
    return 1;
}

void PnDbEntity::SetVisible(short on) {
    m_nFlags = on ? (m_nFlags | kVisible) : (m_nFlags & ~kVisible);
}

void PnDbEntity::SetThickness(double t) {
    m_dThickness = t;
    // The flag goes by magnitude, so a negative thickness also counts as thick. The serial forms
    // may omit a flagged value, so one within the tolerance can come back as exactly 0. SetMBox
    // comes last because a derived box may depend on the new value.
    m_nFlags = std::abs(t) <= gvGeoTol ? (m_nFlags | kNoThickness) : (m_nFlags & ~kNoThickness);
    SetMBox();
}

void PnDbEntity::SetExtrusion(const PnGeVector& v) {
    m_extrusion = v;
    // Flag and vector must change together: the serial forms leave the vector out when the flag is
    // set and load (0, 0, 1) in its place.
    m_nFlags = (v == PnGeVector::kZAxis) ? (m_nFlags | kNotExtruded) : (m_nFlags & ~kNotExtruded);
    SetMBox();
}

// Looks two steps up: the direct owner is the container of the entity, and the container's owner
// is the entity that holds it. Null when either step fails or the upper object is not an entity.
const PnDbEntity* PnDbEntity::Holder() const {
    const PnDbObject* owner = Owner();
    return owner ? dynamic_cast<const PnDbEntity*>(owner->Owner()) : nullptr;
}

short PnDbEntity::SetLineType(const std::string& name, short journal) {
    // An unknown name stores null, so the line becomes continuous rather than keeping its old
    // type.
    return SetLineType(LinetypeNamed(name), journal);
}

short PnDbEntity::SetLayer(const std::string& name, short journal) {
    // An unknown name leaves the entity with no layer. As in the pointer form, the counts are not
    // adjusted.
    return SetLayer(LayerNamed(name), journal);
}

// Freezes by-layer colour and line type at the layer's present values, so later changes to the
// layer no longer reach them. A colour of -1 on a layer coloured 3 becomes 3, without a layer 10.
// By-owner markers and the width are left alone.
void PnDbEntity::ModAttribByLayer(short journal) {
    if (journal)
        Journal(PnUndo::kEntAttributes, this, nullptr);
    if (m_attrib.color == -1)
        m_attrib.color = m_pLayer ? m_pLayer->Color() : static_cast<std::int16_t>(10);
    if (m_attrib.linetype == GfLtypeByLayer())
        m_attrib.linetype = m_pLayer ? m_pLayer->Linetype() : nullptr;
}

namespace {

std::string LinetypeName(const PnDbLinetypeTableRecord* lt) {
    // Markers are recognised by address and must be tested before Name() is asked, so that they
    // report their fixed words.
    if (lt == GfLtypeByLayer())
        return "BYLAYER";
    if (lt == GfLtypeByOwner())
        return "BYOWNER";
    return lt ? lt->Name() : std::string("SOLID");
}

} // namespace

// Gives the stored setting, markers included. _LineType gives the name after the markers are
// resolved.
void PnDbEntity::LineType(std::string& name) const {
    name = LinetypeName(m_attrib.linetype);
}

void PnDbEntity::_LineType(std::string& name) const {
    const PnDbEntity* e = this;
    PnDbLinetypeTableRecord* lt = m_attrib.linetype;
    // Climbs until some holder has a type of its own. An entity BYOWNER in a holder BYOWNER in one
    // using "DASHED" yields "DASHED"; running out of holders yields "SOLID".
    while (lt == GfLtypeByOwner()) {
        e = e->Holder();
        if (!e) {
            name = "SOLID";
            return;
        }
        lt = e->m_attrib.linetype;
    }
    // The layer asked is that of the entity where the climb stopped, not necessarily this one's.
    if (lt == GfLtypeByLayer())
        lt = e->m_pLayer ? e->m_pLayer->Linetype() : nullptr;
    name = LinetypeName(lt == GfLtypeByLayer() || lt == GfLtypeByOwner() ? nullptr : lt);
}

void PnDbEntity::Layer(std::string& name) const {
    name = m_pLayer ? m_pLayer->Name() : std::string();
}

// c is both input and output: the caller passes the colour to resolve, which need not be the
// entity's own.
void PnDbEntity::GetCurColor(std::int16_t& c) const {
    if (c == -5)
        return;
    // An entity with a pick record shows as -3 whatever its colour. Only -8 gets past this, and -5
    // has already returned.
    if (c != -8 && m_pPickEnt) {
        c = -3;
        return;
    }
    ResolveColor(c, false);
}

// Starts from the stored colour and ignores the pick record, so it gives the true colour even
// while the entity is picked.
void PnDbEntity::_GetCurColor(std::int16_t& c) const {
    c = m_attrib.color;
    ResolveColor(c, true);
}

void PnDbEntity::ResolveColor(std::int16_t& c, bool own) const {
    // Without an owner BYOWNER is 0 (9 for the entity's own colour).
    const std::int16_t none = own ? 9 : 0;
    PsAttrib lent;
    if (c == -2 && LentAttrib(Owner(), lent)) {
        // In a symbol definition: the instance drawing it lent its colour.
        c = lent.color;
        // A lent colour that is itself by owner has nothing further to refer to, so the fallback
        // ends the search.
        if (c == -2)
            c = none;
    } else if (c == -2) {
        // Recurses with the same variant, so whether pick records count stays the same all the way
        // up.
        const PnDbEntity* holder = Holder();
        if (holder && own)
            holder->_GetCurColor(c);
        else if (holder)
            holder->GetCurColor(c);
        else
            c = none;
        if (c == -2)
            c = none;
    }
    // Runs last so that a by-layer colour lent by the instance is looked up on this entity's own
    // layer. A holder reached by recursion has already used its own layer.
    if (c == -1)
        c = m_pLayer ? m_pLayer->Color() : static_cast<std::int16_t>(10);
}

// Call before altering geometry, since the record must hold the old shape.
void PnDbEntity::JournalGeometry(short journal) {
    if (journal)
        Journal(PnUndo::kEntGeometry, this, nullptr);
}

// One entry for both directions, so a derived kind supplies only WriteGeometry and ReadGeometry.
// The two must handle the same fields in the same order, and withZ must be the same on reading as
// on writing.
void PnDbEntity::GeometryForm(PnArchive& ar, bool withZ) {
    if (ar.IsStoring())
        WriteGeometry(ar, withZ);
    else
        ReadGeometry(ar, withZ);
}

void PnDbEntity::GeometryUndo(char op, PnArchive& ar, void* extra) {
    if (op != PnUndo::kEntGeometry) {
        // Named explicitly so the call is not virtual. A derived UndoDataIO that forwards to
        // GeometryUndo would otherwise be called again without end.
        PnDbEntity::UndoDataIO(op, ar, extra);
        return;
    }
    // The journal keeps z whatever the model is; loading first journals the
    // present state so that the step can be redone.
    if (!ar.IsStoring())
        Journal(PnUndo::kEntGeometry, this, nullptr);
    GeometryForm(ar, true);
}

void PnDbEntity::WriteGeometry(PnArchive&, bool) const {}

void PnDbEntity::ReadGeometry(PnArchive&, bool) {}

void PnDbEntity::GetCurLinetype(PnDbLinetypeTableRecord*& ltype) const {
    ltype = m_attrib.linetype;
    PsAttrib lent;
    if (ltype == GfLtypeByOwner() && LentAttrib(Owner(), lent)) {
        ltype = lent.linetype;
    } else if (ltype == GfLtypeByOwner()) {
        const PnDbEntity* holder = Holder();
        // Cleared first so that a missing holder means continuous. A holder's answer is already
        // resolved against its own layer.
        ltype = nullptr;
        if (holder)
            holder->GetCurLinetype(ltype);
        if (ltype == GfLtypeByOwner())
            ltype = nullptr;
    }
    if (ltype == GfLtypeByLayer())
        ltype = m_pLayer ? m_pLayer->Linetype() : nullptr;
    // A layer that names a marker draws continuous.
    if (ltype == GfLtypeByLayer() || ltype == GfLtypeByOwner())
        ltype = nullptr;
}

void PnDbEntity::GetCurWidth(double& width) const {
    width = m_attrib.width;
    // Markers are told by the whole part: -1.0 gives -1 and -2.0 gives -2, while a real width such
    // as 0.35 gives 0 and is returned as it is.
    int code = static_cast<int>(width);
    PsAttrib lent;
    if (code == -2 && LentAttrib(Owner(), lent)) {
        width = lent.width == -2.0 ? 0.0 : lent.width;
        // Recomputed from the borrowed value: a lent by-layer width is then taken from this
        // entity's own layer below, while a real width passes through.
        code = width == -1.0 ? -1 : 0;
    } else if (code == -2) {
        width = 0.0;
        if (const PnDbEntity* holder = Holder())
            holder->GetCurWidth(width);
        if (width == -2.0)
            width = 0.0;
        code = width == -1.0 ? -1 : 0;
    }
    // Without a layer a by-layer width falls back to 0.
    if (code == -1)
        width = m_pLayer ? m_pLayer->Width() : 0.0;
}

void PnDbEntity::GetCurColorLinetype(std::int16_t& c, PnDbLinetypeTableRecord*& ltype) const {
    GetCurColor(c);
    GetCurLinetype(ltype);
}

PnDbEntity::DrawAttrib PnDbEntity::DrawAttributes(const PnGL* gl) const {
    DrawAttrib a;
    // While a dependent symbol is drawn, the owner's colour replaces the entity's own, unless it
    // is -9. The value chosen is still resolved below, so it may be a marker.
    a.colour = (gl && (gl->m_nFlag & PnGL::kDependentColor) && gl->m_nOwnerColor != -9)
                   ? gl->m_nOwnerColor
                   : m_attrib.color;
    GetCurColorLinetype(a.colour, a.ltype);
    GetCurWidth(a.width);
    return a;
}

bool PnDbEntity::PrepareDraw(PnGL* gl, DrawAttrib& out, bool boxTest) {
    // The tests run before the attributes are resolved, so hidden or distant entities cost little.
    // When either fails, out is left untouched.
    if (!gl || SkipDispWDI(gl, 1))
        return false;
    if (boxTest && BoxOutTest(gl))
        return false;
    out = DrawAttributes(gl);
    // False tells the caller not to draw: either the resolved colour is -10, or DrawAsPoint has
    // answered for the entity.
    return out.colour != -10 && !DrawAsPoint(gl, out.colour);
}

short PnDbEntity::BoxOutTest(PnGL* gl) const {
    // Returns 1 for out of view and 0 for possibly visible. Without a target everything counts as
    // out.
    if (!gl)
        return 1;
    if (!gl->m_n3DMode) {
        if (gl->m_nFlag & PnGL::kMatrixOn)
            return gl->_CoarseMinMaxTest(m_minPt, m_maxPt) ? 0 : 1;
        // Strict comparisons keep a box that only touches the view. An entity whose box was never
        // set is dropped, as its inverted minimum lies beyond any ordinary view.
        return m_maxPt.x < gl->m_vdcMin.x || m_maxPt.y < gl->m_vdcMin.y ||
                       m_minPt.x > gl->m_vdcMax.x || m_minPt.y > gl->m_vdcMax.y
                   ? 1
                   : 0;
    }
    // In 3D nothing is culled when printing.
    if (gl->m_bPrinting)
        return 0;
    // Copies, because gfBoxTransform changes the corners it is given and the stored box must stay
    // as it is.
    PnGePoint lo = m_minPt;
    PnGePoint hi = m_maxPt;
    // Inside a symbol drawn in 3D the matrix is off but holds the placement.
    if ((gl->m_nFlag & PnGL::kMatrixOn) || gvSymEnt3DDraw)
        gfBoxTransform(gl->m_matrix, lo, hi);
    long x = 0;
    long y = 0;
    gl->VDCtoDC(PnGePoint((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2), x, y);
    long r = 0;
    gl->VDLtoDL(lo.DistanceTo(hi), r);
    // Tests a circle round the projected centre whose radius is the full diagonal, twice what is
    // needed, so it errs towards drawing. A flat 30 by 40 box has diagonal 50; at one unit per
    // pixel with its centre at x = -40 it reaches x = 10 and is kept.
    return x - r <= gl->m_nWidth && x + r >= 0 && y - r <= gl->m_nHeight && y + r >= 0 ? 0 : 1;
}

short PnDbEntity::SkipDisp() const {
    // Looks only at the visible flag and the layer being off. The display masks and frozen layers
    // are left to SkipDispWDI.
    return !Visible() || (m_pLayer && m_pLayer->IsOff()) ? 1 : 0;
}

// ---- slots: boxes and picking -----------------------------------------

void PnDbEntity::SetMBox() {}

int PnDbEntity::RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int&,
                         unsigned short** stretch) {
    // Cleared up front so the caller never reads a stale pointer, since this version supplies no
    // stretch marks.
    if (stretch)
        *stretch = nullptr;
    // In command mode 8 bit 0x10 is ignored: 0x30 acts as 0x20, and 0x10 acts as 0, which accepts
    // only full containment.
    if (gp && gp->m_nCurCommandMode == 8)
        mode &= ~0x10;
    const int kind = mode & 0x30;
    // Kind 0x20 skips containment and tests edges only, kind 0 tests containment only, the others
    // try both. Containment is strict, so a box touching the border is not inside. The right limit
    // comes from p2 and the upper one from p3.
    if (kind != 0x20) {
        if (m_minPt.x > p1.x && m_minPt.y > p1.y && m_maxPt.x < p2.x && m_maxPt.y < p3.y)
            return 1;
        if (kind == 0)
            return 0;
    }
    const PnGePoint corners[4] = {m_minPt, PnGePoint(m_maxPt.x, m_minPt.y, 0.0), m_maxPt,
                                  PnGePoint(m_minPt.x, m_maxPt.y, 0.0)};
    // Corners run in order round the box, and the modulo closes it with the edge from corner 3
    // back to corner 0.
    for (int i = 0; i < 4; ++i) {
        PnGeLine edge(corners[i], corners[(i + 1) % 4], kPeSegment);
        int count = 0;
        if (edge.RectPick(mode, p1, p2, p3, count, nullptr))
            return 1;
    }
    return 0;
}

int PnDbEntity::IntersectWith(const PnDbEntity*, int& count, PnGePoint*, double, short) const {
    // The count is cleared even though no intersection is computed, so callers can rely on it
    // after any result.
    count = 0;
    return 0;
}

int PnDbEntity::IntersectWith(const PnDbEntity*, int& count, PnGePoint*, PnArrayTemplate<double>&,
                              PnArrayTemplate<double>&, double, short) const {
    count = 0;
    return 0;
}

short PnDbEntity::TwoPointPick(int mode, const PnGePoint& p1, const PnGePoint& p2, short& stretch,
                               double) {
    stretch = 0;
    const int kind = mode & 0x30;
    if (kind != 0x20) {
        // Strictly inside answers 1. With either bit of 0x600 set, stretch gets 15, all four low
        // bits.
        if (m_minPt.x > p1.x && m_maxPt.x < p2.x && m_minPt.y > p1.y && m_maxPt.y < p2.y) {
            if (mode & 0x600)
                stretch = 15;
            return 1;
        }
        if (kind == 0)
            return 0;
    }
    const bool overlaps =
        m_minPt.x <= p2.x && m_maxPt.x >= p1.x && m_minPt.y <= p2.y && m_maxPt.y >= p1.y;
    // -999 says only that the boxes meet, touching included, not that the entity itself is hit.
    // With kind 0x20, a window (0,0) to (10,10) and a box (8,8) to (12,12) give -999; a box
    // starting at x = 11 gives 0.
    return overlaps ? -999 : 0;
}

short PnDbEntity::HitTest(int, const PnGePoint&, const PnGePoint&, double&, PnArrayTemplate<void*>&,
                          double) {
    return 0;
}

short PnDbEntity::GetHandlePoint(const PnGePoint&, double) {
    return -1;
}

short PnDbEntity::CheckPointOnVtx(const PnGePoint&, double) {
    return 0;
}

short PnDbEntity::GetOsnapPoints(short, const PnGePoint&, const PnGePoint&,
                                 PnArrayTemplate<PnGePoint>&, PnArrayTemplate<void*>&, double) {
    return 0;
}

PnDbMetaFile* PnDbEntity::ConvertToMeta() {
    return nullptr;
}

short PnDbEntity::Draw(PnGL*) {
    return 0;
}

short PnDbEntity::SkipDispWDI(PnGL* gl, short drawing) {
    if (!Visible())
        return 1;
    // Maps the kind to a bit number in the display mask. Kind 101 is split by subtype: 103 becomes
    // 22, 104 becomes 23 and the rest 24.
    int k = EntType();
    if (k == 2 && _EntType() == kPeCircle)
        k = 5;
    else if (k == 16)
        k = _EntType();
    else if (k == 101)
        k = _EntType() == 103 ? 22 : _EntType() == 104 ? 23 : 24;
    // The mask is chosen by the colour as displayed, so markers and pick state must be resolved
    // first.
    std::int16_t c = m_attrib.color;
    GetCurColor(c);
    // Special negative colours, such as -3 for a picked entity, bypass layer state and masks
    // alike.
    if (c < 0)
        return 0;
    short skip = 0;
    // Kind 13 stays displayable on a layer that is off. The range check keeps the shift within 32
    // bits, so kinds outside 0 to 31 are never masked. Kind 5, for example, needs bit 0x20 in the
    // mask for its colour.
    if (k != 13 && m_pLayer && m_pLayer->IsOff())
        skip = 1;
    else if (gl && k >= 0 && k < 32)
        skip = (gl->DisplayMask(c) & (1u << k)) ? 0 : 1;
    // A frozen layer hides its entities here only when actually drawing to a printer or plot; the
    // picking test passes 0 for drawing and is not affected.
    const bool printing = (gl && gl->m_bPrinting) || (gp && gp->m_bPlotting);
    if (drawing && printing && !skip && m_pLayer && m_pLayer->IsFrozen())
        skip = 1;
    return skip;
}

short PnDbEntity::SkipPickWDI(PnGL* gl) {
    if (SkipDispWDI(gl, 0))
        return 1;
    // Entities on a locked layer cannot be picked, except while command 167 runs.
    if (m_pLayer && !(gp && gp->m_nCurCommand == 167))
        return m_pLayer->IsLocked();
    return 0;
}

void PnDbEntity::MoveStretchPointsAt(const PnArrayTemplate<int>&, const PnGeVector&) {}

short PnDbEntity::IsOn(const PnGePoint& p, double tol) {
    // Accepts any point in the box grown by tol on each side, edges included. This is only a box
    // test, so a point inside the box but off the curve also passes.
    return p.x >= m_minPt.x - tol && p.x <= m_maxPt.x + tol && p.y >= m_minPt.y - tol &&
                   p.y <= m_maxPt.y + tol
               ? 1
               : 0;
}

short PnDbEntity::Osnap(PnGeMatrix, PnGePoint*, int, double, double&, int&) {
    return 0;
}

PeEntityType PnDbEntity::EntType() const {
    return kPeUndefinedEnt;
}

short PnDbEntity::_EntType() const {
    return -1;
}

short PnDbEntity::_Stretch(short which, const PnGeVector& delta, unsigned short*) {
    // Moves the entity only when both low bits are set; with one bit alone nothing happens. The z
    // part of the displacement is dropped.
    if ((which & 3) != 3)
        return 0;
    _Xform(PnGeMatrix::Translation(PnGeVector(delta.x, delta.y, 0.0)));
    return 1;
}

// A null result means the entity was transformed in place. An override may return a new entity
// when its kind cannot hold the result, and _XformCopy then discards the old one.
PnDbEntity* PnDbEntity::_Xform(const PnGeMatrix& m) {
    gfBoxTransform(m, m_minPt, m_maxPt);
    return nullptr;
}

short PnDbEntity::Explode(PnObList&, const PnDbObject*) {
    return 0;
}

void PnDbEntity::UndoDataIO(char op, PnArchive& ar, void*) {
    if (op != PnUndo::kEntAttributes && op != PnUndo::kEntLayer)
        return;
    if (ar.IsStoring()) {
        // Line type and layer are stored as handles, not pointers, and turned back into objects on
        // loading. The loading branch below must read the fields in this same order.
        if (op == PnUndo::kEntAttributes)
            ar << m_attrib.color << GfLtypeHandle(m_attrib.linetype) << m_attrib.width
               << m_attrib.scale;
        else
            ar << (m_pLayer ? m_pLayer->Handle() : static_cast<std::int32_t>(-1));
        return;
    }
    // So that the step can be redone.
    Journal(op, this, nullptr);
    if (op == PnUndo::kEntAttributes) {
        std::int32_t ltype = 0;
        ar >> m_attrib.color >> ltype >> m_attrib.width >> m_attrib.scale;
        m_attrib.linetype = GfLtypeFromHandle(ltype, true);
        return;
    }
    std::int32_t layer = -1;
    ar >> layer;
    // Goes through MoveToLayer so undo keeps the layer counts right. Both -1 and a handle that no
    // longer finds a layer leave the entity on none, whereas Serialize falls back to layer "0".
    MoveToLayer(this, layer == -1 ? nullptr : LayerFromHandle(layer));
}

void PnDbEntity::Measure(std::string& text) {
    text = "\r\n" + (gp ? gp->GetString(10) : std::string());
}

short PnDbEntity::Draw3D(PnGL* gl) {
    if (!gp || !gp->m_bGLSelectName)
        return Draw(gl);
    // Off while drawing, so that nested Draw3D calls go straight to Draw, then set again for the
    // next entity.
    gp->m_bGLSelectName = 0;
    const short drawn = Draw(gl);
    gp->m_bGLSelectName = 1;
    return drawn;
}

void PnDbEntity::SetElevation(double, short) {}

void PnDbEntity::EnqGeoEntities(PnPtrList&) {}

void PnDbEntity::SetFileCode(std::int16_t) {}

std::int16_t PnDbEntity::MdbRecordCode() const {
    const int kind = EntType();
    // Kinds 16 and 1000 are recorded under their general kind, all others under their subtype.
    return kind == 16 || kind == 1000 ? static_cast<std::int16_t>(kind) : _EntType();
}

PnDbEntity* PnDbEntity::MakeProxyEntity() {
    return nullptr;
}

PnDbSymbolTableRecord* PnDbEntity::StyleOf(short) const {
    return nullptr;
}

short PnDbEntity::ReplaceStyle(short, const PnDbSymbolTableRecord*, PnDbSymbolTableRecord*) {
    return 0;
}

// ---- copying, transforming, taking places -----------------------------

PnDbObject& PnDbEntity::SetDataFrom(const PnDbObject* other) {
    PnDbObject::SetDataFrom(other);
    const auto* e = dynamic_cast<const PnDbEntity*>(other);
    // An object that is not an entity contributes only its PnDbObject part.
    if (!e || e == this)
        return *this;
    m_minPt = e->m_minPt;
    m_maxPt = e->m_maxPt;
    m_attrib = e->m_attrib;
    // Each entity on a layer counts once on it.
    MoveToLayer(this, e->m_pLayer);
    // Flags, thickness and extrusion are copied as a set and so stay consistent. The box was
    // copied too, so SetMBox is not needed.
    m_nFlags = e->m_nFlags;
    m_dThickness = e->m_dThickness;
    m_extrusion = e->m_extrusion;
    return *this;
}

PnDbObject* PnDbEntity::_Copy() const {
    // Creates an object of the actual derived class, so that class must support creation by its
    // runtime class.
    PnObject* made = GetRuntimeClass()->CreateObject();
    auto* copy = dynamic_cast<PnDbEntity*>(made);
    if (!copy) {
        delete made;
        return nullptr;
    }
    // The copy is attached to no list yet. It belongs to the caller until AddedTo places it.
    copy->SetDataFrom(this);
    return copy;
}

namespace {

// Into the owner's list, or the current part's data.
PnDbEntity* AddedTo(PnDbEntity* e, const PnDbObject* owner) {
    // Lets Copy and XformCopy pass a failed copy straight through.
    if (!e)
        return nullptr;
    // An owner that is null or not a symbol table record sends the entity to the current part.
    // Without a link it is returned unattached.
    if (auto* holder = dynamic_cast<PnDbSymbolTableRecord*>(const_cast<PnDbObject*>(owner))) {
        holder->AddEntity(e);
        return e;
    }
    if (PnEntityModelLink* link = GfEntityModelLink())
        link->AddToCurrentPart(e);
    return e;
}

} // namespace

PnDbEntity* PnDbEntity::Copy(const PnDbObject* owner) const {
    return AddedTo(dynamic_cast<PnDbEntity*>(_Copy()), owner);
}

PnDbEntity* PnDbEntity::_XformCopy(const PnGeMatrix& m) const {
    auto* copy = dynamic_cast<PnDbEntity*>(_Copy());
    if (!copy)
        return nullptr;
    // When _Xform returns another entity, the copy is only an intermediate and is freed here. The
    // caller owns whichever one comes back.
    if (PnDbEntity* replacement = copy->_Xform(m)) {
        delete copy;
        return replacement;
    }
    return copy;
}

PnDbEntity* PnDbEntity::XformCopy(const PnGeMatrix& m, const PnDbObject* owner) const {
    return AddedTo(_XformCopy(m), owner);
}

int PnDbEntity::IntersectWith(const PnGeMatrix& m1, const PnDbEntity* other, const PnGeMatrix& m2,
                              int& count, PnGePoint* pts, double tol, short flag) const {
    count = 0;
    if (!other)
        return 0;
    if (gp && gp->m_bBoxPreTest == 1) {
        PnGePoint a0 = m_minPt, a1 = m_maxPt, b0 = other->m_minPt, b1 = other->m_maxPt;
        if (b0.x > a1.x || b0.y > a1.y || b1.x < a0.x || b1.y < a0.y)
            return 0;
    }
    // The identity needs no copy. Others use _XformCopy rather than XformCopy, so the temporaries
    // never enter a drawing list and are freed on every return.
    std::unique_ptr<PnDbEntity> c1(m1 == PnGeMatrix::m_Identity ? nullptr : _XformCopy(m1));
    std::unique_ptr<PnDbEntity> c2(m2 == PnGeMatrix::m_Identity ? nullptr : other->_XformCopy(m2));
    const PnDbEntity* a = c1 ? c1.get() : this;
    const PnDbEntity* b = c2 ? c2.get() : other;
    // Tells a copy that failed from one that was not needed. The answer is then no intersection,
    // with count already 0.
    if ((m1 != PnGeMatrix::m_Identity && !c1) || (m2 != PnGeMatrix::m_Identity && !c2))
        return 0;
    return a->IntersectWith(b, count, pts, tol, flag);
}

PnDbEntity* PnDbEntity::Xform(const PnGeMatrix& m) {
    // Always journals, passing the matrix along as well. _Xform is the silent form for copies and
    // temporaries. A non-null result is a replacement that the caller must put in this entity's
    // place.
    Journal(PnUndo::kEntGeometry, this, const_cast<PnGeMatrix*>(&m));
    return _Xform(m);
}

short PnDbEntity::Stretch(short which, const PnGeVector& delta, unsigned short* marks) {
    // Recorded even when _Stretch then moves nothing.
    Journal(PnUndo::kEntGeometry, this, nullptr);
    return _Stretch(which, delta, marks);
}

void PnDbEntity::InitMiscData(PnDbEntity* other) {
    // With no source the entity is cut loose: no handle, layer, order position or owner. The layer
    // pointer is simply cleared, without telling the layer.
    if (!other) {
        SetHandle(-1);
        UdListPointer() = nullptr;
        m_pLayer = nullptr;
        m_orderPos = nullptr;
        SetOwner(nullptr);
        return;
    }
    PnDbModel* model = CurModel();
    const std::int32_t h = other->Handle();
    // The handle is set directly only when there is no stub manager, the handle is -1, or the
    // mapping was refused.
    if (!(GfStubsOf(model) && h != -1 && GfStubsOf(model)->MapHandleToObj(h, this)))
        SetHandle(h);
    UdListPointer() = other->UdListPointer();
    m_attrib = other->m_attrib;
    // This entity steps into the other's place, so the layer pointer is taken over without
    // AddEntity. Flags, thickness and extrusion remain its own.
    m_pLayer = other->m_pLayer;
    m_minPt = other->m_minPt;
    m_maxPt = other->m_maxPt;
    SetOwner(other->Owner());
    m_orderPos = other->m_orderPos;
    if (PnEntityModelLink* link = GfEntityModelLink())
        link->TakeOrderPlace(this, other);
}

// ---- serial forms ------------------------------------------------------

void PnDbEntity::Serialize(PnArchive& ar) {
    PnDbObject::Serialize(ar);
    // Undo records keep every field at full precision and ignore the model's version, so an undo
    // brings back the exact values.
    const bool exact = m_bUndoRecord != 0;
    const double version = GfModelVersion();
    const bool model3D = exact || GfModel3D() != 0;
    const bool v216 = !exact && version >= 2.16;
    if (ar.IsStoring()) {
        // Older records lead with the box and keep wide numbers: a drawing
        // kept at its file's version must read back what it wrote.
        const bool old = !exact && version < 1.6;
        if (old)
            ar << m_minPt.x << m_minPt.y << m_maxPt.x << m_maxPt.y;
        ar << m_attrib.color << GfLtypeHandle(m_attrib.linetype);
        // From 1.6 on, width and scale are stored as floats and lose precision; undo records and
        // older formats keep doubles. The loading branch makes the same choice.
        if (exact || old)
            ar << m_attrib.width << m_attrib.scale;
        else
            ar << static_cast<float>(m_attrib.width) << static_cast<float>(m_attrib.scale);
        ar << (m_pLayer ? m_pLayer->Handle() : static_cast<std::int32_t>(-1));
        // Must precede thickness and extrusion, because the reader needs the flags to know whether
        // those follow. Omission starts at 2.16, where flags are always present.
        if (exact || version > 2.03)
            ar << m_nFlags;
        if (model3D) {
            if (!(v216 && (m_nFlags & kNoThickness)))
                ar << m_dThickness;
            if (!(v216 && (m_nFlags & kNotExtruded)))
                ar << m_extrusion.x << m_extrusion.y << m_extrusion.z;
        }
        return;
    }
    if (!exact)
        RefuseNewerFormat();
    if (!exact && version < 1.6) {
        ar >> m_minPt.x >> m_minPt.y >> m_maxPt.x >> m_maxPt.y;
        // The older record holds only x and y of the box.
        m_minPt.z = m_maxPt.z = 0.0;
    }
    ar >> m_attrib.color;
    // In files up to 1.62 a stored 10 is turned into 256, which the next check lets through;
    // anything above 260 becomes by layer.
    if (!exact && version <= 1.62 && m_attrib.color == 10)
        m_attrib.color = 256;
    if (m_attrib.color > 260)
        m_attrib.color = -1;
    std::int32_t ltype = 0;
    ar >> ltype;
    m_attrib.linetype = GfLtypeFromHandle(ltype, true);
    if (exact || version < 1.6) {
        ar >> m_attrib.width >> m_attrib.scale;
    } else {
        float w = 0.0f;
        float s = 1.0f;
        ar >> w >> s;
        m_attrib.width = w;
        m_attrib.scale = s;
    }
    std::int32_t layer = -1;
    ar >> layer;
    PnDbLayerTableRecord* on = LayerFromHandle(layer);
    // A handle that finds no layer puts the entity on layer "0" instead of leaving it without one.
    MoveToLayer(this, on ? on : ModelLayerZero());
    if (exact || version > 2.03)
        ar >> m_nFlags;
    if (model3D) {
        // An omitted value must be set explicitly, since the entity may have taken a current
        // thickness when it was constructed.
        if (v216 && (m_nFlags & kNoThickness))
            m_dThickness = 0.0;
        else
            ar >> m_dThickness;
        if (v216 && (m_nFlags & kNotExtruded))
            m_extrusion = PnGeVector(0.0, 0.0, 1.0);
        else
            ar >> m_extrusion.x >> m_extrusion.y >> m_extrusion.z;
        // File records have a downward z turned up, so (0, 0, -1) loads as (0, 0, 1). Undo records
        // keep the sign, so that undo restores exactly what was there.
        if (m_extrusion.z < 0.0 && !exact)
            m_extrusion.z = -m_extrusion.z;
    }
}

Pelor::ErrorStatus PnDbEntity::MdbSerialize(PnMdbFiler* filer) {
    PnDbObject::MdbSerialize(filer);
    if (filer->IsStoring()) {
        // The low four bits are the entity's own flags; the high four say which optional fields
        // follow. With scale 1, width 0.5, no line type and layer "0", only 0x20 is added.
        std::uint8_t flags = m_nFlags & 0x0F;
        if (std::abs(m_attrib.scale - 1.0) >= gvGeoTol)
            flags |= 0x10;
        if (std::abs(m_attrib.width) >= gvGeoTol)
            flags |= 0x20;
        if (m_attrib.linetype)
            flags |= 0x40;
        if (m_pLayer && !GfSameRecordName(m_pLayer->Name(), "0"))
            flags |= 0x80;
        *filer << m_attrib.color << flags;
        if (!(flags & kNotExtruded))
            filer->SaveVector(m_extrusion);
        if (!(flags & kNoThickness))
            *filer << m_dThickness;
        if (flags & 0x10)
            *filer << static_cast<float>(m_attrib.scale);
        if (flags & 0x20)
            *filer << static_cast<float>(m_attrib.width);
        if (flags & 0x40) {
            const int i = filer->GetLtypeIndex(m_attrib.linetype);
            // The index is written even when the lookup failed, because the flag already promises
            // the field and the reader would otherwise lose its place.
            if (i < 0)
                filer->NoteProblem("entities whose line type is not in the line type table");
            *filer << static_cast<std::int16_t>(i);
        }
        if (flags & 0x80) {
            const int i = filer->GetLayerIndex(m_pLayer);
            if (i < 0)
                filer->NoteProblem("entities whose layer is not in the layer table");
            *filer << static_cast<std::int16_t>(i);
        }
        return Pelor::eOk;
    }
    RefuseNewerFormat();
    std::uint8_t flags = 0;
    *filer >> m_attrib.color >> flags;
    if (!(flags & kNotExtruded))
        filer->LoadVector(m_extrusion);
    else
        m_extrusion = PnGeVector(0.0, 0.0, 1.0);
    if (!(flags & kNoThickness))
        *filer >> m_dThickness;
    else
        m_dThickness = 0.0;
    float f = 1.0f;
    if (flags & 0x10) {
        *filer >> f;
        m_attrib.scale = f;
    } else {
        m_attrib.scale = 1.0;
    }
    if (flags & 0x20) {
        *filer >> f;
        m_attrib.width = f;
    }
    std::int16_t index = 0;
    if (flags & 0x40) {
        *filer >> index;
        m_attrib.linetype = filer->GetLtype(index);
    } else {
        m_attrib.linetype = nullptr;
    }
    // Used when bit 0x80 is clear, which on storing means layer "0" or no layer at all.
    PnDbLayerTableRecord* layer = filer->DefaultLayer();
    if (flags & 0x80) {
        *filer >> index;
        layer = filer->GetLayer(index);
    }
    MoveToLayer(this, layer);
    if (m_attrib.color > 260)
        m_attrib.color = -1;
    // The high bits served only as presence marks in the record. They are set back to ones, as in
    // a new entity: 0x2F becomes 0xFF.
    m_nFlags = flags | 0xF0;
    return Pelor::eOk;
}
