#pragma once
#include "PnModelLayer.h"
// The orders in which the walks over a part data ask its kind lists, and
// the walks over the part tree below a part data, which keep a stack of
// their own: no walk of a part tree recurses on the machine's stack.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "pnstore/PnDbEntList.h"
#include "pnstore/PnDbPart.h"

namespace pnstore::detail {

// The parts placed in a part data (one level).
template <class F> void ForEachPart(const PnDbPartData& data, F f) {
    const PnDbEntList* parts = data.EntList(13);
    for (POSITION p = parts->GetHeadPosition(); p;)
        f(static_cast<PnDbPart*>(parts->GetNext(p)));
}

// What a walk of the part tree does at a part: go into what the part's data
// places, pass that by, or end the walk.
enum class Descend { Into, Over, Stop };

// The lists one level of a member walk goes through, in order.
struct LevelLists {
    const PnDbEntList* list[PnDbPartData::kListCount + 1] = {};
    int count = 0;
    void Add(const PnDbEntList* l) {
        if (l && count < PnDbPartData::kListCount + 1)
            list[count++] = l;
    }
};

// The members of the part tree below `data` (not data itself), depth first
// as a recursion over the lists goes, with a stack of its own in place of
// the machine's: a tree as deep as memory holds is walked. Each level goes
// through the lists lists(level's part data, the part placing it or null
// for data, out) names. member(entity) answers for every member; for a
// part whether the walk goes into what it places (Into), passes it by
// (Over) or ends (Stop; Stop ends the walk at any member). leave(part)
// comes after what a part entered with Into places. A part data placed by
// several parts is walked once for each. false when a member stopped it.
template <class Lists, class Member, class Leave>
bool WalkMembersBelow(const PnDbPartData& data, PnDbPart* via, Lists lists, Member member,
                      Leave leave) {
    struct Frame {
        PnDbPart* part;
        LevelLists lists;
        int at;
        POSITION next;
    };
    std::vector<Frame> stack;
    auto push = [&](const PnDbPartData* level, PnDbPart* part) {
        Frame& f = stack.emplace_back(Frame{part, {}, 0, nullptr});
        if (level)
            lists(*level, part, f.lists);
        f.next = f.lists.count ? f.lists.list[0]->GetHeadPosition() : nullptr;
    };
    push(&data, via);
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (!f.next) {
            if (f.at + 1 < f.lists.count) {
                f.next = f.lists.list[++f.at]->GetHeadPosition();
                continue;
            }
            PnDbPart* done = f.part;
            const bool first = stack.size() == 1;
            stack.pop_back();
            if (!first)
                leave(done);
            continue;
        }
        auto* e = static_cast<PnDbEntity*>(f.lists.list[f.at]->GetNext(f.next));
        const Descend d = member(e);
        if (d == Descend::Stop)
            return false;
        if (d == Descend::Over || e->EntType() != 13)
            continue;
        auto* part = static_cast<PnDbPart*>(e);
        push(part->PartData(), part);
    }
    return true;
}

// The same from a part: the part itself first (member), then what it
// places, then leave(top) when it was entered.
template <class Lists, class Member, class Leave>
bool WalkMembers(PnDbPart* top, Lists lists, Member member, Leave leave) {
    const Descend d = member(top);
    if (d == Descend::Stop)
        return false;
    if (d == Descend::Over)
        return true;
    if (top->PartData() && !WalkMembersBelow(*top->PartData(), top, lists, member, leave))
        return false;
    leave(top);
    return true;
}

// The part instances below `data` (not data itself), depth first in list
// order: the member walk over the parts lists alone. enter(part) comes
// before what the part's data places and decides whether the walk goes
// there; leave(part) after all of that, for a part entered with Into.
template <class Enter, class Leave>
bool WalkPartsBelow(const PnDbPartData& data, Enter enter, Leave leave) {
    return WalkMembersBelow(
        data, nullptr,
        [](const PnDbPartData& level, PnDbPart*, LevelLists& out) { out.Add(level.EntList(13)); },
        [&enter](PnDbEntity* e) { return enter(static_cast<PnDbPart*>(e)); }, leave);
}

template <class Enter> bool WalkPartsBelow(const PnDbPartData& data, Enter enter) {
    return WalkPartsBelow(data, enter, [](PnDbPart*) {});
}

// The same from a part: the part itself first, then what it places.
template <class Enter, class Leave> bool WalkParts(PnDbPart* top, Enter enter, Leave leave) {
    const Descend d = enter(top);
    if (d == Descend::Stop)
        return false;
    if (d == Descend::Over)
        return true;
    if (top->PartData() && !WalkPartsBelow(*top->PartData(), enter, leave))
        return false;
    leave(top);
    return true;
}

template <class Enter> bool WalkParts(PnDbPart* top, Enter enter) {
    return WalkParts(top, enter, [](PnDbPart*) {});
}

// The part data placed below `data`, data first, each once however often
// it is placed (and however it closes on itself), depth first; f(part data,
// the part through which it was reached or null for data) answers whether
// to go into what it places. Without the machine's stack, as above.
template <class F> void WalkDataOnce(PnDbPartData& data, F f) {
    std::unordered_set<const PnDbPartData*> seen{&data};
    if (!f(data, static_cast<PnDbPart*>(nullptr)))
        return;
    WalkPartsBelow(data, [&](PnDbPart* part) {
        PnDbPartData* inner = part->PartData();
        if (!inner || !seen.insert(inner).second)
            return Descend::Over;
        return f(*inner, part) ? Descend::Into : Descend::Over;
    });
}

// The style merges' walk: the part data once (its update-style status
// marks it), then the part data its parts place.
template <class F> void ForEachStyleData(PnDbPartData& data, F f) {
    if (data.UpdateStyleStatus())
        return;
    data.SetUpdateStyleStatus(1);
    f(data);
    WalkPartsBelow(data, [&f](PnDbPart* part) {
        PnDbPartData* inner = part->PartData();
        if (!inner || inner->UpdateStyleStatus())
            return Descend::Over;
        inner->SetUpdateStyleStatus(1);
        f(*inner);
        return Descend::Into;
    });
}

// The entities of a kind list, gathered first: what is done to them may
// change the list.
inline std::vector<PnDbEntity*> Members(const PnDbEntList* list) {
    std::vector<PnDbEntity*> out;
    for (POSITION p = list->GetHeadPosition(); p;)
        out.push_back(static_cast<PnDbEntity*>(list->GetNext(p)));
    return out;
}

// Takes points and a tolerance into the coordinates m places; false (all
// unchanged) for a matrix without inverse.
inline bool MapInto(const PnGeMatrix& m, PnGePoint* pts, int n, double* tol) {
    PnGeMatrix inverse;
    if (!m.Inverse(inverse))
        return false;
    for (int i = 0; i < n; ++i)
        pts[i] = inverse * pts[i];
    if (tol)
        *tol *= (inverse * PnGePoint(1, 0, 0)).DistanceTo(inverse * PnGePoint(0, 0, 0));
    return true;
}

// List order: boxes, transforms, hit tests.
inline constexpr std::int16_t kPartListOrder[] = {100, 0,  16,  6,    8,   7, 11,
                                                  10,  14, 101, 1000, 102, 13};

} // namespace pnstore::detail
