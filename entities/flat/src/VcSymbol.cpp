/*
 * Groups entities into a symbol and places that symbol in a drawing through an instance with its
 * own matrix. A symbol owns its members and deletes them, while instances share one symbol and
 * count their shares in it, the last release deleting it unless its loop value is negative. An
 * instance does not change the shared members: drawing, picking and export work on copies moved by
 * the matrix, and hit testing instead takes the test points back into the symbol's coordinates.
 * The box of an instance is derived from the symbol's box, so the symbol's has to be up to date
 * first.
 */
#include "flatwork/VcSymbol.h"

#include <cmath>
#include <memory>
#include <vector>

#include "corvane/VcGL.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcMinMax.h"
#include "corvane/VcWindowControl.h"
#include "dvplatform/DvEvent.h"
#include "flatwork/FwGeom2D.h"
#include "flatwork/FwIntersect.h"
#include "flatwork/FwRegion.h"
#include "FwCurves.h"
#include "FwMath.h"
#include "FwView.h"

namespace {

// A symbol's list may hold null places; its members are the others.
bool IsMember(const Vc2DEntity* e) {
    return e != nullptr;
}

// A snapshot in list order. The pointers still belong to the list, or to whoever owns its members,
// and must not be deleted through the vector.
std::vector<Vc2DEntity*> Members(const VcList& list) {
    std::vector<Vc2DEntity*> members;
    VgForEachWhere<Vc2DEntity>(list, IsMember, [&](Vc2DEntity* e) { members.push_back(e); });
    return members;
}

// Whether members are drawn in the background colour, and the widest pen
// of the members: what a layer for them must hold beyond their boxes.
bool ClearMembers(const VcList& list, double* widest) {
    bool clear = false;
    *widest = 0.0;
    VgForEachWhere<Vc2DEntity>(list, IsMember, [&](Vc2DEntity* e) {
        clear = clear || e->attrib.color == VD_BACKGROUND_COLOR;
        // A width that is not finite is passed over, since it would make the layer box endless.
        if (std::isfinite(e->attrib.width))
            *widest = std::fmax(*widest, e->attrib.width);
    });
    return clear;
}

bool Aborted(VcGL* gl) {
    return gl && gl->DrawAborted();
}

// The member whose point test at a tolerance of 10 is the last to come nearer
// picks.
short PickMembers(VcGL* gl, short mode, VcPoint2D* device, const std::vector<Vc2DEntity*>& members,
                  VcPoint3D* out) {
    VcPoint2D q = flatwork::detail::DeviceToModel(gl, *device);
    // The same best goes into each test, so a later member has to beat the distance left by the
    // earlier ones. With no member hit the result is 1, the value for nothing picked.
    double best = 1e30;
    Vc2DEntity* chosen = nullptr;
    for (Vc2DEntity* e : members)
        if (e->HitTest(0, 10.0, &q, &q, &q, &best) == FW_HIT)
            chosen = e;
    return chosen ? chosen->Pick(gl, mode, device, out) : 1;
}

// Point test: any member; window: every member; crossing and fence: any.
short HitMembers(const std::vector<Vc2DEntity*>& members, short flags, double tol, VcPoint2D* a,
                 VcPoint2D* b, VcPoint2D* c, double* best) {
    if (members.empty())
        return FW_MISS;
    const bool every = (flags & FW_HIT_REGION) && G_RegionMode(flags) == FW_REGION_WINDOW;
    bool any = false;
    // A window test can stop at the first member that misses. The other tests go on after a hit,
    // which lets best reach the nearest member.
    for (Vc2DEntity* e : members) {
        const bool found = e->HitTest(flags, tol, a, b, c, best) == FW_HIT;
        if (every && !found)
            return FW_MISS;
        any = any || found;
    }
    return any ? FW_HIT : FW_MISS;
}

// Moves a member; one that cannot follow the matrix gives way to its moved
// copy.
void MoveMember(Vc2DEntity*& e, double (*m)[3]) {
    // The pointer is taken by reference because the member may be replaced: the old object is
    // deleted and the caller has to store the new one. If no copy can be made, the old member
    // stays where it was.
    if (e->Move(m) == 0)
        return;
    if (Vc2DEntity* moved = e->Copy(m)) {
        delete e;
        e = moved;
    }
}

bool Same(const VcPoint2D& a, const VcPoint2D& b) {
    return flatwork::detail::Coincide(a, b, 1e-7);
}

} // namespace

VcSymbol::VcSymbol() : Vc2DEntity(VD_SYMBOL_TYPE) {}

// Takes over the members themselves, not copies. The list passed in still holds the same pointers,
// but from here on the symbol deletes them.
VcSymbol::VcSymbol(VcList* entities) : Vc2DEntity(VD_SYMBOL_TYPE) {
    if (entities)
        VgForEachWhere<Vc2DEntity>(*entities, IsMember,
                                   [this](Vc2DEntity* e) { m_List.AddTail(e); });
    SetMBox();
}

// Copies the members and the attributes only; m_Loop, m_Org and m_Name keep their initial values,
// unlike in the copy constructor.
VcSymbol::VcSymbol(VcSymbol* other) : Vc2DEntity(VD_SYMBOL_TYPE) {
    double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (other) {
        VgForEachWhere<Vc2DEntity>(other->m_List, IsMember, [&](Vc2DEntity* e) {
            if (Vc2DEntity* copy = e->Copy(identity))
                m_List.AddTail(copy);
        });
        SetAttrib(other->attrib);
    }
    SetMBox();
}

// Members are copied through an identity matrix, so each symbol deletes its own. m_Shares is left
// out because it counts the instances that hold one particular object, not part of its content.
VcSymbol::VcSymbol(const VcSymbol& other)
    : Vc2DEntity(other), m_Loop(other.m_Loop), m_Org(other.m_Org), m_Name(other.m_Name) {
    double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    VgForEachWhere<Vc2DEntity>(other.m_List, IsMember, [&](Vc2DEntity* e) {
        if (Vc2DEntity* copy = e->Copy(identity))
            m_List.AddTail(copy);
    });
}

VcSymbol& VcSymbol::operator=(const VcSymbol& other) {
    // Without this test the members would be deleted before they could be copied.
    if (this == &other)
        return *this;
    Vc2DEntity::operator=(other);
    // The old members go first, and RemoveAll then clears the pointers to them. Instances that
    // hold this symbol keep it, with m_Shares unchanged, and show the new members.
    VgForEachWhere<Vc2DEntity>(m_List, IsMember, [](Vc2DEntity* e) { delete e; });
    m_List.RemoveAll();
    double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    VgForEachWhere<Vc2DEntity>(other.m_List, IsMember, [&](Vc2DEntity* e) {
        if (Vc2DEntity* copy = e->Copy(identity))
            m_List.AddTail(copy);
    });
    m_Loop = other.m_Loop;
    m_Org = other.m_Org;
    m_Name = other.m_Name;
    return *this;
}

VcSymbol::~VcSymbol() {
    VgForEachWhere<Vc2DEntity>(m_List, IsMember, [](Vc2DEntity* e) { delete e; });
    m_List.RemoveAll();
}

// Takes ownership of the member and ignores null. The box is not updated here, so a caller adding
// members calls SetMBox when it is done, as Copy does.
void VcSymbol::AddEntity(Vc2DEntity* member) {
    if (member)
        m_List.AddTail(member);
}

// Besides returning the centre it overwrites this symbol's own box with the box of the given list;
// SetMBox depends on that effect. Members from (0, 0) to (4, 2) give the centre (2, 1). Without
// members the box is left inside out and the centre is (0, 0).
void VcSymbol::GetCenter(VcList* entities, VcPoint2D* centre) {
    VcPoint2D lo(1e30, 1e30), hi(-1e30, -1e30);
    if (entities)
        VgForEachWhere<Vc2DEntity>(*entities, IsMember, [&](Vc2DEntity* e) {
            VcMinMax box;
            e->GetMBox(&box);
            lo.Set(std::fmin(lo.x, box.min.x), std::fmin(lo.y, box.min.y));
            hi.Set(std::fmax(hi.x, box.max.x), std::fmax(hi.y, box.max.y));
        });
    minPt = lo;
    maxPt = hi;
    *centre = (lo + hi) / 2.0;
}

// Adds up signed crossings along the chain; a sum other than zero means that p is inside. The
// entities must follow one another in list order, as each is joined to the end of the one before.
short VcSymbol::LoopContain2(VcList* entities, VcPoint2D p) {
    if (!entities)
        return 0;
    const double tol = 1e-7;
    int sum = 0;
    bool first = true;
    VcPoint2D from;
    VgForEachWhere<Vc2DEntity>(*entities, IsMember, [&](Vc2DEntity* e) {
        const VcPoint2D s = G_EntityStartPoint(e), f = G_EntityEndPoint(e);
        if (first)
            from = s;
        first = false;
        // Each entity runs from where the chain has come to its other end.
        const short direction = Same(s, from) ? 1 : -1;
        // If the chain has come to (0, 0) and a line is stored from (5, 0) to (0, 0), its start
        // does not match, so it is walked backwards and the chain goes on from (5, 0).
        const VcPoint2D to = direction == 1 ? f : s;
        sum += flatwork::detail::LoopEntityCrossing(e, direction, from, to, p, tol);
        from = to;
    });
    return sum != 0 ? 1 : 0;
}

short VcSymbol::SetMBox() {
    if (m_List.IsEmpty())
        return 0;
    // The centre is not needed; the call is made for the box it stores. An empty list leaves the
    // previous box as it was.
    VcPoint2D centre;
    GetCenter(&m_List, &centre);
    return 0;
}

// A null m draws the members where they lie. The colour replaces that of members coloured by
// block, and other members keep their own.
void VcSymbol::DrawMembers(VcGL* gl, const double (*m)[3], uint32_t colour) const {
    double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double place[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            place[r][c] = m ? m[r][c] : identity[r][c];
    VgForEachWhere<Vc2DEntity>(m_List, IsMember, [&](Vc2DEntity* e) {
        // The walk cannot be left early from inside the callback, so after an abort the remaining
        // members are just passed over.
        if (Aborted(gl))
            return;
        // The member itself when it is drawn where and how it lies, else a
        // copy moved into place and coloured: the member never changes.
        const bool byBlock = e->attrib.color == VD_COLOR_BY_BLOCK;
        std::unique_ptr<Vc2DEntity> placed;
        Vc2DEntity* drawn = e;
        if (m || byBlock) {
            placed.reset(e->Copy(place));
            if (!placed)
                return;
            if (byBlock)
                placed->attrib.color = colour;
            drawn = placed.get();
        }
        // The pen is taken from the object really drawn, so a colour given to the placed copy
        // takes effect.
        flatwork::detail::SetPen(gl, drawn->attrib, drawn->attrib.color);
        drawn->Draw(gl);
    });
}

short VcSymbol::Draw(VcGL* gl) {
    // A symbol with a loop value other than zero draws nothing.
    if (m_Loop != 0 || m_List.IsEmpty())
        return 1;
    DrawMembers(gl, nullptr, attrib.color);
    return 1;
}

short VcSymbol::Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) {
    return PickMembers(gl, mode, device, Members(m_List), out);
}

short VcSymbol::HitTest(short flags, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                        double* best) {
    // A loop symbol answers a point test by its inside; a region test goes to its members like
    // that of any other symbol.
    if (m_Loop == 0 || (flags & FW_HIT_REGION))
        return HitMembers(Members(m_List), flags, tol, a, b, c, best);
    const bool inBox = a->x > minPt.x && a->x < maxPt.x && a->y > minPt.y && a->y < maxPt.y;
    return inBox && LoopContain2(&m_List, *a) ? FW_HIT : FW_MISS;
}

short VcSymbol::GetProperty(VcGL* gl, VcString* text) {
    VcString property;
    AddBuffer(property, "\r\n");
    AddBuffer(property, "Entity Type: SYMBOL\r\n");
    AddBuffer(property, "Origin Point: %lf, %lf\r\n", m_Org.x, m_Org.y);
    return flatwork::detail::DeliverProperty(gl, text, property);
}

// The symbol writes no entry of its own, only those of its members, so there is no directory
// number to return and the result is 0.
uint32_t VcSymbol::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                const char* status, uint32_t reserved) {
    VgForEachWhere<Vc2DEntity>(m_List, IsMember, [&](Vc2DEntity* e) {
        e->ExportToIges(dir, param, dirSeq, paramSeq, status, reserved);
    });
    return 0;
}

short VcSymbol::Move(double (*m)[3]) {
    if (!flatwork::detail::FiniteMatrix(m))
        return 1;
    unsigned int* pos = m_List.GetHeadPosition();
    while (pos) {
        // GetNext moves pos on to the next place, so the present place is kept for SetAt, which
        // must store the pointer again in case MoveMember replaced the member.
        unsigned int* at = pos;
        auto* e = static_cast<Vc2DEntity*>(m_List.GetNext(pos));
        if (!e)
            continue;
        MoveMember(e, m);
        m_List.SetAt(at, e);
    }
    SetMBox();
    return 0;
}

Vc2DEntity* VcSymbol::Copy(double (*m)[3]) {
    auto* copy = new VcSymbol();
    VgForEachWhere<Vc2DEntity>(m_List, IsMember, [&](Vc2DEntity* e) {
        if (Vc2DEntity* c = e->Copy(m))
            copy->AddEntity(c);
    });
    // The box can only be worked out once the moved members are in the list.
    copy->SetMBox();
    copy->SetAttrib(attrib);
    return copy;
}

VcGroup2D::VcGroup2D() : Vc2DEntity(VD_GROUP2D_TYPE) {}

VcGroup2D::VcGroup2D(int type) : Vc2DEntity(short(type)) {}

VcGroup2D::VcGroup2D(int type, VcString name, VcSymbol* symbol, VcPoint2D p, double a, double sx,
                     double sy)
    : Vc2DEntity(short(type)), m_Name(name) {
    // Scales first, then turns by a degrees, then shifts to p. With a = 90, sx = 2, sy = 1 and p =
    // (5, 0) the rows are about (0, -1, 5) and (2, 0, 0), so (1, 0) lands on (5, 2).
    const double r = flatwork::detail::Radians(a), c = std::cos(r), s = std::sin(r);
    m_Matrix[0][0] = c * sx, m_Matrix[0][1] = -s * sy, m_Matrix[0][2] = p.x;
    m_Matrix[1][0] = s * sx, m_Matrix[1][1] = c * sy, m_Matrix[1][2] = p.y;
    // The symbol and the matrix must both be in place before SetMBox, which reads them.
    Take(symbol);
    SetMBox();
}

VcGroup2D::VcGroup2D(int type, VcString name, VcSymbol* symbol, double m[3][3])
    : Vc2DEntity(short(type)), m_Name(name) {
    SetMatrix(m);
    Take(symbol);
    SetMBox();
}

VcGroup2D::VcGroup2D(const VcGroup2D& other) : Vc2DEntity(other), m_Name(other.m_Name) {
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            m_Matrix[r][c] = other.m_Matrix[r][c];
    // The copy shares the symbol and raises its count; no members are copied.
    Take(other.m_pSymbol);
}

VcGroup2D& VcGroup2D::operator=(const VcGroup2D& other) {
    if (this == &other)
        return *this;
    Vc2DEntity::operator=(other);
    VcSymbol* symbol = other.m_pSymbol;
    // The new symbol is counted before the old one is released. If both instances already share
    // one symbol, its count goes from 2 to 3 and back to 2.
    if (symbol)
        ++symbol->m_Shares;
    Release();
    m_pSymbol = symbol;
    m_Name = other.m_Name;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            m_Matrix[r][c] = other.m_Matrix[r][c];
    return *this;
}

VcGroup2D::~VcGroup2D() {
    Release();
}

// Does not release a symbol held before, so it is meant for constructors, where none is held yet.
void VcGroup2D::Take(VcSymbol* symbol) {
    m_pSymbol = symbol;
    if (symbol)
        ++symbol->m_Shares;
}

void VcGroup2D::Release() {
    VcSymbol* symbol = m_pSymbol;
    m_pSymbol = nullptr;
    // The last share deletes the symbol, but one with a negative m_Loop stays alive even at a
    // count of zero.
    if (symbol && --symbol->m_Shares == 0 && symbol->m_Loop >= 0)
        delete symbol;
}

// Fills the upper two rows only; the third row of m is left as the caller had it.
void VcGroup2D::GetMatrix(double m[3][3]) const {
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = m_Matrix[r][c];
}

// Reads the upper two rows only and does not refresh the box; the constructor calls SetMBox
// afterwards.
void VcGroup2D::SetMatrix(double m[3][3]) {
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            m_Matrix[r][c] = m[r][c];
}

bool VcGroup2D::IsPlaced() const {
    if (!flatwork::detail::FiniteMatrix(m_Matrix))
        return false;
    const double a = m_Matrix[0][0], b = m_Matrix[0][1], c = m_Matrix[1][0], d = m_Matrix[1][1];
    const double det = a * d - b * c;
    // Dividing the determinant by the lengths of the two columns leaves the sine of the angle
    // between the axes, so the test does not depend on scale. A uniform scale of 0.001 has a
    // determinant of 1e-6 against a limit of 1e-13 and passes, while nearly parallel axes are
    // refused. HitTest divides by this determinant.
    return det != 0.0 && std::fabs(det) >= 1e-7 * std::hypot(a, c) * std::hypot(b, d);
}

// Returns moved copies that the caller must delete, as Pick and ExportToIges do. The list is empty
// without a symbol or with a matrix that IsPlaced refuses.
std::vector<Vc2DEntity*> VcGroup2D::Placed() const {
    std::vector<Vc2DEntity*> placed;
    if (!m_pSymbol || !IsPlaced())
        return placed;
    double m[3][3] = {{m_Matrix[0][0], m_Matrix[0][1], m_Matrix[0][2]},
                      {m_Matrix[1][0], m_Matrix[1][1], m_Matrix[1][2]},
                      {0.0, 0.0, 1.0}};
    VgForEachWhere<Vc2DEntity>(m_pSymbol->m_List, IsMember, [&](Vc2DEntity* e) {
        if (Vc2DEntity* c = e->Copy(m)) {
            if (c->attrib.color == VD_COLOR_BY_BLOCK)
                c->attrib.color = attrib.color;
            placed.push_back(c);
        }
    });
    return placed;
}

short VcGroup2D::SetMBox() {
    minPt.Set(1e30, 1e30);
    maxPt.Set(-1e30, -1e30);
    if (!m_pSymbol || !IsPlaced())
        return 0;
    const VcPoint2D lo = m_pSymbol->minPt, hi = m_pSymbol->maxPt;
    // An inside-out symbol box holds nothing; turning its huge corners would make a box that seems
    // to cover everything.
    if (!(lo.x <= hi.x && lo.y <= hi.y))
        return 0;
    // All four corners are needed, since after a turn any of them can be the outermost. The result
    // encloses the turned box and can be larger than the members themselves.
    for (const VcPoint2D& corner : {lo, hi, VcPoint2D(lo.x, hi.y), VcPoint2D(hi.x, lo.y)}) {
        const VcPoint2D p = flatwork::detail::Apply(m_Matrix, corner);
        minPt.Set(std::fmin(minPt.x, p.x), std::fmin(minPt.y, p.y));
        maxPt.Set(std::fmax(maxPt.x, p.x), std::fmax(maxPt.y, p.y));
    }
    return 0;
}

short VcGroup2D::Draw(VcGL* gl) {
    if (!m_pSymbol || !IsPlaced() || m_pSymbol->m_Loop != 0)
        return 1;
    double m[3][3] = {{m_Matrix[0][0], m_Matrix[0][1], m_Matrix[0][2]},
                      {m_Matrix[1][0], m_Matrix[1][1], m_Matrix[1][2]},
                      {0.0, 0.0, 1.0}};
    // On a layered picture, members in the background colour clear only
    // what the symbol itself draws: the instance gets a layer of its own,
    // laid over the picture, or cut out of it for an instance in the
    // background colour.
    double widest = 0.0;
    if (gl && gl->InLayer() && ClearMembers(m_pSymbol->m_List, &widest)) {
        VcMinMax box;
        // Pens reach beyond the geometry, so the layer is widened on each side by the widest one.
        box.AddToMinMax(minPt.x - widest, minPt.y - widest, 0.0);
        box.AddToMinMax(maxPt.x + widest, maxPt.y + widest, 0.0);
        if (gl->BeginLayer(box) == 0) {
            // For a cut only the covered shape matters, so members coloured by block are drawn
            // with 0, and EndLayer then takes the shape out of the picture. If no layer can be
            // begun, the members are drawn directly.
            const bool cut = attrib.color == VD_BACKGROUND_COLOR;
            m_pSymbol->DrawMembers(gl, m, cut ? 0u : attrib.color);
            gl->EndLayer(cut);
            return 1;
        }
    }
    m_pSymbol->DrawMembers(gl, m, attrib.color);
    return 1;
}

short VcGroup2D::Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) {
    std::vector<Vc2DEntity*> placed = Placed();
    // The copies must live until the pick has finished, since the chosen member is one of them.
    const short result = PickMembers(gl, mode, device, placed, out);
    for (Vc2DEntity* e : placed)
        delete e;
    return result;
}

short VcGroup2D::HitTest(short flags, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                         double* best) {
    if (!m_pSymbol || !IsPlaced())
        return FW_MISS;
    const double ma = m_Matrix[0][0], mb = m_Matrix[0][1], mc = m_Matrix[1][0], md = m_Matrix[1][1];
    const double det = ma * md - mb * mc;
    // Applies the inverse of the matrix. With a scale of 2 and a shift of (10, 0), the point (14,
    // 6) goes back to (2, 3).
    auto back = [&](const VcPoint2D& p) {
        const double x = p.x - m_Matrix[0][2], y = p.y - m_Matrix[1][2];
        return VcPoint2D((md * x - mb * y) / det, (ma * y - mc * x) / det);
    };
    // All three points are read, even for a point test, so none may be null; PickMembers passes
    // the same point three times.
    VcPoint2D la = back(*a), lb = back(*b), lc = back(*c);
    return m_pSymbol->HitTest(flags, tol, &la, &lb, &lc, best);
}

short VcGroup2D::GetProperty(VcGL* gl, VcString* text) {
    // The substitute name is stored in the instance, so it stays after the call.
    if (m_Name.GetLength() == 0)
        m_Name = "Undefined";
    VcString property;
    AddBuffer(property, "\r\n");
    AddBuffer(property, "Entity Type: GROUP\r\n");
    AddBuffer(property, "Name: %s\r\n", m_Name.GetString());
    return flatwork::detail::DeliverProperty(gl, text, property);
}

uint32_t VcGroup2D::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                 const char* status, uint32_t reserved) {
    std::vector<Vc2DEntity*> placed = Placed();
    for (Vc2DEntity* e : placed) {
        e->ExportToIges(dir, param, dirSeq, paramSeq, status, reserved);
        delete e;
    }
    return 0;
}

short VcGroup2D::Move(double (*m)[3]) {
    if (!flatwork::detail::FiniteMatrix(m))
        return 1;
    // Puts m in front of the present matrix, whose third row is taken as 0, 0, 1. The product
    // needs its own array because each entry reads old values. A scale of 2 with a shift of (1, 1)
    // turns an old shift of (5, 0) into (11, 1). The shared symbol is not touched, so other
    // instances stay put.
    double product[2][3];
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c)
            product[r][c] = m[r][0] * m_Matrix[0][c] + m[r][1] * m_Matrix[1][c];
        product[r][2] += m[r][2];
    }
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            m_Matrix[r][c] = product[r][c];
    SetMBox();
    return 0;
}

Vc2DEntity* VcGroup2D::Copy(double (*m)[3]) {
    double matrix[3][3] = {{m_Matrix[0][0], m_Matrix[0][1], m_Matrix[0][2]},
                           {m_Matrix[1][0], m_Matrix[1][1], m_Matrix[1][2]},
                           {0.0, 0.0, 1.0}};
    auto* copy = new VcGroup2D(9, m_Name, m_pSymbol, matrix);
    copy->Move(m);
    copy->SetAttrib(attrib);
    return copy;
}
