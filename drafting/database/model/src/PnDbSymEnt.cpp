/*
 * Places a symbol definition in a drawing: the instance holds a pointer to the definition, a 2 by
 * 3 matrix and the same placement as factors (origin, scales, angle in degrees), plus an optional
 * list of attributes that it owns. Matrix and factors must agree, so a change to one is followed
 * by UpdateMatrix or UpdateFactor, and then by SetMBox. The definition keeps a list of its
 * instances, which SetSymDef, the destructor and ResolveDef maintain. The stored forms write a
 * handle or a path and name in place of the pointer, and reading turns these back into a
 * definition. Explosion and the geometry queries pass the definition's contents through the
 * matrix.
 */
#include "pnstore/PnDbSymEnt.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "PnEntityForms.h"
#include "dvplatform/DvStack.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeEntity.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnHostFiles.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbSymEnt, PnDbEntity, 0)

int gvSymEnt3DDraw = 0;

namespace {

// Degrees in one radian. The angle field is in degrees while the matrix takes radians, so the
// value is divided by this on its way into the matrix and multiplied on its way out.
constexpr double kDeg = 180.0 / std::numbers::pi;

PnDbModel* CurModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

bool OnLayerZero(const PnDbEntity* e) {
    return e->Layer() && e->Layer()->Name() == "0";
}

// Attribute lists may hold instances with lists of their own; a record
// nested deeper than any drawing does is refused before the stack runs out.
constexpr int kMaxListDepth = 32;
int gListDepth = 0;

class ListDepth {
public:
    ListDepth() {
        // The count is taken back before the throw because a destructor does not run for an object
        // whose constructor fails; without that, each refused record would use up a level for
        // good. With a limit of 32, the 33rd list open at the same time is refused.
        if (++gListDepth > kMaxListDepth || !dvp::StackHasRoom()) {
            --gListDepth;
            throw PnArchiveException(PnArchiveException::badData,
                                     "symbol instance: attribute lists nested too deep");
        }
    }
    ~ListDepth() { --gListDepth; }
    ListDepth(const ListDepth&) = delete;
    ListDepth& operator=(const ListDepth&) = delete;
};

// One routine serves both directions, which keeps the order of the six values the same: first row,
// then second, with the shift in the third column.
void MatrixForm(PnArchive& ar, PnGeMatrix& m) {
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            if (ar.IsStoring())
                ar << m(r, c);
            else
                m(r, c) = pnent::ReadFinite(ar, "symbol instance: matrix");
        }
}

} // namespace

// Returns false and leaves out untouched if the owner is not a symbol definition.
bool GfSymDefAttrib(const PnDbObject* owner, PsAttrib& out) {
    const auto* def = dynamic_cast<const PnDbSymDefTableRecord*>(owner);
    if (!def)
        return false;
    def->GetAttrib(out);
    return true;
}

// ---- construction -------------------------------------------------------

PnDbSymEnt::PnDbSymEnt() = default;

// Takes the angle in radians, unlike the setters, which take degrees. The matrix is derived from
// the factors before the definition is set, because setting it already computes the box.
PnDbSymEnt::PnDbSymEnt(const PnDbObject* owner, std::int16_t colour,
                       const PnDbLinetypeTableRecord* ltype, double width, double scale,
                       const PnDbLayerTableRecord* layer, PnDbSymDefTableRecord* def,
                       const PnGePoint& origin, double angleRadians, double sx, double sy)
    : PnDbEntity(owner, colour, ltype, width, scale, layer), m_origin(origin), m_dScaleX(sx),
      m_dScaleY(sy), m_dAngle(angleRadians * kDeg) {
    UpdateMatrix();
    SetSymDef(def, 1);
    SetMBox();
}

// Takes the matrix as given and derives the factors from it. The attribute list passes to this
// object, which deletes it in the destructor.
PnDbSymEnt::PnDbSymEnt(const PnDbObject* owner, std::int16_t colour,
                       const PnDbLinetypeTableRecord* ltype, double width, double scale,
                       const PnDbLayerTableRecord* layer, PnDbSymDefTableRecord* def,
                       const PnGeMatrix& matrix, PnDbEntList* attribs)
    : PnDbEntity(owner, colour, ltype, width, scale, layer), m_matrix(matrix), m_pAttribs(attribs) {
    UpdateFactor();
    if (m_pAttribs)
        m_pAttribs->SetListOwner(this);
    SetSymDef(def, 1);
    SetMBox();
}

PnDbSymEnt::~PnDbSymEnt() {
    // The definition has to forget this instance first, or its list would keep a pointer to a
    // destroyed object and it would go on counting as used.
    if (m_pSymDef)
        m_pSymDef->SubtractSymEnt(this);
    m_pSymDef = nullptr;
    delete m_pAttribs;
}

// ---- matrix and factors -------------------------------------------------

void PnDbSymEnt::UpdateMatrix() {
    m_matrix.FillFromFactor(m_origin.x, m_origin.y, m_dScaleX, m_dScaleY, m_dAngle / kDeg);
}

void PnDbSymEnt::UpdateFactor() {
    // The inverse of UpdateMatrix: a turn after scales along the
    // definition's axes (the matrix's columns), mirrored by a negative y
    // scale. The geometry engine's decomposition measures rows, which
    // differs as soon as the scales differ; it serves only for shears.
    const double a = m_matrix(0, 0), b = m_matrix(0, 1);
    const double c = m_matrix(1, 0), d = m_matrix(1, 1);
    const double col1 = std::hypot(a, c);
    const double col2 = std::hypot(b, d);
    m_origin.x = m_matrix(0, 2);
    m_origin.y = m_matrix(1, 2);
    // The columns are perpendicular when their dot product vanishes. The tolerance is relative to
    // their lengths, so tiny and huge scales are judged alike. The rows (1, 0.5) and (0, 1) give
    // 0.5 and count as a shear.
    if (col1 > 0.0 && col2 > 0.0 && std::abs(a * b + c * d) <= 1e-12 * col1 * col2) {
        double angle = std::atan2(c, a) * kDeg;
        if (angle < 0.0)
            angle += 360.0;
        // A tiny negative angle plus 360 can round to exactly 360; it is stored as 0 so that the
        // range stays from 0 up to but not including 360.
        m_dAngle = angle >= 360.0 ? 0.0 : angle;
        m_dScaleX = col1;
        // A mirror is always put on y. Factors of x -2, y 3 and angle 0 come back as x 2, y -3 and
        // angle 180, which is the same matrix, so a caller must not expect the signs it once set.
        m_dScaleY = m_matrix.Det() < 0.0 ? -col2 : col2;
        return;
    }
    // The origin was already taken from the third column, so the one computed here is dropped.
    PnGePoint o;
    m_matrix.GetFactor(o, m_dScaleX, m_dScaleY, m_dAngle);
}

// Returns the former definition. With maintain 0 only the pointer changes, and the caller has to
// keep the definitions' instance lists right.
PnDbSymDefTableRecord* PnDbSymEnt::SetSymDef(PnDbSymDefTableRecord* def, short maintain) {
    PnDbSymDefTableRecord* old = m_pSymDef;
    // Setting the same definition again must not enter this instance a second time.
    if (maintain && old != def) {
        if (old)
            old->SubtractSymEnt(this);
        if (def)
            def->AddSymEnt(this);
    }
    m_pSymDef = def;
    if (def)
        SetMBox();
    return old;
}

// Shared by the setters of single factors: stores the value, brings matrix and box into line and
// returns the old value.
template <class T> T PnDbSymEnt::SetFactor(T& field, const T& value) {
    const T old = field;
    field = value;
    UpdateMatrix();
    SetMBox();
    return old;
}

PnGePoint PnDbSymEnt::SetOrigin(const PnGePoint& p) {
    return SetFactor(m_origin, p);
}

double PnDbSymEnt::SetRotAngle(double degrees) {
    return SetFactor(m_dAngle, degrees);
}

double PnDbSymEnt::SetScaleX(double s) {
    return SetFactor(m_dScaleX, s);
}

double PnDbSymEnt::SetScaleY(double s) {
    return SetFactor(m_dScaleY, s);
}

// The matrix has no z, so this scale shows in the box only when the instance is extruded, through
// ExtrusionPlacement.
double PnDbSymEnt::SetScaleZ(double s) {
    return SetFactor(m_dScaleZ, s);
}

PnGeMatrix PnDbSymEnt::SetMatrix(const PnGeMatrix& m) {
    const PnGeMatrix old = m_matrix;
    m_matrix = m;
    UpdateFactor();
    SetMBox();
    return old;
}

// Sets the fields alone. Matrix and box are out of date until the caller renews them, as Set does.
void PnDbSymEnt::_Set(const PnGePoint& origin, double degrees, double sx, double sy, double sz) {
    m_origin = origin;
    m_dAngle = degrees;
    m_dScaleX = sx;
    m_dScaleY = sy;
    m_dScaleZ = sz;
}

void PnDbSymEnt::Set(const PnGePoint& origin, double degrees, double sx, double sy, double sz) {
    _Set(origin, degrees, sx, sy, sz);
    UpdateMatrix();
    SetMBox();
}

void PnDbSymEnt::Get(PnGePoint& origin, double& angle, double& sx, double& sy) const {
    origin = m_origin;
    angle = m_dAngle;
    sx = m_dScaleX;
    sy = m_dScaleY;
}

void PnDbSymEnt::Get(PnGePoint& origin, double& angle, double& sx, double& sy, double& sz) const {
    Get(origin, angle, sx, sy);
    sz = m_dScaleZ;
}

PnDbSymbolTableRecord* PnDbSymEnt::StyleOf(short recordType) const {
    return recordType == 10 ? m_pSymDef : PnDbEntity::StyleOf(recordType);
}

short PnDbSymEnt::ReplaceStyle(short recordType, const PnDbSymbolTableRecord* from,
                               PnDbSymbolTableRecord* to) {
    if (recordType != 10)
        return PnDbEntity::ReplaceStyle(recordType, from, to);
    // The call takes effect only if from is the definition placed now. A null target is accepted
    // and leaves the instance without a definition, while a record of another class is refused
    // before anything changes.
    if (from != m_pSymDef)
        return 0;
    auto* def = dynamic_cast<PnDbSymDefTableRecord*>(to);
    if (to && !def)
        return 0;
    SetSymDef(def, 1);
    return 1;
}

// An empty result also covers an instance without a definition. The stored forms rely on this: a
// path that is not empty proves that there is a definition whose name can be written.
std::string PnDbSymEnt::Path() const {
    const auto* table =
        m_pSymDef ? dynamic_cast<const PnDbSymDefTable*>(m_pSymDef->Owner()) : nullptr;
    return table ? table->Path() : std::string();
}

short PnDbSymEnt::IsExternal() const {
    return m_pSymDef ? m_pSymDef->IsExternal() : 0;
}

// ---- box and transformation ---------------------------------------------

void PnDbSymEnt::SetMBox() {
    // Without a definition the previous box is left as it is.
    if (!m_pSymDef)
        return;
    PnGePoint lo;
    PnGePoint hi;
    m_pSymDef->GetMBox(lo, hi);
    // The attributes' box is joined to the definition's before the placement is applied, so
    // attributes are taken to lie in the definition's coordinates.
    if (m_pAttribs) {
        PnGePoint alo(GfEmptyBoxMin());
        PnGePoint ahi(GfEmptyBoxMax());
        m_pAttribs->GetMBox(alo, ahi);
        // The box starts out inverted, with its minimum above its maximum, so this holds only if
        // some attribute has filled it.
        if (alo.x <= ahi.x) {
            lo.x = std::min(lo.x, alo.x);
            lo.y = std::min(lo.y, alo.y);
            hi.x = std::max(hi.x, ahi.x);
            hi.y = std::max(hi.y, ahi.y);
        }
    }
    // An empty box stays empty: mapped it would turn into a huge real one.
    if (lo.x > hi.x || lo.y > hi.y) {
        SetBox(lo, hi);
        return;
    }
    if (EntFlags() & kNotExtruded) {
        gfBoxTransform(m_matrix, lo, hi);
        SetBox(lo, hi);
        return;
    }
    // An extruded instance is placed in space by a 3 by 3 matrix, which can hold no shift; the box
    // is turned and scaled first and then moved by the origin.
    double urs[3][3];
    PnGePoint o;
    ExtrusionPlacement(urs, o);
    GfGetMBox(urs, lo, hi);
    lo = lo + PnGeVector(o.x, o.y, o.z);
    hi = hi + PnGeVector(o.x, o.y, o.z);
    SetBox(lo, hi);
}

// Scales first, then turns about z, then changes to the extrusion's axes; the origin goes through
// the last step only. It reads the factors and not the matrix, so they must be up to date.
void PnDbSymEnt::ExtrusionPlacement(double urs[3][3], PnGePoint& origin) const {
    double u[3][3];
    double r[3][3];
    double s[3][3];
    double rs[3][3];
    const double zAxis[3] = {0.0, 0.0, 1.0};
    Extrusion().GetUcsMat(u);
    GfGetRotMat(m_dAngle / kDeg, zAxis, r);
    GfGetScaleMat(m_dScaleX, m_dScaleY, m_dScaleZ, s);
    GfMulMat(r, s, rs);
    GfMulMat(u, rs, urs);
    GfXform3DPt(u, m_origin, origin);
}

PnDbEntity* PnDbSymEnt::_Xform(const PnGeMatrix& m) {
    m_matrix = m * m_matrix;
    // The factors follow the new matrix: moving the origin by m's own
    // translation is wrong for any m that turns or scales about a point.
    UpdateFactor();
    SetMBox();
    return nullptr;
}

// ---- copying ------------------------------------------------------------

PnDbObject& PnDbSymEnt::SetDataFrom(const PnDbObject* other) {
    const auto* src = dynamic_cast<const PnDbSymEnt*>(other);
    if (!src || src == this)
        return *this;
    PnDbEntity::SetDataFrom(other);
    m_matrix = src->m_matrix;
    m_origin = src->m_origin;
    m_dScaleX = src->m_dScaleX;
    m_dScaleY = src->m_dScaleY;
    m_dScaleZ = src->m_dScaleZ;
    m_dAngle = src->m_dAngle;
    // The attributes are copied in depth and owned by this object; sharing the list would have two
    // destructors delete it.
    if (src->m_pAttribs) {
        delete m_pAttribs;
        m_pAttribs = static_cast<PnDbEntList*>(src->m_pAttribs->_Copy());
        m_pAttribs->SetListOwner(this);
    }
    // Comes last because it computes the box, which needs the matrix and the attributes. It also
    // enters the copy in the definition's instance list, so the copy keeps the definition in use.
    SetSymDef(src->m_pSymDef, 1);
    return *this;
}

PnDbObject* PnDbSymEnt::_Copy() const {
    auto* copy = new PnDbSymEnt();
    copy->SetDataFrom(this);
    return copy;
}

// ---- stored forms -------------------------------------------------------

void PnDbSymEnt::ResolveDef(const std::string& path, const std::string& name, std::int32_t handle,
                            bool archive, PnDbStubManager* filerHandles) {
    PnDbModel* model = CurModel();
    PnDbSymDefTableRecord* def = nullptr;
    // An empty path means that the definition belongs to the drawing and is found by handle.
    // Otherwise it lies in a library: archives before version 1.4 hold a handle into it, while
    // later archives and the MDB form hold a name.
    if (path.empty()) {
        PnDbStubManager* stubs = archive ? (model ? model->StubManager() : nullptr) : filerHandles;
        def = stubs ? dynamic_cast<PnDbSymDefTableRecord*>(stubs->At(handle)) : nullptr;
    } else {
        // If no existing file is found for it, the stored path itself is used to ask for the
        // library.
        const std::string found = GfGetExistFileName(path);
        PnDbModel* lib = gpDbSystem ? gpDbSystem->SymLibPtr(found.empty() ? path : found) : nullptr;
        if (lib && archive && GfModelVersion() < 1.4) {
            PnDbStubManager* stubs = lib->StubManager();
            def = stubs ? dynamic_cast<PnDbSymDefTableRecord*>(stubs->At(handle)) : nullptr;
        } else if (lib && lib->SymDefTable()) {
            def = dynamic_cast<PnDbSymDefTableRecord*>(lib->SymDefTable()->GetAt(name));
        }
    }
    m_pSymDef = def;
    if (def) {
        // The stored reference count already counts this instance.
        def->AddSymEnt(this);
        def->DecreaseNoRef();
        return;
    }
    if (archive && gpMessage)
        gpMessage->Message(("Invalid Symdef : " + name).c_str(), 0);
}

void PnDbSymEnt::Serialize(PnArchive& ar) {
    PnDbEntity::Serialize(ar);
    const double v = GfModelVersion();
    // The factors are written only for 3D models later than 2.021. Reading uses the same test, and
    // a difference between the two would shift every value that follows.
    const bool factors = GfModel3D() != 0 && v > 2.021;
    if (ar.IsStoring()) {
        const std::string path = Path();
        ar << path;
        // Reading makes the same choice: version 1.2 with a path stores a handle, version 2.0 with
        // a path stores the name, and an empty path always means a handle. The value 0xFFFFFFFF
        // stands for no definition.
        if (v < 1.4 || path.empty())
            ar << (m_pSymDef ? static_cast<std::uint32_t>(m_pSymDef->Handle()) : 0xFFFFFFFFu);
        else
            ar << m_pSymDef->Name();
        MatrixForm(ar, m_matrix);
        if (factors)
            ar << m_origin.x << m_origin.y << m_origin.z << m_dScaleX << m_dScaleY << m_dScaleZ
               << m_dAngle;
        // This form has no flag for attributes, so an instance without any writes an empty list;
        // the reader expects one from version 3.0 on.
        if (v >= 3.0) {
            if (m_pAttribs) {
                m_pAttribs->Serialize(ar);
            } else {
                PnDbEntList none(this);
                none.Serialize(ar);
            }
        }
        return;
    }
    std::string path;
    std::string name;
    std::uint32_t handle = 0xFFFFFFFFu;
    ar >> path;
    if (v < 1.4 || path.empty())
        ar >> handle;
    else
        ar >> name;
    MatrixForm(ar, m_matrix);
    if (factors) {
        m_origin.x = pnent::ReadFinite(ar, "symbol instance: origin");
        m_origin.y = pnent::ReadFinite(ar, "symbol instance: origin");
        m_origin.z = pnent::ReadFinite(ar, "symbol instance: origin");
        m_dScaleX = pnent::ReadFinite(ar, "symbol instance: scale");
        m_dScaleY = pnent::ReadFinite(ar, "symbol instance: scale");
        m_dScaleZ = pnent::ReadFinite(ar, "symbol instance: scale");
        m_dAngle = pnent::ReadFinite(ar, "symbol instance: angle");
    } else {
        UpdateFactor();
    }
    if (v >= 3.0) {
        if (!m_pAttribs)
            m_pAttribs = new PnDbEntList(this);
        const ListDepth depth;
        m_pAttribs->Serialize(ar);
    }
    // An instance read over an earlier state must leave its old definition, because ResolveDef
    // overwrites the pointer without touching the old instance list.
    if (m_pSymDef)
        m_pSymDef->SubtractSymEnt(this);
    ResolveDef(path, name, static_cast<std::int32_t>(handle), true, nullptr);
    if (!m_pSymDef)
        if (PnDbModel* model = CurModel())
            model->NoteFileProblem("symbol instances without their definition");
    // The box can be computed only now that matrix, attributes and definition are all in place.
    SetMBox();
}

Pelor::ErrorStatus PnDbSymEnt::MdbSerialize(PnMdbFiler* filer) {
    PnDbEntity::MdbSerialize(filer);
    // The sequence is matrix, path, handle or name, attribute flag and, if the flag is 1, the
    // list. Unlike the archive form, it does not depend on the version.
    MatrixForm(*filer, m_matrix);
    if (filer->IsStoring()) {
        const std::string path = Path();
        filer->SaveString(path);
        if (path.empty())
            *filer << (m_pSymDef ? static_cast<std::uint32_t>(m_pSymDef->Handle()) : 0xFFFFFFFFu);
        else
            filer->SaveString(m_pSymDef->Name());
        *filer << static_cast<std::int16_t>(m_pAttribs ? 1 : 0);
        if (m_pAttribs)
            m_pAttribs->MdbSerialize(filer);
        return Pelor::eOk;
    }
    // The form holds no factors: they come from the matrix, so that the
    // setters and transforms rebuild the matrix that was read.
    UpdateFactor();
    std::string path;
    std::string name;
    std::uint32_t handle = 0xFFFFFFFFu;
    filer->LoadStringA(path);
    if (path.empty())
        *filer >> handle;
    else
        filer->LoadStringA(name);
    std::int16_t withAttribs = 0;
    *filer >> withAttribs;
    // The flag is written as 0 or 1, so another value means that the data is damaged or out of
    // step; reading on would take unrelated bytes for a list.
    if (withAttribs != 0 && withAttribs != 1)
        throw PnArchiveException(PnArchiveException::badData,
                                 "symbol instance: attribute flag not 0 or 1");
    if (withAttribs) {
        if (!m_pAttribs)
            m_pAttribs = new PnDbEntList(this);
        const ListDepth depth;
        m_pAttribs->MdbSerialize(filer);
    }
    if (m_pSymDef)
        m_pSymDef->SubtractSymEnt(this);
    ResolveDef(path, name, static_cast<std::int32_t>(handle), false, filer->StubManager());
    if (!m_pSymDef)
        filer->NoteProblem("symbol instances without their definition");
    SetMBox();
    return Pelor::eOk;
}

void PnDbSymEnt::UndoDataIO(char op, PnArchive& ar, void* extra) {
    if (op != PnUndo::kEntGeometry) {
        PnDbEntity::UndoDataIO(op, ar, extra);
        return;
    }
    // This has to come before the reads below, while the fields still hold the state that is about
    // to be replaced.
    if (!ar.IsStoring()) {
        // The restore can itself be taken back.
        Journal(PnUndo::kEntGeometry, this, nullptr);
    }
    // Matrix and factors are both stored, so a restore brings back the exact former values,
    // including z, which the matrix cannot supply.
    MatrixForm(ar, m_matrix);
    double* factors[] = {&m_origin.x, &m_origin.y, &m_origin.z, &m_dScaleX,
                         &m_dScaleY,  &m_dScaleZ,  &m_dAngle};
    for (double* f : factors) {
        if (ar.IsStoring())
            ar << *f;
        else
            *f = pnent::ReadFinite(ar, "symbol instance: factor");
    }
    if (!ar.IsStoring())
        SetMBox();
}

// ---- explosion and geometry ---------------------------------------------

short PnDbSymEnt::Explode(PnObList& out, const PnDbObject* owner) {
    if (!m_pSymDef || !m_pSymDef->EntListPtr())
        return 0;
    const bool external = m_pSymDef->IsExternal() != 0;
    const bool nested = gp && gp->m_bExplodeNestedSym;
    std::vector<PnDbEntity*> made;
    PnDbEntList* ents = m_pSymDef->EntListPtr();
    for (POSITION p = ents->GetHeadPosition(); p;) {
        auto* e = static_cast<PnDbEntity*>(ents->GetNext(p));
        if (e->EntType() == 7 && (e->_EntType() == 212 || e->_EntType() == 213))
            continue;
        PnDbEntity* piece = e->_XformCopy(m_matrix);
        if (!piece)
            continue;
        piece->SetOwner(owner);
        // The layer's AddEntity takes the piece off its old layer's count.
        if (Layer() && (external || OnLayerZero(piece) || piece->Color() == -2))
            Layer()->AddEntity(piece);
        if (std::abs(m_origin.z) > gvGeoTol)
            piece->SetElevation(m_origin.z * m_dScaleZ, 0);
        // The colour is replaced only after the layer test above, which still has to see -2 to
        // move the piece to this instance's layer.
        if (piece->Color() == -2)
            piece->SetColor(-1, 0);
        // The nested instance was already transformed by this matrix, so its own explosion yields
        // pieces in the final position. It served only as a step and is deleted, while its pieces
        // take its place in the result.
        if (nested && piece->EntType() == 10) {
            PnObList inner;
            piece->Explode(inner, owner);
            delete piece;
            for (POSITION q = inner.GetHeadPosition(); q;) {
                auto* sub = static_cast<PnDbEntity*>(inner.GetNext(q));
                out.AddTail(sub);
                made.push_back(sub);
            }
            continue;
        }
        out.AddTail(piece);
        made.push_back(piece);
    }
    if (external)
        if (PnDbModel* model = CurModel())
            model->EnrollListData(made);
    return 1;
}

// Goes down through all levels, so out receives no instances, only copies of what they place. The
// matrix is passed by value and multiplied at each level: with an outer shift of 10 and an inner
// one of 5, x = 1 ends at 16. The recursion ends only if no definition contains itself.
void PnDbSymEnt::GetBaseEntities(PnObList& out, PnGeMatrix m) const {
    if (!m_pSymDef || !m_pSymDef->EntListPtr())
        return;
    m = m * m_matrix;
    PnDbEntList* ents = m_pSymDef->EntListPtr();
    for (POSITION p = ents->GetHeadPosition(); p;) {
        auto* e = static_cast<PnDbEntity*>(ents->GetNext(p));
        if (e->EntType() == 10)
            static_cast<const PnDbSymEnt*>(e)->GetBaseEntities(out, m);
        else if (PnDbEntity* copy = e->_XformCopy(m))
            out.AddTail(copy);
    }
}

namespace {

// Each geometry object of the list through m, a replacement taking the
// place of the one it came from.
void XformGeometry(PnPtrList& list, const PnGeMatrix& m) {
    for (POSITION p = list.GetHeadPosition(); p;) {
        POSITION at = p;
        auto* g = static_cast<PnGeEntity*>(list.GetNext(p));
        // A null result or the same pointer means the object in the list remains; only a different
        // object replaces it, and the old one is then deleted here.
        if (PnGeEntity* replacement = g->Xform(m); replacement && replacement != g) {
            delete g;
            list.SetAt(at, replacement);
        }
    }
}

} // namespace

void PnDbSymEnt::EnqGeoEntities(PnPtrList& out) {
    if (!m_pSymDef)
        return;
    // Gathered in a list of its own, because out may already hold geometry of other entities that
    // this matrix must not move.
    PnPtrList mine;
    m_pSymDef->EnqGeoEntities(mine);
    XformGeometry(mine, m_matrix);
    for (POSITION p = mine.GetHeadPosition(); p;)
        out.AddTail(mine.GetNext(p));
}

short PnDbSymEnt::EnqBoundary(PnPtrList& out) const {
    if (!m_pSymDef)
        return 0;
    PnPtrList mine;
    // When the definition gives no boundary, out is left as it was and the result is 0.
    if (!m_pSymDef->EnqBoundary(mine))
        return 0;
    XformGeometry(mine, m_matrix);
    for (POSITION p = mine.GetHeadPosition(); p;)
        out.AddTail(mine.GetNext(p));
    return 1;
}
