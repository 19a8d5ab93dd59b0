/*
 * Stands in for an entity defined by an add-on module: it keeps the entity's raw bytes, its class
 * and module names, and optionally a list of graphics to show in its place. The graphics stay in
 * their own coordinates and m_matrix places them in the drawing, so a transform only changes the
 * matrix, drawing puts it on the surface, and picking brings the pick points back through its
 * inverse. Without graphics the stored box is all there is to pick, and it has to be moved and
 * saved explicitly. WriteBody and ReadBody must keep the same field order. Once the module is
 * loaded, Recover finds the class by module and name and builds the real entity from the bytes.
 */
#include "pnstore/PnDbProxyEntity.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "pnstore/PnEntityForms.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeLine.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbEntList.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnEntityModelLink.h"
#include "pnstore/PnTableLinks.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbUdEntity.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbProxyEntity, PnDbEntity, 0)
PN_IMPLEMENT_SERIAL(PnDbProxyObject, PnDbObject, 0)

PnDbObject* PnDbProxyObject::_Copy() const {
    auto* copy = new PnDbProxyObject(Owner());
    copy->SetDataFrom(this);
    return copy;
}

namespace {

bool Finite(const PnGePoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool IsIdentity(const PnGeMatrix& m) {
    return m == PnGeMatrix::m_Identity;
}

// A module's names: its file name and that name without "lib" and ".so".
bool NamesModule(const std::string& path, const std::string& name) {
    const std::string file = std::filesystem::path(path).filename().string();
    if (name.empty() || file.empty())
        return false;
    if (file == name)
        return true;
    // Everything from the first ".so" on is dropped, version suffix included. For
    // "/opt/libgear.so.2" both "libgear.so.2" and "gear" match, but "libgear" does not, because
    // the prefix is stripped from the file's side only.
    std::string stem = file;
    if (const std::size_t so = stem.find(".so"); so != std::string::npos)
        stem.erase(so);
    if (stem.rfind("lib", 0) == 0)
        stem.erase(0, 3);
    return stem == name;
}

// Passed through the void pointer of dl_iterate_phdr. found is separate from base because 0 is a
// valid load address.
struct ModuleSearch {
    const std::string* name;
    std::uintptr_t base = 0;
    bool found = false;
};

int VisitModule(dl_phdr_info* info, std::size_t, void* data) {
    auto* search = static_cast<ModuleSearch*>(data);
    std::string path = info->dlpi_name ? info->dlpi_name : "";
    if (path.empty()) {
        // The program itself.
        std::error_code ec;
        // The error code overload does not throw on failure; it yields an empty path, which
        // NamesModule refuses.
        path = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    }
    if (!NamesModule(path, *search->name))
        return 0;
    search->base = static_cast<std::uintptr_t>(info->dlpi_addr);
    search->found = true;
    // A nonzero result ends dl_iterate_phdr, so the first matching module wins.
    return 1;
}

// The load address the class's record lies in, or false.
bool ModuleBaseOf(const void* address, std::uintptr_t& base) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fbase)
        return false;
    base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    return true;
}

} // namespace

// Looks only among modules already loaded and does not load one. A class name alone is not enough,
// since two modules may register the same one, so the record itself must also lie in the named
// module.
const PnRuntimeClass* GfFindModuleClass(const std::string& module, const std::string& className) {
    ModuleSearch search{&module};
    dl_iterate_phdr(VisitModule, &search);
    if (!search.found)
        return nullptr;
    for (const PnRuntimeClass* c : GfRegisteredClasses()) {
        if (!c || std::strcmp(c->m_lpszClassName, className.c_str()) != 0)
            continue;
        std::uintptr_t base = 0;
        // The program's own records report its load address (0 when it is
        // not position independent).
        if (ModuleBaseOf(c, base) && (base == search.base || (search.base == 0 && !base)))
            return c;
        // Second chance by file name. The address reported by dl_iterate_phdr is an offset added
        // to the module's own addresses, so it can differ from the mapped base dladdr gives, as
        // with a program linked at a fixed address.
        Dl_info info{};
        if (dladdr(c, &info) && info.dli_fname && NamesModule(info.dli_fname, module))
            return c;
    }
    return nullptr;
}

PnDbProxyEntity::PnDbProxyEntity() = default;

// Takes ownership of both data and graphics: data must come from new[] and is freed before the
// constructor returns, while graphics lives until it is replaced or the proxy is destroyed.
PnDbProxyEntity::PnDbProxyEntity(const PnDbObject* owner, std::int16_t colour,
                                 const PnDbLinetypeTableRecord* ltype, double width, double scale,
                                 const PnDbLayerTableRecord* layer, std::int16_t flag,
                                 std::int16_t drawOption, const std::string& className,
                                 const std::string& appName, std::int32_t size, char* data,
                                 const PnGeMatrix& matrix, PnDbEntList* graphics)
    : PnDbEntity(owner, colour, ltype, width, scale, layer), m_nFlag(flag),
      m_nDrawOption(drawOption), m_className(className), m_appName(appName), m_matrix(matrix),
      m_pGraphics(graphics) {
    SetData(size, data);
    SetMBox();
}

PnDbProxyEntity::~PnDbProxyEntity() {
    delete m_pGraphics;
}

void PnDbProxyEntity::SetData(std::int32_t size, char* data) {
    if (data && size > 0)
        m_data.assign(data, data + size);
    else
        m_data.clear();
    // Freed even when size is 0 or negative and nothing was copied, so the caller's pointer is
    // dead after this call in every case.
    delete[] data;
}

void PnDbProxyEntity::SetEntList(PnDbEntList* graphics) {
    // Setting the list already held must not delete it, or the member would be left pointing at
    // freed memory.
    if (graphics != m_pGraphics)
        delete m_pGraphics;
    m_pGraphics = graphics;
}

// ---- box, transforms, picking ------------------------------------------

void PnDbProxyEntity::SetMBox() {
    if (!m_pGraphics)
        return;
    PnGePoint lo = GfEmptyBoxMin();
    PnGePoint hi = GfEmptyBoxMax();
    m_pGraphics->GetMBox(lo, hi);
    // A list without extents leaves the starting box inverted, with its minimum above its maximum.
    // The old box is then kept, as it is for a proxy without graphics.
    if (lo.x > hi.x || lo.y > hi.y)
        return;
    gfBoxTransform(m_matrix, lo, hi);
    SetBox(lo, hi);
}

PnDbEntity* PnDbProxyEntity::_Xform(const PnGeMatrix& m) {
    // The new transform goes on the left, so it acts after those already collected. If the matrix
    // moves by (5, 0) and m turns 90 degrees counterclockwise about the origin, the graphics'
    // origin lands at (5, 0) and then at (0, 5).
    m_matrix = m * m_matrix;
    if (m_pGraphics) {
        // The box is rebuilt from the graphics instead of being transformed itself, since turning
        // an upright box again and again would make it grow each time.
        SetMBox();
    } else {
        // The box stays in drawing coordinates and follows the proxy.
        PnDbEntity::_Xform(m);
    }
    return nullptr;
}

short PnDbProxyEntity::IsOn(const PnGePoint& p, double tol) {
    // A zero flag makes the proxy unpickable, here and in RectPick. The box test comes first, and
    // without graphics it is the whole answer.
    if (!m_nFlag || !PnDbEntity::IsOn(p, tol))
        return 0;
    if (!m_pGraphics)
        return 1;
    PnGeMatrix inverse;
    // A matrix that cannot be inverted offers no way back to the graphics' coordinates, so nothing
    // is hit.
    if (!m_matrix.Inverse(inverse))
        return 0;
    PnGePoint local = p;
    local.Xform(inverse);
    return m_pGraphics->IsOn(local, tol);
}

int PnDbProxyEntity::RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& count,
                              unsigned short** stretch) {
    if (stretch)
        *stretch = nullptr;
    if (!m_nFlag)
        return 0;
    const int kind = mode & 0x30;
    // A result of 0 or more settles the pick by the box alone; a negative one means the graphics
    // have to be tested.
    if (const int box = pnent::BoxPick(*this, mode, p1, p2, p3); box >= 0)
        return box;
    if (!m_pGraphics)
        return PnDbEntity::RectPick(mode, p1, p2, p3, count, stretch);
    PnGeMatrix inverse;
    if (!m_matrix.Inverse(inverse))
        return 0;
    PnGePoint q[3] = {p1, p2, p3};
    for (PnGePoint& p : q)
        p.Xform(inverse);
    // Turning or mirroring can swap the window's corners, so an upright window is rebuilt from
    // their extremes. If the inverse turns (0, 0), (4, 0), (0, 2) by 90 degrees into (0, 0), (0,
    // 4), (-2, 0), the list gets (-2, 0), (0, 0), (-2, 4). Kind 0x20 passes its points on as
    // transformed.
    if (kind != 0x20) {
        const double x0 = std::min({q[0].x, q[1].x, q[2].x});
        const double x1 = std::max({q[0].x, q[1].x, q[2].x});
        const double y0 = std::min({q[0].y, q[1].y, q[2].y});
        const double y1 = std::max({q[0].y, q[1].y, q[2].y});
        q[0] = PnGePoint(x0, y0, 0.0);
        q[1] = PnGePoint(x1, y0, 0.0);
        q[2] = PnGePoint(x0, y1, 0.0);
    }
    return m_pGraphics->RectPick(mode, q[0], q[1], q[2], count);
}

short PnDbProxyEntity::Explode(PnObList& out, const PnDbObject* owner) {
    if (!m_pGraphics)
        return 0;
    for (POSITION p = m_pGraphics->GetHeadPosition(); p;) {
        auto* e = static_cast<PnDbEntity*>(m_pGraphics->GetNext(p));
        // The pieces are transformed copies, so the proxy and its list stay as they were. A piece
        // that yields no copy is skipped without failing the whole call.
        PnDbEntity* copy = e->_XformCopy(m_matrix);
        if (!copy)
            continue;
        copy->SetOwner(owner);
        out.AddTail(copy);
    }
    return 1;
}

// ---- drawing -----------------------------------------------------------

short PnDbProxyEntity::Draw(PnGL* gl) {
    if (!m_nDrawOption)
        return 0;
    DrawAttrib a;
    if (!PrepareDraw(gl, a))
        return 0;
    const bool hadMatrix = gl->m_nFlag & PnGL::kMatrixOn;
    // Copied before the surface is changed below, because both the combined matrix and the box
    // drawing need the matrix that was current on entry.
    const PnGeMatrix outer = gl->m_matrix;
    PnGL::SavedState saved(*gl);
    // An active override or colour -4 sets the dependent flag, -3 and -8 leave it as the
    // surroundings had it, and any other colour clears it.
    if (gl->m_nColorOverride != -9 || a.colour == -4)
        gl->m_nFlag |= PnGL::kDependentColor;
    else if (a.colour != -3 && a.colour != -8)
        gl->m_nFlag &= ~PnGL::kDependentColor;
    // The proxy's matrix acts first and the surrounding one after it. If the product is the
    // identity the flag is cleared again, so drawing goes on without a matrix.
    gl->m_matrix = hadMatrix ? outer * m_matrix : m_matrix;
    gl->m_nFlag |= PnGL::kMatrixOn;
    if (IsIdentity(gl->m_matrix))
        gl->m_nFlag &= ~PnGL::kMatrixOn;
    gl->m_nOwnerColor = a.colour;
    if (m_nDrawOption == 1) {
        // The box is in drawing coordinates: drawn under the matrix that was
        // current before the proxy's own.
        PnGePoint lo;
        PnGePoint hi;
        GetMBox(lo, hi);
        const PnGeMatrix& m = hadMatrix ? outer : PnGeMatrix::m_Identity;
        const PnGePoint ring[5] = {lo, PnGePoint(hi.x, lo.y, 0.0), hi, PnGePoint(lo.x, hi.y, 0.0),
                                   lo};
        // The fifth ring entry repeats the first, so four steps close the outline. The two lines
        // after the loop are its diagonals.
        for (int i = 0; i < 4; ++i)
            gl->DrawLine(PnGeLine(ring[i], ring[i + 1], kPeSegment), m, a.colour, a.ltype, a.width,
                         LineScale());
        gl->DrawLine(PnGeLine(ring[0], ring[2], kPeSegment), m, a.colour, a.ltype, a.width,
                     LineScale());
        gl->DrawLine(PnGeLine(ring[3], ring[1], kPeSegment), m, a.colour, a.ltype, a.width,
                     LineScale());
        return 1;
    }
    if (!m_pGraphics)
        return 0;
    m_pGraphics->Draw(gl);
    return 1;
}

// ---- records -----------------------------------------------------------

void PnDbProxyEntity::WriteBody(PnArchive& ar, bool mdb) const {
    // ReadBody works this out in the same way. If the two disagreed, z values would be missing or
    // left over and the rest of the record would be read out of step.
    const bool withZ = mdb || m_bUndoRecord || GfModel3D() != 0;
    PnGePoint lo;
    PnGePoint hi;
    GetMBox(lo, hi);
    for (const PnGePoint& p : {lo, hi}) {
        ar << p.x << p.y;
        if (withZ)
            ar << p.z;
    }
    ar << m_nFlag << m_nDrawOption;
    if (mdb) {
        // The cast holds only because mdb is true just when MdbSerialize passes its filer.
        auto& filer = static_cast<PnMdbFiler&>(ar);
        filer.SaveString(m_className);
        filer.SaveString(m_appName);
    } else {
        ar << m_className << m_appName;
    }
    ar << static_cast<std::int32_t>(m_data.size());
    if (!m_data.empty())
        ar.Write(m_data.data(), static_cast<std::uint32_t>(m_data.size()));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            ar << m_matrix(r, c);
    ar.WriteObject(m_pGraphics);
}

// Reads into locals first and assigns to the members only after the last read, so a record refused
// here leaves the proxy's own fields as they were.
void PnDbProxyEntity::ReadBody(PnArchive& ar, bool mdb) {
    const bool withZ = mdb || m_bUndoRecord || GfModel3D() != 0;
    PnGePoint corners[2];
    for (PnGePoint& p : corners) {
        ar >> p.x >> p.y;
        if (withZ)
            ar >> p.z;
        if (!Finite(p))
            throw PnArchiveException(PnArchiveException::badData, "proxy box not finite");
    }
    std::int16_t flag = 0;
    std::int16_t option = 0;
    std::string className;
    std::string appName;
    ar >> flag >> option;
    if (mdb) {
        auto& filer = static_cast<PnMdbFiler&>(ar);
        filer.LoadStringA(className);
        filer.LoadStringA(appName);
    } else {
        ar >> className >> appName;
    }
    std::int32_t size = 0;
    ar >> size;
    // Checked before the vector is sized: a negative value turned into size_t would ask for an
    // enormous block.
    if (size < 0 || size > kMaxData)
        throw PnArchiveException(PnArchiveException::badData, "proxy data size out of range");
    ar.CheckCount(static_cast<std::uint64_t>(size), 1, "proxy data");
    std::vector<char> data(static_cast<std::size_t>(size));
    if (size)
        ar.ReadExact(data.data(), static_cast<std::uint32_t>(size));
    PnGeMatrix m;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            ar >> m(r, c);
            if (!std::isfinite(m(r, c)))
                throw PnArchiveException(PnArchiveException::badData, "proxy matrix not finite");
        }
    // Read after all the checks above, so none of them can throw while a new list is waiting for
    // an owner.
    auto* graphics = ar.ReadObjectOf<PnDbEntList>();
    // The recorded box is taken as it stands, since a proxy without graphics has nothing to
    // compute one from.
    SetBox(corners[0], corners[1]);
    m_nFlag = flag;
    m_nDrawOption = option;
    m_className = std::move(className);
    m_appName = std::move(appName);
    m_data = std::move(data);
    m_matrix = m;
    SetEntList(graphics);
    if (m_pGraphics)
        m_pGraphics->SetListOwner(this);
}

void PnDbProxyEntity::Serialize(PnArchive& ar) {
    PnDbEntity::Serialize(ar);
    if (ar.IsStoring())
        WriteBody(ar, false);
    else
        ReadBody(ar, false);
}

Pelor::ErrorStatus PnDbProxyEntity::MdbSerialize(PnMdbFiler* filer) {
    PnDbEntity::MdbSerialize(filer);
    if (filer->IsStoring())
        WriteBody(*filer, true);
    else
        ReadBody(*filer, true);
    return Pelor::eOk;
}

PnDbObject& PnDbProxyEntity::SetDataFrom(const PnDbObject* other) {
    PnDbEntity::SetDataFrom(other);
    const auto* p = dynamic_cast<const PnDbProxyEntity*>(other);
    if (!p || p == this)
        return *this;
    m_nFlag = p->m_nFlag;
    m_nDrawOption = p->m_nDrawOption;
    m_className = p->m_className;
    m_appName = p->m_appName;
    m_data = p->m_data;
    m_matrix = p->m_matrix;
    // The list is copied, not shared, because each proxy deletes its own. The copy then has to be
    // told its new owner.
    SetEntList(p->m_pGraphics ? p->m_pGraphics->Copy() : nullptr);
    if (m_pGraphics)
        m_pGraphics->SetListOwner(this);
    return *this;
}

PnDbObject* PnDbProxyEntity::_Copy() const {
    // The arguments are only neutral fillers; SetDataFrom supplies the real contents.
    auto* copy = new PnDbProxyEntity(Owner(), -1, nullptr, 0.0, 1.0, nullptr, 0, 0, std::string(),
                                     std::string(), 0, nullptr, PnGeMatrix(), nullptr);
    copy->SetDataFrom(this);
    return copy;
}

void PnDbProxyEntity::UndoDataIO(char op, PnArchive& ar, void* extra) {
    // Every op takes the geometry path, whose own part here is just the matrix and the box that
    // WriteGeometry stores.
    GeometryUndo(op, ar, extra);
}

void PnDbProxyEntity::WriteGeometry(PnArchive& ar, bool) const {
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            ar << m_matrix(r, c);
    // A proxy without graphics keeps its box only here.
    PnGePoint lo;
    PnGePoint hi;
    GetMBox(lo, hi);
    ar << lo.x << lo.y << lo.z << hi.x << hi.y << hi.z;
}

void PnDbProxyEntity::ReadGeometry(PnArchive& ar, bool) {
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            ar >> m_matrix(r, c);
    PnGePoint lo;
    PnGePoint hi;
    ar >> lo.x >> lo.y >> lo.z >> hi.x >> hi.y >> hi.z;
    // The recorded box goes in first and serves a proxy without graphics. SetMBox then replaces it
    // where graphics can give one under the matrix just read, so the matrix has to be restored
    // before this.
    SetBox(lo, hi);
    SetMBox();
}

// ---- back to the add-on's entity ---------------------------------------

PnDbUdEntity* PnDbProxyEntity::Recover() {
    const PnRuntimeClass* c = GfFindModuleClass(m_appName, m_className);
    if (!c || !c->IsDerivedFrom(PN_RUNTIME_CLASS(PnDbUdEntity)))
        return nullptr;
    PnDbUdEntity* e = nullptr;
    {
        // The inner scope limits this guard to the creation itself; the calls that follow run
        // after it has ended.
        PnDbRegistrationOff off;
        e = dynamic_cast<PnDbUdEntity*>(c->CreateObject());
    }
    if (!e)
        return nullptr;
    e->InitMiscData(this);
    e->SetFlag(m_nFlag);
    e->SetDrawOption(m_nDrawOption);
    e->SetAppName(m_appName);
    // The bytes are those stored before any transform of the proxy, so they are loaded first and
    // the collected matrix is applied to the finished entity afterwards.
    e->SetDataFromBuffer(Size(), Data());
    e->SetMBox();
    if (!IsIdentity(m_matrix))
        if (PnDbEntity* replacement = e->_Xform(m_matrix)) {
            // Only an entity of the add-on can stand in the proxy's place.
            if (auto* u = dynamic_cast<PnDbUdEntity*>(replacement)) {
                // A transform may answer with a new entity. That one takes over the misc data, and
                // the old one is cleared before its delete so that it no longer holds what has
                // been passed on.
                u->InitMiscData(e);
                e->InitMiscData(nullptr);
                delete e;
                e = u;
            } else {
                delete replacement;
            }
        }
    InitMiscData(nullptr);
    return e;
}
