/*
 * Turns the entries of an IGES file into entities and hands the finished ones to the document.
 * Open or OpenBytes must come first: they load the sections and size the per-entry tables. Parse
 * then counts which entries are members of others, builds those that stand alone and picks up what
 * remains. Builds go through BuildEntity, which stops cycles and deep nesting and shares repeated
 * members, and on to Build, which finds the builder for the type. Builders call back into
 * BuildEntity for their members, so the state of the recursion is kept in the reader.
 */
#include "VcIgesReader.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "corvane/VcGL.h"
#include "corvane/VcString.h"
#include "dvplatform/DvStack.h"
#include "massform/VcLoop.h"
#include "neutralis/VcIGES.h"

#include "IgesBuilders.h"

namespace neutralis::detail {

namespace {

constexpr size_t kMessageLimit = 10000;
// Compounds nest no deeper than this: a deeper chain is a damaged file (or
// one that would exhaust the stack).
constexpr int kDepthLimit = 64;

std::string Label(const VS_IGES_DE& de) {
    return "DE " + std::to_string(de.sequence) + " (type " + std::to_string(de.type) + ")";
}

} // namespace

VS_ATTRIB IgesEntityContext::Attrib() const {
    return VS_ATTRIB{VgIgesLineType(de.lineFont), 0.0, VgIgesColor(de.color)};
}

void IgesEntityContext::Report(const std::string& text) const {
    reader.Report(index, text);
}

// Builders read a run of values first and ask here once, before using them.
bool IgesEntityContext::ParamsOk(const char* what) {
    if (cursor.Ok())
        return true;
    Report(std::string(what ? what : "its parameters do not read") + ": " + cursor.Error());
    return false;
}

IgesBuilt IgesEntityContext::Member(int pointer, IgesMode mode) const {
    if (pointer < 0)
        return {};
    return reader.BuildEntity(pointer, mode);
}

// Gives a single curve record or null, and reports every null it returns under the role given,
// except that a failing member may add messages of its own.
CurvePtr IgesEntityContext::MemberCurve(int pointer, const char* role) const {
    if (pointer < 0) {
        Report(std::string("it has no ") + role);
        return nullptr;
    }
    IgesBuilt b = reader.BuildEntity(pointer, IgesMode::Raw);
    if (auto* c = std::get_if<CurvePtr>(&b); c && *c)
        return std::move(*c);
    // Something was built but not one curve, such as the list of a composite curve. Pointers count
    // entries from zero while DE numbers are odd, so pointer 5 is reported as DE 11.
    if (!Empty(b))
        Report(std::string("its ") + role + " (DE " + std::to_string(2 * pointer + 1) +
               ") is not a single curve");
    else
        Report(std::string("its ") + role + " (DE " + std::to_string(2 * pointer + 1) +
               ") gives no curve");
    return nullptr;
}

VcIgesReader::VcIgesReader(std::string path, VcIGES* document, bool stream)
    : path_(std::move(path)), document_(document), stream_(stream) {}

VcIgesReader::~VcIgesReader() {
    Close();
}

IgesStatus VcIgesReader::Open() {
    status_ = sections_.Load(path_, stream_);
    return Opened();
}

IgesStatus VcIgesReader::OpenBytes(std::string bytes) {
    status_ = sections_.LoadBytes(std::move(bytes));
    return Opened();
}

IgesStatus VcIgesReader::Opened() {
    // After a failed load the tables are empty, so Parse finds nothing to loop over.
    const size_t n = status_ == IgesStatus::Ok ? static_cast<size_t>(sections_.EntityCount()) : 0;
    references_.assign(n, 0);
    attempted_.assign(n, 0);
    building_.assign(n, 0);
    shared_.clear();
    return status_;
}

// The messages are kept, so they can still be fetched after closing.
void VcIgesReader::Close() {
    shared_.clear();
    references_.clear();
    attempted_.clear();
    building_.clear();
}

void VcIgesReader::Report(int i, const std::string& text) {
    if (messages_.size() > kMessageLimit)
        return;
    // The closing line takes the size one past the limit, and from then on the test above drops
    // every report.
    if (messages_.size() == kMessageLimit) {
        messages_.push_back("further problems not listed");
        return;
    }
    const VS_IGES_DE& de = sections_.GetEntry(i);
    messages_.push_back(Label(de) + ": " + text);
}

std::vector<std::string> VcIgesReader::Messages() const {
    std::vector<std::string> out;
    // Problems found while loading come first. The line number is put in front only where the
    // message names no entry.
    for (const VcIgesMessage& m : sections_.Messages())
        out.push_back(m.line > 0 && m.de == 0 ? "line " + std::to_string(m.line) + ": " + m.text
                                              : m.text);
    out.insert(out.end(), messages_.begin(), messages_.end());
    return out;
}

// Which entries the compounds of the file build as their members, and how
// many use each.
void VcIgesReader::FindMembers() {
    const int n = static_cast<int>(references_.size());
    VcIgesParams params;
    std::vector<int> members;
    for (int i = 0; i < n; ++i) {
        const VS_IGES_DE& de = sections_.GetEntry(i);
        if (!de.valid || !HasMemberPointers(de.type))
            continue;
        members.clear();
        if (sections_.GetParameters(i, params))
            MemberPointers(de.type, de.form, params, members);
        // An entry that names itself is not counted, or it would pass for a member of something
        // else and be passed over in the first round of Parse.
        for (int m : members)
            if (m != i)
                ++references_[m];
    }
}

IgesBuilt VcIgesReader::BuildEntity(int i, IgesMode mode, const VcMinMax* box, bool* hasBuilder) {
    if (hasBuilder)
        *hasBuilder = false;
    if (i < 0 || i >= sections_.EntityCount())
        return {};
    // The tables are sized only between opening and closing; outside that the build goes ahead
    // without cycle marks or sharing.
    const bool inLoad = static_cast<size_t>(i) < building_.size();
    if (inLoad && building_[i]) {
        Report(i, "it contains itself through its members: left out there");
        return {};
    }
    if (depth_ >= kDepthLimit) {
        Report(i, "compounds nest deeper than " + std::to_string(kDepthLimit) +
                      " levels: left out there");
        return {};
    }
    if (!dvp::StackHasRoom()) {
        Report(i, "compounds nest too deeply for the stack: left out there");
        return {};
    }
    // A record that several compounds use is made once.
    const int64_t key = 3 * static_cast<int64_t>(i) + static_cast<int>(mode);
    if (inLoad && references_[i] > 1 && mode == IgesMode::Raw) {
        if (auto it = shared_.find(key); it != shared_.end()) {
            if (hasBuilder)
                *hasBuilder = true;
            // A copy goes out, because the caller takes ownership and the stored record must
            // remain for the next user.
            return CopyBuilt(it->second);
        }
    }
    if (inLoad) {
        // This mark stays whatever the build gives, so the later rounds of Parse do not try a
        // failed entry again. The building mark is lifted below and catches only an entry met
        // again inside its own build.
        attempted_[i] = 1;
        building_[i] = 1;
    }
    ++depth_;
    IgesBuilt b = Build(i, mode, box, hasBuilder);
    --depth_;
    // Only faces built for themselves are counted here; one built raw as a part of something else
    // is not.
    if (mode != IgesMode::Raw) {
        const int type = sections_.GetEntry(i).type;
        if (type == 143 || type == 144 || type == 510) {
            ++facesTried_;
            const auto* made = std::get_if<EntityPtr>(&b);
            facesMade_ += made && *made ? 1 : 0;
        }
    }
    if (inLoad) {
        building_[i] = 0;
        // Curves, surfaces and planes are stored as a copy while the original goes to the caller.
        // Results that hold entities are not stored and are built anew for each use.
        if (references_[i] > 1 && mode == IgesMode::Raw &&
            (std::holds_alternative<CurvePtr>(b) || std::holds_alternative<SurfacePtr>(b) ||
             std::holds_alternative<IgesPlane>(b))) {
            IgesBuilt copy = CopyBuilt(b);
            if (!Empty(copy))
                shared_.emplace(key, std::move(copy));
        }
    }
    return b;
}

IgesBuilt VcIgesReader::Build(int i, IgesMode mode, const VcMinMax* box, bool* hasBuilder) {
    const VS_IGES_DE& de = sections_.GetEntry(i);
    const IgesBuilder builder = FindBuilder(de.type);
    if (!builder)
        return {};
    // A type read here whose entry was skipped is not one of the types not
    // read.
    if (hasBuilder)
        *hasBuilder = true;
    if (!de.valid)
        return {}; // the file layers said why
    // Lines and arcs are the only native curves.
    if (mode == IgesMode::Native && de.type != 100 && de.type != 110)
        mode = IgesMode::Entity;
    VcTMat matrix;
    const IgesMatrixState state =
        de.matrix != 0 ? sections_.EntityMatrix(i, matrix.m) : IgesMatrixState::None;
    // An entity whose matrix cannot be used is dropped, as without it the geometry would appear in
    // the wrong place.
    if (state == IgesMatrixState::Bad) {
        Report(i, "its transformation matrix is broken: left out");
        return {};
    }
    VcIgesParams params;
    if (!sections_.GetParameters(i, params))
        return {};
    // The context is made for this one builder call; its cursor reads the parameters held just
    // above.
    IgesEntityContext e{*this, i, de, params, VcIgesParamCursor(params), false, {}, mode, box};
    if (state == IgesMatrixState::Ok) {
        e.hasMatrix = true;
        e.matrix = matrix;
    }
    return builder(e);
}

// Reads a direction straight from its entry, since the builder for that type gives nothing. v is
// written only on success and is not brought to unit length; callers do that.
bool VcIgesReader::ReadDirection(int i, double v[3]) {
    const VS_IGES_DE& de = sections_.GetEntry(i);
    if (!de.valid)
        return false;
    if (de.type != 123) {
        Report(i, "a direction belongs here");
        return false;
    }
    VcTMat matrix;
    const IgesMatrixState state =
        de.matrix != 0 ? sections_.EntityMatrix(i, matrix.m) : IgesMatrixState::None;
    if (state == IgesMatrixState::Bad) {
        Report(i, "its transformation matrix is broken: left out");
        return false;
    }
    VcIgesParams params;
    if (!sections_.GetParameters(i, params))
        return false;
    VcIgesParamCursor c(params);
    double d[3];
    for (double& x : d)
        x = c.Real();
    if (!c.Ok()) {
        Report(i, "its parameters do not read: " + c.Error());
        return false;
    }
    // A direction turns with its matrix; it does not move.
    if (state == IgesMatrixState::Ok)
        matrix.RotateVector(d[0], d[1], d[2]);
    // Finiteness is tested separately because a NaN length is not less than the limit and would
    // pass the second test.
    if (!(std::isfinite(d[0]) && std::isfinite(d[1]) && std::isfinite(d[2])) ||
        std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) < 1e-12) {
        Report(i, "the direction has no length");
        return false;
    }
    for (int k = 0; k < 3; ++k)
        v[k] = d[k];
    return true;
}

// Builds one entry as an entity of the document. Whatever is turned down on the way is freed by
// its owner; only the last step gives ownership away.
void VcIgesReader::BuildTopLevel(int i) {
    const VS_IGES_DE& de = sections_.GetEntry(i);
    bool hasBuilder = false;
    IgesBuilt b = BuildEntity(i, IgesMode::Native, nullptr, &hasBuilder);
    if (!hasBuilder)
        return;
    auto* ep = std::get_if<EntityPtr>(&b);
    if (!ep || !*ep)
        return; // nothing, or no entity (a direction, a plane record)
    EntityPtr entity = std::move(*ep);
    if (auto* loop = dynamic_cast<VcLoop*>(entity.get())) {
        // A curve on a surface that stands alone shows its model-space
        // curves; its parameter-space ones lie in a surface's (u, v).
        if (!loop->modelCurves || loop->modelCurves->IsEmpty()) {
            Report(i, "it stands alone with no model-space curve to show: left out");
            return;
        }
    }
    // Units are applied once, to the finished entity, so its members are not scaled twice. With a
    // scale of 25.4 a point at x = 2 moves to 50.8.
    if (scale_ != 1.0) {
        VcTMat s;
        VcPoint3D origin(0, 0, 0);
        s.Scale(origin, scale_, scale_, scale_);
        entity->Transform(s);
    }
    // Measured after scaling, so coordinates that the scale drives out of range are caught too.
    entity->SetMBox();
    VcMinMax box;
    entity->GetMBox(&box);
    if (!box.IsFinite()) {
        Report(i, "its geometry is not finite: left out");
        return;
    }
    ++built_;
    if (document_)
        document_->AddEntity(entity.release());
}

VdReadResult VcIgesReader::Parse(VcGL* gl) {
    scale_ = sections_.UnitScale();
    // The negated test turns away NaN as well as zero and negative scales.
    if (!(scale_ > 0) || !std::isfinite(scale_))
        scale_ = 1.0;
    if (gl) {
        VcString title(" Iges File: Parsing...");
        gl->PrintTitleOnProgressDlg(title, 0);
    }
    FindMembers();
    const int n = static_cast<int>(references_.size());
    std::map<int, int> unread;
    auto topLevel = [&](int i) {
        const VS_IGES_DE& de = sections_.GetEntry(i);
        // Type 124 is a transformation matrix, which other entries refer to, and type 0 is a null
        // entry; neither shows anything itself.
        return de.valid && !de.IsDependent() && de.type != 124 && de.type != 0;
    };
    for (int i = 0; i < n; ++i) {
        if (gl && i % 10 == 0)
            gl->PrintOnProgressDlg(1, i, n, 1, 1);
        // Entries that others use are left to those compounds, so they do not appear twice.
        if (!topLevel(i) || references_[i] > 0)
            continue;
        if (!FindBuilder(sections_.GetEntry(i).type)) {
            ++unread[sections_.GetEntry(i).type];
            continue;
        }
        BuildTopLevel(i);
    }
    // Members of compounds that nothing built (they point to one another
    // and to nothing else) stand at the top level.
    for (int i = 0; i < n; ++i)
        if (topLevel(i) && references_[i] > 0 && !attempted_[i] &&
            FindBuilder(sections_.GetEntry(i).type))
            BuildTopLevel(i);
    // A face marked as part of something that nothing uses (no shell holds
    // it) stands nowhere: it is left out, and said.
    for (int i = 0; i < n; ++i) {
        const VS_IGES_DE& de = sections_.GetEntry(i);
        if (de.valid && de.IsDependent() && references_[i] == 0 && !attempted_[i] &&
            (de.type == 143 || de.type == 144 || de.type == 510)) {
            Report(i, "it is marked as a dependent face, but no shell or other entity uses it: "
                      "left out");
            // Counted as tried but not as made, so the totals show the face as lost.
            ++facesTried_;
        }
    }
    if (gl)
        gl->PrintOnProgressDlg(1, n, n, 1, 1);
    // Pairs of type and number of entries, in order of type.
    unread_.assign(unread.begin(), unread.end());
    return built_ > 0 ? VdReadResult::Made : VdReadResult::NothingMade;
}

} // namespace neutralis::detail
