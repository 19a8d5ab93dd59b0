// The annotation entities: general note (212) as stroke texts, leader (214),
// the angular (202), diameter (206), linear (216), ordinate (218) and radius
// (222) dimensions as 3D dimension groups, general label (210) and general
// symbol (228); point dimensions (220) and sectioned areas (230) are not
// shown.
#include <initializer_list>
#include <string>
#include <vector>

#include "massform/Vc3DDim.h"
#include "massform/Vc3DLeader.h"
#include "massform/Vc3DText.h"

#include "IgesBuilders.h"
#include "VcIgesReader.h"

namespace neutralis::detail {

namespace {

// What an angular dimension hands to the leaders it builds: the arc they run
// on and which end of it the arrow takes. A leader on its own gets none.
struct LeaderArc {
    int arcFlag = 0;
    int code = VD_LEADER_END_TAIL;
    double radius = 0.0;
    VcPoint3D centre{0, 0, 0};
};
thread_local const LeaderArc* tLeaderArc = nullptr;

int ArrowKind(int form) {
    switch (form) {
    case 2:
    case 11:
        return 2;
    case 3:
        return 3;
    case 4:
        return 4;
    case 5:
    case 12:
        return 5;
    case 6:
        return 6;
    case 7:
        return 7;
    case 8:
        return 8;
    case 9:
    case 10:
        return 9;
    default:
        return 1;
    }
}

// A text without strokes keeps the empty box.
bool HasStrokes(VcEntity* text) {
    VcMinMax box, empty;
    text->SetMBox();
    text->GetMBox(&box);
    return !(box.min == empty.min || box.max == empty.max);
}

int HexDigit(char ch, bool letters) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (letters && ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return 0;
}

// A member of a dimension, label or symbol as an entity: curve records
// become curve entities in the member's attributes.
EntityPtr MemberEntity(IgesEntityContext& e, int pointer, IgesMode mode) {
    if (pointer < 0)
        return nullptr;
    IgesBuilt b = e.reader.BuildEntity(pointer, mode);
    if (auto* p = std::get_if<EntityPtr>(&b); p && *p)
        return std::move(*p);
    return nullptr;
}

// The note of a dimension or label, left out when it has no strokes.
EntityPtr NoteMember(IgesEntityContext& e, int pointer) {
    EntityPtr note = MemberEntity(e, pointer, IgesMode::Raw);
    if (note && !HasStrokes(note.get()))
        return nullptr;
    return note;
}

// A leader built with the arc of an angular dimension.
EntityPtr ArcLeader(IgesEntityContext& e, int pointer, const LeaderArc& arc) {
    if (pointer < 0 || e.reader.Sections().GetEntry(pointer).type != 214)
        return MemberEntity(e, pointer, IgesMode::Raw);
    const LeaderArc* saved = tLeaderArc;
    tLeaderArc = &arc;
    EntityPtr leader = MemberEntity(e, pointer, IgesMode::Raw);
    tLeaderArc = saved;
    return leader;
}

// The members into the group in order (null ones left out), the dimension's
// matrix applied to the whole.
template <class Group>
IgesBuilt DimensionResult(IgesEntityContext& e, std::unique_ptr<Group> group,
                          std::vector<EntityPtr> members) {
    for (EntityPtr& m : members)
        if (m)
            group->AddTail(m.release());
    if (e.hasMatrix)
        group->Transform(e.matrix);
    group->SetMBox();
    return EntityPtr(group.release());
}

std::vector<int> Pointers(VcIgesParamCursor& c, int n) {
    std::vector<int> out;
    for (int k = 0; k < n; ++k)
        out.push_back(c.Pointer());
    return out;
}

// A dimension whose parameters are the note's pointer and then one pointer
// per member, each member built in its own mode.
template <class Dim>
IgesBuilt PointerDimension(IgesEntityContext& e, std::initializer_list<IgesMode> modes) {
    auto& c = e.cursor;
    const std::vector<int> p = Pointers(c, int(modes.size()) + 1);
    if (!e.ParamsOk())
        return {};
    std::vector<EntityPtr> members;
    members.push_back(NoteMember(e, p[0]));
    std::size_t k = 1;
    for (IgesMode mode : modes)
        members.push_back(MemberEntity(e, p[k++], mode));
    return DimensionResult(e, std::make_unique<Dim>(0xFFFF, short(0)), std::move(members));
}

} // namespace

void VgIgesWidenText(std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t k = 0; k < text.size() && text[k] != '\0';) {
        if (text[k] == '#') {
            if (k + 1 < text.size() && text[k + 1] != '\0')
                out += text[k + 1];
            k += 2;
            continue;
        }
        out += static_cast<char>((static_cast<unsigned char>(text[k]) + 0x80) & 0xFF);
        if (k + 1 < text.size() && text[k + 1] != '\0')
            out += static_cast<char>((static_cast<unsigned char>(text[k + 1]) + 0x80) & 0xFF);
        else
            break;
        k += 2;
    }
    text = std::move(out);
}

void VgIgesDecodeText(int fontCode, std::string& text) {
    if (fontCode != 2001)
        return;
    const size_t last = text.find_last_not_of('0');
    if (last != std::string::npos && last >= 1)
        text.resize(std::min(text.size(), 4 * (last / 4) + 4));
    std::string bytes;
    for (size_t k = 0; k + 1 < text.size(); k += 2)
        bytes += static_cast<char>(HexDigit(text[k], false) * 16 + HexDigit(text[k + 1], true));
    VgIgesWidenText(bytes);
    text = std::move(bytes);
}

IgesBuilt BuildNote(IgesEntityContext& e) {
    auto& c = e.cursor;
    const int ns = c.Count(12);
    if (!e.ParamsOk())
        return {};
    const uint32_t colour = VgIgesColor(e.de.color);
    auto group = std::make_unique<Vc3DDimText>();
    for (int k = 0; k < ns; ++k) {
        c.Skip(1); // NC
        double wt = c.Real(), ht = c.Real();
        const int font = c.Int();
        const double slant = c.Real(), angle = c.Real();
        const int mirror = c.Int();
        c.Skip(1); // VH
        const double x = c.Real(), y = c.Real(), z = c.Real();
        std::string text(c.String());
        if (!e.ParamsOk())
            return {};
        if (wt > 100000)
            wt = 10.0;
        if (ht > 100000)
            ht = 10.0;
        VgIgesDecodeText(font, text);
        if (text.empty())
            continue;
        auto t = std::make_unique<Vc3DText>(text.c_str(), VcPoint3D(x, y, z), wt, ht, slant, angle,
                                            static_cast<short>(mirror), short(0), 0.0, nullptr,
                                            nullptr, colour, short(0), short(-1), short(1));
        if (HasStrokes(t.get()))
            group->AddTail(t.release());
    }
    if (e.hasMatrix)
        group->Transform(e.matrix);
    if (group->GetNum() == 0)
        return {};
    if (group->GetNum() == 1) {
        auto* only = static_cast<Vc3DEntity*>(group->children.GetHead());
        group->children.RemoveAll();
        return EntityPtr(only);
    }
    group->SetMBox();
    return EntityPtr(group.release());
}

IgesBuilt BuildLeader(IgesEntityContext& e) {
    auto& c = e.cursor;
    const int n = c.Count(2);
    const double a = c.Real(), b = c.Real(), zt = c.Real();
    std::vector<VcPoint3D> points;
    const double x = c.Real(), y = c.Real();
    points.emplace_back(x, y, zt);
    for (int k = 0; k < n; ++k) {
        const double xi = c.Real(), yi = c.Real();
        points.emplace_back(xi, yi, zt);
    }
    if (!e.ParamsOk())
        return {};
    const LeaderArc own;
    const LeaderArc& arc = tLeaderArc ? *tLeaderArc : own;
    tLeaderArc = nullptr; // not for the leader's own members
    VS_3DPOLYLINE line{static_cast<int>(points.size()), points.data()};
    const VS_ATTRIB attrib{0, 0.0, 0xBFBF00};
    auto leader = std::make_unique<Vc3DLeader>(ArrowKind(e.de.form), a, b, line, arc.arcFlag,
                                               arc.code, arc.radius, arc.centre, attrib, nullptr);
    if (e.hasMatrix)
        leader->Transform(e.matrix);
    leader->SetMBox();
    return EntityPtr(leader.release());
}

IgesBuilt BuildAngularDim(IgesEntityContext& e) {
    auto& c = e.cursor;
    const int note = c.Pointer(), wit1 = c.Pointer(), wit2 = c.Pointer();
    const double xt = c.Real(), yt = c.Real(), r = c.Real();
    const int leader1 = c.Pointer(), leader2 = c.Pointer();
    if (!e.ParamsOk())
        return {};
    auto group = std::make_unique<Vc3DDimAngle>(0xFFFF, short(0));
    group->vertex = VcPoint3D(xt, yt, 0);
    group->radius = r;
    LeaderArc arc;
    arc.arcFlag = 1;
    arc.radius = r;
    arc.centre = VcPoint3D(xt, yt, 0);
    std::vector<EntityPtr> members;
    members.push_back(NoteMember(e, note));
    arc.code = VD_LEADER_END_TAIL;
    EntityPtr second = ArcLeader(e, leader2, arc);
    arc.code = VD_LEADER_END_HEAD;
    EntityPtr first = ArcLeader(e, leader1, arc);
    members.push_back(std::move(second));
    members.push_back(std::move(first));
    members.push_back(MemberEntity(e, wit1, IgesMode::Entity));
    members.push_back(MemberEntity(e, wit2, IgesMode::Entity));
    return DimensionResult(e, std::move(group), std::move(members));
}

IgesBuilt BuildDiameterDim(IgesEntityContext& e) {
    return PointerDimension<Vc3DDimDia>(e, {IgesMode::Raw, IgesMode::Raw});
}

IgesBuilt BuildLinearDim(IgesEntityContext& e) {
    return PointerDimension<Vc3DDimLinear>(
        e, {IgesMode::Raw, IgesMode::Raw, IgesMode::Entity, IgesMode::Entity});
}

IgesBuilt BuildOrdinateDim(IgesEntityContext& e) {
    return PointerDimension<Vc3DDimOrdinate>(e, {IgesMode::Entity});
}

IgesBuilt BuildRadiusDim(IgesEntityContext& e) {
    return PointerDimension<Vc3DDimRad>(e, {IgesMode::Raw});
}

IgesBuilt BuildNothing(IgesEntityContext&) {
    return {};
}

IgesBuilt BuildLabel(IgesEntityContext& e) {
    auto& c = e.cursor;
    const int note = c.Pointer();
    const std::vector<int> leaders = Pointers(c, c.Count(1));
    if (!e.ParamsOk())
        return {};
    auto group = std::make_unique<VcGroup>();
    if (EntityPtr n = NoteMember(e, note))
        group->AddTail(n.release());
    for (int p : leaders)
        if (EntityPtr l = MemberEntity(e, p, IgesMode::Raw))
            group->AddTail(l.release());
    return EntityPtr(group.release());
}

IgesBuilt BuildSymbol(IgesEntityContext& e) {
    auto& c = e.cursor;
    const int note = c.Pointer();
    const std::vector<int> geometry = Pointers(c, c.Count(1));
    const std::vector<int> leaders = Pointers(c, c.Count(1));
    if (!e.ParamsOk())
        return {};
    auto group = std::make_unique<VcGroup>();
    auto add = [&](int p) {
        if (EntityPtr m = MemberEntity(e, p, IgesMode::Entity))
            group->AddTail(m.release());
    };
    add(note);
    for (int p : geometry)
        add(p);
    for (int p : leaders)
        add(p);
    return EntityPtr(group.release());
}

} // namespace neutralis::detail
