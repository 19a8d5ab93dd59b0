// The receiving side of markup commands: a line that another viewer sent is
// read whole and checked before anything changes (every field present, in
// range and finite, nothing left over); a line that does not read is
// refused and changes nothing. Ids are kept and compared on all 32 bits;
// colour and width changes carry the sender's values; a creation for a
// layer the file lacks makes that layer once; dimensions and complex
// markups are built from their full definition, so saving keeps them.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvane/VcGL.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VcString.h"

#include "dvui/DvWnd.h"
#include "handlerkit/VcEHDB.h"
#include "redpen/VcEHMarkup.h"
#include "redpen/VcEHMarkupPick.h"
#include "redpen/VcMarkupCloud.h"
#include "redpen/VcMarkupGroup.h"
#include "redpen/VcMarkupPolyLine.h"
#include "redpen/VcMarkupText.h"
#include "MarkupTools.h"

using namespace redpen::detail;

namespace {

// A result of ReceiveComInMarkup beyond its usual 0 and 1: the line is refused.
constexpr short kRefused = 2;

// Bounds of what a command may carry.
constexpr size_t kMaxLine = 1u << 20;
constexpr size_t kMaxText = 1u << 16;
// Bounds the count a command announces, as well as the point index of MODIFY_LINE.
constexpr long kMaxPoints = 1 << 16;
// Default limit for Real; ids, widths and arc angles pass their own.
constexpr double kMaxCoordinate = 1e12;
// Leaves room for the closing null in a buffer of VD_MARKUP_TEXT_SIZE.
constexpr int kMaxName = VD_MARKUP_TEXT_SIZE - 1;
// The view's message that its markup pane follows the markup.
constexpr unsigned kSyncMarkup = dvui::WM_USER + 36;

constexpr double kTurn = 6.283185307179586476925286766559;

// Compares without regard to case. The casts matter because tolower is undefined for negative char
// values.
bool Same(std::string_view a, const char* b) {
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Reads the fields of one command; the first failure sticks, and every
// later read then fails too.
class Fields {
public:
    // Keeps a view, so the command text must outlive this object.
    explicit Fields(std::string_view text) : s_(text) {}

    bool Good() const { return ok_; }
    // Blanks at the end of a line do not count as left-over text.
    bool AtEnd() {
        SkipBlanks();
        return at_ >= s_.size();
    }

    // Only the space separates fields. At the end of the line the token is empty, and that is what
    // makes a missing field a failure.
    std::string_view Token() {
        SkipBlanks();
        const size_t from = at_;
        while (at_ < s_.size() && s_[at_] != ' ')
            ++at_;
        if (from == at_)
            ok_ = false;
        return s_.substr(from, at_ - from);
    }

    double Real(double limit = kMaxCoordinate) {
        const std::string_view t = Token();
        double v = 0.0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        // The number must use up its token: "1.5x" stops before the x and is refused. On failure 0
        // is returned, so callers must ask Good before using the value.
        if (!ok_ || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v) ||
            std::fabs(v) > limit)
            ok_ = false;
        return ok_ ? v : 0.0;
    }

    long long Int(long long low, long long high) {
        const std::string_view t = Token();
        long long v = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (!ok_ || ec != std::errc() || end != t.data() + t.size() || v < low || v > high)
            ok_ = false;
        return ok_ ? v : 0;
    }

    // A whole number written as a real ("12." as the sender writes ids).
    long long Whole(long long low, long long high) {
        // Read with a wider limit than coordinates have. "12." gives 12, while "12.5" differs from
        // its floor and fails. Int would refuse both, because it stops at the point.
        const double v = Real(1e18);
        if (!ok_ || v != std::floor(v) || v < double(low) || v > double(high))
            ok_ = false;
        return ok_ ? static_cast<long long>(v) : 0;
    }

    uint32_t Id() { return static_cast<uint32_t>(Whole(1, 0x7FFFFFFF)); }

    VcPoint3D Point() {
        // Separate declarators are evaluated from left to right. Calls placed directly in the
        // constructor's arguments could run in any order and swap the coordinates.
        const double x = Real(), y = Real(), z = Real();
        return VcPoint3D(x, y, z);
    }

    // "[" name "]": blanks allowed inside, no "]", no control characters.
    std::string Name() {
        SkipBlanks();
        if (at_ >= s_.size() || s_[at_] != '[') {
            ok_ = false;
            return {};
        }
        // The search for "]" comes before any splitting at blanks, so "[Floor plan]" is one field.
        // "[]" gives an empty name without failing.
        const size_t close = s_.find(']', at_ + 1);
        if (close == std::string_view::npos || close - at_ - 1 > size_t(kMaxName)) {
            ok_ = false;
            return {};
        }
        std::string name(s_.substr(at_ + 1, close - at_ - 1));
        for (unsigned char c : name)
            if (c < 0x20)
                ok_ = false;
        at_ = close + 1;
        return name;
    }

    // The rest of the line after the one blank that follows the last field.
    std::string Rest() {
        if (at_ >= s_.size() || s_[at_] != ' ') {
            ok_ = false;
            return {};
        }
        // Exactly one blank is dropped, so further leading blanks belong to the text. Moving to
        // the end of the line lets the caller's AtEnd test hold.
        std::string text(s_.substr(at_ + 1));
        at_ = s_.size();
        if (text.empty() || text.size() > kMaxText)
            ok_ = false;
        for (unsigned char c : text)
            if (c < 0x20 && c != '\r' && c != '\n' && c != '\t')
                ok_ = false;
        return text;
    }

    VS_ATTRIB Attrib() {
        VS_ATTRIB a{};
        a.lineType = static_cast<short>(Int(0, 32767));
        a.width = Real(1e6);
        a.color = static_cast<uint32_t>(Int(0, 0xFFFFFFFFll));
        // Real bounds the magnitude only, so a negative width needs its own test.
        if (a.width < 0.0)
            ok_ = false;
        return a;
    }

    // The order of these reads is the order of the fields in the line; moving one would shift all
    // that follow.
    VS_DBINFO View() {
        VS_DBINFO v{};
        v.page = static_cast<unsigned>(Int(0, 0x7FFFFFFF));
        v.tolerance = Real();
        v.clipDist = Real();
        v.scale = Real();
        v.initScale = Real();
        v.fitScale = Real();
        v.width = static_cast<int>(Int(0, 1 << 20));
        v.height = static_cast<int>(Int(0, 1 << 20));
        v.eyeFactor = Real();
        v.eye = Point();
        v.org = Point();
        v.upVec = Point();
        v.boxMin = Point();
        v.boxMax = Point();
        v.boxCenter = Point();
        return v;
    }

    // Text commands send a weight and dimensions do not. Asking for it wrongly would eat the next
    // field; when it is left out, weight stays 0.
    VS_FONTINFO Font(bool weight) {
        VS_FONTINFO f{};
        f.charSet = static_cast<uint8_t>(Int(0, 255));
        f.color = static_cast<uint32_t>(Int(0, 0xFFFFFFFFll));
        f.height = static_cast<int32_t>(Int(-100000, 100000));
        f.italic = static_cast<uint8_t>(Int(0, 255));
        const std::string face = Name();
        // A face name longer than the fixed buffer is cut, with the closing null kept.
        std::snprintf(f.faceName, sizeof f.faceName, "%s", face.c_str());
        f.size = static_cast<int32_t>(Int(-100000, 100000));
        f.strikeOut = static_cast<uint8_t>(Int(0, 255));
        f.underline = static_cast<uint8_t>(Int(0, 255));
        if (weight)
            f.weight = static_cast<int32_t>(Int(0, 1000));
        return f;
    }

    std::vector<VcPoint3D> Points(long count) {
        std::vector<VcPoint3D> out;
        // Stops at the first failure, so a large count on a short line does not build a large
        // vector. The result may then be shorter than count, and callers must check Good before
        // copying from it.
        for (long i = 0; i < count && ok_; ++i)
            out.push_back(Point());
        return out;
    }

    void Fail() { ok_ = false; }

private:
    void SkipBlanks() {
        while (at_ < s_.size() && s_[at_] == ' ')
            ++at_;
    }
    std::string_view s_;
    size_t at_ = 0;
    bool ok_ = true;
};

bool Unit(const VcPoint3D& v, VcPoint3D* out) {
    const double l = v.GetLength();
    // Written as a negated comparison so that NaN is refused as well. On failure out keeps its
    // value, which viewNormal uses for its default.
    if (!(l > 1e-12))
        return false;
    *out = v / l;
    return true;
}

// Where an edit finds its markup, and the temporary tool whose image cache
// shows the view again.
struct Target {
    VcEntity* entity = nullptr;
    VcMarkupLayer* layer = nullptr;
};

class Receiver {
public:
    // The pointers are borrowed. db may be null, and then nothing is drawn or sent to a window;
    // the file and model are used without a test.
    Receiver(VcGL* gl, VcEHDB* db, VcModel* model, VcMarkupFile* file)
        : gl_(gl), db_(db), model_(model), file_(file) {}

    short Edit(std::string_view verb, Fields& f);
    short Create(std::string_view verb, Fields& f);

private:
    VcMarkupLayer* LayerFor(const std::string& name, bool create);
    void Changed(VcMarkupLayer* layer);
    void ShowAgain();
    void Add(VcMarkupLayer* layer, VcEntity* entity, uint32_t id, const VS_DBINFO& view);
    VcEntity* Find(uint32_t id, VcMarkupLayer** layer = nullptr);

    VcGL* gl_;
    VcEHDB* db_;
    VcModel* model_;
    VcMarkupFile* file_;
};

// A name equal to VD_MRK_NO_LAYER means the current layer. The result can be null, for an unknown
// name when create is false, so callers test it.
VcMarkupLayer* Receiver::LayerFor(const std::string& name, bool create) {
    if (name == VD_MRK_NO_LAYER)
        return file_->GetCurLayer();
    if (VcMarkupLayer* layer = file_->FindLayer(name.c_str(), nullptr))
        return layer;
    if (!create)
        return nullptr;
    // Made once: the next command for it finds it.
    auto* layer = new VcMarkupLayer(name.c_str(), nullptr);
    file_->AddLayer(layer);
    return layer;
}

// Ids are sought across the layers of the file, and the first match wins. Hidden markups are
// passed over, so one that DEL has hidden can no longer be edited and its id is free for a new
// creation. layer is written only on a match.
VcEntity* Receiver::Find(uint32_t id, VcMarkupLayer** layer) {
    VcEntity* match = nullptr;
    VgForEach<VcMarkupLayer>(file_->layers, [&](VcMarkupLayer* l) {
        VgForEach<VcEntity>(l->entList, [&](VcEntity* e) {
            if (!match && e->GetID() == id && e->visible != 0) {
                match = e;
                if (layer)
                    *layer = l;
            }
        });
    });
    return match;
}

void Receiver::Changed(VcMarkupLayer*) {
    // The flags are set before the message goes out, so that its handler already finds them.
    file_->changed = 1;
    if (model_->markup)
        model_->markup->changed = 1;
    if (db_)
        db_->markupListChanged = 1;
    if (db_ && db_->viewWnd)
        db_->viewWnd->SendMessage(kSyncMarkup, 0, 0);
}

void Receiver::ShowAgain() {
    if (!db_)
        return;
    // The tool lives just for this call; it is made for its DrawImageBuffer.
    VcEHMarkupSelect tool(db_);
    dvp::DvDC* dc = db_->GetDC();
    if (dc)
        tool.DrawImageBuffer(dc);
    db_->ReleaseDC(dc);
}

void Receiver::Add(VcMarkupLayer* layer, VcEntity* entity, uint32_t id, const VS_DBINFO& view) {
    // Id and view are in place before the layer gets the entity and before it is drawn.
    entity->id = id;
    entity->SetViewRecord(&view);
    layer->AddEntity(entity);
    if (db_) {
        dvp::DvDC* dc = db_->GetDC();
        DrawLasting(db_, gl_, dc, layer, entity);
        db_->ReleaseDC(dc);
    }
    Changed(layer);
}

// Returns kRefused for a line that does not read or does not fit its markup, 0 when DEL names an
// unknown layer, and 1 otherwise, also when no visible markup has the id.
short Receiver::Edit(std::string_view verb, Fields& f) {
    const uint32_t id = f.Id();
    if (Same(verb, "DEL")) {
        const std::string name = f.Name();
        if (!f.Good() || !f.AtEnd())
            return kRefused;
        // The named layer only has to exist; Find then looks through the other layers too.
        if (!LayerFor(name, false))
            return 0;
        VcEntity* e = Find(id);
        if (!e)
            return 1;
        // Deleting hides the markup and leaves it in its layer's list.
        e->visible = 0;
        Changed(nullptr);
        ShowAgain();
        return 1;
    }
    VcMarkupLayer* layer = nullptr;
    // The common end of the edits below. The fields must all have been read before the call,
    // because the line is checked here, before the markup is even looked up. change must test the
    // markup's type and values before it writes, since false reports a refusal and nothing is
    // undone.
    auto apply = [&](auto&& change) -> short {
        if (!f.Good() || !f.AtEnd())
            return kRefused;
        VcEntity* e = Find(id, &layer);
        if (!e)
            return 1;
        if (!change(e))
            return kRefused;
        // The box is renewed first, as the edit may have moved or resized the markup.
        e->SetMBox();
        Changed(layer);
        ShowAgain();
        return 1;
    };
    if (Same(verb, "MOVE")) {
        // The target comes first in the line. To (5,2,0) from (2,2,0) gives a shift of (3,0,0).
        const VcPoint3D to = f.Point(), from = f.Point();
        return apply([&](VcEntity* e) {
            VcTMat t;
            t.Identify();
            const VcPoint3D d = to - from;
            t.Translate(d.x, d.y, d.z);
            e->Transform(t);
            return true;
        });
    }
    if (Same(verb, "MODIFY_LINE")) {
        const VcPoint3D p = f.Point();
        const long long i = f.Whole(0, kMaxPoints);
        return apply([&](VcEntity* e) {
            auto* poly = dynamic_cast<VcMarkupPolyLine*>(e);
            const short t = e->GetEntType();
            // The upper end of the index can be tested only now that the polyline is known; with
            // count 2 the valid indices are 0 and 1.
            if (!poly || (t != VD_MRK_LINE && t != VD_MRK_LEADER) || i >= poly->count)
                return false;
            poly->points[i] = p;
            return true;
        });
    }
    if (Same(verb, "MODIFY_RECT")) {
        const std::vector<VcPoint3D> corners = f.Points(5);
        return apply([&](VcEntity* e) {
            auto* poly = dynamic_cast<VcMarkupPolyLine*>(e);
            // Five points are copied over the existing array, so it must already hold five.
            if (!poly || e->GetEntType() != VD_MRK_RECT || poly->count != 5)
                return false;
            std::copy(corners.begin(), corners.end(), poly->points);
            return true;
        });
    }
    if (Same(verb, "MODIFY_CIRCLE")) {
        const double r = f.Real();
        return apply([&](VcEntity* e) {
            auto* circle = dynamic_cast<VcMarkupCircle*>(e);
            if (!circle || e->GetEntType() != VD_MRK_CIRCLE || !(r > 0.0))
                return false;
            circle->radius = r;
            // The polygon that approximates the circle depends on the radius and has to be rebuilt
            // with it.
            circle->MakeAproxPoly(VD_MRK_CIRCLE_TOLERANCE);
            return true;
        });
    }
    if (Same(verb, "MODIFY_TEXT")) {
        const std::vector<VcPoint3D> corners = f.Points(4);
        const VS_FONTINFO font = f.Font(true);
        const double height = f.Real();
        // The text has no closing mark, so it is read last and takes the rest of the line.
        const std::string text = f.Good() ? f.Rest() : std::string();
        return apply([&](VcEntity* e) {
            auto* markup = dynamic_cast<VcMarkupText*>(e);
            if (!markup || e->GetEntType() != VD_MRK_TEXT)
                return false;
            std::copy(corners.begin(), corners.end(), markup->corners);
            markup->font = font;
            markup->textHeight = height;
            markup->text = text;
            return true;
        });
    }
    if (Same(verb, "SET_COLOR")) {
        const uint32_t colour = static_cast<uint32_t>(f.Int(0, 0xFFFFFFFFll));
        return apply([&](VcEntity* e) {
            // Starts from the markup's own attributes, so line type and width survive a colour
            // change.
            VS_ATTRIB a = e->attrib;
            a.color = colour;
            e->SetAttrib(a);
            return true;
        });
    }
    if (Same(verb, "SET_WIDTH")) {
        const double width = f.Real(1e6);
        return apply([&](VcEntity* e) {
            if (width < 0.0)
                return false;
            VS_ATTRIB a = e->attrib;
            a.width = width;
            e->SetAttrib(a);
            return true;
        });
    }
    return kRefused;
}

// Each branch reads its fields in the order of the line and, if they are good, puts the markup
// into made. Nothing in the file changes until the checks after the last branch have passed, so a
// refusal there just lets made delete the markup.
short Receiver::Create(std::string_view verb, Fields& f) {
    uint32_t id = 0;
    std::string layerName;
    VS_ATTRIB a{};
    VS_DBINFO view{};
    // The verbs whose id and layer come first, and those that carry them
    // after the attributes.
    auto head = [&] {
        id = f.Id();
        layerName = f.Name();
    };
    auto tail = [&] {
        a = f.Attrib();
        view = f.View();
    };
    auto late = [&] {
        a = f.Attrib();
        id = f.Id();
        layerName = f.Name();
        view = f.View();
    };
    // The plane normal of an arrowhead: towards the sender's viewer.
    auto viewNormal = [&] {
        VcPoint3D n(0, 0, 1);
        Unit(view.eye - view.org, &n);
        return n;
    };
    std::unique_ptr<VcEntity> made;
    if (Same(verb, "LINE")) {
        head();
        VcPoint3D p = f.Point(), q = f.Point();
        tail();
        if (f.Good())
            made.reset(new VcMarkupPolyLine(&p, &q, a, VD_MRK_LINE));
    } else if (Same(verb, "CIRCLE")) {
        head();
        const double r = f.Real();
        const VcPoint3D c = f.Point(), x = f.Point(), y = f.Point();
        tail();
        VcPoint3D ux, uy;
        // The axes are scaled to length 1 so that the radius alone sets the size. An axis of no
        // length has no direction, and the line is refused.
        if (f.Good() && r > 0.0 && Unit(x, &ux) && Unit(y, &uy))
            made.reset(new VcMarkupCircle(r, 0.0, kTurn, c, ux, uy, a));
        else
            f.Fail();
    } else if (Same(verb, "RECT")) {
        head();
        std::vector<VcPoint3D> corners = f.Points(5);
        tail();
        if (f.Good()) {
            // The outline only points at corners, which stays alive until the constructor is done.
            VS_3DPOLYLINE outline{5, corners.data()};
            made.reset(new VcMarkupPolyLine(&outline, a, VD_MRK_RECT));
        }
    } else if (Same(verb, "LEADER") || Same(verb, "FREE")) {
        const bool leader = Same(verb, "LEADER");
        head();
        const long n = static_cast<long>(f.Int(1, kMaxPoints));
        std::vector<VcPoint3D> pts = f.Points(n);
        tail();
        if (f.Good()) {
            VS_3DPOLYLINE line{static_cast<int>(pts.size()), pts.data()};
            // A freehand line gets the same type as a leader and differs by having no arrowhead
            // set here. MODIFY_LINE therefore accepts both.
            auto* poly = new VcMarkupPolyLine(&line, a, VD_MRK_LEADER);
            if (leader) {
                poly->arrowMode = VD_MRK_ARROW_FIRST;
                poly->normal = viewNormal();
            }
            made.reset(poly);
        }
    } else if (Same(verb, "TEXT")) {
        head();
        std::vector<VcPoint3D> corners = f.Points(4);
        const VS_FONTINFO font = f.Font(true);
        const double height = f.Real();
        // The view precedes the text, as Rest would swallow anything placed after it.
        tail();
        const std::string text = f.Good() ? f.Rest() : std::string();
        if (f.Good())
            made.reset(new VcMarkupText(text.c_str(), corners.data(), font, height, a, 0));
    } else if (Same(verb, "CLOUD")) {
        struct Arc {
            double r, start, end;
            VcPoint3D c;
        } arcs[9];
        // A cloud has exactly nine arcs. Each is sent as radius, centre, start and end, which is
        // not the order of the struct's members.
        for (Arc& arc : arcs) {
            arc.r = f.Real();
            arc.c = f.Point();
            arc.start = f.Real(1e3);
            arc.end = f.Real(1e3);
        }
        const VcPoint3D x = f.Point(), y = f.Point();
        late();
        VcPoint3D ux, uy;
        if (f.Good() && Unit(x, &ux) && Unit(y, &uy)) {
            auto* cloud = new VcMarkupCloud();
            cloud->SetAttrib(a);
            // The arcs get the attributes as well, beside the group that holds them.
            for (const Arc& arc : arcs)
                cloud->AddEntity(new VcMarkupCircle(arc.r, arc.start, arc.end, arc.c, ux, uy, a));
            cloud->SetMBox();
            made.reset(cloud);
        } else {
            f.Fail();
        }
    } else if (Same(verb, "COMPLEX")) {
        f.Real(); // the radius: the circle goes through the first point
        const VcPoint3D c = f.Point(), x = f.Point(), y = f.Point();
        const long n = static_cast<long>(f.Int(1, kMaxPoints));
        std::vector<VcPoint3D> pts = f.Points(n);
        late();
        VcPoint3D ux, uy;
        if (f.Good() && Unit(x, &ux) && Unit(y, &uy)) {
            // The whole definition, as the tool gives it: the centre, then
            // the points of the leader.
            VcList list;
            // Two leader points give a list of three. The points are deleted right after the
            // construction, so the markup must not hold on to these pointers.
            list.AddTail(new VcPoint3D(c));
            for (const VcPoint3D& p : pts)
                list.AddTail(new VcPoint3D(p));
            made.reset(new VcMarkupComplex(&list, ux, uy, a));
            VgForEach<VcPoint3D>(list, [](VcPoint3D* p) { delete p; });
        } else {
            f.Fail();
        }
    } else if (Same(verb, "DIMLIN")) {
        VS_MARKUP_DIM_LIN_3D rec;
        rec.SP = f.Point();
        rec.SXP = f.Point();
        rec.EP = f.Point();
        rec.EXP = f.Point();
        rec.SLP = f.Point();
        rec.ELP = f.Point();
        rec.CP = f.Point();
        // The next three fields are read to get past them and to check them, but their values are
        // not used. The other dimensions below do the same.
        f.Token();
        f.Font(false);
        f.Real();
        late();
        // The projected kinds carry their picked point after the view.
        if (f.Good() && !f.AtEnd()) {
            rec.TYPE = static_cast<short>(f.Int(1, 4));
            rec.ENDPT = f.Point();
        }
        if (f.Good())
            made.reset(new VcMarkupDimLin(&rec, a));
    } else if (Same(verb, "DIMRAD")) {
        VS_MARKUP_DIM_RAD_3D rec;
        rec.SLP = f.Point();
        rec.SXP = f.Point();
        rec.CP = f.Point();
        rec.NZ = f.Point();
        f.Token();
        f.Font(false);
        f.Real();
        late();
        if (f.Good())
            made.reset(new VcMarkupDimRad(&rec, a));
    } else if (Same(verb, "DIMDIA")) {
        VS_MARKUP_DIM_DIA_3D rec;
        rec.TYPE = static_cast<short>(f.Int(0, 1));
        rec.SP = f.Point();
        rec.SXP = f.Point();
        // Points read without being stored still hold their place in the line, here and before CP
        // below.
        f.Point();
        f.Point();
        rec.NZ = f.Point();
        f.Point();
        rec.CP = f.Point();
        f.Token();
        f.Font(false);
        f.Real();
        late();
        if (f.Good())
            made.reset(new VcMarkupDimDia(&rec, a));
    } else if (Same(verb, "DIMANG")) {
        VS_MARKUP_DIM_ANG_3D rec;
        const long n = static_cast<long>(f.Int(1, 10000));
        // One point more than the count announces is read and dropped; n = 4 means five points.
        f.Points(n + 1);
        rec.R = f.Real();
        rec.CP = f.Point();
        rec.SP = f.Point();
        rec.SLP = f.Point();
        rec.EP = f.Point();
        rec.ELP = f.Point();
        rec.EXP = f.Point();
        const VcPoint3D u1 = f.Point();
        f.Point();
        f.Token();
        f.Font(false);
        f.Real();
        late();
        VcPoint3D g;
        if (f.Good() && rec.R > 0.0 && Unit(u1, &g)) {
            // The line carries a direction instead of this point, so it is worked out. With CP
            // (0,0,0), R 10 and u1 (2,0,0), g is (1,0,0) and SXP is (10,0,0).
            rec.SXP = rec.CP + g * rec.R;
            made.reset(new VcMarkupDimAng(&rec, a));
        } else {
            f.Fail();
        }
    } else {
        return kRefused;
    }
    // made is also empty if a branch found its fields unusable, so this one test covers the
    // readable and the unreadable cases.
    if (!f.Good() || !f.AtEnd() || !made)
        return kRefused;
    // A markup of that id is here already: the line came back, or twice.
    if (Find(id))
        return kRefused;
    // The layer is looked up last because the call may create it; a refused line must not leave an
    // empty layer behind.
    VcMarkupLayer* layer = LayerFor(layerName, true);
    if (!layer)
        return kRefused;
    // release hands the markup to the layer, and made no longer deletes it.
    Add(layer, made.release(), id, view);
    return 1;
}

} // namespace

// Returns 1 for a command word other than MRK_UP as well as for one carried out, 0 when there is
// no markup file to change, and kRefused for a bad line.
DV_PLUGIN_ENTRY(ReceiveComInMarkup)(VcGL* gl, VcString word, char* rest, VcEHDB* table) {
    const char* first = word.GetString();
    if (!first || !Same(first, "MRK_UP"))
        return 1;
    VcModel* model = gl ? gl->model : nullptr;
    VcMarkupFile* file = model ? CurrentMarkupFile(model, false) : nullptr;
    if (!file)
        return 0;
    if (!rest)
        return kRefused;
    // Looks at one byte more than the limit, enough to tell a line that is too long without
    // scanning to its end.
    const std::string_view line(rest, strnlen(rest, kMaxLine + 1));
    if (line.size() > kMaxLine || line.empty() || line[0] != ' ')
        return kRefused;
    Fields f(line);
    const std::string_view verb = f.Token();
    if (!f.Good())
        return kRefused;
    // The drawing thread must be done before the layers and their entities are changed.
    gl->WaitUntilDrawThread();
    Receiver receiver(gl, table, model, file);
    // This list must hold the same verbs that Edit handles. One missing here would go to Create,
    // which refuses verbs it does not know.
    for (const char* edit : {"DEL", "MOVE", "MODIFY_LINE", "MODIFY_RECT", "MODIFY_CIRCLE",
                             "MODIFY_TEXT", "SET_COLOR", "SET_WIDTH"})
        if (Same(verb, edit))
            return receiver.Edit(verb, f);
    return receiver.Create(verb, f);
}
