// Collaboration sync: the lines a control sends its peers after a view
// change or a markup edit, and the effect of a peer's line on the shown
// view. Lines are applied only from peers the host trusts; those that
// delete or rewrite markup only from peers it let do so. Applying a line
// never sends one, so two controls that relay each other's lines do not
// echo them.
#include <charconv>
#include <cstring>
#include <optional>
#include <strings.h>

#include "corvane/VcListWalk.h"
#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VgGVariable.h"

#include "dravelin_control/DravelinX.h"
#include "VcControlFrame.h"

namespace {

bool Is(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// Reals go out in the shortest form that reads back to the same value,
// with a point whatever the locale.
std::string Real(double v) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

double ReadReal(const std::string& s) {
    double v = 0.0;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (first < last && *first == '+')
        ++first;
    std::from_chars(first, last, v);
    return v;
}

long ReadInt(const std::string& s) {
    // As atoi: the leading digits, a fraction ignored.
    return static_cast<long>(ReadReal(s));
}

// The fields of a received line, read as the receiver reads them.
class Fields {
public:
    explicit Fields(const std::string& line) : line_(line) {
        const size_t blank = line_.find(' ');
        verb_ = line_.substr(0, blank);
        at_ = blank == std::string::npos ? line_.size() : blank;
    }
    const std::string& Verb() const { return verb_; }
    std::string Word() {
        if (at_ < line_.size())
            ++at_;
        const size_t end = std::min(line_.find(' ', at_), line_.size());
        std::string out = line_.substr(at_, end - at_);
        at_ = end;
        return out;
    }
    std::string Bracketed() {
        if (at_ < line_.size())
            ++at_;
        const size_t close = std::min(line_.find(']', at_), line_.size());
        std::string out = line_.substr(at_, close - at_);
        if (!out.empty())
            out.erase(0, 1); // the opening bracket
        at_ = std::min(close + 1, line_.size());
        return out;
    }
    std::string Rest() const {
        return at_ + 1 < line_.size() ? line_.substr(at_ + 1) : std::string();
    }
    // From the blank that ended the verb.
    std::string AfterVerb() const {
        const size_t blank = line_.find(' ');
        return blank == std::string::npos ? std::string() : line_.substr(blank);
    }

private:
    std::string line_;
    std::string verb_;
    size_t at_ = 0;
};

struct Face {
    const char* name;
    short value;
    unsigned image;
};

constexpr Face kRenders[] = {
    {"BOUNDARY", 1, 309}, {"FACET", 2, 263}, {"HIDDENLINE", 5, 270}, {"RENDER", 3, 308}};
constexpr Face kSnaps[] = {{"POINT", 1, 338}, {"END", 2, 339}, {"MID", 3, 340}, {"CENTER", 4, 341}};
constexpr Face kDirections[] = {{"LEFT", 0, 244},  {"RIGHT", 0, 245},  {"BACK", 0, 243},
                                {"FRONT", 0, 242}, {"BOTTOM", 0, 249}, {"TOP", 0, 246},
                                {"XYZ", 0, 250}};

const char* NameOf(const Face* faces, size_t n, short value) {
    for (size_t i = 0; i < n; ++i)
        if (faces[i].value == value)
            return faces[i].name;
    return "";
}

const Face* FaceOf(const Face* faces, size_t n, const std::string& name) {
    for (size_t i = 0; i < n; ++i)
        if (Is(name, faces[i].name))
            return &faces[i];
    return nullptr;
}

// Verbs that take away or rewrite what a peer's user made.
bool Destructive(const std::string& line) {
    Fields f(line);
    const std::string verb = f.Verb();
    if (Is(verb, "DELETE_MARKUP_LAYER") || Is(verb, "MODIFY_MARKUP_LAYER"))
        return true;
    if (Is(verb, "MRK_UP")) {
        const std::string what = f.Word();
        return Is(what, "DEL");
    }
    return false;
}

std::string BaseName(const VcFile* doc) {
    const std::string path = doc->path.GetString() ? doc->path.GetString() : "";
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The entity of that id in the list or a member list below it.
VcEntity* EntityById(VcList* list, std::uint32_t id, int depth = 0) {
    if (!list || depth > 64)
        return nullptr;
    VcEntity* found = nullptr;
    VgForEach<VcEntity>(*list, [&](VcEntity& e) {
        found = e.GetID() == id ? &e : EntityById(e.GetEntList(), id, depth + 1);
        return !found;
    });
    return found;
}

VcMarkupFile* CurrentMarkup(VcView* view) {
    return view && view->model.markup ? view->model.markup->GetCurMarkupFile() : nullptr;
}

} // namespace

short DravelinX::SendSyncCommand(VcControlFrame* frame, const std::string& given) {
    if (!frame || !frame->view)
        return 1;
    VcView* view = frame->view;
    std::string line = given;
    const VcWindowControl& w = view->gl.view;
    if (Is(line, "SetView") || line.compare(0, 10, "SetViewPnt") == 0) {
        for (double v : {w.CLIPDIST, w.SCALE, w.INITSCALE, w.FITSCALE, w.EYE.x, w.EYE.y, w.EYE.z,
                         w.ORG.x, w.ORG.y, w.ORG.z, w.UPVEC.x, w.UPVEC.y, w.UPVEC.z})
            line += " " + Real(v);
    } else if (Is(line, "ViewSpeedy")) {
        line += frame->speedyView == 1 ? " TRUE" : " FALSE";
    } else if (Is(line, "ViewRender")) {
        line += std::string(" ") + NameOf(kRenders, std::size(kRenders), view->gl.renderMode);
    } else if (Is(line, "Snap")) {
        line += std::string(" ") + NameOf(kSnaps, std::size(kSnaps), view->handlers.snapMode);
    }
    frame->syncLine = line;
    FireEvent(VD_EVENT_SEND_COMMAND);
    return 1;
}

void DravelinX::TrustPeer(const std::string& peer, bool mayDestroy) {
    trusted_[peer] = mayDestroy;
}

short DravelinX::ReceiveCommandFrom(const std::string& peer, const std::string& line) {
    const auto trust = trusted_.find(peer);
    if (trust == trusted_.end())
        return 0;
    if (Destructive(line) && !trust->second)
        return 0;
    const bool outer = !applyingPeer_;
    applyingPeer_ = true;
    const short result = ExecuteSyncCommand(peer, line);
    if (outer)
        applyingPeer_ = false;
    return result;
}

namespace {

// The view as the peer's line sets it: its place, direction, scale and up.
void ApplyView(VcView& view, const double* r) {
    VcWindowControl& w = view.gl.view;
    w.CLIPDIST = r[0];
    w.SCALE = r[1];
    w.INITSCALE = r[2];
    w.FITSCALE = r[3];
    w.EYE.Set(r[4], r[5], r[6]);
    w.ORG.Set(r[7], r[8], r[9]);
    w.UPVEC.Set(r[10], r[11], r[12]);
    view.Invalidate();
}

// The lines of the view: where it looks from, how it draws and snaps, and
// what it hides. False for a line of another kind; every one of them is
// applied.
bool ApplyViewLine(VcControlFrame& frame, VcView& view, const std::string& verb, Fields& f) {
    auto redraw = [&view] { view.Invalidate(); };
    auto applyView = [&] {
        double r[13];
        for (int i = 0; i < 12; ++i)
            r[i] = ReadReal(f.Word());
        r[12] = ReadReal(f.Rest());
        ApplyView(view, r);
    };
    auto itemFace = [&](short kind, unsigned image) {
        if (!frame.HasToolItemOfKind(kind))
            return false;
        view.Host().SetToolImage(kind, image);
        frame.Invalidate();
        return true;
    };
    if (Is(verb, "FileOpen"))
        return true;
    if (Is(verb, "SetView")) {
        applyView();
        return true;
    }
    if (Is(verb, "SetViewPnt")) {
        if (const Face* face = FaceOf(kDirections, std::size(kDirections), f.Word()))
            itemFace(3, face->image);
        applyView();
        return true;
    }
    if (Is(verb, "ViewSpeedy")) {
        frame.speedyView = Is(f.Rest(), "TRUE") ? 1 : 0;
        return true;
    }
    if (Is(verb, "ViewRender")) {
        const Face* face = FaceOf(kRenders, std::size(kRenders), f.Rest());
        if (frame.HasToolItemOfKind(6)) {
            if (face)
                view.OnRenderMode(face->value);
            frame.Invalidate();
        }
        redraw();
        return true;
    }
    if (Is(verb, "Snap")) {
        const Face* face = FaceOf(kSnaps, std::size(kSnaps), f.Rest());
        if (frame.HasToolItemOfKind(5)) {
            if (face)
                view.handlers.snapMode = face->value;
            itemFace(5, face ? face->image : 0);
        }
        redraw();
        return true;
    }
    if (Is(verb, "PickHide")) {
        const std::string what = f.Word();
        if (Is(what, "HIDE")) {
            const double id = ReadReal(f.Word());
            const long shown = ReadInt(f.Word());
            const std::string name = f.Bracketed();
            VgForEach<VcFile>(view.model.files, [&](VcFile& doc) {
                if (BaseName(&doc) != name || id < 0 || id > 4294967295.0)
                    return true;
                VcEntity* e = EntityById(doc.entList, static_cast<std::uint32_t>(id));
                if (!e)
                    return true;
                e->visible = static_cast<uint8_t>(shown != 0 ? 1 : 0);
                view.entitiesHidden = 1;
                view.Host().ShownChanged(true);
                return false;
            });
        } else if (Is(what, "SWAP") || Is(what, "SHOWALL")) {
            view.OnShowHidden(Is(what, "SWAP"));
        }
        redraw();
        return true;
    }
    if (Is(verb, "HideFile")) {
        const std::string flag = f.Word();
        const std::string name = f.Bracketed();
        const auto shown = static_cast<uint8_t>(ReadInt(flag) != 0 ? 1 : 0);
        if (VcFile* doc = VgFindIf<VcFile>(view.model.files,
                                           [&name](VcFile* d) { return BaseName(d) == name; })) {
            doc->shown = shown;
            if (doc->markupFile)
                doc->markupFile->shown = shown;
            view.entitiesHidden = 1;
        }
        redraw();
        return true;
    }
    return false;
}

// The lines of the markup the control applies itself: its mode and its
// layers: whether the line could be applied, nothing for a line of another
// kind.
std::optional<bool> ApplyMarkupLine(VcView* view, const std::string& verb, Fields& f) {
    auto redraw = [view] { view->Invalidate(); };
    if (Is(verb, "CHANGE_MARKUP_MODE") || Is(verb, "UPDATE_MARKUP_FILE_TREE")) {
        // The flag the sender had before it switched: the receiver ends in
        // the mode the sender entered.
        const long before = ReadInt(f.Word());
        if (before == 0 || before == 1)
            view->SetMarkupMode(before == 0);
        redraw();
        return true;
    }
    VcMarkupFile* markup = CurrentMarkup(view);
    auto markupChanged = [&] {
        markup->changed = 1;
        view->Host().MarkupChanged();
        redraw();
    };
    if (Is(verb, "UPDATE_MARKUP_LAYER_TREE")) {
        const std::string layer = f.Bracketed();
        const long markupOn = ReadInt(f.Word());
        const long shown = ReadInt(f.Word());
        VcMarkupLayer* found = markup ? markup->FindLayer(layer.c_str(), nullptr) : nullptr;
        if (!found)
            return false;
        if (markupOn == 0)
            view->SetMarkupMode(true);
        else
            found->visible = static_cast<short>(shown);
        markupChanged();
        return true;
    }
    if (Is(verb, "DELETE_MARKUP_LAYER")) {
        const std::string layer = f.Bracketed();
        if (!markup || markup->DeleteLayerByName(layer.c_str()) != 0)
            return false;
        markupChanged();
        return true;
    }
    if (Is(verb, "ADD_MARKUP_LAYER") || Is(verb, "MODIFY_MARKUP_LAYER")) {
        const bool add = Is(verb, "ADD_MARKUP_LAYER");
        const std::string name = f.Bracketed();
        const std::string newName = add ? name : f.Bracketed();
        std::string user = f.Bracketed();
        if (user.empty())
            user = " ";
        const std::string date = f.Word();
        const auto color = static_cast<uint32_t>(ReadInt(f.Word()));
        const auto flag1 = static_cast<short>(ReadInt(f.Word()));
        const auto flag2 = static_cast<short>(ReadInt(f.Word()));
        if (!markup)
            return false;
        if (add) {
            if (!markup->FindLayer(name.c_str(), nullptr))
                markup->AddPropertyLayer(name.c_str(), user.c_str(), date.c_str(), color, flag1,
                                         flag2);
        } else if (markup->SetPropertyLayer(name.c_str(), newName.c_str(), user.c_str(),
                                            date.c_str(), color, flag1, flag2) != 0) {
            return false;
        }
        markupChanged();
        return true;
    }
    return std::nullopt;
}

} // namespace

short DravelinX::ExecuteSyncCommand(const std::string& peer, const std::string& line) {
    VcControlFrame* frame = current_;
    VcView* view = frame ? frame->view : nullptr;
    if (line.empty() || !view)
        return 1;
    // A line holds no NUL; what follows one is not part of it.
    if (line.find('\0') != std::string::npos || line.size() > 64 * 1024)
        return 0;
    Fields f(line);
    const std::string& verb = f.Verb();
    if (ApplyViewLine(*frame, *view, verb, f))
        return 1;
    if (const std::optional<bool> applied = ApplyMarkupLine(view, verb, f))
        return *applied ? 1 : 0;
    // The markup tools' lines: the markup library applies them.
    view->ReceiveMarkupCommand(peer, line);
    return 1;
}

void DravelinX::SetSyncMode(short mode) {
    syncMode_ = mode;
    vgGVariable.collaboration = mode;
}

std::string DravelinX::GetCommand() const {
    return current_ ? current_->syncLine : std::string();
}
