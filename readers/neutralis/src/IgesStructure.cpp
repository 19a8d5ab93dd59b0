// The structure entities: subfigure definition (308), associativity
// instance of the group forms (402) and singular
// subfigure instance (408). Each instance builds its own copy of its
// definition; a definition that reaches itself through its members is cut
// where it does, with a message (the reader's build guard).
#include <cmath>
#include <string>
#include <vector>

#include "corvane/VcGroup.h"

#include "IgesBuilders.h"
#include "VcIgesReader.h"

namespace neutralis::detail {

bool IsGroupForm(int form) {
    // Unordered and ordered groups, with and without back pointers: one
    // list of members each.
    return form == 1 || form == 7 || form == 14 || form == 15;
}

namespace {

// The members built as entities into a group, each moved by the matrix when
// one is given; null when none builds.
std::unique_ptr<VcGroup> MemberGroup(IgesEntityContext& e, const std::vector<int>& members,
                                     VcTMat* matrix) {
    auto group = std::make_unique<VcGroup>();
    for (int p : members) {
        if (p < 0)
            continue;
        IgesBuilt b = e.reader.BuildEntity(p, IgesMode::Entity);
        if (auto* m = std::get_if<EntityPtr>(&b); m && *m) {
            if (matrix)
                (*m)->Transform(*matrix);
            group->AddTail(m->release());
        }
    }
    if (group->GetNum() == 0)
        return nullptr;
    return group;
}

std::vector<int> Pointers(VcIgesParamCursor& c, int n) {
    std::vector<int> out;
    for (int k = 0; k < n; ++k)
        out.push_back(c.Pointer());
    return out;
}

} // namespace

IgesBuilt BuildSubfigure(IgesEntityContext& e) {
    auto& c = e.cursor;
    c.Skip(1);  // DEPTH
    c.String(); // NAME
    const std::vector<int> members = Pointers(c, c.Count(1));
    if (!e.ParamsOk() || members.empty())
        return {};
    std::unique_ptr<VcGroup> group = MemberGroup(e, members, nullptr);
    if (!group)
        return {};
    if (e.hasMatrix) {
        group->Transform(e.matrix);
        group->visible = 0;
    }
    return EntityPtr(group.release());
}

IgesBuilt BuildAssociativity(IgesEntityContext& e) {
    if (!IsGroupForm(e.de.form))
        return {};
    auto& c = e.cursor;
    const std::vector<int> members = Pointers(c, c.Count(1));
    if (!e.ParamsOk() || members.empty())
        return {};
    std::unique_ptr<VcGroup> group = MemberGroup(e, members, e.hasMatrix ? &e.matrix : nullptr);
    if (!group)
        return {};
    return EntityPtr(group.release());
}

IgesBuilt BuildInstance(IgesEntityContext& e) {
    auto& c = e.cursor;
    const int definition = c.Pointer();
    const double x = c.Real(), y = c.Real(), z = c.Real();
    double s = c.Remaining() > 0 ? c.Real() : 1.0;
    if (!e.ParamsOk())
        return {};
    if (!std::isfinite(x + y + z + s)) {
        e.Report("its placement is not finite");
        return {};
    }
    if (definition < 0) {
        e.Report("it names no subfigure");
        return {};
    }
    IgesBuilt b = e.reader.BuildEntity(definition, IgesMode::Entity);
    auto* p = std::get_if<EntityPtr>(&b);
    if (!p || !*p)
        return {};
    EntityPtr instance = std::move(*p);
    if (s != 1.0) {
        VcTMat scale;
        scale.m[0] = scale.m[5] = scale.m[10] = s;
        instance->Transform(scale);
    }
    if (e.hasMatrix)
        instance->Transform(e.matrix);
    VcTMat move;
    move.m[12] = x, move.m[13] = y, move.m[14] = z;
    instance->Transform(move);
    instance->SetMBox();
    return instance;
}

} // namespace neutralis::detail
